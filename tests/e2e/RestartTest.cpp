// VidraRestart, the watchdog, with the simulated decode processes: a process
// that ends by itself, a pipe that breaks, the saved version, the refusals,
// the not-launched flag, VidraUninit while a watchdog waits, and a long run of
// kills that must end with one live process of each kind and no zombie.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;
using vidratest::Peer;

namespace {

bool Connected(int type) {
    return type == 0 ? vidratest::Joined(COrvDecodeProcessMgr::Instance())
                     : vidratest::Joined(CThirdDecodeProcessMgr::Instance());
}

// The manager's first status check happens once per process; a test that is
// about that check puts it back, as it is in a fresh process, whatever ran
// before it in this process.
struct FirstCheckAccess : CDecodeProcessBaseMgr {
    static void Rearm(CDecodeProcessBaseMgr& mgr) { mgr.*(&FirstCheckAccess::m_bFirstStatusCheck) = true; }
};

int PidOf(int type) {
    int iOrv = 0, iThird = 0;
    VidraGetDecodeProgressPid(iOrv, iThird);
    return type == 0 ? iOrv : iThird;
}

// Started with both processes connected.
class Restart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VidraInit(VERSION_0));
        ASSERT_TRUE(vidratest::WaitFor([] { return Connected(0) && Connected(1); }));
    }
    void TearDown() override { VidraUninit(); }

    // Runs one VidraRestart of the type on a thread of its own.
    static std::future<bool> Watch(int type, bool* pbNotLaunched = nullptr) {
        return std::async(std::launch::async, [type, pbNotLaunched] {
            bool bFlag = false;
            const bool bResult = VidraRestart(type, VERSION_1, pbNotLaunched != nullptr ? *pbNotLaunched : bFlag);
            return bResult;
        });
    }
    static bool Ready(std::future<bool>& f, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        return f.wait_for(timeout) == std::future_status::ready;
    }
};

}  // namespace

TEST_F(Restart, AProcessThatExitsByItselfIsStartedAgainWithTheSavedVersion) {
    vidratest::LogCapture cap;
    for (int type : {0, 1}) {
        const int iOld = PidOf(type);
        std::future<bool> watch = Watch(type);
        ASSERT_TRUE(Peer().Ok(type == 0 ? "orv" : "third", "exit 3"));
        ASSERT_TRUE(Ready(watch));
        EXPECT_TRUE(watch.get());
        // It ended by itself: nothing was terminated, its own code was read.
        EXPECT_FALSE(cap.Contains("TerminateProcess start.")) << cap.All();
        EXPECT_TRUE(cap.Contains("GetDPStatus end,exitcode=3"));
        EXPECT_TRUE(cap.Contains("Start VidraRestart. DeviceType " + std::to_string(type)));
        // The restart launched anew and used version 0 (the library's
        // folder), not the version argument 1.
        ASSERT_TRUE(vidratest::WaitFor([type] { return Connected(type); }));
        const int iNew = PidOf(type);
        EXPECT_NE(iNew, iOld);
        ASSERT_TRUE(vidratest::IsAlive(iNew));
        EXPECT_EQ(vidratest::CommandLineOf(iNew).at(0),
                  vidratest::BinDir() + (type == 0 ? "/Mediahost.exe" : "/MediahostX.exe"));
        cap.Clear();
    }
}

TEST_F(Restart, ASecondStartKeepsTheVersionOfTheFirst) {
    // Started with version 0; a second start with version 1 changes nothing,
    // so the restart still launches from the library's folder, not from pd/.
    vidratest::LogCapture cap;
    ASSERT_TRUE(VidraInit(VERSION_1));
    EXPECT_TRUE(cap.Contains("VidraInit Already Init."));
    const int iOld = PidOf(0);
    std::future<bool> watch = Watch(0);
    ASSERT_TRUE(Peer().Ok("orv", "exit 0"));
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.get());
    ASSERT_TRUE(vidratest::WaitFor([iOld] { return Connected(0) && PidOf(0) != iOld; }));
    EXPECT_EQ(vidratest::CommandLineOf(PidOf(0)).at(0), vidratest::BinDir() + "/Mediahost.exe");
}

TEST_F(Restart, ABrokenPipeEndsTheProcessAndResetsTheEvents) {
    vidratest::LogCapture cap;
    const int iOld = PidOf(0);
    std::future<bool> watch = Watch(0);
    // A text that is no request marks the receiver's pipe as broken.
    ASSERT_TRUE(Peer().Ok("orv", "raw dtoc xxxxx"));
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.get());
    EXPECT_TRUE(cap.Contains("TerminateProcess start."));
    EXPECT_TRUE(cap.Contains("TerminateProcess end."));
    EXPECT_FALSE(vidratest::IsAlive(iOld));
    ASSERT_TRUE(vidratest::WaitFor([] { return Connected(0); }));
    const int iNew = PidOf(0);
    EXPECT_NE(iNew, iOld);

    // The new watch waits on the new process: it does not return at once.
    std::future<bool> again = Watch(0);
    EXPECT_FALSE(Ready(again, std::chrono::milliseconds(300)));
    ASSERT_TRUE(Peer().Ok("orv", "exit 0"));
    ASSERT_TRUE(Ready(again));
    EXPECT_TRUE(again.get());
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()), 1);
}

TEST_F(Restart, APipeThatBreaksEndsTheProcessAndANewOneConnects) {
    struct Case {
        const char* szName;
        int type;
        const char* szCue;
    };
    const Case cases[] = {
        {"the peer closes its requests' pipe", 0, "close dtoc"},
        {"the peer closes the replies' pipe", 1, "close ctod"},
        {"the other-vendor peer closes its requests' pipe", 1, "close dtoc"},
        {"the own-device peer closes the replies' pipe", 0, "close ctod"},
        {"a length of 0xFFFFFFFF", 0, "bytes dtoc ffffffff"},
        {"a length one over the cap", 1, "bytes dtoc 01000001"},
        {"a short frame, then the close", 0, "bytes dtoc 6400000061626364 close"},
        {"10 MB of raw bytes", 1, "bytes dtoc fill:10485760"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        vidratest::LogCapture cap;
        const int iOld = PidOf(c.type);
        std::future<bool> watch = Watch(c.type);
        ASSERT_TRUE(Peer().WaitPipesConnected(c.type == 0 ? "orv" : "third"));
        // The client may close its end before the peer has written all (10 MB).
        const std::string strReply = Peer().Command(c.type == 0 ? "orv" : "third", c.szCue);
        ASSERT_TRUE(strReply == "ok" || strReply == "err not connected") << strReply;
        ASSERT_TRUE(Ready(watch));
        EXPECT_TRUE(watch.get());
        EXPECT_TRUE(cap.Contains("Pipe is err. SetEvent(m_hDisconnectToDpEvent)!")) << cap.All();
        EXPECT_TRUE(cap.Contains("TerminateProcess end."));
        EXPECT_TRUE(vidratest::WaitFor([iOld] { return !vidratest::IsAlive(iOld); }));
        ASSERT_TRUE(vidratest::WaitFor([&] { return Connected(c.type) && PidOf(c.type) != iOld; }));
        EXPECT_TRUE(vidratest::IsAlive(PidOf(c.type)));
    }
}

TEST_F(Restart, AnUnknownTypeIsRefused) {
    vidratest::LogCapture cap;
    bool bFlag = false;
    EXPECT_FALSE(VidraRestart(2, VERSION_0, bFlag));
    EXPECT_TRUE(cap.Contains("[type=2]VidraRestart.--type is error."));
}

TEST_F(Restart, AWatchReturnsOnceTheLibraryIsStoppedAndLaunchesNothing) {
    vidratest::LogCapture cap;
    std::future<bool> watch = Watch(0);
    std::future<bool> watchThird = Watch(1);
    ASSERT_TRUE(vidratest::WaitFor([&] { return cap.Contains("GetDPStatus begin"); }));
    VidraUninit();
    ASSERT_TRUE(Ready(watch));
    ASSERT_TRUE(Ready(watchThird));
    EXPECT_TRUE(watch.get());
    EXPECT_TRUE(watchThird.get());
    EXPECT_FALSE(cap.Contains("Start VidraRestart."));
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()), 0);
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::ThirdSendPipe()), 0);
    // Stopped, nothing is watched: the next call refuses instead of spinning.
    bool bFlag = false;
    EXPECT_FALSE(VidraRestart(0, VERSION_0, bFlag));
    ASSERT_TRUE(VidraInit(VERSION_0));  // for TearDown
}

TEST_F(Restart, TheNotLaunchedFlagComesOnlyFromTheFirstCheck) {
    // The other-vendor manager starts again from a folder without its
    // executable: nothing is launched.
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    {
        vidratest::LogCapture cap;
        // Its first check is still to come (no watch runs now).
        third.UnInit();
        FirstCheckAccess::Rearm(third);
        third.Init("/nonexistent-vidra-folder", VERSION_0);
        ASSERT_TRUE(vidratest::WaitFor([&] { return cap.Contains("Init decodeprocess fail."); }));
    }
    bool bNotLaunched = false;
    std::future<bool> watch = Watch(1, &bNotLaunched);
    ASSERT_TRUE(Ready(watch));
    EXPECT_TRUE(watch.get());
    EXPECT_TRUE(bNotLaunched);
    // The restart launched it from the library's folder.
    ASSERT_TRUE(vidratest::WaitFor([] { return Connected(1); }));
    ASSERT_TRUE(vidratest::IsAlive(PidOf(1)));

    third.UnInit();
    third.Init("/nonexistent-vidra-folder", VERSION_0);
    ASSERT_TRUE(vidratest::WaitFor([&] { return third.IsInitFinished(); }));
    bNotLaunched = false;
    std::future<bool> second = Watch(1, &bNotLaunched);
    ASSERT_TRUE(Ready(second));
    EXPECT_TRUE(second.get());
    EXPECT_FALSE(bNotLaunched);
}

TEST_F(Restart, TenKillsEndWithOneLiveProcessOfEachKindAndNoZombie) {
    std::atomic<bool> bStop{false};
    auto watchdog = [&](int type) {
        bool bFlag = false;
        while (VidraRestart(type, VERSION_0, bFlag) && !bStop.load()) {
        }
    };
    std::thread orvDog(watchdog, 0);
    std::thread thirdDog(watchdog, 1);
    for (int iRound = 0; iRound < 10; ++iRound) {
        const int type = iRound % 2;
        const int iOld = PidOf(type);
        ASSERT_TRUE(vidratest::IsAlive(iOld)) << iRound;
        ::kill(iOld, SIGKILL);
        ASSERT_TRUE(vidratest::WaitFor(
            [&] {
                const int iNew = PidOf(type);
                return iNew != 0 && iNew != iOld && vidratest::IsAlive(iNew) && Connected(type);
            },
            std::chrono::milliseconds(10000)))
            << iRound;
    }
    EXPECT_TRUE(vidratest::WaitFor([] {
        return vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()) == 1 &&
               vidratest::CountLiveWithPipe(vidratest::ThirdSendPipe()) == 1;
    }));
    // A second launch over the same pipes, were there one, shows within this window.
    EXPECT_TRUE(vidratest::StaysFalse(
        [] {
            return vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()) != 1 ||
                   vidratest::CountLiveWithPipe(vidratest::ThirdSendPipe()) != 1;
        },
        std::chrono::milliseconds(200)));
    EXPECT_TRUE(vidratest::WaitFor([] { return vidratest::CountZombieChildren() == 0; }));

    bStop = true;
    VidraUninit();
    orvDog.join();
    thirdDog.join();
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()), 0);
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::ThirdSendPipe()), 0);
    EXPECT_TRUE(vidratest::WaitFor([] { return vidratest::CountZombieChildren() == 0; }));
    ASSERT_TRUE(VidraInit(VERSION_0));  // for TearDown
}

TEST(RestartRace, AStopDuringARestartLeavesNoDecodeProcessBehind) {
    // The watchdog sees its process end and restarts it while the client stops
    // the library: whichever comes first, nothing runs afterwards.
    for (int iRound = 0; iRound < 5; ++iRound) {
        ASSERT_TRUE(VidraInit(VERSION_0));
        ASSERT_TRUE(vidratest::WaitFor([] { return Connected(0) && Connected(1); }));
        std::thread watchdog([] {
            bool bFlag = false;
            while (VidraRestart(0, VERSION_0, bFlag)) {
            }
        });
        ::kill(PidOf(0), SIGKILL);
        // Not a wait: odd rounds let the watchdog get further into its restart.
        if (iRound % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5 * iRound));
        VidraUninit();
        watchdog.join();
        // A process launched behind the stop, were there one, shows within this window.
        EXPECT_TRUE(vidratest::StaysFalse(
            [] {
                return vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()) != 0 ||
                       vidratest::CountLiveWithPipe(vidratest::ThirdSendPipe()) != 0;
            },
            std::chrono::milliseconds(100)))
            << iRound;
    }
}
