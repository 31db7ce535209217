/*
 * Decodes and shows a stream inside the client's process. Play starts the plugin through the
 * wrapper, InputStreamData feeds it chunks, and the plugin's static callbacks return with the
 * player as user value and turn events into state messages for the client. The first frame, and a
 * frame rate that crosses the refresh threshold, start worker threads that call back into the
 * wrapper. Stop clears the playing flag and raises a counter before it stops the plugin, which
 * ends a waiting input. Play stops an earlier run before it starts the next.
 */
#include "inprocess/PlayNoProcessStream.h"

#include <cstring>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

constexpr std::uint64_t kInputRetryMs = 15;
constexpr std::uint64_t kSlowAttemptMs = 10000;
constexpr int kAutoRefreshWaitMs = 50;

// The run-time information record as the player reads it.
constexpr std::size_t kRunTimeStampOffset = 8;
constexpr std::size_t kRunTimeTypeOffset = 16;

constexpr std::int32_t kRunTimeKeyErrorType = 5;
constexpr std::int32_t kRunTimeExceptionType = 3;
constexpr std::int32_t kRunTimeFrameRateType = 0x100000;

std::int32_t ReadInt32At(const void* pRecord, std::size_t uOffset) {
    std::int32_t iValue = 0;
    // Copied bytewise, because a pointer cast would assume an alignment and a type that the opaque
    // record does not promise.
    std::memcpy(&iValue, static_cast<const unsigned char*>(pRecord) + uOffset, sizeof(iValue));
    return iValue;
}

bool IsFirstFrameType(std::int32_t iType) {
    return iType == 8 || iType == 0x1F000001 || iType == 0x1F000002;
}

}  // namespace

CPlayNoProcessStream::CPlayNoProcessStream(CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayStreamBase(pCallBack, bDecode) {
    // 2 means that no first frame is awaited: the exchange from 0 in FirstFrame fails, so a
    // callback that comes before the state is armed reports nothing.
    m_iFirstFrameState.store(2);
}

CPlayNoProcessStream::~CPlayNoProcessStream() {
    // Callbacks and threads end before any member goes.
    if (m_bInZoom.exchange(false)) m_PlayWrapper.LeaveDigitalZoom(iHandle.load(), 1);
    Stop();
    // Stop returns early when nothing plays and then joins nothing, so the worker is joined here
    // as well. After a full Stop this finds no thread.
    JoinFirstFrameWorker();
    std::thread thRefresh;
    {
        std::lock_guard<std::mutex> lock(m_mutexThreads);
        // Moved out under the lock and joined after it, so m_mutexThreads is not held during the
        // wait.
        thRefresh = std::move(m_thAutoRefresh);
    }
    if (thRefresh.joinable()) thRefresh.join();
}

std::string CPlayNoProcessStream::Trace() const {
    std::lock_guard<std::mutex> lock(m_mutexTrace);
    return m_strTrace;
}

// Sends the state with the current handle as its resource id. The unsigned result codes travel as
// the same 32 bits in a signed field.
void CPlayNoProcessStream::PushState(std::int32_t iState, std::int32_t iErrCode, const std::string& strPicPath) {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_STREAM;
    msg.enumStreamState = iState;
    msg.enumFileState = 0;
    msg.errCode = iErrCode;
    msg.picPath = strPicPath;
    msg.idResource = static_cast<std::uint32_t>(iHandle.load());
    CCallBackManager::Instance().PushCallBackMessage(msg, this);
}

// A listed type is added to kRunTimeInfoBase, so 5 gives kRunTimeInfoBase + 5; a type outside the
// list, such as 6, gives kFunctionNotBound.
std::uint32_t CPlayNoProcessStream::TransRunTimeInfoError(std::uint32_t uType) {
    switch (uType) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 16: case 32: case 64: case 128:
            return kRunTimeInfoBase + uType;
        default:
            return kFunctionNotBound;
    }
}

// ---- start, input, stop

bool CPlayNoProcessStream::Play(const PlayStreamParam& param, SVAC_X509CertInfo) {
    LOG_INFO(Trace(), "[iHandle=%d] Play is Called.", iHandle.load());
    {
        std::lock_guard<std::mutex> lock(m_mutexTrace);
        m_strTrace = param.stLogInfo.traceid;
    }
    m_strLogPrefix = param.stLogInfo.traceid;
    iHandle = param.stLogInfo.iHandle;
    Stop();
    // For a live stream a chunk that the library does not take is refused at once; for a recorded
    // one (enumType 1) InputStreamData keeps offering it, so no recorded data is skipped.
    m_bRefusedInput = param.enumType != 1;
    // The stream's frame-rate threshold below which the player library
    // refreshes an idle picture by itself.
    m_iRefreshThreshold = static_cast<std::int32_t>(param.autorefreshplaythreshold);

    PlayExtraParam stExtra;
    stExtra.iDecodeERC = static_cast<std::int32_t>(param.decodeerc);
    stExtra.strSecretKeyType = param.m_strSecretKeyType;
    const std::int32_t iHandleNow = iHandle.load();
    // Before VidraInit (or after VidraUninit) the player libraries are not
    // bound and no state reaches the client: nothing is started.
    const bool bInitialised = CCallBackManager::Instance().IsRunning();
    // Stored before the condition below, whose || then skips PlayStream; the failure branch reads
    // this code back as the reason.
    if (!bInitialised) Base::Error::SetLastError(kNotInitialised);
    if (!bInitialised ||
        !m_PlayWrapper.PlayStream(iHandleNow, param.enumType, param.head_data, param.head_data_size,
                                  param.is_GPU_decode, param.strStreamKey, param.strgbid, param.decodebuffer_size,
                                  param.displaybuffer_framenum, param.hwnd, param.reverse_play, param.tmtime,
                                  param.DelayPlayTime, &CPlayNoProcessStream::RunTimeInfoFun,
                                  &CPlayNoProcessStream::DisplayCallBackFun, this, stExtra, Trace(),
                                  param.iDisplayEngine)) {
        // The client learns at once that nothing plays, and why; a failure
        // never reads as code 0.
        std::uint32_t uCode = Base::Error::GetLastError();
        if (uCode == 0) uCode = kPlayOperationFailed;
        // Stored again so that the caller's last error equals the code pushed to the client, also
        // when the fallback replaced a 0.
        Base::Error::SetLastError(uCode);
        LOG_WARN_CODE(Trace(), uCode, "[iHandle=%d] PlayStream is fail.", iHandleNow);
        PushState(STREAM_STATE_PLAY_START_FAILED, static_cast<std::int32_t>(uCode));
        return false;
    }
    PushState(STREAM_STATE_PLAY_STARTED, 0);
    m_bPlay = true;
    m_bPause = false;
    m_bFrame = false;
    // Arms the first-frame report. It follows m_bPlay = true because the worker that the report
    // starts calls SetDisplayBuf, which fails while nothing plays.
    m_iFirstFrameState.store(0);
    m_hPlayWnd = param.hwnd;
    m_bReversePlay = param.reverse_play;
    m_PlayWrapper.RegisterDrawFun(iHandleNow, &CPlayNoProcessStream::DrawCallBackFun0, this, 0);
    LOG_INFO(Trace(), "[iHandle=%d] PlayStream is succeed.", iHandleNow);
    return true;
}

InputStreamResult CPlayNoProcessStream::InputStreamData(unsigned char* pData, unsigned int uLen) {
    // Read before the playing check. If Stop and a new Play both happen during the wait, IsPlay is
    // true again, and the changed count alone shows that this chunk belongs to the ended run.
    const std::uint64_t ullStops = m_ullStopCount.load();
    // While nothing plays nothing is taken, whatever a stopped player library
    // would still answer.
    if (!IsPlay()) {
        Base::Error::SetLastError(kNotPlaying);
        LOG_DEBUG(Trace(), "[iHandle=%d, uLen=%u] InputStreamData failed, not playing.", iHandle.load(), uLen);
        return INPUT_STREAM_FAILED;
    }
    // A chunk without bytes is never taken: a recorded stream would wait for
    // it for ever.
    if (pData == nullptr || uLen == 0) {
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(Trace(), kInvalidParam, "[iHandle=%d, pData=%p, uLen=%u] InputStreamData refused an empty chunk.",
                      iHandle.load(), static_cast<void*>(pData), uLen);
        return INPUT_STREAM_FAILED;
    }
    for (;;) {
        const std::uint64_t ullStart = ORX_GetTimeTick64();
        // The same pointer is offered again in each round, so the caller's buffer must stay valid
        // until the method returns.
        if (m_PlayWrapper.InputStreamData(iHandle.load(), pData, uLen)) return INPUT_STREAM_ACCEPTED;
        // Read anew after each failed attempt, so RefusedInput(true) from another thread ends the
        // wait of a recorded stream's chunk.
        if (m_bRefusedInput.load()) {
            LOG_DEBUG(Trace(),
                      "[iHandle=%d, m_bRefusedInput=%d, errcode=%d] InputStreamData failed,The current status is to "
                      "refuse to put in.",
                      iHandle.load(), 1, static_cast<int>(Base::Error::GetLastError()));
            return INPUT_STREAM_REFUSED;
        }
        // A stopped player takes nothing any more: waiting on would spin for
        // ever, and use the player after it is gone.
        if (!IsPlay() || m_ullStopCount.load() != ullStops) {
            Base::Error::SetLastError(kNotPlaying);
            return INPUT_STREAM_FAILED;
        }
        // Measures this one attempt and not the whole wait, since ullStart is taken anew in each
        // round: a minute of quick failures logs nothing here.
        if (ORX_GetTimeTick64() - ullStart > kSlowAttemptMs)
            LOG_DEBUG(Trace(), "[iHandle=%d, PlayPort:%d] InputStreamData failed and continue 10s.", iHandle.load(),
                      iHandle.load());
        ORX_Sleep(kInputRetryMs);
    }
}

void CPlayNoProcessStream::Stop() {
    if (!IsPlay()) return;
    // Flag and counter change before the plugin is stopped, so an input that is retrying gives up
    // instead of feeding it further.
    m_bPlay = false;
    ++m_ullStopCount;
    const std::int32_t iHandleNow = iHandle.load();
    m_PlayWrapper.RegisterDrawFun(iHandleNow, nullptr, this, 0);
    m_PlayWrapper.StopPlayStream(iHandleNow);
    // Joined after StopPlayStream, when no plugin callback can start another worker behind this
    // join.
    JoinFirstFrameWorker();
    m_vecDisplayParam.clear();
    m_bPause = false;
    m_bFrame = false;
    m_iPlaySpeed = 0;
    m_hPlayWnd = nullptr;
    m_uThrowBFrameNum = 0;
    // Taken after the wrapper calls: a draw callback needs this lock, and StopPlayStream waits for
    // callbacks in flight, so holding it earlier could deadlock.
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    m_mapGraph.clear();
    LOG_INFO(Trace(), "[iHandle=%d] Stop is Called.", iHandleNow);
}

// ---- callbacks of the plugin

void CPlayNoProcessStream::RunTimeInfoFun(KP_RUNTIME_INFO* pInfo, void* pUser) {
    if (pInfo == nullptr || pUser == nullptr) return;
    auto* pThis = static_cast<CPlayNoProcessStream*>(pUser);
    const std::int32_t iType = ReadInt32At(pInfo, kRunTimeTypeOffset);
    const std::int32_t iHandleNow = pThis->iHandle.load();
    const std::string strTrace = pThis->Trace();
    LOG_DEBUG(strTrace, "[iHandle=%d, nErrorCode:%d] RunTimeInfoFun start is Called.", iHandleNow, iType);
    if (iType == kRunTimeKeyErrorType) {
        LOG_DEBUG(strTrace, "[iHandle=%d] Recieve RunTimeInfoFun,errcode:%d", iHandleNow, iType);
        pThis->PushState(11, static_cast<std::int32_t>(TransRunTimeInfoError(kRunTimeKeyErrorType)));
    } else if (iType == kRunTimeExceptionType) {
        LOG_INFO(strTrace, "[iHandle=%d] Recieve RunTimeInfoFun,errcode:%d", iHandleNow, iType);
        pThis->PushState(13, 0);
    } else if (IsFirstFrameType(iType)) {
        pThis->FirstFrame(false);
    } else if (iType == kRunTimeFrameRateType) {
        pThis->AutoRefreshRule(ReadInt32At(pInfo, kRunTimeStampOffset));
    }
}

void CPlayNoProcessStream::DisplayCallBackFun(KP_DISPLAY_INFO*, void* pUser) {
    if (pUser == nullptr) return;
    static_cast<CPlayNoProcessStream*>(pUser)->FirstFrame(true);
}

void CPlayNoProcessStream::FirstFrame(bool bFromDisplay) {
    std::int32_t iArmed = 0;
    // Decode and display callbacks can race here. The one that moves the state from 0 to 2 goes
    // on; the rest return until the state is set to 0 again.
    if (!m_iFirstFrameState.compare_exchange_strong(iArmed, 2)) return;
    const std::int32_t iHandleNow = iHandle.load();
    if (bFromDisplay) {
        DecodeConfigValue stConfig;
        m_PlayWrapper.GetConfigValue(iHandleNow, stConfig);
        // The display path takes the current count from the plugin; the decode path lets the
        // worker use the value already held, 6 at first.
        m_uDisplayBufFrameNum = stConfig.uDisplayBufFrameNum;
    } else {
        LOG_INFO(Trace(), "[iHandle=%d] first video optimize - [DecodeStream]time cost.", iHandleNow);
    }
    {
        // A joinable worker in place of a detached one: Stop and the
        // destructor wait for it, so it never outlives the player.
        std::lock_guard<std::mutex> lock(m_mutexThreads);
        // A finished thread is still joinable until joined, and assigning over a joinable
        // std::thread terminates the process.
        if (m_thFirstFrame.joinable()) m_thFirstFrame.join();
        try {
            m_thFirstFrame = std::thread([this] { SetDisplayBuf(m_uDisplayBufFrameNum.load()); });
        } catch (const std::system_error&) {
            // Without the worker the display buffer is not set, yet state 15 still goes out below.
            LOG_INFO(Trace(), "[iHandle=%d] pSetDisPlaybufThread start is failed.", iHandleNow);
        }
    }
    PushState(15, 0);
}

void CPlayNoProcessStream::JoinFirstFrameWorker() {
    std::thread thWorker;
    {
        std::lock_guard<std::mutex> lock(m_mutexThreads);
        thWorker = std::move(m_thFirstFrame);
    }
    // A thread cannot join itself, so a call on the worker's own thread detaches it; destroying
    // the object while joinable would terminate the process.
    if (thWorker.joinable() && thWorker.get_id() != std::this_thread::get_id()) thWorker.join();
    else if (thWorker.joinable()) thWorker.detach();
}

void CPlayNoProcessStream::AutoRefreshRule(std::int32_t iFrameTimeStamp) {
    bool bChange = false;
    {
        std::lock_guard<std::mutex> lock(m_mutexThreads);
        LOG_INFO(Trace(),
                 "[iHandle=%d] Recieve RunTimeInfoFun, nFrameTimeStamp=%d, m_bOpenAutoRefresh=%d, "
                 "m_iRefreshThreshold:%d.",
                 iHandle.load(), iFrameTimeStamp, m_bOpenAutoRefresh ? 1 : 0, m_iRefreshThreshold.load());
        if (iFrameTimeStamp == 0) return;
        // Takes the value as milliseconds per frame. With a threshold of 25, an interval of 50
        // gives 20 and opens the refresh, and 40 gives 25 and closes it. Above 1000 the rate is 0.
        // At the initial threshold of -1 a positive interval opens nothing.
        const std::int32_t iRate = 1000 / iFrameTimeStamp;
        if (iRate < m_iRefreshThreshold.load() && !m_bOpenAutoRefresh) {
            m_bOpenAutoRefresh = true;
            bChange = true;
        } else if (iRate >= m_iRefreshThreshold.load() && m_bOpenAutoRefresh) {
            m_bOpenAutoRefresh = false;
            bChange = true;
        }
    }
    // Called after the lock is released, because AutoRefreshPlay locks m_mutexThreads itself and
    // std::mutex is not recursive.
    if (bChange) AutoRefreshPlay(this);
}

void CPlayNoProcessStream::AutoRefreshPlay(CPlayNoProcessStream* pBaseStream) {
    if (pBaseStream == nullptr) {
        LOG_INFO(Trace(), "[iHandle=%d] pBaseStream is Called.", iHandle.load());
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutexThreads);
    // Waiting for the previous thread keeps an opening and a following closing from reaching the
    // plugin in the wrong order.
    if (m_thAutoRefresh.joinable()) m_thAutoRefresh.join();
    // Copied under the lock and captured by value, so the thread does not read the guarded flag
    // without the lock.
    const bool bOpen = m_bOpenAutoRefresh;
    m_thAutoRefresh = std::thread([this, bOpen] { AutoRefreshThread(bOpen); });
}

void CPlayNoProcessStream::AutoRefreshThread(bool bOpen) {
    m_PlayWrapper.IdleAutoRefresh(iHandle.load(), bOpen, kAutoRefreshWaitMs);
}

void CPlayNoProcessStream::SnapCallBack(const char* szPicPath, unsigned int uValue, PluginSnapshotParam*, void* pUser) {
    if (pUser == nullptr) return;
    auto* pThis = static_cast<CPlayNoProcessStream*>(pUser);
    // uValue is the picture's result: a failed one names no file.
    const bool bWritten = uValue == 0 && szPicPath != nullptr;
    pThis->PushState(STREAM_STATE_SNAPSHOT_TAKEN, static_cast<std::int32_t>(uValue), bWritten ? szPicPath : "");
    LOG_INFO(pThis->Trace(), "Display callback");
}

}  // namespace VIDRA
