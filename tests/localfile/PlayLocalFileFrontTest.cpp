// The record-file front CPlayLocalFileImpl and the exported CPlayLocalFile:
// the operations without a player (walking the catalogue), kind switching,
// the file probe, the order of the start's arguments, the second-based seek
// and the int-status results.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <thread>
#include <tuple>
#include <type_traits>

#include "fronts/PlayLocalFileImpl.h"
#include "localfile/LocalFileFixture.h"
#include "plugins/VornexConvert.h"
#include "support/LogCapture.h"
#include "support/NotAFile.h"
#include "vidra/PlayLocalFile.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace vidratest;
using VIDRA::CPlayLocalFile;
using VIDRA::CPlayLocalFileImpl;

class LocalFileFrontTest : public LocalFileFixture {
protected:
    std::string WriteBytes(const std::string& strBytes) {
        const std::string strPath = ::testing::TempDir() + "/vidra_probe_" + std::to_string(getpid()) + "_" +
                                    std::to_string(m_vecFiles.size());
        EXPECT_TRUE(kmedia::WriteBytes(std::vector<std::uint8_t>(strBytes.begin(), strBytes.end()), strPath));
        m_vecFiles.push_back(strPath);
        return strPath;
    }
    static VIDRA::LOGINFO Log(const std::string& strTrace, int iHandle) {
        VIDRA::LOGINFO stLog;
        stLog.traceid = strTrace;
        stLog.iHandle = iHandle;
        return stLog;
    }
    static bool StartFront(CPlayLocalFileImpl& front, const std::string& strPath, std::int64_t llStartMs, int iFixTime,
                           bool bEndWhenOutside, bool bStartWhenOutside, int iKind,
                           const std::string& strKey = std::string()) {
        return front.StartPlayFile(strPath, kWindow, bEndWhenOutside, llStartMs, strKey, Log("[front]", 42), "128",
                                   iFixTime, bStartWhenOutside, 0, 0, 0, 0, iKind);
    }
};

// Calls a front operation with value-initialised arguments.
template <typename R, typename... A>
R CallWithDefaults(CPlayLocalFileImpl& front, R (CPlayLocalFileImpl::*pOperation)(A...)) {
    std::tuple<std::decay_t<A>...> args{};
    return std::apply([&](auto&... a) -> R { return (front.*pOperation)(a...); }, args);
}

template <typename R, typename Op, typename None>
void ExpectNoPlayer(const char* szName, CPlayLocalFileImpl& front, Op pOperation, None none) {
    SCOPED_TRACE(szName);
    Base::Error::SetLastError(0);
    if constexpr (std::is_void_v<R>) {
        CallWithDefaults(front, pOperation);
        static_cast<void>(none);
    } else {
        EXPECT_EQ(none(), CallWithDefaults(front, pOperation));
    }
    EXPECT_EQ(VIDRA::kNoFilePlayer, Base::Error::GetLastError());
}

TEST_F(LocalFileFrontTest, EveryOperationWithoutAPlayer) {
    CRecorder recorder;
    CPlayLocalFileImpl front(&recorder);
    EXPECT_EQ(VIDRA::DecoderCompany::ORV, front.GetDecoderCompany());
#define VIDRA_TEST_NO_PLAYER(slot, impl, ret, name, params, args, none, body, facade) \
    VIDRA_PLAY_LOCAL_FILE_IF_FRONT(body)(VIDRA_TEST_NO_PLAYER_OF(name, VIDRA_PLAY_LOCAL_FILE_FRONT_RET(body, ret), none))
#define VIDRA_TEST_NO_PLAYER_OF(name, ret, none) \
    ExpectNoPlayer<ret>(#name, front, &CPlayLocalFileImpl::name, [] { return ret(none); });
    VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_TEST_NO_PLAYER)
#undef VIDRA_TEST_NO_PLAYER_OF
#undef VIDRA_TEST_NO_PLAYER
    Base::Error::SetLastError(0);
    EXPECT_FALSE(front.FrameStartSetPosPlay("x", kWindow));
    EXPECT_EQ(VIDRA::kNoFilePlayer, Base::Error::GetLastError());
    Base::Error::SetLastError(0);
    EXPECT_FALSE(front.SetPlayedTimeEx(7000));
    EXPECT_EQ(VIDRA::kNoFilePlayer, Base::Error::GetLastError());
    EXPECT_EQ(nullptr, front.Player());
}

TEST_F(LocalFileFrontTest, FacadeStatusResultsWithoutAPlayer) {
    CRecorder recorder;
    CPlayLocalFile file(&recorder);
    VIDRA::COLOR_PARAM stColor{};
    EXPECT_EQ(static_cast<int>(VIDRA::kNoFilePlayer), file.SetColorParam(stColor));
    EXPECT_EQ(static_cast<int>(VIDRA::kNoFilePlayer), file.SetShowPrivateDataOnCapture(16, true));
    EXPECT_EQ(static_cast<int>(VIDRA::kNoFilePlayer), file.SetRotate(0, 90));
    EXPECT_EQ(-1, file.GetFileTime());
    EXPECT_EQ("", file.GetLastSnapshotPath());
    EXPECT_FALSE(file.FrameStartSetPosPlay("x", 2500, kWindow));
    // StopPlay before VidraInit: nothing at all, the store untouched.
    Base::Error::SetLastError(0x1234);
    file.StopPlay();
    EXPECT_EQ(0x1234u, Base::Error::GetLastError());
}

TEST_F(LocalFileFrontTest, KindSwitchingReusesOrReplacesThePlayer) {
    const std::string strFile = WriteFile(Spec(25));
    CRecorder recorder;
    CPlayLocalFileImpl front(&recorder);
    ASSERT_TRUE(StartFront(front, strFile, 0, 0, false, false, 0));
    VIDRA::CPlayLocalFileBase* pFirst = front.Player();
    ASSERT_NE(nullptr, pFirst);
    ASSERT_TRUE(StartFront(front, strFile, 0, 0, false, false, 0));
    EXPECT_EQ(pFirst, front.Player());
    EXPECT_EQ(1u, Calls("Vornex_GetPort").size());
    // Kind 1 (2 as well as 1): the kind-0 player goes first and the
    // other-vendor player takes its place (and is reused); without its decode
    // process the start fails.
    VIDRA::CPlayLocalFileBase* pThird = nullptr;
    for (int iKind : {1, 2}) {
        EXPECT_FALSE(StartFront(front, strFile, 0, 0, false, false, iKind));
        ASSERT_NE(nullptr, front.Player());
        EXPECT_EQ(VIDRA::DecoderCompany::THIRD, front.Player()->GetDecoderCompany());
        if (pThird != nullptr) {
            EXPECT_EQ(pThird, front.Player());
        }
        pThird = front.Player();
    }
    EXPECT_EQ(1u, Calls("Vornex_FreePort").size());
    EXPECT_EQ(VIDRA::DecoderCompany::ORV, front.GetDecoderCompany());  // only the probe sets it
}

// The probe: the first four bytes choose the kind.
TEST_F(LocalFileFrontTest, FileProbeTable) {
    const std::string strRecord = WriteFile(Spec(25));
    struct Case {
        const char* szName;
        std::string strPath;
        int iMode;
        bool bResult;
        std::uint32_t uCode;  // 0: the prepared start's own outcome
        VIDRA::DecoderCompany::Type eKind;
    };
    const Case cases[] = {
        {"QZEL", WriteBytes("QZEL and more"), 0, true, 0, VIDRA::DecoderCompany::THIRD},
        {"LEZQ", WriteBytes("LEZQ and more"), 0, true, 0, VIDRA::DecoderCompany::THIRD},
        {"WZTB", strRecord, 0, true, 0, VIDRA::DecoderCompany::ORV},
        {"3 bytes", WriteBytes("QZE"), 0, false, VIDRA::kFileErrorOther, VIDRA::DecoderCompany::ORV},
        {"missing", "/nonexistent/vidra.rec", 0, false, VIDRA::kFileErrorBase + 2, VIDRA::DecoderCompany::ORV},
        {"mode 3", "/nonexistent/vidra.rec", 3, false, 0, VIDRA::DecoderCompany::ORV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CRecorder recorder;
        CPlayLocalFileImpl front(&recorder);
        Base::Error::SetLastError(0);
        EXPECT_EQ(c.bResult, front.FramePrepareSetPosPlay(c.strPath, Log("[probe]", 7), c.iMode));
        if (c.uCode != 0) {
            EXPECT_EQ(c.uCode, Base::Error::GetLastError());
        }
        EXPECT_EQ(c.eKind, front.GetDecoderCompany());
        // The other-vendor player's preparation asks its decode process nothing.
        EXPECT_EQ(c.uCode == 0, front.Player() != nullptr);
    }
}

TEST_F(LocalFileFrontTest, FailedProbeKeepsTheHeldPlayer) {
    const std::string strRecord = WriteFile(Spec(25));
    CRecorder recorder;
    CPlayLocalFileImpl front(&recorder);
    ASSERT_TRUE(front.FramePrepareSetPosPlay(strRecord, Log("[probe]", 7), 0));
    VIDRA::CPlayLocalFileBase* pHeld = front.Player();
    EXPECT_FALSE(front.FramePrepareSetPosPlay(WriteBytes("abc"), Log("[probe]", 7), 0));
    EXPECT_EQ(pHeld, front.Player());
    EXPECT_TRUE(front.FramePrepareSetPosPlay("/nonexistent/any", Log("[probe]", 7), 3) == false);
    EXPECT_EQ(pHeld, front.Player());  // mode 3 keeps it
}

// A record file that is there but is not a regular file (a fifo, which an
// open would wait on for a writer; a link to one; a folder) is refused at
// once with the code of a denied open (error number 13) on every call that
// would open it, before any player library or decode process sees it; the
// held player stays.
TEST_F(LocalFileFrontTest, RecordFileThatIsNotARegularFileIsRefusedAtOnce) {
    NotAFileFolder notAFile;
    ASSERT_TRUE(notAFile.Ready());
    const std::string strRecord = WriteFile(Spec(25));
    const std::string strGateway = WriteBytes("QZEL and more");
    struct Road {
        const char* szName;
        const std::string* pHeldFile;  // prepared first: the held player's kind
        std::function<bool(CPlayLocalFileImpl&, const std::string&)> fnCall;
    };
    const Road roads[] = {
        {"prepared start, probe", &strRecord,
         [](CPlayLocalFileImpl& f, const std::string& p) { return f.FramePrepareSetPosPlay(p, Log("[probe]", 7), 0); }},
        {"prepared start, mode 3", &strRecord,
         [](CPlayLocalFileImpl& f, const std::string& p) { return f.FramePrepareSetPosPlay(p, Log("[probe]", 7), 3); }},
        {"start, kind 0", &strRecord,
         [](CPlayLocalFileImpl& f, const std::string& p) { return StartFront(f, p, 0, 0, false, false, 0); }},
        {"start, kind 1", &strRecord,
         [](CPlayLocalFileImpl& f, const std::string& p) { return StartFront(f, p, 0, 0, false, false, 1); }},
        {"prepared play, kind 0", &strRecord,
         [](CPlayLocalFileImpl& f, const std::string& p) { return f.FrameStartSetPosPlay(p, kWindow); }},
        {"prepared play, kind 1", &strGateway,
         [](CPlayLocalFileImpl& f, const std::string& p) { return f.FrameStartSetPosPlay(p, kWindow); }},
    };
    for (const NotAFileFolder::Entry& path : notAFile.Paths()) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(path.szName) + ", " + road.szName);
            CRecorder recorder;
            CPlayLocalFileImpl front(&recorder);
            ASSERT_TRUE(front.FramePrepareSetPosPlay(*road.pHeldFile, Log("[probe]", 7), 0));
            VIDRA::CPlayLocalFileBase* pHeld = front.Player();
            m_api.KavloTest_ClearLog();
            bool bResult = true;
            std::uint32_t uCode = 0;
            EXPECT_TRUE(ReturnsPromptly(notAFile.Fifo(), [&] {
                bResult = road.fnCall(front, path.strPath);
                uCode = Base::Error::GetLastError();  // the store is the calling thread's
            }));
            EXPECT_FALSE(bResult);
            EXPECT_EQ(0x0E42000Du, uCode);
            EXPECT_TRUE(Calls("Vornex_OpenFile").empty());
            EXPECT_EQ(pHeld, front.Player());
        }
    }
}

// Through the client's class: a record file whose frame times run backwards
// (newest first) plays, and its file and played times read 0, not a
// wrapped-around difference.
TEST_F(LocalFileFrontTest, FileWhoseTimesRunBackwardsReadsZeroTimesThroughTheFacade) {
    kmedia::MediaSpec spec = Spec(100);
    spec.uKeyFrameInterval = 1;
    const std::string strPath = WriteBackwardsFile(spec);
    CRecorder recorder;
    CPlayLocalFile file(&recorder);
    ASSERT_TRUE(file.StartPlayFile(strPath, kWindow, false, 0, "", VIDRA::LOGINFO(), "128", 0, false, 0, 0, 0, 0, 0));
    // Played past the first frame: the shown time is older than the first one.
    ASSERT_FALSE(Calls("Vornex_Play").empty());
    const LONG nPort = std::stol(Calls("Vornex_Play")[0].substr(12));
    ASSERT_TRUE(WaitFor([&] { return m_api.KavloTest_FramesShown(nPort) >= 3; }));
    EXPECT_EQ(0, file.GetFileTime());
    EXPECT_EQ(0u, file.GetPlayedTime());
    file.StopPlay();
}

// Each argument of the fourteen reaches its place.
TEST_F(LocalFileFrontTest, StartArgumentsReachThePlayerInOrder) {
    kmedia::MediaSpec spec = Spec(250);
    spec.strKey = "K128-0123456789a";
    const std::string strFile = WriteFile(spec);
    CRecorder recorder;
    CPlayLocalFileImpl front(&recorder);
    // The seek waits for the first shown frame; the port is read from the
    // library's call log (the front is busy starting).
    std::thread deliverer([&] {
        WaitFor([&] { return !Calls("Vornex_Play").empty(); });
        m_api.KavloTest_DeliverFrames(std::stol(Calls("Vornex_Play")[0].substr(12)), 2, kDeliverMs);
    });
    // Outside the file with only the start flag (argument 9): play from the start.
    ASSERT_TRUE(StartFront(front, strFile, kFileStartMs + 60000, 5, false, true, 0, spec.strKey));
    deliverer.join();
    VIDRA::CPlayLocalFileBase* pPlayer = front.Player();
    EXPECT_EQ(1, pPlayer->m_iInstanceType.load());
    EXPECT_EQ(5, pPlayer->m_iInstanceTime.load());
    EXPECT_EQ("[front]", pPlayer->m_strLogPrefix);
    EXPECT_EQ(42, pPlayer->iHandle.load());
    // The start's own seek (the first-frame seek of the window may come first).
    const std::string strPort = std::to_string(pPlayer->iPlayHandle.load());
    const std::vector<std::string> vecSeeks = Calls("Vornex_SetPlayedTimeEx");
    EXPECT_NE(vecSeeks.end(), std::find(vecSeeks.begin(), vecSeeks.end(), "Vornex_SetPlayedTimeEx|" + strPort + ",0"));
    EXPECT_EQ(vecSeeks.end(), std::find(vecSeeks.begin(), vecSeeks.end(), "Vornex_SetPlayedTimeEx|" + strPort + ",9460"));
    EXPECT_EQ(1u, Calls("Vornex_SetSecretKey").size());
    EXPECT_EQ(0u, CountOf(recorder, kOnFilePlayState, VIDRA::FILE_STATE_NEED_KEY));
    // Argument 8 below 1: no instance window.
    ASSERT_TRUE(StartFront(front, strFile, 0, 0, false, false, 0, spec.strKey));
    EXPECT_EQ(0, pPlayer->m_iInstanceType.load());
    EXPECT_EQ(0, pPlayer->m_iInstanceTime.load());
}

TEST_F(LocalFileFrontTest, SecondsSeekAndPreparedStartThroughTheFacade) {
    const std::string strFile = WriteFile(Spec(250));
    CRecorder recorder;
    CPlayLocalFile file(&recorder);
    VIDRA::LOGINFO stLog;
    ASSERT_TRUE(file.FramePrepareSetPosPlay(strFile, stLog, 0));
    LONG nPort = -1;
    m_api.KavloTest_ClearLog();
    // The seek waits for the first shown frame.
    std::thread deliverer([&] {
        WaitFor([&] { return !Calls("Vornex_Play").empty(); });
        const std::string strPlay = Calls("Vornex_Play")[0];
        nPort = std::stol(strPlay.substr(12));
        m_api.KavloTest_DeliverFrames(nPort, 1, kDeliverMs);
    });
    EXPECT_TRUE(file.FrameStartSetPosPlay(strFile, static_cast<std::uint64_t>(kFileStartMs + 2500), kWindow));
    deliverer.join();
    ASSERT_EQ(1u, Calls("Vornex_SetPlayedTimeEx").size());
    EXPECT_EQ(std::to_string(nPort) + ",2500", Calls("Vornex_SetPlayedTimeEx")[0].substr(23));
    // Seconds, multiplied in 64 bits.
    LogCapture log;
    EXPECT_TRUE(file.SetPlayedTimeEx(static_cast<unsigned int>((kFileStartMs + 4000) / 1000)));
    EXPECT_EQ(std::to_string(nPort) + ",4000", Calls("Vornex_SetPlayedTimeEx")[1].substr(23));
    file.SetPlayedTimeEx(UINT_MAX);
    EXPECT_TRUE(log.Contains("time_sec=4294967295000"));
    EXPECT_TRUE(file.IsPlay());
    file.StopPlay();  // not initialised: the file goes on
    EXPECT_TRUE(file.IsPlay());
}

// An int-status operation that failed without leaving a code still reads as
// a failure.
TEST_F(LocalFileFrontTest, StatusFailureWithoutACodeIsNotZero) {
    const std::string strFile = WriteFile(Spec(25));
    CRecorder recorder;
    CPlayLocalFile file(&recorder);
    ASSERT_TRUE(file.StartPlayFile(strFile, kWindow, false, 0, "", VIDRA::LOGINFO(), "128", 0, false, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, file.SetShowPrivateDataOnCapture(16, true));
    const auto pfnSaved = Orv_Vornex_SetOverlayPriInfoFlag.exchange(nullptr);
    Base::Error::SetLastError(0);
    EXPECT_EQ(static_cast<int>(VIDRA::kPlayOperationFailed), file.SetShowPrivateDataOnCapture(16, true));
    Orv_Vornex_SetOverlayPriInfoFlag.store(pfnSaved);
    m_api.KavloTest_ScriptResult("Vornex_SetOverlayPriInfoFlag", 0, 1, 0, 12);
    EXPECT_EQ(static_cast<int>(TransVornexError(12)), file.SetShowPrivateDataOnCapture(16, true));
}

}  // namespace
