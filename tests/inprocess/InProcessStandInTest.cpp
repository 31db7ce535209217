// A stream played in the client's process on each stand-in player library:
// the maker's (Kavlo.dll, the access-gateway header rebuilt into a media
// header) and Brisal's (brisal_play_plugin/play.dll, chosen by its header
// 04 04 04 04). Through the exported CPlayStream frames are shown, the first
// frame and a snapshot reach the client, controls act on the library and stop
// ends everything; the player's overlay is drawn on the frames the library
// shows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "core/CallBackRecorder.h"
#include "gdi/WinGdi.h"
#include "inprocess/PlayNoProcessStream.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "support/PictureFiles.h"
#include "support/TextLines.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

namespace {

using namespace VIDRA;
using vidratest::WaitFor;

// One stand-in library and the stream it plays.
struct StandIn {
    const char* szName;
    const char* szLibrary;  // beside libVidra.so
    kmedia::HeaderKind eHeader;
    // Where the input begins: the maker's library opens the header given at
    // the start, Brisal's reads it in the stream's own bytes.
    std::size_t uInputFrom;
    const char* szInputFunction;
    const char* szReleaseFunction;  // gives the plugin's port back
};

const StandIn kStandIns[] = {
    {"Maker", "/Kavlo.dll", kmedia::HeaderKind::Qzel, kmedia::kHeaderSize, "Vornex_InputData", "Vornex_FreePort"},
    {"Brisal", "/brisal_play_plugin/play.dll", kmedia::HeaderKind::Brisal, 0, "BRS_InputData", "BRS_ReleasePort"},
};

bool HasState(vidratest::CRecorder& rec, int iState, std::string* pPath = nullptr) {
    for (const vidratest::Delivery& d : rec.Deliveries())
        if (d.iState == iState) {
            if (pPath != nullptr) *pPath = d.strPicPath;
            return true;
        }
    return false;
}

// The client's start record of an in-process stream with this header.
PlayStreamParam InProcessParam(std::vector<std::uint8_t>& head, int iType) {
    PlayStreamParam param;
    param.iProcessMode = 3;
    param.enumType = iType;
    param.head_data = head.data();
    param.head_data_size = static_cast<std::uint32_t>(head.size());
    return param;
}

class InProcessStandIn : public ::testing::TestWithParam<StandIn> {
protected:
    void SetUp() override {
        ASSERT_TRUE(VidraInit(VERSION_2));  // no decode processes: in-process play only
        ASSERT_TRUE(m_api.Bind(Base::GetLibraryPath("Vidra.dll", 0) + GetParam().szLibrary));
        m_api.KavloTest_Reset();
    }
    void TearDown() override {
        m_api.KavloTest_Reset();
        VidraUninit();
    }
    kmedia::MediaSpec Spec(std::uint32_t uFrames) const {
        kmedia::MediaSpec spec;
        spec.eHeader = GetParam().eHeader;
        spec.uFrameCount = uFrames;
        return spec;
    }
    // Hands the stream to a player from the stand-in's input start on, in
    // chunks of 512 bytes; false at the first chunk not taken.
    template <typename Player>
    bool Feed(Player& player, const std::vector<std::uint8_t>& data) {
        for (std::size_t uPos = GetParam().uInputFrom; uPos < data.size(); uPos += 512) {
            const unsigned int uChunk = static_cast<unsigned int>(std::min<std::size_t>(512, data.size() - uPos));
            if (static_cast<int>(player.InputStreamData(const_cast<unsigned char*>(data.data()) + uPos, uChunk)) != 0)
                return false;
        }
        return true;
    }
    // Starts a stream of uFrames frames through the client's road, hands it
    // all over and waits for its first frame; false when a step fails.
    bool StartFed(CPlayStream& stream, vidratest::CRecorder& rec, int iType, std::uint32_t uFrames) {
        m_data = kmedia::MakeStream(Spec(uFrames));
        std::vector<std::uint8_t> head(m_data.begin(), m_data.begin() + kmedia::kHeaderSize);
        return stream.StartPlayStream(InProcessParam(head, iType)) && stream.IsPlay() && Feed(stream, m_data) &&
               WaitFor([&] { return HasState(rec, 15); });
    }
    kavlotest::KavloTestApi m_api;
    std::vector<std::uint8_t> m_data;  // the stream StartFed played
};

TEST_P(InProcessStandIn, PlaysAStreamWithFirstFrameSnapshotAndControls) {
    const kmedia::MediaSpec spec = Spec(40);
    const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    std::vector<std::uint8_t> head(data.begin(), data.begin() + kmedia::kHeaderSize);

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
        ASSERT_TRUE(Feed(stream, data));
        ASSERT_TRUE(WaitFor([&] { return HasState(rec, 15); }));

        unsigned int uWidth = 0, uHeight = 0;
        EXPECT_TRUE(stream.GetPictureSize(uWidth, uHeight));
        EXPECT_EQ(spec.uWidth, uWidth);
        EXPECT_EQ(spec.uHeight, uHeight);
        int iId = 0;
        EXPECT_TRUE(stream.DrawGraph(0, iId, "<sharp><type>1</type><color>255</color><point>10,10;100,80</point></sharp>"));
        EXPECT_EQ(1, iId);
        EXPECT_TRUE(stream.Pause(true));
        EXPECT_TRUE(stream.Pause(false));
        EXPECT_EQ(2, stream.SetSpeedTo(2, 0, 0, nullptr));
        EXPECT_EQ(2, stream.GetPlaySpeed());
        EXPECT_TRUE(stream.Normal(false));
        EXPECT_EQ(0, stream.GetPlaySpeed());

        SnapshotParam snap;
        snap.system_config_save_path = ::testing::TempDir() + "vidra_inprocess_e2e_" + GetParam().szName;
        snap.custom_filename = "pic";
        EXPECT_TRUE(stream.Snapshot(snap));
        std::string strPath;
        ASSERT_TRUE(WaitFor([&] { return HasState(rec, 14, &strPath); }));
        const std::pair<int, int> size = vidratest::DecodeJpeg(strPath);
        EXPECT_EQ(static_cast<int>(spec.uWidth), size.first) << strPath;
        EXPECT_EQ(static_cast<int>(spec.uHeight), size.second) << strPath;
        std::remove(strPath.c_str());

        stream.Stop();
        EXPECT_FALSE(stream.IsPlay());
        EXPECT_EQ(0, stream.GetGraphNum(0));
        const std::size_t uDelivered = rec.Deliveries().size();
        EXPECT_TRUE(vidratest::StaysFalse([&] { return rec.Deliveries().size() != uDelivered; },
                                          std::chrono::milliseconds(100)));
        EXPECT_EQ(0, m_api.KavloTest_CallCount(GetParam().szReleaseFunction));
    }
    // Deleted: the plugin gave its port back once.
    EXPECT_EQ(1, m_api.KavloTest_CallCount(GetParam().szReleaseFunction));
    EXPECT_GT(m_api.KavloTest_CallCount(GetParam().szInputFunction), 0);
}

// The player's overlay drawn on the frames the stand-in library shows: a hook
// in place of the player's own registration draws through the player's draw
// callback, then reads the frame's pixels and writes the frame as a PNG.
struct FrameGrab {
    VIDRA::CPlayNoProcessStream* pPlayer = nullptr;
    std::atomic<int> iFrames{0};
    std::atomic<int> iRedInside{0};
    std::string strPng;
    static void Hook(HDC hDc, void* pUser) {
        auto* pSelf = static_cast<FrameGrab*>(pUser);
        VIDRA::CPlayNoProcessStream::DrawCallBackFun0(hDc, pSelf->pPlayer);
        if (GetPixel(hDc, 60, 50) == RGB(255, 0, 0)) ++pSelf->iRedInside;
        if (pSelf->iFrames++ == 0) WritePng(hDc, pSelf->strPng.c_str());
    }
};

TEST_P(InProcessStandIn, OverlayShapesAreDrawnOnTheShownFrames) {
    const int iOld = CVpConfig::m_iIsOpenDrawCallbak.load();
    CVpConfig::m_iIsOpenDrawCallbak = 1;
    const kmedia::MediaSpec spec = Spec(10);
    const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    std::vector<std::uint8_t> head(data.begin(), data.begin() + kmedia::kHeaderSize);
    FrameGrab grab;
    grab.strPng = ::testing::TempDir() + "vidra_inprocess_frame_" + GetParam().szName + ".png";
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
        player.DrawGraph(0, iId,
                         "<sharp><type>1</type><solid>1</solid><color>255</color><point>20,20;120,90</point>"
                         "<ovalsolid>1</ovalsolid></sharp>");
        ASSERT_TRUE(player.Wrapper().RegisterDrawFun(0, &FrameGrab::Hook, &grab, 0));
        ASSERT_TRUE(Feed(player, data));
        ASSERT_TRUE(WaitFor([&] { return grab.iFrames.load() >= 3; }));
        player.Stop();
        EXPECT_EQ(grab.iFrames.load(), grab.iRedInside.load());
    }
    CVpConfig::m_iIsOpenDrawCallbak = iOld;
    const std::pair<int, int> size = vidratest::PngSize(grab.strPng);
    EXPECT_EQ(static_cast<int>(spec.uWidth), size.first) << grab.strPng;
    EXPECT_EQ(static_cast<int>(spec.uHeight), size.second) << grab.strPng;
}

// In both stream types: a null or empty chunk fails at once (a recorded
// stream does not wait for it), and after Stop input fails although the
// player library might still take bytes.
TEST_P(InProcessStandIn, EmptyChunksAndInputAfterStopFail) {
    for (int iType : {0, 1}) {
        SCOPED_TRACE(iType);
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        ASSERT_TRUE(StartFed(stream, rec, iType, 6));
        unsigned char* pChunk = m_data.data() + GetParam().uInputFrom;
        std::atomic<int> iEmpty{-1};
        std::thread input([&] { iEmpty = static_cast<int>(stream.InputStreamData(nullptr, 0)); });
        const bool bEnded = WaitFor([&] { return iEmpty.load() != -1; }, std::chrono::milliseconds(1000));
        stream.RefusedInput(true);  // lets a blocked input go, so the test cannot hang
        input.join();
        EXPECT_TRUE(bEnded);
        EXPECT_EQ(1, iEmpty.load());
        stream.RefusedInput(false);
        EXPECT_EQ(1, static_cast<int>(stream.InputStreamData(pChunk, 0)));
        stream.Stop();
        const int iInputs = m_api.KavloTest_CallCount(GetParam().szInputFunction);
        EXPECT_EQ(1, static_cast<int>(stream.InputStreamData(pChunk, 512)));
        EXPECT_EQ(iInputs, m_api.KavloTest_CallCount(GetParam().szInputFunction));
    }
}

// A snapshot that writes no picture tells the client so: state 14 with the
// player's code and no path (here a folder that cannot be made); a picture
// type no encoder has is refused with the parameter code.
TEST_P(InProcessStandIn, AFailedSnapshotSendsItsCodeAndNoPath) {
    vidratest::CRecorder rec;
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(StartFed(stream, rec, 1, 10));

    SnapshotParam snap;
    snap.system_config_save_path = "/proc/vidra-no-such-folder";
    snap.custom_filename = "pic";
    stream.Snapshot(snap);
    ASSERT_TRUE(WaitFor([&] { return HasState(rec, 14); }));
    const auto firstPicture = [&] {
        for (const vidratest::Delivery& d : rec.Deliveries())
            if (d.iState == 14) return d;
        return vidratest::Delivery{};
    };
    EXPECT_NE(0, firstPicture().iErrCode);
    EXPECT_EQ("", firstPicture().strPicPath);

    snap.system_config_save_path = ::testing::TempDir();
    snap.picture_type = static_cast<SnapshotType>(9);
    EXPECT_FALSE(stream.Snapshot(snap));
    EXPECT_EQ(static_cast<int>(kInvalidParam), stream.GetLastError());
    stream.Stop();
}

// Roads of the maker's plugin only.
class InProcessMakerStandIn : public InProcessStandIn {};

// The pass-through reaches the maker's library through the whole road and
// gets the whole result area: a reply that fits comes back whole; a longer one
// is refused with the plugin's code, and the caller's text stays as it was.
TEST_P(InProcessMakerStandIn, PassThroughRepliesFitTheAreaOrAreRefused) {
    vidratest::CRecorder rec;
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(StartFed(stream, rec, 1, 10));

    const std::string strInfo = R"({"FunctionInfo":{"FuncName":"Vornex_GetStreamInfo"}})";
    std::string strOut;
    int iOutLen = -1;
    ASSERT_EQ(0, stream.Tptm_Interface(strInfo.c_str(), static_cast<int>(strInfo.size()), strOut, iOutLen));
    EXPECT_EQ(static_cast<int>(strOut.size()), iOutLen);
    EXPECT_EQ(0u, strOut.rfind("{\"resultInfo\":{\"result_code\":0,", 0)) << strOut;

    // The first parameter comes back in the reply: 300 characters of it make
    // a reply longer than the 256-byte area.
    const std::string strLong = R"({"FunctionInfo":{"FuncName":"Vornex_GetPanoramaSphereViewParam","Param":[{"paramtype":0,"mine":")" +
                                std::string(300, 'x') + R"("}]}})";
    strOut = "before";
    iOutLen = 6;
    EXPECT_EQ(static_cast<int>(kPlayerBadArgument),
              stream.Tptm_Interface(strLong.c_str(), static_cast<int>(strLong.size()), strOut, iOutLen));
    EXPECT_EQ("before", strOut);
    EXPECT_EQ(6, iOutLen);
    stream.Stop();
}

// The correction record comes back from the player library as it was set,
// and only the client's 104 bytes are written: the library's record is 128.
TEST_P(InProcessMakerStandIn, FishEyeParametersComeBackWithinTheClientsRecord) {
    vidratest::CRecorder rec;
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(StartFed(stream, rec, 1, 10));
    ASSERT_TRUE(stream.FishEyeEnable());
    const int iSubPort = stream.FishEyeSetParam(FishEyeCorrectType(0), FishEyePlaceType(0), nullptr, 0);
    ASSERT_GE(iSubPort, 0);
    FishEyeFecParam stSet;
    stSet.nUpDateType = 3;
    stSet.fZoom = 1.5f;
    stSet.nCut = 7;
    stSet.byReserved[39] = 0x5A;
    ASSERT_TRUE(stream.FishEyeSetParamOnly(static_cast<unsigned int>(iSubPort), stSet));

    // On the heap, where the sanitizer sees a write past it.
    std::unique_ptr<FishEyeFecParam> pGot(new FishEyeFecParam());
    ASSERT_TRUE(stream.FishEyeGetParam(static_cast<unsigned int>(iSubPort), *pGot));
    EXPECT_EQ(0, std::memcmp(&stSet, pGot.get(), sizeof(stSet)));
    // Followed by bytes of its own, which stay as they were.
    struct {
        FishEyeFecParam st;
        unsigned char abyAfter[24];
    } guarded;
    std::memset(guarded.abyAfter, 0xA5, sizeof(guarded.abyAfter));
    ASSERT_TRUE(stream.FishEyeGetParam(static_cast<unsigned int>(iSubPort), guarded.st));
    EXPECT_EQ(7u, guarded.st.nCut);
    for (unsigned char c : guarded.abyAfter) EXPECT_EQ(0xA5, c);
    stream.Stop();
}

// With the network setting not set, the display-buffer count of the start
// reaches the player library: as it is below 15, as 6 (and smooth play on)
// from 15 on.
TEST_P(InProcessMakerStandIn, TheStartsDisplayBufferCountReachesThePlayerLibrary) {
    CVpConfig::ResetAll();
    const std::vector<std::uint8_t> data = kmedia::MakeStream(Spec(4));
    std::vector<std::uint8_t> head(data.begin(), data.begin() + kmedia::kHeaderSize);
    struct Case {
        std::uint32_t uFrames;
        const char* szSent;
        int iSmoothCalls;
    } cases[] = {{8, "8", 0}, {20, "6", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uFrames);
        m_api.KavloTest_ClearLog();
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        PlayStreamParam param = InProcessParam(head, 0);
        param.displaybuffer_framenum = c.uFrames;
        ASSERT_TRUE(stream.StartPlayStream(param));
        ASSERT_TRUE(stream.IsPlay());
        std::vector<std::string> vecSent;
        for (const std::string& strLine : vidratest::TextLines(m_api.CallLogText()))
            if (strLine.rfind("Vornex_SetDisplayBuf|", 0) == 0) vecSent.push_back(strLine);
        ASSERT_FALSE(vecSent.empty());
        // "function|port,count|thread"
        const std::string& strFirst = vecSent.front();
        const std::size_t uComma = strFirst.find(',');
        EXPECT_EQ(c.szSent, strFirst.substr(uComma + 1, strFirst.rfind('|') - uComma - 1)) << strFirst;
        EXPECT_EQ(c.iSmoothCalls, m_api.KavloTest_CallCount("Vornex_SetAutoSmoothPlay"));
        stream.Stop();
    }
}

// A start before VidraInit starts nothing; the client hears so, state 2 with
// kNotInitialised, as soon as the library delivers states.
TEST(InProcessBeforeInit, AStartBeforeVidraInitSendsStateTwoWithItsCode) {
    const kmedia::MediaSpec spec;
    const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    std::vector<std::uint8_t> head(data.begin(), data.begin() + kmedia::kHeaderSize);
    vidratest::CRecorder rec;
    {
        CPlayStream stream(&rec, true);
        EXPECT_TRUE(stream.StartPlayStream(InProcessParam(head, 0)));  // they select a player
        EXPECT_FALSE(stream.IsPlay());
        ASSERT_TRUE(VidraInit(VERSION_2));
        EXPECT_TRUE(WaitFor([&] { return HasState(rec, 2); }));
        EXPECT_FALSE(HasState(rec, 1));
        ASSERT_FALSE(rec.Deliveries().empty());
        EXPECT_EQ(static_cast<int>(kNotInitialised), rec.Deliveries().front().iErrCode);
    }
    VidraUninit();
}

INSTANTIATE_TEST_SUITE_P(Maker, InProcessMakerStandIn, ::testing::Values(kStandIns[0]),
                         [](const ::testing::TestParamInfo<StandIn>& info) { return info.param.szName; });

INSTANTIATE_TEST_SUITE_P(BothPlugins, InProcessStandIn, ::testing::ValuesIn(kStandIns),
                         [](const ::testing::TestParamInfo<StandIn>& info) { return info.param.szName; });

}  // namespace
