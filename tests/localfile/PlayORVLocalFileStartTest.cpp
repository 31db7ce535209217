// CPlayORVLocalFile on the stand-in player library: the start and its
// failures, keys, the callbacks and the state messages they send, the stop
// and destruction while a display callback is inside the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "localfile/LocalFileFixture.h"
#include "olog/OLog.h"
#include "plugins/VornexConvert.h"
#include "support/LogCapture.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace vidratest;
using VIDRA::CPlayORVLocalFile;

// Adds nothing to LocalFileFixture. It gives these tests a suite name of their own, while the
// players, files, recorder waits and call log come from the base.
class OrvLocalFileStartTest : public LocalFileFixture {};

TEST_F(OrvLocalFileStartTest, PlayerWithoutPortRefusesEveryStart) {
    // The unload has to come before the player is built, because a player constructed without a
    // port keeps the handle -1 and both ways of starting it then fail.
    ORV_Dll_Loader::unloadDll();  // no Vornex_GetPort: no port
    CRecorder recorder;
    CPlayORVLocalFile player(&recorder);
    EXPECT_EQ(-1, player.iPlayHandle.load());
    EXPECT_FALSE(Start(player, "/nowhere.rec"));
    EXPECT_EQ(VIDRA::kNoSender, Base::Error::GetLastError());
    EXPECT_FALSE(player.FramePreparePlay("/nowhere.rec"));
    // 0xFFFFFFFF means that no begin time is known. A player that has a port but has not started
    // yet gives the same value.
    EXPECT_EQ(0xFFFFFFFFu, player.GetFileBeginTime());
}

// Each call the start cannot do without ends it (file closed, false, the
// mapped player error stored); each it can do without is only reported.
TEST_F(OrvLocalFileStartTest, StartFailureTable) {
    // One file serves the whole table; what differs between the cases is the one library call that
    // is scripted to fail.
    const std::string strFile = WriteFile(Spec(10));
    struct Case {
        const char* szFunction;
        bool bFatal;
    };
    // The flag says whether the start must fail with that call. The file reference, open, end
    // callback, play and file time calls are fatal, while decryption, display, drawing and tuning
    // calls are not.
    const Case cases[] = {
        {"Vornex_SetFileRefCallBack", true},     {"Vornex_OpenFile", true},
        {"Vornex_SetFileEndCallback", true},     {"Vornex_Play", true},
        {"Vornex_GetFileTimeEx", true},          {"Vornex_SetEncryptTypeCallBack", false},
        {"Vornex_SetDisplayCallBack", false},    {"Vornex_SkipErrorData", false},
        {"Vornex_SetDecodeERC", false},          {"Vornex_KeepPlaySpeed", false},
        {"Vornex_RegisterDrawFunEx", false},     {"Vornex_SetRunTimeInfoCallBackEx", false},
        {"Vornex_GetEngineSupport", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFunction);
        // The reset comes before the player is made and the script after it, since the script is
        // tied to the port that the new player received.
        m_api.KavloTest_Reset();
        CRecorder recorder;
        auto pPlayer = MakePlayer(&recorder);
        m_api.KavloTest_ClearLog();
        m_api.KavloTest_ScriptResult(c.szFunction, Port(*pPlayer), 1, 0, 21);
        // Zeroing the store first proves that the error checked below was left by this start and
        // not by an earlier case.
        Base::Error::SetLastError(0);
        const bool bStarted = Start(*pPlayer, strFile);
        EXPECT_EQ(!c.bFatal, bStarted);
        EXPECT_EQ(!c.bFatal, pPlayer->IsPlay());
        // The mapped code is expected in the tolerated cases too. A start that returns true can
        // therefore leave a non-zero last error, so callers have to judge by the return value.
        EXPECT_EQ(TransVornexError(21), Base::Error::GetLastError());
        // Counted while the player still exists, so the close made by its destruction cannot be
        // mistaken for the one made by the failed start. Even a refused Vornex_OpenFile is
        // followed by one close.
        EXPECT_EQ(c.bFatal ? 1u : 0u, Calls("Vornex_CloseFile").size());
    }
}

TEST_F(OrvLocalFileStartTest, MissingRequiredEntryLeavesTheRunningPlayAlone) {
    const std::string strFile = WriteFile(Spec(10));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    // The entry is a global function pointer shared by every player in the process. It is put back
    // right after the one call under test, before the running player has to stop and unregister
    // through it.
    const auto pfnSaved = Orv_Vornex_RegisterDrawFun.exchange(nullptr);
    Base::Error::SetLastError(0);
    m_api.KavloTest_ClearLog();
    EXPECT_FALSE(Start(*pPlayer, strFile));
    Orv_Vornex_RegisterDrawFun.store(pfnSaved);
    // The refusal stores no error and makes no library call, which shows that the entries are
    // checked before the start touches the earlier play. An empty path behaves differently and
    // does stop it.
    EXPECT_EQ(0u, Base::Error::GetLastError());
    EXPECT_TRUE(pPlayer->IsPlay());
    EXPECT_TRUE(CallNames().empty());
}

TEST_F(OrvLocalFileStartTest, EmptyPathStopsTheEarlierPlay) {
    const std::string strFile = WriteFile(Spec(10));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    // The path is judged after the earlier play has been stopped, so a refused start leaves the
    // player idle instead of still showing the old file.
    EXPECT_FALSE(Start(*pPlayer, ""));
    EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
    EXPECT_FALSE(pPlayer->IsPlay());
    EXPECT_EQ(1u, Calls("Vornex_Stop").size());
}

// Keys: the right key of either length plays; a key type the player does
// not know starts without a key, and the encrypted file then asks for one.
// The key never reaches the log.
TEST_F(OrvLocalFileStartTest, KeysAndTheNeedKeyState) {
    // The key length matches the type in bits: this text has 16 bytes, which is 128 bits, and the
    // next has 32 bytes, which is 256 bits.
    const std::string strKey128 = "K128-0123456789a";
    const std::string strKey256 = "K256-0123456789abcdef0123456789a";
    struct Case {
        std::string strFileKey;
        std::string strKey;
        std::string strKeyType;
        bool bNeedKey;
    };
    // The last two cases reach the same state by different ways: a correct key with a type that is
    // not supported, and a supported type with no key at all.
    const Case cases[] = {
        {strKey128, strKey128, "128", false},
        {strKey256, strKey256, "256", false},
        {strKey128, strKey128, "192", true},
        {strKey128, "", "128", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strKeyType + (c.strKey.empty() ? " no key" : " key"));
        LogCapture log;
        kmedia::MediaSpec spec = Spec(10);
        spec.strKey = c.strFileKey;
        const std::string strFile = WriteFile(spec);
        CRecorder recorder;
        auto pPlayer = MakePlayer(&recorder);
        // The start succeeds even when the key is missing. The need for a key arrives later as a
        // state message, so a true result does not mean that pictures will follow.
        ASSERT_TRUE(Start(*pPlayer, strFile, 0, c.strKey, c.strKeyType));
        if (c.bNeedKey) {
            EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_NEED_KEY));
        } else {
            EXPECT_TRUE(Deliver(*pPlayer, 2));
            EXPECT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_FIRST_DISPLAY));
            EXPECT_EQ(0u, CountOf(recorder, kOnFilePlayState, VIDRA::FILE_STATE_NEED_KEY));
        }
        // Destroying the player before the log is searched brings the lines written during its
        // stop into the check as well.
        pPlayer.reset();
        EXPECT_FALSE(log.Contains(c.strFileKey));
        if (c.strKeyType == "192") {
            EXPECT_TRUE(log.Contains("SecretKeyType is unsupport!"));
        }
    }
}

TEST_F(OrvLocalFileStartTest, WrongKeyReportsTheKeyErrorOnce) {
    kmedia::MediaSpec spec = Spec(10);
    spec.strKey = "K128-0123456789a";
    const std::string strFile = WriteFile(spec);
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    // The wrong key has 16 bytes like the right one, so the two differ in content and not in
    // length.
    ASSERT_TRUE(Start(*pPlayer, strFile, 0, "WRONG-0123456789", "128"));
    // Several frames are delivered so that an error reported per frame would show up as more than
    // one message.
    m_api.KavloTest_DeliverFrames(Port(*pPlayer), 4, 1000);
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_RUNTIME_ERROR));
    // That a second message does not come can only be observed over time, hence the 200 ms watch
    // after the first one has arrived.
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnFilePlayState, VIDRA::FILE_STATE_RUNTIME_ERROR) > 1; },
                           std::chrono::milliseconds(200)));
    for (const Delivery& d : recorder.Deliveries())
        if (d.iState == VIDRA::FILE_STATE_RUNTIME_ERROR) {
            EXPECT_EQ(static_cast<int>(VIDRA::kRunTimeKeyError), d.iErrCode);
        }
}

TEST_F(OrvLocalFileStartTest, StartTimeDecidesWhereTheWindowGoes) {
    const std::string strFile = WriteFile(Spec(50));
    CRecorder recorder;
    {
        // The block ends the first player before the log is cleared, so the calls made by its stop
        // do not mix with those of the second start.
        auto pPlayer = MakePlayer(&recorder);
        ASSERT_TRUE(Start(*pPlayer, strFile));
        const std::vector<std::string> vecPlays = Calls("Vornex_Play");
        ASSERT_EQ(1u, vecPlays.size());
        // Without a start time the window goes straight into the play call, and neither a seek nor
        // a separate window call is made.
        EXPECT_NE(std::string::npos, vecPlays[0].find("0x5150"));
        EXPECT_TRUE(Calls("Vornex_SetVideoWindow").empty());
        EXPECT_TRUE(Calls("Vornex_SetPlayedTimeEx").empty());
    }
    m_api.KavloTest_ClearLog();
    auto pPlayer = MakePlayer(&recorder);
    // The seek waits for the first shown frame: it comes from another thread.
    std::thread deliverer([&] { m_api.KavloTest_DeliverFrames(Port(*pPlayer), 1, kDeliverMs); });
    // The start time is absolute. One second after the file's begin reaches the library as the
    // offset 1000, which is checked below.
    ASSERT_TRUE(Start(*pPlayer, strFile, kFileStartMs + 1000));
    deliverer.join();
    const std::vector<std::string> vecNames = CallNames();
    const auto itPlay = std::find(vecNames.begin(), vecNames.end(), "Vornex_Play");
    const auto itSeek = std::find(vecNames.begin(), vecNames.end(), "Vornex_SetPlayedTimeEx");
    const auto itWindow = std::find(vecNames.begin(), vecNames.end(), "Vornex_SetVideoWindow");
    ASSERT_NE(vecNames.end(), itWindow);
    // The window is attached after the seek, so frames from the file's beginning do not appear in
    // it. A missing play or seek also fails here, because its iterator would be the end and
    // nothing compares above that.
    EXPECT_TRUE(itPlay < itSeek && itSeek < itWindow);
    EXPECT_EQ(std::string::npos, Calls("Vornex_Play")[0].find("0x5150"));
    // The name Vornex_SetPlayedTimeEx has 22 characters, so 23 skips it and one separator and
    // leaves the port and the offset.
    EXPECT_EQ(std::to_string(Port(*pPlayer)) + ",1000", Calls("Vornex_SetPlayedTimeEx")[0].substr(23));
    EXPECT_NE(std::string::npos, Calls("Vornex_SetVideoWindow")[0].find("0x5150"));
    EXPECT_TRUE(pPlayer->IsPause());  // the start seeks paused
}

TEST_F(OrvLocalFileStartTest, FileTimesComeFromTheFile) {
    // The frames are 40 ms apart, so the last of 250 lies at 249 * 40 = 9960 ms.
    const std::string strFile = WriteFile(Spec(250));  // frames 0 .. 9960 ms
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    EXPECT_EQ(0xFFFFFFFFu, pPlayer->GetFileBeginTime());
    ASSERT_TRUE(Start(*pPlayer, strFile));
    EXPECT_EQ(static_cast<std::uint32_t>(kFileStartMs / 1000), pPlayer->GetFileBeginTime());
    // The second-resolution times drop the fraction: 9960 ms becomes 9 s, and the record time is
    // 9000 ms. The two millisecond getters below keep the full 9960.
    EXPECT_EQ(static_cast<std::uint32_t>(kFileStartMs / 1000 + 9), pPlayer->GetFileEndTime());
    EXPECT_EQ(9000u, pPlayer->GetRecordTime());
    EXPECT_EQ(kFileStartMs, pPlayer->BeginTimeMs());
    EXPECT_EQ(kFileStartMs + 9960, pPlayer->EndTimeMs());
}

// Without the exact file times the second-resolution ones serve, so a seek by
// time still lands inside the file.
TEST_F(OrvLocalFileStartTest, FailedTotalTimeFallsBackToTheFileTimes) {
    const std::string strFile = WriteFile(Spec(250));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    // Failing this call does not fail the start. It costs precision: the end becomes begin + 9000
    // where the exact times would give begin + 9960.
    m_api.KavloTest_ScriptResult("Vornex_GetFileTotalTime", Port(*pPlayer), 1, 0, 4);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    EXPECT_EQ(kFileStartMs, pPlayer->BeginTimeMs());
    EXPECT_EQ(kFileStartMs + 9000, pPlayer->EndTimeMs());
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(pPlayer->SetPlayedTimeEx(kFileStartMs + 3000, false, false, false));
    // The offset is the wanted time minus the begin time, here 3000. Had the begin stayed unset
    // after the failed call, the subtraction could not give this value.
    EXPECT_EQ(std::to_string(Port(*pPlayer)) + ",3000", Calls("Vornex_SetPlayedTimeEx")[0].substr(23));
}

// The callbacks against the messages they send, on a playing player whose
// frames are held (the test calls the callbacks itself where it needs a
// value the stand-in does not produce).
TEST_F(OrvLocalFileStartTest, CallbackMessageTable) {
    // The share is a static setting seen by all players, so the tests that depend on it set their
    // own value before the start.
    CVpConfig::m_iRemainPer = 10;
    const std::string strFile = WriteFile(Spec(250));  // m_uRecordTime 9000
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    const LONG nPort = Port(*pPlayer);

    // 19 once: first display.
    ASSERT_TRUE(Deliver(*pPlayer, 3));
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_FIRST_DISPLAY));
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnFilePlayState, VIDRA::FILE_STATE_FIRST_DISPLAY) > 1; },
                           std::chrono::milliseconds(100)));

    // 13 without smooth switch: each file end one message.
    CPlayORVLocalFile::PlayEndCallBack(nPort, pPlayer.get());
    ASSERT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END, 1));
    CPlayORVLocalFile::PlayEndCallBack(nPort, pPlayer.get());
    ASSERT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END, 2));

    // Armed (direction set): 22, then 21 at the configured share once, 13 once.
    ASSERT_TRUE(pPlayer->SetPlayDirection(true));
    ASSERT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_DIRECTION_CHANGED));
    // With 10 percent remaining the forward limit is 9000 - 900 = 8100, and the comparison is
    // strict: 8100 sends nothing, 8101 sends the notice, and 8500 finds it already sent.
    CPlayORVLocalFile::DisplayCBFun(nPort, nullptr, 0, 160, 120, 8100, 1, 0);  // 9000 * 0.9: not past
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_SHARE_PASSED) > 0; },
                           std::chrono::milliseconds(100)));
    CPlayORVLocalFile::DisplayCBFun(nPort, nullptr, 0, 160, 120, 8101, 1, 0);
    CPlayORVLocalFile::DisplayCBFun(nPort, nullptr, 0, 160, 120, 8500, 1, 0);
    ASSERT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_SHARE_PASSED));
    CPlayORVLocalFile::PlayEndCallBack(nPort, pPlayer.get());
    ASSERT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END, 3));
    CPlayORVLocalFile::PlayEndCallBack(nPort, pPlayer.get());
    // Four end callbacks have been made by now but the count stays at three, because the armed end
    // was used up by the third.
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END) > 3; },
                           std::chrono::milliseconds(150)));
    EXPECT_EQ(1u, CountOf(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_SHARE_PASSED));
    for (const Delivery& d : recorder.Deliveries())
        if (d.iState == VIDRA::FILE_STATE_SHARE_PASSED) {
            // For this state iErrCode carries a time in seconds and not an error, so a receiver
            // must look at the state before it reads the field.
            EXPECT_EQ(static_cast<std::int32_t>(kFileStartMs / 1000 + 9), d.iErrCode);  // the file end in seconds
        }

    // Backward: 21 carries minus the file start; a shown frame within 200 ms
    // of the first-frame time ends the file.
    ASSERT_TRUE(pPlayer->SetPlayDirection(false));
    CPlayORVLocalFile::DisplayCBFun(nPort, nullptr, 0, 160, 120, 800, 1, 0);  // below 9000 * 0.1
    ASSERT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_SHARE_PASSED, 2));
    // The list still holds the forward notice, so the loop keeps overwriting the value until the
    // last one remains. The negative sign tells a backward notice from a forward one.
    std::int32_t iLastShare = 0;
    for (const Delivery& d : recorder.Deliveries())
        if (d.iState == VIDRA::FILE_STATE_SHARE_PASSED) iLastShare = d.iErrCode;
    EXPECT_EQ(-static_cast<std::int32_t>(kFileStartMs / 1000), iLastShare);
}

TEST_F(OrvLocalFileStartTest, UnconfiguredShareSendsNoNotice) {
    CVpConfig::m_iRemainPer = -1;
    const std::string strFile = WriteFile(Spec(250));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    for (bool bForward : {true, false}) {
        ASSERT_TRUE(pPlayer->SetPlayDirection(bForward));
        // The stamps cover both ends and the middle in both directions. With a share of 10, 9000
        // would send the notice forward and 0 would send it backward.
        for (LONG nStamp : {0, 4500, 8999, 9000})
            CPlayORVLocalFile::DisplayCBFun(Port(*pPlayer), nullptr, 0, 160, 120, nStamp, 1, 0);
    }
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_SHARE_PASSED) > 0; },
                           std::chrono::milliseconds(150)));
}

// The run-time frame time of a backward smooth switch, as the library packs it.
TEST_F(OrvLocalFileStartTest, BackwardSwitchEndsNearTheFirstFrameTime) {
    const std::string strFile = WriteFile(Spec(50));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    ASSERT_TRUE(Deliver(*pPlayer, 5));  // not at the first frame: backward play has frames to show
    ASSERT_TRUE(pPlayer->SetPlayDirection(false));
    // Builds the record byte by byte and hands it straight to the callback, so the exact
    // millisecond near the limit can be chosen.
    auto runTime = [&](std::int64_t llMs) {
        std::uint8_t abyRecord[32] = {};
        const std::uint32_t uType = 8;
        // The type fills bytes 16 to 19 in the machine's byte order. The date starts at byte 21,
        // and byte 20 stays zero.
        std::memcpy(abyRecord + 16, &uType, sizeof(uType));
        const std::time_t t = static_cast<std::time_t>(llMs / 1000);
        std::tm tmLocal{};
        // The record holds local calendar time, so the player has to read it back in the same time
        // zone for the millisecond comparison to hold.
        localtime_r(&t, &tmLocal);
        const int iYear = tmLocal.tm_year + 1900;
        // The year is split with the low byte first: 2024 is 0x07E8 and is stored as E8, 07. The
        // milliseconds need two bytes as well, since 999 is 0x03E7.
        abyRecord[21] = static_cast<std::uint8_t>(iYear & 0xFF);
        abyRecord[22] = static_cast<std::uint8_t>(iYear >> 8);
        abyRecord[23] = static_cast<std::uint8_t>(tmLocal.tm_mon + 1);
        abyRecord[24] = static_cast<std::uint8_t>(tmLocal.tm_mday);
        abyRecord[25] = static_cast<std::uint8_t>(tmLocal.tm_hour);
        abyRecord[26] = static_cast<std::uint8_t>(tmLocal.tm_min);
        abyRecord[27] = static_cast<std::uint8_t>(tmLocal.tm_sec);
        abyRecord[28] = static_cast<std::uint8_t>((llMs % 1000) & 0xFF);
        abyRecord[29] = static_cast<std::uint8_t>((llMs % 1000) >> 8);
        CPlayORVLocalFile::RunTimeInfoFun(Port(*pPlayer), reinterpret_cast<KP_RUNTIME_INFO*>(abyRecord), pPlayer.get());
    };
    runTime(kFileStartMs + 150);  // no first-frame time yet: no end
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END) > 0; },
                           std::chrono::milliseconds(100)));
    EXPECT_EQ(0, pPlayer->SetFirstFrameTime(kFileStartMs));
    // The limit is inclusive: 201 ms from the first frame is still outside and 200 ms is inside.
    // The outside value goes first, since no end may have been sent when it is checked.
    runTime(kFileStartMs + 201);
    EXPECT_TRUE(StaysFalse([&] { return CountOf(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END) > 0; },
                           std::chrono::milliseconds(100)));
    runTime(kFileStartMs + 200);
    EXPECT_TRUE(WaitState(recorder, kOnSmootchSwitch, VIDRA::FILE_STATE_FILE_END));
}

TEST_F(OrvLocalFileStartTest, StopUnregistersEveryCallbackAndKeepsOthersSound) {
    const std::string strFile = WriteFile(Spec(20));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    // Clearing here removes the registrations made by the start, so the calls found below come
    // from the stop.
    m_api.KavloTest_ClearLog();
    pPlayer->StopPlay();
    EXPECT_FALSE(pPlayer->IsPlay());
    const char* const aszRegistrations[] = {"Vornex_SetDisplayCallBack", "Vornex_RegisterDrawFunEx",
                                            "Vornex_SetFileEndCallback", "Vornex_SetFileRefCallBack",
                                            "Vornex_SetEncryptTypeCallBack"};
    for (const char* szName : aszRegistrations) {
        SCOPED_TRACE(szName);
        const std::vector<std::string> vecCalls = Calls(szName);
        ASSERT_FALSE(vecCalls.empty());
        // The last call of each name counts, and it must pass a null callback, which the log
        // prints as (nil).
        EXPECT_NE(std::string::npos, vecCalls.back().find("(nil)")) << vecCalls.back();
    }
    // This registration is checked by number alone: one stop makes five such calls. A change to
    // what is registered for run-time information has to keep this count in step.
    EXPECT_EQ(5u, Calls("Vornex_SetRunTimeInfoCallBackEx").size());
    const std::vector<std::string> vecNames = CallNames();
    const auto itStop = std::find(vecNames.begin(), vecNames.end(), "Vornex_Stop");
    const auto itUnregister = std::find(vecNames.begin(), vecNames.end(), "Vornex_SetDisplayCallBack");
    // The display callback is removed before the play is stopped, so the library no longer holds
    // it when Vornex_Stop runs.
    EXPECT_TRUE(itUnregister < itStop);
    // This player never opened sound: the portless StopSound is left alone.
    EXPECT_TRUE(Calls("Vornex_StopSound").empty());

    // A stopped player can be started again. This time it opens sound, and so its stop has to make
    // the StopSound call that it left out before.
    ASSERT_TRUE(Start(*pPlayer, strFile));
    ASSERT_TRUE(pPlayer->OpenSound(false));
    m_api.KavloTest_ClearLog();
    pPlayer->StopPlay();
    EXPECT_EQ(1u, Calls("Vornex_StopSound").size());
    pPlayer->StopPlay();  // idle: nothing more
    EXPECT_EQ(1u, Calls("Vornex_StopSound").size());
}

// Each step of the stop that the player refuses leaves the player's code in
// the last-error store and its warning; the stop goes on to its end.
TEST_F(OrvLocalFileStartTest, StopWarnsOfEachRefusedStepAndGoesOn) {
    struct Case {
        const char* szFunction;
        const char* szLine;
    };
    // The texts are matched exactly, including the two spaces after Vornex_Stop and
    // Vornex_CloseFile. The player's code 6 appears plainly as realError and again in the low
    // digits of the mapped code.
    const Case cases[] = {
        {"Vornex_RegisterDrawFunEx", ",realError=6] Vornex_RegisterDrawFunEx is Failed. errcode=0x0e480006"},
        {"Vornex_Stop", ",realError=6] Vornex_Stop  is Failed. errcode=0x0e480006"},
        {"Vornex_CloseFile", ",realError=6] Vornex_CloseFile  is Failed. errcode=0x0e480006"},
    };
    const std::string strFile = WriteFile(Spec(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFunction);
        CRecorder recorder;
        auto pPlayer = MakePlayer(&recorder);
        ASSERT_TRUE(Start(*pPlayer, strFile));
        m_api.KavloTest_ClearLog();
        m_api.KavloTest_ScriptResult(c.szFunction, Port(*pPlayer), 1, 0, 6);
        Base::Error::SetLastError(0);
        LogCapture log;
        pPlayer->StopPlay();
        EXPECT_TRUE(log.Contains(c.szLine)) << log.All();
        EXPECT_EQ(0x0E480006u, Base::Error::GetLastError());
        // The player counts as stopped even when Vornex_Stop itself was refused, and the file is
        // closed all the same, so a refusal does not leave the object half running.
        EXPECT_FALSE(pPlayer->IsPlay());
        EXPECT_EQ(1u, Calls("Vornex_Stop").size());
        EXPECT_EQ(1u, Calls("Vornex_CloseFile").size());
        EXPECT_TRUE(log.Contains("StopPlay is end."));
    }
}

// A sink that holds the line "Play ready" of a chosen thread until opened:
// the display callback that writes it is then inside the player.
class HoldingSink {
public:
    // Installs the sink and keeps the previous one for the destructor. The callback captures this,
    // so the object must outlive any thread that is still writing through it. Lines are not passed
    // on to the old sink meanwhile.
    explicit HoldingSink(std::thread::id idHeld) : m_idHeld(idHeld) {
        m_old = olog::SetSink([this](int, const std::string&, const std::string& strText) {
            // Other threads may write the same text, so both the thread and the text must match
            // before a writer is held.
            if (std::this_thread::get_id() != m_idHeld || strText.find("Play ready") == std::string::npos) return;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_bHeld = true;
            m_cond.notify_all();
            // Waiting releases the mutex, so Open can take it. The limit of 10 seconds lets a
            // failed test end instead of hanging, and once opened the flag stays set, so later
            // lines pass without delay.
            m_cond.wait_for(lock, std::chrono::seconds(10), [this] { return m_bOpen; });
        });
    }
    ~HoldingSink() { olog::SetSink(std::move(m_old)); }
    // Returns false if no writer has been held within 5 seconds. A writer that arrived earlier is
    // still noticed, because the flag remembers it.
    bool WaitHeld() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(5), [this] { return m_bHeld; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_cond.notify_all();
    }

private:
    std::thread::id m_idHeld;
    olog::Sink m_old;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bHeld = false;
    bool m_bOpen = false;
};

TEST_F(OrvLocalFileStartTest, DestructionWaitsForADisplayCallbackInsideThePlayer) {
    const std::string strFile = WriteFile(Spec(20));
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    ASSERT_TRUE(Start(*pPlayer, strFile));
    // The port is copied now because the player pointer is reset on another thread later, and the
    // final callback needs the port after the player is gone.
    const LONG nPort = Port(*pPlayer);
    // Two promises set the order: the sink needs the display thread's id before it can be built,
    // and that thread must not enter the callback until the sink is installed.
    std::promise<std::thread::id> idPromise;
    std::promise<void> sinkReady;
    std::thread display([&] {
        idPromise.set_value(std::this_thread::get_id());
        sinkReady.get_future().wait();
        CPlayORVLocalFile::DisplayCBFun(nPort, nullptr, 0, 160, 120, 0, 1, 0);
    });
    auto pSink = std::make_unique<HoldingSink>(idPromise.get_future().get());
    sinkReady.set_value();
    ASSERT_TRUE(pSink->WaitHeld());
    // The held callback is counted as in flight. The destructor has to wait for this count to drop
    // before it may release what the callback uses.
    EXPECT_EQ(1, pPlayer->DisplayCallbacksInFlight());
    std::atomic<bool> bDestroyed{false};
    std::thread destroyer([&] {
        pPlayer.reset();
        bDestroyed = true;
    });
    // While the callback is held the destruction must not finish. Opening the sink lets the
    // callback return, and the destruction then completes.
    EXPECT_TRUE(StaysFalse([&] { return bDestroyed.load(); }, std::chrono::milliseconds(200)));
    pSink->Open();
    EXPECT_TRUE(WaitFor([&] { return bDestroyed.load(); }));
    destroyer.join();
    display.join();
    // The sink goes after both threads have been joined, so neither of them can still be inside
    // its callback.
    pSink.reset();
    // The port is gone from the map: a late callback finds no player.
    CPlayORVLocalFile::DisplayCBFun(nPort, nullptr, 0, 160, 120, 0, 1, 0);
}

}  // namespace
