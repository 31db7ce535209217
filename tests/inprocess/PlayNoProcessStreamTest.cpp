// CPlayNoProcessStream over a scripted plugin: start and stop, the input loop,
// run-time information and the first frame, the controls, and the overlay
// store with its draw callbacks.
#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "inprocess/PlayNoProcessStream.h"
#include "inprocess/ScriptedPlugin.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace VIDRA;
using vidratest::WaitFor;

// A run-time information record as the player library hands it.
struct RunTimeRecord {
    // The buffer starts zeroed, so whatever the two copies below leave alone reads as 0.
    unsigned char aby[64] = {};
    // The stamp goes to byte 8 and the type to byte 16, four bytes each. Tests that leave the
    // stamp out get 0, which matters for type 0x100000, where the stamp is used as a divisor.
    RunTimeRecord(std::int32_t iType, std::int32_t iStamp = 0) {
        std::memcpy(aby + 8, &iStamp, 4);
        std::memcpy(aby + 16, &iType, 4);
    }
    // The pointer leads into this object. A temporary such as RunTimeRecord(5).Get() lives until
    // the end of the full call expression, so it may be passed to a callback but not stored for
    // later.
    KP_RUNTIME_INFO* Get() { return reinterpret_cast<KP_RUNTIME_INFO*>(aby); }
};

// Builds a fresh player for each test, with the recorder receiving its states and the scripted
// plugin standing in for the player library. Plugin calls can be read straight after a control
// returns, but states arrive through the callback manager at their own pace, so tests wait for
// them.
class PlayNoProcessStreamTest : public ::testing::Test {
protected:
    // The manager runs before the player exists, and the plugin is in place before any Play, so no
    // test reaches a real player library.
    void SetUp() override {
        CCallBackManager::Instance().Init();
        m_pPlayer.reset(new CPlayNoProcessStream(&m_rec, true));
        m_pPlayer->Wrapper().SetPluginForTest(&m_plugin);
    }
    // The player goes first, while the manager still runs and the recorder and plugin still exist.
    // Tests that have already reset it are fine, as resetting an empty pointer does nothing.
    void TearDown() override {
        m_pPlayer.reset();
        CCallBackManager::Instance().UnInit();
    }
    // Type 0 is the live stream and type 1 the recorded one. The header pointer refers to the
    // fixture's own array, so it stays valid for the whole test. Handle 42 and trace id "t" come
    // back as the log prefix "t[iHandle=42]", and the window is a made-up non-null value.
    PlayStreamParam Param(int iType = 0) {
        PlayStreamParam param;
        param.enumType = iType;
        param.head_data = m_abyHead;
        param.head_data_size = sizeof(m_abyHead);
        param.stLogInfo.iHandle = 42;
        param.stLogInfo.traceid = "t";
        param.hwnd = reinterpret_cast<HWND>(0x10);
        return param;
    }
    // The calls made by the start itself are cleared, so counts and call lists in a test begin
    // with its first action after the start. Tests that check the start's own calls use Play
    // directly.
    bool Start(int iType = 0) {
        const bool bOk = m_pPlayer->Play(Param(iType), SVAC_X509CertInfo());
        m_plugin.ClearCalls();
        return bOk;
    }
    // Looks through every state recorded since the test began, so an earlier delivery satisfies it
    // at once. Where a state is expected again, tests compare StatesCounted with a running total
    // instead.
    bool StateSeen(std::int32_t iState) {
        return WaitFor([&] {
            for (std::int32_t s : m_rec.States())
                if (s == iState) return true;
            return false;
        });
    }
    // Counts what has arrived at this moment without waiting, so an expected delivery needs
    // WaitFor around it and an unwanted one needs StaysFalse.
    int StatesCounted(std::int32_t iState) {
        int iCount = 0;
        for (std::int32_t s : m_rec.States()) iCount += s == iState ? 1 : 0;
        return iCount;
    }

    // Four letters are given and the other 36 bytes are zero.
    unsigned char m_abyHead[40] = {'W', 'Z', 'T', 'B'};
    vidratest::CRecorder m_rec;
    vidratest::ScriptedPlugin m_plugin;
    // Declared last, so it is destroyed before the recorder and the plugin it holds pointers to,
    // even if TearDown did not reset it.
    std::unique_ptr<CPlayNoProcessStream> m_pPlayer;
};

// The order matters at both ends: the draw callback is the last thing a start registers, and Stop
// takes it away before it stops the plugin, so no frame is drawn into an overlay store that is
// being emptied.
TEST_F(PlayNoProcessStreamTest, StartSendsStateOneRegistersTheOverlayAndStopUndoesIt) {
    ASSERT_TRUE(m_pPlayer->Play(Param(), SVAC_X509CertInfo()));
    EXPECT_TRUE(m_pPlayer->IsPlay());
    EXPECT_TRUE(StateSeen(1));
    EXPECT_EQ("SetDrawCallback(0,f)", m_plugin.Calls().back());
    int iId = 0;
    // A graph and a second window are left in place so that the checks after Stop have something
    // that must have been cleared.
    m_pPlayer->DrawGraph(0, iId, "<a/>");
    m_pPlayer->DisplayOnAnotherWindow(2, reinterpret_cast<HWND>(0x20), true);
    m_plugin.ClearCalls();
    m_pPlayer->Stop();
    EXPECT_FALSE(m_pPlayer->IsPlay());
    EXPECT_EQ((std::vector<std::string>{"SetDrawCallback(0,null)", "Stop"}), m_plugin.Calls());
    EXPECT_EQ(0, m_pPlayer->GetGraphNum(0));
    std::vector<DisplayParam> vecDisplay;
    m_pPlayer->GetDisplayParam(vecDisplay);
    EXPECT_TRUE(vecDisplay.empty());
    // A second Stop does nothing.
    m_plugin.ClearCalls();
    m_pPlayer->Stop();
    EXPECT_TRUE(m_plugin.Calls().empty());
}

// A failed start tells the client at once: state 2 with the start's code,
// the plugin's own, or kPlayOperationFailed when it left none.
TEST_F(PlayNoProcessStreamTest, FailedStartSendsStateTwoWithItsCode) {
    // With 0x0E480005 left by the plugin that same code is sent; with 0 there is nothing to pass
    // on, so the player supplies kPlayOperationFailed.
    struct Case {
        std::uint32_t uLeft;  // what the plugin leaves in the last-error store
        std::uint32_t uSent;
    } cases[] = {{0x0E480005u, 0x0E480005u}, {0, kPlayOperationFailed}};
    int iFailed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uLeft);
        m_plugin.Fail("OpenStream");
        m_plugin.m_uOpenStreamError = c.uLeft;
        vidratest::LogCapture log;
        EXPECT_FALSE(m_pPlayer->Play(Param(), SVAC_X509CertInfo()));
        EXPECT_FALSE(m_pPlayer->IsPlay());
        EXPECT_EQ(c.uSent, Base::Error::GetLastError());
        EXPECT_TRUE(log.Contains("t[iHandle=42] PlayStream is fail.")) << log.All();  // with the start's trace id
        ++iFailed;
        // The recorder keeps the first round's delivery, so the second round has to wait for two
        // states 2 before it looks at the newest one.
        ASSERT_TRUE(WaitFor([&] { return StatesCounted(2) == iFailed; }));
        // Codes are unsigned in the error store but signed in a delivery, hence the cast.
        EXPECT_EQ(static_cast<std::int32_t>(c.uSent), m_rec.Deliveries().back().iErrCode);
        EXPECT_EQ(0, StatesCounted(1));
    }
}

// Before VidraInit (the delivery not running) nothing is started: state 2
// with kNotInitialised waits for the delivery and arrives once it runs.
TEST_F(PlayNoProcessStreamTest, AStartBeforeInitialisationStartsNothingAndSaysSo) {
    // Undoes the Init of SetUp. The Init further down both lets the waiting message out and
    // restores the pairing that TearDown's UnInit expects.
    CCallBackManager::Instance().UnInit();
    m_plugin.ClearCalls();
    EXPECT_FALSE(m_pPlayer->Play(Param(), SVAC_X509CertInfo()));
    EXPECT_EQ(kNotInitialised, Base::Error::GetLastError());
    EXPECT_FALSE(m_pPlayer->IsPlay());
    EXPECT_TRUE(m_plugin.Calls().empty());
    CCallBackManager::Instance().Init();
    ASSERT_TRUE(StateSeen(2));
    // Taking the front delivery shows that the queued failure is the first thing the client hears,
    // with nothing sent ahead of it.
    EXPECT_EQ(static_cast<std::int32_t>(kNotInitialised), m_rec.Deliveries().front().iErrCode);
}

// A picture's result reaches the client with state 14: a written picture
// with its path and code 0, a failed one with the player's code and no path.
TEST_F(PlayNoProcessStreamTest, SnapshotResultsCarryTheirCodeAndOnlyAWrittenPath) {
    // The callback is called directly, on a player that was not started: reporting a picture's
    // result does not depend on a running stream.
    PluginSnapshotParam stParam;
    CPlayNoProcessStream::SnapCallBack("/pics/a_1.jpg", 0, &stParam, m_pPlayer.get());
    // The first result is awaited before the second is sent, which fixes the order in which the
    // two deliveries are indexed below.
    ASSERT_TRUE(StateSeen(14));
    CPlayNoProcessStream::SnapCallBack("/pics/a_2.jpg", 0x0E480007u, &stParam, m_pPlayer.get());
    ASSERT_TRUE(WaitFor([&] { return StatesCounted(14) == 2; }));
    const std::vector<vidratest::Delivery> vecDeliveries = m_rec.Deliveries();
    EXPECT_EQ(0, vecDeliveries[0].iErrCode);
    EXPECT_EQ("/pics/a_1.jpg", vecDeliveries[0].strPicPath);
    EXPECT_EQ(0x0E480007, vecDeliveries[1].iErrCode);
    // The failed call was given "/pics/a_2.jpg" too, so the empty path shows that the player drops
    // it when the code is not 0.
    EXPECT_EQ("", vecDeliveries[1].strPicPath);
}

// The input loop: a live stream gives up at once, a recorded one retries until
// the library takes the chunk, the refuse flag is set or play stops.
TEST_F(PlayNoProcessStreamTest, InputRetryRefuseAndStop) {
    unsigned char aby[8] = {};
    ASSERT_TRUE(Start(0));
    m_plugin.Fail("InputStreamData");
    // The results seen in these tests are 0 for a chunk taken, 1 for a failure with a last error
    // set, and 2 for a chunk the library or the refuse flag turned away.
    EXPECT_EQ(2, static_cast<int>(m_pPlayer->InputStreamData(aby, 8)));
    EXPECT_EQ(1, m_plugin.Count("InputStreamData"));

    ASSERT_TRUE(Start(1));
    for (int k : {1, 3}) {
        m_plugin.ClearCalls();
        // FailAfter with 0 lets no call through, so the input below blocks in its retry loop until
        // the helper thread changes the script.
        m_plugin.FailAfter("InputStreamData", 0);
        // The main thread sits inside InputStreamData, so the release has to come from another
        // thread. Both settings are lifted: the plain failure left from the live part, and the
        // FailAfter limit, which 1000 puts out of reach.
        std::thread release([&] {
            WaitFor([&] { return m_plugin.Count("InputStreamData") >= k; });
            m_plugin.Fail("InputStreamData", false);
            m_plugin.FailAfter("InputStreamData", 1000);
        });
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(0, static_cast<int>(m_pPlayer->InputStreamData(aby, 8)));
        release.join();
        // Once k attempts have been seen, at least k - 1 pauses lie behind them. For k = 3 that is
        // two pauses of 15 ms, so 30 ms at least; for k = 1 the bound is 0 and only the success
        // counts.
        EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15 * (k - 1)));
    }
    // Blocked, then refused from another thread.
    m_plugin.FailAfter("InputStreamData", 0);
    std::atomic<int> iResult{-1};
    std::thread input([&] { iResult = static_cast<int>(m_pPlayer->InputStreamData(aby, 8)); });
    // Three attempts prove that the call is looping and not merely slow to start, so the flag set
    // next has to break a wait already in progress.
    ASSERT_TRUE(WaitFor([&] { return m_plugin.Count("InputStreamData") >= 3; }));
    m_pPlayer->RefusedInput(true);
    input.join();
    EXPECT_EQ(2, iResult.load());
    // Blocked, then stopped: it ends too (nothing plays: failed), and the
    // player may go after it.
    m_pPlayer->RefusedInput(false);
    // The flag must be down again before this part, or the next input would end with 2 by itself.
    // The calls are cleared so that the attempts counted below belong to the new input.
    m_plugin.ClearCalls();
    std::uint32_t uCode = 0;
    std::thread input2([&] {
        iResult = static_cast<int>(m_pPlayer->InputStreamData(aby, 8));
        // The last error is read on the thread that made the call, directly after it. The plain
        // variable may be read by the main thread later because join orders the two accesses.
        uCode = Base::Error::GetLastError();
    });
    ASSERT_TRUE(WaitFor([&] { return m_plugin.Count("InputStreamData") >= 2; }));
    m_pPlayer->Stop();
    input2.join();
    EXPECT_EQ(1, iResult.load());
    EXPECT_EQ(kNotPlaying, uCode);
    // The player may be destroyed only once the input thread has been joined, since that thread is
    // inside one of its methods until then.
    m_pPlayer.reset();
}

// Input that nothing can take fails at once, with nothing handed to the
// plugin: a null or empty chunk (a recorded stream would wait for it for
// ever), and any chunk before the first start or after Stop.
TEST_F(PlayNoProcessStreamTest, EmptyChunksAndInputWhileNothingPlaysFailAtOnce) {
    unsigned char aby[8] = {1, 2, 3};
    std::atomic<std::uint32_t> uCode{0};  // the input thread's last error
    // Runs one input on its own thread and returns its result, or -1 if it had to be let go.
    auto inputEnds = [&](unsigned char* pData, unsigned int uLen) {
        // A blocked input is let go after the deadline, so a failure cannot hang the test.
        std::atomic<int> iResult{-1};
        std::thread input([&] {
            const int iInput = static_cast<int>(m_pPlayer->InputStreamData(pData, uLen));
            uCode = Base::Error::GetLastError();
            // The result is stored last, so a waiter that sees it also sees the error code written
            // just before.
            iResult = iInput;
        });
        const bool bEnded = WaitFor([&] { return iResult.load() != -1; }, std::chrono::milliseconds(1000));
        // Sets the refuse flag even when the input has already ended, which is harmless, and takes
        // it back after the join so that the next call is judged without it.
        m_pPlayer->RefusedInput(true);
        input.join();
        m_pPlayer->RefusedInput(false);
        // A blocked input would come back with 2 once refused. Returning -1 instead keeps such a
        // late end apart from a result that came by itself.
        return bEnded ? iResult.load() : -1;
    };
    EXPECT_EQ(1, inputEnds(aby, sizeof(aby)));  // before any start
    EXPECT_EQ(kNotPlaying, uCode.load());
    for (int iType : {0, 1}) {
        SCOPED_TRACE(iType);
        ASSERT_TRUE(Start(iType));
        // If an empty chunk reached the plugin, a live stream would answer 2 and a recorded one
        // would retry until the deadline. Only a check made before the plugin gives 1 with a count
        // of 0.
        m_plugin.Fail("InputStreamData");  // a library that never takes such a chunk
        vidratest::LogCapture log;
        EXPECT_EQ(1, inputEnds(nullptr, 8));
        EXPECT_EQ(1, inputEnds(aby, 0));
        EXPECT_TRUE(log.Contains("InputStreamData refused an empty chunk.")) << log.All();
        EXPECT_EQ(kInvalidParam, uCode.load());
        EXPECT_EQ(0, m_plugin.Count("InputStreamData"));
        // The plugin accepts input again from here, so the failure after Stop can come only from
        // there being no stream.
        m_plugin.Fail("InputStreamData", false);
        m_pPlayer->Stop();
        m_plugin.ClearCalls();
        EXPECT_EQ(1, inputEnds(aby, sizeof(aby)));  // after Stop
        EXPECT_EQ(0, m_plugin.Count("InputStreamData"));
    }
}

// Feeds records straight into the callback and checks which states, error codes and refresh calls
// come out. The idle refresh is switched by another thread, so its calls are awaited, and the full
// list is read only after that thread has ended.
TEST_F(PlayNoProcessStreamTest, RunTimeInformationTypes) {
    ASSERT_TRUE(Start());
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(5).Get(), m_pPlayer.get());
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(3).Get(), m_pPlayer.get());
    // The rate is worked out as 1000 divided by the stamp, so a stamp of 0 has no rate and must
    // lead to no refresh call.
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(0x100000, 0).Get(), m_pPlayer.get());
    // A missing record or a missing player is dropped; the key record without a player must not
    // add a second state 11.
    CPlayNoProcessStream::RunTimeInfoFun(nullptr, m_pPlayer.get());
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(5).Get(), nullptr);
    ASSERT_TRUE(StateSeen(13));
    std::int32_t iKeyError = 0;
    for (const vidratest::Delivery& d : m_rec.Deliveries())
        if (d.iState == 11) iKeyError = d.iErrCode;
    EXPECT_EQ(static_cast<std::int32_t>(kRunTimeKeyError), iKeyError);
    EXPECT_EQ(1, StatesCounted(11));
    EXPECT_EQ(0, m_plugin.Count("IdleAutoRefresh"));
    // A stream at the threshold (1000 / 66 = 15) leaves idle refresh off; a
    // slow one (1000 / 200 = 5 below the threshold 15) switches it on, a fast
    // one off again, each waiting 50 ms.
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(0x100000, 66).Get(), m_pPlayer.get());
    // An absent call can be shown only by watching for a while, here 50 ms.
    EXPECT_TRUE(vidratest::StaysFalse([&] { return m_plugin.Count("IdleAutoRefresh") > 0; },
                                      std::chrono::milliseconds(50)));
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(0x100000, 200).Get(), m_pPlayer.get());
    // The repeated slow record finds the refresh already on and adds no call. The next one, 1000 /
    // 40 = 25, is above the threshold and switches it off, which makes two calls in all.
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(0x100000, 200).Get(), m_pPlayer.get());
    CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(0x100000, 40).Get(), m_pPlayer.get());
    EXPECT_TRUE(WaitFor([&] { return m_plugin.Count("IdleAutoRefresh") == 2; }));
    m_pPlayer->Stop();
    // Destroying the player before reading the list means that no late refresh call can be missed.
    m_pPlayer.reset();  // the refresh thread has ended
    std::vector<std::string> vecRefresh;
    for (const std::string& s : m_plugin.Calls())
        if (s.rfind("IdleAutoRefresh", 0) == 0) vecRefresh.push_back(s);
    EXPECT_EQ((std::vector<std::string>{"IdleAutoRefresh(1,50)", "IdleAutoRefresh(0,50)"}), vecRefresh);

    // Most types are added to 0x0E4803E8: 5 gives 0x0E4803ED, 16 gives 0x0E4803F8 and 128 (0x80)
    // gives 0x0E480468. Types 6 and 7 leave this scheme and share one code.
    struct { std::uint32_t uType, uCode; } codes[] = {
        {0, 0x0E4803E8u}, {5, 0x0E4803EDu}, {128, 0x0E480468u}, {6, 0x0E480063u}, {7, 0x0E480063u}, {16, 0x0E4803F8u}};
    for (const auto& c : codes) EXPECT_EQ(c.uCode, CPlayNoProcessStream::TransRunTimeInfoError(c.uType)) << c.uType;
}

// Each first-frame type of the run-time information takes the first frame
// (state 15); other types do not.
TEST_F(PlayNoProcessStreamTest, FirstFrameTypesOfTheRunTimeInformation) {
    const struct {
        std::int32_t iType;
        bool bFirstFrame;
    } cases[] = {{8, true}, {0x1F000001, true}, {0x1F000002, true}, {9, false}, {0x1F000003, false}};
    // Runs on over the cases, because the recorder keeps the states 15 of earlier ones.
    int iSeen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iType);
        // Every case needs its own start, as the first frame can be taken once per start and a
        // second type would otherwise find it gone.
        ASSERT_TRUE(Start());
        CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(c.iType).Get(), m_pPlayer.get());
        if (c.bFirstFrame) {
            ++iSeen;
            EXPECT_TRUE(WaitFor([&] { return StatesCounted(15) == iSeen; }));
        } else {
            EXPECT_TRUE(vidratest::StaysFalse([&] { return StatesCounted(15) > iSeen; }, std::chrono::milliseconds(50)));
        }
        m_pPlayer->Stop();
    }
}

// Run-time information and the display callback race for the first frame:
// exactly one state 15 and one display-buffer call per start.
TEST_F(PlayNoProcessStreamTest, FirstFrameIsTakenOncePerStart) {
    // The race window is short, so many rounds are needed for the two callbacks to meet in it.
    const int kRounds = 1000;
    int iStates = 0;
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(Start());
        // Both threads spin on this flag, so they enter their callbacks at nearly the same moment
        // instead of one after the other as they are created.
        std::atomic<bool> bGo{false};
        std::thread a([&] {
            while (!bGo) {}
            CPlayNoProcessStream::RunTimeInfoFun(RunTimeRecord(8).Get(), m_pPlayer.get());
        });
        std::thread b([&] {
            while (!bGo) {}
            CPlayNoProcessStream::DisplayCallBackFun(nullptr, m_pPlayer.get());
        });
        bGo = true;
        a.join();
        b.join();
        // A third callback after both threads have ended must find the first frame already taken.
        CPlayNoProcessStream::DisplayCallBackFun(nullptr, m_pPlayer.get());
        // The display-buffer call is made by the worker, so it is awaited before Stop; stopping
        // earlier could end the worker before it had made the call.
        ASSERT_TRUE(WaitFor([&] { return m_plugin.Count("SetDisplayBuf") >= 1; })) << "round " << i;
        m_pPlayer->Stop();  // joins the worker
        // After the join the count is final, so a second call that was merely late would show
        // here.
        ASSERT_EQ(1, m_plugin.Count("SetDisplayBuf")) << "round " << i;
        ++iStates;
        // The manager drops a message equal to a pending one, so each round
        // waits for its own delivery.
        ASSERT_TRUE(WaitFor([&] { return StatesCounted(15) == iStates; })) << "round " << i;
    }
    // Re-armed by the throw flag 0, disarmed by 3.
    ASSERT_TRUE(Start());
    // The start has armed the first frame; flag 3 takes that away again, so the display callback
    // that follows brings no state.
    m_pPlayer->SetThrowErrStreamFlag(3);
    CPlayNoProcessStream::DisplayCallBackFun(nullptr, m_pPlayer.get());
    EXPECT_TRUE(vidratest::StaysFalse([&] { return StatesCounted(15) > iStates; }, std::chrono::milliseconds(50)));
    m_pPlayer->SetThrowErrStreamFlag(0);
    m_plugin.m_uDisplayBufFrameNum = 11;
    CPlayNoProcessStream::DisplayCallBackFun(nullptr, m_pPlayer.get());
    // The frame number the plugin was told to give must be in place as soon as the callback
    // returns, while the state may follow later and is awaited.
    EXPECT_EQ(11u, m_pPlayer->DisplayBufFrameNum());
    EXPECT_TRUE(WaitFor([&] { return StatesCounted(15) == iStates + 1; }));
}

// ---- controls

TEST_F(PlayNoProcessStreamTest, PlayingCheckedControlsFailWithoutPluginCalls) {
    // The controls signal failure in different ways: false, 0, -1 for GetOSDTime, all bits set for
    // GetRemainBuffer. Each lambda turns its own into true, and some also check the outputs, such
    // as a picture size that has to go from 5 to 0.
    struct Case {
        const char* szName;
        std::function<bool(CPlayNoProcessStream&)> call;  // true when the failure value came back
    } cases[] = {
        {"Pause", [](CPlayNoProcessStream& p) { return !p.Pause(true); }},
        {"Fast", [](CPlayNoProcessStream& p) { return !p.Fast(0, 0); }},
        {"Slow", [](CPlayNoProcessStream& p) { return !p.Slow(0, 0); }},
        {"Frame", [](CPlayNoProcessStream& p) { return !p.Frame(); }},
        {"Normal", [](CPlayNoProcessStream& p) { return !p.Normal(false); }},
        {"ReversePlay", [](CPlayNoProcessStream& p) { return !p.ReversePlay(true, nullptr, 0); }},
        {"GetOSDTime", [](CPlayNoProcessStream& p) { return p.GetOSDTime() == -1; }},
        {"GetPlayedTime", [](CPlayNoProcessStream& p) { return p.GetPlayedTime() == 0; }},
        {"SetPlayedTime", [](CPlayNoProcessStream& p) { return !p.SetPlayedTime(1); }},
        {"GetRemainBuffer", [](CPlayNoProcessStream& p) { return p.GetRemainBuffer() == ~std::uint64_t{0}; }},
        {"GetBufferValue", [](CPlayNoProcessStream& p) { std::uint64_t v; return !p.GetBufferValue(1, v); }},
        {"ThrowBFrame", [](CPlayNoProcessStream& p) { return !p.ThrowBFrame(1); }},
        {"SetDisplayBuf", [](CPlayNoProcessStream& p) { return !p.SetDisplayBuf(3); }},
        {"RefreshPlay", [](CPlayNoProcessStream& p) { return !p.RefreshPlay(); }},
        {"GetPictureSize", [](CPlayNoProcessStream& p) { unsigned w = 5, h = 5; return !p.GetPictureSize(w, h) && w == 0 && h == 0; }},
        {"GetFrameRate", [](CPlayNoProcessStream& p) { unsigned r = 0; return !p.GetFrameRate(r) && r == 0xFFFFFFFFu; }},
        {"SetDisplayRegion", [](CPlayNoProcessStream& p) { return !p.SetDisplayRegion(0, 0, 1, 1, nullptr); }},
        {"EnterDigitalZoom", [](CPlayNoProcessStream& p) { return !p.EnterDigitalZoom(nullptr, false); }},
        {"LeaveDigitalZoom", [](CPlayNoProcessStream& p) { return !p.LeaveDigitalZoom(); }},
        {"Snapshot", [](CPlayNoProcessStream& p) { return !p.Snapshot(SnapshotParam()); }},
        {"OpenSound", [](CPlayNoProcessStream& p) { return !p.OpenSound(false); }},
        {"SetVolume", [](CPlayNoProcessStream& p) { return !p.SetVolume(3); }},
        {"AddToSyncGroup", [](CPlayNoProcessStream& p) { return !p.AddToSyncGroup(1); }},
        {"SetSupplementaryTimeZone", [](CPlayNoProcessStream& p) { return p.SetSupplementaryTimeZone(1) == 0; }},
        {"GetCurPlayTime", [](CPlayNoProcessStream& p) { return p.GetCurPlayTime() == 0; }},
        {"SetRotate", [](CPlayNoProcessStream& p) { return !p.SetRotate(0, 90); }},
        {"SetSpeedTo", [](CPlayNoProcessStream& p) { int e = 0; return p.SetSpeedTo(3, 0, 0, &e) == 0 && e == static_cast<int>(kNotPlaying); }},
        {"Tptm_Interface", [](CPlayNoProcessStream& p) { std::string s; int n; return !p.Tptm_Interface("{}", 2, s, n); }},
        {"SetDecDataCallBack", [](CPlayNoProcessStream& p) { return !p.SetDecDataCallBack([](const char*, int, FRAME_INFO*, void*) {}, nullptr); }},
        {"SetDisplayCallBackYUV", [](CPlayNoProcessStream& p) { return !p.SetDisplayCallBackYUV([](DISPLAY_INFO_YUV*) {}, false, nullptr); }},
        {"SetAdditionDataCallBack", [](CPlayNoProcessStream& p) { return !p.SetAdditionDataCallBack(1, [](ADDITION_INFO*, void*) {}, nullptr); }},
        {"RegisterAudioDataVolumeCallBack", [](CPlayNoProcessStream& p) { return !p.RegisterAudioDataVolumeCallBack(1, [](int, OUT_PUT_DB_INFO*, void*) {}, nullptr, 0, nullptr); }},
        {"QuitSyncGroup", [](CPlayNoProcessStream& p) { return !p.QuitSyncGroup(); }},
        {"GetSupplementaryTimeZone", [](CPlayNoProcessStream& p) { int i = 0; return p.GetSupplementaryTimeZone(&i) == 0; }},
        {"CloseSound", [](CPlayNoProcessStream& p) { return !p.CloseSound(false); }},
        {"SetDisplayRegionEx", [](CPlayNoProcessStream& p) { return !p.SetDisplayRegionEx(1, 0, 0, 1, 1, nullptr, 1); }},
        {"DisplayOnAnotherWindow", [](CPlayNoProcessStream& p) { return !p.DisplayOnAnotherWindow(1, reinterpret_cast<HWND>(0x20), true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Cleared for each case, so that a kNotPlaying left by the previous control cannot pass
        // for this one's.
        Base::Error::SetLastError(0);
        EXPECT_TRUE(c.call(*m_pPlayer));
        EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
    }
    EXPECT_TRUE(m_plugin.Calls().empty());
}

// A control the player library refuses reports the failure and leaves the
// player's state (speed level, pause, zoom) as it was.
TEST_F(PlayNoProcessStreamTest, RefusedControlsReportFailureAndChangeNothing) {
    ASSERT_TRUE(Start());
    // szSlot is the plugin function to fail, which can differ from the control that uses it: Frame
    // goes through OneByOne and ThrowBFrame through ThrowBFrameNum.
    struct Case {
        const char* szSlot;
        std::function<bool(CPlayNoProcessStream&)> call;
    } cases[] = {
        {"Pause", [](CPlayNoProcessStream& p) { return p.Pause(true); }},
        {"Fast", [](CPlayNoProcessStream& p) { return p.Fast(0, 0); }},
        {"Slow", [](CPlayNoProcessStream& p) { return p.Slow(0, 0); }},
        {"OneByOne", [](CPlayNoProcessStream& p) { return p.Frame(); }},
        {"ThrowBFrameNum", [](CPlayNoProcessStream& p) { return p.ThrowBFrame(2); }},
        {"EnterDigitalZoom", [](CPlayNoProcessStream& p) { return p.EnterDigitalZoom(reinterpret_cast<HWND>(0x20), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szSlot);
        m_plugin.Fail(c.szSlot);
        EXPECT_FALSE(c.call(*m_pPlayer));
        // Lifted again, so that each case has only its own function failing and the calls after
        // the loop succeed.
        m_plugin.Fail(c.szSlot, false);
        EXPECT_EQ(0, m_pPlayer->GetPlaySpeed());
        EXPECT_FALSE(m_pPlayer->IsPause());
    }
    // The thrown-B count was not taken: level 0 still throws none.
    m_plugin.ClearCalls();
    // At level 0 the plugin is told to throw 0 only while the held count is 0; with another count
    // held the call is left out. Seeing ThrowBFrameNum(0) therefore proves that the refused 2 was
    // not stored.
    EXPECT_TRUE(m_pPlayer->DefaultDecodeType());
    EXPECT_EQ((std::vector<std::string>{"ThrowBFrameNum(0)", "SetDecodeFrameType(0)"}), m_plugin.Calls());
    // State 17 announces that zoom was entered, so it must not follow a refused EnterDigitalZoom.
    EXPECT_TRUE(vidratest::StaysFalse([&] { return StatesCounted(17) > 0; }, std::chrono::milliseconds(50)));
    // Successes do change it.
    EXPECT_TRUE(m_pPlayer->Frame());
    EXPECT_TRUE(m_pPlayer->IsPause());
}

// Answers that need no player library.
TEST_F(PlayNoProcessStreamTest, FixedAnswers) {
    // A stream is running, so these answers are not the refusals given when nothing plays.
    ASSERT_TRUE(Start());
    EXPECT_EQ(0u, m_pPlayer->GetDecoderCompany());
    EXPECT_EQ(-1, m_pPlayer->GetSlowerSpeed());
    EXPECT_EQ(-1, m_pPlayer->GetCustomSpeedValue());
    EXPECT_FALSE(m_pPlayer->IsTopSpeed());
    EXPECT_FALSE(m_pPlayer->IsPlayStreamCompleted());
    EXPECT_FALSE(m_pPlayer->SetDecodeThreadNum(2));
    EXPECT_FALSE(m_pPlayer->SetSmallEagleEyeMode(1));
    EXPECT_EQ(kNotSupported, Base::Error::GetLastError());
    EXPECT_TRUE(m_plugin.Calls().empty());
}

TEST_F(PlayNoProcessStreamTest, SpeedLevelsStayInRange) {
    ASSERT_TRUE(Start());
    // Seven steps reach the highest level; the eighth is refused with the level still at 7.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m_pPlayer->Fast(0, 0));
    EXPECT_FALSE(m_pPlayer->Fast(0, 0));
    EXPECT_EQ(kSpeedOutOfRange, Base::Error::GetLastError());
    EXPECT_EQ(7, m_pPlayer->GetPlaySpeed());
    // On success SetSpeedTo returns the signed number of steps made: 7 to 0 is -7, 0 to 3 is 3,
    // and 3 to -2 is -5. A target of 8 lies outside the range, so it returns 0 and puts the reason
    // in the error output.
    EXPECT_EQ(-7, m_pPlayer->SetSpeedTo(0, 0, 0, nullptr));
    EXPECT_EQ(0, m_pPlayer->GetPlaySpeed());
    EXPECT_EQ(3, m_pPlayer->SetSpeedTo(3, 0, 0, nullptr));
    EXPECT_EQ(-5, m_pPlayer->SetSpeedTo(-2, 0, 0, nullptr));
    int iErr = 0;
    EXPECT_EQ(0, m_pPlayer->SetSpeedTo(8, 0, 0, &iErr));
    EXPECT_EQ(static_cast<int>(kInvalidParam), iErr);
    // The second of three steps fails: two steps are left, and the error is
    // the library's own.
    m_pPlayer->SetSpeedTo(0, 0, 0, nullptr);
    m_plugin.FailAfter("Fast", 1);
    // A known code is placed in the store, and the error output must come back holding what the
    // store holds rather than a code of the player's own.
    Base::Error::SetLastError(0x0E480005u);
    iErr = 0;
    EXPECT_EQ(2, m_pPlayer->SetSpeedTo(3, 0, 0, &iErr));
    EXPECT_EQ(static_cast<int>(Base::Error::GetLastError()), iErr);
    m_plugin.FailAfter("Fast", 1000);
    // Normal brings the level back through Slow steps.
    ASSERT_EQ(4, m_pPlayer->SetSpeedTo(5, 0, 0, nullptr));
    m_plugin.ClearCalls();
    // From level 5 the way back is five Slow calls, followed by a single Play and a single
    // SetPlayHandle.
    EXPECT_TRUE(m_pPlayer->Normal(false));
    EXPECT_EQ(0, m_pPlayer->GetPlaySpeed());
    EXPECT_EQ(5, m_plugin.Count("Slow"));
    EXPECT_EQ(1, m_plugin.Count("Play"));
    EXPECT_EQ(1, m_plugin.Count("SetPlayHandle"));
    // Pause with the value held makes no call.
    m_plugin.ClearCalls();
    EXPECT_TRUE(m_pPlayer->Pause(false));
    EXPECT_TRUE(m_plugin.Calls().empty());
    // Stop goes back to level 0: the next stream plays at normal speed, and
    // Normal has no steps to undo.
    ASSERT_EQ(3, m_pPlayer->SetSpeedTo(3, 0, 0, nullptr));
    // Both the level and the pause are changed before Stop, so the next start has to show that
    // neither is carried over. Start clears the calls, and the two zero counts therefore concern
    // the new stream alone.
    ASSERT_TRUE(m_pPlayer->Pause(true));
    m_pPlayer->Stop();
    EXPECT_EQ(0, m_pPlayer->GetPlaySpeed());
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_pPlayer->IsPause());
    EXPECT_TRUE(m_pPlayer->Normal(false));
    EXPECT_EQ(0, m_plugin.Count("Slow"));
    EXPECT_EQ(0, m_plugin.Count("Pause"));
}

// Faster levels throw more B frames: level 2 asks for 1 and level 3 for 2. Level 4 changes the
// decode frame type instead, while 5 and -3 make no call and still succeed.
TEST_F(PlayNoProcessStreamTest, DefaultDecodeTypeByLevel) {
    ASSERT_TRUE(Start());
    struct Case {
        int iLevel;
        unsigned uThrown;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, {"ThrowBFrameNum(0)", "SetDecodeFrameType(0)"}},
        {0, 1, {"SetDecodeFrameType(0)"}},
        {2, 0, {"ThrowBFrameNum(1)", "SetDecodeFrameType(0)"}},
        {3, 1, {"ThrowBFrameNum(2)", "SetDecodeFrameType(0)"}},
        {4, 0, {"SetDecodeFrameType(1)"}},
        {5, 0, {}},
        {-3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iLevel);
        // Level and count are set directly, so a case does not depend on the steps that would lead
        // there. The calls are cleared afterwards, leaving only those of DefaultDecodeType.
        m_pPlayer->SetPlaySpeed(c.iLevel);
        m_pPlayer->m_uThrowBFrameNum = c.uThrown;
        m_plugin.ClearCalls();
        EXPECT_TRUE(m_pPlayer->DefaultDecodeType());
        EXPECT_EQ(c.calls, m_plugin.Calls());
    }
}

TEST_F(PlayNoProcessStreamTest, DisplayRegionPixelsBeyondThePictureAndAtTheIntRange) {
    ASSERT_TRUE(Start());
    // Each edge: the fraction times the size (a float) plus 0.5, truncated
    // toward zero and held within the int range; NaN and infinity have none.
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // One row runs through either SetDisplayRegion or its Ex form, so both are held to the same
    // arithmetic; they differ in the region number sent, 0 or 4.
    struct Row {
        const char* szCase;
        bool bEx;
        float f[4];
        UINT uWidth;
        bool bResult;
        std::uint32_t uCode;  // when refused
        std::vector<std::string> calls;
    };
    // 1.2 * 1920 + 0.5 = 2304.5 gives 2304, and -0.1 * 1920 + 0.5 = -191.5 gives -191, as
    // truncation goes toward zero. With a width of 3000000000, half is 1500000000 and fits, while
    // the full width is held at 2147483647 and its negative at -2147483648. NaN and infinity are
    // refused before the picture size is asked for.
    const std::vector<Row> rows = {
        {"right 1.2", false, {0, 0, 1.2f, 1}, 1920, true, 0, {"GetPictureSize", "SetDisplayRegion(0,0,0,2304,1080,1)"}},
        {"Ex right 1.2", true, {0, 0, 1.2f, 1}, 1920, true, 0, {"GetPictureSize", "SetDisplayRegion(4,0,0,2304,1080,1)"}},
        {"left -0.1", false, {-0.1f, 0, 1, 1}, 1920, true, 0,
         {"GetPictureSize", "SetDisplayRegion(0,-191,0,1920,1080,1)"}},
        {"Ex left -0.1", true, {-0.1f, 0, 1, 1}, 1920, true, 0,
         {"GetPictureSize", "SetDisplayRegion(4,-191,0,1920,1080,1)"}},
        {"NaN", false, {0, kNan, 1, 1}, 1920, false, kInvalidParam, {}},
        {"Ex NaN", true, {kNan, 0, 1, 1}, 1920, false, kInvalidParam, {}},
        {"infinite", false, {0, 0, kInf, 1}, 1920, false, kInvalidParam, {}},
        {"Ex infinite", true, {-kInf, 0, 1, 1}, 1920, false, kInvalidParam, {}},
        {"3e9 wide", false, {0.5f, 0, 1, 1}, 3000000000u, true, 0,
         {"GetPictureSize", "SetDisplayRegion(0,1500000000,0,2147483647,1080,1)"}},
        {"Ex 3e9 wide", true, {0.5f, 0, 1, 1}, 3000000000u, true, 0,
         {"GetPictureSize", "SetDisplayRegion(4,1500000000,0,2147483647,1080,1)"}},
        {"3e9 wide from -1", false, {-1, 0, 1, 1}, 3000000000u, true, 0,
         {"GetPictureSize", "SetDisplayRegion(0,-2147483648,0,2147483647,1080,1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szCase);
        m_plugin.m_uWidth = row.uWidth;
        m_plugin.ClearCalls();
        // An unrelated code is stored first, so a refused row has to set its own.
        Base::Error::SetLastError(0x0E4100ABu);
        const bool bResult = row.bEx ? m_pPlayer->SetDisplayRegionEx(4, row.f[0], row.f[1], row.f[2], row.f[3], nullptr, 1)
                                     : m_pPlayer->SetDisplayRegion(row.f[0], row.f[1], row.f[2], row.f[3], nullptr);
        EXPECT_EQ(row.bResult, bResult);
        if (!row.bResult) {
            EXPECT_EQ(row.uCode, Base::Error::GetLastError());
        }
        EXPECT_EQ(row.calls, m_plugin.Calls());
    }
}

TEST_F(PlayNoProcessStreamTest, DisplayRegionsAndOtherWindows) {
    ASSERT_TRUE(Start());
    // Right and bottom lie before left and top. This is not refused: all-zero edges are sent,
    // without asking for the picture size.
    EXPECT_TRUE(m_pPlayer->SetDisplayRegion(0.5f, 0.5f, 0.25f, 0.25f, nullptr));
    EXPECT_TRUE(m_pPlayer->SetDisplayRegion(0, 0, 1, 1, nullptr));
    // 0.01 of 1920 by 1080 comes to 19 by 11 pixels, which is too small. The size has to be
    // fetched to find that out, so a refused region still leaves a GetPictureSize call.
    EXPECT_FALSE(m_pPlayer->SetDisplayRegion(0, 0, 0.01f, 0.01f, nullptr));
    EXPECT_EQ(kRegionTooSmall, Base::Error::GetLastError());
    EXPECT_FALSE(m_pPlayer->SetDisplayRegion(0.5f, 0, 0.5f, 1, nullptr));  // no width: not the whole picture
    EXPECT_EQ(kRegionTooSmall, Base::Error::GetLastError());
    EXPECT_FALSE(m_pPlayer->SetDisplayRegion(0, 0.5f, 1, 0.5f, nullptr));  // no height
    EXPECT_EQ(kRegionTooSmall, Base::Error::GetLastError());
    for (float fBad : {std::nanf(""), HUGE_VALF}) {
        EXPECT_FALSE(m_pPlayer->SetDisplayRegion(0, 0, fBad, 1, nullptr));
        EXPECT_EQ(kInvalidParam, Base::Error::GetLastError());
    }
    // One reversed region, one full region and three that are too small account for these six
    // calls; the NaN and infinite edges add none.
    EXPECT_EQ((std::vector<std::string>{"SetDisplayRegion(0,0,0,0,0,1)", "GetPictureSize",
                                        "SetDisplayRegion(0,0,0,1920,1080,1)", "GetPictureSize", "GetPictureSize",
                                        "GetPictureSize"}),
              m_plugin.Calls());

    const HWND w = reinterpret_cast<HWND>(0x30);
    m_plugin.ClearCalls();
    // The same window given twice for region 2 succeeds both times but reaches the plugin once.
    // Another window is refused while the region is taken, and region 0 and a null window are
    // refused outright, so only the opening and the closing call remain.
    EXPECT_TRUE(m_pPlayer->DisplayOnAnotherWindow(2, w, true));
    EXPECT_TRUE(m_pPlayer->DisplayOnAnotherWindow(2, w, true));
    EXPECT_FALSE(m_pPlayer->DisplayOnAnotherWindow(2, reinterpret_cast<HWND>(0x31), true));
    EXPECT_EQ(kInvalidParam, Base::Error::GetLastError());
    EXPECT_TRUE(m_pPlayer->DisplayOnAnotherWindow(2, w, false));
    EXPECT_FALSE(m_pPlayer->DisplayOnAnotherWindow(0, w, true));
    EXPECT_FALSE(m_pPlayer->DisplayOnAnotherWindow(2, nullptr, true));
    EXPECT_EQ((std::vector<std::string>{"SetDisplayRegion(2,0,0,0,0,1)", "SetDisplayRegion(2,0,0,0,0,0)"}),
              m_plugin.Calls());

    EXPECT_TRUE(m_pPlayer->EnterDigitalZoom(w, true));
    EXPECT_TRUE(m_pPlayer->LeaveDigitalZoom());
    EXPECT_TRUE(StateSeen(17));
    EXPECT_TRUE(StateSeen(18));
}

TEST_F(PlayNoProcessStreamTest, FisheyeSubPortAndPrivateDataSequences) {
    ASSERT_TRUE(Start());
    // Without a sub-port there is nothing to return, so the answer is -1. When FishEyeSetWnd is
    // set to fail instead, the answer is 0.
    m_plugin.Fail("FishEyeGetSubPort");
    EXPECT_EQ(-1, m_pPlayer->FishEyeSetParam(FishEyeCorrectType(0), FishEyePlaceType(0), nullptr, 1));
    m_plugin.Fail("FishEyeGetSubPort", false);
    m_plugin.Fail("FishEyeSetWnd");
    EXPECT_EQ(0, m_pPlayer->FishEyeSetParam(FishEyeCorrectType(0), FishEyePlaceType(0), nullptr, 0));
    m_plugin.ClearCalls();
    // The first RenderPrivateDataEx passes and the second fails. The call list must end there: no
    // further steps are tried, and the earlier ones are not taken back.
    m_plugin.FailAfter("RenderPrivateDataEx", 1);
    EXPECT_FALSE(m_pPlayer->OpenRenderPrivateData(16));
    EXPECT_EQ((std::vector<std::string>{"RenderPrivateData", "RenderPrivateDataEx", "RenderPrivateDataEx"}),
              m_plugin.Calls());
}

TEST_F(PlayNoProcessStreamTest, FisheyeRecordIsTheClientsBytesThenZeros) {
    ASSERT_TRUE(Start());
    unsigned char abyClient[sizeof(FishEyeFecParam)];
    // Counting from 1 makes neighbouring bytes differ, so a shifted or dropped byte would show in
    // the comparison.
    for (std::size_t i = 0; i < sizeof(abyClient); ++i) abyClient[i] = static_cast<unsigned char>(i + 1);
    FishEyeFecParam stParam;
    std::memcpy(static_cast<void*>(&stParam), abyClient, sizeof(abyClient));
    m_plugin.ClearCalls();
    EXPECT_TRUE(m_pPlayer->FishEyeSetParamOnly(3, stParam));
    EXPECT_EQ((std::vector<std::string>{"FishEyeSetParam(3)"}), m_plugin.Calls());
    // The length is asserted first because the checks below step 104 bytes into the record. The
    // last 24 of its 128 bytes must be zero and not leftovers from memory.
    ASSERT_EQ(128u, m_plugin.m_vecFishEyeRecord.size());
    EXPECT_TRUE(std::equal(abyClient, abyClient + sizeof(abyClient), m_plugin.m_vecFishEyeRecord.begin()));
    EXPECT_TRUE(std::all_of(m_plugin.m_vecFishEyeRecord.begin() + 104, m_plugin.m_vecFishEyeRecord.end(),
                            [](unsigned char c) { return c == 0; }));
}

// ---- overlay store

TEST_F(PlayNoProcessStreamTest, OverlayStoreIdsAndThinning) {
    // No stream is started until near the end: the store takes shapes without one.
    int iId = 0;
    EXPECT_TRUE(m_pPlayer->DrawGraph(0, iId, "<g1/>"));
    EXPECT_EQ(1, iId);
    // The same text under the same key returns the existing id and adds nothing. Under key 1 it is
    // a new graph and gets 2, since all keys draw on one counter.
    EXPECT_TRUE(m_pPlayer->DrawGraph(0, iId, "<g1/>"));
    EXPECT_EQ(1, iId);
    EXPECT_TRUE(m_pPlayer->DrawGraph(1, iId, "<g1/>"));
    EXPECT_EQ(2, iId);
    m_pPlayer->SetRegion(0, "<r/>");
    m_pPlayer->SetRegion(1, "<r/>");
    // Two graphs and two region shapes make 4. The count covers all keys, so even the unused key 7
    // gives it.
    EXPECT_EQ(4, m_pPlayer->GetGraphNum(7));
    // The call succeeds but stores nothing, and no id is used up: the next new graph gets 3 and
    // the count goes to 5.
    EXPECT_TRUE(m_pPlayer->DrawGraph(0, iId, "<r/>"));  // the region shape's own text
    EXPECT_EQ(-1, iId);
    EXPECT_TRUE(m_pPlayer->DrawGraph(0, iId, "<g3/>"));
    EXPECT_EQ(3, iId);
    // The answer is empty although a region shape is stored for this key.
    EXPECT_EQ("", m_pPlayer->GetRegion(0));
    EXPECT_FALSE(m_pPlayer->ModGraph(0, 99, "<x/>", true));
    EXPECT_EQ(kGraphKeyNotFound, Base::Error::GetLastError());
    EXPECT_EQ(5, m_pPlayer->GetGraphNum(0));
    EXPECT_TRUE(m_pPlayer->ModGraph(0, 1, "<g9/>", true));  // replaced in place
    EXPECT_EQ(5, m_pPlayer->GetGraphNum(0));
    // The graph is now found by its new text and has kept its id 1 through the change.
    EXPECT_TRUE(m_pPlayer->DrawGraph(0, iId, "<g9/>"));
    EXPECT_EQ(1, iId);
    // With the last argument false the graph is removed, so the empty text is not stored.
    EXPECT_TRUE(m_pPlayer->ModGraph(0, 3, "", false));
    EXPECT_EQ(4, m_pPlayer->GetGraphNum(0));
    // Key 0 is passed, yet the graph of key 1 goes as well: of the four shapes only the two
    // regions remain.
    EXPECT_TRUE(m_pPlayer->RegisterDrawFun(true, 0, false, nullptr));  // graphs go, regions stay
    EXPECT_EQ(2, m_pPlayer->GetGraphNum(0));
    EXPECT_TRUE(m_pPlayer->RegisterDrawFun(false, 0, true, nullptr));  // regions go
    EXPECT_EQ(0, m_pPlayer->GetGraphNum(0));
    ASSERT_TRUE(Start());
    m_pPlayer->Stop();
    EXPECT_TRUE(m_pPlayer->DrawGraph(0, iId, "<after/>"));
    // Stop empties the store but leaves the id counter alone. The last id given was 3, so a
    // client's old id cannot come to mean a new graph.
    EXPECT_EQ(4, iId);  // ids go on after Stop
}

}  // namespace
