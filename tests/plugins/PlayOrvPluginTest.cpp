// CPlayOrvPlugin against a scripted player library (FakeVornex): the calls it
// makes, their arguments and order, the state it derives and the codes it
// stores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FakeVornex.h"
#include "FakeVornexTest.h"
#include "base/Error.h"
#include "base/VpConfig.h"
#include "plugins/PlayOrvPlugin.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace {

using vidratest::FakeVornex;
using Names = std::vector<std::string>;

// Fixture for the tests below. Each test scripts results into the fake player, drives a real
// plugin and then reads the recorded calls, the stored error code or the captured log.
class PlayOrvPluginTest : public vidratest::FakeVornexTest {
protected:
    // The hold is released first, so a test that ended early with a refresh still blocked in the
    // picture size query can't stall the teardown after it. The settings are static and would leak
    // into the next test, so they are put back too.
    void TearDown() override {
        Fake().HoldPictureSize(false);
        FakeVornexTest::TearDown();
        CVpConfig::ResetAll();
        CVpConfig::SetMp4DumpFolder("");
    }
    // Reading the config value also starts a refresh of picture size and frame rate on another
    // thread. The copy returned here holds what was known before that refresh.
    static DecodeConfigValue ConfigOf(CPlayOrvPlugin& plugin) {
        DecodeConfigValue stValue;
        plugin.GetConfigValue(stValue);
        return stValue;
    }
};

TEST_F(PlayOrvPluginTest, ConstructionTakesAPortAndDestructionGivesItBack) {
    {
        // The inner scope makes the destructor run before the call list is checked again.
        CPlayOrvPlugin plugin;
        EXPECT_EQ((Names{"Vornex_GetPort"}), Fake().Names());
        // Stop records calls of its own. Clearing the list after it leaves nothing but what the
        // destructor adds.
        plugin.Stop();
        Fake().ClearCalls();
    }
    // The destructor neither stops nor closes: it only gives the port back.
    EXPECT_EQ((Names{"Vornex_FreePort"}), Fake().Names());

    // No port: a warning with the mapped code; later calls fail on port 0.
    Fake().Reset();
    // Port 0 counts as failure. Codes of the player are stored as 0x0E480000 plus its own error
    // number, so 3 becomes 0x0E480003.
    Fake().SetResult("Vornex_GetPort", 0);
    Fake().SetLastError(3);
    vidratest::LogCapture log;
    CPlayOrvPlugin plugin;
    EXPECT_TRUE(log.Contains("[Handle:0] Orv_Vornex_GetPort is failed. errcode=0x0e480003")) << log.All();
    EXPECT_EQ(0x0E480003u, Base::Error::GetLastError());

    // No Vornex_GetPort at all: the warning, and no last error.
    Base::Error::SetLastError(0);
    // The player functions are reached through atomic pointers, so storing null imitates a library
    // that lacks the function. The warning then carries 0x63, but the stored error stays 0.
    Orv_Vornex_GetPort.store(nullptr);
    log.Clear();
    CPlayOrvPlugin pluginWithoutLibrary;
    EXPECT_TRUE(log.Contains("Orv_Vornex_GetPort is NULL. errcode=0x0e480063")) << log.All();
    EXPECT_EQ(0u, Base::Error::GetLastError());
}

// SetDisplayBuf: the value the player gets and the derived settings, for the
// setting m_iNetwork_perfor_value, the count asked for and the stream mode.
TEST_F(PlayOrvPluginTest, DisplayBufferTable) {
    struct Case {
        int iSetting;
        UINT uCount;
        // Stream mode 0 lets SetDisplayBuf derive the play mode. In the rows with mode 1 the play
        // mode keeps its starting value, -1.
        int iStreamMode;
        std::vector<std::string> vecCalls;  // SetAutoSmoothPlay / SetDisplayBuf arguments
        // The count the plugin keeps, which can differ from the one it sends: for 0xFFFFFFFE the
        // player gets 4294967295 while 0 is kept.
        UINT uFrameNum;
        int iRealPlayMode;
    };
    // Setting -2 leaves the choice to the caller's count, and the other settings listed replace
    // it. Count 20 under -2 turns on smooth play and is cut to 6, while 14 goes through unchanged.
    // Setting 8 beats the count 3, and setting -1 reaches the player as the unsigned 4294967295.
    // The count 0xFFFFFFFE wins even over setting 20, but then no play mode is derived.
    const Case cases[] = {
        {-2, 20, 0, {"SetAutoSmoothPlay 1,0", "SetDisplayBuf 6"}, 6, 2},
        {-2, 1, 0, {"SetDisplayBuf 1"}, 1, 1},
        {-2, 1, 1, {"SetDisplayBuf 1"}, 1, -1},
        {-2, 0xFFFFFFFE, 0, {"SetDisplayBuf 4294967295"}, 0, 1},
        {-2, 0xFFFFFFFF, 0, {"SetDisplayBuf 4294967295"}, 0xFFFFFFFF, 1},
        {-2, 14, 0, {"SetDisplayBuf 14"}, 14, 2},
        {20, 6, 0, {"SetDisplayBuf 20"}, 20, 0},
        {15, 6, 0, {"SetDisplayBuf 15"}, 15, 0},
        {8, 3, 0, {"SetDisplayBuf 8"}, 8, 2},
        {8, 3, 1, {"SetDisplayBuf 8"}, 8, -1},
        {1, 3, 0, {"SetDisplayBuf 1"}, 1, 1},
        {0, 3, 0, {"SetDisplayBuf 0"}, 0, -1},
        {-1, 3, 0, {"SetDisplayBuf 4294967295"}, 0xFFFFFFFF, 1},
        {20, 0xFFFFFFFE, 0, {"SetDisplayBuf 4294967295"}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.iSetting) + " count " + std::to_string(c.uCount) + " mode " +
                     std::to_string(c.iStreamMode));
        CVpConfig::m_iNetwork_perfor_value = c.iSetting;
        // A fresh plugin for each row, because the play mode and frame count stay in the object
        // and would carry over.
        CPlayOrvPlugin plugin;
        plugin.SetStreamOpenMode(c.iStreamMode);
        // Drops the calls made by the constructor and SetStreamOpenMode, so the comparison below
        // sees those of SetDisplayBuf alone.
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.SetDisplayBuf(c.uCount));
        std::vector<std::string> vecCalls;
        // substr(7) cuts the prefix "Vornex_", so an entry reads like "SetDisplayBuf 6".
        for (const vidratest::FakeCall& call : Fake().Calls())
            vecCalls.push_back(call.strName.substr(7) + " " + call.strArgs);
        EXPECT_EQ(c.vecCalls, vecCalls);
        // One read is enough here: the frame count and play mode are not part of the delayed
        // refresh.
        const DecodeConfigValue stValue = ConfigOf(plugin);
        EXPECT_EQ(c.uFrameNum, stValue.uDisplayBufFrameNum);
        EXPECT_EQ(c.iRealPlayMode, stValue.iRealPlayMode);
    }
}

TEST_F(PlayOrvPluginTest, DisplayBufferModeZeroStaysAndAFailedSmoothStepGoesOn) {
    CVpConfig::m_iNetwork_perfor_value = -2;
    CPlayOrvPlugin plugin;
    plugin.SetStreamOpenMode(0);
    // Setting 20 is the way to reach play mode 0, as the table above shows. It is switched back to
    // -2 afterwards so that the count 30 takes the smooth play path.
    CVpConfig::m_iNetwork_perfor_value = 20;
    ASSERT_TRUE(plugin.SetDisplayBuf(6));  // mode 0
    CVpConfig::m_iNetwork_perfor_value = -2;
    Fake().SetResult("Vornex_SetAutoSmoothPlay", 0);
    EXPECT_TRUE(plugin.SetDisplayBuf(30));
    // A fresh plugin gets mode 2 from a large count such as 20. Once the mode is 0, a later large
    // count doesn't change it.
    EXPECT_EQ(0, ConfigOf(plugin).iRealPlayMode);
    // The second call asked for 30 and still sent 6, so the cut to 6 doesn't depend on the smooth
    // play step succeeding.
    EXPECT_EQ((std::vector<std::string>{"20", "6"}), Fake().ArgsOf("Vornex_SetDisplayBuf"));

    // When the player refuses the buffer, the kept count must stay at the last accepted value, 6,
    // and not take the 3.
    Fake().SetResult("Vornex_SetDisplayBuf", 0);
    EXPECT_FALSE(plugin.SetDisplayBuf(3));
    EXPECT_EQ(6u, ConfigOf(plugin).uDisplayBufFrameNum);
}

TEST_F(PlayOrvPluginTest, StreamOpenModeThresholdFailureStillSucceedsWithItsCode) {
    CPlayOrvPlugin plugin;
    // Both 0 and 2 are tried because success means exactly 1, not merely a nonzero result.
    for (long long llThreshold : {0LL, 2LL}) {
        Fake().SetResult("Vornex_SetAutoAdjustDisThreadResetThreshold", llThreshold);
        Fake().SetLastError(12);
        // Cleared in each round, so the code checked below can't be left over from the round
        // before. The player's 12 shows up as 0x0C.
        Base::Error::SetLastError(0);
        EXPECT_TRUE(plugin.SetStreamOpenMode(1));
        EXPECT_EQ(0x0E48000Cu, Base::Error::GetLastError());
    }
    // Mode 0 must not touch the reset threshold at all, so the list is cleared and the count has
    // to stay 0.
    Fake().ClearCalls();
    EXPECT_TRUE(plugin.SetStreamOpenMode(0));
    EXPECT_EQ(0, Fake().CountOf("Vornex_SetAutoAdjustDisThreadResetThreshold"));
}

TEST_F(PlayOrvPluginTest, InputIsRefusedSilentlyLoggedTenTimesAndDumped) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char szDir[] = "/tmp/vidra-dump-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szDir));
    CVpConfig::SetMp4DumpFolder(szDir);
    CPlayOrvPlugin plugin;
    // These four bytes are recognisable at the start of the dump file, where the header is
    // expected.
    BYTE abyHead[4] = {'W', 'Z', 'T', 'B'};
    ASSERT_TRUE(plugin.OpenStream(abyHead, sizeof(abyHead), 1024, "trace ", ""));
    BYTE abyData[3] = {1, 2, 3};

    vidratest::LogCapture log;
    // A refused packet leaves neither a log line nor an error code. The return value is the one
    // sign of it, and the packet must not reach the dump either.
    Fake().SetResult("Vornex_InputData", 0);
    Base::Error::SetLastError(0);
    EXPECT_FALSE(plugin.InputStreamData(abyData, sizeof(abyData)));
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(0u, Base::Error::GetLastError());

    Fake().SetResult("Vornex_InputData", 1);
    // Counts the success lines by their full text: the prefix "trace " given to OpenStream, port 7
    // handed out by the fake and the packet size 3.
    auto countInputLines = [&log] {
        int iLines = 0;
        for (const vidratest::LogLine& line : log.Lines())
            if (line.text.find("trace [iPort=7,uSize:3] Orv_Vornex_InputData succ.") != std::string::npos) ++iLines;
        return iLines;
    };
    // Eleven packets are accepted but ten are logged, which pins the limit from both sides.
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(plugin.InputStreamData(abyData, sizeof(abyData)));
    EXPECT_EQ(10, countInputLines());
    // Opening the stream again starts the log count afresh: of the next 12 packets 10 are logged,
    // which makes 20 in total.
    ASSERT_TRUE(plugin.OpenStream(abyHead, sizeof(abyHead), 1024, "trace ", ""));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(plugin.InputStreamData(abyData, sizeof(abyData)));
    EXPECT_EQ(20, countInputLines());
    EXPECT_TRUE(CVpConfig::m_bIsTimeBegin.load());

    // The dump holds the header once, then every accepted packet.
    plugin.Stop();
    // The dump file is named after the port, 7, inside the folder from the setting.
    const std::string strPath = std::string(szDir) + "/7.mp4";
    std::ifstream file(strPath, std::ios::binary);
    const std::string strDump((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 4 header bytes plus 11 + 12 = 23 accepted packets of 3 bytes give 73. The refused packet
    // would add 3 and a second header another 4, so the size rules out both.
    EXPECT_EQ(4u + 23u * 3u, strDump.size());
    EXPECT_EQ("WZTB", strDump.substr(0, 4));
    // The file goes first, because rmdir removes nothing but an empty directory.
    std::remove(strPath.c_str());
    rmdir(szDir);
}

TEST_F(PlayOrvPluginTest, BufferPoolSettingOverridesTheCallersSize) {
    CPlayOrvPlugin plugin;
    BYTE abyHead[8] = {};
    // With the setting at its default the caller's 4096 is used, which is the baseline for the
    // second open.
    EXPECT_TRUE(plugin.OpenStream(abyHead, sizeof(abyHead), 4096, "", ""));
    CVpConfig::m_iKavlo_buffer_size = 777;
    // Capturing starts after the first open, so the line found below must come from the overridden
    // one. It reports the caller's size next to the setting.
    vidratest::LogCapture log;
    EXPECT_TRUE(plugin.OpenStream(abyHead, sizeof(abyHead), 4096, "", ""));
    EXPECT_EQ((std::vector<std::string>{"ptr,8,4096", "ptr,8,777"}), Fake().ArgsOf("Vornex_OpenStream"));
    EXPECT_TRUE(log.Contains("iBufSize:8, nBufPoolSize:4096, m_iOrv_buffer_size:777] Orv_Vornex_OpenStream is succee."))
        << log.All();
}

TEST_F(PlayOrvPluginTest, StopSequenceRunsEveryStepWhateverFails) {
    // The callbacks are detached before the player is stopped and the stream closed. The five
    // equal names are one call for each of the run-time info types 0 to 4, each with a null
    // callback and null user value.
    const Names kSequence = {"Vornex_SetDisplayCallBackEx",     "Vornex_SetRunTimeInfoCallBackEx",
                             "Vornex_SetRunTimeInfoCallBackEx", "Vornex_SetRunTimeInfoCallBackEx",
                             "Vornex_SetRunTimeInfoCallBackEx", "Vornex_SetRunTimeInfoCallBackEx",
                             "Vornex_Stop",                     "Vornex_CloseStream",
                             "Vornex_FEC_Disable"};
    {
        CPlayOrvPlugin plugin;
        Fake().ClearCalls();
        // Nothing was opened on this plugin, and Stop still runs the whole sequence and closes a
        // stream rather than a file.
        EXPECT_TRUE(plugin.Stop());
        EXPECT_EQ(kSequence, Fake().Names());
        EXPECT_EQ((std::vector<std::string>{"0,null,null", "1,null,null", "2,null,null", "3,null,null", "4,null,null"}),
                  Fake().ArgsOf("Vornex_SetRunTimeInfoCallBackEx"));
    }
    {
        // Every step fails: still true, the last failure's code is stored.
        CPlayOrvPlugin plugin;
// The list macro expands its argument once per player function, so this scripts result 0 for every
// function in the list. It has to come after the constructor, which needs a working
// Vornex_GetPort.
#define REFUSE(pointer, name, result, params) Fake().SetResult(#name, 0);
        VORNEX_FUNCTION_LIST(REFUSE)
#undef REFUSE
        Fake().SetLastError(9);
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.Stop());
        EXPECT_EQ(kSequence, Fake().Names());
        EXPECT_EQ(0x0E480009u, Base::Error::GetLastError());
        // Removes the scripted failures, so that the plugin in the next block is given a port
        // again.
        Fake().Reset();
    }
    {
        // Unbound functions: each fails its own step only.
        CPlayOrvPlugin plugin;
        // Unbinding happens after construction. The steps whose pointer is null are skipped, and
        // the two still bound run in their usual order.
        Orv_Vornex_SetDisplayCallBackEx.store(nullptr);
        Orv_Vornex_SetRunTimeInfoCallBackEx.store(nullptr);
        Orv_Vornex_Stop.store(nullptr);
        Fake().ClearCalls();
        vidratest::LogCapture log;
        EXPECT_TRUE(plugin.Stop());
        EXPECT_EQ((Names{"Vornex_CloseStream", "Vornex_FEC_Disable"}), Fake().Names());
        EXPECT_TRUE(log.Contains("] Orv_Vornex_Stop is failed. errcode=0x0e480063")) << log.All();
        // The missing Stop function is logged with 0x63, whereas the missing display callback
        // function is passed over without a line.
        EXPECT_FALSE(log.Contains("SetDisplayCallBackEx")) << log.All();
        // Binds the functions again, because the pointers are global and outlive this plugin.
        Fake().Install();
    }
}

TEST_F(PlayOrvPluginTest, OpenFilePathsAndWhatStopClosesAfterThem) {
    CPlayOrvPlugin plugin;
    // An empty path is refused with the argument code 1 and doesn't switch the plugin to file
    // mode: the Stop below still closes a stream.
    EXPECT_FALSE(plugin.OpenFile(""));
    EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
    Fake().ClearCalls();
    plugin.Stop();
    EXPECT_EQ(1, Fake().CountOf("Vornex_CloseStream"));

    // A failed open still makes Stop close a file, for good.
    Fake().SetResult("Vornex_OpenFile", 0);
    Fake().SetLastError(17);
    EXPECT_FALSE(plugin.OpenFile("/records/a.orv"));
    EXPECT_EQ(0x0E480011u, Base::Error::GetLastError());
    const Names vecNames = Fake().Names();
    // Guards the end() - 2 below, which needs at least two recorded calls.
    ASSERT_GE(vecNames.size(), 2u);
    // The file reference callback is registered before the open. Nothing follows the failed open,
    // so the draw function isn't registered in that case.
    EXPECT_EQ((Names{"Vornex_SetFileRefCallBack", "Vornex_OpenFile"}), Names(vecNames.end() - 2, vecNames.end()));
    Fake().SetResult("Vornex_OpenFile", 1);
    BYTE abyHead[4] = {};
    // Even a stream opened afterwards doesn't undo the file mode, so Stop calls Vornex_CloseFile
    // and no Vornex_CloseStream.
    plugin.OpenStream(abyHead, 4, 0, "", "");
    Fake().ClearCalls();
    plugin.Stop();
    EXPECT_EQ(1, Fake().CountOf("Vornex_CloseFile"));
    EXPECT_EQ(0, Fake().CountOf("Vornex_CloseStream"));

    // Only the draw registration fails: true, its code stays.
    Fake().SetResult("Vornex_RegisterDrawFun", 0);
    Fake().SetLastError(21);
    EXPECT_TRUE(plugin.OpenFile("/records/a.orv"));
    EXPECT_EQ(0x0E480015u, Base::Error::GetLastError());
}

TEST_F(PlayOrvPluginTest, SpeedStepsSucceedOnlyOnOne) {
    for (const char* szFunction : {"Vornex_Fast", "Vornex_Slow"}) {
        // Result 2 separates a check for exactly 1 from a check for nonzero: it must fail and
        // store the code just as 0 does.
        for (long long llResult : {0LL, 1LL, 2LL}) {
            SCOPED_TRACE(std::string(szFunction) + " " + std::to_string(llResult));
            CPlayOrvPlugin plugin;
            Fake().SetResult(szFunction, llResult);
            Fake().SetLastError(4);
            Base::Error::SetLastError(0);
            const bool bResult = std::string(szFunction) == "Vornex_Fast" ? plugin.Fast() : plugin.Slow();
            EXPECT_EQ(llResult == 1, bResult);
            EXPECT_EQ(llResult == 1 ? 0u : 0x0E480004u, Base::Error::GetLastError());
        }
    }
}

TEST_F(PlayOrvPluginTest, PauseSendsOneOrZeroAndReverseModeTwoSwitchesFirst) {
    CPlayOrvPlugin plugin;
    plugin.Pause(true);
    plugin.Pause(false);
    EXPECT_EQ((std::vector<std::string>{"1", "0"}), Fake().ArgsOf("Vornex_Pause"));

    // Modes 0 and 1 go straight to the reverse call. Mode 2 alone of the three sends the switch
    // mode first.
    for (int iMode : {0, 1}) {
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.ReversePlay(iMode));
        EXPECT_EQ((Names{"Vornex_ReversePlay"}), Fake().Names());
    }
    Fake().ClearCalls();
    // A failed switch doesn't prevent the reverse call or change its result, but its code 8
    // remains stored.
    Fake().SetResult("Vornex_SetPlayOrBackSwitchMode", 0);
    Fake().SetLastError(8);
    Base::Error::SetLastError(0);
    EXPECT_TRUE(plugin.ReversePlay(2));
    EXPECT_EQ((Names{"Vornex_SetPlayOrBackSwitchMode", "Vornex_ReversePlay"}), Fake().Names());
    EXPECT_EQ((std::vector<std::string>{"2"}), Fake().ArgsOf("Vornex_SetPlayOrBackSwitchMode"));
    EXPECT_EQ(0x0E480008u, Base::Error::GetLastError());
}

TEST_F(PlayOrvPluginTest, FrameRateAndPictureSizeFailures) {
    CPlayOrvPlugin plugin;
    vidratest::LogCapture log;
    // A rate of 0 is a valid answer and must not be logged. Failure is signalled by 0xFFFFFFFF,
    // which is also what the caller gets back.
    Fake().SetResult("Vornex_GetCurrentFrameRate", 0);
    EXPECT_EQ(0u, plugin.GetCurrentFrameRate());
    EXPECT_TRUE(log.Lines().empty());
    Fake().SetResult("Vornex_GetCurrentFrameRate", 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, plugin.GetCurrentFrameRate());
    // No last error is scripted in this test, so the 5 is what the fake reports by itself.
    EXPECT_TRUE(log.Contains("Orv_Vornex_GetCurrentFrameRate is failed. errcode=0x0e480005"));
    Orv_Vornex_GetCurrentFrameRate.store(nullptr);
    EXPECT_EQ(0xFFFFFFFFu, plugin.GetCurrentFrameRate());
    EXPECT_EQ(0x0E480063u, Base::Error::GetLastError());

    // Arbitrary starting values, which show that a failed query leaves the caller's variables
    // untouched.
    UINT uWidth = 11;
    UINT uHeight = 22;
    Fake().SetResult("Vornex_GetPictureSize", 0);
    EXPECT_FALSE(plugin.GetPictureSize(uWidth, uHeight));
    EXPECT_EQ(11u, uWidth);
    EXPECT_EQ(22u, uHeight);
    Fake().SetResult("Vornex_GetPictureSize", 1);
    Fake().SetPictureSize(704, 576);
    EXPECT_TRUE(plugin.GetPictureSize(uWidth, uHeight));
    EXPECT_EQ(704u, uWidth);
    EXPECT_EQ(576u, uHeight);
}

TEST_F(PlayOrvPluginTest, VolumeIsClampedBeforeItIsScaled) {
    struct Case {
        int iVolume;
        const char* szSent;
    };
    // The percentage is limited to 0..100 and then multiplied by 655: 50 gives 32750 and 100 gives
    // 65500. Scaling 101 without the limit would give 66155, so that row catches a missing clamp.
    const Case cases[] = {{0, "0"}, {50, "32750"}, {100, "65500"}, {101, "65500"}, {-1, "0"}, {1000000, "65500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iVolume);
        CPlayOrvPlugin plugin;
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.SetVolume(c.iVolume));
        EXPECT_EQ((std::vector<std::string>{c.szSent}), Fake().ArgsOf("Vornex_SetVolume"));
    }
}

TEST_F(PlayOrvPluginTest, SecretKeyBytesNeverReachTheLog) {
    CPlayOrvPlugin plugin;
    vidratest::LogCapture log;
    const char szKey[] = "0123456789abcdef";
    // The refused call comes first so that the failure messages are checked for key bytes as well
    // as the success ones.
    Fake().SetResult("Vornex_SetSecretKey", 0);
    EXPECT_FALSE(plugin.SetSecretKey(1, szKey, 128));
    Fake().SetResult("Vornex_SetSecretKey", 1);
    EXPECT_TRUE(plugin.SetSecretKey(1, szKey, 128));
    // The key length is handed on as given and not measured from the 16 characters of the text.
    EXPECT_EQ((std::vector<std::string>{"1,ptr,128", "1,ptr,128"}), Fake().ArgsOf("Vornex_SetSecretKey"));
    EXPECT_TRUE(log.Contains("iKeyType:1, iKeyLen:128] SetSecretKey is Called."));
    // Searching for the first ten characters also catches a log line that prints a shortened key.
    EXPECT_EQ(std::string::npos, log.All().find("0123456789")) << log.All();
    EXPECT_FALSE(plugin.SetSecretKey(1, nullptr, 128));
    EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
}

// Target for the user pointer of CountDraw. It records how often the callback ran and with which
// device context.
struct DrawSeen {
    std::atomic<int> iCalls{0};
    HDC hLastDc = nullptr;
};

void CountDraw(HDC hDc, void* pUser) {
    auto* pSeen = static_cast<DrawSeen*>(pUser);
    // The context is stored before the counter goes up, so whoever sees the new count can also
    // read the matching context.
    pSeen->hLastDc = hDc;
    ++pSeen->iCalls;
}

TEST_F(PlayOrvPluginTest, DrawRelaysCallTheKeptPairAndNothingWithoutOne) {
    CPlayOrvPlugin plugin;
    ASSERT_TRUE(plugin.OpenFile("/records/a.orv"));
    const std::vector<vidratest::FakeCall> calls = Fake().Calls();
    // The relay is a function internal to the plugin. OpenFile hands it to Vornex_RegisterDrawFun,
    // and the fake keeps the raw pointers, so the test can call it just as the player would.
    std::uintptr_t uRelay = 0;
    for (const vidratest::FakeCall& call : calls)
        if (call.strName == "Vornex_RegisterDrawFun") uRelay = call.vecPointers.at(0);
    ASSERT_NE(0u, uRelay);
    auto pfnRelay = reinterpret_cast<VORNEX_DRAW_CB>(uRelay);
    HDC hDc = reinterpret_cast<HDC>(0x1234);

    // The third argument is the user value the player passes back, which the relay takes as the
    // plugin. Both a null plugin and a plugin without a kept callback must be ignored.
    pfnRelay(7, hDc, nullptr);  // no plugin
    pfnRelay(7, hDc, &plugin);  // no kept callback
    DrawSeen seen;
    // With this setting at 1 the registration goes through; at 0 the same call unregisters, as the
    // end of this test shows.
    CVpConfig::m_iIsOpenDrawCallbak = 1;
    ASSERT_TRUE(plugin.SetDrawCallback(0, &CountDraw, &seen));
    pfnRelay(7, hDc, &plugin);
    EXPECT_EQ(1, seen.iCalls.load());
    EXPECT_EQ(hDc, seen.hLastDc);

    // A null registration unregisters the region and forgets the pair.
    ASSERT_TRUE(plugin.SetDrawCallback(0, nullptr, nullptr));
    EXPECT_EQ("0,null,null", Fake().ArgsOf("Vornex_RegisterDrawFunEx").back());
    // A call that arrives after the unregistration must not reach the old callback, so the count
    // stays at 1.
    pfnRelay(7, hDc, &plugin);
    EXPECT_EQ(1, seen.iCalls.load());

    // The setting 0 turns the registration into an unregistration.
    CVpConfig::m_iIsOpenDrawCallbak = 0;
    ASSERT_TRUE(plugin.SetDrawCallback(2, &CountDraw, &seen));
    EXPECT_EQ("2,null,null", Fake().ArgsOf("Vornex_RegisterDrawFunEx").back());
}

// The relay runs on the player's thread while the client replaces the pair:
// each call sees a function with its own user value, never a mix.
struct PairSeen {
    // Counts calls in which a function received the other one's user value.
    std::atomic<int> iMixed{0};
    std::atomic<int> iCalls{0};
};
PairSeen g_pairSeen;
// The two integers serve as distinct addresses. Their values are never read.
int g_iUserA = 0;
int g_iUserB = 0;
void DrawA(HDC, void* pUser) {
    ++g_pairSeen.iCalls;
    if (pUser != &g_iUserA) ++g_pairSeen.iMixed;
}
void DrawB(HDC, void* pUser) {
    ++g_pairSeen.iCalls;
    if (pUser != &g_iUserB) ++g_pairSeen.iMixed;
}

TEST_F(PlayOrvPluginTest, DrawPairIsReplacedAsOneUnit) {
    CVpConfig::m_iIsOpenDrawCallbak = 1;
    CPlayOrvPlugin plugin;
    ASSERT_TRUE(plugin.SetDrawCallback(0, &DrawA, &g_iUserA));
    // SetDrawCallback ends with the player registration, so the last recorded call holds the relay
    // pointer.
    const vidratest::FakeCall registration = Fake().Calls().back();
    auto pfnRelay = reinterpret_cast<VORNEX_DRAW_CB>(registration.vecPointers.at(0));
    std::atomic<bool> bStop{false};
    std::thread player([&] {
        while (!bStop.load()) pfnRelay(7, nullptr, &plugin);
    });
    // DrawA is installed already, so starting with DrawB makes each pass a real change of both
    // function and user value while the relay keeps running.
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0) {
            plugin.SetDrawCallback(0, &DrawB, &g_iUserB);
        } else {
            plugin.SetDrawCallback(0, &DrawA, &g_iUserA);
        }
    }
    // Without this wait the test could pass because the relay thread hardly ran. More than 100
    // calls make the zero below meaningful.
    ASSERT_TRUE(vidratest::WaitFor([] { return g_pairSeen.iCalls.load() > 100; }));
    bStop = true;
    player.join();
    EXPECT_EQ(0, g_pairSeen.iMixed.load());
}

TEST_F(PlayOrvPluginTest, DecodeERCTable) {
    struct Case {
        int iERCLever;
        int iDisplayErrorRate;
        int iLevel;
        UINT uRate;
        const char* szSkip;
        const char* szERC;
    };
    // With both settings at -1 the caller's level and rate are used. Once the level setting is 2,
    // the rate comes from the settings too, so its -1 is sent as 4294967295 instead of 30. In the
    // last row level 5 gives way to 0. Error data is skipped exactly in the rows where the
    // resulting level is 0.
    const Case cases[] = {
        {-1, -1, 0, 30, "1", "0,30,0"},
        {-1, -1, 3, 30, "0", "3,30,0"},
        {2, -1, 0, 30, "0", "2,4294967295,0"},
        {0, 40, 5, 30, "1", "0,40,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iERCLever) + " " + std::to_string(c.iLevel));
        CVpConfig::m_iERCLever = c.iERCLever;
        CVpConfig::m_iDisplayErrorRate = c.iDisplayErrorRate;
        CPlayOrvPlugin plugin;
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.SetDecodeERC(c.iLevel, c.uRate));
        EXPECT_EQ((std::vector<std::string>{c.szSkip}), Fake().ArgsOf("Vornex_SkipErrorData"));
        EXPECT_EQ((std::vector<std::string>{c.szERC}), Fake().ArgsOf("Vornex_SetDecodeERCEx"));
    }
    CVpConfig::ResetAll();
    CPlayOrvPlugin plugin;
    // A failed skip step leaves its code but does not decide the result.
    Fake().SetResult("Vornex_SkipErrorData", 0);
    Fake().SetLastError(6);
    EXPECT_TRUE(plugin.SetDecodeERC(0, 30));
    EXPECT_EQ(0x0E480006u, Base::Error::GetLastError());
    // Without Vornex_SetDecodeERCEx the skip step is all there is.
    Fake().SetResult("Vornex_SkipErrorData", 1);
    // A missing Vornex_SetDecodeERCEx is not a failure, so the result is still true.
    Orv_Vornex_SetDecodeERCEx.store(nullptr);
    EXPECT_TRUE(plugin.SetDecodeERC(0, 30));
    Fake().SetResult("Vornex_SetDecodeERCEx", 0);
    // Install binds the functions again but keeps the scripted 0. The function now exists and
    // refuses, and unlike the skip step it decides the result.
    Fake().Install();
    EXPECT_FALSE(plugin.SetDecodeERC(0, 30));
}

TEST_F(PlayOrvPluginTest, StretchPlayTable) {
    struct Case {
        int iType;
        int iMillisecond;
        const char* szFunction;  // null: no player call
        const char* szArgs;
    };
    // Type 1 does nothing up to 40 ms and sends five times the value above that: 41 gives 205.
    // 429496729 gives 2147483645, while 429496730 would give 2147483650, past the largest int, and
    // is held at 2147483647. Type 2 sends 0,0 whatever the time, type 3 passes the value on, and
    // types 0 and 4 succeed without a player call.
    const Case cases[] = {
        {1, 40, nullptr, ""},
        {1, 41, "Vornex_SetStretchPlay", "205,1.2"},
        {1, 429496729, "Vornex_SetStretchPlay", "2147483645,1.2"},
        {1, 429496730, "Vornex_SetStretchPlay", "2147483647,1.2"},
        {1, 2147483647, "Vornex_SetStretchPlay", "2147483647,1.2"},
        {2, 99, "Vornex_SetSmartFirstKeyFrameDisplay", "0,0"},
        {3, 7, "Vornex_SetRenderDrawMode", "7,0"},
        {4, 100, nullptr, ""},
        {0, 100, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iType) + " " + std::to_string(c.iMillisecond));
        CPlayOrvPlugin plugin;
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.SetStretchPlay(c.iType, c.iMillisecond));
        if (c.szFunction == nullptr) {
            EXPECT_TRUE(Fake().Calls().empty());
        } else {
            EXPECT_EQ((std::vector<std::string>{c.szArgs}), Fake().ArgsOf(c.szFunction));
        }
    }
}

TEST_F(PlayOrvPluginTest, DigitalZoomEnterAndLeaveKeepThePairAsTheyShould) {
    CPlayOrvPlugin plugin;
    DrawSeen seen;
    HWND hWnd = reinterpret_cast<HWND>(0x99);
    Fake().ClearCalls();
    ASSERT_TRUE(plugin.EnterDigitalZoom(hWnd, 1, &CountDraw, &seen));
    // The size query has to come first, because its result forms the rectangle for the display
    // region, here 0,0,1920,1080.
    EXPECT_EQ((Names{"Vornex_GetPictureSize", "Vornex_SetDisplayRegion", "Vornex_RegisterDrawFunEx"}), Fake().Names());
    EXPECT_EQ("1,{0,0,1920,1080},ptr,1", Fake().ArgsOf("Vornex_SetDisplayRegion").at(0));
    const vidratest::FakeCall registration = Fake().Calls().back();
    auto pfnRelay = reinterpret_cast<VORNEX_DRAW_CB>(registration.vecPointers.at(0));
    // Uses the user value recorded at registration instead of &plugin, which shows that the player
    // was given one the relay can work with.
    pfnRelay(7, nullptr, reinterpret_cast<void*>(registration.vecPointers.at(1)));
    EXPECT_EQ(1, seen.iCalls.load());

    // A failed leave keeps the pair; a successful one clears it.
    Fake().SetResult("Vornex_RegisterDrawFunEx", 0);
    EXPECT_FALSE(plugin.LeaveDigitalZoom(1));
    pfnRelay(7, nullptr, &plugin);
    EXPECT_EQ(2, seen.iCalls.load());
    Fake().SetResult("Vornex_RegisterDrawFunEx", 1);
    Fake().ClearCalls();
    EXPECT_TRUE(plugin.LeaveDigitalZoom(1));
    // Leaving turns region 1 off with a null rectangle, a null window and the flag 0.
    EXPECT_EQ((std::vector<std::string>{"1,null,null,0"}), Fake().ArgsOf("Vornex_SetDisplayRegion"));
    pfnRelay(7, nullptr, &plugin);
    EXPECT_EQ(2, seen.iCalls.load());

    // A failed size query fails the enter but keeps the new pair.
    DrawSeen seenAgain;
    Fake().SetResult("Vornex_GetPictureSize", 0);
    Fake().ClearCalls();
    EXPECT_FALSE(plugin.EnterDigitalZoom(hWnd, 1, &CountDraw, &seenAgain));
    EXPECT_EQ((Names{"Vornex_GetPictureSize"}), Fake().Names());
    // The pair is kept before the size is queried. So the relay already calls the new callback
    // with seenAgain although the enter failed.
    pfnRelay(7, nullptr, &plugin);
    EXPECT_EQ(1, seenAgain.iCalls.load());
}

TEST_F(PlayOrvPluginTest, NullOutputsAndAMissingQueryFailWithTheArgumentCode) {
    CPlayOrvPlugin plugin;
    UINT uDecode = 0;
    UINT uDisplay = 0;
    // Here a missing function gives the argument code 1, unlike the frame rate query, where it
    // gives 0x63.
    Orv_Vornex_GetDecodeOrDisplayMode.store(nullptr);
    EXPECT_FALSE(plugin.GetDecodeOrDisplayMode(&uDecode, &uDisplay));
    EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
    Fake().Install();
    Fake().ClearCalls();
    // One null output is enough for a refusal, and the empty call list below shows that the player
    // isn't asked at all.
    EXPECT_FALSE(plugin.GetDecodeOrDisplayMode(nullptr, &uDisplay));
    EXPECT_FALSE(plugin.GetSupplementaryTimeZone(nullptr));
    EXPECT_FALSE(plugin.GetEngineSupportEx(nullptr));
    EXPECT_TRUE(Fake().Calls().empty());
    int iZone = 0;
    Fake().SetTimeZone(-5);
    EXPECT_TRUE(plugin.GetSupplementaryTimeZone(&iZone));
    EXPECT_EQ(-5, iZone);

    // The marker text reveals which outputs are written. Display mode 0 and decode mode 4 have no
    // name here, so they leave the string as it was.
    std::string strDecode = "old";
    std::string strDisplay = "old";
    plugin.TransDecodeOrDisplayMode(2, 0, strDecode, strDisplay);
    EXPECT_EQ("CUVID-D3D11", strDecode);
    EXPECT_EQ("old", strDisplay);
    plugin.TransDecodeOrDisplayMode(4, 3, strDecode, strDisplay);
    EXPECT_EQ("CUVID-D3D11", strDecode);
    EXPECT_EQ("D3D11", strDisplay);
}

TEST_F(PlayOrvPluginTest, FrameTimesOfTheShownFrame) {
    CPlayOrvPlugin plugin;
    Fake().SetSystemTime(KP_SYSTEM_TIME{2024, 1, 2, 3, 4, 5, 678});
    // The time is taken as UTC: 1704164645 seconds times 1000, plus 678 milliseconds.
    EXPECT_EQ(1704164645678LL, plugin.GetSpecialDataEx());
    Fake().SetResult("Vornex_GetSystemTime", 0);
    // The two time queries report failure differently: this one returns -1, while GetSpecialData
    // returns 0 and stores the code.
    EXPECT_EQ(-1, plugin.GetSpecialDataEx());
    Fake().SetResult("Vornex_GetSpecialData", 0xFFFFFFFF);
    EXPECT_EQ(0, plugin.GetSpecialData());
    EXPECT_EQ(0x0E480005u, Base::Error::GetLastError());
    // 2024-01-02 03:04:05 UTC, packed as the player reports it.
    Fake().SetResult("Vornex_GetSpecialData", (24u << 26) | (1u << 22) | (2u << 17) | (3u << 12) | (4u << 6) | 5u);
    // The year is counted from 2000 and sits above bit 26, followed by month, day, hour, minute
    // and second, so 24 stands for 2024. The result is the same instant as above, without the
    // milliseconds.
    EXPECT_EQ(1704164645, plugin.GetSpecialData());
}

TEST_F(PlayOrvPluginTest, ConfigValueLagsOneRefreshBehind) {
    Fake().SetPictureSize(1920, 1080);
    Fake().SetResult("Vornex_GetCurrentFrameRate", 25);
    CPlayOrvPlugin plugin;
    // The first read returns the starting values, although the fake already has a size and a rate
    // to give. The refresh it starts fills them in for the next read.
    const DecodeConfigValue stFirst = ConfigOf(plugin);
    EXPECT_EQ(0, stFirst.iDemuxModel);
    EXPECT_EQ(0x200000u, stFirst.uDecodedBufSize);
    EXPECT_EQ(-1, stFirst.iRealPlayMode);
    EXPECT_TRUE(stFirst.strDpi.empty());
    EXPECT_EQ(0xFFFFFFFFu, stFirst.uFrameRate);
    // This read must wait for the refresh started by the first one. Otherwise the size could still
    // be empty here.
    const DecodeConfigValue stSecond = ConfigOf(plugin);
    EXPECT_EQ("1920*1080", stSecond.strDpi);
    EXPECT_EQ(25u, stSecond.uFrameRate);

    // A failed size query leaves 0*0 for the next call.
    Fake().SetResult("Vornex_GetPictureSize", 0);
    Fake().SetResult("Vornex_GetCurrentFrameRate", 0xFFFFFFFF);
    // The returned value is dropped, since it still shows the earlier refresh. The call is made to
    // start a refresh that fails.
    ConfigOf(plugin);
    const DecodeConfigValue stThird = ConfigOf(plugin);
    EXPECT_EQ("0*0", stThird.strDpi);
    EXPECT_EQ(0xFFFFFFFFu, stThird.uFrameRate);
}

TEST_F(PlayOrvPluginTest, StopAndDestructorWaitForASlowRefresh) {
    for (bool bStop : {true, false}) {
        SCOPED_TRACE(bStop ? "Stop" : "destructor");
        // Allocated on the heap because in one of the two rounds another thread destroys it.
        auto* pPlugin = new CPlayOrvPlugin();
        Fake().HoldPictureSize(true);
        // Returns although the size query is held, because the refresh runs on its own thread.
        ConfigOf(*pPlugin);
        // Waits until the refresh has really entered the player. Closing earlier might find
        // nothing to wait for and prove nothing.
        ASSERT_TRUE(vidratest::WaitFor([] { return FakeVornex::Instance().CountOf("Vornex_GetPictureSize") > 0; }));
        std::atomic<bool> bDone{false};
        std::thread closer([&] {
            if (bStop) {
                pPlugin->Stop();
            } else {
                delete pPlugin;
            }
            bDone = true;
        });
        // The closer must still be blocked after 100 ms, and it may finish only once the hold is
        // released below.
        EXPECT_FALSE(vidratest::WaitFor([&bDone] { return bDone.load(); }, std::chrono::milliseconds(100)));
        Fake().HoldPictureSize(false);
        EXPECT_TRUE(vidratest::WaitFor([&bDone] { return bDone.load(); }));
        closer.join();
        // In the destructor round the closer thread has already deleted the plugin.
        if (bStop) delete pPlugin;
        // Clears the recorded calls too. Otherwise the size query of the first round would satisfy
        // the wait in the second.
        Fake().Reset();
    }
}

TEST_F(PlayOrvPluginTest, TwoConfigValueCallsAtOnceRunOneAfterTheOther) {
    CPlayOrvPlugin plugin;
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&plugin] {
            for (int j = 0; j < 20; ++j) {
                DecodeConfigValue stValue;
                plugin.GetConfigValue(stValue);
            }
        });
    for (std::thread& caller : callers) caller.join();
    // Stop waits for the last refresh, so the count below is final. 4 threads with 20 calls each
    // must give 80 refreshes, none dropped or merged.
    plugin.Stop();
    EXPECT_EQ(80, Fake().CountOf("Vornex_GetCurrentFrameRate"));
}

TEST_F(PlayOrvPluginTest, FileEndCallbackIsRefusedAndTheNoticeSlotsAnswerTrue) {
    CPlayOrvPlugin plugin;
    Fake().ClearCalls();
    Base::Error::SetLastError(0);
    // The refusal stores no error code, so a caller can't learn the reason from the last error.
    EXPECT_FALSE(plugin.SetFileEndCallback([](void*) {}, &plugin));
    EXPECT_EQ(0u, Base::Error::GetLastError());
    // These two answer true without a player call, as the empty list below confirms.
    EXPECT_TRUE(plugin.WndResolutionChange());
    EXPECT_TRUE(plugin.SetDisplayEngine(2));
    EXPECT_TRUE(Fake().Calls().empty());
    EXPECT_FALSE(plugin.IsPlayReady());
    plugin.SetPlayReady();
    EXPECT_TRUE(plugin.IsPlayReady());
    EXPECT_TRUE(plugin.SetSycGroup(-1));
    EXPECT_EQ((std::vector<std::string>{"-1"}), Fake().ArgsOf("Vornex_SetSycGroup"));
    EXPECT_TRUE(plugin.SetStopSound());
    EXPECT_EQ((std::vector<std::string>{""}), Fake().ArgsOf("Vornex_StopSound"));
}

TEST_F(PlayOrvPluginTest, DemuxModelSettingDecidesTheSwitch) {
    struct Case {
        int iSetting;
        int bTrue;
        const char* szArgs;
        int iDemuxModel;
    };
    // Setting 1 forces the switch on and -1 lets the caller's second argument decide. Settings 0
    // and 5 both turn it off even though the caller asks for 1. The first argument, 1, is passed
    // on unchanged.
    const Case cases[] = {{0, 1, "1,0", 0}, {1, 0, "1,1", 1}, {-1, 1, "1,1", 1}, {-1, 0, "1,0", 0}, {5, 1, "1,0", 0}};
    for (const Case& c : cases) {
        CVpConfig::m_iIsOpenDemuxModel = c.iSetting;
        CPlayOrvPlugin plugin;
        Fake().ClearCalls();
        EXPECT_TRUE(plugin.SetDemuxModel(1, c.bTrue));
        EXPECT_EQ((std::vector<std::string>{c.szArgs}), Fake().ArgsOf("Vornex_SetDemuxModel"));
        // The kept model is the switch value that was sent, not the caller's argument, and it
        // shows on the first read.
        EXPECT_EQ(c.iDemuxModel, ConfigOf(plugin).iDemuxModel);
    }
}

}  // namespace
