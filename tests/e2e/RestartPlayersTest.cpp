// Players across a decode-process restart: for each player kind that lives in
// a decode process (own-device stream, other-vendor stream, other-vendor
// record file), restarted while it plays or while it is stopped, the same
// object plays again on the new process, and an object left from before the
// restart never controls the resource a newer object holds there (the new
// peer's resource states and its request journal are the oracle).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;

namespace {

enum class Kind { kOrvStream, kThirdStream, kThirdFile };

const char* PeerKind(Kind eKind) { return eKind == Kind::kOrvStream ? "orv" : "third"; }
int TypeOf(Kind eKind) { return eKind == Kind::kOrvStream ? 0 : 1; }

int PidOf(int type) {
    int iOrv = 0, iThird = 0;
    VidraGetDecodeProgressPid(iOrv, iThird);
    return type == 0 ? iOrv : iThird;
}

bool Joined(int type) {
    return type == 0 ? vidratest::Joined(COrvDecodeProcessMgr::Instance())
                     : vidratest::Joined(CThirdDecodeProcessMgr::Instance());
}

int CountState(vidratest::CRecorder& rec, int iState) {
    int iCount = 0;
    for (const vidratest::Delivery& d : rec.Deliveries())
        if (d.iState == iState) ++iCount;
    return iCount;
}

// Requests of these events that the process lPid received.
int ControlsReceived(const char* szKind, long lPid) {
    static const char* const kEvents[] = {"stop",       "pause",           "control_sound", "set_played_time",
                                          "set_play_pos", "free_resource", "normal_play"};
    int iCount = 0;
    for (const vidratest::JournalLine& line : vidratest::Peer().Journal(szKind)) {
        if (line.lPid != lPid || line.strDir != "recv" || line.strChannel != "ctod") continue;
        for (const char* szEvent : kEvents)
            if (line.strText.find(std::string("<event>") + szEvent + "</event>") != std::string::npos) ++iCount;
    }
    return iCount;
}

std::string PeerState(const char* szKind, std::uint32_t uId) {
    vidratest::PeerStreamStats stats;
    return vidratest::Peer().Stats(szKind, uId, stats) ? stats.strState : std::string();
}

// One player of a kind behind the exported classes.
class Player {
public:
    Player(Kind eKind, const std::string& strFile) : m_eKind(eKind), m_strFile(strFile) {
        if (eKind == Kind::kThirdFile)
            m_pFile.reset(new CPlayLocalFile(&m_rec));
        else
            m_pStream.reset(new CPlayStream(&m_rec, true));
    }
    // Starts and waits until it plays.
    bool Start() {
        if (m_pFile != nullptr) {
            LOGINFO stLog;
            return m_pFile->StartPlayFile(m_strFile, reinterpret_cast<HWND>(0x4343), false, 0, "", stLog, "", 0,
                                          false, 0, 0, 0, 0, 1) &&
                   m_pFile->IsPlay();
        }
        const int iStarted = CountState(m_rec, 1);
        PlayStreamParam param;
        param.strDeviceType = m_eKind == Kind::kOrvStream ? 0 : 1;
        param.enumType = 0;
        param.hwnd = reinterpret_cast<HWND>(0x4242);
        if (!m_pStream->StartPlayStream(param)) return false;
        return vidratest::WaitFor([&] { return CountState(m_rec, 1) == iStarted + 1; }) && m_pStream->IsPlay();
    }
    void Stop() {
        if (m_pFile != nullptr)
            m_pFile->StopPlay();
        else
            m_pStream->Stop();
    }
    bool IsPlay() const { return m_pFile != nullptr ? m_pFile->IsPlay() : m_pStream->IsPlay(); }
    bool Pause(bool bPause) { return m_pFile != nullptr ? m_pFile->Pause(bPause) : m_pStream->Pause(bPause); }
    bool Seek(unsigned uSeconds) {
        return m_pFile != nullptr ? m_pFile->SetPlayedTime(uSeconds) : m_pStream->SetPlayedTime(uSeconds);
    }
    int LastError() { return m_pFile != nullptr ? m_pFile->GetLastError() : m_pStream->GetLastError(); }
    bool Input(std::size_t uBytes) {
        std::vector<unsigned char> chunk(uBytes, 0x3C);
        return m_pStream->InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size())) ==
               INPUT_STREAM_ACCEPTED;
    }
    bool IsStream() const { return m_pStream != nullptr; }
    vidratest::CRecorder& Recorder() { return m_rec; }

private:
    Kind m_eKind;
    std::string m_strFile;
    vidratest::CRecorder m_rec;
    std::unique_ptr<CPlayStream> m_pStream;
    std::unique_ptr<CPlayLocalFile> m_pFile;
};

class RestartPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        char szName[] = "/tmp/vidra-restart-XXXXXX";
        const int fd = ::mkstemp(szName);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "QZEL record", 11), 11);
        ::close(fd);
        m_strFile = szName;
        ASSERT_TRUE(VidraInit(VERSION_0));
        ASSERT_TRUE(vidratest::WaitFor([] { return Joined(0) && Joined(1); }));
    }
    void TearDown() override {
        VidraUninit();
        std::remove(m_strFile.c_str());
    }

    // Kills the process of the type under a watchdog and waits for the new one.
    static bool KillAndRestart(int type) {
        const int iOld = PidOf(type);
        std::future<bool> watch = std::async(std::launch::async, [type] {
            bool bFlag = false;
            return VidraRestart(type, VERSION_0, bFlag);
        });
        if (::kill(iOld, SIGKILL) != 0) return false;
        if (watch.wait_for(std::chrono::seconds(15)) != std::future_status::ready || !watch.get()) return false;
        return vidratest::WaitFor([&] { return Joined(type) && PidOf(type) != iOld; }) &&
               vidratest::Peer().WaitPipesConnected(type == 0 ? "orv" : "third");
    }

    std::string m_strFile;
};

// The stream's input is accepted and the peer counts every byte of it under
// resource 1 (the first grant of a new process).
bool InputReachesResourceOne(Player& player, const char* szKind, std::size_t uBytes) {
    return vidratest::Peer().WaitStreamConnected(szKind, 1, true) && player.Input(uBytes) &&
           vidratest::WaitFor([&] {
               vidratest::PeerStreamStats stats;
               return vidratest::Peer().Stats(szKind, 1, stats) && stats.uBytes == uBytes;
           });
}

struct Case {
    const char* szName;
    Kind eKind;
    bool bPlayingAtRestart;
};

const Case kCases[] = {
    {"own-device stream, restarted while playing", Kind::kOrvStream, true},
    {"own-device stream, restarted while stopped", Kind::kOrvStream, false},
    {"other-vendor stream, restarted while playing", Kind::kThirdStream, true},
    {"other-vendor stream, restarted while stopped", Kind::kThirdStream, false},
    {"other-vendor record file, restarted while playing", Kind::kThirdFile, true},
    {"other-vendor record file, restarted while stopped", Kind::kThirdFile, false},
};

}  // namespace

TEST_F(RestartPlayers, TheSameObjectPlaysAgainOnTheNewProcess) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        const char* szKind = PeerKind(c.eKind);
        Player player(c.eKind, m_strFile);
        ASSERT_TRUE(player.Start());
        if (!c.bPlayingAtRestart) player.Stop();
        ASSERT_TRUE(KillAndRestart(TypeOf(c.eKind)));

        // The replaced process's players learn it: a stream hears the
        // decode-process-lost state once; none plays any more.
        if (player.IsStream()) {
            ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(player.Recorder(), 502) >= 1; }));
            EXPECT_EQ(1, CountState(player.Recorder(), 502));
        }
        EXPECT_TRUE(vidratest::WaitFor([&] { return !player.IsPlay(); }));
        if (!player.IsStream() && c.bPlayingAtRestart) {
            // The file player has no such state: its next control fails.
            EXPECT_FALSE(player.Pause(true));
            EXPECT_EQ(static_cast<int>(kNotPlaying), player.LastError());
        }

        // The same object, stopped and started again, plays on the new
        // process with a resource of its own; its input reaches the peer.
        const long lNewPid = PidOf(TypeOf(c.eKind));
        player.Stop();
        ASSERT_TRUE(player.Start());
        EXPECT_EQ("playing", PeerState(szKind, 1));
        if (player.IsStream()) {
            EXPECT_TRUE(InputReachesResourceOne(player, szKind, 3000));
        } else {
            EXPECT_TRUE(player.Pause(true));
        }
        EXPECT_EQ(lNewPid, PidOf(TypeOf(c.eKind)));
    }
}

TEST_F(RestartPlayers, AnOldObjectNeverControlsWhatANewerOneHolds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        const char* szKind = PeerKind(c.eKind);
        Player oldPlayer(c.eKind, m_strFile);
        ASSERT_TRUE(oldPlayer.Start());
        if (!c.bPlayingAtRestart) oldPlayer.Stop();
        ASSERT_TRUE(KillAndRestart(TypeOf(c.eKind)));
        const long lNewPid = PidOf(TypeOf(c.eKind));

        // A new object takes the first resource of the new process, the id
        // the old object held before.
        Player newPlayer(c.eKind, m_strFile);
        ASSERT_TRUE(newPlayer.Start());
        ASSERT_EQ("playing", PeerState(szKind, 1));
        const int iControlsBefore = ControlsReceived(szKind, lNewPid);

        // The old object's controls fail with the not-playing code and send nothing.
        EXPECT_FALSE(oldPlayer.Pause(true));
        EXPECT_EQ(static_cast<int>(kNotPlaying), oldPlayer.LastError());
        EXPECT_FALSE(oldPlayer.Seek(2));
        EXPECT_EQ(static_cast<int>(kNotPlaying), oldPlayer.LastError());
        oldPlayer.Stop();
        EXPECT_FALSE(oldPlayer.IsPlay());
        EXPECT_EQ(iControlsBefore, ControlsReceived(szKind, lNewPid));
        EXPECT_EQ("playing", PeerState(szKind, 1));
        EXPECT_TRUE(newPlayer.IsPlay());
        if (newPlayer.IsStream()) {
            EXPECT_TRUE(InputReachesResourceOne(newPlayer, szKind, 2000));
        }
    }
    // Every old object is gone now: its deletion freed nothing of the new process.
}

// A stream whose request failed after its process was killed (the Stop's
// "stop" finds the pipe broken and tells it the process is lost) hears that
// once: the watchdog's replacement of the process does not tell it again.
TEST_F(RestartPlayers, AStreamWhoseRequestFailedAfterTheKillHearsTheLossOnce) {
    Player player(Kind::kOrvStream, m_strFile);
    ASSERT_TRUE(player.Start());
    const int iOld = PidOf(0);
    ASSERT_EQ(::kill(iOld, SIGKILL), 0);
    ASSERT_TRUE(vidratest::WaitFor([] { return vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()) == 0; }));
    player.Stop();
    ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(player.Recorder(), 502) >= 1; }));
    std::future<bool> watch = std::async(std::launch::async, [] {
        bool bFlag = false;
        return VidraRestart(0, VERSION_0, bFlag);
    });
    ASSERT_EQ(watch.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    ASSERT_TRUE(watch.get());
    ASSERT_TRUE(vidratest::WaitFor([&] { return Joined(0) && PidOf(0) != iOld; }));
    EXPECT_TRUE(vidratest::StaysFalse([&] { return CountState(player.Recorder(), 502) > 1; },
                                      std::chrono::milliseconds(500)));
    EXPECT_EQ(1, CountState(player.Recorder(), 502));
}
