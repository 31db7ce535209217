// CPlayOrvPlugin on the stand-in player library Kavlo.dll, loaded as the
// library loads it; and the interface's slot order seen through a double.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Error.h"
#include "base/VpConfig.h"
#include "base/LibraryPath.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "KavloPluginFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingPlugin.h"
#include "support/SmallStream.h"
#include "support/TextLines.h"

namespace {

// Passed to KavloTest_DeliverFrames as the wait limit, so a player that never produces the frames
// fails the count check instead of hanging the suite.
constexpr DWORD kWaitMs = 5000;
constexpr std::int64_t kStartMs = vidratest::kSmallStreamStartMs;

long long Tid() { return static_cast<long long>(syscall(SYS_gettid)); }

class PlayOrvPluginKavloTest : public vidratest::KavloPluginFixture {
protected:
    // The base fixture goes down first and the record file is deleted last. The name stays empty
    // in tests that write no file, which skips the removal. gtest also runs this after an ASSERT
    // has ended a test early, so the file does not stay behind.
    void TearDown() override {
        KavloPluginFixture::TearDown();
        if (!m_strFile.empty()) std::remove(m_strFile.c_str());
    }
    static kmedia::MediaSpec Spec(std::uint32_t uFrames) { return vidratest::SmallStreamSpec(uFrames); }
    // The functions of the library's call log, in order, with their arguments.
    std::vector<std::string> CallLog() const {
        std::vector<std::string> vecLines;
        for (const std::string& strLine : vidratest::TextLines(m_api.CallLogText())) {
            // Cuts the last field of a log line, so "Vornex_Stop|7|1" becomes "Vornex_Stop|7" and
            // the expectations need to name just the function and its arguments. A line with no
            // bar is kept whole, because substr takes npos as "to the end".
            vecLines.push_back(strLine.substr(0, strLine.rfind('|')));
        }
        return vecLines;
    }

    std::string m_strFile;
};

// Shared between the test and the thread that draws, hence the atomics. llCaller is a plain field
// because it is written before the callback is registered and only read from then on.
struct DrawCount {
    std::atomic<int> iCalls{0};
    std::atomic<bool> bOnCaller{false};
    long long llCaller = 0;
};

// A call with a null hDc is not counted, but its thread is still checked. bOnCaller is never set
// back, so a single draw on the test's own thread is enough to be noticed.
void CountDraw(HDC hDc, void* pUser) {
    auto* pCount = static_cast<DrawCount*>(pUser);
    if (hDc != nullptr) ++pCount->iCalls;
    if (Tid() == pCount->llCaller) pCount->bOnCaller = true;
}

// A stream: open, feed, play, pause, step, speeds, reverse, stop, destroy; what
// the plugin reports comes from the fed frames.
TEST_F(PlayOrvPluginKavloTest, PlaysASyntheticStreamThroughEveryControl) {
    // Taken before the plugin is constructed, because the plugin then occupies this port. The
    // KavloTest_ calls and the expected log lines below refer to the plugin through this number.
    const LONG nPort = NextPort();
    CVpConfig::ResetAll();
    // Has to follow ResetAll, which would otherwise discard it.
    CVpConfig::m_iIsOpenDrawCallbak = 1;
    DrawCount draws;
    draws.llCaller = Tid();
    {
        CPlayOrvPlugin plugin;
        const std::vector<std::uint8_t> data = kmedia::MakeStream(Spec(12));
        ASSERT_TRUE(plugin.SetStreamOpenMode(1));
        // Only the first kHeaderSize bytes go in here; the feeding loop starts right after them,
        // so no byte is passed twice.
        ASSERT_TRUE(plugin.OpenStream(const_cast<BYTE*>(data.data()), kmedia::kHeaderSize, 0, "", ""));
        // Holding is switched on before any data or Play, so frames come out only when
        // DeliverFrames asks for them. That is what makes the exact counts and times below
        // repeatable.
        ASSERT_TRUE(m_api.KavloTest_HoldFrames(nPort, TRUE));
        // The pieces are cut every 100 bytes without regard to where a frame starts or ends, and
        // the last one is whatever remains: 250 bytes would go in as 100, 100 and 50.
        for (size_t uPos = kmedia::kHeaderSize; uPos < data.size(); uPos += 100) {
            const UINT uChunk = static_cast<UINT>(std::min<size_t>(100, data.size() - uPos));
            ASSERT_TRUE(plugin.InputStreamData(const_cast<BYTE*>(data.data()) + uPos, uChunk));
        }
        ASSERT_TRUE(plugin.SetDrawCallback(0, &CountDraw, &draws));
        ASSERT_TRUE(plugin.Play(nullptr));
        ASSERT_EQ(3, m_api.KavloTest_DeliverFrames(nPort, 3, kWaitMs));

        UINT uWidth = 0;
        UINT uHeight = 0;
        ASSERT_TRUE(plugin.GetPictureSize(uWidth, uHeight));
        EXPECT_EQ(320u, uWidth);
        EXPECT_EQ(240u, uHeight);
        EXPECT_EQ(25u, plugin.GetCurrentFrameRate());
        // Three frames were delivered, numbered from 0, so the last is frame 2. At 25 frames per
        // second a frame lasts 40 ms, which gives 2 * 40 = 80 ms after the start.
        EXPECT_EQ(kStartMs + 80, plugin.GetSpecialDataEx());  // frame 2, TZ=UTC in the suite
        EXPECT_EQ(kStartMs / 1000, plugin.GetSpecialData());
        EXPECT_EQ(3, draws.iCalls.load());
        EXPECT_FALSE(draws.bOnCaller.load());

        EXPECT_TRUE(plugin.Pause(true));
        EXPECT_TRUE(plugin.Pause(false));
        EXPECT_TRUE(plugin.OneByOne());
        EXPECT_TRUE(plugin.Fast());
        EXPECT_TRUE(plugin.Slow());
        EXPECT_TRUE(plugin.ReversePlay(2));
        EXPECT_TRUE(plugin.SetVolume(50));
        // The value read back is on another scale than the one set: 50 * 655 = 32750. A change in
        // the scaling or its rounding shows up here.
        EXPECT_EQ(32750, plugin.GetVolume());
        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(plugin.Stop());
        const std::string strPort = std::to_string(nPort);
        // Compared as a whole, so an extra, missing or reordered call fails. The callbacks are
        // cleared, shown by the (nil) pointers, before Vornex_Stop, and the stream is closed only
        // after the stop.
        const std::vector<std::string> vecExpected = {
            "Vornex_SetDisplayCallBackEx|" + strPort + ",(nil),(nil)",
            "Vornex_SetRunTimeInfoCallBackEx|" + strPort + ",0,(nil),(nil)",
            "Vornex_SetRunTimeInfoCallBackEx|" + strPort + ",1,(nil),(nil)",
            "Vornex_SetRunTimeInfoCallBackEx|" + strPort + ",2,(nil),(nil)",
            "Vornex_SetRunTimeInfoCallBackEx|" + strPort + ",3,(nil),(nil)",
            "Vornex_SetRunTimeInfoCallBackEx|" + strPort + ",4,(nil),(nil)",
            "Vornex_Stop|" + strPort,
            "Vornex_CloseStream|" + strPort,
            "Vornex_FEC_Disable|" + strPort,
        };
        EXPECT_EQ(vecExpected, CallLog());
        m_api.KavloTest_ClearLog();
    }
    // The destructor only gives the port back.
    EXPECT_EQ((std::vector<std::string>{"Vornex_FreePort|" + std::to_string(nPort)}), CallLog());
    CVpConfig::ResetAll();
}

TEST_F(PlayOrvPluginKavloTest, OpensARecordFileAndStopClosesIt) {
    const LONG nPort = NextPort();
    m_strFile = testing::TempDir() + "/orvplugin_" + std::to_string(getpid()) + ".kv";
    ASSERT_TRUE(kmedia::WriteRecordFile(Spec(50), m_strFile));
    CPlayOrvPlugin plugin;
    // A file that cannot be opened: the library's error 5, mapped.
    EXPECT_FALSE(plugin.OpenFile(m_strFile + ".missing"));
    EXPECT_EQ(0x0E480005u, Base::Error::GetLastError());
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.OpenFile(m_strFile));
    const std::vector<std::string> vecOpen = CallLog();
    EXPECT_NE(vecOpen.end(), std::find(vecOpen.begin(), vecOpen.end(),
                                       "Vornex_OpenFile|" + std::to_string(nPort) + "," + m_strFile));
    EXPECT_EQ(2u, plugin.GetFileTime());  // 50 frames at 25 per second
    ASSERT_TRUE(m_api.KavloTest_HoldFrames(nPort, TRUE));
    ASSERT_TRUE(plugin.Play(nullptr));
    ASSERT_EQ(5, m_api.KavloTest_DeliverFrames(nPort, 5, kWaitMs));
    // Five frames were delivered, so the last is frame 4, and 4 * 40 ms = 160. The time is that of
    // the last frame's start, not the 200 ms that five frames cover.
    EXPECT_EQ(160u, plugin.GetFilePlayedTime());
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(plugin.Stop());
    const std::vector<std::string> vecLog = CallLog();
    EXPECT_NE(vecLog.end(), std::find(vecLog.begin(), vecLog.end(), "Vornex_CloseFile|" + std::to_string(nPort)));
    // A source opened as a file must be closed as a file; closing it as a stream as well would be
    // counted here.
    EXPECT_EQ(0, m_api.KavloTest_CallCount("Vornex_CloseStream"));
}

TEST_F(PlayOrvPluginKavloTest, PortsComeFromTheLibraryAndItsErrorsAreMapped) {
    LONG nFirst = 0;
    {
        CPlayOrvPlugin plugin;
        // Never called: it only occupies a second port, so that the port fetched below has to lie
        // above both.
        CPlayOrvPlugin second;
        vidratest::LogCapture log;
        // Nothing is open: the library refuses with its own error, mapped.
        m_api.KavloTest_ScriptResult("Vornex_Play", 0, 1, 0, 34);
        EXPECT_FALSE(plugin.Play(nullptr));
        // The scripted player error 34 is 0x22 and is added to the base 0x0E480000.
        EXPECT_EQ(0x0E480022u, Base::Error::GetLastError());
        EXPECT_TRUE(log.Contains("] Orv_Vornex_Play is failed. errcode=0x0e480022")) << log.All();
        // Both ports are taken; the lowest free one goes next.
        ASSERT_TRUE(Orv_Vornex_GetPort(&nFirst));
        EXPECT_GT(nFirst, 2);
        Orv_Vornex_FreePort(nFirst);
    }
    // Destruction gave both ports back.
    LONG nAfter = 0;
    ASSERT_TRUE(Orv_Vornex_GetPort(&nAfter));
    // The lowest free port is handed out next. If the plugins held 1 and 2, nFirst was 3 and is
    // free again; had neither plugin returned its port, this call would get 3 once more.
    EXPECT_LT(nAfter, nFirst);
    Orv_Vornex_FreePort(nAfter);
}

TEST_F(PlayOrvPluginKavloTest, UnloadWaitsForTheLastPluginAndALoadInBetweenReusesTheLibrary) {
    auto* pPlugin = new CPlayOrvPlugin();
    {
        vidratest::LogCapture log;
        ORV_Dll_Loader::unloadDll();
        EXPECT_TRUE(log.Contains("unloadDll is deferred, iPlayerObjects:1.")) << log.All();
    }
    EXPECT_NE(nullptr, Orv_Vornex_FreePort.load());
    EXPECT_FALSE(Base::GetLibraryPath("Kavlo.dll", 0).empty());

    // Init again while the plugin lives: the loaded library is reused and the
    // unload is no longer due.
    EXPECT_TRUE(ORV_Dll_Loader::loadDll());
    // Created before the first plugin is deleted, so the number of living plugins goes 1, 2, 1 and
    // does not touch zero until pSecond is deleted.
    auto* pSecond = new CPlayOrvPlugin();
    delete pPlugin;
    EXPECT_NE(nullptr, Orv_Vornex_GetPort.load());

    ORV_Dll_Loader::unloadDll();
    EXPECT_NE(nullptr, Orv_Vornex_GetPort.load());
    delete pSecond;  // the last one: now the table is cleared and the library unloaded
    EXPECT_EQ(nullptr, Orv_Vornex_GetPort.load());
    EXPECT_EQ(nullptr, Orv_Vornex_FreePort.load());
}

template <typename R, typename... A>
void CallWithDefaults(CPlayPluginBase* pPlugin, R (CPlayPluginBase::*pmf)(A...)) {
    // decay_t turns reference parameters into stored values, and the braces value-initialise them:
    // numbers become 0 and pointers null. apply then passes them as lvalues, which also bind to
    // non-const references such as those of GetPictureSize.
    std::tuple<std::decay_t<A>...> args{};
    std::apply([&](auto&... a) { (pPlugin->*pmf)(a...); }, args);
}

TEST(PlayPluginInterfaceTest, EverySlotReachesItsOwnOperationInSlotOrder) {
    vidratest::RecordingPlugin plugin;
    CPlayPluginBase* pBase = &plugin;
#define CALL_SLOT(slot, brisal, result, name, params) CallWithDefaults(pBase, &CPlayPluginBase::name);
    PLAY_PLUGIN_SLOTS(CALL_SLOT)
#undef CALL_SLOT
    const auto calls = plugin.Calls();
    ASSERT_EQ(109u, calls.size());
    // The recorder notes a slot number with each call. Call i must carry number i, so two swapped
    // slots or one that lands in a neighbour's method are caught.
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(static_cast<int>(i), calls[i].first) << calls[i].second;
    EXPECT_EQ("SetWatermarkFont", calls.back().second);
    // Deleting through CPlayPluginBase* must not compile. Together with the final check below, a
    // delete through CPlayOrvPlugin* always meets the exact type.
    static_assert(!std::is_destructible<CPlayPluginBase>::value, "plugins are deleted through their own type");
    static_assert(std::is_final<CPlayOrvPlugin>::value, "the maker's plugin is final");
}

}  // namespace
