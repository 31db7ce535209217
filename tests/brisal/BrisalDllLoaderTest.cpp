// The binding of Brisal's player library: where the folder is looked for,
// a missing library or missing functions, the one lazy bind under concurrent
// plugin construction, and the unload that waits for the last plugin.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "BrisalFixture.h"
#include "support/LogCapture.h"

namespace {

// Which module the folder look-up finds, for the table of cases.
std::atomic<const char*> g_szFoundModule{nullptr};
std::atomic<const char*> g_szFolder{nullptr};

std::string LookUp(const char* szModule, int /*iReserved*/) {
    const char* szFound = g_szFoundModule.load();
    if (szFound == nullptr || std::string(szFound) != szModule) return std::string();
    return g_szFolder.load();
}

class BrisalDllLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        BRISAL_Dll_Loader::SetFolderLookupForTest(nullptr);
        BRISAL_Dll_Loader::unloadDll();
        ASSERT_FALSE(BRISAL_Dll_Loader::IsLoaded());
        m_strBin = Base::GetLibraryPath("Vidra.dll", 0);
    }
    void TearDown() override {
        BRISAL_Dll_Loader::SetFolderLookupForTest(nullptr);
        BRISAL_Dll_Loader::unloadDll();
    }
    void UseFolder(const char* szModule, const std::string& strFolder) {
        m_strFolder = strFolder;
        g_szFoundModule = szModule;
        g_szFolder = m_strFolder.c_str();
        BRISAL_Dll_Loader::SetFolderLookupForTest(&LookUp);
    }
    static int BoundCount() {
        int iBound = 0;
#define COUNT_BOUND(pointer, name, result, params) iBound += pointer.load() != nullptr ? 1 : 0;
        BRISAL_FUNCTION_LIST(COUNT_BOUND)
#undef COUNT_BOUND
        return iBound;
    }

    std::string m_strBin;
    std::string m_strFolder;
};

// The folder comes from the first module that the look-up finds, in the
// order Kavlo.dll, MediahostX.exe, this library; the file is
// brisal_play_plugin\play.dll in it.
TEST_F(BrisalDllLoaderTest, FolderIsFoundAsForTheMakersLibrary) {
    struct Row {
        const char* szModule;
        bool bRealFolder;
        bool bBound;
    };
    for (const Row& row : {Row{"Kavlo.dll", true, true}, Row{"MediahostX.exe", true, true},
                           Row{"Vidra.dll", true, true}, Row{"Kavlo.dll", false, false}, Row{"Other.dll", true, false}}) {
        BRISAL_Dll_Loader::unloadDll();
        UseFolder(row.szModule, row.bRealFolder ? m_strBin : m_strBin + "/no_such_folder");
        EXPECT_EQ(row.bBound, BRISAL_Dll_Loader::loadDll()) << row.szModule << " " << row.bRealFolder;
        EXPECT_EQ(row.bBound ? kBrisalFunctionCount : 0, BoundCount()) << row.szModule;
    }
}

// Without the library every pointer is null: a plugin is still made, holds
// no port and answers every call as a failure with the unbound code.
TEST_F(BrisalDllLoaderTest, WithoutTheLibraryAPluginHoldsNoPortAndFailsWithTheUnboundCode) {
    UseFolder("Kavlo.dll", m_strBin + "/no_such_folder");
    vidratest::LogCapture log;
    CPlayBrisalPlugin plugin;
    EXPECT_EQ(0, BoundCount());
    EXPECT_TRUE(log.Contains("[Handle:0, m_lPlayPort:-1] BRISAL_BRS_GetFreePort is NULL. errcode=0x00000000"));
    EXPECT_FALSE(plugin.Slow());
    EXPECT_EQ(0x0E480063u, Base::Error::GetLastError());
    EXPECT_FALSE(plugin.OpenStream(nullptr, 0, 0, "", ""));
    EXPECT_EQ(0x0E480063u, Base::Error::GetLastError());
    EXPECT_EQ(0u, plugin.GetFileTime());
    EXPECT_EQ(1u, plugin.GetFilePlayedTime());
    EXPECT_TRUE(plugin.Stop());
}

// The lean build lacks two functions: their pointers stay null and the
// operations that need them fail with the unbound code; the rest work.
TEST_F(BrisalDllLoaderTest, MissingFunctionsStayNull) {
    UseFolder("Kavlo.dll", m_strBin + "/brisal_lean");
    ASSERT_TRUE(BRISAL_Dll_Loader::loadDll());
    EXPECT_EQ(nullptr, BRISAL_BRS_SetDisplayRegion.load());
    EXPECT_EQ(nullptr, BRISAL_BRS_CatchPicEx.load());
    EXPECT_EQ(kBrisalFunctionCount - 2, BoundCount());
    CPlayBrisalPlugin plugin;
    EXPECT_FALSE(plugin.SetDisplayRegion(0, RECT{0, 0, 8, 8}, nullptr, true));
    EXPECT_EQ(0x0E480063u, Base::Error::GetLastError());
    EXPECT_TRUE(plugin.SetPlaySound());
}

// Eight threads making plugins at once bind the library once and get eight
// ports of their own.
TEST_F(BrisalDllLoaderTest, ConcurrentPluginsBindOnce) {
    kavlotest::KavloTestApi api;
    ASSERT_TRUE(api.Bind(m_strBin + "/brisal_play_plugin/play.dll"));
    api.KavloTest_Reset();
    const int iBindsBefore = BRISAL_Dll_Loader::BindCountForTest();
    std::vector<CPlayBrisalPlugin*> vecPlugins(8, nullptr);
    std::atomic<int> iReady{0};
    std::vector<std::thread> vecThreads;
    for (size_t i = 0; i < vecPlugins.size(); ++i) {
        vecThreads.emplace_back([&, i] {
            ++iReady;
            while (iReady.load() < 8) std::this_thread::yield();
            vecPlugins[i] = new CPlayBrisalPlugin();
        });
    }
    for (std::thread& th : vecThreads) th.join();
    EXPECT_EQ(iBindsBefore + 1, BRISAL_Dll_Loader::BindCountForTest());
    EXPECT_EQ(8, api.KavloTest_CallCount("BRS_GetFreePort"));
    for (CPlayBrisalPlugin* pPlugin : vecPlugins) {
        ASSERT_NE(nullptr, pPlugin);
        EXPECT_TRUE(pPlugin->SetPlaySound());
    }
    EXPECT_EQ(8, api.KavloTest_CallCount("BRS_PlaySound"));
    for (CPlayBrisalPlugin* pPlugin : vecPlugins) delete pPlugin;
    EXPECT_EQ(8, api.KavloTest_CallCount("BRS_ReleasePort"));
    api.KavloTest_Reset();
}

// An unload while a plugin lives only becomes due; the plugin keeps working
// and its destruction unloads. A plugin made in between keeps the library.
TEST_F(BrisalDllLoaderTest, UnloadWaitsForTheLastPlugin) {
    auto* pFirst = new CPlayBrisalPlugin();
    ASSERT_TRUE(BRISAL_Dll_Loader::IsLoaded());
    vidratest::LogCapture log;
    BRISAL_Dll_Loader::unloadDll();
    EXPECT_TRUE(log.Contains("unloadDll is deferred, iPlayerObjects:1."));
    EXPECT_TRUE(BRISAL_Dll_Loader::IsLoaded());
    EXPECT_EQ(kBrisalFunctionCount, BoundCount());
    EXPECT_TRUE(pFirst->SetPlaySound());
    delete pFirst;
    EXPECT_FALSE(BRISAL_Dll_Loader::IsLoaded());
    EXPECT_EQ(0, BoundCount());

    auto* pSecond = new CPlayBrisalPlugin();
    BRISAL_Dll_Loader::unloadDll();
    auto* pThird = new CPlayBrisalPlugin();  // binds again: the due unload is cancelled
    delete pSecond;
    EXPECT_TRUE(BRISAL_Dll_Loader::IsLoaded());
    delete pThird;
    EXPECT_TRUE(BRISAL_Dll_Loader::IsLoaded());
}

}  // namespace
