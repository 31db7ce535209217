// The exported CPlayStream against the simulated decode processes: each of
// the four decode-process kinds starts through the library's own players,
// takes input, stops, starts again on the same player, and a start of
// another kind replaces the player; snapshots, pass-through and fisheye reach
// the decode process through the facade.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;

namespace {

int CountState(vidratest::CRecorder& rec, int iState) {
    int iCount = 0;
    for (const vidratest::Delivery& d : rec.Deliveries())
        if (d.iState == iState) ++iCount;
    return iCount;
}

// How many requests of the event the running decode process of the kind received.
int PeerCount(const char* szKind, const std::string& strEvent) {
    int iOrv = 0, iThird = 0;
    VidraGetDecodeProgressPid(iOrv, iThird);
    const long lPid = std::string(szKind) == "orv" ? iOrv : iThird;
    int iCount = 0;
    for (const vidratest::JournalLine& line : vidratest::Peer().Journal(szKind))
        if (line.lPid == lPid && line.strDir == "recv" && line.strChannel == "ctod" &&
            line.strText.find("<event>" + strEvent + "</event>") != std::string::npos)
            ++iCount;
    return iCount;
}

class PlayStreamE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vidratest::InitBothJoined());
    }
    void TearDown() override { VidraUninit(); }

    static PlayStreamParam Param(int iDeviceType, int iEnumType) {
        PlayStreamParam param;
        param.strDeviceType = iDeviceType;
        param.enumType = iEnumType;
        param.hwnd = reinterpret_cast<HWND>(0x4242);
        param.stLogInfo.iHandle = 40 + iDeviceType * 2 + iEnumType;
        return param;
    }
};

TEST_F(PlayStreamE2e, EachDecodeProcessKindStartsFeedsStopsAndStartsAgain) {
    struct Row {
        int iDeviceType, iEnumType;
    } rows[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "device " << row.iDeviceType << " type " << row.iEnumType);
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        ASSERT_TRUE(stream.StartPlayStream(Param(row.iDeviceType, row.iEnumType)));
        ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
        EXPECT_TRUE(stream.IsPlay());
        std::vector<unsigned char> chunk(4096, 0x5A);
        EXPECT_EQ(INPUT_STREAM_ACCEPTED, stream.InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size())));
        stream.Stop();
        EXPECT_FALSE(stream.IsPlay());
        EXPECT_TRUE(stream.IsEnable());
        ASSERT_TRUE(stream.StartPlayStream(Param(row.iDeviceType, row.iEnumType)));
        ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 2; }));
        EXPECT_EQ(0, CountState(rec, 2));
    }
}

// A client whose state callback and decoded-data callback throw every time
// keeps running: each throw is logged at error, later frames and states keep
// coming, and the stream starts again after a stop.
TEST_F(PlayStreamE2e, CallbacksThatThrowAreLoggedAndDeliveryGoesOn) {
    static std::atomic<int> s_iDecoded{0};
    s_iDecoded = 0;
    vidratest::LogCapture log;
    vidratest::CRecorder rec;
    rec.m_hook = [](const vidratest::Delivery& d) {
        throw std::runtime_error("state " + std::to_string(d.iState) + " refused");
    };
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(stream.StartPlayStream(Param(0, 0)));
    ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
    ASSERT_TRUE(stream.SetDecDataCallBack(
        [](const char*, int, FRAME_INFO*, void*) {
            ++s_iDecoded;
            throw std::runtime_error("decoded data refused");
        },
        nullptr));
    // A decoded frame is handed over when the next one's header arrives; the
    // decode process answers only once the incoming pipe is connected, so the
    // stream is fed until two have come.
    std::vector<unsigned char> chunk(512, 0x5A);
    EXPECT_TRUE(vidratest::WaitFor([&] {
        EXPECT_EQ(INPUT_STREAM_ACCEPTED, stream.InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size())));
        return s_iDecoded.load() >= 2;
    }));
    stream.Stop();
    ASSERT_TRUE(stream.StartPlayStream(Param(0, 0)));
    ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 2; }));
    EXPECT_TRUE(vidratest::WaitFor([&] {
        return log.Contains("a callback threw: state 1 refused") && log.Contains("a callback threw: decoded data refused");
    }));
    for (const vidratest::LogLine& line : log.Lines()) {
        if (line.text.find("a callback threw") != std::string::npos) {
            EXPECT_EQ(5, line.level) << line.text;  // error
        }
    }
}

TEST_F(PlayStreamE2e, AStartOfAnotherFamilyPlaysOnTheOtherDecodeProcess) {
    vidratest::CRecorder rec;
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(stream.StartPlayStream(Param(0, 0)));
    ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
    const int iFreesBefore = PeerCount("orv", "free_resource");
    const int iThirdStarts = PeerCount("third", "start_play");
    ASSERT_TRUE(stream.StartPlayStream(Param(1, 0)));
    ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 2; }));
    // The own-device player gave its resource back; the other-vendor one plays.
    EXPECT_EQ(iFreesBefore + 1, PeerCount("orv", "free_resource"));
    EXPECT_EQ(iThirdStarts + 1, PeerCount("third", "start_play"));
    std::vector<unsigned char> chunk(1024, 1);
    EXPECT_EQ(INPUT_STREAM_ACCEPTED, stream.InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size())));
}

}  // namespace

namespace {

TEST_F(PlayStreamE2e, DelPlayStreamBaseLeavesTheResourceWithTheDecodeProcess) {
    vidratest::CRecorder rec;
    const int iAppliesBefore = PeerCount("orv", "apply_resource");
    const int iFreesBefore = PeerCount("orv", "free_resource");
    {
        CPlayStream stream(&rec, true);
        ASSERT_TRUE(stream.StartPlayStream(Param(0, 1)));
        ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
        stream.DelPlayStreamBase();
        EXPECT_FALSE(stream.IsEnable());
        std::vector<unsigned char> chunk(512, 3);
        EXPECT_EQ(INPUT_STREAM_FAILED, stream.InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size())));
        EXPECT_EQ(iFreesBefore, PeerCount("orv", "free_resource"));
        // A new player asks for a resource of its own.
        ASSERT_TRUE(stream.StartPlayStream(Param(0, 1)));
        ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 2; }));
        EXPECT_EQ(iAppliesBefore + 2, PeerCount("orv", "apply_resource"));
    }
    // Only the second player, deleted with its CPlayStream, gave its resource back.
    EXPECT_EQ(iFreesBefore + 1, PeerCount("orv", "free_resource"));
}

// The general interface needs no stream, only the connected own-device process.
// Entries of a /proc folder of a process (its threads, its descriptors).
std::size_t ProcEntries(long lPid, const char* szFolder) {
    std::error_code ec;
    std::size_t uCount = 0;
    const std::string strDir = "/proc/" + std::to_string(lPid) + "/" + szFolder;
    for (auto it = std::filesystem::directory_iterator(strDir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++uCount;
    return uCount;
}

// Streams that come and go leave the decode process as it was: each freed
// resource gives back its thread and its pipes there.
TEST_F(PlayStreamE2e, ManyStreamCyclesLeaveTheDecodeProcessThreadsAndDescriptorsBounded) {
    int iOrv = 0, iThird = 0;
    VidraGetDecodeProgressPid(iOrv, iThird);
    ASSERT_GT(iOrv, 0);
    auto cycle = [&] {
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        ASSERT_TRUE(stream.StartPlayStream(Param(0, 0)));
        ASSERT_TRUE(vidratest::WaitFor([&] { return CountState(rec, 1) == 1; }));
        std::vector<unsigned char> chunk(512, 0x33);
        EXPECT_EQ(INPUT_STREAM_ACCEPTED, stream.InputStreamData(chunk.data(), static_cast<unsigned>(chunk.size())));
    };
    const int iFreesBefore = PeerCount("orv", "free_resource");
    cycle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(vidratest::WaitFor([&] { return PeerCount("orv", "free_resource") == iFreesBefore + 1; }));
    const std::size_t uThreads = ProcEntries(iOrv, "task");
    const std::size_t uFds = ProcEntries(iOrv, "fd");
    ASSERT_GT(uThreads, 0u);
    for (int i = 0; i < 60; ++i) {
        cycle();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(vidratest::WaitFor([&] { return PeerCount("orv", "free_resource") == iFreesBefore + 61; }));
    EXPECT_TRUE(vidratest::WaitFor([&] { return ProcEntries(iOrv, "task") <= uThreads; }))
        << ProcEntries(iOrv, "task") << " > " << uThreads;
    EXPECT_TRUE(vidratest::WaitFor([&] { return ProcEntries(iOrv, "fd") <= uFds; }))
        << ProcEntries(iOrv, "fd") << " > " << uFds;
    int iOrvAfter = 0;
    VidraGetDecodeProgressPid(iOrvAfter, iThird);
    EXPECT_EQ(iOrv, iOrvAfter);
}

TEST_F(PlayStreamE2e, TheGeneralInterfaceReachesTheOwnDeviceDecodeProcess) {
    const int iBefore = PeerCount("orv", "st_general_interface");
    EXPECT_EQ(0, CPlayStream::stGeneralInterface(1, 2, 3));
    EXPECT_EQ(iBefore + 1, PeerCount("orv", "st_general_interface"));
}

}  // namespace

// Pictures, pass-through and fisheye: a snapshot that the decode process
// writes becomes the stream's last snapshot, and the other-vendor stream
// refuses fisheye correction with its code.
TEST_F(PlayStreamE2e, SnapshotsBecomeTheLastSnapshotAndFisheyeIsTheOwnDevicesOnly) {
    char szDir[] = "/tmp/vpice-XXXXXX";
    const std::string strDir = ::mkdtemp(szDir);
    for (int iDevice = 0; iDevice < 2; ++iDevice) {
        SCOPED_TRACE(iDevice);
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        PlayStreamParam param;
        param.strDeviceType = iDevice;
        param.hwnd = reinterpret_cast<HWND>(0x4242);
        ASSERT_TRUE(stream.StartPlayStream(param));
        ASSERT_TRUE(vidratest::WaitFor([&] { return stream.IsPlay(); }));
        SnapshotParam snap;
        snap.system_config_save_path = strDir;
        snap.custom_filename = "stream" + std::to_string(iDevice);
        ASSERT_TRUE(stream.Snapshot(snap));
        const std::string strPath = strDir + "/" + snap.custom_filename + ".jpg";
        EXPECT_EQ(stream.GetLastSnapshotPath(), strPath);
        EXPECT_EQ(stream.GetLastSnapshotFileInfo().picture_path, strPath);
        EXPECT_GT(stream.GetLastSnapshotFileInfo().picture_size, 0u);
        EXPECT_TRUE(std::ifstream(strPath).good());
        std::string strOut;
        int iLen = 0;
        EXPECT_EQ(stream.Tptm_Interface("{}", 2, strOut, iLen), 0);
        EXPECT_EQ(iLen, static_cast<int>(strOut.size()));
        const int iSubPort = stream.FishEyeSetParam(FishEyeCorrectType(0), FishEyePlaceType(0), nullptr, 0);
        EXPECT_EQ(iSubPort, iDevice == 0 ? 1 : static_cast<int>(kNotSupported));
        // A stopped stream refuses before it asks: the last snapshot stays.
        stream.Stop();
        EXPECT_FALSE(stream.Snapshot(snap));
        EXPECT_EQ(stream.GetLastSnapshotPath(), strPath);
    }
    std::filesystem::remove_all(strDir);
}
