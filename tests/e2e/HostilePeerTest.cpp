// The library against a decode process that misbehaves as a hostile
// environment would: a process that is frozen while a client feeds it, that
// answers late, twice or never, that is killed under a client that keeps
// calling; and a library whose pipes cannot be served or that is not started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "olog/OLog.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;
using namespace std::chrono_literals;
using vidratest::Peer;

namespace {

int PidOf(int type) {
    int iOrv = 0, iThird = 0;
    VidraGetDecodeProgressPid(iOrv, iThird);
    return type == 0 ? iOrv : iThird;
}

int CountState(const vidratest::CRecorder& rec, int iState) {
    int iCount = 0;
    for (const vidratest::Delivery& d : rec.Deliveries())
        if (d.iState == iState) ++iCount;
    return iCount;
}

PlayStreamParam LiveParam(int iDeviceType, int iHandle) {
    PlayStreamParam param;
    param.strDeviceType = iDeviceType;
    param.enumType = 0;
    param.hwnd = reinterpret_cast<HWND>(0x4242);
    param.stLogInfo.iHandle = iHandle;
    return param;
}

class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vidratest::InitBothJoined());
    }
    void TearDown() override {
        if (m_iFrozen > 0) ::kill(m_iFrozen, SIGCONT);
        VidraUninit();
        Peer().Ok("orv", "clear");
    }
    void Freeze(int iPid) {
        m_iFrozen = iPid;
        ASSERT_EQ(::kill(iPid, SIGSTOP), 0);
    }
    int m_iFrozen = 0;
};

}  // namespace

// A frozen decode process reads nothing: an input waits at most the write
// bound and then fails, and a Stop ends a waiting input at once.
TEST_F(HostilePeer, InputToAFrozenDecodeProcessFailsAtItsBoundAndStopEndsItAtOnce) {
    vidratest::CRecorder recA, recB;
    CPlayStream streamA(&recA, true), streamB(&recB, true);
    ASSERT_TRUE(streamA.StartPlayStream(LiveParam(0, 71)));
    ASSERT_TRUE(streamB.StartPlayStream(LiveParam(0, 72)));
    ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(recA, 1) == 1 && CountState(recB, 1) == 1; }));
    Freeze(PidOf(0));

    // Each feeder sends chunks far larger than the socket buffers until one fails.
    std::vector<unsigned char> chunk(1u << 20, 0x33);
    struct Feed {
        std::atomic<bool> bDone{false};
        std::atomic<int> iLast{-1};
        std::chrono::steady_clock::time_point tEnd;
    };
    Feed feedA, feedB;
    auto feeder = [&chunk](CPlayStream& stream, Feed& feed) {
        for (int i = 0; i < 64; ++i) {
            const InputStreamResult r = stream.InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size()));
            feed.iLast = r;
            if (r != INPUT_STREAM_ACCEPTED) break;
        }
        feed.tEnd = std::chrono::steady_clock::now();
        feed.bDone = true;
    };
    const auto t0 = std::chrono::steady_clock::now();
    std::thread threadA(feeder, std::ref(streamA), std::ref(feedA));
    std::thread threadB(feeder, std::ref(streamB), std::ref(feedB));
    // Both inputs wait for the frozen process.
    EXPECT_TRUE(vidratest::StaysFalse([&] { return feedA.bDone.load() || feedB.bDone.load(); }, 500ms));

    // B is stopped: its input returns at once, while "stop" itself still waits
    // for its reply.
    const auto tStop = std::chrono::steady_clock::now();
    std::thread stopper([&] { streamB.Stop(); });
    ASSERT_TRUE(vidratest::WaitFor([&] { return feedB.bDone.load(); }, 1500ms));
    EXPECT_LT(feedB.tEnd - tStop, 1000ms);
    EXPECT_EQ(feedB.iLast.load(), INPUT_STREAM_FAILED);

    // A gives up at the write bound (2750 ms), well before a second bound.
    ASSERT_TRUE(vidratest::WaitFor([&] { return feedA.bDone.load(); }, 6000ms));
    EXPECT_GE(feedA.tEnd - t0, 2700ms);
    EXPECT_LT(feedA.tEnd - t0, 5000ms);
    EXPECT_EQ(feedA.iLast.load(), INPUT_STREAM_FAILED);
    threadA.join();
    threadB.join();
    stopper.join();
    ::kill(m_iFrozen, SIGCONT);
    m_iFrozen = 0;
}

// One kill is one restart: clients that keep calling through the restart (a
// forwarded request, and streams made again and again) cannot make the new
// process look lost. The new process stays the only one, and serves.
TEST_F(HostilePeer, AKillUnderClientsThatKeepCallingGivesExactlyOneNewProcess) {
    std::atomic<bool> bStop{false};
    std::thread watchdog([] {
        bool bFlag = false;
        while (VidraRestart(0, VERSION_0, bFlag)) {
        }
    });
    std::vector<std::thread> clients;
    for (int i = 0; i < 3; ++i) {
        clients.emplace_back([&bStop] {
            while (!bStop.load()) CPlayStream::stGeneralInterface(1, 2, 3);
        });
    }
    for (int i = 0; i < 4; ++i) {
        clients.emplace_back([&bStop, i] {
            while (!bStop.load()) {
                vidratest::CRecorder rec;
                CPlayStream stream(&rec, true);
                stream.StartPlayStream(LiveParam(0, 80 + i));
            }
        });
    }
    // Every process of the own-device kind that the library ran in this test.
    std::vector<int> vecPids;
    std::atomic<bool> bSampling{true};
    std::thread sampler([&] {
        while (bSampling.load()) {
            const int iPid = PidOf(0);
            if (iPid != 0 && (vecPids.empty() || vecPids.back() != iPid)) vecPids.push_back(iPid);
            std::this_thread::sleep_for(1ms);
        }
    });
    const int iOld = PidOf(0);
    std::this_thread::sleep_for(200ms);  // the clients are under way
    ASSERT_EQ(::kill(iOld, SIGKILL), 0);
    int iNew = 0;
    ASSERT_TRUE(vidratest::WaitFor(
        [&] {
            iNew = PidOf(0);
            return iNew != 0 && iNew != iOld && vidratest::Joined(COrvDecodeProcessMgr::Instance());
        },
        10000ms));
    // A new process wrongly seen as lost is ended about 1.6 s after it starts:
    // keep calling well beyond that.
    EXPECT_TRUE(vidratest::StaysFalse([&] { return PidOf(0) != iNew; }, 4000ms));
    bStop = true;
    for (std::thread& t : clients) t.join();
    bSampling = false;
    sampler.join();
    EXPECT_EQ(PidOf(0), iNew);
    EXPECT_TRUE(vidratest::IsAlive(iNew));
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()), 1);
    // The pids seen: the old one and the new one (0 between them is skipped).
    EXPECT_EQ(vecPids, (std::vector<int>{iOld, iNew}));
    // The new process serves.
    EXPECT_EQ(0, CPlayStream::stGeneralInterface(1, 2, 3));
    vidratest::CRecorder rec;
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(stream.StartPlayStream(LiveParam(0, 90)));
    EXPECT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
    VidraUninit();
    watchdog.join();
    ASSERT_TRUE(vidratest::InitBothJoined());  // for TearDown
}

namespace {

// The peer's resources of the kind: id -> stats.
std::vector<std::pair<std::uint32_t, vidratest::PeerStreamStats>> PeerResources(const char* szKind) {
    std::vector<std::pair<std::uint32_t, vidratest::PeerStreamStats>> vecOut;
    const std::string strReply = Peer().Command(szKind, "resources");
    std::istringstream in(strReply.compare(0, 2, "ok") == 0 ? strReply.substr(2) : std::string());
    std::uint32_t uId = 0;
    while (in >> uId) {
        vidratest::PeerStreamStats stats;
        if (Peer().Stats(szKind, uId, stats)) vecOut.emplace_back(uId, stats);
    }
    return vecOut;
}

}  // namespace

// The decode process answers A's apply_resource late, after A stopped
// waiting, and just before its answer to B's (started 100 ms after A): B
// keeps its own grant, A plays on a grant of its own, each stream's bytes
// reach its own resource, and the late grant is given back.
TEST_F(HostilePeer, ALateGrantGoesToNoOtherStreamAndIsGivenBack) {
    ASSERT_TRUE(Peer().Fault("orv", "apply_resource", "late"));
    const std::size_t uBefore = PeerResources("orv").size();
    vidratest::CRecorder recA, recB;
    {
        CPlayStream streamA(&recA, true), streamB(&recB, true);
        std::thread startA([&] { EXPECT_TRUE(streamA.StartPlayStream(LiveParam(0, 61))); });
        std::this_thread::sleep_for(100ms);  // the order of the two starts, as a client makes them
        std::thread startB([&] { EXPECT_TRUE(streamB.StartPlayStream(LiveParam(0, 62))); });
        startA.join();
        startB.join();
        ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(recA, 1) == 1 && CountState(recB, 1) == 1; }));
        std::vector<unsigned char> chunkA(1000, 0xA1), chunkB(3000, 0xB2);
        ASSERT_EQ(INPUT_STREAM_ACCEPTED, streamA.InputStreamData(chunkA.data(), 1000));
        ASSERT_EQ(INPUT_STREAM_ACCEPTED, streamB.InputStreamData(chunkB.data(), 3000));
        // Three grants: A's late one (freed), B's and A's second; each stream
        // fed its own.
        ASSERT_TRUE(vidratest::WaitFor([&] {
            int iFreed = 0, iA = 0, iB = 0;
            const auto vecRes = PeerResources("orv");
            for (std::size_t i = uBefore; i < vecRes.size(); ++i) {
                const vidratest::PeerStreamStats& st = vecRes[i].second;
                if (st.strState == "freed" && st.uBytes == 0) ++iFreed;
                if (st.strState == "playing" && st.uBytes == 1000) ++iA;
                if (st.strState == "playing" && st.uBytes == 3000) ++iB;
            }
            return vecRes.size() == uBefore + 3 && iFreed == 1 && iA == 1 && iB == 1;
        }));
        EXPECT_EQ(CountState(recA, 2) + CountState(recB, 2), 0);
    }
    // Both deleted: no grant stays allocated.
    EXPECT_TRUE(vidratest::WaitFor([&] {
        const auto vecRes = PeerResources("orv");
        for (std::size_t i = uBefore; i < vecRes.size(); ++i)
            if (vecRes[i].second.strState != "freed") return false;
        return vecRes.size() == uBefore + 3;
    }));
}

// A decode-process stream started while the library is not started (before
// VidraInit, after VidraUninit) answers at once: StartPlayStream gives true
// (its parameters select a player), and the client hears play state 2 with
// the not-initialised code.
TEST(NotStarted, ADecodeProcessStreamStartedWhileTheLibraryIsStoppedFailsAtOnce) {
    for (int iRound = 0; iRound < 2; ++iRound) {
        SCOPED_TRACE(iRound == 0 ? "before VidraInit" : "after VidraUninit");
        if (iRound == 1) {
            ASSERT_TRUE(vidratest::InitBothJoined());
            VidraUninit();
        }
        for (int iDevice : {0, 1}) {
            SCOPED_TRACE(iDevice);
            vidratest::CRecorder rec;
            CPlayStream stream(&rec, true);
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_TRUE(stream.StartPlayStream(LiveParam(iDevice, 51)));
            EXPECT_LT(std::chrono::steady_clock::now() - t0, 1000ms);
            ASSERT_TRUE(vidratest::WaitFor([&] { return rec.Count() == 1; }, 2000ms));
            EXPECT_EQ(rec.Deliveries()[0].iState, 2);
            EXPECT_EQ(static_cast<std::uint32_t>(rec.Deliveries()[0].iErrCode), 0x0E410070u);
            EXPECT_FALSE(stream.IsPlay());
        }
    }
    // Started afterwards, the library plays as ever.
    ASSERT_TRUE(vidratest::InitBothJoined());
    vidratest::CRecorder rec;
    {
        CPlayStream stream(&rec, true);
        EXPECT_TRUE(stream.StartPlayStream(LiveParam(0, 52)));
        EXPECT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
    }
    VidraUninit();
}

// Pipes that cannot be served (a pipe folder that is a link, a socket path
// over the system's limit): VidraInit still returns true, no decode process
// is launched, the reason is logged at error, and a start hears play state 2
// with the pipe-folder code at once.
TEST(PipesRefused, NoProcessIsLaunchedAndEveryStartFailsAtOnceWithTheCode) {
    const std::string strGood = std::getenv("VIDRA_PIPE_DIR");
    char szReal[] = "/tmp/vpref-XXXXXX";
    const std::string strReal = ::mkdtemp(szReal);
    const std::string strLink = strReal + "-link";
    ASSERT_EQ(::symlink(strReal.c_str(), strLink.c_str()), 0);
    const std::string strLong = strReal + "/" + std::string(120, 'd');
    ASSERT_EQ(::mkdir(strLong.c_str(), 0700), 0);
    struct Case {
        const char* szName;
        std::string strDir;
        const char* szWhy;
    };
    const Case cases[] = {{"a link", strLink, "is a symbolic link"}, {"a long path", strLong, "over the limit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ::setenv("VIDRA_PIPE_DIR", c.strDir.c_str(), 1);
        vidratest::LogCapture cap;
        EXPECT_TRUE(VidraInit(VERSION_0));
        EXPECT_EQ(PidOf(0), 0);
        EXPECT_EQ(PidOf(1), 0);
        EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()), 0);
        bool bLogged = false;
        for (const vidratest::LogLine& line : cap.Lines())
            if (line.level == olog::kError && line.text.find(c.szWhy) != std::string::npos &&
                line.text.find("no decode process is launched") != std::string::npos)
                bLogged = true;
        EXPECT_TRUE(bLogged) << cap.All();
        for (int iDevice : {0, 1}) {
            vidratest::CRecorder rec;
            CPlayStream stream(&rec, true);
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_TRUE(stream.StartPlayStream(LiveParam(iDevice, 53)));
            ASSERT_TRUE(vidratest::WaitFor([&] { return rec.Count() == 1; }, 2000ms));
            EXPECT_LT(std::chrono::steady_clock::now() - t0, 2000ms);
            EXPECT_EQ(rec.Deliveries()[0].iState, 2);
            EXPECT_EQ(static_cast<std::uint32_t>(rec.Deliveries()[0].iErrCode), 0x0E410072u);
        }
        VidraUninit();
    }
    ::setenv("VIDRA_PIPE_DIR", strGood.c_str(), 1);
    ::rmdir(strLong.c_str());
    ::unlink(strLink.c_str());
    ::rmdir(strReal.c_str());
}
