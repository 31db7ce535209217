/*
 * Checks how ORV_Dll_Loader finds Kavlo.dll, fills the process-wide table of Orv_Vornex_ pointers
 * and clears it again. The table is read through the catalogue macro, so a check covers each entry
 * without naming it. Folder look-ups go either to the real function or to a scripted one that
 * records which modules were asked for, and captured log lines show how far a load came. Loader,
 * table and look-up are shared by the whole process, so the fixture unloads and restores them
 * around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/LibraryPath.h"
#include "kavlo/KavloMissing.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/LogCapture.h"

namespace {

// One catalogue entry as it stood when the table was read. bBound does not follow later loads or
// unloads, so ReadTable is called again after each.
struct TableEntry {
    const char* szPointer;
    const char* szName;
    bool bBound;
};

std::vector<TableEntry> ReadTable() {
    std::vector<TableEntry> entries;
// The catalogue expands this once per function: # turns the identifiers into text, while
// pointer.load() reads the live table.
#define READ_ENTRY(pointer, name, result, params) entries.push_back({#pointer, #name, pointer.load() != nullptr});
    VORNEX_FUNCTION_LIST(READ_ENTRY)
#undef READ_ENTRY
    return entries;
}

std::set<std::string> MissingInPeer() {
    std::set<std::string> names;
#define ADD_MISSING(name) names.insert(#name);
    KAVLO_MISSING_FUNCTIONS(ADD_MISSING)
#undef ADD_MISSING
    return names;
}

// The build puts Kavlo.dll beside libVidra.so.
std::string BinDir() { return Base::GetLibraryPath("Vidra.dll", 0); }

// The folder look-up that the tests put in place of Base::GetLibraryPath: it
// answers from a table and records every module it was asked about.
std::mutex g_mutexLookup;
std::map<std::string, std::string> g_mapFolders;
// Keeps the order of the questions, since the tests compare it with the expected search order.
std::vector<std::string> g_vecAsked;

// A module without an entry gets an empty string, which the loader takes as "no folder" and moves
// on to the next module. The lock is needed because loadDll may run on several threads.
std::string FakeLookup(const char* szModuleName, int /*iReserved*/) {
    std::lock_guard<std::mutex> lock(g_mutexLookup);
    g_vecAsked.push_back(szModuleName);
    auto it = g_mapFolders.find(szModuleName);
    return it != g_mapFolders.end() ? it->second : std::string();
}

class OrvDllLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORV_Dll_Loader::unloadDll();
        ORV_Dll_Loader::SetFolderLookupForTest(nullptr);
        // The tests use this folder as the one that holds Kavlo.dll, so they could prove nothing
        // if it were unknown.
        ASSERT_FALSE(BinDir().empty());
    }
    void TearDown() override {
        // Unloading comes before the temporary folder is deleted. The file may never have been
        // written, so the result of remove is ignored.
        ORV_Dll_Loader::unloadDll();
        ORV_Dll_Loader::SetFolderLookupForTest(nullptr);
        if (!m_strTempDir.empty()) {
            std::remove((m_strTempDir + "/Kavlo.dll").c_str());
            rmdir(m_strTempDir.c_str());
        }
    }

    // Clears the record together with setting the folders, so Asked() afterwards lists only the
    // look-ups made since this call.
    void UseFolders(const std::map<std::string, std::string>& mapFolders) {
        {
            std::lock_guard<std::mutex> lock(g_mutexLookup);
            g_mapFolders = mapFolders;
            g_vecAsked.clear();
        }
        ORV_Dll_Loader::SetFolderLookupForTest(&FakeLookup);
    }
    static std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(g_mutexLookup);
        return g_vecAsked;
    }
    std::string MakeTempDir() {
        // mkdtemp replaces the X characters in place, so this must be a writable array. If it
        // fails, m_strTempDir stays empty and TearDown removes nothing.
        char szTemplate[] = "/tmp/vidra-loader-XXXXXX";
        const char* szDir = mkdtemp(szTemplate);
        EXPECT_NE(nullptr, szDir);
        m_strTempDir = szDir != nullptr ? szDir : "";
        return m_strTempDir;
    }
    static void ExpectTableEmpty() {
        for (const TableEntry& entry : ReadTable()) EXPECT_FALSE(entry.bBound) << entry.szPointer;
    }

    std::string m_strTempDir;
};

TEST_F(OrvDllLoaderTest, CatalogueNamesEveryPointerAfterItsFunction) {
    std::set<std::string> names;
    for (const TableEntry& entry : ReadTable()) {
        EXPECT_EQ(std::string("Orv_") + entry.szName, entry.szPointer);
        // insert reports false for a name already in the set, which exposes a function listed
        // twice.
        EXPECT_TRUE(names.insert(entry.szName).second) << "twice: " << entry.szName;
    }
    // The player library's catalogue of 276 look-ups names one function twice.
    EXPECT_EQ(275u, names.size());
    // A misspelt name in the missing list would match no entry in the binding test and go
    // unnoticed there, so each one must be in the catalogue.
    for (const std::string& strMissing : MissingInPeer()) EXPECT_EQ(1u, names.count(strMissing)) << strMissing;
}

// Where Kavlo.dll is looked for: the first of the three modules that has a
// folder wins, and the later ones are not asked.
TEST_F(OrvDllLoaderTest, FolderRuleTakesTheFirstModuleWithAFolder) {
    struct Case {
        const char* szModuleWithFolder;
        std::vector<std::string> vecAsked;
    };
    const Case cases[] = {
        {"Kavlo.dll", {"Kavlo.dll"}},
        {"MediahostX.exe", {"Kavlo.dll", "MediahostX.exe"}},
        {"Vidra.dll", {"Kavlo.dll", "MediahostX.exe", "Vidra.dll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szModuleWithFolder);
        vidratest::LogCapture log;
        // Only one module has a folder in each case. With "MediahostX.exe" the loader asks for
        // Kavlo.dll, gets nothing, asks for MediahostX.exe and stops.
        UseFolders({{c.szModuleWithFolder, BinDir()}});
        EXPECT_TRUE(ORV_Dll_Loader::loadDll());
        EXPECT_EQ(c.vecAsked, Asked());
        EXPECT_NE(nullptr, Orv_Vornex_GetPort.load());
        EXPECT_TRUE(log.Contains("loadDll is end."));
        // The library now in the process is the one from that folder.
        EXPECT_EQ(Base::GetLibraryPath("Vidra.dll", 0), Base::GetLibraryPath("Kavlo.dll", 0));
        // A table still filled would make the next case's loadDll return before it asks for any
        // folder.
        ORV_Dll_Loader::unloadDll();
    }
}

TEST_F(OrvDllLoaderTest, RealLookupFindsThePlayerLibraryBesideTheLibrary) {
    // If the library were loaded already, the first question would be answered with its folder and
    // the later steps of the search would not run.
    ASSERT_TRUE(Base::GetLibraryPath("Kavlo.dll", 0).empty()) << "Kavlo.dll is already loaded";
    vidratest::LogCapture log;
    EXPECT_TRUE(ORV_Dll_Loader::loadDll());
    EXPECT_EQ(Base::GetLibraryPath("Vidra.dll", 0), Base::GetLibraryPath("Kavlo.dll", 0));
    EXPECT_FALSE(log.Contains("LoadKavlo is failed"));
}

TEST_F(OrvDllLoaderTest, NoFolderAnywhereFailsWithoutAFurtherLine) {
    vidratest::LogCapture log;
    UseFolders({});
    EXPECT_FALSE(ORV_Dll_Loader::loadDll());
    EXPECT_EQ((std::vector<std::string>{"Kavlo.dll", "MediahostX.exe", "Vidra.dll"}), Asked());
    const std::vector<vidratest::LogLine> lines = log.Lines();
    // The only line is the one written on entry: a search that finds no folder adds no failure
    // line of its own.
    ASSERT_EQ(1u, lines.size()) << log.All();
    EXPECT_EQ(3, lines[0].level);
    EXPECT_EQ("VidraInfo", lines[0].tag);
    // The text stops at "line=", so the check does not depend on the source line of the log call.
    EXPECT_NE(std::string::npos, lines[0].text.find("[ORV_Dll_Loader::loadDll line="));
    EXPECT_NE(std::string::npos, lines[0].text.find("loadDll is called."));
    ExpectTableEmpty();
}

// A folder whose Kavlo.dll does not load: a corrupt file, or none at all.
TEST_F(OrvDllLoaderTest, FileThatDoesNotLoadIsLoggedWithItsPath) {
    const std::string strDir = MakeTempDir();
    // The case without a file runs first, because the corrupt file stays in the folder once it is
    // written.
    for (bool bCorruptFile : {false, true}) {
        SCOPED_TRACE(bCorruptFile ? "corrupt Kavlo.dll" : "no Kavlo.dll");
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the load.
        if (bCorruptFile) std::ofstream(strDir + "/Kavlo.dll") << "not a shared object";
        vidratest::LogCapture log;
        UseFolders({{"Kavlo.dll", strDir}});
        EXPECT_FALSE(ORV_Dll_Loader::loadDll());
        bool bFound = false;
        for (const vidratest::LogLine& line : log.Lines()) {
            // The logged path joins folder and file with a backslash, although the folder itself
            // is written with slashes.
            if (line.text.find("LoadKavlo is failed, path=" + strDir + "\\Kavlo.dll") == std::string::npos) continue;
            bFound = true;
            EXPECT_EQ(3, line.level);
            EXPECT_EQ("VidraInfo", line.tag);
        }
        EXPECT_TRUE(bFound) << log.All();
        EXPECT_FALSE(log.Contains("loadDll is end."));
        ExpectTableEmpty();
    }
    // The table stays empty, so a later attempt starts from the beginning.
    UseFolders({{"Kavlo.dll", BinDir()}});
    EXPECT_TRUE(ORV_Dll_Loader::loadDll());
}

TEST_F(OrvDllLoaderTest, BindsEveryFunctionTheLibraryHasAndLeavesTheOthersNull) {
    ASSERT_TRUE(ORV_Dll_Loader::loadDll());
    const std::set<std::string> missing = MissingInPeer();
    // Checks both directions: an exported function must be bound, and one on the missing list must
    // be null.
    for (const TableEntry& entry : ReadTable())
        EXPECT_EQ(missing.count(entry.szName) == 0, entry.bBound) << entry.szPointer;

    // The pointers reach the library's own functions.
    LONG nPort = 0;
    ASSERT_TRUE(Orv_Vornex_GetPort(&nPort));
    EXPECT_GE(nPort, 1);
    EXPECT_FALSE(Orv_Vornex_Play(nPort, nullptr));  // nothing opened yet
    EXPECT_NE(0u, Orv_Vornex_GetLastError(nPort));
    EXPECT_TRUE(Orv_Vornex_FreePort(nPort));
    // The port was given back just above, so freeing it again must fail.
    EXPECT_FALSE(Orv_Vornex_FreePort(nPort));
}

TEST_F(OrvDllLoaderTest, UnloadClearsTheWholeTableAndALaterLoadBindsAnew) {
    ORV_Dll_Loader::unloadDll();  // nothing loaded: nothing happens
    ExpectTableEmpty();

    ASSERT_TRUE(ORV_Dll_Loader::loadDll());
    // Shows that the table was filled, so that finding it empty after the unload means something.
    ASSERT_NE(nullptr, Orv_Vornex_FEC_SetCorrectEffect.load());
    // Capturing starts after the load, so any line found below would come from the unload.
    vidratest::LogCapture log;
    ORV_Dll_Loader::unloadDll();
    ExpectTableEmpty();
    // An empty path shows that the library has left the process, beyond the pointers being
    // cleared.
    EXPECT_TRUE(Base::GetLibraryPath("Kavlo.dll", 0).empty());
    EXPECT_TRUE(log.Lines().empty()) << log.All();

    EXPECT_TRUE(ORV_Dll_Loader::loadDll());
    EXPECT_NE(nullptr, Orv_Vornex_SetWatermarkFont.load());
}

TEST_F(OrvDllLoaderTest, SecondLoadReturnsAtOnce) {
    ASSERT_TRUE(ORV_Dll_Loader::loadDll());
    vidratest::LogCapture log;
    UseFolders({{"Kavlo.dll", BinDir()}});
    EXPECT_TRUE(ORV_Dll_Loader::loadDll());
    // UseFolders emptied the record after the first load, so an empty list means that the second
    // load looked nowhere.
    EXPECT_TRUE(Asked().empty());
    const std::vector<vidratest::LogLine> lines = log.Lines();
    ASSERT_EQ(1u, lines.size()) << log.All();
    EXPECT_NE(std::string::npos, lines[0].text.find("loadDll is called."));
}

TEST_F(OrvDllLoaderTest, ConcurrentLoadsBindOnce) {
    vidratest::LogCapture log;
    std::vector<std::thread> threads;
    // Each thread writes its own element, which needs no lock with int but would with the packed
    // bits of vector<bool>. The -1 marks a call that gave no result.
    std::vector<int> results(8, -1);
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = ORV_Dll_Loader::loadDll() ? 1 : 0; });
    for (std::thread& t : threads) t.join();
    for (int iResult : results) EXPECT_EQ(1, iResult);
    int iEnds = 0;
    for (const vidratest::LogLine& line : log.Lines())
        if (line.text.find("loadDll is end.") != std::string::npos) ++iEnds;
    // All eight calls succeed, but only the one that did the binding reaches the closing log line.
    EXPECT_EQ(1, iEnds);
}

}  // namespace
