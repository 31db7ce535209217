// CPlayORVLocalFile: the start and the stop of a play, the prepared start and
// the first-frame seek.
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include <cstring>

#include "base/StringUtil.h"
#include "base/TimeUtil.h"
#include "core/CallBackManager.h"
#include "plugins/VornexConvert.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// The pause between two looks of the seek thread. It also bounds how long a stop request can go
// unnoticed while the thread is waiting.
constexpr std::uint32_t kSeekPollMs = 10;
constexpr int kRenderPrivateType4 = 4;

}  // namespace

// ------------------------------------------------------ slots 1, 5-7, 63

DecoderCompany::Type CPlayORVLocalFile::GetDecoderCompany() { return DecoderCompany::ORV; }

// A new play draws its overlay from a fresh start: the draw callback armed
// for key 1 and the region and shape stores emptied. Its failure line names
// the starting operation, szFunction.
void CPlayORVLocalFile::RegisterDrawAndClearStores(LONG nPort, const char* szFunction) {
    // The user data is published before the callback is registered, because the library receives a
    // pointer to it and may draw as soon as the registration returns. A failed registration is
    // only logged, and the stores are emptied regardless.
    m_stDrawUser.Publish(this, 0);
    if (PFN_Vornex_RegisterDrawFunEx pfn = Orv_Vornex_RegisterDrawFunEx.load()) {
        if (pfn(nPort, 0, &CPlayORVLocalFile::DrawFunCallBack, &m_stDrawUser) == 0) {
            const VornexFailure failure = StoreFailure();
            VIDRA_LOG_CODE_AS(szFunction, kLogWarn, LF_TRACE, failure.uCode,
                              "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RegisterDrawFunEx is Failed.", Handle(),
                              PlayHandle(), failure.iRealError);
        }
    }
    {
        // The two stores have separate locks, taken one after the other and never together, so no
        // lock order arises between them here.
        ORX_Guard guard(m_regionLock);
        m_mapRegion.clear();
    }
    {
        ORX_Guard guard(m_graphLock);
        m_mapGraph.clear();
    }
}

bool CPlayORVLocalFile::StartPlayFile(const std::string& strPath, HWND hWnd, bool bSeekFlag, std::int64_t llStartTime,
                                      std::string strKey, std::string strKeyType, bool bSeekFlag2, int iDisplayEngine,
                                      int iReserved1, int iReserved2) {
    // These arguments are accepted to fit the slot's signature and have no effect on the play.
    IgnoreSlotArgs(iDisplayEngine, iReserved1, iReserved2);
    // A handle of -1 means there is no port to play on. It is refused before the running state is
    // touched.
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
    // The functions in this list are required, and they are tested before StopPlay. With one
    // missing the start returns false and a play already running goes on undisturbed. Functions
    // loaded later inside an if are optional.
    if (pfnSetSecretKey == nullptr || pfnSetFileRef == nullptr || pfnCloseFile == nullptr || pfnOpenFile == nullptr ||
        pfnSetFileEnd == nullptr || pfnSetEncrypt == nullptr || pfnRenderPrivate == nullptr || pfnPlay == nullptr ||
        pfnGetFileTimeEx == nullptr || pfnGetFileTotalTime == nullptr || pfnSetDisplay == nullptr ||
        pfnRegisterDrawFun == nullptr)
        return false;

    m_bReportFileEnd = true;
    m_bSwitchNoticeArmed = false;
    m_FirstFrametime = 0;
    // The port is reused, so the earlier play has to give up its file and callbacks first. This
    // comes before the path test: a start with an empty path still ends the current play. With
    // nothing playing it returns almost at once.
    StopPlay();
    TakeCallbackTrace();
    // A first-frame seek waits for the play that begins now.
    ++m_uPlayGeneration;
    const LONG nPort = Port();
    if (strPath.empty()) {
        LF_FAIL_CODE(kInvalidParam,
                     "[iHandle=%d,iPlayHandle=%d] CPlayORVLocalFile::StartPlay is Failed,FilePath is empty.", Handle(),
                     PlayHandle());
        return false;
    }

    // A key is set only when one was given. The type text "256" selects 2 and "128" selects 1.
    // With any other text a warning is logged and the start goes on without setting a key.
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
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,SecretKeyType=%d] Vornex_SetSecretKey failed.",
                         Handle(), failure.iRealError, static_cast<int>(lKeyType));
        }
    }

    KP_ENGINE_SUPPORT stEngine;
    // Zeroed first so that, when the query function is missing, the byte tested below reads 0 and
    // the mode step is skipped instead of depending on stack contents.
    std::memset(&stEngine, 0, sizeof(stEngine));
    if (PFN_Vornex_GetEngineSupport pfn = Orv_Vornex_GetEngineSupport.load()) {
        if (pfn(nPort, &stEngine) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,iPort=%d] Vornex_GetEngineSupport failed.", Handle(),
                         failure.iRealError, PlayHandle());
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
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iRealError=%d,iPort=%d] Vornex_SetDecodeOrDisplayMode failed.",
                         failure.iRealError, PlayHandle());
        }
    }

    // Registered before the file is opened, so the callback is already in place for whatever the
    // library reports about this file. Failure here ends the start, as it does for opening the
    // file and for the end callback.
    if (pfnSetFileRef(nPort, &CPlayORVLocalFile::FileRefCallBack, this) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileRefCallBack is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        pfnCloseFile(nPort);
        return false;
    }
    // The caller's path is UTF-8 while the library is given the local encoding. Only this call
    // uses the converted text; m_strFilePath later keeps the path as it was passed in.
    const std::string strLocalPath = Base::StringUtil::UTF82Local(strPath);
    // The offset left by a first-frame seek in the previous file must not carry over. SeekFilePos
    // sets it again if this play is moved.
    m_iStartPosTime = 0;
    if (pfnOpenFile(nPort, strLocalPath.c_str()) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_OpenFile is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        pfnCloseFile(nPort);
        return false;
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_OpenFile succ.", Handle(), PlayHandle());
    // Without the end callback the player would not learn that the file has run out, so a failure
    // closes the file again and ends the start.
    if (pfnSetFileEnd(nPort, &CPlayORVLocalFile::PlayEndCallBack, this) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileEndCallback is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        pfnCloseFile(nPort);
        return false;
    }
    // Cleared before the display callback is installed and the play begins, so neither flag keeps
    // a value from the previous play.
    m_bCallBackEnptyError = false;
    m_bOnDisplaySecceed = false;
    // From here to the play call the settings are refinements: a failure is logged with the
    // library's error, and the file is played all the same.
    if (pfnSetEncrypt(nPort, 1, &CPlayORVLocalFile::SetEncryptType, this) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,iPort=%d] Vornex_SetEncryptTypeCallBack failed.",
                     Handle(), failure.iRealError, PlayHandle());
    }
    SetRunTimeInfoCallBack(nPort, &CPlayORVLocalFile::RunTimeInfoFun, this);
    if (pfnSetDisplay(nPort, &CPlayORVLocalFile::DisplayCBFun) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetDisplayCallBack is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
    }
    if (PFN_Vornex_SkipErrorData pfn = Orv_Vornex_SkipErrorData.load()) {
        if (pfn(nPort, 0) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,iPort=%d, bSkip=%d] Vornex_SkipErrorData failed.",
                         Handle(), failure.iRealError, PlayHandle(), 0);
        }
    }
    if (PFN_Vornex_SetDecodeERC pfn = Orv_Vornex_SetDecodeERC.load()) {
        if (pfn(nPort, 1) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,m_iERCLever=%d] Vornex_SetDecodeERC failed.",
                         Handle(), failure.iRealError, 1);
        }
    }
    if (PFN_Vornex_KeepPlaySpeed pfn = Orv_Vornex_KeepPlaySpeed.load()) {
        if (pfn(nPort, 1) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,m_iERCLever=%d] Orv_Vornex_KeepPlaySpeed failed.",
                         Handle(), failure.iRealError, 1);
        }
    }

    // With a start time the play begins without a window, and the window is attached only after
    // the seek. Otherwise the pictures at the head of the file could flash up before the wanted
    // position. With start time 0 the window is given at once.
    if (pfnPlay(nPort, llStartTime == 0 ? hWnd : nullptr) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Play is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        // By now callbacks holding this object's pointer are registered, so they are taken off
        // before the file is closed.
        UnregisterCallbacks();
        pfnCloseFile(nPort);
        return false;
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_Play succ.", Handle(), PlayHandle());

    DWORD dwStart = 0;
    DWORD dwStop = 0;
    DWORD dwReserved = 0;
    // The time range is essential, since the record length below is computed from it. A play
    // without one is given up even though it has already begun.
    if (pfnGetFileTimeEx(nPort, &dwStart, &dwStop, &dwReserved) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetFileTimeEx is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        UnregisterCallbacks();
        pfnCloseFile(nPort);
        return false;
    }
    // These two hold seconds. The members ending in Mis hold milliseconds and are filled next,
    // from the finer times when the library can supply them.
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
    // This only records the odd range in the log. The start goes on, and the guarded subtraction
    // below gives such a file a length of 0.
    if (llEnd <= llBeg || dwStop <= dwStart) {
        LF_INFO(
            "[iHandle=%d,iPlayHandle=%d,m_tmEndTime=%lld,m_tmBegTime=%lld,dwStop=%d,dwStart=%d] Vornex_GetFileTimeEx "
            "is called.",
            Handle(), PlayHandle(), static_cast<long long>(llEnd), static_cast<long long>(llBeg),
            static_cast<int>(dwStop), static_cast<int>(dwStart));
    }
    // A file whose times run backwards has no record time: 0, not a wrapped difference.
    m_uRecordTime = llEnd > llBeg ? static_cast<std::uint32_t>(llEnd - llBeg) * 1000u : 0u;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,m_tmEndTime=%lld,m_tmBegTime=%lld,filetime=%d] Vornex_GetFileTimeEx is called.",
            Handle(), PlayHandle(), static_cast<long long>(llEnd), static_cast<long long>(llBeg),
            static_cast<int>(m_uRecordTime.load()));

    m_hPlayWnd = hWnd;
    // Set only once no remaining step can fail the start. After any earlier return the player
    // still counts as not playing, and a following StopPlay has nothing to undo.
    m_bPlay = true;
    m_strFilePath = strPath;
    current_play_start_ = true;

    if (llStartTime != 0) {
        // Window and play flag are already stored at this point, and the attachment below reads
        // m_hPlayWnd. The result of the seek is not used, so a start whose seek is refused still
        // counts as started.
        SetPlayedTimeEx(llStartTime, bSeekFlag, true, bSeekFlag2);
        if (PFN_Vornex_SetVideoWindow pfn = Orv_Vornex_SetVideoWindow.load()) {
            if (pfn(nPort, 0, m_hPlayWnd) == 0) {
                const VornexFailure failure = StoreFailure();
                LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_SetVideoWindow failed.", Handle(),
                             failure.iRealError);
            }
        }
    }

    // Done last and for every start, so regions and shapes drawn over the previous file do not
    // appear over this one.
    RegisterDrawAndClearStores(nPort, __FUNCTION__);
    // The flag is read again instead of returning true: if another thread stopped the play in the
    // meantime, the caller is told so.
    return m_bPlay.load();
}

bool CPlayORVLocalFile::StartBackPlay(const std::string& strPath, HWND hWnd) {
    IgnoreSlotArgs(strPath, hWnd);
    LF_FAIL_CODE(kNotSupported, "[iHandle=%d] StartBackPlayis Failed,Function not supported.", Handle());
    return false;
}

// Brings the player back to its idle state and may be called repeatedly. The lock makes two stops
// run one after the other and keeps the first-frame seek out. The order inside is fixed: sound and
// callbacks first, then the members, then the library's stop and close.
void CPlayORVLocalFile::StopPlay() {
    ORX_Guard guard(m_stopLock);
    m_bSmootchSwitch = false;
    // A second call, or a stop before any start, ends here, so the library is not asked to stop or
    // close a port twice.
    if (!m_bPlay.load()) return;
    const LONG nPort = Port();
    LF_INFO("[iHandle=%d,iPlayHandle=%d] StopPlay is Start.", Handle(), PlayHandle());
    EndSnapSeries();
    // Does nothing unless this player opened the exclusive sound, so stopping one player does not
    // silence another that has it.
    CloseSound(false);
    // Every callback of this play off before the play stops: none runs for
    // this player once StopPlay has returned.
    UnregisterCallbacks(true);
    m_hPlayWnd = nullptr;
    m_bPlay = false;
    enable_snap_ = false;
    m_bPause = false;
    m_bFrame = false;
    // Speed and B-frame level go back to 0 together. The next play then counts its steps from
    // normal speed, and the first step that needs a level other than 0 really sends it.
    m_iPlaySpeed = 0;
    m_uDecodeSkipLevel = 0;
    // The seek thread relies on this being false between two plays; it becomes meaningful again
    // only for the next generation.
    is_play_ready_ = false;
    m_bSnapByFrame = false;
    m_uSnapFrameCount = 0;
    m_uSnapFrameTotal = 0;
    // The draw callbacks were given pointers to these, so they are cleared only after the
    // callbacks have been taken off.
    m_stDrawUser.Clear();
    m_stZoomDrawUser.Clear();
    // Stop comes before close. Failures of either are only logged: the members already say idle,
    // and a failed stop does not keep the file from being closed.
    if (PFN_Vornex_Stop pfn = Orv_Vornex_Stop.load()) {
        if (pfn(nPort) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Stop  is Failed.", Handle(),
                         PlayHandle(), failure.iRealError);
        }
    }
    if (PFN_Vornex_CloseFile pfn = Orv_Vornex_CloseFile.load()) {
        if (pfn(nPort) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_CloseFile  is Failed.",
                         Handle(), PlayHandle(), failure.iRealError);
        }
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d] StopPlay is end.", Handle(), PlayHandle());
}

// Removes the entries the callback manager keeps for this object, which it finds by the object's
// address.
void CPlayORVLocalFile::DelMessageFromMap() {
    CCallBackManager::Instance().RemoveFileCallBackMessage(this);
    LF_INFO("[Handle:%d] DelMessageFromMap is Called.", PlayHandle());
}

// Both getters narrow the stored 64-bit seconds to 32 bits. StartPlayFile fills the values, in
// seconds and not in milliseconds.
std::uint32_t CPlayORVLocalFile::GetFileBeginTime() { return static_cast<std::uint32_t>(m_tmBegTime.load()); }
std::uint32_t CPlayORVLocalFile::GetFileEndTime() { return static_cast<std::uint32_t>(m_tmEndTime.load()); }

// ------------------------------------- prepared start, first-frame seek

bool CPlayORVLocalFile::FramePreparePlay(const std::string& strPath) {
    // First step of the prepared start. It ends any play and opens the file without playing it.
    // FrameGetLocalFileTime can then read the times, and FrameStartPlay starts the opened file.
    if (iPlayHandle.load() == -1) {
        LF_FAIL_CODE(kNoSender, "[iHandle=%d,iPlayHandle=%d,strFilePath=%s] FramePreparePlay  is Failed.", Handle(),
                     PlayHandle(), strPath.c_str());
        return false;
    }
    // As in StartPlayFile, the running play ends before the path is looked at, so an empty path
    // fails with the player already stopped.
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
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode,
                         "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileRefCallBack  is Failed.", Handle(),
                         PlayHandle(), failure.iRealError);
            if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
            return false;
        }
    }
    if (PFN_Vornex_OpenFile pfn = Orv_Vornex_OpenFile.load()) {
        if (pfn(nPort, strPath.c_str()) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_OpenFile  is Failed.",
                         Handle(), PlayHandle(), failure.iRealError);
            if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
            return false;
        }
    }
    return true;
}

// Reads the time range of the file that FramePreparePlay left open on the port. The path serves
// only the log line here; it does not select the file.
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
    // A missing function is handled like a failed call. The file is closed then, so the sequence
    // has to begin again with FramePreparePlay.
    if (pfn == nullptr || pfn(nPort, &stFirst, &stLast) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetFileTotalTime  is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        if (PFN_Vornex_CloseFile pfnClose = Orv_Vornex_CloseFile.load()) pfnClose(nPort);
        return false;
    }
    const std::int64_t llBeg = ConvertTimeToMs(stFirst);
    const std::int64_t llEnd = ConvertTimeToMs(stLast);
    m_tmBegTimeMis = llBeg;
    m_tmEndTimeMis = llEnd;
    // The range must be strictly rising; equal times are refused too. Both values are already
    // milliseconds, so the difference is stored without a factor: 10000 to 70000 gives a record
    // time of 60000.
    if (llBeg < llEnd) {
        m_uRecordTime = static_cast<std::uint32_t>(llEnd - llBeg);
        LF_INFO(
            "[iHandle=%d,iPlayHandle=%d,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] FrameGetLocalFileTime  is Success.",
            Handle(), PlayHandle(), static_cast<long long>(llBeg), static_cast<long long>(llEnd));
        return true;
    }
    LF_FAIL_CODE(
        kInvalidParam,
        "[iHandle=%d,iPlayHandle=%d,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] Vornex_GetFileTotalTime  is Failed.",
        Handle(), PlayHandle(), static_cast<long long>(llBeg), static_cast<long long>(llEnd));
    return false;
}

// Last step of the prepared start. It neither stops an earlier play nor opens a file, and depends
// on FramePreparePlay having done both. The path is merely remembered in m_strFilePath.
bool CPlayORVLocalFile::FrameStartPlay(const std::string& strPath, HWND hWnd) {
    if (iPlayHandle.load() == -1) {
        LF_FAIL_CODE(kNoSender, "[iHandle=%d,iPlayHandle=%d] FrameStartPlay  is Failed.", Handle(), PlayHandle());
        return false;
    }
    const LONG nPort = Port();
    PFN_Vornex_CloseFile pfnCloseFile = Orv_Vornex_CloseFile.load();
    TakeCallbackTrace();
    // Counted as in StartPlayFile, so a first-frame seek requested through SetInstanceType works
    // with this way of starting as well.
    ++m_uPlayGeneration;
    if (PFN_Vornex_SetFileEndCallback pfn = Orv_Vornex_SetFileEndCallback.load()) {
        if (pfn(nPort, &CPlayORVLocalFile::PlayEndCallBack, this) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode,
                         "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetFileEndCallback  is Failed.", Handle(),
                         PlayHandle(), failure.iRealError);
            if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
            return false;
        }
    }
    if (PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load()) {
        // This private data type is switched off while the play is being set up and switched on
        // again by the RenderPrivateData call at the end.
        if (pfn(nPort, kRenderPrivateType4, 0) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RenderPrivateData  is Failed.",
                         Handle(), PlayHandle(), failure.iRealError);
        }
    }
    m_FirstFrametime = 0;
    SetRunTimeInfoCallBack(nPort, &CPlayORVLocalFile::RunTimeInfoFun, this);
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    // The play begins without a window here in every case; hWnd is only stored in m_hPlayWnd
    // afterwards.
    if (pfnPlay != nullptr && pfnPlay(nPort, nullptr) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,,realError=%d] Vornex_Play  is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        UnregisterCallbacks();
        if (pfnCloseFile != nullptr) pfnCloseFile(nPort);
        return false;
    }
    if (PFN_Vornex_SetDisplayCallBack pfn = Orv_Vornex_SetDisplayCallBack.load()) {
        if (pfn(nPort, &CPlayORVLocalFile::DisplayCBFun) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode,
                         "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_SetDisplayCallBack  is Failed.", Handle(),
                         PlayHandle(), failure.iRealError);
        }
    }
    m_hPlayWnd = hWnd;
    // Reached only after the steps that can fail the start, so m_bPlay is never set by a start
    // that returned early.
    m_bPlay = true;
    m_strFilePath = strPath;
    current_play_start_ = true;
    RegisterDrawAndClearStores(nPort, __FUNCTION__);
    RenderPrivateData(kRenderPrivateType4, true);
    return m_bPlay.load();
}

// Type 1 asks that the next play begin iValue seconds before the end of its file, and a thread is
// set up to wait for that play. Any other type just stores the values and ends a waiting thread.
// The result is 0 in each case; a thread that could not be created shows only in the log.
int CPlayORVLocalFile::SetInstanceType(int iType, int iValue) {
    // The old thread is joined before the members change, so it cannot seek with a mixture of old
    // and new values.
    EndSeekThread();
    m_iInstanceType = iType;
    m_iInstanceTime = iValue;
    if (iType != 1) return 0;
    // The thread waits for the play of the next start: one generation on.
    m_uSeekGeneration = ++m_uPlayGeneration + 1;
    // EndSeekThread may have left this true, in which case the new thread would return on its
    // first look.
    m_bSeekStop = false;
    if (ORX_Thread_Create(&m_hSeekThread, &CPlayORVLocalFile::fnPlayBackCheckEnd, this, 0, 0) != 0) {
        // A null handle means there is no thread, which is what keeps EndSeekThread from joining
        // one that was never created.
        m_hSeekThread = nullptr;
        LF_WARN_CODE(0u, "[iHandle=%d] ORX_Thread_Create  fnPlayBackCheckEnd is failed!", Handle());
    }
    return 0;
}

// Asks the thread to stop and waits for it. It must not be called while holding m_stopLock: the
// thread may be waiting for that lock in SeekFilePos, and the join would then never return.
void CPlayORVLocalFile::EndSeekThread() {
    if (m_hSeekThread == nullptr) return;
    m_bSeekStop = true;
    ORX_Thread_Join(m_hSeekThread);
    m_hSeekThread = nullptr;
}

void* CPlayORVLocalFile::fnPlayBackCheckEnd(void* pArg) {
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pArg);
    if (pPlayer == nullptr) return nullptr;
    // Copied once at the start; the thread serves this one play and ends after its seek.
    const std::uint64_t uGeneration = pPlayer->m_uSeekGeneration;
    for (;;) {
        if (pPlayer->m_bSeekStop.load()) return nullptr;
        const std::uint64_t uNow = pPlayer->m_uPlayGeneration.load();
        if (uNow > uGeneration) return nullptr;  // its start was replaced by another
        // Both conditions are needed. A lower number means the awaited start has not come yet, and
        // the right number without the ready flag means the play is still being set up. In both
        // cases the loop sleeps and looks again.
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
    // The play can have been stopped or replaced between the thread's last look and the moment the
    // lock was obtained, so everything is tested once more. A stop request for the thread is
    // honoured here too.
    if (m_uPlayGeneration.load() != uGeneration || !m_bPlay.load() || m_bSeekStop.load()) return;
    const LONG nPort = Port();
    const std::uint32_t uFileTime = pfnGetFileTime(nPort);
    const std::uint32_t uFixTime = static_cast<std::uint32_t>(m_iInstanceTime.load());
    // The seek needs a file longer than the wanted distance, or the unsigned subtraction would
    // wrap. A distance of 0 means no seek, and a negative one becomes a huge unsigned number and
    // fails the comparison in practice.
    if (uFileTime > uFixTime && uFixTime != 0) {
        const std::uint32_t uStart = uFileTime - uFixTime;
        // The file time is in seconds and the seek in milliseconds: a file of 600 with a distance
        // of 30 starts at 570, passed on as 570000. The offset is kept only if the library
        // accepted the seek.
        const bool bDone = pfnSetPlayedTimeEx(nPort, uStart * 1000u) != 0;
        if (bDone) m_iStartPosTime = uStart;
        PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
        LOG_INFO(
            CallbackTrace(),
            "[iHandle=%d,iPlayHandle=%d,realError=%d,filetime=%d,bRet=%d,fixtime=%d] Vornex_SetPlayedTimeEx is called.",
            Handle(), PlayHandle(), pfnError != nullptr ? static_cast<int>(pfnError(nPort)) : 0,
            static_cast<int>(uFileTime), bDone ? 1 : 0, static_cast<int>(uFixTime));
        return;
    }
    LOG_DEBUG(CallbackTrace(), "[iHandle=%d,filetime=%d,fixtime=%d] Vornex_SetPlayedTimeEx is called.", Handle(),
              static_cast<int>(uFileTime), static_cast<int>(uFixTime));
}

int CPlayORVLocalFile::SetFirstFrameTime(std::int64_t llTime) {
    // The value lasts until the next start, since both ways of starting set it back to 0. It
    // therefore has to be given after the start.
    m_FirstFrametime = llTime;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,m_FirstFrametime=%lld] SetFirstFrameTime is Success.", Handle(), PlayHandle(),
            static_cast<long long>(llTime));
    return 0;
}

int CPlayORVLocalFile::WndResolutionChange(int iWidth, int iHeight) {
    // The slot exists but this player does not act on window size changes: the arguments are
    // dropped and the not-supported code is returned as the result.
    IgnoreSlotArgs(iWidth, iHeight);
    LF_WARN_CODE(kNotSupported, "[iHandle=%d,iPlayHandle=%d] WndResolutionChange is failed.", Handle(), PlayHandle());
    return static_cast<int>(kNotSupported);
}

}  // namespace VIDRA
