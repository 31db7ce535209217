// CPlayORVLocalFile on the stand-in player library: the prepared start, the
// first-frame seek and its thread, time and position, frames, speed levels,
// direction, sound and the private-data switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "localfile/LocalFileFixture.h"
#include "plugins/VornexConvert.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace vidratest;
using VIDRA::CPlayORVLocalFile;

class OrvLocalFileControlTest : public LocalFileFixture {
protected:
    // A started player with its first frame shown.
    std::unique_ptr<CPlayORVLocalFile> Playing(CRecorder* pRecorder, const kmedia::MediaSpec& spec) {
        auto pPlayer = MakePlayer(pRecorder);
        EXPECT_TRUE(Start(*pPlayer, WriteFile(spec)));
        EXPECT_TRUE(Deliver(*pPlayer, 1));
        EXPECT_TRUE(WaitFor([&] { return pPlayer->IsPlayReady(); }));
        m_api.KavloTest_ClearLog();
        return pPlayer;
    }
    // A 10-minute file started with a time window over its last minute, ready
    // at the window's start (second 540), the call log cleared.
    std::unique_ptr<CPlayORVLocalFile> InTheLastMinute(CRecorder* pRecorder) {
        auto pPlayer = MakePlayer(pRecorder);
        pPlayer->SetInstanceType(1, 60);
        EXPECT_TRUE(Start(*pPlayer, WriteFile(Spec(600, 1))));
        EXPECT_TRUE(Deliver(*pPlayer, 1));
        EXPECT_TRUE(WaitFor([&] { return pPlayer->StartPosTime() == 540 && pPlayer->IsPlayReady(); }));
        m_api.KavloTest_ClearLog();
        return pPlayer;
    }
    // The arguments after the port of each call of a function.
    std::vector<std::string> ArgsOf(const std::string& strFunction) const {
        std::vector<std::string> vecArgs;
        for (const std::string& strCall : Calls(strFunction)) {
            const std::size_t uComma = strCall.find(',');
            vecArgs.push_back(uComma == std::string::npos ? std::string() : strCall.substr(uComma + 1));
        }
        return vecArgs;
    }
};

TEST_F(OrvLocalFileControlTest, PreparedStartOpensReadsTimesAndStarts) {
    const std::string strFile = WriteFile(Spec(250));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(pPlayer->FramePreparePlay(strFile));
    EXPECT_FALSE(pPlayer->IsPlay());
    ASSERT_TRUE(pPlayer->FrameGetLocalFileTime(strFile));
    EXPECT_EQ(kFileStartMs, pPlayer->BeginTimeMs());
    EXPECT_EQ(kFileStartMs + 9960, pPlayer->EndTimeMs());
    EXPECT_EQ(9960u, pPlayer->GetRecordTime());
    ASSERT_TRUE(pPlayer->FrameStartPlay(strFile, kWindow));
    EXPECT_TRUE(pPlayer->IsPlay());
    EXPECT_EQ(0xFFFFFFFFu, pPlayer->GetFileBeginTime());  // no StartPlayFile ran
    const std::vector<std::string> vecNames = CallNames();
    const std::vector<std::string> vecExpected = {
        "Vornex_SetFileRefCallBack", "Vornex_OpenFile",         "Vornex_GetFileTotalTime",
        "Vornex_SetFileEndCallback", "Vornex_RenderPrivateData", "Vornex_Play",
        "Vornex_SetDisplayCallBack", "Vornex_RegisterDrawFunEx", "Vornex_RenderPrivateData"};
    auto it = vecNames.begin();
    for (const std::string& strName : vecExpected) {
        it = std::find(it, vecNames.end(), strName);
        ASSERT_NE(vecNames.end(), it) << strName << " in order";
        ++it;
    }
    const std::vector<std::string> vecPrivate = ArgsOf("Vornex_RenderPrivateData");
    ASSERT_EQ(2u, vecPrivate.size());
    EXPECT_EQ("4,0", vecPrivate[0]);
    EXPECT_EQ("4,1", vecPrivate[1]);
    EXPECT_EQ("(nil)", ArgsOf("Vornex_Play")[0]);  // the window waits for the next forward play
}

TEST_F(OrvLocalFileControlTest, PreparedStartFailures) {
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    EXPECT_FALSE(pPlayer->FramePreparePlay(""));
    EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
    kmedia::MediaSpec one = Spec(1);  // first and last frame at one time
    const std::string strOne = WriteFile(one);
    ASSERT_TRUE(pPlayer->FramePreparePlay(strOne));
    EXPECT_FALSE(pPlayer->FrameGetLocalFileTime(strOne));
    EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
    EXPECT_EQ(0u, pPlayer->GetRecordTime());
    // A new prepare on the port replaces the file left open.
    const std::string strFile = WriteFile(Spec(25));
    EXPECT_TRUE(pPlayer->FramePreparePlay(strFile));
    EXPECT_TRUE(pPlayer->FrameGetLocalFileTime(strFile));
    // The player cannot give the file's first and last time: no times.
    m_api.KavloTest_ScriptResult("Vornex_GetFileTotalTime", 0, 1, 0, 5);
    EXPECT_TRUE(pPlayer->FramePreparePlay(strFile));
    EXPECT_FALSE(pPlayer->FrameGetLocalFileTime(strFile));
    CRecorder recorder2;
    auto pEmpty = MakePlayer(&recorder2);
    EXPECT_FALSE(pEmpty->FrameStartPlay(strFile, kWindow));  // nothing open on its port
    EXPECT_FALSE(pEmpty->IsPlay());
}

// A prepared file registered its file-index callback before any play: the
// destructor takes it back before the port is freed.
TEST_F(OrvLocalFileControlTest, DestructorUnregistersBeforeThePortIsFreed) {
    const std::string strFile = WriteFile(Spec(25));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(pPlayer->FramePreparePlay(strFile));
    m_api.KavloTest_ClearLog();
    pPlayer.reset();
    const std::vector<std::string> vecNames = CallNames();
    const auto itFree = std::find(vecNames.begin(), vecNames.end(), "Vornex_FreePort");
    ASSERT_NE(vecNames.end(), itFree);
    for (const char* szName : {"Vornex_SetFileRefCallBack", "Vornex_SetFileEndCallback", "Vornex_SetDisplayCallBack",
                               "Vornex_SetEncryptTypeCallBack", "Vornex_RegisterDrawFunEx"}) {
        SCOPED_TRACE(szName);
        EXPECT_TRUE(std::find(vecNames.begin(), itFree, szName) < itFree);
        const std::string strLast = ArgsOf(szName).back();  // the callback (and user) taken back: null
        EXPECT_NE(std::string::npos, strLast.find("(nil)")) << strLast;
    }
}

// The first-frame seek: type 1 with a fixtime moves play to fixtime seconds
// before the end once the first frame is shown, unless the file is not
// longer than the fixtime or the fixtime is 0.
TEST_F(OrvLocalFileControlTest, FirstFrameSeekTable) {
    struct Case {
        std::uint32_t uFrames;  // at one frame per second
        int iFixTime;
        const char* szSeek;  // null: no seek
        std::uint32_t uStartPos;
    };
    const Case cases[] = {{600, 30, "570000", 570}, {20, 30, nullptr, 0}, {600, 0, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uFrames) + " s, fixtime " + std::to_string(c.iFixTime));
        m_api.KavloTest_Reset();
        const std::string strFile = WriteFile(Spec(c.uFrames, 1));
        CRecorder recorder;
        auto pPlayer = MakePlayer(&recorder);
        pPlayer->SetInstanceType(1, c.iFixTime);
        ASSERT_TRUE(Start(*pPlayer, strFile));
        EXPECT_TRUE(Calls("Vornex_SetPlayedTimeEx").empty());  // not before the first frame
        ASSERT_TRUE(Deliver(*pPlayer, 1));
        if (c.szSeek != nullptr) {
            ASSERT_TRUE(WaitFor([&] { return !Calls("Vornex_SetPlayedTimeEx").empty(); }));
            EXPECT_EQ(c.szSeek, ArgsOf("Vornex_SetPlayedTimeEx")[0]);
            EXPECT_TRUE(WaitFor([&] { return pPlayer->StartPosTime() == c.uStartPos; }));
        } else {
            EXPECT_TRUE(StaysFalse([&] { return !Calls("Vornex_SetPlayedTimeEx").empty(); },
                                   std::chrono::milliseconds(100)));
            EXPECT_EQ(0u, pPlayer->StartPosTime());
        }
    }
}

TEST_F(OrvLocalFileControlTest, TwoTypeOneStartsSeekOnceEach) {
    const std::string strFile = WriteFile(Spec(600, 1));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    for (std::size_t uRound = 1; uRound <= 2; ++uRound) {
        pPlayer->SetInstanceType(1, 30);
        ASSERT_TRUE(Start(*pPlayer, strFile));
        ASSERT_TRUE(Deliver(*pPlayer, 1));
        ASSERT_TRUE(WaitFor([&] { return Calls("Vornex_SetPlayedTimeEx").size() == uRound; }));
    }
    EXPECT_TRUE(StaysFalse([&] { return Calls("Vornex_SetPlayedTimeEx").size() > 2; }, std::chrono::milliseconds(100)));
}

// A seek thread whose play never shows a frame ends within a polling
// interval when it is asked to stop.
TEST_F(OrvLocalFileControlTest, WaitingSeekThreadEndsPromptly) {
    const std::string strFile = WriteFile(Spec(600, 1));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    pPlayer->SetInstanceType(1, 30);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    auto tStart = std::chrono::steady_clock::now();
    pPlayer->SetInstanceType(0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::milliseconds(60));
    pPlayer->SetInstanceType(1, 30);
    tStart = std::chrono::steady_clock::now();
    pPlayer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::milliseconds(500));
    EXPECT_TRUE(Calls("Vornex_SetPlayedTimeEx").empty());
}

// Seeks by absolute time: where each lands, in ms from the file start.
TEST_F(OrvLocalFileControlTest, SetPlayedTimeExPositionTable) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(250));  // 0 .. 9960 ms
    const std::int64_t llEnd = kFileStartMs + 9960;
    struct Case {
        std::int64_t llTimeMs;
        bool bEnd, bStart;
        const char* szPos;
    };
    const Case cases[] = {
        {kFileStartMs + 2000, false, false, "2000"}, {llEnd, false, false, "9960"},
        {llEnd + 1, false, false, "9460"},           {llEnd + 1, false, true, "0"},
        {llEnd + 1, true, true, "9460"},             {kFileStartMs - 1, false, false, "9460"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.llTimeMs - kFileStartMs);
        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(pPlayer->SetPlayedTimeEx(c.llTimeMs, c.bEnd, false, c.bStart));
        ASSERT_EQ(1u, ArgsOf("Vornex_SetPlayedTimeEx").size());
        EXPECT_EQ(c.szPos, ArgsOf("Vornex_SetPlayedTimeEx")[0]);
    }
    EXPECT_FALSE(pPlayer->IsPause());
    EXPECT_TRUE(pPlayer->SetPlayedTimeEx(kFileStartMs, false, true, false));
    EXPECT_TRUE(pPlayer->IsPause());
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_PAUSED));
}

// The instance window: positions, times and frames count from the window's
// start (600 s file, last 60 s).
TEST_F(OrvLocalFileControlTest, InstanceWindowTable) {
    CRecorder recorder;
    auto pPlayer = InTheLastMinute(&recorder);
    ASSERT_TRUE(pPlayer->StartPosTime() == 540);
    EXPECT_EQ(60, pPlayer->GetFileTime());
    const LONG nPort = Port(*pPlayer);
    m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", 545500, 0);
    EXPECT_EQ(6u, pPlayer->GetPlayedTime());
    m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", 500000, 0);
    EXPECT_EQ(0u, pPlayer->GetPlayedTime());  // before the window
    m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", 700000, 0);
    EXPECT_EQ(60u, pPlayer->GetPlayedTime());  // capped at the window
    m_api.KavloTest_ClearValue(nPort, "PlayedTimeEx");
    EXPECT_TRUE(pPlayer->SetPlayPos(50));
    EXPECT_EQ("0.950000", ArgsOf("Vornex_SetPlayPos")[0]);
    EXPECT_TRUE(pPlayer->SetPlayedTimeEx(kFileStartMs + 10000, false, false, false));
    EXPECT_EQ("550000", ArgsOf("Vornex_SetPlayedTimeEx")[0]);
    // A window time the player cannot give is refused, not divided by.
    m_api.KavloTest_SetValue(nPort, "FileTime", 0, 0);
    EXPECT_FALSE(pPlayer->SetPlayPos(50));
    EXPECT_EQ(1u, ArgsOf("Vornex_SetPlayPos").size());
    m_api.KavloTest_SetValue(nPort, "FileTime", 0xFFFFFFFFLL, 0);
    EXPECT_FALSE(pPlayer->SetPlayPos(50));
    EXPECT_EQ(1u, ArgsOf("Vornex_SetPlayPos").size());
    m_api.KavloTest_ClearValue(nPort, "FileTime");
    // Out of the window type (the start position kept): before the window.
    pPlayer->SetInstanceType(0, 0);
    EXPECT_FALSE(pPlayer->SetPlayedTimeEx(kFileStartMs + 10000, false, false, false));
    EXPECT_EQ(VIDRA::kSeekBeforeStart, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileControlTest, PlayedTimeCountsFromOneAndIsCapped) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(250));  // GetFileTime 10 s
    const LONG nPort = Port(*pPlayer);
    const std::pair<long long, std::uint32_t> cases[] = {{0, 1}, {999, 1}, {1000, 2}, {9999, 10}, {60000, 10}};
    for (const auto& c : cases) {
        m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", c.first, 0);
        EXPECT_EQ(c.second, pPlayer->GetPlayedTime()) << c.first;
    }
    m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", 0xFFFFFFFFLL, 0);
    EXPECT_EQ(0xFFFFFFFFu, pPlayer->GetPlayedTime());
}

// A record file whose frame times run backwards (the last frame is the
// oldest) has no length that can be computed: the file time, the played time
// and the record time are 0, not a wrapped-around difference.
TEST_F(OrvLocalFileControlTest, TimesOfAFileThatRunsBackwardsAreZero) {
    kmedia::MediaSpec spec = Spec(250);
    spec.uKeyFrameInterval = 1;
    const std::string strPath = WriteBackwardsFile(spec);

    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strPath));
    ASSERT_TRUE(Deliver(*pPlayer, 3));  // 9960, 9920, 9880 ms: the shown time is before the first
    EXPECT_EQ(0, pPlayer->GetFileTime());
    EXPECT_EQ(0u, pPlayer->GetPlayedTime());
    EXPECT_EQ(0u, pPlayer->GetRecordTime());
    EXPECT_EQ(0u, Orv_Vornex_GetPlayedTimeEx.load()(Port(*pPlayer)));
}

TEST_F(OrvLocalFileControlTest, FrameStepsUntilTheEnd) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(276));  // frames 0 .. 11000 ms: m_uRecordTime 11000
    const LONG nPort = Port(*pPlayer);
    const std::uint32_t uRecord = pPlayer->GetRecordTime();
    m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", uRecord + 999, 0);
    EXPECT_TRUE(pPlayer->Frame());
    EXPECT_TRUE(pPlayer->IsPause());
    EXPECT_TRUE(pPlayer->IsFrame());
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_FRAME_FORWARD));
    m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", uRecord + 1000, 0);
    EXPECT_FALSE(pPlayer->Frame());
    EXPECT_EQ(VIDRA::kFrameAtEnd, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileControlTest, FrameBackAtTheStartSetsTheOneShotZero) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    m_api.KavloTest_ScriptResult("Vornex_OneByOneBack", Port(*pPlayer), 1, 0, 9);
    EXPECT_TRUE(pPlayer->FrameBack());  // at second 0: taken as done
    EXPECT_EQ(0u, pPlayer->GetPlayedTime());
    EXPECT_EQ(1u, pPlayer->GetPlayedTime());  // the player is read again
}

TEST_F(OrvLocalFileControlTest, ReadyWaitGivesUpAfterAboutOneSecond) {
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, WriteFile(Spec(50))));  // frames held: none shown
    Base::Error::SetLastError(0);
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(pPlayer->SetPlayedTime(1));
    const auto tWaited = std::chrono::steady_clock::now() - tStart;
    EXPECT_GE(tWaited, std::chrono::milliseconds(950));
    EXPECT_LT(tWaited, std::chrono::milliseconds(2000));
    EXPECT_TRUE(Calls("Vornex_SetPlayedTimeEx").empty());
    EXPECT_NE(0u, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileControlTest, PositionPercentAndBFrameLevels) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    for (int iPos : {0, 100}) EXPECT_TRUE(pPlayer->SetPlayPos(iPos)) << iPos;
    for (int iPos : {-1, 101}) {
        EXPECT_FALSE(pPlayer->SetPlayPos(iPos)) << iPos;
        EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
    }
    EXPECT_TRUE(pPlayer->ThrowBFrame(2));
    Base::Error::SetLastError(0);
    EXPECT_FALSE(pPlayer->ThrowBFrame(3));
    EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
    EXPECT_EQ(1u, ArgsOf("Vornex_ThrowBFrameNum").size());
}

// Speed levels with the B-frame levels they ask for, up to 7 and down to -7.
TEST_F(OrvLocalFileControlTest, FastAndSlowLevelsAndLimits) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    for (int i = 1; i <= 7; ++i) ASSERT_TRUE(pPlayer->Fast()) << i;
    EXPECT_EQ(7, pPlayer->GetPlaySpeed());
    EXPECT_FALSE(pPlayer->Fast());
    EXPECT_EQ(VIDRA::kSpeedOutOfRange, Base::Error::GetLastError());
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), ArgsOf("Vornex_ThrowBFrameNum"));
    m_api.KavloTest_ClearLog();
    for (int i = 1; i <= 14; ++i) ASSERT_TRUE(pPlayer->Slow()) << i;
    EXPECT_EQ(-7, pPlayer->GetPlaySpeed());
    EXPECT_FALSE(pPlayer->Slow());
    EXPECT_EQ(VIDRA::kSpeedOutOfRange, Base::Error::GetLastError());
    EXPECT_EQ((std::vector<std::string>{"1", "0"}), ArgsOf("Vornex_ThrowBFrameNum"));
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_SPEED_UP));
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_SPEED_DOWN));
}

TEST_F(OrvLocalFileControlTest, NormalStepsBackToZeroInTheCurrentDirection) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    struct Case {
        int iLevel;
        std::size_t uSlow, uFast;
    };
    for (const Case& c : {Case{3, 3, 0}, Case{-2, 0, 2}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.iLevel);
        while (pPlayer->GetPlaySpeed() < c.iLevel) ASSERT_TRUE(pPlayer->Fast());
        while (pPlayer->GetPlaySpeed() > c.iLevel) ASSERT_TRUE(pPlayer->Slow());
        ASSERT_TRUE(pPlayer->Pause(true));
        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(pPlayer->Normal());
        EXPECT_EQ(0, pPlayer->GetPlaySpeed());
        EXPECT_EQ(c.uSlow, Calls("Vornex_Slow").size());
        EXPECT_EQ(c.uFast, Calls("Vornex_Fast").size());
        EXPECT_EQ(1u, Calls("Vornex_Play").size());
        EXPECT_FALSE(pPlayer->IsPause());
    }
    // A failed play call still sends state 8 and clears pause and frame.
    m_api.KavloTest_ScriptResult("Vornex_Play", Port(*pPlayer), 1, 0, 3);
    EXPECT_FALSE(pPlayer->Normal());
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_NORMAL_SPEED));
    // A failed step ends Normal with that step's error instead of looping.
    ASSERT_TRUE(pPlayer->Fast());
    ASSERT_TRUE(pPlayer->Fast());
    m_api.KavloTest_ClearLog();
    m_api.KavloTest_ScriptResult("Vornex_Slow", Port(*pPlayer), 1, 0, 9);
    Base::Error::SetLastError(0);
    EXPECT_FALSE(pPlayer->Normal());
    EXPECT_EQ(TransVornexError(9), Base::Error::GetLastError());
    EXPECT_EQ(2, pPlayer->GetPlaySpeed());
    EXPECT_EQ(1u, Calls("Vornex_Slow").size());
    EXPECT_TRUE(Calls("Vornex_Play").empty());
}

TEST_F(OrvLocalFileControlTest, DirectionIsKeptForLaterNormalAndStarts) {
    const std::string strFile = WriteFile(Spec(50));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    // Right after the start no frame is shown: the wait gives up, nothing changes.
    EXPECT_FALSE(pPlayer->SetPlayDirection(false));
    EXPECT_TRUE(Calls("Vornex_ReversePlay").empty());
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    EXPECT_TRUE(pPlayer->SetPlayDirection(false));
    EXPECT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_DIRECTION_CHANGED));
    pPlayer->StopPlay();
    ASSERT_TRUE(Start(*pPlayer, strFile));
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(pPlayer->Normal());
    EXPECT_EQ(1u, Calls("Vornex_ReversePlay").size());
    EXPECT_TRUE(Calls("Vornex_Play").empty());
}

TEST_F(OrvLocalFileControlTest, PauseTwiceCallsThePlayerOnce) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    EXPECT_TRUE(pPlayer->Pause(true));
    EXPECT_TRUE(pPlayer->Pause(true));
    EXPECT_EQ(1u, Calls("Vornex_Pause").size());
    EXPECT_TRUE(pPlayer->Pause(false));
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_RESUMED));
    EXPECT_EQ(1u, CountOf(recorder, kOnFilePlayState, VIDRA::FILE_STATE_PAUSED));
}

TEST_F(OrvLocalFileControlTest, VolumeReadsZeroAsAVolumeUnlessThePlayerFailed) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    ASSERT_TRUE(pPlayer->SetVolume(0));
    m_api.KavloTest_ScriptResult("Vornex_GetLastError", Port(*pPlayer), 1, 0, 0);
    EXPECT_EQ(0, pPlayer->GetVolume());
    m_api.KavloTest_ScriptResult("Vornex_GetVolume", Port(*pPlayer), 1, 0, 4);
    EXPECT_EQ(-1, pPlayer->GetVolume());
}

// The private-data switches: which player calls each type makes.
TEST_F(OrvLocalFileControlTest, PrivateDataDispatchTable) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(50));
    struct Case {
        int iType;
        bool bOpen;
        std::vector<std::string> vecRender, vecRenderEx, vecOverlay;
    };
    const Case cases[] = {
        {32, true, {"32,1"}, {"32,7,1"}, {}},
        {32, false, {"32,0"}, {}, {}},
        {16, true, {"16,1"}, {"16,15,1"}, {"16,1"}},
        {16, false, {"16,0"}, {}, {"16,0"}},
        {4, true, {"4,1"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iType) + (c.bOpen ? " on" : " off"));
        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(pPlayer->OpenRenderPrivateData(c.iType, c.bOpen));
        EXPECT_EQ(c.vecRender, ArgsOf("Vornex_RenderPrivateData"));
        EXPECT_EQ(c.vecRenderEx, ArgsOf("Vornex_RenderPrivateDataEx"));
        EXPECT_EQ(c.vecOverlay, ArgsOf("Vornex_SetOverlayPriInfoFlag"));
    }
}

// The time, position and frame controls on a playing file, each once: what
// reaches the player library and what its answer becomes. Frame 125 of the
// file lies at 5000 ms, half its length.
TEST_F(OrvLocalFileControlTest, OnAPlayingFileEachControlReachesThePlayer) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(250));  // 25 frames a second, 0 .. 9960 ms
    const LONG nPort = Port(*pPlayer);
    const std::string strPort = std::to_string(nPort);

    unsigned int uRate = 0;
    EXPECT_TRUE(pPlayer->GetFrameRate(uRate));
    EXPECT_EQ(25u, uRate);
    EXPECT_EQ((std::vector<std::string>{"Vornex_GetCurrentFrameRate|" + strPort}), Calls("Vornex_GetCurrentFrameRate"));

    EXPECT_TRUE(pPlayer->SetCurrentFrame(125));
    EXPECT_EQ((std::vector<std::string>{"125"}), ArgsOf("Vornex_SetCurrentFrameNum"));
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    EXPECT_EQ(50, pPlayer->GetPlayPos());
    EXPECT_EQ(1u, Calls("Vornex_GetPlayPos").size());
    EXPECT_EQ((kFileStartMs + 5000) / 1000, pPlayer->GetOSDTime());
    EXPECT_EQ(1u, Calls("Vornex_GetSpecialData").size());
    EXPECT_EQ(kFileStartMs + 5000, pPlayer->GetCurPlaySysTime());
    EXPECT_EQ(1u, Calls("Vornex_GetSystemTime").size());

    EXPECT_TRUE(pPlayer->SetPlayedTime(2));
    EXPECT_EQ((std::vector<std::string>{"2000"}), ArgsOf("Vornex_SetPlayedTimeEx"));
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    EXPECT_EQ(3u, pPlayer->GetPlayedTime());  // the frame at 2000 ms, counted from 1

    EXPECT_TRUE(pPlayer->FrameBack());
    EXPECT_EQ((std::vector<std::string>{"Vornex_OneByOneBack|" + strPort}), Calls("Vornex_OneByOneBack"));
    EXPECT_EQ(1u, Calls("Vornex_GetPlayedTime").size());
    EXPECT_TRUE(pPlayer->IsPause());
    EXPECT_TRUE(pPlayer->IsFrame());
    EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_FRAME_BACK));
    // The step shows the frame before: 1960 ms.
    EXPECT_TRUE(WaitFor([&] { return pPlayer->GetPlayedTime() == 2u; }));

    EXPECT_TRUE(pPlayer->RefreshPlay());
    EXPECT_EQ((std::vector<std::string>{"Vornex_RefreshPlay|" + strPort}), Calls("Vornex_RefreshPlay"));
}

TEST_F(OrvLocalFileControlTest, NotPlayingOperationsStoreTheCode) {
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    unsigned int uRate = 0;
    const std::pair<const char*, bool> results[] = {
        {"Pause", pPlayer->Pause(true)},         {"Fast", pPlayer->Fast()},
        {"Slow", pPlayer->Slow()},               {"Normal", pPlayer->Normal()},
        {"Frame", pPlayer->Frame()},             {"FrameBack", pPlayer->FrameBack()},
        {"OpenSound", pPlayer->OpenSound(false)}, {"GetFrameRate", pPlayer->GetFrameRate(uRate)},
        {"SetPlayDirection", pPlayer->SetPlayDirection(true)}, {"RefreshPlay", pPlayer->RefreshPlay()},
    };
    for (const auto& r : results) EXPECT_FALSE(r.second) << r.first;
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());
    EXPECT_EQ(0xFFFFFFFFu, pPlayer->GetPlayedTime());
    EXPECT_EQ(-1, pPlayer->GetFileTime());
    EXPECT_EQ(-1, pPlayer->GetOSDTime());
    EXPECT_EQ(static_cast<int>(VIDRA::kNotSupported), pPlayer->WndResolutionChange(1, 2));
    EXPECT_FALSE(pPlayer->StartBackPlay("x", kWindow));
    EXPECT_EQ(VIDRA::kNotSupported, Base::Error::GetLastError());
}

// A stop and a new start on the same player, by either start: nothing of the
// first play is left — speed, pause, the B-frame level the player was asked
// for, regions and shapes.
TEST_F(OrvLocalFileControlTest, AStartAfterAStopBeginsFromACleanState) {
    const std::string strFile = WriteFile(Spec(250));
    for (bool bPrepared : {false, true}) {
        SCOPED_TRACE(bPrepared ? "prepared start" : "start");
        CRecorder recorder;
        auto pPlayer = Playing(&recorder, Spec(250));
        ASSERT_TRUE(pPlayer->ThrowBFrame(1));
        ASSERT_TRUE(pPlayer->Fast());  // speed 1 asks for level 1: already set
        EXPECT_EQ((std::vector<std::string>{"1"}), ArgsOf("Vornex_ThrowBFrameNum"));
        ASSERT_TRUE(pPlayer->Pause(true));
        ASSERT_TRUE(pPlayer->SetRegion(1, "r"));
        int iId = 0;
        ASSERT_TRUE(pPlayer->DrawGraph(0, iId, "<sharp><type>0</type><point>10,20;30,40</point></sharp>"));
        ASSERT_EQ(1, pPlayer->GetGraphNum(0));

        pPlayer->StopPlay();
        EXPECT_FALSE(pPlayer->IsPlay());
        EXPECT_FALSE(pPlayer->IsPause());
        EXPECT_EQ(0, pPlayer->GetPlaySpeed());
        if (bPrepared) {
            ASSERT_TRUE(pPlayer->FramePreparePlay(strFile));
            ASSERT_TRUE(pPlayer->FrameGetLocalFileTime(strFile));
            ASSERT_TRUE(pPlayer->FrameStartPlay(strFile, kWindow));
        } else {
            ASSERT_TRUE(Start(*pPlayer, strFile));
        }
        ASSERT_TRUE(Deliver(*pPlayer, 1));
        ASSERT_TRUE(WaitFor([&] { return pPlayer->IsPlayReady(); }));
        EXPECT_EQ("", pPlayer->GetRegion(1));
        EXPECT_EQ(0, pPlayer->GetGraphNum(0));
        m_api.KavloTest_ClearLog();
        ASSERT_TRUE(pPlayer->Fast());  // the level was given back at the stop: asked again
        EXPECT_EQ((std::vector<std::string>{"1"}), ArgsOf("Vornex_ThrowBFrameNum"));
        EXPECT_EQ(1, pPlayer->GetPlaySpeed());
    }
}

// A played-time or file-time read that the player fails maps the player's
// error 1..34 to its code; any other error is the missing-function code.
TEST_F(OrvLocalFileControlTest, FailedTimeReadsOnAPlayingFileMapThePlayersError) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(250));
    const LONG nPort = Port(*pPlayer);
    const std::pair<DWORD, std::uint32_t> cases[] = {{1, 0x0E480001u}, {34, 0x0E480022u}, {35, 0x0E480063u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // A refused refresh leaves the error on the port for the read to find.
        m_api.KavloTest_ScriptResult("Vornex_RefreshPlay", nPort, 1, 0, c.first);
        EXPECT_FALSE(pPlayer->RefreshPlay());
        m_api.KavloTest_SetValue(nPort, "PlayedTimeEx", 0xFFFFFFFFLL, 0);
        Base::Error::SetLastError(0);
        EXPECT_EQ(0xFFFFFFFFu, pPlayer->GetPlayedTime());
        EXPECT_EQ(c.second, Base::Error::GetLastError());
        m_api.KavloTest_ClearValue(nPort, "PlayedTimeEx");
        m_api.KavloTest_SetValue(nPort, "FileTime", 0xFFFFFFFFLL, 0);
        Base::Error::SetLastError(0);
        EXPECT_EQ(-1, pPlayer->GetFileTime());
        EXPECT_EQ(c.second, Base::Error::GetLastError());
        m_api.KavloTest_ClearValue(nPort, "FileTime");
    }
}

// Inside a time window, a step back at the window's first second is taken as
// done without the player; the next played time reads 0 once.
TEST_F(OrvLocalFileControlTest, FrameBackAtTheWindowStartIsDoneWithoutThePlayer) {
    CRecorder recorder;
    auto pPlayer = InTheLastMinute(&recorder);
    ASSERT_TRUE(pPlayer->StartPosTime() == 540);
    m_api.KavloTest_SetValue(Port(*pPlayer), "PlayedTimeEx", 540000, 0);
    EXPECT_TRUE(pPlayer->FrameBack());
    EXPECT_TRUE(Calls("Vornex_OneByOneBack").empty());
    EXPECT_EQ(0u, pPlayer->GetPlayedTime());
    EXPECT_EQ(1u, pPlayer->GetPlayedTime());
}

// A player library without the function an operation needs: the operation on
// a playing file fails instead of reporting success.
TEST_F(OrvLocalFileControlTest, AMissingPlayerFunctionFailsTheOperationOnAPlayingFile) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, Spec(250));
    // Takes one function out of the table; the returned step puts it back.
    auto Take = [](auto& pointer) {
        const auto pfn = pointer.exchange(nullptr);
        return std::function<void()>([&pointer, pfn] { pointer.store(pfn); });
    };
    const struct {
        const char* szOperation;
        std::function<std::function<void()>()> take;
        std::function<bool()> call;
    } cases[] = {
        {"SetPlayedTimeEx", [&] { return Take(Orv_Vornex_SetPlayedTimeEx); },
         [&] { return pPlayer->SetPlayedTimeEx(kFileStartMs + 1000, false, false, false); }},
        {"Frame", [&] { return Take(Orv_Vornex_OneByOne); }, [&] { return pPlayer->Frame(); }},
        {"OpenRenderPrivateData 32", [&] { return Take(Orv_Vornex_RenderPrivateData); },
         [&] { return pPlayer->OpenRenderPrivateData(32, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szOperation);
        const std::function<void()> putBack = c.take();
        EXPECT_FALSE(c.call());
        putBack();
        EXPECT_TRUE(c.call());
    }
}

}  // namespace
