// The stream players' picture, sound, play-window, pass-through and fisheye
// operations, and the other-vendor record-file player, against the simulated
// decode processes: the operation tables walked for both families, the
// snapshot picture that the decode process writes, the fisheye set-up steps,
// and the record-file player's starts, stop, controls and notices through the
// real receiver.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdLocalFile.h"
#include "dpplayers/PlayThirdRealStream.h"
#include "dpplayers/ThirdLocalFileOps.h"
#include "e2e/E2eSupport.h"
#include "fronts/PlayLocalFileImpl.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/ResultCodes.h"

using namespace VIDRA;
using vidratest::Peer;
using vidratest::WaitFor;

namespace {

constexpr std::uint32_t kSentinel = 0x0E41FFFFu;
HWND Wnd(std::uintptr_t u) { return reinterpret_cast<HWND>(u); }

std::string Element(const std::string& strText, const std::string& strTag) {
    const std::size_t uOpen = strText.find("<" + strTag + ">");
    if (uOpen == std::string::npos) return "";
    const std::size_t uStart = uOpen + strTag.size() + 2;
    return strText.substr(uStart, strText.find("</" + strTag + ">", uStart) - uStart);
}

// The client requests the peer of a kind received since a mark, in order.
std::vector<std::string> Requests(const char* szKind, std::size_t uFrom) {
    std::vector<std::string> vec;
    const std::vector<vidratest::JournalLine> lines = Peer().Journal(szKind);
    for (std::size_t i = uFrom; i < lines.size(); ++i)
        if (lines[i].strDir == "recv" && lines[i].strChannel == "ctod") vec.push_back(lines[i].strText);
    return vec;
}
std::vector<std::string> Events(const char* szKind, std::size_t uFrom) {
    std::vector<std::string> vec;
    for (const std::string& s : Requests(szKind, uFrom)) vec.push_back(Element(s, "event"));
    return vec;
}
std::string LastOf(const char* szKind, const std::string& strEvent, std::size_t uFrom) {
    std::string strLast;
    for (const std::string& s : Requests(szKind, uFrom))
        if (Element(s, "event") == strEvent) strLast = s;
    return strLast;
}

// Arguments for a generic call of a catalogue row: value-initialised, a
// pointer to a zeroed object, a window null, a text "{}".
template <typename T>
struct ArgOf {
    static T Get() { return T(); }
};
template <typename T>
struct ArgOf<T*> {
    static T* Get() {
        static T t{};
        return &t;
    }
};
template <>
struct ArgOf<HWND> {
    static HWND Get() { return nullptr; }
};
template <>
struct ArgOf<void*> {
    static void* Get() { return nullptr; }
};
template <>
struct ArgOf<const char*> {
    static const char* Get() { return "{}"; }
};
template <typename C, typename R, typename... A>
std::int64_t CallWithDefaults(R (C::*pfn)(A...), C& obj) {
    std::tuple<std::decay_t<A>...> args{ArgOf<std::decay_t<A>>::Get()...};
    return static_cast<std::int64_t>(std::apply([&](auto&... a) { return (obj.*pfn)(a...); }, args));
}
template <typename C, typename... A>
std::int64_t CallWithDefaults(GraphMap (C::*pfn)(A...), C& obj) {
    std::tuple<std::decay_t<A>...> args{ArgOf<std::decay_t<A>>::Get()...};
    return static_cast<std::int64_t>(std::apply([&](auto&... a) { return (obj.*pfn)(a...); }, args).size());
}

struct StreamRow {
    const char* szName;
    OpGuard eGuard[2];
    std::int64_t llStop[2];
    const char* szRequest[2];
    std::function<std::int64_t(CPlayStreamBase&)> fnCall;
};
#define PICTURE_ROW(ret, name, params, args, og, os, oe, oc, tg, ts, te, tc)                                    \
    {#name, {OpGuard::og, OpGuard::tg}, {static_cast<std::int64_t>(os), static_cast<std::int64_t>(ts)}, \
     {oe, te}, [](CPlayStreamBase& p) { return CallWithDefaults(&CPlayStreamBase::name, p); }},
const std::vector<StreamRow> kStreamRows = {VIDRA_DP_PICTURE_OPS(PICTURE_ROW)};
#undef PICTURE_ROW

template <typename T>
std::int64_t AsNumber(const T& value) {
    return static_cast<std::int64_t>(value);
}
inline std::int64_t AsNumber(const GraphMap& map) { return static_cast<std::int64_t>(map.size()); }

struct FileRow {
    const char* szName;
    bool bGuarded;
    std::int64_t llStop;
    const char* szRequest;
    std::function<std::int64_t(CPlayThirdLocalFile&)> fnCall;
};
#define FILE_ROW(ret, name, params, args, guard, stop, request, call)                                 \
    {#name, std::string(#guard) != "None", AsNumber(stop), request,                \
     [](CPlayThirdLocalFile& p) { return CallWithDefaults(&CPlayThirdLocalFile::name, p); }},
const std::vector<FileRow> kFileRows = {VIDRA_THIRD_FILE_OPS(FILE_ROW)};
#undef FILE_ROW

// A BMP file's size and the colour of one pixel (0xRRGGBB); false when it
// is no 24-bit BMP.
bool ReadBmp(const std::string& strPath, int& iWidth, int& iHeight, int iX, int iY, std::uint32_t& uRgb) {
    std::ifstream in(strPath, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le = [&](std::size_t at, int n) {
        std::uint32_t u = 0;
        for (int i = n - 1; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(s[at + i]);
        return u;
    };
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M' || le(28, 2) != 24 || le(2, 4) != s.size()) return false;
    iWidth = static_cast<int>(le(18, 4));
    iHeight = static_cast<int>(le(22, 4));
    const std::size_t uRow = (static_cast<std::size_t>(iWidth) * 3 + 3) & ~std::size_t(3);
    const std::size_t at = le(10, 4) + uRow * static_cast<std::size_t>(iHeight - 1 - iY) + 3u * iX;
    if (at + 3 > s.size()) return false;
    uRgb = le(at, 3);
    return true;
}

class PictureFile : public ::testing::Test {
protected:
    void SetUp() override {
        CDecodeProcessTimings::uResourceRetryMs = 20;
        CCallBackManager::Instance().Init();
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->Init(vidratest::BinDir(), VERSION_0);
        for (CDecodeProcessBaseMgr* pMgr : Managers()) ASSERT_TRUE(WaitFor([&] { return vidratest::Joined(*pMgr); }));
        char szDir[] = "/tmp/vpic-XXXXXX";
        m_strDir = ::mkdtemp(szDir);
    }
    void TearDown() override {
        Peer().Ok("orv", "clear");
        Peer().Ok("third", "clear");
        m_pOrv.reset();
        m_pThird.reset();
        m_pFile.reset();
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->UnInit();
        CCallBackManager::Instance().UnInit();
        CDecodeProcessTimings::Reset();
        vidratest::E2eEnvironment::ShortBounds();
        std::string strCmd = "rm -rf " + m_strDir;
        if (std::system(strCmd.c_str()) != 0) ADD_FAILURE() << strCmd;
    }
    static std::vector<CDecodeProcessBaseMgr*> Managers() {
        return {&COrvDecodeProcessMgr::Instance(), &CThirdDecodeProcessMgr::Instance()};
    }
    CPlayStreamBase* Player(int iFamily) {
        return iFamily == 0 ? static_cast<CPlayStreamBase*>(m_pOrv.get()) : m_pThird.get();
    }
    void MakeStreams() {
        m_pOrv.reset(new CPlayORVRealStream(&m_recorder, true));
        m_pThird.reset(new CPlayThirdRealStream(&m_recorder, true));
    }
    void PlayStreams() {
        MakeStreams();
        ORVStreamPlayParam orv;
        orv.hwnd = Wnd(0x11);
        ASSERT_TRUE(m_pOrv->Play(orv));
        ThirdStreamPlayParam third;
        third.hwnd = Wnd(0x22);
        ASSERT_TRUE(m_pThird->Play(third, SVAC_X509CertInfo()));
    }
    // A record file of n bytes in the test's folder.
    std::string MakeFile(std::size_t uBytes) {
        const std::string strPath = m_strDir + "/record.dav";
        std::ofstream(strPath, std::ios::binary) << std::string(uBytes, 'x');
        return strPath;
    }
    // After a confirmed request, every earlier one is in the peer's journal.
    void SyncJournal(const char* szKind) {
        const std::size_t uMark = Peer().JournalMark(szKind);
        if (std::string(szKind) == "orv")
            COrvDecodeProcessMgr::Instance().Refresh(0);
        else
            CThirdDecodeProcessMgr::Instance().Refresh(0);
        ASSERT_TRUE(Peer().WaitJournal(szKind, "send", "ctod", "<event>refresh</event>", std::chrono::milliseconds(5000),
                                       nullptr, uMark));
    }

    vidratest::CRecorder m_recorder;
    std::unique_ptr<CPlayORVRealStream> m_pOrv;
    std::unique_ptr<CPlayThirdRealStream> m_pThird;
    std::unique_ptr<CPlayThirdLocalFile> m_pFile;
    std::string m_strDir;
};

const char* const kKinds[] = {"orv", "third"};

}  // namespace

TEST_F(PictureFile, StoppedStreamPlayersFollowTheirGuardsAndSendNothing) {
    MakeStreams();
    for (int f = 0; f < 2; ++f) {
        const std::size_t uMark = Peer().JournalMark(kKinds[f]);
        std::vector<std::string> vecExpected;
        for (const StreamRow& row : kStreamRows) {
            SCOPED_TRACE(std::string(kKinds[f]) + " " + row.szName);
            const OpGuard eGuard = row.eGuard[f];
            Base::Error::SetLastError(kSentinel);
            const std::int64_t llResult = row.fnCall(*Player(f));
            if (eGuard == OpGuard::None) {
                if (row.szRequest[f][0] != '\0') vecExpected.push_back(row.szRequest[f]);
                continue;
            }
            EXPECT_EQ(llResult, row.llStop[f]);
            const std::uint32_t uCode = Base::Error::GetLastError();
            switch (eGuard) {
                case OpGuard::PlayingQuiet:
                case OpGuard::Absent: EXPECT_EQ(uCode, kSentinel); break;
                case OpGuard::Unsupported: EXPECT_EQ(uCode, kNotSupported); break;
                default: EXPECT_EQ(uCode, kNotPlaying);
            }
        }
        SyncJournal(kKinds[f]);
        std::vector<std::string> vecEvents = Events(kKinds[f], uMark);
        vecEvents.pop_back();  // the journal's own "refresh"
        EXPECT_EQ(vecEvents, vecExpected) << kKinds[f];
    }
}

TEST_F(PictureFile, PlayingStreamPlayersSendTheRequestOfEachRow) {
    PlayStreams();
    for (int f = 0; f < 2; ++f) {
        for (const StreamRow& row : kStreamRows) {
            SCOPED_TRACE(std::string(kKinds[f]) + " " + row.szName);
            const std::size_t uMark = Peer().JournalMark(kKinds[f]);
            Base::Error::SetLastError(kSentinel);
            const std::int64_t llResult = row.fnCall(*Player(f));
            const std::uint32_t uCode = Base::Error::GetLastError();
            SyncJournal(kKinds[f]);
            std::vector<std::string> vecEvents = Events(kKinds[f], uMark);
            vecEvents.pop_back();
            if (row.szRequest[f][0] == '\0') {
                EXPECT_TRUE(vecEvents.empty());
                if (row.eGuard[f] == OpGuard::Unsupported) {
                    EXPECT_EQ(llResult, row.llStop[f]);
                    EXPECT_EQ(uCode, kNotSupported);
                }
            } else {
                ASSERT_FALSE(vecEvents.empty());
                EXPECT_EQ(vecEvents.front(), row.szRequest[f]);
            }
        }
    }
}

TEST_F(PictureFile, SnapshotRegionsPerFamilyAndTheLastPictureFile) {
    PlayStreams();
    struct Case {
        int iFamily;
        SnapshotRegion region;
        const char* szRegionSent;
        bool bAsksSize;
    };
    const Case cases[] = {
        {0, {0.25f, 0.0f, 0.75f, 1.0f}, "480.5", true},
        {0, {0.5f, 0.0f, 0.5f, 1.0f}, "0", false},
        {1, {0.25f, 0.0f, 0.75f, 1.0f}, "0.25", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iFamily);
        const char* szKind = kKinds[c.iFamily];
        SnapshotParam param;
        param.system_config_save_path = m_strDir;
        param.custom_filename = "pic" + std::to_string(&c - cases);
        param.picture_type = SNAPSHOT_BMP;
        param.region = c.region;
        const std::size_t uMark = Peer().JournalMark(szKind);
        ASSERT_TRUE(Player(c.iFamily)->Snapshot(param));
        const std::string strSent = LastOf(szKind, "snapshot", uMark);
        EXPECT_EQ(Element(strSent, "region").substr(0, std::string(c.szRegionSent).size()), c.szRegionSent);
        EXPECT_EQ(!LastOf(szKind, "get_pic_size", uMark).empty(), c.bAsksSize);
        // The picture the decode process wrote is the last snapshot.
        const std::string strPath = Player(c.iFamily)->GetLastSnapshotPath();
        EXPECT_EQ(strPath, m_strDir + "/" + param.custom_filename + ".bmp");
        EXPECT_EQ(Player(c.iFamily)->GetLastSnapshotFileInfo().picture_path, strPath);
        int iWidth = 0, iHeight = 0;
        std::uint32_t uRgb = 0;
        ASSERT_TRUE(ReadBmp(strPath, iWidth, iHeight, 10, 40, uRgb));
        EXPECT_EQ(iWidth, 64);
        EXPECT_EQ(iHeight, 48);
        EXPECT_EQ(uRgb, 0x000000u);  // the last bar
        ASSERT_TRUE(ReadBmp(strPath, iWidth, iHeight, 5, 5, uRgb));
        EXPECT_EQ(uRgb, 0xFFFFFFu);  // the diagonal
    }
    // The own-device player also announced it (state 14 with the path).
    EXPECT_TRUE(WaitFor([&] {
        for (const vidratest::Delivery& d : m_recorder.Deliveries())
            if (d.iState == 14 && d.strPicPath == m_strDir + "/pic0.bmp") return true;
        return false;
    }));
    // A refused snapshot leaves the last path empty and the record as it was.
    const PictureFileInfo before = m_pThird->GetLastSnapshotFileInfo();
    ASSERT_TRUE(Peer().Fault("third", "snapshot", "fail 77"));
    SnapshotParam param;
    param.system_config_save_path = m_strDir;
    EXPECT_FALSE(m_pThird->Snapshot(param));
    EXPECT_EQ(Base::Error::GetLastError(), 77u);
    EXPECT_EQ(m_pThird->GetLastSnapshotPath(), "");
    EXPECT_EQ(m_pThird->GetLastSnapshotFileInfo().picture_path, before.picture_path);
}

TEST_F(PictureFile, VolumeRotateAndPlayWindow) {
    MakeStreams();
    vidratest::LogCapture log;
    Base::Error::SetLastError(kSentinel);
    EXPECT_EQ(m_pOrv->GetVolume(), 0);
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    EXPECT_FALSE(m_pThird->SetRotate(1, 90));
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    EXPECT_TRUE(log.Contains("] Current is not play[]"));
    PlayStreams();
    EXPECT_EQ(m_pOrv->GetVolume(), 50);
    ASSERT_TRUE(Peer().Fault("orv", "control_sound", "fail 5"));
    EXPECT_EQ(m_pOrv->GetVolume(), 0xFFFF);
    // A new play window is the one a later Normal sends.
    ASSERT_TRUE(m_pOrv->SetPlayHandle(Wnd(0x77), false));
    EXPECT_EQ(m_pOrv->m_hPlayWnd, Wnd(0x77));
    const std::size_t uMark = Peer().JournalMark("orv");
    ASSERT_TRUE(m_pOrv->Normal(false));
    EXPECT_EQ(Element(LastOf("orv", "normal_play", uMark), "hwnd"), std::to_string(0x77));
    ASSERT_TRUE(Peer().Fault("orv", "set_play_hwnd", "fail 5"));
    EXPECT_FALSE(m_pOrv->SetPlayHandle(Wnd(0x99), false));
    EXPECT_EQ(m_pOrv->m_hPlayWnd, Wnd(0x77));
}

TEST_F(PictureFile, PassThroughRoundTripAndRefusals) {
    PlayStreams();
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(Peer().SetReply(kKinds[f], "tptm_interface", "jsonlen", "999"));
        std::string strOut = "old";
        int iLen = -5;
        const std::string strJson = "{\"fun\":1}";
        ASSERT_TRUE(Player(f)->Tptm_Interface(strJson.c_str(), static_cast<int>(strJson.size()), strOut, iLen));
        EXPECT_EQ(strOut, "{\"resultInfo\":0}");
        EXPECT_EQ(iLen, static_cast<int>(strOut.size()));  // not the reply's 999
        // Too long for the request: nothing sent, out-values untouched.
        const std::size_t uMark = Peer().JournalMark(kKinds[f]);
        const std::string strLong(600, 'j');
        strOut = "old";
        iLen = -5;
        EXPECT_FALSE(Player(f)->Tptm_Interface(strLong.c_str(), 600, strOut, iLen));
        EXPECT_FALSE(Player(f)->Tptm_Interface(nullptr, 0, strOut, iLen));
        EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
        EXPECT_EQ(strOut, "old");
        EXPECT_EQ(iLen, -5);
        SyncJournal(kKinds[f]);
        EXPECT_EQ(Events(kKinds[f], uMark), std::vector<std::string>{"refresh"});
        Peer().Ok(kKinds[f], "unset tptm_interface");
    }
}

TEST_F(PictureFile, NullArgumentsAndMissingStreamInformationSendNothing) {
    PlayStreams();
    const std::size_t uMark = Peer().JournalMark("orv");
    float fValue = 3.0f;
    EXPECT_FALSE(m_pOrv->FishEyeGetViewParam(1, FishEyeHRViewParamType(0), nullptr));
    EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
    EXPECT_FALSE(m_pOrv->FishEyeGetSpecialViewParam(1, FishEyeSpecialViewType(0), FishEyeHRViewParamType(0), nullptr));
    EXPECT_FALSE(m_pOrv->FishEyeSetDisplayRegion(1, 0, 0, nullptr, Wnd(1), 1));
    EXPECT_FALSE(m_pOrv->FishEyeCaptureBySubPort(1, 0, nullptr));
    EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
    SyncJournal("orv");
    EXPECT_EQ(Events("orv", uMark), std::vector<std::string>{"refresh"});
    ASSERT_TRUE(m_pOrv->FishEyeGetViewParam(1, FishEyeHRViewParamType(0), &fValue));
    EXPECT_FLOAT_EQ(fValue, 1.5f);
    // Stream information: the own-device player has none to give and says
    // so with true; the other-vendor decode process answers without any, so
    // the call fails and the record stays as the caller had it.
    SVAC_STREAM_INFO info;
    info.uInfo[0] = 77;
    EXPECT_TRUE(m_pOrv->GetSvacStreamInfo(&info));
    EXPECT_FALSE(m_pThird->GetSvacStreamInfo(&info));
    EXPECT_EQ(info.uInfo[0], 77u);
}

TEST_F(PictureFile, FishEyeSetParamStepsAndTheirFailures) {
    PlayStreams();
    struct Case {
        int iMode;
        const char* szFault;  // event refused, "" none
        int iResult;          // -2: the granted sub-port (7)
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {2, "", static_cast<int>(kPlayerBadArgument), {}},
        {0, "", -2, {"fec_get_subport", "fec_set_param", "fec_set_wnd"}},
        {1, "", -2, {"fec_ptz_set_config", "fec_get_subport", "fec_set_param", "fec_set_wnd"}},
        {1, "fec_ptz_set_config", -2, {"fec_ptz_set_config", "fec_get_subport", "fec_set_param", "fec_set_wnd"}},
        {1, "fec_get_subport", -1, {"fec_ptz_set_config", "fec_get_subport"}},
        {0, "fec_set_param", -1, {"fec_get_subport", "fec_set_param"}},
        {0, "fec_set_wnd", -1, {"fec_get_subport", "fec_set_param", "fec_set_wnd"}},
    };
    ASSERT_TRUE(Peer().SetReply("orv", "fec_get_subport", "subport", "7"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iMode) + " " + c.szFault);
        if (c.szFault[0] != '\0') {
            ASSERT_TRUE(Peer().Fault("orv", c.szFault, "fail 9"));
        }
        const std::size_t uMark = Peer().JournalMark("orv");
        const int iResult =
            m_pOrv->FishEyeSetParam(FishEyeCorrectType(3), FishEyePlaceType(2), reinterpret_cast<void*>(0x55), c.iMode);
        EXPECT_EQ(iResult, c.iResult == -2 ? 7 : c.iResult);
        SyncJournal("orv");
        std::vector<std::string> vecEvents = Events("orv", uMark);
        vecEvents.pop_back();
        EXPECT_EQ(vecEvents, c.events);
        const std::string strParam = LastOf("orv", "fec_set_param", uMark);
        if (!strParam.empty()) {
            EXPECT_EQ(Element(strParam, "ptzcolor"), "0,0,0,0");
        }
    }
    Peer().Ok("orv", "unset fec_get_subport");
    // SetParamOnly sends the record's fields in the decode process's order.
    FishEyeFecParam param;
    param.nR = 1;
    param.nG = 2;
    param.nB = 3;
    param.nAlpha = 4;
    param.fTop = 0.1f;
    param.fBottom = 0.9f;
    param.fLeft = 0.2f;
    param.fRight = 0.8f;
    const std::size_t uMark = Peer().JournalMark("orv");
    ASSERT_TRUE(m_pOrv->FishEyeSetParamOnly(4, param));
    const std::string strSent = LastOf("orv", "fec_set_param", uMark);
    EXPECT_EQ(Element(strSent, "ptzcolor"), "4,3,2,1");
    EXPECT_EQ(Element(strSent, "ptzselect"), "0.200000,0.100000,0.800000,0.900000");
    // The record comes back only when the decode process reports no error.
    FishEyeFecParam got;
    got.fZoom = 9.0f;
    ASSERT_TRUE(m_pOrv->FishEyeGetParam(1, got));
    EXPECT_EQ(got.nPlaceAndCorrect, 2u);
    EXPECT_FLOAT_EQ(got.fZoom, 1.0f);
    got.fZoom = 9.0f;
    ASSERT_TRUE(Peer().Fault("orv", "fec_get_param", "fail 12"));
    EXPECT_FALSE(m_pOrv->FishEyeGetParam(1, got));
    EXPECT_FLOAT_EQ(got.fZoom, 9.0f);
}

TEST_F(PictureFile, RecordFileStartsStopAndDestruction) {
    const std::string strPath = MakeFile(4321);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    EXPECT_TRUE(m_pFile->FramePreparePlay(strPath));
    EXPECT_EQ(m_pFile->GetFileBeginTime(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pFile->GetFileEndTime(), 0xFFFFFFFFu);
    // StartPlayFile with an instance type sends it before the file.
    m_pFile->SetInstanceType(1, 30);
    std::size_t uMark = Peer().JournalMark("third");
    ASSERT_TRUE(m_pFile->StartPlayFile(strPath, Wnd(0x42), false, 0, "", "", false, 0, 0, 0));
    EXPECT_EQ(Events("third", uMark),
              (std::vector<std::string>{"apply_third_file_resource", "set_instance_type", "play_local_file",
                                        "get_file_time"}));
    EXPECT_EQ(Element(LastOf("third", "set_instance_type", uMark), "fix_time"), "30");
    EXPECT_EQ(Element(LastOf("third", "play_local_file", uMark), "file_path"), strPath);
    EXPECT_TRUE(m_pFile->IsPlay());
    EXPECT_EQ(m_pFile->GetFileBeginTime(), 0u);
    EXPECT_EQ(m_pFile->GetFileEndTime(), 4321u);
    const std::int32_t idResource = m_pFile->iPlayHandle.load();
    // A start without a window reuses the resource and stops nothing.
    uMark = Peer().JournalMark("third");
    ASSERT_TRUE(m_pFile->StartPlayFile(strPath, nullptr, false, 0, "", "", false, 0, 0, 0));
    EXPECT_EQ(Events("third", uMark), (std::vector<std::string>{"set_instance_type", "play_local_file", "get_file_time"}));
    // StopPlay: sound off, stop, resource back; a second one only refuses.
    uMark = Peer().JournalMark("third");
    m_pFile->StopPlay();
    EXPECT_EQ(Events("third", uMark), (std::vector<std::string>{"control_sound", "stop", "free_resource"}));
    EXPECT_EQ(Element(LastOf("third", "control_sound", uMark), "iShare"), "0");
    EXPECT_EQ(m_pFile->iPlayHandle.load(), -1);
    EXPECT_FALSE(m_pFile->IsPlay());
    Base::Error::SetLastError(kSentinel);
    m_pFile->StopPlay();
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    SyncJournal("third");
    EXPECT_EQ(Events("third", uMark).size(), 4u);  // the three above and the sync
    // FrameStartPlay stops first (a refusal on an idle player), sends no instance type.
    uMark = Peer().JournalMark("third");
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    EXPECT_EQ(Events("third", uMark),
              (std::vector<std::string>{"apply_third_file_resource", "play_local_file", "get_file_time"}));
    EXPECT_NE(m_pFile->iPlayHandle.load(), idResource - 1);
    // A file the decode process cannot open: the start fails, the resource stays.
    m_pFile->StopPlay();
    EXPECT_FALSE(m_pFile->FrameStartPlay(m_strDir + "/missing.dav", Wnd(0x43)));
    EXPECT_NE(m_pFile->iPlayHandle.load(), -1);
    // Deletion gives the resource back without a "stop".
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    uMark = Peer().JournalMark("third");
    m_pFile.reset();
    EXPECT_EQ(Events("third", uMark), std::vector<std::string>{"free_resource"});
}

TEST_F(PictureFile, RecordFileControlsTable) {
    const std::string strPath = MakeFile(100);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    vidratest::LogCapture log;
    // Not playing: each guarded row stops with its value, stores kNotPlaying,
    // names itself in its warning and sends nothing.
    std::size_t uMark = Peer().JournalMark("third");
    std::vector<std::string> vecExpected;
    for (const FileRow& row : kFileRows) {
        SCOPED_TRACE(row.szName);
        Base::Error::SetLastError(kSentinel);
        const std::int64_t llResult = row.fnCall(*m_pFile);
        if (!row.bGuarded) {
            if (row.szRequest[0] != '\0') vecExpected.push_back(row.szRequest);
            continue;
        }
        EXPECT_EQ(llResult, row.llStop);
        EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
        EXPECT_TRUE(log.Contains(std::string("] ") + row.szName +
                                 (std::string(row.szName) == "GetPictureSize" ? ". " : " fail. ") +
                                 "Current is not play."));
    }
    SyncJournal("third");
    std::vector<std::string> vecEvents = Events("third", uMark);
    vecEvents.pop_back();
    EXPECT_EQ(vecEvents, vecExpected);
    // Playing: each row with a request sends it.
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    for (const FileRow& row : kFileRows) {
        if (row.szRequest[0] == '\0') continue;
        SCOPED_TRACE(row.szName);
        uMark = Peer().JournalMark("third");
        row.fnCall(*m_pFile);
        SyncJournal("third");
        vecEvents = Events("third", uMark);
        ASSERT_GE(vecEvents.size(), 2u);
        EXPECT_EQ(vecEvents.front(), row.szRequest);
    }
    // Speed limits, pause dedupe, seconds of SetPlayedTimeEx, region size.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m_pFile->Fast());
    uMark = Peer().JournalMark("third");
    EXPECT_FALSE(m_pFile->Fast());
    EXPECT_EQ(Base::Error::GetLastError(), kSpeedOutOfRange);
    EXPECT_TRUE(m_pFile->Pause(true));
    EXPECT_TRUE(m_pFile->Pause(true));
    EXPECT_TRUE(m_pFile->SetPlayedTimeEx(-1500, false, false, false));
    EXPECT_FALSE(m_pFile->SetDisplayRegion(0.0f, 0.0f, 0.008f, 0.5f));  // 15 pixels of 1920
    EXPECT_FALSE(m_pFile->SetDisplayRegion(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f));
    EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
    SyncJournal("third");
    EXPECT_EQ(Events("third", uMark),
              (std::vector<std::string>{"pause", "set_play_time_ex", "get_pic_size", "refresh"}));
    EXPECT_EQ(Element(LastOf("third", "set_play_time_ex", uMark), "time"), "-1");
    EXPECT_EQ(m_pFile->GetPlaySpeed(), 7);
    // Display regions in pixels of the picture the decode process reports:
    // each edge the fraction times the size (a float) plus 0.5, truncated
    // toward zero, also beyond the picture's edge, and held within the int
    // range; NaN and infinity are refused before any request.
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct RegionCase {
        const char* szCase;
        bool bEx;
        float fLeft, fTop, fRight, fBottom;
        const char* szWidth;
        const char* szHeight;
        bool bResult;
        std::vector<std::string> events;
        const char* szRegion;  // the region text sent, "" none
    };
    const std::vector<std::string> sizeAndSet = {"get_pic_size", "set_display_region"};
    const std::vector<RegionCase> regions = {
        {"inverted: the whole picture", false, 0.6f, 0.1f, 0.4f, 0.9f, "1920", "1080", true, {"set_display_region"},
         "0,0,1,1"},
        {"13 pixels wide", false, 0.0f, 0.0f, 0.01f, 0.5f, "1280", "720", false, {"get_pic_size"}, ""},
        {"19 pixels wide", false, 0.0f, 0.0f, 0.01f, 0.5f, "1920", "1080", true, sizeAndSet, "0,0,19,540"},
        {"right 1.2", false, 0.0f, 0.0f, 1.2f, 1.0f, "1920", "1080", true, sizeAndSet, "0,0,2304,1080"},
        {"Ex right 1.2", true, 0.0f, 0.0f, 1.2f, 1.0f, "1920", "1080", true, sizeAndSet, "0,0,2304,1080"},
        {"left -0.1", false, -0.1f, 0.0f, 1.0f, 1.0f, "1920", "1080", true, sizeAndSet, "-191,0,1920,1080"},
        {"Ex left -0.1", true, -0.1f, 0.0f, 1.0f, 1.0f, "1920", "1080", true, sizeAndSet, "-191,0,1920,1080"},
        {"NaN", false, 0.0f, kNan, 1.0f, 1.0f, "1920", "1080", false, {}, ""},
        {"Ex NaN", true, kNan, 0.0f, 1.0f, 1.0f, "1920", "1080", false, {}, ""},
        {"infinite", false, 0.0f, 0.0f, kInf, 1.0f, "1920", "1080", false, {}, ""},
        {"Ex infinite", true, -kInf, 0.0f, 1.0f, 1.0f, "1920", "1080", false, {}, ""},
        {"3e9 wide", false, 0.5f, 0.0f, 1.0f, 1.0f, "3000000000", "1080", true, sizeAndSet,
         "1.5e+09,0,2.14748e+09,1080"},
        {"Ex 3e9 wide", true, 0.5f, 0.0f, 1.0f, 1.0f, "3000000000", "1080", true, sizeAndSet,
         "1.5e+09,0,2.14748e+09,1080"},
        {"3e9 wide from -1", false, -1.0f, 0.0f, 1.0f, 1.0f, "3000000000", "1080", true, sizeAndSet,
         "-2.14748e+09,0,2.14748e+09,1080"},
    };
    for (const RegionCase& c : regions) {
        SCOPED_TRACE(c.szCase);
        ASSERT_TRUE(Peer().SetReply("third", "get_pic_size", "width", c.szWidth));
        ASSERT_TRUE(Peer().SetReply("third", "get_pic_size", "heigh", c.szHeight));
        uMark = Peer().JournalMark("third");
        Base::Error::SetLastError(kSentinel);
        const bool bResult =
            c.bEx ? m_pFile->SetDisplayRegionEx(3, c.fLeft, c.fTop, c.fRight, c.fBottom, Wnd(0x45), 1)
                  : m_pFile->SetDisplayRegion(c.fLeft, c.fTop, c.fRight, c.fBottom);
        EXPECT_EQ(bResult, c.bResult);
        if (c.events.empty()) {
            EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
        }
        SyncJournal("third");
        vecEvents = Events("third", uMark);
        vecEvents.pop_back();
        EXPECT_EQ(vecEvents, c.events);
        const std::string strSet = LastOf("third", "set_display_region", uMark);
        EXPECT_EQ(Element(strSet, "region"), c.szRegion);
        if (!strSet.empty()) {
            EXPECT_EQ(Element(strSet, "region_num"), c.bEx ? "3" : "0");
        }
    }
    Peer().Ok("third", "unset get_pic_size");
    // The fire overlay: off is one request, on five; a refused shape 4 ends it before shape 8.
    struct OverlayCase {
        bool bEnable;
        int iRefusedEx;  // the n-th "render_private_data_ex" refused, 0 none
        bool bResult;
        std::size_t uRequests;
    };
    for (const OverlayCase& c : {OverlayCase{false, 0, true, 1}, OverlayCase{true, 0, true, 5},
                                 OverlayCase{true, 3, false, 4}}) {
        SCOPED_TRACE(c.uRequests);
        for (int i = 1; i < c.iRefusedEx; ++i) ASSERT_TRUE(Peer().Fault("third", "render_private_data_ex", "delay 0"));
        if (c.iRefusedEx > 0) {
            ASSERT_TRUE(Peer().Fault("third", "render_private_data_ex", "fail 9"));
        }
        uMark = Peer().JournalMark("third");
        EXPECT_EQ(m_pFile->OpenFireDetcet(c.bEnable), c.bResult);
        SyncJournal("third");
        const std::vector<std::string> vecSent = Requests("third", uMark);
        ASSERT_EQ(vecSent.size(), c.uRequests + 1);
        EXPECT_EQ(Element(vecSent[0], "type"), "16");
        if (c.uRequests > 1) {
            EXPECT_EQ(Element(vecSent[c.uRequests - 1], "shape"), c.bResult ? "8" : "4");
        }
    }
}

TEST_F(PictureFile, RecordFileNoticesThroughTheReceiver) {
    const std::string strPath = MakeFile(100);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    const long lId = m_pFile->iPlayHandle.load();
    m_pFile->SetRegion(3, "<region>3</region>");
    const std::size_t uMark = Peer().JournalMark("third");
    // When state 13 arrives, the decode process has already been told to stop its snapshots.
    std::atomic<int> iStopSnapFirst{-1};
    m_recorder.m_hook = [&](const vidratest::Delivery& d) {
        if (d.iState == 13) iStopSnapFirst = LastOf("third", "stopsnap", uMark).empty() ? 0 : 1;
    };
    // A snapshot writes a picture and its notice brings state 14 with the path.
    SnapshotParam param;
    param.system_config_save_path = m_strDir;
    param.custom_filename = "file";
    ASSERT_TRUE(m_pFile->Snapshot(param));
    EXPECT_EQ(m_pFile->GetLastSnapshotPath(), m_strDir + "/file.jpg");
    std::ifstream jpeg(m_strDir + "/file.jpg", std::ios::binary);
    unsigned char soi[2] = {};
    jpeg.read(reinterpret_cast<char*>(soi), 2);
    EXPECT_TRUE(soi[0] == 0xFF && soi[1] == 0xD8);
    // The notice follows the reply on the other pipe: it comes first, then the cued ones.
    ASSERT_TRUE(WaitFor([&] { return m_recorder.States() == std::vector<std::int32_t>({14}); }));
    ASSERT_TRUE(Peer().Cue("third", "firstFrame_decode", lId, "errModule=114"));
    ASSERT_TRUE(Peer().Cue("third", "get_region", lId, "region_num=3"));
    // Notices pending together go out in key order (13 before 20): the display
    // end is cued once 20 is out, so that they arrive in the order cued.
    ASSERT_TRUE(WaitFor([&] { return m_recorder.States() == std::vector<std::int32_t>({14, 20}); }));
    ASSERT_TRUE(Peer().Cue("third", "on_third_file_display_end", lId));
    ASSERT_TRUE(WaitFor([&] { return m_recorder.States() == std::vector<std::int32_t>({14, 20, 13}); }));
    for (const vidratest::Delivery& d : m_recorder.Deliveries()) {
        EXPECT_EQ(d.eKind, vidratest::kOnFilePlayState);
        if (d.iState == 14) {
            EXPECT_EQ(d.strPicPath, m_strDir + "/file.jpg");
        }
    }
    ASSERT_TRUE(WaitFor([&] { return iStopSnapFirst.load() != -1; }));  // the hook runs after the record
    EXPECT_EQ(iStopSnapFirst.load(), 1);
    m_recorder.m_hook = nullptr;
    // "get_region" was answered with the stored text.
    EXPECT_TRUE(Peer().WaitJournal("third", "recv", "dtoc", "<region>3</region>"));
    m_pFile->DelMessageFromMap();
}

// The record-file front takes the other-vendor player for a gateway file and
// drives it: the probe asks the decode process nothing, the start plays the
// file, the seek goes in seconds, and deletion frees the resource.
TEST_F(PictureFile, TheRecordFileFrontPlaysAGatewayFileInTheDecodeProcess) {
    const std::string strPath = m_strDir + "/gateway.dav";
    std::ofstream(strPath, std::ios::binary) << "QZEL" << std::string(96, 'g');
    std::size_t uMark = Peer().JournalMark("third");
    {
        CPlayLocalFileImpl front(&m_recorder);
        LOGINFO log;
        log.traceid = "[gw]";
        log.iHandle = 5;
        ASSERT_TRUE(front.FramePrepareSetPosPlay(strPath, log, 0));
        EXPECT_EQ(front.GetDecoderCompany(), DecoderCompany::THIRD);
        ASSERT_NE(front.Player(), nullptr);
        EXPECT_EQ(front.Player()->iHandle.load(), 5);
        ASSERT_TRUE(front.FrameStartSetPosPlay(strPath, Wnd(0x61)));
        ASSERT_TRUE(front.SetPlayedTimeEx(2999));
        EXPECT_EQ(front.Player()->GetEndTime(), 100);
        SyncJournal("third");
        EXPECT_EQ(Element(LastOf("third", "set_play_time_ex", uMark), "time"), "2");
        uMark = Peer().JournalMark("third");
    }
    SyncJournal("third");
    std::vector<std::string> vecEvents = Events("third", uMark);
    EXPECT_EQ(vecEvents, (std::vector<std::string>{"free_resource", "refresh"}));
}
