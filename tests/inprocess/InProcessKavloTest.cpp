// A stream played in the client's process through the exported CPlayStream on
// the stand-in player library: the access-gateway header is rebuilt, frames
// are shown, the first frame and a snapshot reach the client, controls act on
// the library, and stop ends everything.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "gdi/WinGdi.h"
#include "inprocess/PlayNoProcessStream.h"
#include "core/CallBackRecorder.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

namespace {

using namespace VIDRA;
using vidratest::WaitFor;

// Looks through the recorded deliveries from the oldest on, so with several of one state the path
// is that of the first. `*pPath` is written only on a match. A call looks once and does not wait,
// so the tests repeat it through WaitFor.
bool HasState(vidratest::CRecorder& rec, int iState, std::string* pPath = nullptr) {
    for (const vidratest::Delivery& d : rec.Deliveries())
        if (d.iState == iState) {
            if (pPath != nullptr) *pPath = d.strPicPath;
            return true;
        }
    return false;
}

class InProcessKavlo : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(VidraInit(VERSION_2));  // no decode processes: in-process play only
        ASSERT_TRUE(m_api.Bind(Base::GetLibraryPath("Vidra.dll", 0) + "/Kavlo.dll"));
        m_api.KavloTest_Reset();
    }
    void TearDown() override {
        m_api.KavloTest_Reset();
        VidraUninit();
    }
    kavlotest::KavloTestApi m_api;
};

TEST_F(InProcessKavlo, PlaysAGatewayStreamWithFirstFrameSnapshotAndControls) {
    kmedia::MediaSpec spec;
    spec.eHeader = kmedia::HeaderKind::Qzel;
    spec.uFrameCount = 40;
    const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    // The header goes in through `head_data`, and feeding starts behind it at kHeaderSize, so
    // these bytes are not handed over twice. The start record holds a bare pointer into this
    // vector, which is declared outside the block to outlive the stream.
    std::vector<std::uint8_t> head(data.begin(), data.begin() + kmedia::kHeaderSize);

    // Outlives the stream, which is given its address for callbacks.
    vidratest::CRecorder rec;
    {
        CPlayStream stream(&rec, true);
        PlayStreamParam param;
        param.iProcessMode = 3;
        param.enumType = 1;  // recorded: held back chunks are retried
        param.head_data = head.data();
        param.head_data_size = static_cast<std::uint32_t>(head.size());
        param.hwnd = reinterpret_cast<HWND>(0x77);
        param.stLogInfo.iHandle = 61;
        ASSERT_TRUE(stream.StartPlayStream(param));
        ASSERT_TRUE(stream.IsPlay());
        ASSERT_TRUE(WaitFor([&] { return HasState(rec, 1); }));
        for (std::size_t uPos = kmedia::kHeaderSize; uPos < data.size(); uPos += 512) {
            // The last chunk is cut to what is left: 1300 bytes behind the header go in as 512,
            // 512 and 276.
            const unsigned int uChunk = static_cast<unsigned int>(std::min<std::size_t>(512, data.size() - uPos));
            ASSERT_EQ(0, static_cast<int>(stream.InputStreamData(const_cast<unsigned char*>(data.data()) + uPos, uChunk)));
        }
        // Accepted input does not yet mean a shown frame, so the size and snapshot checks wait for
        // state 15, the first frame.
        ASSERT_TRUE(WaitFor([&] { return HasState(rec, 15); }));

        unsigned int uWidth = 0, uHeight = 0;
        EXPECT_TRUE(stream.GetPictureSize(uWidth, uHeight));
        EXPECT_EQ(spec.uWidth, uWidth);
        EXPECT_EQ(spec.uHeight, uHeight);
        int iId = 0;
        EXPECT_TRUE(stream.DrawGraph(0, iId, "<sharp><type>1</type><color>255</color><point>10,10;100,80</point></sharp>"));
        // The id comes back through the reference; starting from 0, a 1 shows that it was written.
        EXPECT_EQ(1, iId);
        EXPECT_TRUE(stream.Pause(true));
        EXPECT_TRUE(stream.Pause(false));
        EXPECT_EQ(2, stream.SetSpeedTo(2, 0, 0, nullptr));
        EXPECT_EQ(2, stream.GetPlaySpeed());
        EXPECT_TRUE(stream.Normal(false));
        // Ordinary speed reads as 0, not 1, so this shows that Normal undid the 2 set above.
        EXPECT_EQ(0, stream.GetPlaySpeed());

        SnapshotParam snap;
        snap.system_config_save_path = ::testing::TempDir() + "vidra_inprocess_e2e";
        snap.custom_filename = "pic";
        EXPECT_TRUE(stream.Snapshot(snap));
        std::string strPath;
        // Snapshot's return value carries no path; the file's path arrives later with state 14.
        // The wait is fatal on failure because the stat below needs that path.
        ASSERT_TRUE(WaitFor([&] { return HasState(rec, 14, &strPath); }));
        struct stat st {};
        EXPECT_EQ(0, ::stat(strPath.c_str(), &st)) << strPath;
        EXPECT_GT(st.st_size, 0);

        stream.Stop();
        EXPECT_FALSE(stream.IsPlay());
        // The shape drawn above is gone once the stream has stopped.
        EXPECT_EQ(0, stream.GetGraphNum(0));
    }
    EXPECT_GT(m_api.KavloTest_CallCount("Vornex_InputData"), 0);
}

// The player's overlay drawn on the frames the stand-in library shows: a hook
// in place of the player's own registration draws through the player's draw
// callback, then reads the frame's pixels and writes the frame as a PNG.
struct FrameGrab {
    // Must be set before the hook is registered, as Hook passes it on unchecked.
    VIDRA::CPlayNoProcessStream* pPlayer = nullptr;
    std::atomic<int> iFrames{0};
    std::atomic<int> iRedInside{0};
    std::string strPng;
    static void Hook(HDC hDc, void* pUser) {
        auto* pSelf = static_cast<FrameGrab*>(pUser);
        VIDRA::CPlayNoProcessStream::DrawCallBackFun0(hDc, pSelf->pPlayer);
        // The point 60,50 lies inside the rectangle 20,20 to 120,90, and colour 255 equals
        // RGB(255, 0, 0) because a COLORREF keeps red in its lowest byte. Read only after the
        // overlay call, otherwise it would show the bare frame.
        if (GetPixel(hDc, 60, 50) == RGB(255, 0, 0)) ++pSelf->iRedInside;
        // The old value is 0 for the first frame alone, so one PNG is written. Counting here,
        // after the red check, means a frame counted in iFrames has already had its pixel judged.
        if (pSelf->iFrames++ == 0) WritePng(hDc, pSelf->strPng.c_str());
    }
};

TEST_F(InProcessKavlo, OverlayShapesAreDrawnOnTheShownFrames) {
    // The setting is static and would carry over into later tests, so its old value is kept and
    // put back at the end.
    const int iOld = CVpConfig::m_iIsOpenDrawCallbak.load();
    CVpConfig::m_iIsOpenDrawCallbak = 1;
    kmedia::MediaSpec spec;
    spec.uFrameCount = 10;
    const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    std::vector<std::uint8_t> head(data.begin(), data.begin() + kmedia::kHeaderSize);
    FrameGrab grab;
    grab.strPng = ::testing::TempDir() + "vidra_inprocess_frame.png";
    // Removes a picture left by an earlier run, which would otherwise satisfy the file check at
    // the end.
    std::remove(grab.strPng.c_str());
    {
        VIDRA::CPlayNoProcessStream player(nullptr, true);
        grab.pPlayer = &player;
        PlayStreamParam param;
        param.enumType = 1;
        param.head_data = head.data();
        param.head_data_size = static_cast<std::uint32_t>(head.size());
        ASSERT_TRUE(player.Play(param, SVAC_X509CertInfo()));
        int iId = 0;
        // Drawn before any input is fed, so that even the first frame carries the shape; a frame
        // without it would make the two counts differ.
        player.DrawGraph(0, iId,
                         "<sharp><type>1</type><solid>1</solid><color>255</color><point>20,20;120,90</point>"
                         "<ovalsolid>1</ovalsolid></sharp>");
        ASSERT_TRUE(player.Wrapper().RegisterDrawFun(0, &FrameGrab::Hook, &grab, 0));
        for (std::size_t uPos = kmedia::kHeaderSize; uPos < data.size(); uPos += 512) {
            const unsigned int uChunk = static_cast<unsigned int>(std::min<std::size_t>(512, data.size() - uPos));
            ASSERT_EQ(0, static_cast<int>(player.InputStreamData(const_cast<unsigned char*>(data.data()) + uPos, uChunk)));
        }
        ASSERT_TRUE(WaitFor([&] { return grab.iFrames.load() >= 3; }));
        // Stopped before the counts are compared, since a frame in the middle of Hook could have
        // raised one and not yet the other.
        player.Stop();
        EXPECT_EQ(grab.iFrames.load(), grab.iRedInside.load());
    }
    CVpConfig::m_iIsOpenDrawCallbak = iOld;
    struct stat st {};
    EXPECT_EQ(0, ::stat(grab.strPng.c_str(), &st));
    EXPECT_GT(st.st_size, 0);
}

}  // namespace
