// CPlayBrisalPlugin over the stand-in for Brisal's player library: the stream
// and file lifecycle against the open type, stepping back, the file-time poll,
// the arithmetic of times, volume and frame types, and the display region.
#include <atomic>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "BrisalFixture.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace {

using vidratest::BrisalFixture;
using vidratest::kBrisalStartMs;
using vidratest::kBrisalWaitMs;

class PlayBrisalPluginTest : public BrisalFixture {};

HWND Window(std::uintptr_t uValue) { return reinterpret_cast<HWND>(uValue); }

std::string Ptr(const void* p) {
    char szBuf[32];
    std::snprintf(szBuf, sizeof(szBuf), "%p", p);
    return szBuf;
}

// A stream: the mode closes nothing that is not open yet (the failed close is
// stored and logged), the open never hands the header over, play shows the
// fed frames, Stop leaves the stream open and the destructor closes it before
// the port goes back.
TEST_F(PlayBrisalPluginTest, StreamOpensPlaysStopsAndTheDestructorClosesIt) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    vidratest::LogCapture log;
    {
        CPlayBrisalPlugin plugin;
        OpenAndFeed(plugin, nPort, 12);
        EXPECT_TRUE(log.Contains("BRISAL_BRS_CloseStream is failed. errcode=0x0e487533"));  // order error 3
        const std::vector<std::string> vecOpen = {
            "BRS_CloseStream|" + strPort,
            "BRS_SetStreamOpenMode|" + strPort + ",0",
            "BRS_SetDelayTime|" + strPort + ",50,300",
            "BRS_OpenStream|" + strPort + ",(nil),0,0",
            "BRS_EnableLargePicAdjustment|" + strPort + ",1",
        };
        const std::vector<std::string> vecCalls = Calls();
        ASSERT_GE(vecCalls.size(), vecOpen.size() + 1);  // GetFreePort first, InputData after
        EXPECT_EQ(vecOpen, std::vector<std::string>(vecCalls.begin() + 1, vecCalls.begin() + 1 + vecOpen.size()));
        EXPECT_EQ("50,300", m_api.Setting(nPort, "BRS_SetDelayTime"));  // the library kept the delay

        ASSERT_TRUE(plugin.Play(Window(0x1234)));
        ASSERT_EQ(3, m_api.KavloTest_DeliverFrames(nPort, 3, kBrisalWaitMs));
        UINT uWidth = 0, uHeight = 0;
        ASSERT_TRUE(plugin.GetPictureSize(uWidth, uHeight));
        EXPECT_EQ(320u, uWidth);
        EXPECT_EQ(240u, uHeight);
        EXPECT_EQ(25u, plugin.GetCurrentFrameRate());
        EXPECT_EQ(kBrisalStartMs / 1000, plugin.GetSpecialData());  // TZ=UTC in the suite
        EXPECT_TRUE(log.Contains("[trace] [Handle:0, m_lPlayPort:" + strPort + "] BRISAL_BRS_Play is succee."));

        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(plugin.Stop());
        EXPECT_EQ((std::vector<std::string>{"BRS_SetDisplayCallBack|" + strPort + ",(nil),(nil)",
                                            "BRS_Stop|" + strPort}),
                  Calls());
        m_api.KavloTest_ClearLog();
    }
    EXPECT_EQ((std::vector<std::string>{"BRS_CloseStream|" + strPort, "BRS_ReleasePort|" + strPort}), Calls());
}

// Functions handed to the plugin that throw on the player library's thread
// (decoded data, shown frames) are caught in the plugin's relays: each throw
// is logged at error and the next frame reaches them again.
TEST_F(PlayBrisalPluginTest, FunctionsThatThrowOnThePlayerThreadAreLoggedAndCalledAgain) {
    static std::atomic<int> s_iDecoded{0};
    static std::atomic<int> s_iShown{0};
    s_iDecoded = 0;
    s_iShown = 0;
    const LONG nPort = NextPort();
    vidratest::LogCapture log;
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 12);
    ASSERT_TRUE(plugin.SetDecodeDataCallBack(
        [](const char*, int, KP_FRAME_INFO*, void*) {
            ++s_iDecoded;
            throw std::runtime_error("decoded frame refused");
        },
        nullptr));
    ASSERT_TRUE(plugin.SetDisplayCallBack(
        [](KP_DISPLAY_INFO*, void*) {
            ++s_iShown;
            throw 3;
        },
        nullptr));
    ASSERT_TRUE(plugin.Play(Window(0x1234)));
    ASSERT_EQ(3, m_api.KavloTest_DeliverFrames(nPort, 3, kBrisalWaitMs));
    EXPECT_TRUE(vidratest::WaitFor([] { return s_iDecoded.load() >= 3 && s_iShown.load() >= 3; }));
    std::size_t uStd = 0;
    std::size_t uOther = 0;
    for (const vidratest::LogLine& line : log.Lines()) {
        const bool bStd = line.text.find("a callback threw: decoded frame refused") != std::string::npos;
        const bool bOther =
            line.text.find("a callback threw an exception that is not a std::exception.") != std::string::npos;
        if (bStd || bOther) {
            EXPECT_EQ(5, line.level) << line.text;  // error
        }
        uStd += bStd;
        uOther += bOther;
    }
    EXPECT_GE(uStd, 3u);
    EXPECT_GE(uOther, 3u);
    EXPECT_TRUE(plugin.Stop());
}

// A failed open keeps the library's reason as the last error, though the
// close that follows fails too; a later mode change on the stream closes it
// again, and a plugin after OpenFile closes no stream.
TEST_F(PlayBrisalPluginTest, AFailedOpenKeepsItsErrorAndAFileIsClosedByStop) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    CPlayBrisalPlugin plugin;
    m_api.KavloTest_ScriptResult("BRS_OpenStream", nPort, 1, 0, 6);
    EXPECT_FALSE(plugin.OpenStream(nullptr, 0, 0, "", ""));
    EXPECT_EQ(0x0E487536u, Base::Error::GetLastError());
    const std::vector<std::string> vecCalls = Calls();
    ASSERT_GE(vecCalls.size(), 1u);
    EXPECT_EQ("BRS_CloseStream|" + strPort, vecCalls.back());

    // A record file with the media header opens as well as one with Brisal's.
    const std::string strMediaFile = RecordFile(1);
    kmedia::MediaSpec spec = Spec(60);
    spec.eHeader = kmedia::HeaderKind::Wztb;
    ASSERT_TRUE(kmedia::WriteRecordFile(spec, strMediaFile));
    ASSERT_TRUE(plugin.OpenFile(strMediaFile));
    EXPECT_TRUE(plugin.Stop());
    const std::string strFile = RecordFile(60);
    ASSERT_TRUE(plugin.OpenFile(strFile));
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(plugin.SetStreamOpenMode(1));
    EXPECT_EQ((std::vector<std::string>{"BRS_SetStreamOpenMode|" + strPort + ",1"}), Calls());
    ASSERT_TRUE(plugin.Play(nullptr));
    EXPECT_NE(0u, plugin.GetFileTime());
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(plugin.Stop());
    EXPECT_EQ((std::vector<std::string>{"BRS_SetDisplayCallBack|" + strPort + ",(nil),(nil)", "BRS_Stop|" + strPort,
                                        "BRS_CloseFile|" + strPort}),
              Calls());
    // The file is closed: a second Stop's close fails and so does Stop.
    EXPECT_FALSE(plugin.Stop());
    EXPECT_FALSE(plugin.OpenFile("/nonexistent/vidra.rec"));
    EXPECT_EQ(0x0E487530u + 3u, Base::Error::GetLastError());  // the error after the close, as stored
}

// Stepping back sets the flag; resuming or the next Play steps forward once
// and clears it; a failed step back clears it too.
TEST_F(PlayBrisalPluginTest, OneStepBackIsUndoneOnceByResumeOrPlay) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    const std::string strWnd = Ptr(Window(0x55));
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 12);
    ASSERT_TRUE(plugin.Play(Window(0x55)));
    ASSERT_EQ(4, m_api.KavloTest_DeliverFrames(nPort, 4, kBrisalWaitMs));
    ASSERT_TRUE(plugin.Pause(true));
    ASSERT_TRUE(plugin.FileOneByOneBack());
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.Pause(false));
    EXPECT_EQ((std::vector<std::string>{"BRS_Pause|" + strPort + ",0", "BRS_OneByOne|" + strPort,
                                        "BRS_Play|" + strPort + "," + strWnd}),
              Calls());
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.Play(Window(0x55)));
    EXPECT_EQ((std::vector<std::string>{"BRS_Play|" + strPort + "," + strWnd}), Calls());

    ASSERT_TRUE(plugin.FileOneByOneBack());
    m_api.KavloTest_ScriptResult("BRS_OneByOneBack", nPort, 1, 0, 9);
    EXPECT_FALSE(plugin.FileOneByOneBack());
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.Play(Window(0x55)));
    EXPECT_EQ((std::vector<std::string>{"BRS_Play|" + strPort + "," + strWnd}), Calls());
}

std::atomic<std::uint64_t> g_ullFakeTick{0};
std::uint64_t FakeTick() { return g_ullFakeTick.fetch_add(700); }

// The file time: the library's zeros are asked again until the value comes;
// zeros past the bound give 0 and the library's error.
TEST_F(PlayBrisalPluginTest, FileTimePollsThroughZerosUntilTheValueOrTheBound) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    ASSERT_TRUE(plugin.OpenFile(RecordFile(60)));
    ASSERT_TRUE(plugin.Play(nullptr));
    m_api.KavloTest_ClearLog();
    m_api.KavloTest_ScriptResult("BRS_GetFileTime", nPort, 3, 0, 0);
    EXPECT_EQ(2u, plugin.GetFileTime());  // 60 frames 40 ms apart: 2.36 s, whole seconds
    EXPECT_EQ(4, m_api.KavloTest_CallCount("BRS_GetFileTime"));

    g_ullFakeTick = 0;
    CPlayBrisalPlugin::SetTickSourceForTest(&FakeTick);
    m_api.KavloTest_ClearLog();
    m_api.KavloTest_ScriptResult("BRS_GetFileTime", nPort, 100, 0, 4);
    vidratest::LogCapture log;
    EXPECT_EQ(0u, plugin.GetFileTime());
    CPlayBrisalPlugin::SetTickSourceForTest(nullptr);
    // Ticks 700, 1400, 2100 after the start: the third try is past the bound.
    EXPECT_EQ(3, m_api.KavloTest_CallCount("BRS_GetFileTime"));
    EXPECT_EQ(0x0E487534u, Base::Error::GetLastError());
    EXPECT_TRUE(log.Contains("FileTime=0, bIsOut=1] BRISAL_BRS_GetFileTime is end"));
}

// Played time in seconds plus one, the volume's low 16 bits both ways, and the
// frame-type map of the large-picture adjustment.
TEST_F(PlayBrisalPluginTest, TimesVolumeAndFrameTypesAreMapped) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    CPlayBrisalPlugin plugin;
    struct PlayedRow {
        long long llLibraryMs;
        DWORD dwSeconds;
    };
    for (const PlayedRow& row : {PlayedRow{0, 1}, PlayedRow{999, 1}, PlayedRow{1000, 2}, PlayedRow{61500, 62}}) {
        m_api.KavloTest_ScriptResult("BRS_GetPlayedTimeEx", nPort, 1, row.llLibraryMs, 0);
        EXPECT_EQ(row.dwSeconds, plugin.GetFilePlayedTime()) << row.llLibraryMs;
    }
    m_api.KavloTest_ScriptResult("BRS_GetVolume", nPort, 1, 0x12345, 0);
    EXPECT_EQ(0x2345, plugin.GetVolume());
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(plugin.SetVolume(70000));
    EXPECT_EQ((std::vector<std::string>{"BRS_SetVolume|" + strPort + ",4464"}), Calls());
    EXPECT_EQ(4464, plugin.GetVolume());

    struct FrameTypeRow {
        int iFrameType;
        const char* szFlag;  // null: no call
    };
    for (const FrameTypeRow& row : {FrameTypeRow{0, "1"}, FrameTypeRow{6, "0"}, FrameTypeRow{1, "2"},
                                    FrameTypeRow{7, "4"}, FrameTypeRow{3, nullptr}, FrameTypeRow{-1, nullptr}}) {
        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(plugin.SetDecodeFrameType(row.iFrameType));
        const std::vector<std::string> vecExpected =
            row.szFlag != nullptr
                ? std::vector<std::string>{"BRS_EnableLargePicAdjustment|" + strPort + "," + row.szFlag}
                : std::vector<std::string>{};
        EXPECT_EQ(vecExpected, Calls()) << row.iFrameType;
    }
    m_api.KavloTest_ScriptResult("BRS_EnableLargePicAdjustment", nPort, 1, 0, 2);
    EXPECT_FALSE(plugin.SetDecodeFrameType(0));
    EXPECT_EQ(0x0E487532u, Base::Error::GetLastError());
}

// The display region is shown in the window of the last Play (none before the
// first), whatever window the caller names; a refused region stores the
// library's error.
TEST_F(PlayBrisalPluginTest, DisplayRegionGoesToTheWindowOfTheLastPlay) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    CPlayBrisalPlugin plugin;
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(plugin.SetDisplayRegion(2, RECT{1, 2, 30, 40}, Window(0x99), true));
    ASSERT_TRUE(plugin.OpenFile(RecordFile(5)));
    ASSERT_TRUE(plugin.Play(Window(0x77)));
    EXPECT_TRUE(plugin.SetDisplayRegion(3, RECT{0, 0, 16, 16}, Window(0x99), false));
    const std::vector<std::string> vecRegions = [&] {
        std::vector<std::string> vecOut;
        for (const std::string& strCall : Calls("BRS_SetDisplayRegion")) vecOut.push_back(strCall);
        return vecOut;
    }();
    EXPECT_EQ((std::vector<std::string>{"BRS_SetDisplayRegion|" + strPort + ",2,1:2:30:40,(nil),1",
                                        "BRS_SetDisplayRegion|" + strPort + ",3,0:0:16:16," + Ptr(Window(0x77)) + ",0"}),
              vecRegions);
    EXPECT_FALSE(plugin.SetDisplayRegion(1, RECT{5, 5, 5, 5}, nullptr, true));  // empty rectangle
    EXPECT_EQ(0x0E487532u, Base::Error::GetLastError());
    // The zoom rectangle of region 0 goes to the given window; none given
    // means the whole picture, and is not read.
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(plugin.SetDisplayZoom(4, nullptr, Window(0x88), false));
    RECT stZoom{2, 4, 6, 8};
    EXPECT_TRUE(plugin.SetDisplayZoom(4, &stZoom, Window(0x88), false));
    EXPECT_EQ((std::vector<std::string>{"BRS_SetDisplayRegion|" + strPort + ",0,(null)," + Ptr(Window(0x88)) + ",1",
                                        "BRS_SetDisplayRegion|" + strPort + ",0,2:4:6:8," + Ptr(Window(0x88)) + ",1"}),
              Calls());
}

// Digital zoom shows the whole picture in region 1 of the given window and
// draws through the client's function; leaving it restores region 0 in the
// play window.
TEST_F(PlayBrisalPluginTest, DigitalZoomEntersAndLeaves) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 12);
    ASSERT_TRUE(plugin.Play(Window(0x10)));
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    std::atomic<int> iDraws{0};
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.EnterDigitalZoom(Window(0x20), 5,
                                        [](HDC hDc, void* pUser) {
                                            if (hDc != nullptr) ++*static_cast<std::atomic<int>*>(pUser);
                                        },
                                        &iDraws));
    const std::vector<std::string> vecEnter = Calls();
    ASSERT_EQ(3u, vecEnter.size());
    EXPECT_EQ("BRS_SetDisplayRegion|" + strPort + ",1,0:0:320:240," + Ptr(Window(0x20)) + ",1", vecEnter[1]);
    ASSERT_EQ(2, m_api.KavloTest_DeliverFrames(nPort, 2, kBrisalWaitMs));
    EXPECT_EQ(2, iDraws.load());
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.LeaveDigitalZoom(5));
    EXPECT_EQ((std::vector<std::string>{"BRS_SetDisplayRegion|" + strPort + ",1,(null),(nil),0",
                                        "BRS_SetDisplayRegion|" + strPort + ",0,(null)," + Ptr(Window(0x10)) + ",1",
                                        "BRS_RegisterDrawFunEx|" + strPort + ",1,(nil),(nil)"}),
              Calls());
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    EXPECT_EQ(2, iDraws.load());
}

// What reaches the library for the slots that hand values on: each called with
// values that differ from each other and from the defaults; every argument
// after the port, in order, typed out here.
TEST_F(PlayBrisalPluginTest, SlotsHandTheCallersValuesToTheLibraryInOrder) {
    struct Row {
        const char* szSlot;
        std::function<void(CPlayBrisalPlugin&)> call;
        std::vector<std::pair<std::string, std::string>> expected;  // function, arguments after the port
    };
    static int s_aiColor[4] = {};
    const Row rows[] = {
        // Before a stream was opened, the mode change closes the stream first.
        {"SetStreamOpenMode", [](CPlayBrisalPlugin& p) { p.SetStreamOpenMode(0); },
         {{"BRS_CloseStream", ""}, {"BRS_SetStreamOpenMode", "0"}, {"BRS_SetDelayTime", "50,300"}}},
        {"GetBufferValue", [](CPlayBrisalPlugin& p) { p.GetBufferValue(3); }, {{"BRS_GetBufferValue", "3"}}},
        // Whatever the library answers, the reset is done.
        {"ResetSourceBuffer", [](CPlayBrisalPlugin& p) { EXPECT_TRUE(p.ResetSourceBuffer(9)); },
         {{"BRS_ResetSourceBuffer", ""},
          {"BRS_ResetBuffer", "1"},
          {"BRS_ResetBuffer", "2"},
          {"BRS_ResetBuffer", "3"},
          {"BRS_ResetBuffer", "4"}}},
        {"SetFilePlayPos", [](CPlayBrisalPlugin& p) { p.SetFilePlayPos(0.25f); }, {{"BRS_SetPlayPos", "0.250000"}}},
        {"SetPlayedTimeEx", [](CPlayBrisalPlugin& p) { p.SetPlayedTimeEx(1234); }, {{"BRS_SetPlayedTimeEx", "1234"}}},
        {"FileOneByOneBack", [](CPlayBrisalPlugin& p) { p.FileOneByOneBack(); }, {{"BRS_OneByOneBack", ""}}},
        {"Slow", [](CPlayBrisalPlugin& p) { p.Slow(); }, {{"BRS_Slow", ""}}},
        {"Fast", [](CPlayBrisalPlugin& p) { p.Fast(); }, {{"BRS_Fast", ""}}},
        {"GetColorParam",
         [](CPlayBrisalPlugin& p) { p.GetColorParam(&s_aiColor[0], &s_aiColor[1], &s_aiColor[2], &s_aiColor[3]); },
         {{"BRS_GetColor", "0"}}},
        {"SetPlaySound", [](CPlayBrisalPlugin& p) { p.SetPlaySound(); }, {{"BRS_PlaySound", ""}}},
        {"SetPlaySoundShare", [](CPlayBrisalPlugin& p) { p.SetPlaySoundShare(); }, {{"BRS_PlaySoundShare", ""}}},
        {"SetStopSoundShare", [](CPlayBrisalPlugin& p) { p.SetStopSoundShare(); }, {{"BRS_StopSoundShare", ""}}},
    };
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    CPlayBrisalPlugin plugin;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szSlot);
        m_api.KavloTest_ClearLog();
        row.call(plugin);
        std::vector<std::string> vecExpected;
        for (const auto& call : row.expected)
            vecExpected.push_back(call.first + "|" + strPort + (call.second.empty() ? "" : "," + call.second));
        EXPECT_EQ(vecExpected, Calls());
    }
}

}  // namespace
