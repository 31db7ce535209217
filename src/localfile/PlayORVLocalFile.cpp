#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include <cstdarg>
#include <cstring>
#include <map>

#include "base/Error.h"
#include "base/FmtLog.h"
#include "base/StringUtil.h"
#include "base/TimeUtil.h"
#include "base/VpConfig.h"
#include "core/CallBackManager.h"
#include "core/CallBackMessage.h"
#include "olog/WriteLogLine.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/VornexConvert.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// The process-wide map from player port to player, and its mutex (held only
// while the map or a player's in-flight count is read or changed).
std::mutex g_mtxPortMap;
std::condition_variable g_cvDisplayDone;
std::map<std::int32_t, CPlayORVLocalFile*> g_mapPortToLocalFile;

constexpr std::uint32_t kReadyWaitMs = 1000;
constexpr std::uint32_t kReadyPollMs = 50;
constexpr std::uint32_t kSeekPollMs = 10;
constexpr std::int32_t kMaxSpeed = 7;
constexpr std::int64_t kSwitchEndWindowMs = 200;
constexpr std::uint32_t kEndMarginMs = 500;
constexpr int kRenderFireDetect = 16;
constexpr int kRenderTemperature = 32;
constexpr int kRenderPrivateType4 = 4;
constexpr std::uint32_t kRunTimeTypeKeyError = 5;
constexpr std::uint32_t kRunTimeTypeFrameTime = 8;

// The B-frame level asked after a speed step to a level, -1 for none.
int BFrameLevelAfterFast(int iLevel) {
    if (iLevel == 3 || iLevel == 4) return 2;
    if (iLevel == 1 || iLevel == 2) return 1;
    if (iLevel == 0) return 0;
    return -1;
}
int BFrameLevelAfterSlow(int iLevel) {
    if (iLevel == 1 || iLevel == 2) return 1;
    if (iLevel == 0) return 0;
    return -1;
}

std::uint32_t Le16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8); }

}  // namespace

// ------------------------------------------------------------ helpers

bool CPlayORVLocalFile::SetLastErr(LONG nPort, std::int32_t* piRealError, std::int32_t* piCode) {
    PFN_Vornex_GetLastError pfn = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr) return false;
    const std::uint32_t uPlayerError = pfn(nPort);
    const std::uint32_t uCode = TransVornexError(uPlayerError);
    if (piRealError != nullptr) *piRealError = static_cast<std::int32_t>(uPlayerError);
    if (piCode != nullptr) *piCode = static_cast<std::int32_t>(uCode);
    Base::Error::SetLastError(uCode);
    return true;
}

std::int32_t CPlayORVLocalFile::TransErrnoError(std::int32_t iErrno) {
    if (iErrno >= 1 && iErrno <= 17) return static_cast<std::int32_t>(kFileErrorBase + static_cast<std::uint32_t>(iErrno));
    return static_cast<std::int32_t>(kFileErrorOther);
}

std::int64_t CPlayORVLocalFile::ConvertTimeToMs(const KP_SYSTEM_TIME& stTime) { return VornexTimeToMs(stTime); }

bool CPlayORVLocalFile::NotPlaying(const char* szFunction, int iLine, const char* szText) {
    if (IsPlay()) return false;
    Base::Error::SetLastError(kNotPlaying);
    const std::uint32_t uCode = kNotPlaying;
    WriteLogLine(kLogWarn, LogTagOf(kLogWarn), szFunction, iLine, m_strLogPrefix, &uCode, "[iHandle=%d,iPlayHandle=%d] %s",
                 Handle(), PlayHandle(), szText);
    return true;
}

void CPlayORVLocalFile::PushFileState(std::int32_t iState, std::int32_t iErrCode) {
    if (m_pLocalFilePlayStateCallBack == nullptr) return;
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_LOCAL_FILE;
    msg.enumFileState = iState;
    msg.errCode = iErrCode;
    msg.idResource = static_cast<std::uint32_t>(Port());
    CCallBackManager::Instance().PushCallBackMessage(msg, this);
}

void CPlayORVLocalFile::PushSwitchState(std::int32_t iState, std::int32_t iErrCode) {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_LOCAL_FILE;
    msg.enumFileState = iState;
    msg.errCode = iErrCode;
    msg.idResource = static_cast<std::uint32_t>(Port());
    CCallBackManager::Instance().PushCallBackMessageSmootchSwitch(msg, this);
}

bool CPlayORVLocalFile::WaitPlayReady() const {
    const std::uint32_t uStart = ORX_GetTimeTick();
    std::uint32_t uNow = uStart;
    for (;;) {
        if (is_play_ready_.load()) return true;
        if (uNow - uStart >= kReadyWaitMs) return false;
        uNow = ORX_GetTimeTick();
        ORX_Sleep(kReadyPollMs);
    }
}

std::string CPlayORVLocalFile::CallbackTrace() const {
    std::lock_guard<std::mutex> lock(m_mtxTrace);
    return m_strCallbackTrace;
}

void CPlayORVLocalFile::TakeCallbackTrace() {
    std::lock_guard<std::mutex> lock(m_mtxTrace);
    m_strCallbackTrace = m_strLogPrefix;
}

int CPlayORVLocalFile::DisplayCallbacksInFlight() const {
    std::lock_guard<std::mutex> lock(g_mtxPortMap);
    return m_iDisplayInFlight;
}

// ------------------------------------------- construction, destruction

CPlayORVLocalFile::CPlayORVLocalFile(CLocalFilePlayStateCallBack* pCallBack) : CPlayLocalFileBase(pCallBack) {
    ORV_Dll_Loader::AddPlayerObject();
    PFN_Vornex_GetPort pfnGetPort = Orv_Vornex_GetPort.load();
    if (pfnGetPort == nullptr) return;
    LONG nPort = -1;
    if (pfnGetPort(&nPort) == 0) return;
    iPlayHandle = static_cast<std::int32_t>(nPort);
    std::lock_guard<std::mutex> lock(g_mtxPortMap);
    g_mapPortToLocalFile.insert(std::make_pair(static_cast<std::int32_t>(nPort), this));
}

CPlayORVLocalFile::~CPlayORVLocalFile() {
    EndSnapSeries();
    EndSeekThread();
    StopPlay();
    const std::int32_t iPort = iPlayHandle.load();
    if (iPort != -1) {
        UnregisterCallbacks();
        {
            std::unique_lock<std::mutex> lock(g_mtxPortMap);
            auto it = g_mapPortToLocalFile.find(iPort);
            if (it != g_mapPortToLocalFile.end() && it->second == this) g_mapPortToLocalFile.erase(it);
            g_cvDisplayDone.wait(lock, [this] { return m_iDisplayInFlight == 0; });
        }
        PFN_Vornex_FreePort pfnFreePort = Orv_Vornex_FreePort.load();
        if (pfnFreePort != nullptr) pfnFreePort(static_cast<LONG>(iPort));
        iPlayHandle = -1;
    }
    ORV_Dll_Loader::ReleasePlayerObject();
}

void CPlayORVLocalFile::UnregisterCallbacks(bool bReportDraw) {
    const LONG nPort = Port();
    if (PFN_Vornex_SetDisplayCallBack pfn = Orv_Vornex_SetDisplayCallBack.load()) pfn(nPort, nullptr);
    if (PFN_Vornex_RegisterDrawFunEx pfn = Orv_Vornex_RegisterDrawFunEx.load()) {
        if (pfn(nPort, 0, nullptr, nullptr) == 0 && bReportDraw)
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RegisterDrawFunEx is Failed.", Handle(),
                      PlayHandle(), realError);
    }
    if (PFN_Vornex_SetFileEndCallback pfn = Orv_Vornex_SetFileEndCallback.load()) pfn(nPort, nullptr, nullptr);
    if (PFN_Vornex_SetFileRefCallBack pfn = Orv_Vornex_SetFileRefCallBack.load()) pfn(nPort, nullptr, nullptr);
    if (PFN_Vornex_SetEncryptTypeCallBack pfn = Orv_Vornex_SetEncryptTypeCallBack.load()) pfn(nPort, 1, nullptr, nullptr);
    if (PFN_Vornex_SetRunTimeInfoCallBackEx pfn = Orv_Vornex_SetRunTimeInfoCallBackEx.load()) {
        for (int iModule = 0; iModule <= 4; ++iModule) pfn(nPort, iModule, nullptr, nullptr);
    }
}

// ------------------------------------------------------ slots 1, 5-7, 63

DecoderCompany::Type CPlayORVLocalFile::GetDecoderCompany() { return DecoderCompany::ORV; }

bool CPlayORVLocalFile::StartPlayFile(const std::string& strPath, HWND hWnd, bool bSeekFlag, std::int64_t llStartTime,
                                      std::string strKey, std::string strKeyType, bool bSeekFlag2, int iDisplayEngine,
                                      int iReserved1, int iReserved2) {
    IgnoreSlotArgs(iDisplayEngine, iReserved1, iReserved2);
    if (iPlayHandle.load() == -1) {
        LF_FAIL_CODE(kNoSender, "[iHandle=%d,iPlayHandle=%d] CPlayORVLocalFile::StartPlay is Failed.", Handle(),
                     PlayHandle());
        return false;
    }
    PFN_Vornex_SetSecretKey pfnSetSecretKey = Orv_Vornex_SetSecretKey.load();
    PFN_Vornex_SetFileRefCallBack pfnSetFileRef = Orv_Vornex_SetFileRefCallBack.load();
    PFN_Vornex_CloseFile pfnCloseFile = Orv_Vornex_CloseFile.load();
    PFN_Vornex_OpenFile pfnOpenFile = Orv_Vornex_OpenFile.load();
    PFN_Vornex_SetFileEndCallback pfnSetFileEnd = Orv_Vornex_SetFileEndCallback.load();
    PFN_Vornex_SetEncryptTypeCallBack pfnSetEncrypt = Orv_Vornex_SetEncryptTypeCallBack.load();
    PFN_Vornex_RenderPrivateData pfnRenderPrivate = Orv_Vornex_RenderPrivateData.load();
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    PFN_Vornex_GetFileTimeEx pfnGetFileTimeEx = Orv_Vornex_GetFileTimeEx.load();
    PFN_Vornex_GetFileTotalTime pfnGetFileTotalTime = Orv_Vornex_GetFileTotalTime.load();
    PFN_Vornex_SetDisplayCallBack pfnSetDisplay = Orv_Vornex_SetDisplayCallBack.load();
    PFN_Vornex_RegisterDrawFun pfnRegisterDrawFun = Orv_Vornex_RegisterDrawFun.load();
    if (pfnSetSecretKey == nullptr || pfnSetFileRef == nullptr || pfnCloseFile == nullptr || pfnOpenFile == nullptr ||
        pfnSetFileEnd == nullptr || pfnSetEncrypt == nullptr || pfnRenderPrivate == nullptr || pfnPlay == nullptr ||
        pfnGetFileTimeEx == nullptr || pfnGetFileTotalTime == nullptr || pfnSetDisplay == nullptr ||
        pfnRegisterDrawFun == nullptr)
        return false;

    m_bReportFileEnd = true;
    m_bSwitchNoticeArmed = false;
    m_FirstFrametime = 0;
    StopPlay();
    TakeCallbackTrace();
    // A first-frame seek waits for the play that begins now.
    ++m_uPlayGeneration;
    const LONG nPort = Port();
    if (strPath.empty()) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d] CPlayORVLocalFile::StartPlay is Failed,FilePath is empty.",
                     Handle(), PlayHandle());
        return false;
    }

    if (!strKey.empty()) {
        LONG lKeyType = 0;
        if (strKeyType == "256") {
            lKeyType = 2;
        } else if (strKeyType == "128") {
            lKeyType = 1;
        } else {
            LF_WARN_CODE(kNotSupported, "[iHandle=%d,realError=%d] SecretKeyType is unsupport!", Handle(), 0);
        }
        if (lKeyType != 0 &&
            pfnSetSecretKey(nPort, lKeyType, strKey.data(), static_cast<LONG>(strKey.size() * 8)) == 0) {
            LF_REPORT("[iHandle=%d,iRealError=%d,SecretKeyType=%d] Vornex_SetSecretKey failed.", Handle(), realError,
                      static_cast<int>(lKeyType));
        }
    }

    KP_ENGINE_SUPPORT stEngine;
    std::memset(&stEngine, 0, sizeof(stEngine));
    if (PFN_Vornex_GetEngineSupport pfn = Orv_Vornex_GetEngineSupport.load()) {
        if (pfn(nPort, &stEngine) == 0) {
            LF_REPORT("[iHandle=%d,iRealError=%d,iPort=%d] Vornex_GetEngineSupport failed.", Handle(), realError, PlayHandle());
        } else {
            LF_INFO("[iHandle=%d, iPort=%d] Vornex_GetEngineSupport succeed.", Handle(), PlayHandle());
        }
    }
    if (stEngine.abyData[23] != 0) {
        PFN_Vornex_SetDecodeOrDisplayMode pfn = Orv_Vornex_SetDecodeOrDisplayMode.load();
        if (pfn == nullptr || pfn(nPort, 0, 3) != 0) {
            m_bDisplayModeSet = true;
            LF_INFO("[iPort=%d] Vornex_SetDecodeOrDisplayMode succeed.", PlayHandle());
        } else {
            m_bDisplayModeSet = false;
            LF_REPORT("[iRealError=%d,iPort=%d] Vornex_SetDecodeOrDisplayMode failed.", realError, PlayHandle());
        }
    }

    if (pfnSetFileRef(nPort, &CPlayORVLocalFile::FileRefCallBack, this) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileRefCallBack is Failed.", Handle(), PlayHandle(), realError);
        pfnCloseFile(nPort);
        return false;
    }
    const std::string strLocalPath = Base::StringUtil::UTF82Local(strPath);
    m_iStartPosTime = 0;
    if (pfnOpenFile(nPort, strLocalPath.c_str()) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_OpenFile is Failed.", Handle(), PlayHandle(), realError);
        pfnCloseFile(nPort);
        return false;
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_OpenFile succ.", Handle(), PlayHandle());
    if (pfnSetFileEnd(nPort, &CPlayORVLocalFile::PlayEndCallBack, this) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileEndCallback is Failed.", Handle(), PlayHandle(), realError);
        pfnCloseFile(nPort);
        return false;
    }
    m_bCallBackEnptyError = false;
    m_bOnDisplaySecceed = false;
    if (pfnSetEncrypt(nPort, 1, &CPlayORVLocalFile::SetEncryptType, this) == 0) {
        LF_REPORT("[iHandle=%d,iRealError=%d,iPort=%d] Vornex_SetEncryptTypeCallBack failed.", Handle(), realError, PlayHandle());
    }
    SetRunTimeInfoCallBack(nPort, &CPlayORVLocalFile::RunTimeInfoFun, this);
    if (pfnSetDisplay(nPort, &CPlayORVLocalFile::DisplayCBFun) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetDisplayCallBack is Failed.", Handle(), PlayHandle(), realError);
    }
    if (PFN_Vornex_SkipErrorData pfn = Orv_Vornex_SkipErrorData.load()) {
        if (pfn(nPort, 0) == 0) LF_REPORT("[iHandle=%d,iRealError=%d,iPort=%d, bSkip=%d] Vornex_SkipErrorData failed.", Handle(), realError, PlayHandle(), 0);
    }
    if (PFN_Vornex_SetDecodeERC pfn = Orv_Vornex_SetDecodeERC.load()) {
        if (pfn(nPort, 1) == 0) LF_REPORT("[iHandle=%d,iRealError=%d,m_iERCLever=%d] Vornex_SetDecodeERC failed.", Handle(), realError, 1);
    }
    if (PFN_Vornex_KeepPlaySpeed pfn = Orv_Vornex_KeepPlaySpeed.load()) {
        if (pfn(nPort, 1) == 0)
            LF_REPORT("[iHandle=%d,iRealError=%d,m_iERCLever=%d] Orv_Vornex_KeepPlaySpeed failed.", Handle(), realError, 1);
    }

    if (pfnPlay(nPort, llStartTime == 0 ? hWnd : nullptr) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Play is Failed.", Handle(), PlayHandle(), realError);
        UnregisterCallbacks();
        pfnCloseFile(nPort);
        return false;
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_Play succ.", Handle(), PlayHandle());

    DWORD dwStart = 0;
    DWORD dwStop = 0;
    DWORD dwReserved = 0;
    if (pfnGetFileTimeEx(nPort, &dwStart, &dwStop, &dwReserved) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetFileTimeEx is Failed.", Handle(), PlayHandle(), realError);
        UnregisterCallbacks();
        pfnCloseFile(nPort);
        return false;
    }
    m_tmBegTime = Base::TimeUtil::VornexTotTime(dwStart);
    m_tmEndTime = Base::TimeUtil::VornexTotTime(dwStop);
    KP_SYSTEM_TIME stFirst{};
    KP_SYSTEM_TIME stLast{};
    if (pfnGetFileTotalTime(nPort, &stFirst, &stLast) != 0) {
        m_tmBegTimeMis = ConvertTimeToMs(stFirst);
        m_tmEndTimeMis = ConvertTimeToMs(stLast);
    } else {
        // Without the exact times the second-resolution ones serve, so that a
        // seek by time still lands inside the file.
        m_tmBegTimeMis = m_tmBegTime.load() * 1000;
        m_tmEndTimeMis = m_tmEndTime.load() * 1000;
    }
    const std::int64_t llBeg = m_tmBegTime.load();
    const std::int64_t llEnd = m_tmEndTime.load();
    if (llEnd <= llBeg || dwStop <= dwStart) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d,m_tmEndTime=%lld,m_tmBegTime=%lld,dwStop=%d,dwStart=%d] Vornex_GetFileTimeEx is called.",
                Handle(), PlayHandle(), static_cast<long long>(llEnd), static_cast<long long>(llBeg),
                static_cast<int>(dwStop), static_cast<int>(dwStart));
    }
    // A file whose times run backwards has no record time: 0, not a wrapped difference.
    m_uRecordTime = llEnd > llBeg ? static_cast<std::uint32_t>(llEnd - llBeg) * 1000u : 0u;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,m_tmEndTime=%lld,m_tmBegTime=%lld,filetime=%d] Vornex_GetFileTimeEx is called.",
            Handle(), PlayHandle(), static_cast<long long>(llEnd), static_cast<long long>(llBeg),
            static_cast<int>(m_uRecordTime.load()));

    m_hPlayWnd = hWnd;
    m_bPlay = true;
    m_strFilePath = strPath;
    current_play_start_ = true;

    if (llStartTime != 0) {
        SetPlayedTimeEx(llStartTime, bSeekFlag, true, bSeekFlag2);
        if (PFN_Vornex_SetVideoWindow pfn = Orv_Vornex_SetVideoWindow.load()) {
            if (pfn(nPort, 0, m_hPlayWnd) == 0) {
                LF_REPORT("[iHandle=%d,iRealError=%d] Vornex_SetVideoWindow failed.", Handle(), realError);
            }
        }
    }

    m_stDrawUser.Publish(this, 0);
    if (PFN_Vornex_RegisterDrawFunEx pfn = Orv_Vornex_RegisterDrawFunEx.load()) {
        if (pfn(nPort, 0, &CPlayORVLocalFile::DrawFunCallBack, &m_stDrawUser) == 0)
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RegisterDrawFunEx is Failed.", Handle(), PlayHandle(), realError);
    }
    {
        ORX_Guard guard(m_regionLock);
        m_mapRegion.clear();
    }
    {
        ORX_Guard guard(m_graphLock);
        m_mapGraph.clear();
    }
    return m_bPlay.load();
}

bool CPlayORVLocalFile::StartBackPlay(const std::string& strPath, HWND hWnd) {
    IgnoreSlotArgs(strPath, hWnd);
    LF_FAIL_CODE(kNotSupported, "[iHandle=%d] StartBackPlayis Failed,Function not supported.", Handle());
    return false;
}

void CPlayORVLocalFile::StopPlay() {
    ORX_Guard guard(m_stopLock);
    m_bSmootchSwitch = false;
    if (!m_bPlay.load()) return;
    const LONG nPort = Port();
    LF_INFO("[iHandle=%d,iPlayHandle=%d] StopPlay is Start.", Handle(), PlayHandle());
    EndSnapSeries();
    CloseSound(false);
    // Every callback of this play off before the play stops: none runs for
    // this player once StopPlay has returned.
    UnregisterCallbacks(true);
    m_hPlayWnd = nullptr;
    m_bPlay = false;
    enable_snap_ = false;
    m_bPause = false;
    m_bFrame = false;
    m_iPlaySpeed = 0;
    m_uDecodeSkipLevel = 0;
    is_play_ready_ = false;
    m_bSnapByFrame = false;
    m_uSnapFrameCount = 0;
    m_uSnapFrameTotal = 0;
    m_stDrawUser.Clear();
    m_stZoomDrawUser.Clear();
    if (PFN_Vornex_Stop pfn = Orv_Vornex_Stop.load()) {
        if (pfn(nPort) == 0) LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Stop  is Failed.", Handle(), PlayHandle(), realError);
    }
    if (PFN_Vornex_CloseFile pfn = Orv_Vornex_CloseFile.load()) {
        if (pfn(nPort) == 0) LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_CloseFile  is Failed.", Handle(), PlayHandle(), realError);
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d] StopPlay is end.", Handle(), PlayHandle());
}

void CPlayORVLocalFile::DelMessageFromMap() {
    CCallBackManager::Instance().RemoveFileCallBackMessage(this);
    LF_INFO("[Handle:%d] DelMessageFromMap is Called.", PlayHandle());
}

std::uint32_t CPlayORVLocalFile::GetFileBeginTime() { return static_cast<std::uint32_t>(m_tmBegTime.load()); }
std::uint32_t CPlayORVLocalFile::GetFileEndTime() { return static_cast<std::uint32_t>(m_tmEndTime.load()); }

// ----------------------------------------------------------- callbacks

void CPlayORVLocalFile::SetRunTimeInfoCallBack(LONG nPort, VORNEX_RUNTIME_INFO_CB pfnCallBack, void* pUser) {
    PFN_Vornex_SetRunTimeInfoCallBackEx pfnSet = Orv_Vornex_SetRunTimeInfoCallBackEx.load();
    PFN_Vornex_SetRunTimeInfoCallbackType pfnType = Orv_Vornex_SetRunTimeInfoCallbackType.load();
    if (pfnSet == nullptr || pfnType == nullptr) return;
    for (int iModule = 0; iModule <= 4; ++iModule) {
        if (pfnSet(nPort, iModule, pfnCallBack, pUser) == 0)
            LF_REPORT("[iHandle=%d,iRealError=%d,iPort=%d] Vornex_SetRunTimeInfoCallBackEx failed.", Handle(), realError, PlayHandle());
    }
    pfnType(nPort, 3, kRunTimeTypeFrameTime, 1);
}

void CPlayORVLocalFile::PlayEndCallBack(LONG nPort, void* pUser) {
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pUser);
    if (pPlayer == nullptr || pPlayer->m_pLocalFilePlayStateCallBack == nullptr) return;
    StateFilePlayEnd(nPort, pPlayer);
    LOG_INFO(pPlayer->CallbackTrace(), "PlayEndCallBack FilePlayEnd!");
}

void CPlayORVLocalFile::StateFilePlayEnd(LONG nPort, CPlayORVLocalFile* pPlayer) {
    IgnoreSlotArgs(nPort);
    if (pPlayer == nullptr || !pPlayer->m_bReportFileEnd.load()) return;
    pPlayer->PushSwitchState(FILE_STATE_FILE_END, 0);
    if (pPlayer->m_bSmootchSwitch.load()) pPlayer->m_bReportFileEnd = false;
    LOG_INFO(pPlayer->CallbackTrace(), "StateFilePlayEnd!");
}

void CPlayORVLocalFile::FileRefCallBack(LONG nPort, void* pUser) { IgnoreSlotArgs(nPort, pUser); }

void CPlayORVLocalFile::SetEncryptType(LONG nPort, KP_ENCRYPT_TYPE_INFO* pInfo, void* pUser, LONG nReserved) {
    IgnoreSlotArgs(nPort, nReserved);
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pUser);
    if (pPlayer == nullptr || pInfo == nullptr) return;
    LOG_INFO(pPlayer->CallbackTrace(),
             "Into SetEncryptType,pPlaybak=%p,pUser=%p,nSetSecretKey=%d,nVideoEncryptType=%d,nAudioEncryptType=%d",
             static_cast<void*>(pPlayer), pUser, static_cast<int>(pInfo->nSetSecretKey),
             static_cast<int>(pInfo->nVideoEncryptType), static_cast<int>(pInfo->nAudioEncryptType));
    if (pInfo->nSetSecretKey != 0) {
        pPlayer->m_bCallBackEnptyError = true;
    } else {
        pPlayer->PushFileState(FILE_STATE_NEED_KEY, 0);
    }
}

void CPlayORVLocalFile::RunTimeInfoFun(LONG nPort, KP_RUNTIME_INFO* pInfo, void* pUser) {
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pUser);
    if (pPlayer == nullptr || pInfo == nullptr) return;
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(pInfo);
    std::uint32_t uType = 0;
    std::memcpy(&uType, pBytes + 16, sizeof(uType));
    if (uType == kRunTimeTypeKeyError) {
        if (pPlayer->m_bCallBackEnptyError.exchange(false))
            pPlayer->PushFileState(FILE_STATE_RUNTIME_ERROR, static_cast<std::int32_t>(kRunTimeKeyError));
        LOG_INFO(pPlayer->CallbackTrace(),
                 "[nPort=%ld, errCode=%d, m_bCallBackEnptyError=%d]CPlayORVLocalFile::RunTimeInfoFun called.",
                 static_cast<long>(nPort), static_cast<int>(uType), pPlayer->m_bCallBackEnptyError.load() ? 1 : 0);
        return;
    }
    if (uType != kRunTimeTypeFrameTime) return;
    if (!pPlayer->m_bOnDisplaySecceed.exchange(true)) pPlayer->PushFileState(FILE_STATE_FIRST_DISPLAY, 0);
    if (pPlayer->m_bSmootchSwitch.load()) {
        std::tm tmFrame{};
        tmFrame.tm_year = static_cast<int>(Le16(pBytes + 21)) - 1900;
        tmFrame.tm_mon = pBytes[23] - 1;
        tmFrame.tm_mday = pBytes[24];
        tmFrame.tm_hour = pBytes[25];
        tmFrame.tm_min = pBytes[26];
        tmFrame.tm_sec = pBytes[27];
        const std::int64_t llTime =
            Base::TimeUtil::DVRTime2TimeT(tmFrame) * 1000 + static_cast<std::int64_t>(Le16(pBytes + 28));
        const std::int64_t llFirst = pPlayer->m_FirstFrametime.load();
        if (llFirst != 0 && llTime >= llFirst - kSwitchEndWindowMs && llTime <= llFirst + kSwitchEndWindowMs &&
            !pPlayer->m_bPlayForward.load()) {
            StateFilePlayEnd(nPort, pPlayer);
            LOG_INFO(pPlayer->CallbackTrace(), "[temptime=%lld,FirstFrametime=%lld] SeamlessSwitch FilePlayEnd!",
                     static_cast<long long>(llTime), static_cast<long long>(llFirst));
        }
    }
    LOG_INFO(pPlayer->CallbackTrace(),
             "[nPort=%ld, errCode=%d, m_bOnDisplaySecceed=%d, m_bSmootchSwitch=%d]CPlayORVLocalFile::RunTimeInfoFun called.",
             static_cast<long>(nPort), static_cast<int>(uType), pPlayer->m_bOnDisplaySecceed.load() ? 1 : 0,
             pPlayer->m_bSmootchSwitch.load() ? 1 : 0);
}

void CPlayORVLocalFile::DisplayCBFun(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp,
                                     LONG nType, LONG nReserved) {
    IgnoreSlotArgs(nReserved);
    CPlayORVLocalFile* pPlayer = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mtxPortMap);
        auto it = g_mapPortToLocalFile.find(static_cast<std::int32_t>(nPort));
        if (it == g_mapPortToLocalFile.end()) return;
        pPlayer = it->second;
        ++pPlayer->m_iDisplayInFlight;
    }
    if (!pPlayer->is_play_ready_.load()) {
        LOG_INFO(pPlayer->CallbackTrace(), "Play ready  is called.");
        pPlayer->is_play_ready_ = true;
    }
    if (pPlayer->m_bSwitchNoticeArmed.load()) {
        const double dRecord = static_cast<double>(pPlayer->m_uRecordTime.load());
        const double dShare = static_cast<double>(CVpConfig::m_iRemainPer.load());
        if (pPlayer->m_bPlayForward.load()) {
            if (static_cast<double>(nStamp) > dRecord * (100.0 - dShare) / 100.0) {
                pPlayer->PushSwitchState(FILE_STATE_SHARE_PASSED,
                                         static_cast<std::int32_t>(pPlayer->m_tmEndTimeMis.load() / 1000));
                pPlayer->m_bSwitchNoticeArmed = false;
                LOG_INFO(pPlayer->CallbackTrace(), "wvk 4 Play forword, nStamp=%d,recordtime=%d", static_cast<int>(nStamp),
                         static_cast<int>(pPlayer->m_uRecordTime.load()));
            }
        } else if (dRecord * dShare / 100.0 > static_cast<double>(nStamp)) {
            pPlayer->PushSwitchState(FILE_STATE_SHARE_PASSED,
                                     static_cast<std::int32_t>(-pPlayer->m_tmBegTimeMis.load() / 1000));
            pPlayer->m_bSwitchNoticeArmed = false;
            LOG_INFO(pPlayer->CallbackTrace(), "wvk 4 Play back, nStamp=%d,recordtime=%d,changemodetime=%d",
                     static_cast<int>(nStamp), static_cast<int>(pPlayer->m_uRecordTime.load()),
                     static_cast<int>(pPlayer->m_tmBegTimeMis.load() / 1000));
        }
    }
    pPlayer->DoSnapshotByFrame(pBuf, nSize, nWidth, nHeight, nType);
    pPlayer->DoSnapshotByCBFunc(pBuf, nSize, nWidth, nHeight, nType);
    {
        std::lock_guard<std::mutex> lock(g_mtxPortMap);
        --pPlayer->m_iDisplayInFlight;
    }
    g_cvDisplayDone.notify_all();
}

// ------------------------------------- prepared start, first-frame seek

bool CPlayORVLocalFile::FramePreparePlay(const std::string& strPath) {
    if (iPlayHandle.load() == -1) {
        LF_FAIL_CODE(kNoSender, "[iHandle=%d,iPlayHandle=%d,strFilePath=%s] FramePreparePlay  is Failed.", Handle(),
                     PlayHandle(), strPath.c_str());
        return false;
    }
    StopPlay();
    const LONG nPort = Port();
    if (strPath.empty()) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,] FramePreparePlay  is Failed,strFilePath is null.",
                     Handle(), PlayHandle());
        return false;
    }
    PFN_Vornex_CloseFile pfnCloseFile = Orv_Vornex_CloseFile.load();
    if (PFN_Vornex_SetFileRefCallBack pfn = Orv_Vornex_SetFileRefCallBack.load()) {
        if (pfn(nPort, &CPlayORVLocalFile::FileRefCallBack, this) == 0) {
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileRefCallBack  is Failed.", Handle(), PlayHandle(), realError);
            if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
            return false;
        }
    }
    if (PFN_Vornex_OpenFile pfn = Orv_Vornex_OpenFile.load()) {
        if (pfn(nPort, strPath.c_str()) == 0) {
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_OpenFile  is Failed.", Handle(), PlayHandle(), realError);
            if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
            return false;
        }
    }
    return true;
}

bool CPlayORVLocalFile::FrameGetLocalFileTime(const std::string& strPath) {
    if (iPlayHandle.load() == -1) {
        LF_FAIL_CODE(kNoSender, "[iHandle=%d,iPlayHandle=%d,strFilePath=%s] FrameGetLocalFileTime  is Failed.",
                     Handle(), PlayHandle(), strPath.c_str());
        return false;
    }
    const LONG nPort = Port();
    KP_SYSTEM_TIME stFirst{};
    KP_SYSTEM_TIME stLast{};
    PFN_Vornex_GetFileTotalTime pfn = Orv_Vornex_GetFileTotalTime.load();
    if (pfn == nullptr || pfn(nPort, &stFirst, &stLast) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetFileTotalTime  is Failed.", Handle(), PlayHandle(), realError);
        if (PFN_Vornex_CloseFile pfnClose = Orv_Vornex_CloseFile.load()) pfnClose(nPort);
        return false;
    }
    const std::int64_t llBeg = ConvertTimeToMs(stFirst);
    const std::int64_t llEnd = ConvertTimeToMs(stLast);
    m_tmBegTimeMis = llBeg;
    m_tmEndTimeMis = llEnd;
    if (llBeg < llEnd) {
        m_uRecordTime = static_cast<std::uint32_t>(llEnd - llBeg);
        LF_INFO("[iHandle=%d,iPlayHandle=%d,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] FrameGetLocalFileTime  is Success.",
                Handle(), PlayHandle(), static_cast<long long>(llBeg), static_cast<long long>(llEnd));
        return true;
    }
    LF_FAIL_CODE(kInvalidParam,
                 "[iHandle=%d,iPlayHandle=%d,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] Vornex_GetFileTotalTime  is Failed.",
                 Handle(), PlayHandle(), static_cast<long long>(llBeg), static_cast<long long>(llEnd));
    return false;
}

bool CPlayORVLocalFile::FrameStartPlay(const std::string& strPath, HWND hWnd) {
    if (iPlayHandle.load() == -1) {
        LF_FAIL_CODE(kNoSender, "[iHandle=%d,iPlayHandle=%d] FrameStartPlay  is Failed.", Handle(),
                     PlayHandle());
        return false;
    }
    const LONG nPort = Port();
    PFN_Vornex_CloseFile pfnCloseFile = Orv_Vornex_CloseFile.load();
    TakeCallbackTrace();
    ++m_uPlayGeneration;
    if (PFN_Vornex_SetFileEndCallback pfn = Orv_Vornex_SetFileEndCallback.load()) {
        if (pfn(nPort, &CPlayORVLocalFile::PlayEndCallBack, this) == 0) {
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileEndCallback  is Failed.", Handle(), PlayHandle(), realError);
            if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
            return false;
        }
    }
    if (PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load()) {
        if (pfn(nPort, kRenderPrivateType4, 0) == 0)
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RenderPrivateData  is Failed.", Handle(), PlayHandle(), realError);
    }
    m_FirstFrametime = 0;
    SetRunTimeInfoCallBack(nPort, &CPlayORVLocalFile::RunTimeInfoFun, this);
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    if (pfnPlay != nullptr && pfnPlay(nPort, nullptr) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,,realError=%d] Vornex_Play  is Failed.", Handle(), PlayHandle(), realError);
        UnregisterCallbacks();
        if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
        return false;
    }
    if (PFN_Vornex_SetDisplayCallBack pfn = Orv_Vornex_SetDisplayCallBack.load()) {
        if (pfn(nPort, &CPlayORVLocalFile::DisplayCBFun) == 0)
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetDisplayCallBack  is Failed.", Handle(), PlayHandle(), realError);
    }
    m_hPlayWnd = hWnd;
    m_bPlay = true;
    m_strFilePath = strPath;
    current_play_start_ = true;
    m_stDrawUser.Publish(this, 0);
    if (PFN_Vornex_RegisterDrawFunEx pfn = Orv_Vornex_RegisterDrawFunEx.load()) {
        if (pfn(nPort, 0, &CPlayORVLocalFile::DrawFunCallBack, &m_stDrawUser) == 0)
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RegisterDrawFunEx is Failed.", Handle(), PlayHandle(), realError);
    }
    {
        ORX_Guard guard(m_regionLock);
        m_mapRegion.clear();
    }
    {
        ORX_Guard guard(m_graphLock);
        m_mapGraph.clear();
    }
    RenderPrivateData(kRenderPrivateType4, true);
    return m_bPlay.load();
}

int CPlayORVLocalFile::SetInstanceType(int iType, int iValue) {
    EndSeekThread();
    m_iInstanceType = iType;
    m_iInstanceTime = iValue;
    if (iType != 1) return 0;
    // The thread waits for the play of the next start: one generation on.
    m_uSeekGeneration = ++m_uPlayGeneration + 1;
    m_bSeekStop = false;
    if (ORX_Thread_Create(&m_hSeekThread, &CPlayORVLocalFile::fnPlayBackCheckEnd, this, 0, 0) != 0) {
        m_hSeekThread = nullptr;
        LF_WARN_CODE(0u, "[iHandle=%d] ORX_Thread_Create  fnPlayBackCheckEnd is failed!", Handle());
    }
    return 0;
}

void CPlayORVLocalFile::EndSeekThread() {
    if (m_hSeekThread == nullptr) return;
    m_bSeekStop = true;
    ORX_Thread_Join(m_hSeekThread);
    m_hSeekThread = nullptr;
}

void* CPlayORVLocalFile::fnPlayBackCheckEnd(void* pArg) {
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pArg);
    if (pPlayer == nullptr) return nullptr;
    const std::uint64_t uGeneration = pPlayer->m_uSeekGeneration;
    for (;;) {
        if (pPlayer->m_bSeekStop.load()) return nullptr;
        const std::uint64_t uNow = pPlayer->m_uPlayGeneration.load();
        if (uNow > uGeneration) return nullptr;  // its start was replaced by another
        if (uNow == uGeneration && pPlayer->is_play_ready_.load()) break;
        ORX_Sleep(kSeekPollMs);
    }
    pPlayer->SeekFilePos(uGeneration);
    return nullptr;
}

void CPlayORVLocalFile::SeekFilePos(std::uint64_t uGeneration) {
    if (m_iInstanceType.load() != 1) return;
    PFN_Vornex_GetFileTime pfnGetFileTime = Orv_Vornex_GetFileTime.load();
    PFN_Vornex_SetPlayedTimeEx pfnSetPlayedTimeEx = Orv_Vornex_SetPlayedTimeEx.load();
    if (pfnGetFileTime == nullptr || pfnSetPlayedTimeEx == nullptr) return;
    // Under the stop lock: the play cannot be stopped, or a new file opened,
    // between the test of the generation and the seek.
    ORX_Guard guard(m_stopLock);
    if (m_uPlayGeneration.load() != uGeneration || !m_bPlay.load() || m_bSeekStop.load()) return;
    const LONG nPort = Port();
    const std::uint32_t uFileTime = pfnGetFileTime(nPort);
    const std::uint32_t uFixTime = static_cast<std::uint32_t>(m_iInstanceTime.load());
    if (uFileTime > uFixTime && uFixTime != 0) {
        const std::uint32_t uStart = uFileTime - uFixTime;
        const bool bDone = pfnSetPlayedTimeEx(nPort, uStart * 1000u) != 0;
        if (bDone) m_iStartPosTime = uStart;
        PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
        LOG_INFO(CallbackTrace(), "[iHandle=%d,iPlayHandle=%d,realError=%d,filetime=%d,bRet=%d,fixtime=%d] Vornex_SetPlayedTimeEx is called.",
                Handle(), PlayHandle(), pfnError != nullptr ? static_cast<int>(pfnError(nPort)) : 0,
                static_cast<int>(uFileTime), bDone ? 1 : 0, static_cast<int>(uFixTime));
        return;
    }
    LOG_DEBUG(CallbackTrace(), "[iHandle=%d,filetime=%d,fixtime=%d] Vornex_SetPlayedTimeEx is called.", Handle(),
             static_cast<int>(uFileTime), static_cast<int>(uFixTime));
}

int CPlayORVLocalFile::SetFirstFrameTime(std::int64_t llTime) {
    m_FirstFrametime = llTime;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,m_FirstFrametime=%lld] SetFirstFrameTime is Success.", Handle(),
            PlayHandle(), static_cast<long long>(llTime));
    return 0;
}

int CPlayORVLocalFile::WndResolutionChange(int iWidth, int iHeight) {
    IgnoreSlotArgs(iWidth, iHeight);
    LF_WARN_CODE(kNotSupported, "[iHandle=%d,iPlayHandle=%d] WndResolutionChange is failed.", Handle(),
                 PlayHandle());
    return static_cast<int>(kNotSupported);
}

// ------------------------------------------- time, position and frames

bool CPlayORVLocalFile::SetPlayedTime(unsigned int uTime) {
    PFN_Vornex_SetPlayedTimeEx pfn = Orv_Vornex_SetPlayedTimeEx.load();
    if (pfn == nullptr) return false;
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,time_sec=%d,is_play_ready_=%d] Start SetPlayedTime is called.", Handle(),
             PlayHandle(), static_cast<int>(uTime), is_play_ready_.load() ? 1 : 0);
    if (WaitPlayReady() && pfn(Port(), uTime * 1000u) != 0) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d,time_sec=%d] Vornex_SetPlayedTimeEx is success.", Handle(), PlayHandle(),
                static_cast<int>(uTime));
        return true;
    }
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,time_sec=%d] Vornex_SetPlayedTimeEx  is Failed.", Handle(),
              PlayHandle(), realError, static_cast<int>(uTime));
    return false;
}

bool CPlayORVLocalFile::SetPlayedTimeEx(std::int64_t llTimeMs, bool bEndWhenOutside, bool bPauseFirst,
                                        bool bStartWhenOutside) {
    const long long llBeg = static_cast<long long>(m_tmBegTimeMis.load());
    const long long llEnd = static_cast<long long>(m_tmEndTimeMis.load());
    const long long llTime = static_cast<long long>(llTimeMs);
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,time_sec=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] SetPlayedTimeEx is called.",
             Handle(), PlayHandle(), llTime, llBeg, llEnd);
    PFN_Vornex_SetPlayedTimeEx pfn = Orv_Vornex_SetPlayedTimeEx.load();
    if (pfn == nullptr) return false;
    const bool bInside = llBeg <= llTime && llTime <= llEnd;
    if (!bInside) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d,time_sec=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] PlayedTime NOT IN FILE.",
                Handle(), PlayHandle(), llTime, llBeg, llEnd);
    }
    LF_INFO("[iHandle=%d,m_tmBegTimeMis:%lld,m_tmEndTimeMis:%lld,time_temp:%lld,time_temp - m_tmBegTimeMis:%lld]",
            PlayHandle(), llBeg, llEnd, llTime, llTime - llBeg);
    std::uint32_t uPos = 0;
    if (bInside) {
        uPos = static_cast<std::uint32_t>(llTime - llBeg);
    } else if (bEndWhenOutside || !bStartWhenOutside) {
        uPos = static_cast<std::uint32_t>(llEnd - llBeg - kEndMarginMs);
    }
    const std::uint32_t uWindowStart = m_iStartPosTime.load() * 1000u;
    if (InInstanceWindow()) uPos += uWindowStart;
    if (uPos < uWindowStart) {
        LF_FAIL_CODE(kSeekBeforeStart,
                     "[iHandle=%d,iPlayHandle=%d,time_sec=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] SetPlayedTimeEx fail. pos_time=0.",
                     Handle(), PlayHandle(), llTime, llBeg, llEnd);
        return false;
    }
    if (!WaitPlayReady()) return false;
    if (bPauseFirst) Pause(true);
    if (pfn(Port(), uPos) != 0) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d,time_sec=%lld,pos_time=%d,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] Vornex_SetPlayedTimeEx Success",
                Handle(), PlayHandle(), llTime, static_cast<int>(uPos), llBeg, llEnd);
        return true;
    }
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,time_sec=%lld,pos_time=%d,m_tmBegTime=%lld,m_tmEndTime=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] Vornex_SetPlayedTimeEx  is Failed.",
              Handle(), PlayHandle(), realError, llTime, static_cast<int>(uPos),
              static_cast<long long>(m_tmBegTime.load()), static_cast<long long>(m_tmEndTime.load()), llBeg, llEnd);
    return false;
}

bool CPlayORVLocalFile::SetCurrentFrame(unsigned int uFrame) {
    PFN_Vornex_SetCurrentFrameNum pfn = Orv_Vornex_SetCurrentFrameNum.load();
    if (pfn == nullptr) return false;
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,frame_num=%d,is_play_ready_=%d] SetCurrentFrame is called.", Handle(),
             PlayHandle(), static_cast<int>(uFrame), is_play_ready_.load() ? 1 : 0);
    if (!WaitPlayReady()) return false;
    if (pfn(Port(), uFrame) != 0) return true;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,frame_num=%d] Vornex_SetCurrentFrameNum  is Failed.", Handle(),
              PlayHandle(), realError, static_cast<int>(uFrame));
    return false;
}

// The played-time and file-time reads map the player's error themselves.
namespace {
std::uint32_t MapTimeError(std::uint32_t uError) {
    return uError >= 1 && uError <= 34 ? kPlayerErrorBase + uError : kFunctionNotBound;
}
}  // namespace

std::uint32_t CPlayORVLocalFile::GetPlayedTime() {
    PFN_Vornex_GetPlayedTimeEx pfn = Orv_Vornex_GetPlayedTimeEx.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return 0xFFFFFFFFu;
    if (NotPlaying(__FUNCTION__, __LINE__, "GetPlayedTime Failed,Currently not playing .")) return 0xFFFFFFFFu;
    if (m_bFrameBackStep.exchange(false)) return 0;
    const std::uint32_t uMs = pfn(Port());
    const std::uint32_t uStartPos = m_iStartPosTime.load();
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,played_time=%lu,m_iStartPosTime=%lu,played_time-m_iStartPosTime=%lu] Vornex_GetPlayedTime is success.",
             Handle(), PlayHandle(), static_cast<unsigned long>(uMs), static_cast<unsigned long>(uStartPos),
             static_cast<unsigned long>(uMs - uStartPos));
    if (uMs == 0xFFFFFFFFu) {
        const std::uint32_t uError = pfnError(Port());
        const std::uint32_t uCode = MapTimeError(uError);
        LF_FAIL_CODE(uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetPlayedTime  is Failed.", Handle(),
                     PlayHandle(), static_cast<int>(uError));
        return 0xFFFFFFFFu;
    }
    const std::uint32_t uPlayed = uMs / 1000u + 1u;
    m_uFileAllTime = static_cast<std::uint32_t>(GetFileTime());
    const std::uint32_t uAll = m_uFileAllTime.load();
    if (InInstanceWindow()) {
        LF_DEBUG("[iHandle=%d,iPlayHandle=%d,played_time=%lu,m_iStartPosTime=%lu,played_time-m_iStartPosTime=%lu] Vornex_GetPlayedTime is success.",
                 Handle(), PlayHandle(), static_cast<unsigned long>(uPlayed), static_cast<unsigned long>(uStartPos),
                 static_cast<unsigned long>(uPlayed - uStartPos));
        if (uPlayed < uStartPos) return 0;
        return uPlayed - uStartPos > uAll ? uAll : uPlayed - uStartPos;
    }
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,played_time=%lu,m_iStartPosTime=%lu,file_alltime=%d,played_time-m_iStartPosTime=%lu] Vornex_GetPlayedTime is success.",
             Handle(), PlayHandle(), static_cast<unsigned long>(uPlayed), static_cast<unsigned long>(uStartPos),
             static_cast<int>(uAll), static_cast<unsigned long>(uPlayed - uStartPos));
    return uPlayed < uAll ? uPlayed : uAll;
}

std::int64_t CPlayORVLocalFile::GetFileTime() {
    PFN_Vornex_GetFileTime pfn = Orv_Vornex_GetFileTime.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return -1;
    if (NotPlaying(__FUNCTION__, __LINE__, "GetFileTime Failed,Currently not playing .")) return -1;
    const std::uint32_t uFileTime = pfn(Port());
    if (uFileTime == 0xFFFFFFFFu) {
        const std::uint32_t uError = pfnError(Port());
        LF_FAIL_CODE(MapTimeError(uError), "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetFileTime  is Failed.",
                     Handle(), PlayHandle(), static_cast<int>(uError));
        return -1;
    }
    const std::int32_t iFixTime = m_iInstanceTime.load();
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,file_time=%d,ifiletype=%d,ifixtime=%d] Vornex_GetFileTime is success.", Handle(),
             PlayHandle(), static_cast<int>(uFileTime), static_cast<int>(m_iInstanceType.load()), static_cast<int>(iFixTime));
    if (m_iInstanceType.load() == 1 && iFixTime != 0 && uFileTime > static_cast<std::uint32_t>(iFixTime))
        return static_cast<std::int64_t>(iFixTime);
    return static_cast<std::int64_t>(uFileTime);
}

bool CPlayORVLocalFile::SetPlayPos(int iPos) {
    if (NotPlaying(__FUNCTION__, __LINE__, "SetPlayPos Failed,Currently not playing .")) return false;
    PFN_Vornex_SetPlayPos pfn = Orv_Vornex_SetPlayPos.load();
    if (pfn == nullptr) return false;
    if (iPos < 0 || iPos > 100) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,iPos=%d] SetPlayPos Failed,param error.", Handle(),
                     PlayHandle(), iPos);
        return false;
    }
    float fPos = static_cast<float>(iPos) / 100.0f;
    if (InInstanceWindow()) {
        PFN_Vornex_GetFileTime pfnFileTime = Orv_Vornex_GetFileTime.load();
        const std::uint32_t uFileTime = pfnFileTime != nullptr ? pfnFileTime(Port()) : 0xFFFFFFFFu;
        // The window's share is turned into a share of the whole file: a file
        // time the player cannot give leaves nothing to divide by.
        if (uFileTime == 0 || uFileTime == 0xFFFFFFFFu) {
            LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,filetime=%d] SetPlayPos Failed,file time unknown.",
                      Handle(), PlayHandle(), realError, static_cast<int>(uFileTime));
            return false;
        }
        const std::int32_t iWindowMs = iPos * m_iInstanceTime.load();
        fPos = static_cast<float>((static_cast<double>(iWindowMs / 100) + static_cast<double>(m_iStartPosTime.load())) /
                                  static_cast<double>(uFileTime));
    }
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,fPos=%.2f] Vornex_SetPlayPos  is  call.", Handle(), PlayHandle(),
             static_cast<double>(fPos));
    if (!WaitPlayReady()) return false;
    if (pfn(Port(), fPos) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,fPos=%.2f] Vornex_SetPlayPos  is Failed.", Handle(),
                  PlayHandle(), realError, static_cast<double>(fPos));
        return false;
    }
    if (m_bPause.load() || m_bFrame.load()) {
        PFN_Vornex_OneByOne pfnStep = Orv_Vornex_OneByOne.load();
        if (pfnStep == nullptr || pfnStep(Port()) != 1)
            LF_REPORT("[iHandle=%d,iPlayHandle=%d] Vornex_OneByOne  is Failed.", Handle(), PlayHandle());
    }
    return true;
}

int CPlayORVLocalFile::GetPlayPos() {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetPlayPos fail. Current is not play.")) return 0;
    PFN_Vornex_GetPlayPos pfn = Orv_Vornex_GetPlayPos.load();
    if (pfn == nullptr) return 0;
    return static_cast<int>(pfn(Port()) * 100.0f);
}

bool CPlayORVLocalFile::Frame() {
    if (NotPlaying(__FUNCTION__, __LINE__, "Frame fail. Current is not play.")) return false;
    PFN_Vornex_GetPlayedTimeEx pfnPlayed = Orv_Vornex_GetPlayedTimeEx.load();
    PFN_Vornex_OneByOne pfnStep = Orv_Vornex_OneByOne.load();
    if (pfnPlayed == nullptr || pfnStep == nullptr) return false;
    const std::uint32_t uPlayed = pfnPlayed(Port()) / 1000u * 1000u;
    if (uPlayed > m_uRecordTime.load()) {
        Base::Error::SetLastError(kFrameAtEnd);
        LF_INFO("[iHandle=%d,iPlayHandle=%d,played_time=%d,m_uRecordTime=%d] Vornex_OneByOne fail, File is frame to the end .",
                Handle(), PlayHandle(), static_cast<int>(uPlayed), static_cast<int>(m_uRecordTime.load()));
        return false;
    }
    if (pfnStep(Port()) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_OneByOne is Failed.", Handle(), PlayHandle(), realError);
        return false;
    }
    m_bPause = true;
    m_bFrame = true;
    PushFileState(FILE_STATE_FRAME_FORWARD);
    return true;
}

bool CPlayORVLocalFile::FrameBack() {
    if (NotPlaying(__FUNCTION__, __LINE__, "FrameBack Failed,Currently not playing .")) return false;
    PFN_Vornex_OneByOneBack pfnBack = Orv_Vornex_OneByOneBack.load();
    PFN_Vornex_GetPlayedTime pfnPlayed = Orv_Vornex_GetPlayedTime.load();
    if (pfnBack == nullptr || pfnPlayed == nullptr) return false;
    if (!WaitPlayReady()) return false;
    const std::uint32_t uSecond = pfnPlayed(Port());
    if (InInstanceWindow() && uSecond - m_iStartPosTime.load() < 1u) {
        m_bFrameBackStep = true;
        return true;
    }
    if (pfnBack(Port()) != 0) {
        m_bPause = true;
        m_bFrame = true;
        PushFileState(FILE_STATE_FRAME_BACK);
        LF_INFO("[iHandle=%d,iPlayHandle=%d] Orv_Vornex_OneByOneBack is Success.", Handle(), PlayHandle());
        return true;
    }
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Orv_Vornex_OneByOneBack is Failed.", Handle(), PlayHandle(),
              realError);
    if (uSecond == 0) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d] FrameBack is Success.", Handle(), PlayHandle());
        m_bPause = true;
        m_bFrame = true;
        m_bFrameBackStep = true;
        return true;
    }
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] FrameBack is Failed.", Handle(), PlayHandle(), realError);
    return false;
}

bool CPlayORVLocalFile::GetFrameRate(unsigned int& uRate) {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetFrameRate fail. Current is not play.")) return false;
    PFN_Vornex_GetCurrentFrameRate pfn = Orv_Vornex_GetCurrentFrameRate.load();
    if (pfn == nullptr) return false;
    WaitPlayReady();
    uRate = pfn(Port());
    if (uRate != 0xFFFFFFFFu) return true;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetCurrentFrameRate is Failed.", Handle(), PlayHandle(),
              realError);
    return false;
}

bool CPlayORVLocalFile::RefreshPlay() {
    if (NotPlaying(__FUNCTION__, __LINE__, "RefreshPlay Failed,Currently not playing .")) return false;
    PFN_Vornex_RefreshPlay pfn = Orv_Vornex_RefreshPlay.load();
    if (pfn != nullptr && pfn(Port()) != 0) return true;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RefreshPlay  is Failed.", Handle(), PlayHandle(), realError);
    return false;
}

std::int64_t CPlayORVLocalFile::GetOSDTime() {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetOSDTime fail. Current is not play.")) return -1;
    PFN_Vornex_GetSpecialData pfn = Orv_Vornex_GetSpecialData.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return -1;
    const std::uint32_t uData = pfn(Port());
    if (uData == 0xFFFFFFFFu) {
        const std::uint32_t uError = pfnError(Port());
        LF_FAIL_CODE(kPlayerErrorBase + uError, "[iHandle=%d,iPlayHandle=%d,realError=%d] GetOSDTime is Failed.",
                     Handle(), PlayHandle(), static_cast<int>(uError));
        return -1;
    }
    return Base::TimeUtil::VornexTotTime(uData);
}

std::int64_t CPlayORVLocalFile::GetCurPlaySysTime() {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetCurPlaySysTime fail. Current is not play.")) return -1;
    PFN_Vornex_GetSystemTime pfn = Orv_Vornex_GetSystemTime.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return -1;
    KP_SYSTEM_TIME stTime{};
    if (pfn(Port(), &stTime) == 0) {
        const std::uint32_t uError = pfnError(Port());
        LF_FAIL_CODE(kPlayerErrorBase + uError, "[iHandle=%d,iPlayHandle=%d,realError=%d] GetCurPlaySysTime is Failed.",
                     Handle(), PlayHandle(), static_cast<int>(uError));
        return -1;
    }
    return ConvertTimeToMs(stTime);
}

bool CPlayORVLocalFile::ThrowBFrame(unsigned int uNum) {
    if (NotPlaying(__FUNCTION__, __LINE__, "ThrowBFrame fail. Current is not play.")) return false;
    PFN_Vornex_ThrowBFrameNum pfn = Orv_Vornex_ThrowBFrameNum.load();
    if (pfn == nullptr) return false;
    if (uNum > 2) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,num=%u] ThrowBFrame is Failed,level out of range.",
                     Handle(), PlayHandle(), uNum);
        return false;
    }
    if (pfn(Port(), uNum) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_ThrowBFrameNum is Failed.", Handle(), PlayHandle(),
                  realError);
        return false;
    }
    m_uDecodeSkipLevel = uNum;
    return true;
}

// ------------------------------------------ pause, speed and direction

bool CPlayORVLocalFile::Pause(bool bPause) {
    if (NotPlaying(__FUNCTION__, __LINE__, "Pause fail. Current is not play.")) return false;
    PFN_Vornex_Pause pfn = Orv_Vornex_Pause.load();
    if (pfn == nullptr) return false;
    if (bPause == m_bPause.load()) return true;
    if (pfn(Port(), bPause ? 1 : 0) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Pause is Failed.", Handle(), PlayHandle(), realError);
        return false;
    }
    m_bPause = bPause;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,bPause:%d] Vornex_Pause is succeed.", Handle(), PlayHandle(), bPause ? 1 : 0);
    PushFileState(bPause ? FILE_STATE_PAUSED : FILE_STATE_RESUMED);
    return true;
}

bool CPlayORVLocalFile::Fast() {
    if (NotPlaying(__FUNCTION__, __LINE__, "Fast fail. Current is not play.")) return false;
    const int iSpeed = m_iPlaySpeed.load();
    if (iSpeed >= kMaxSpeed) {
        LF_FAIL_CODE(kSpeedOutOfRange,
                     "[iHandle=%d,iPlayHandle=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Fast is error.play speed is out limit.",
                     Handle(), PlayHandle(), iSpeed, kMaxSpeed);
        return false;
    }
    PFN_Vornex_Fast pfn = Orv_Vornex_Fast.load();
    PFN_Vornex_ThrowBFrameNum pfnThrow = Orv_Vornex_ThrowBFrameNum.load();
    if (pfn == nullptr || pfnThrow == nullptr) return false;
    if (pfn(Port()) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,ispeed=%d] Vornex_Fast is Failed.", Handle(), PlayHandle(),
                  realError, iSpeed);
        return false;
    }
    const int iNew = ++m_iPlaySpeed;
    const int iLevel = BFrameLevelAfterFast(iNew);
    if (iLevel >= 0 && m_uDecodeSkipLevel.load() != static_cast<std::uint32_t>(iLevel)) {
        pfnThrow(Port(), static_cast<DWORD>(iLevel));
        m_uDecodeSkipLevel = static_cast<std::uint32_t>(iLevel);
    }
    PushFileState(FILE_STATE_SPEED_UP);
    return true;
}

bool CPlayORVLocalFile::Slow() {
    if (!IsPlay()) {
        const std::uint32_t uCode = kNotPlaying;
        LF_WARN_CODE(uCode, "[iHandle=%d,iPlayHandle=%d] please make sure already play!", Handle(), PlayHandle());
        Base::Error::SetLastError(uCode);
        return false;
    }
    PFN_Vornex_Slow pfn = Orv_Vornex_Slow.load();
    PFN_Vornex_ThrowBFrameNum pfnThrow = Orv_Vornex_ThrowBFrameNum.load();
    if (pfn == nullptr || pfnThrow == nullptr) return false;
    const int iSpeed = m_iPlaySpeed.load();
    if (iSpeed <= -kMaxSpeed) {
        LF_FAIL_CODE(kSpeedOutOfRange,
                     "[iHandle=%d,iPlayHandle=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Slow is error.play speed is out limit.",
                     Handle(), PlayHandle(), iSpeed, kMaxSpeed);
        return false;
    }
    if (pfn(Port()) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,ispeed=%d] Vornex_Slow is Failed.", Handle(), PlayHandle(),
                  realError, iSpeed);
        return false;
    }
    const int iNew = --m_iPlaySpeed;
    const int iLevel = BFrameLevelAfterSlow(iNew);
    if (iLevel >= 0 && m_uDecodeSkipLevel.load() != static_cast<std::uint32_t>(iLevel)) {
        pfnThrow(Port(), static_cast<DWORD>(iLevel));
        m_uDecodeSkipLevel = static_cast<std::uint32_t>(iLevel);
    }
    PushFileState(FILE_STATE_SPEED_DOWN);
    LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_Slow is succeed.", Handle(), PlayHandle());
    return true;
}

bool CPlayORVLocalFile::Normal() {
    if (NotPlaying(__FUNCTION__, __LINE__, "Normal fail. Current is not play.")) return false;
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    PFN_Vornex_ReversePlay pfnReverse = Orv_Vornex_ReversePlay.load();
    const bool bForward = m_bPlayForward.load();
    if (pfnPlay == nullptr || (!bForward && pfnReverse == nullptr)) return false;
    Pause(false);
    // A step that fails leaves the level where it is: stepping again would
    // repeat it for ever, so Normal ends there with that step's error.
    while (m_iPlaySpeed.load() > 0) {
        if (!Slow()) return false;
    }
    while (m_iPlaySpeed.load() < 0) {
        if (!Fast()) return false;
    }
    const BOOL bResult = bForward ? pfnPlay(Port(), m_hPlayWnd) : pfnReverse(Port());
    m_bFrame = false;
    m_bPause = false;
    PushFileState(FILE_STATE_NORMAL_SPEED);
    if (bResult != 0) return true;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Play is Failed.", Handle(), PlayHandle(), realError);
    return false;
}

bool CPlayORVLocalFile::SetPlayDirection(bool bForward) {
    if (NotPlaying(__FUNCTION__, __LINE__, "SetPlayDirection Failed,Currently not playing .")) return false;
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    PFN_Vornex_ReversePlay pfnReverse = Orv_Vornex_ReversePlay.load();
    if (pfnPlay == nullptr || pfnReverse == nullptr || Orv_Vornex_GetPlayedTimeEx.load() == nullptr) {
        LF_FAIL_CODE(kDirectionFunctionMissing, "[iHandle=%d,iPlayHandle=%d] SetPlayDirection Failed, Kavlo.dll load error.",
                     Handle(), PlayHandle());
        return false;
    }
    if (!WaitPlayReady()) return false;
    const BOOL bResult = bForward ? pfnPlay(Port(), m_hPlayWnd) : pfnReverse(Port());
    m_bPause = false;
    m_bFrame = false;
    if (bResult == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d] SetPlayDirection is Failed.", Handle(), PlayHandle(),
                  realError);
        return false;
    }
    PushSwitchState(FILE_STATE_DIRECTION_CHANGED);
    m_bPlayForward = bForward;
    m_bSwitchNoticeArmed = true;
    m_bSmootchSwitch = true;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,Direction=%d,FirstFrametime=%lld] wvk 3 SetPlayDirection is Success.", Handle(),
            PlayHandle(), bForward ? 1 : 0, static_cast<long long>(m_FirstFrametime.load()));
    return true;
}

// ----------------------------------------------------------------- sound

bool CPlayORVLocalFile::OpenSound(bool bShare) {
    if (NotPlaying(__FUNCTION__, __LINE__, "OpenSound fail. Current is not play.")) return false;
    if (PFN_Vornex_IgnoreHeaderAudioDefine pfn = Orv_Vornex_IgnoreHeaderAudioDefine.load()) pfn(Port(), 1);
    if (bShare) {
        PFN_Vornex_PlaySoundShare pfn = Orv_Vornex_PlaySoundShare.load();
        if (pfn == nullptr) return false;
        if (pfn(Port()) == 0) {
            LF_REPORT("[iHandle=%d,iRealError=%d] Vornex_PlaySoundShare failed.", PlayHandle(), realError);
            return false;
        }
        LF_INFO("[iHandle=%d] remote x64 Vornex_PlaySoundShare succ.", PlayHandle());
        return true;
    }
    PFN_Vornex_PlaySound pfn = Orv_Vornex_PlaySound.load();
    if (pfn == nullptr) return false;
    if (pfn(Port()) == 0) {
        LF_REPORT("[iHandle=%d,iRealError=%d] remote x64 Vornex_PlaySound failed.", PlayHandle(), realError);
        return false;
    }
    m_bSoundOpen = true;
    LF_INFO("[iHandle=%d] remote x64 Vornex_PlaySound succ.", PlayHandle());
    return true;
}

bool CPlayORVLocalFile::CloseSound(bool bShare) {
    if (bShare) {
        PFN_Vornex_StopSoundShare pfn = Orv_Vornex_StopSoundShare.load();
        if (pfn == nullptr) return false;
        if (pfn(Port()) == 0) {
            LF_REPORT("[iHandle=%d,iRealError=%d] Vornex_StopSoundShare failed.", PlayHandle(), realError);
            return false;
        }
        LF_INFO("[iHandle=%d] Vornex_StopSoundShare succ.", PlayHandle());
        return true;
    }
    // The library's StopSound has no port: it silences whichever player has
    // the sound, so only a player that opened it stops it.
    if (!m_bSoundOpen.load()) return true;
    PFN_Vornex_StopSound pfn = Orv_Vornex_StopSound.load();
    if (pfn == nullptr) return false;
    if (pfn() == 0) {
        LF_REPORT("[iHandle=%d,iRealError=%d] Vornex_StopSound failed.", PlayHandle(), realError);
        return false;
    }
    m_bSoundOpen = false;
    LF_INFO("[iHandle=%d] Vornex_StopSound succ.", PlayHandle());
    return true;
}

bool CPlayORVLocalFile::SetVolume(unsigned short usVolume) {
    PFN_Vornex_SetVolume pfn = Orv_Vornex_SetVolume.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), usVolume) == 0) {
        LF_REPORT("[iHandle=%d,iRealError=%d] Vornex_SetVolume failed.", PlayHandle(), realError);
        return false;
    }
    LF_INFO("[iHandle=%d] Vornex_SetVolume succ.", PlayHandle());
    return true;
}

int CPlayORVLocalFile::GetVolume() {
    PFN_Vornex_GetVolume pfn = Orv_Vornex_GetVolume.load();
    if (pfn == nullptr) return -1;
    const std::uint16_t uVolume = pfn(Port());
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (uVolume == 0 && pfnError != nullptr && pfnError(Port()) != 0) {
        LF_REPORT("[iHandle=%d,iRealError=%d] Vornex_GetVolume failed.", PlayHandle(), realError);
        return -1;
    }
    return static_cast<int>(uVolume);
}

// ---------------------------------------------------------- private data

// The private-data switches, by the type the client names.
bool CPlayORVLocalFile::OpenRenderPrivateData(int iType, bool bOpen) {
    if (iType == kRenderTemperature) return OpenTemperaryRenader(bOpen);
    if (iType == kRenderFireDetect) return OpenFireDetcet(bOpen);
    return RenderPrivateData(iType, bOpen);
}

bool CPlayORVLocalFile::OpenTemperaryRenader(bool bEnable) {
    PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), kRenderTemperature, bEnable ? 1 : 0) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,bEnable=%d] Vornex_RenderPrivateData VORNEX_RENDER_TEM is Failed.",
                  Handle(), PlayHandle(), realError, kRenderTemperature, bEnable ? 1 : 0);
        return false;
    }
    return bEnable ? RenderPrivateDataEx(kRenderTemperature, 7, true) : true;
}

bool CPlayORVLocalFile::OpenFireDetcet(bool bEnable) {
    PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), kRenderFireDetect, bEnable ? 1 : 0) == 0) {
        LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,bEanble=%d] Vornex_RenderPrivateData VORNEX_RENDER_FIRE_DETCET is Failed.",
                  Handle(), PlayHandle(), realError, kRenderFireDetect, bEnable ? 1 : 0);
        return false;
    }
    if (bEnable) RenderPrivateDataEx(kRenderFireDetect, 15, true);
    return SetShowPrivateDataOnCapture(kRenderFireDetect, bEnable) != 0;
}

int CPlayORVLocalFile::SetShowPrivateDataOnCapture(int iType, bool bShow) {
    PFN_Vornex_SetOverlayPriInfoFlag pfn = Orv_Vornex_SetOverlayPriInfoFlag.load();
    if (pfn == nullptr) return 0;
    if (pfn(Port(), iType, bShow ? 1 : 0) != 0) return 1;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,pridata_type=%d,enable_show=%d] Vornex_SetOverlayPriInfoFlag  is Failed.",
              Handle(), PlayHandle(), realError, iType, bShow ? 1 : 0);
    return 0;
}

bool CPlayORVLocalFile::RenderPrivateData(int iType, bool bOpen) {
    PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), iType, bOpen ? 1 : 0) != 0) return true;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,show_enable=%d] Vornex_RenderPrivateData  is Failed.",
              Handle(), PlayHandle(), realError, iType, bOpen ? 1 : 0);
    return false;
}

bool CPlayORVLocalFile::RenderPrivateDataEx(int iType, int iSubType, bool bOpen) {
    PFN_Vornex_RenderPrivateDataEx pfn = Orv_Vornex_RenderPrivateDataEx.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), iType, iSubType, bOpen ? 1 : 0) != 0) return true;
    LF_REPORT("[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,sub_type=%d] RenderPrivateDataEx is Failed.",
              Handle(), PlayHandle(), realError, iType, iSubType);
    return false;
}

}  // namespace VIDRA
