/*
 * Ties one stream player to a decode process: it obtains a resource id, writes the stream into an
 * outgoing pipe and takes decoded data from an incoming one. Requests go through one of two
 * proxies, chosen by m_family. A start runs through PrepareStart, where CheckDecodeProcess repeats
 * ApplyDecodeResource until the id and both pipes are there. The generation stored with the id
 * tells CheckResource whether the process behind it was replaced, in which case the id is dropped.
 * TearDown ends it all, silencing callbacks before it frees the resource and the pipes.
 */
#include "dpplayers/DecodeProcessStream.h"

#include <thread>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "olog/WriteLogLine.h"
#include "dpclient/DecodeProcessTimings.h"
#include "dpplayers/DecodeProcessProxy.h"
#include "dpplayers/ThirdDecodeProcessProxy.h"
#include "orx/Orx.h"
#include "vidra/ResultCodes.h"
#include "win/WinKernel.h"

namespace VIDRA {

namespace {

// Cast to unsigned this is 0xFFFFFFFF, the value ApplyResource returns when nothing was granted. A
// request made without a resource therefore carries that id to the manager.
constexpr std::int32_t kNoResource = -1;

// The proxies keep no state, so one constant pair serves the players of both families on any
// thread.
const CDecodeProcessProxy g_orvProxy;
const CThirdDecodeProcessProxy g_thirdProxy;

// Process-wide number of the next outgoing pipe; with the process id beside
// it in the name, no two players of any two client processes share a name.
std::atomic<std::uint64_t> g_uNextPipeNumber{1};

}  // namespace

// With process id 4120 and the counter at 7 the name is the family's prefix followed by 4120.7,
// and the next call gets 8, whichever family asks. The dot is needed: without it process 41 with
// number 27 and process 412 with number 7 would produce the same digits.
std::string CDecodeProcessStream::MakeStreamPipeName(Family family) {
    return std::string(family == kOwnDevice ? kOwnPipePrefix : kThirdPipePrefix) +
           std::to_string(static_cast<unsigned long>(GetCurrentProcessId())) + "." +
           std::to_string(g_uNextPipeNumber.fetch_add(1));
}

// The pipe object takes its name from m_strStreamPipeName, and members are initialised in the
// order of their declaration, so the name must stay declared before the pipe. Nothing is connected
// yet; that waits for ApplyDecodeResource. The receiver gets a reference to a player still under
// construction and must not call into it at this point.
CDecodeProcessStream::CDecodeProcessStream(Family family, CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayStreamBase(pCallBack, bDecode),
      m_family(family),
      m_receiver(family == kOwnDevice ? CStreamDataReceiver::kOwnDevice : CStreamDataReceiver::kOtherVendor, *this),
      m_strStreamPipeName(MakeStreamPipeName(family)),
      m_pStreamPipe(new Base::CStreamPipeLine(m_strStreamPipeName, 0, nullptr)) {
    m_pDataCallBackFence = m_receiver.Fence();
}

// TearDown does its work once, so this call does nothing if it ran before. When it runs from here,
// the derived parts of the player are already destroyed and virtual calls resolve to this class.
CDecodeProcessStream::~CDecodeProcessStream() { TearDown(); }

void CDecodeProcessStream::TakeLogInfo(const LOGINFO& stLogInfo) {
    {
        // The input path copies the prefix through InputTrace, possibly while it is being replaced
        // here, and a string must not be read during an assignment. The lock covers the prefix
        // alone.
        std::lock_guard<std::mutex> lock(m_traceMutex);
        m_strLogPrefix = stLogInfo.traceid;
    }
    iHandle = stLogInfo.iHandle;
    m_receiver.SetTrace(stLogInfo.traceid);
}

// Returns a copy, so the mutex is released before the caller formats and writes its log line.
std::string CDecodeProcessStream::InputTrace() const {
    std::lock_guard<std::mutex> lock(m_traceMutex);
    return m_strLogPrefix;
}

InputStreamResult CDecodeProcessStream::InputRecordedStream(unsigned char* pData, unsigned int uLen,
                                                            const std::atomic<bool>& bStopInput,
                                                            const char* szFailedEnd) {
    // Tested before the playing state, so input that the caller has stopped is turned away without
    // setting a last error here; the next refusal does set one.
    if (bStopInput.load()) {
        VIDRA_LOG_AS("InputStreamData", kLogInfo, InputTrace(),
                     "[iHandle=%d,size=%u,bool_stop_inputdata_=%d] InputData failed.The state is stop to input.",
                     iHandle.load(), uLen, bStopInput.load());
        return INPUT_STREAM_FAILED;
    }
    if (!IsPlay()) {
        Base::Error::SetLastError(kNotPlaying);
        VIDRA_LOG_CODE_AS("InputStreamData", kLogWarn, InputTrace(), kNotPlaying, "[iHandle=%d] Current is not play.",
                          iHandle.load());
        return INPUT_STREAM_FAILED;
    }
    // The write may block while the decode process is not reading. EndBlockedInput, called from
    // StopRequest on another thread, cancels it, and the input then ends here as failed.
    // szFailedEnd is printed as the tail of the log line and must not be null.
    if (!TransStreamToDP(2, reinterpret_cast<const char*>(pData), uLen)) {
        VIDRA_LOG_AS("InputStreamData", kLogInfo, InputTrace(), "[iHandle=%d,size=%u] InputData failed%s",
                     iHandle.load(), uLen, szFailedEnd);
        return INPUT_STREAM_FAILED;
    }
    return INPUT_STREAM_ACCEPTED;
}

// ---- manager steps through the family's proxy

std::uint32_t CDecodeProcessStream::ProxyApplyResource(std::string& strPipeName, int iHandleArg) {
    std::uint32_t uGeneration = 0;
    const std::uint32_t idResource =
        m_family == kOwnDevice
            ? g_orvProxy.ApplyResource(this, m_strStreamPipeName, strPipeName, iHandleArg, uGeneration)
            : g_thirdProxy.ApplyResource(this, m_strStreamPipeName, strPipeName, iHandleArg, uGeneration);
    // Stored before the caller publishes the id in m_idResource, so a CheckResource on another
    // thread that sees the new id also sees its generation. After a refusal the value is not
    // looked at, because CheckResource stops at the missing id.
    m_uResourceGeneration = uGeneration;
    return idResource;
}

// True means that no stale id is held, not that a resource exists. For example, id 5 granted in
// generation 3 is dropped once Generation() returns 4, and this call fails with kNotPlaying; the
// following call finds no id and returns true.
bool CDecodeProcessStream::CheckResource() {
    if (m_idResource.load() == kNoResource) return true;
    const std::uint32_t uCurrent =
        m_family == kOwnDevice ? g_orvProxy.Generation() : g_thirdProxy.Generation();
    if (m_uResourceGeneration.load() == uCurrent) return true;
    ForgetStaleResource();
    Base::Error::SetLastError(kNotPlaying);
    return false;
}

void CDecodeProcessStream::ForgetStaleResource() {
    LOG_INFO(m_strLogPrefix, "[iHandle=%d, m_iPlayPort:%d] the decode process of the resource was replaced; the "
             "resource is forgotten.", iHandle.load(), m_idResource.load());
    m_bPlay = false;
    m_idResource = kNoResource;
    // Its process took the resource with it: no "free_resource", only the
    // table entries go.
    ProxyForgetPlayBase();
    // Closed but kept as an object: the next ApplyDecodeResource finds it unconnected and connects
    // it again for the new resource.
    m_pStreamPipe->Close();
    // Set aside and not deleted, because this may be running inside a callback on that pipe's own
    // reader thread, where it cannot be deleted. TearDown closes and deletes the pipes collected
    // here.
    if (dec_data_pipe_ != nullptr) m_vecRetiredPipes.push_back(std::move(dec_data_pipe_));
    str_dec_data_pipe_name_.clear();
    m_receiver.Reset();
}

bool CDecodeProcessStream::ProxyFreeResource(std::uint32_t idResource) {
    return m_family == kOwnDevice ? g_orvProxy.FreeResource(idResource, this)
                                  : g_thirdProxy.FreeResource(idResource, this);
}

void CDecodeProcessStream::ProxyForgetPlayBase() {
    if (m_family == kOwnDevice)
        g_orvProxy.ForgetPlayBase(this);
    else
        g_thirdProxy.ForgetPlayBase(this);
}

void CDecodeProcessStream::ProxyStop(std::uint32_t idResource) {
    if (m_family == kOwnDevice)
        g_orvProxy.Stop(idResource);
    else
        g_thirdProxy.Stop(idResource);
}

// This and the next three requests check the generation before they read the id, since an id
// granted by a replaced process means nothing to its successor. The id must be loaded after the
// check, which may have cleared it.
bool CDecodeProcessStream::ProxySetDecDataCallBack(bool bEnable) {
    if (!CheckResource()) return false;
    const UINT id = static_cast<UINT>(m_idResource.load());
    return m_family == kOwnDevice ? g_orvProxy.SetDecDataCallBack(id, bEnable)
                                  : g_thirdProxy.SetDecDataCallBack(id, bEnable);
}

bool CDecodeProcessStream::ProxySetDisplayCallBackYUV(bool bEnable, int iSplit) {
    if (!CheckResource()) return false;
    const UINT id = static_cast<UINT>(m_idResource.load());
    return m_family == kOwnDevice ? g_orvProxy.SetDisplayCallBackYUV(id, bEnable, iSplit)
                                  : g_thirdProxy.SetDisplayCallBackYUV(id, bEnable, iSplit);
}

bool CDecodeProcessStream::ProxySetAdditionDataCallBack(int iType, bool bEnable) {
    if (!CheckResource()) return false;
    const UINT id = static_cast<UINT>(m_idResource.load());
    return m_family == kOwnDevice ? g_orvProxy.SetAdditionDataCallBack(id, iType, bEnable)
                                  : g_thirdProxy.SetAdditionDataCallBack(id, iType, bEnable);
}

bool CDecodeProcessStream::ProxyRegisterAudioDataVolumeCallBack(bool bEnable, UINT uMode) {
    if (!CheckResource()) return false;
    const UINT id = static_cast<UINT>(m_idResource.load());
    return m_family == kOwnDevice ? g_orvProxy.RegisterAudioDataVolumeCallBack(id, bEnable, uMode)
                                  : g_thirdProxy.RegisterAudioDataVolumeCallBack(id, bEnable, uMode);
}

// ---- data-callback registrations

bool CDecodeProcessStream::SetDecDataCallBack(DecDataCallBackFunc pCallBack, void* pUser) {
    // The receiver is set before the decode process is told, so data that arrives right after
    // switching on already finds the function. Switching off uses the same order: the function
    // goes first, and data still on its way meets none. The local change stays even if the request
    // then returns false.
    m_receiver.SetDecData(pCallBack, pUser);
    return ProxySetDecDataCallBack(pCallBack != nullptr);
}

bool CDecodeProcessStream::SetDisplayCallBackYUV(DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser) {
    m_receiver.SetDisplayYUV(pCallBack, pUser);
    // For this family the split setting is sent along even when the callback is removed; the
    // own-device branch below sends 0 in that case, whatever the caller passed.
    if (m_family == kOtherVendor) return ProxySetDisplayCallBackYUV(pCallBack != nullptr, bSplit ? 1 : 0);
    if (pCallBack == nullptr) return ProxySetDisplayCallBackYUV(false, 0);
    WriteLogLine(kLogInfo, "KavloInfo", __FUNCTION__, __LINE__, m_strLogPrefix, nullptr,
                 "[iHandle=%d] SetDisplayCallBackYUV!", iHandle.load());
    return ProxySetDisplayCallBackYUV(true, bSplit ? 1 : 0);
}

bool CDecodeProcessStream::SetAdditionDataCallBack(int iType, AdditionDataCallBackFunc pCallBack, void* pUser) {
    // The receiver is not given iType; only the decode process learns which kind of data to
    // switch.
    m_receiver.SetAddition(pCallBack, pUser);
    return ProxySetAdditionDataCallBack(iType, pCallBack != nullptr);
}

bool CDecodeProcessStream::RegisterAudioDataVolumeCallBack(int iTag, AudioDataVolumeCallBackFunc pCallBack,
                                                           void* pUser, unsigned long ulMode, void* /*pReserved*/) {
    // The tag becomes the player's handle from here on, so later log lines of other methods show
    // it too.
    iHandle = iTag;
    m_receiver.SetAudio(pCallBack, pUser);
    return ProxyRegisterAudioDataVolumeCallBack(pCallBack != nullptr, static_cast<UINT>(ulMode));
}

// The incoming pipe is created with this player as its target and delivers here on its own thread.
void CDecodeProcessStream::ReceiveStream(std::uint32_t uType, const char* pData, std::uint64_t uSize) {
    m_receiver.Receive(uType, pData, uSize);
}

// ---- decode resource and pipes

bool CDecodeProcessStream::ApplyDecodeResource(int iHandleArg) {
    const bool bOwn = m_family == kOwnDevice;
    if (bOwn) LOG_INFO(m_strLogPrefix, "[iHandle=%d] ApplyDecodeResource start.", iHandleArg);
    // The result is not needed: if a stale id was held it is now gone, and the test below then
    // asks for a new resource.
    CheckResource();
    if (m_idResource.load() == kNoResource) {
        const std::uint32_t uRefusal =
            m_family == kOwnDevice ? g_orvProxy.StartRefusal() : g_thirdProxy.StartRefusal();
        // Asked before the request is sent. The code left as last error is what lets
        // CheckDecodeProcess tell a hopeless start from one worth repeating.
        if (uRefusal != 0) {
            Base::Error::SetLastError(uRefusal);
            return false;
        }
        const std::uint32_t idResource = ProxyApplyResource(str_dec_data_pipe_name_, iHandleArg);
        if (idResource == 0xFFFFFFFFu) {
            const std::uint32_t uCode = Base::Error::GetLastError();
            if (bOwn)
                LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] Apply decode resource failed.", iHandleArg);
            else
                LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] Apply Thirddecode resource failed.", iHandleArg);
            // Unanswered in time, the request may still be granted: that
            // late resource (which the sender gives back) would connect to
            // the outgoing pipe it names. The next request names a new one.
            if (uCode == kNoReply) RenewStreamPipe();
            return false;
        }
        m_idResource = static_cast<std::int32_t>(idResource);
        m_bLostHeard = false;
        // The old pipe has to be gone before the new one is built. The next line alone would
        // construct the new pipe first and delete the old one afterwards, so both would exist for
        // a moment.
        dec_data_pipe_.reset();
        dec_data_pipe_.reset(new Base::CStreamPipeLine(str_dec_data_pipe_name_, 1, this));
    }
    const std::shared_ptr<Base::CStreamPipeLine> pStreamPipe = StreamPipe();
    // A resource kept from an earlier start may still have its connection, which is then reused.
    // If connecting fails the id is kept, so the next attempt skips the request and only tries to
    // connect.
    if (!pStreamPipe->IsConnect() && !pStreamPipe->Connect()) {
        Base::Error::SetLastError(kConnectFailed);
        if (bOwn)
            LOG_ERROR_CODE(m_strLogPrefix, kConnectFailed, "[iHandle=%d,Pipname=%s] Connect stream pipe failed.",
                           iHandleArg, m_strStreamPipeName.c_str());
        else
            LOG_ERROR_CODE(m_strLogPrefix, kConnectFailed,
                           "[iHandle=%d,Pipname=%s] Third Connect stream pipe failed.", iHandleArg,
                           m_strStreamPipeName.c_str());
        return false;
    }
    if (bOwn) LOG_INFO(m_strLogPrefix, "[iHandle=%d] ApplyDecodeResource end.", iHandleArg);
    return true;
}

bool CDecodeProcessStream::CheckDecodeProcess() {
    const bool bOwn = m_family == kOwnDevice;
    const int iHandleNow = iHandle.load();
    if (bOwn) LOG_INFO(m_strLogPrefix, "[iHandle=%d] CheckDecodeProcess start", iHandleNow);
    const std::uint64_t ullStart = ORX_GetTimeTick64();
    std::uint64_t ullElapsed = 0;
    bool bRet = false;
    for (;;) {
        bRet = ApplyDecodeResource(iHandleNow);
        ullElapsed = ORX_GetTimeTick64() - ullStart;
        // The time is tested after an attempt, so at least one is made even with a limit of 0. The
        // limit can also be overrun: with a limit of 5000 and a pause of 100, an attempt that
        // fails at 4990 is followed by another at about 5090, whose failure ends the loop.
        if (bRet || ullElapsed > CDecodeProcessTimings::uResourceWaitMs.load()) break;
        // No wait can help a library that is not started or whose pipes
        // cannot be served: the start fails now, with that code.
        const std::uint32_t uCode = Base::Error::GetLastError();
        if (uCode == kNotInitialised || uCode == kPipeFolderRefused) break;
        if (bOwn)
            LOG_WARN_CODE(m_strLogPrefix, kNoDecodeResource, "apply decodeprocess resource fail one time");
        else
            LOG_WARN_CODE(m_strLogPrefix, kNoDecodeResource, "applay third decodeprocess resource fail one time");
        ORX_Sleep(CDecodeProcessTimings::uResourceRetryMs.load());
    }
    if (bOwn) {
        LOG_INFO(m_strLogPrefix, "[iHandle=%d, bRet:%d, startTime:%llu, endtime:%llu] CheckDecodeProcess End",
                 iHandleNow, bRet, static_cast<unsigned long long>(ullStart),
                 static_cast<unsigned long long>(ullElapsed));
    }
    return bRet;
}

bool CDecodeProcessStream::FreeDecodeResource() {
    const std::int32_t idResource = m_idResource.load();
    if (idResource != kNoResource) {
        // If freeing fails the id and both pipes stay as they are, so the call can be repeated.
        if (!ProxyFreeResource(static_cast<std::uint32_t>(idResource))) {
            const std::uint32_t uCode = Base::Error::GetLastError();
            if (m_family == kOwnDevice)
                LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] FreeResource failed.", idResource);
            else
                LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] FreeResource Thirddecode resource failed.",
                              idResource);
            return false;
        }
        m_idResource = kNoResource;
    }
    // Also reached without an id, so a second call only closes the pipes again and returns true.
    // The pipes are closed and not deleted, ready for a later ApplyDecodeResource. StreamPipe() is
    // null once TearDown is through, so this must not be called after it.
    StreamPipe()->Close();
    if (dec_data_pipe_ != nullptr) dec_data_pipe_->Close();
    m_receiver.Reset();
    return true;
}

bool CDecodeProcessStream::TransStreamToDP(int iType, const char* pData, std::uint32_t uLen) {
    // The local share keeps the pipe alive for the whole write, even if RenewStreamPipe or
    // TearDown drops it meanwhile.
    const std::shared_ptr<Base::CStreamPipeLine> pStreamPipe = StreamPipe();
    return pStreamPipe != nullptr && pStreamPipe->TransStream(iType, pData, uLen);
}

// The mutex guards only the copying of the pointer. If it were held during a write,
// EndBlockedInput could not reach the pipe to cancel that write.
std::shared_ptr<Base::CStreamPipeLine> CDecodeProcessStream::StreamPipe() const {
    std::lock_guard<std::mutex> lock(m_streamPipeMutex);
    return m_pStreamPipe;
}

void CDecodeProcessStream::RenewStreamPipe() {
    const std::string strName = MakeStreamPipeName(m_family);
    std::shared_ptr<Base::CStreamPipeLine> pNew(new Base::CStreamPipeLine(strName, 0, nullptr));
    // Declared outside the locked block so that the old pipe, if nobody else holds it, is
    // destroyed after the mutex is released. Name and pipe are exchanged under one lock and so
    // stay a pair.
    std::shared_ptr<Base::CStreamPipeLine> pOld;
    {
        std::lock_guard<std::mutex> lock(m_streamPipeMutex);
        pOld = std::move(m_pStreamPipe);
        m_pStreamPipe = std::move(pNew);
        m_strStreamPipeName = strName;
    }
    LOG_INFO(m_strLogPrefix, "[iHandle=%d,Pipname=%s] the next resource request names a new stream pipe.",
             iHandle.load(), strName.c_str());
    // An input still writing to the old pipe keeps it until it returns.
}

// ---- start and stop steps

void CDecodeProcessStream::PushStreamState(std::int32_t iState, std::int32_t iErrCode, bool bEvenStopped) {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_STREAM;
    msg.enumStreamState = iState;
    msg.errCode = iErrCode;
    // Without a resource the message carries 0xFFFFFFFF, as it does for a start that failed before
    // an id was granted.
    msg.idResource = static_cast<std::uint32_t>(m_idResource.load());
    if (bEvenStopped)
        CCallBackManager::Instance().PushCallBackMessageNow(msg, this);
    else
        CCallBackManager::Instance().PushCallBackMessage(msg, this);
}

bool CDecodeProcessStream::PrepareStart(bool bLogNoId) {
    if (!CheckDecodeProcess()) {
        const std::uint32_t uFinal = Base::Error::GetLastError();
        if (uFinal == kNotInitialised || uFinal == kPipeFolderRefused) {
            LOG_WARN_CODE(m_strLogPrefix, uFinal, "[iHandle=%d] no decode resource can be had: the start fails.",
                          iHandle.load());
            // Before VidraInit and after VidraUninit the delivery threads do
            // not run: the client hears this one all the same.
            PushStreamState(STREAM_STATE_PLAY_START_FAILED, static_cast<std::int32_t>(uFinal), true);
            return false;
        }
        // Replaces whatever the last attempt left, such as kNoReply or kConnectFailed, so the
        // client sees one code for every start that ran out of time.
        Base::Error::SetLastError(kNoDecodeResource);
        if (m_family == kOwnDevice)
            LOG_WARN_CODE(m_strLogPrefix, kNoDecodeResource, "applay decodeprocess resource over and fail");
        else
            LOG_WARN_CODE(m_strLogPrefix, kNoDecodeResource, "applay third decodeprocess resource over and fail");
        // StartPlayStream has told the client true: the state is how it learns.
        PushStreamState(STREAM_STATE_PLAY_START_FAILED, static_cast<std::int32_t>(kNoDecodeResource));
        return false;
    }
    // The id can be dropped by another call between the successful check and this line. No state
    // is pushed to the client in this case.
    if (m_idResource.load() == kNoResource) {
        if (bLogNoId) LOG_INFO(m_strLogPrefix, "[iHandle=%d] Play fail kInvalidHandle", iHandle.load());
        return false;
    }
    // The resource may be left over from an earlier play, so a start first brings it to a stop.
    // This has to wait until the resource is known to exist.
    Stop();
    AfterStopForStart();
    ResetReceivedData();
    return true;
}

void CDecodeProcessStream::StopRequest() {
    m_bPlay = false;
    // An input that waits for a decode process that reads nothing returns
    // now, not at its write bound: the client can join its feeder.
    EndBlockedInput();
    if (CheckResource()) ProxyStop(static_cast<std::uint32_t>(m_idResource.load()));
}

void CDecodeProcessStream::EndBlockedInput() {
    // A null pointer means the player is already torn down and there is no write to end.
    if (const std::shared_ptr<Base::CStreamPipeLine> pStreamPipe = StreamPipe()) pStreamPipe->CancelWrite();
}

void CDecodeProcessStream::StopClearState() {
    {
        // Taken exclusively because the list is changed; it is released before the plain resets
        // below, which do not need it.
        boost::unique_lock<boost::shared_mutex> lock(m_regionMutex);
        m_vecDisplayParam.clear();
    }
    m_bPause = false;
    m_bFrame = false;
    m_iPlaySpeed = 0;
    m_hPlayWnd = nullptr;
    m_uThrowBFrameNum = 0;
    ResetReceivedData();
}

// ---- lifetime

void CDecodeProcessStream::KeepDecodeResource() { m_bKeepDecodeResource = true; }

void CDecodeProcessStream::DelMessageFromMap() {
    LOG_INFO(m_strLogPrefix, "[Handle:%d, m_iPlayPort:%d] DelMessageFromMap is Called.", iHandle.load(),
             m_idResource.load());
    CCallBackManager::Instance().RemoveStreamCallBackMessage(this);
}

void CDecodeProcessStream::TearDown() {
    if (m_bTornDown) return;
    m_bTornDown = true;
    // No play state reaches the client from here on, not even one pushed
    // while the resource is freed below.
    CCallBackManager::Instance().ForgetStreamCallBack(this);
    // Whether a data callback of this player is what destroys it (on the
    // incoming pipe's own thread): asked before the receiver goes quiet.
    const bool bInOwnCallBack = m_receiver.InDeliveryOnThisThread();
    // Comes before the resource is freed and the pipes are closed, so data arriving during those
    // steps is no longer passed to the client.
    m_receiver.Shutdown();
    // The result is ignored: teardown goes on even if the resource could not be freed. With the
    // keep flag set the id stays granted, and only this player's pipes and table entries go.
    if (!m_bKeepDecodeResource.load()) FreeDecodeResource();
    // Kept, freed or not: no table entry may name this player any more.
    ProxyForgetPlayBase();
    if (dec_data_pipe_ != nullptr) {
        if (bInOwnCallBack) {
            // The pipe cannot be deleted on its own reader thread: close it now
            // (no delivery after) and delete it once this callback has returned.
            dec_data_pipe_->Close();
            // Releasing the pointer keeps the member's own destructor from deleting the pipe on
            // this thread. The new thread captures the bare pipe pointer and not the player, which
            // may be gone by the time it runs.
            Base::CStreamPipeLine* pPipe = dec_data_pipe_.release();
            std::thread([pPipe] { delete pPipe; }).detach();
        } else {
            dec_data_pipe_.reset();
        }
    }
    // Held to the end of the function. An input still writing has its own share of the pipe, so
    // the reset below only gives up the player's share.
    std::lock_guard<std::mutex> lock(m_streamPipeMutex);
    m_pStreamPipe.reset();
    // The pipes of forgotten resources: closed (no delivery after), then
    // deleted here, or, inside a data callback, once it has returned.
    for (std::unique_ptr<Base::CStreamPipeLine>& pRetired : m_vecRetiredPipes) {
        pRetired->Close();
        if (bInOwnCallBack) {
            // Leaves a null entry in the list, so the clear below deletes only the pipes that were
            // not handed to a thread.
            Base::CStreamPipeLine* pPipe = pRetired.release();
            std::thread([pPipe] { delete pPipe; }).detach();
        }
    }
    m_vecRetiredPipes.clear();
}

}  // namespace VIDRA
