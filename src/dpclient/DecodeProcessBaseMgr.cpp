#include "dpclient/DecodeProcessBaseMgr.h"

#include <boost/bind/bind.hpp>

#include "base/Error.h"
#include "base/ThreadJoin.h"
#include "core/CallBackManager.h"
#include "core/PlayLocalFileBase.h"
#include "core/PlayStreamBase.h"
#include "dpclient/AutoLaunch.h"
#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/DecodeProcessTimings.h"
#include "dpclient/PlayObjectTable.h"
#include "dpclient/ReceiveMessageFromDP.h"
#include "dpclient/SendMessageToDP.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "olog/WriteLogLine.h"
#include "win/WinKernel.h"

namespace VIDRA {

namespace {
// How long a broken pipe's process is given to be seen ending by itself.
constexpr DWORD kEndingProcessGraceMs = 500;

// Counts a start-up thread as ended when its body returns, by whichever path.
class CStartUpThreadEnd {
public:
    explicit CStartUpThreadEnd(std::atomic<int>& iRunning) : m_iRunning(iRunning) {}
    ~CStartUpThreadEnd() { m_iRunning.fetch_sub(1); }
    CStartUpThreadEnd(const CStartUpThreadEnd&) = delete;
    CStartUpThreadEnd& operator=(const CStartUpThreadEnd&) = delete;

private:
    std::atomic<int>& m_iRunning;
};
}  // namespace

const DecodeProcessKindNames& CDecodeProcessBaseMgr::NamesOf(int iKind) {
    static const DecodeProcessKindNames kOwnDevice = {"\\\\.\\pipe\\orv.", "COrvDecodeProcessMgr",
                                                      "CDecodeProcessBaseMgr", "AsynInit", false};
    static const DecodeProcessKindNames kOtherVendor = {"\\\\.\\pipe\\Third.", "CThirdDecodeProcessMgr",
                                                        "CThirdDecodeProcessMgr", "ThirdAsynInit", true};
    return iKind == 0 ? kOwnDevice : kOtherVendor;
}

CDecodeProcessBaseMgr::CDecodeProcessBaseMgr(int iKind)
    : m_iKind(iKind), m_names(NamesOf(iKind)), m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
    LOG_INFO(std::string(), "CDecodeProcessBaseMgr().");
    VIDRA_LOG_AS(m_names.szClass, kLogInfo, std::string(), "%s().", m_names.szClass);
    const std::string strId = std::to_string(GetCurrentProcessId());
    m_strSendPipeName = std::string(m_names.szPipePrefix) + "CTOD." + strId;
    m_strReceivePipeName = std::string(m_names.szPipePrefix) + "DTOC." + strId;
    m_pSendMessageToDP.reset(new CSendMessageToDP(m_strSendPipeName));
    MakeReceiver();
}

void CDecodeProcessBaseMgr::MakeReceiver() {
    m_pReceiveMessageFromDP.reset(new CReceiveMessageFromDP(m_strReceivePipeName, m_iKind));
    // The end of an other-vendor record file stops that file's snapshots first
    // (the record-file player's StopSnap, which is the other-vendor manager's),
    // whichever decode process reports the end.
    m_pReceiveMessageFromDP->SetStopSnapHandler(
        [](std::uint32_t idResource) { CThirdDecodeProcessMgr::Instance().StopSnap(idResource); });
}

CDecodeProcessBaseMgr::~CDecodeProcessBaseMgr() {
    const std::string strDestructor = std::string("~") + m_names.szClass;
    VIDRA_LOG_AS(strDestructor.c_str(), kLogInfo, std::string(), "%s().", strDestructor.c_str());
    LOG_INFO(std::string(), "~CDecodeProcessBaseMgr().");
    ShutDown();
    if (m_hStopEvent != nullptr) CloseHandle(m_hStopEvent);
}

void CDecodeProcessBaseMgr::Init(const std::string& path, version decode_version) { StartUp(path, decode_version); }

void CDecodeProcessBaseMgr::UnInit() { ShutDown(); }

bool CDecodeProcessBaseMgr::CheckInit() { return true; }

bool CDecodeProcessBaseMgr::IsSendPipeConnected() {
    ORX_Guard guard(m_mutex);
    return m_pSendMessageToDP != nullptr && m_pSendMessageToDP->IsConnect();
}

#define VIDRA_DPMGR_DEFINE_BASE(slot, R, Name, Params, Call, Prefix, Args, Neutral)                                 \
    VIDRA_DPMGR_DEFINE_FORWARD(CDecodeProcessBaseMgr, "CDecodeProcessBaseMgr", R, Name, Params, Call, Prefix, Args, \
                               Neutral)
VIDRA_DPMGR_VIRTUAL_FORWARDS_A(VIDRA_DPMGR_DEFINE_BASE)
VIDRA_DPMGR_VIRTUAL_FORWARDS_B(VIDRA_DPMGR_DEFINE_BASE)
VIDRA_DPMGR_BASE_FORWARDS(VIDRA_DPMGR_DEFINE_BASE)
#undef VIDRA_DPMGR_DEFINE_BASE

void CDecodeProcessBaseMgr::ExitDecodeProcess() {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), kNoSender,
                      "CDecodeProcessBaseMgr::ExitDecodeProcess is failed.m_pSendMessageToDP is NULL!");
        return;
    }
    m_pSendMessageToDP->ExitDecodeProcess();
}

std::uint32_t CDecodeProcessBaseMgr::CurrentGeneration() const { return m_uGeneration.load(); }

// ---- play-object tables

namespace {

// One table entry's generation check: true when the id's entry is missing
// (nothing known about it) or belongs to the current decode process.
bool IsCurrent(const std::map<std::uint32_t, std::uint32_t>& mapGeneration, std::uint32_t idResource,
               std::uint32_t uCurrent) {
    auto it = mapGeneration.find(idResource);
    return it == mapGeneration.end() || it->second == uCurrent;
}

template <typename T, typename Find, typename Erase, typename Send>
bool FreeEntry(std::map<std::uint32_t, std::uint32_t>& mapGeneration, std::uint32_t idResource, const T* pOwner,
               std::uint32_t uCurrent, Find find, Erase erase, Send send) {
    const T* pEntry = find(idResource);
    // The id now names another player's resource (or this player's entry is
    // gone already): that resource is not ours to free.
    if (pOwner != nullptr && pEntry != pOwner) return true;
    if (pEntry != nullptr && !IsCurrent(mapGeneration, idResource, uCurrent)) {
        // Granted by an earlier decode process, which took it with it.
        erase(idResource);
        mapGeneration.erase(idResource);
        return true;
    }
    if (!send()) return false;
    erase(idResource);
    mapGeneration.erase(idResource);
    return true;
}

}  // namespace

std::uint32_t CDecodeProcessBaseMgr::ApplyStreamLocked(CPlayStreamBase* pPlayBase, const std::string& strStreamPipeName,
                                                       std::string& pipe_name, int iHandle) {
    const std::uint32_t idResource = m_pSendMessageToDP->ApplyResource(strStreamPipeName, pipe_name, iHandle);
    if (idResource == 0xFFFFFFFFu) return idResource;
    CPlayObjectTable& table = CPlayObjectTable::Of(m_iKind);
    table.ErasePlayBase(idResource);
    table.InsertPlayBase(idResource, pPlayBase);
    m_mapStreamGeneration[idResource] = CurrentGeneration();
    return idResource;
}

std::uint32_t CDecodeProcessBaseMgr::ApplyFileLocked(CPlayLocalFileBase* pPlayFile,
                                                     const std::string& strStreamPipeName, int iHandle) {
    const std::uint32_t idResource = m_pSendMessageToDP->ApplyThirdFileResource(strStreamPipeName, iHandle);
    if (idResource == 0xFFFFFFFFu) return idResource;
    CPlayObjectTable& table = CPlayObjectTable::Of(m_iKind);
    table.ErasePlayFile(idResource);
    table.InsertPlayFile(idResource, pPlayFile);
    m_mapFileGeneration[idResource] = CurrentGeneration();
    return idResource;
}

bool CDecodeProcessBaseMgr::FreeStreamLocked(std::uint32_t idResource, const CPlayStreamBase* pOwner) {
    CPlayObjectTable& table = CPlayObjectTable::Of(m_iKind);
    return FreeEntry(
        m_mapStreamGeneration, idResource, pOwner, CurrentGeneration(),
        [&](std::uint32_t id) { return table.GetPlayBaseByResource(id); },
        [&](std::uint32_t id) { table.ErasePlayBase(id); },
        [&] { return m_pSendMessageToDP->FreeResource(idResource); });
}

bool CDecodeProcessBaseMgr::FreeFileLocked(std::uint32_t idResource, const CPlayLocalFileBase* pOwner) {
    CPlayObjectTable& table = CPlayObjectTable::Of(m_iKind);
    return FreeEntry(
        m_mapFileGeneration, idResource, pOwner, CurrentGeneration(),
        [&](std::uint32_t id) { return table.GetPlayFileByResource(id); },
        [&](std::uint32_t id) { table.ErasePlayFile(id); },
        [&] { return m_pSendMessageToDP->FreeResource(idResource); });
}

void CDecodeProcessBaseMgr::ForgetPlayBaseLocked(const CPlayStreamBase* pPlayBase) {
    CPlayObjectTable::Of(m_iKind).ErasePlayBaseObject(pPlayBase);
}

void CDecodeProcessBaseMgr::ForgetPlayFileLocked(const CPlayLocalFileBase* pPlayFile) {
    CPlayObjectTable::Of(m_iKind).ErasePlayFileObject(pPlayFile);
}

// ---- the resource operations (manager mutex, sender present)

void CDecodeProcessBaseMgr::MarkRestart(bool bBegin) {
    if (bBegin)
        m_iRestarts.fetch_add(1);
    else
        m_iRestarts.fetch_sub(1);
}

std::uint32_t CDecodeProcessBaseMgr::StartRefusal() const {
    // Between a restart's UnInit and its Init the manager is not started
    // either, but a start then waits for the new process like any other.
    if (!m_bStartedUp.load() && m_iRestarts.load() == 0) return kNotInitialised;
    if (m_bPipesRefused.load()) return kPipeFolderRefused;
    return 0;
}

std::uint32_t CDecodeProcessBaseMgr::ApplyResource(CPlayStreamBase* pPlayBase, std::string strStreamPipeName,
                                                   std::string& pipe_name, int iHandle, std::uint32_t* puGeneration) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), kNoSender,
                      "[pPlayBase=%p,strStreamPipeName=%s,pipe_name=%s,iHandle=%d] "
                      "%s::ApplyResource is failed.m_pSendMessageToDP is NULL!",
                      static_cast<void*>(pPlayBase), strStreamPipeName.c_str(), pipe_name.c_str(), iHandle,
                      m_names.szOpsClass);
        return CSendMessageToDP::kNoResource;
    }
    if (puGeneration != nullptr) *puGeneration = CurrentGeneration();
    return ApplyStreamLocked(pPlayBase, strStreamPipeName, pipe_name, iHandle);
}

std::uint32_t CDecodeProcessBaseMgr::ApplyThirdFileResource(CPlayLocalFileBase* pPlayFile,
                                                            std::string strStreamPipeName, int iHandle,
                                                            std::uint32_t* puGeneration) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), kNoSender,
                      "[pPlayFile=%p,strStreamPipeName=%s,iHandle=%d] "
                      "%s::ApplyThirdFileResource is failed.m_pSendMessageToDP is NULL!",
                      static_cast<void*>(pPlayFile), strStreamPipeName.c_str(), iHandle, m_names.szOpsClass);
        return CSendMessageToDP::kNoResource;
    }
    if (puGeneration != nullptr) *puGeneration = CurrentGeneration();
    return ApplyFileLocked(pPlayFile, strStreamPipeName, iHandle);
}

bool CDecodeProcessBaseMgr::FreeResource(std::uint32_t idResource) { return FreeResource(idResource, nullptr); }

bool CDecodeProcessBaseMgr::FreeResource(std::uint32_t idResource, const CPlayStreamBase* pOwner) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        const std::string strId =
            m_names.bSignedFreeId ? std::to_string(static_cast<int>(idResource)) : std::to_string(idResource);
        LOG_WARN_CODE(std::string(), kNoSender,
                      "[idResource=%s] %s::FreeResource is failed.m_pSendMessageToDP is NULL!", strId.c_str(),
                      m_names.szOpsClass);
        return false;
    }
    return FreeStreamLocked(idResource, pOwner);
}

bool CDecodeProcessBaseMgr::FreeThirdFileResource(std::uint32_t idResource) {
    return FreeThirdFileResource(idResource, nullptr);
}

bool CDecodeProcessBaseMgr::FreeThirdFileResource(std::uint32_t idResource, const CPlayLocalFileBase* pOwner) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), kNoSender,
                      "[idResource=%u] %s::FreeThirdFileResource is failed.m_pSendMessageToDP is NULL!", idResource,
                      m_names.szOpsClass);
        return false;
    }
    return FreeFileLocked(idResource, pOwner);
}

void CDecodeProcessBaseMgr::ForgetPlayBase(const CPlayStreamBase* pPlayBase) {
    ORX_Guard guard(m_mutex);
    ForgetPlayBaseLocked(pPlayBase);
}

void CDecodeProcessBaseMgr::ForgetPlayFile(const CPlayLocalFileBase* pPlayFile) {
    ORX_Guard guard(m_mutex);
    ForgetPlayFileLocked(pPlayFile);
}

CPlayStreamBase* CDecodeProcessBaseMgr::GetPlayBaseByResource(std::uint32_t idResource) {
    return CPlayObjectTable::Of(m_iKind).GetPlayBaseByResource(idResource);
}

// The record-file table has a lock of its own: a handler of the receiver that
// looks up a record-file player does not wait for a request in flight.
CPlayLocalFileBase* CDecodeProcessBaseMgr::GetPlayFileByResource(std::uint32_t idResource) {
    return CPlayObjectTable::Of(m_iKind).GetPlayFileByResource(idResource);
}

// ---- start-up

void CDecodeProcessBaseMgr::StartUp(const std::string& path, version decode_version) {
    // An Init that follows an Init without UnInit: the earlier threads are
    // bounded; they end before new ones start.
    JoinStartUpThreads();
    m_bStopping.store(false);
    m_bStartedUp.store(true);
    ResetEvent(m_hStopEvent);
    {
        ORX_Guard guard(m_mutex);
        ORX_Guard statusGuard(m_statusMutex);
        if (m_pSendMessageToDP == nullptr) m_pSendMessageToDP.reset(new CSendMessageToDP(m_strSendPipeName));
        if (m_pReceiveMessageFromDP == nullptr) MakeReceiver();
        m_pSendMessageToDP->SetConnectTimeout(CDecodeProcessTimings::uConnectTimeoutMs.load());
        m_pReceiveMessageFromDP->SetConnectTimeout(CDecodeProcessTimings::uConnectTimeoutMs.load());
        std::string strRefused = m_pSendMessageToDP->PipeRefusedReason();
        if (strRefused.empty()) strRefused = m_pReceiveMessageFromDP->PipeRefusedReason();
        m_bPipesRefused.store(!strRefused.empty());
        if (!strRefused.empty()) {
            // A process launched now could never connect: launch none, and
            // let every start hear why at once.
            LOG_ERROR_CODE(std::string(), kPipeFolderRefused,
                           "[%s] the decode process's pipes cannot be served: no decode process is launched.",
                           strRefused.c_str());
            m_bInitFinished.store(true);
            return;
        }
    }
    m_iStartUpThreads.store(3);
    m_threadConnectSend = boost::thread(boost::bind(&CDecodeProcessBaseMgr::ConnectSendPipe, this));
    m_threadConnectReceive = boost::thread(boost::bind(&CDecodeProcessBaseMgr::ConnectReceivePipe, this));
    m_threadAsynInit = boost::thread(boost::bind(&CDecodeProcessBaseMgr::AsynInit, this, path, decode_version));
}

void CDecodeProcessBaseMgr::ConnectSendPipe() {
    const CStartUpThreadEnd end(m_iStartUpThreads);
    // Sender and receiver stay in place while the start-up threads run:
    // ShutDown joins the threads before it deletes them.
    CSendMessageToDP* pSender = m_pSendMessageToDP.get();
    if (pSender == nullptr) {
        LOG_WARN_CODE(std::string(), kConnectFailed, "SendMessageToDP is error.");
        return;
    }
    if (pSender->Connect()) return;
    if (m_bStopping.load()) return;  // cut short by ShutDown, which handles the process
    LOG_WARN_CODE(std::string(), kConnectFailed, "Connect Send message pipe failed.");
    EndLauncherAfterFailedConnect();
    m_bConnected.store(false);
}

void CDecodeProcessBaseMgr::ConnectReceivePipe() {
    const CStartUpThreadEnd end(m_iStartUpThreads);
    CReceiveMessageFromDP* pReceiver = m_pReceiveMessageFromDP.get();
    if (pReceiver == nullptr) {
        LOG_WARN_CODE(std::string(), kConnectFailed, "ReceiveMessageFromDP is error.");
        return;
    }
    if (pReceiver->Connect()) {
        pReceiver->PostRead();
        m_bConnected.store(true);
        m_bInitFinished.store(true);
        return;
    }
    if (m_bStopping.load()) return;
    LOG_WARN_CODE(std::string(), kConnectFailed, "Connect Receive message pipe failed.");
    EndLauncherAfterFailedConnect();
    m_bInitFinished.store(true);
    m_bConnected.store(false);
}

void CDecodeProcessBaseMgr::EndLauncherAfterFailedConnect() {
    // Waits (bounded, cut short by ShutDown) for the process to end, and ends
    // it: a process whose pipe never connected cannot be used.
    CDecodeProcessRecord::Of(m_iKind).EndLauncher();
}

void CDecodeProcessBaseMgr::AsynInit(std::string path, version decode_version) {
    const CStartUpThreadEnd end(m_iStartUpThreads);
    LOG_INFO(std::string(), "[path=%s,decode_version=%d] %s Start.", path.c_str(), static_cast<int>(decode_version),
             m_names.szAsynInit);
    if (m_bConnected.load()) {
        m_bInitFinished.store(true);
        LOG_INFO(std::string(), "%s has inited.", m_names.szAsynInit);
        return;
    }
    // A shut-down that has begun launches nothing more.
    if (m_bStopping.load()) return;
    bool bLaunched = true;
    std::unique_ptr<CAutoLaunch> pLauncher(new CAutoLaunch(m_iKind, bLaunched, m_strSendPipeName, m_strReceivePipeName,
                                                           path, decode_version, m_hStopEvent));
    CDecodeProcessRecord::Of(m_iKind).ReplaceLauncher(std::move(pLauncher));
    m_bInitFinished.store(true);
}

void CDecodeProcessBaseMgr::JoinStartUpThreads() {
    for (boost::thread* pThread : {&m_threadConnectSend, &m_threadConnectReceive, &m_threadAsynInit})
        Base::JoinUnlessCurrent(*pThread, boost::this_thread::get_id());
}

// ---- shut-down

// A step of UnInit, whose lines these are.
void CDecodeProcessBaseMgr::EndProcess() {
    CDecodeProcessRecord& record = CDecodeProcessRecord::Of(m_iKind);
    // The launcher waits for the process with its bound and ends it when it
    // is still running; the stop event, when set, cuts that wait short.
    record.EndLauncher();
    HANDLE hProcess = record.ProcessHandle();
    if (hProcess != nullptr && WaitForSingleObject(hProcess, 0) != WAIT_OBJECT_0) {
        VIDRA_LOG_AS("UnInit", kLogInfo, std::string(), "[handle=%p]TerminateProcess start.", hProcess);
        TerminateProcess(hProcess, 0);
        WaitForSingleObject(hProcess, CDecodeProcessTimings::uLauncherWaitMs.load());
        VIDRA_LOG_AS("UnInit", kLogInfo, std::string(), "[handle=%p]TerminateProcess end.", hProcess);
    }
}

void CDecodeProcessBaseMgr::ShutDown() {
    // Cut the start-up short: pending connections give up, the launch step
    // launches nothing more, a failed connection does not wait for its process.
    m_bStopping.store(true);
    SetEvent(m_hStopEvent);
    // A connection may be about to start when it is cancelled; cancel until
    // every start-up thread has ended (each ends within its connect bound).
    // No manager mutex: sender and receiver are replaced only by StartUp and
    // ShutDown, and a request in flight must not hold the cancelling up.
    while (m_iStartUpThreads.load() > 0) {
        if (m_pSendMessageToDP != nullptr && !m_pSendMessageToDP->IsConnect()) m_pSendMessageToDP->CancelConnect();
        if (m_pReceiveMessageFromDP != nullptr && !m_pReceiveMessageFromDP->IsConnect())
            m_pReceiveMessageFromDP->CancelConnect();
        ORX_Sleep(5);
    }
    JoinStartUpThreads();

    if (m_bConnected.load()) {
        // Ask the process to exit and give it the launcher's time to do so. A
        // process that has ended already is not asked (nobody would answer).
        ResetEvent(m_hStopEvent);
        HANDLE hProcess = CDecodeProcessRecord::Of(m_iKind).ProcessHandle();
        if (hProcess == nullptr || WaitForSingleObject(hProcess, 0) != WAIT_OBJECT_0) ExitDecodeProcess();
    }
    EndProcess();
    // Not under the manager mutex: a handler that the loop is running may be
    // waiting for it (the other-vendor StopSnap). Only ShutDown and StartUp,
    // which the lifecycle lock serialises, replace the receiver.
    if (m_pReceiveMessageFromDP != nullptr) m_pReceiveMessageFromDP->StopReceiving();
    m_bConnected.store(false);

    ORX_Guard guard(m_mutex);
    ORX_Guard statusGuard(m_statusMutex);
    // The process is gone: its players learn it, and its resources become
    // stale before any request can reach a new process.
    if (m_pSendMessageToDP != nullptr) {
        NoticeProcessLostLocked();
        m_uGeneration.fetch_add(1);
    }
    m_pSendMessageToDP.reset();
    m_pReceiveMessageFromDP.reset();
    // The process has ended: no status wait can use its handle any more, and a
    // restart must wait for the process that the next Init launches.
    CDecodeProcessRecord::Of(m_iKind).Clear();
    m_bInitFinished.store(false);
    m_bStartedUp.store(false);
}

void CDecodeProcessBaseMgr::NoticeProcessLostLocked() {
    const std::uint32_t uEnding = CurrentGeneration();
    CPlayObjectTable& table = CPlayObjectTable::Of(m_iKind);
    for (const auto& entry : m_mapStreamGeneration) {
        if (entry.second != uEnding) continue;
        const std::uint32_t idResource = entry.first;
        table.WithPlayBase(idResource, [idResource](CPlayStreamBase* pPlayBase) {
            pPlayBase->m_bPlay = false;
            // A failed request of this resource has told the client already.
            if (pPlayBase->m_bLostHeard.exchange(true)) return;
            CallBackMessage msg;
            msg.enumPlay = PLAY_KIND_STREAM;
            msg.enumStreamState = STREAM_STATE_DECODE_PROCESS_LOST;
            msg.errCode = static_cast<std::int32_t>(kNoReply);
            msg.idResource = idResource;
            CCallBackManager::Instance().PushCallBackMessage(msg, pPlayBase);
        });
    }
    for (const auto& entry : m_mapFileGeneration) {
        if (entry.second != uEnding) continue;
        table.WithPlayFile(entry.first, [](CPlayLocalFileBase* pPlayFile) { pPlayFile->m_bPlay = false; });
    }
}

// ---- supervision

// The lines are those of the managers' GetDPStatus, whose body this is.
void CDecodeProcessBaseMgr::WaitStatus(DWORD& exitcode, bool* pbNotLaunched) {
    ORX_Guard statusGuard(m_statusMutex);
    if (m_pSendMessageToDP == nullptr || m_pReceiveMessageFromDP == nullptr) return;
    CDecodeProcessRecord& record = CDecodeProcessRecord::Of(m_iKind);
    bool bHandled = false;
    HANDLE hProcess = record.ProcessHandle(&bHandled);
    if (hProcess == nullptr) {
        if (pbNotLaunched != nullptr && m_bFirstStatusCheck) *pbNotLaunched = true;
        m_bFirstStatusCheck = false;
        return;
    }
    // A process that an earlier wait already saw end is not watched again.
    if (bHandled) return;
    if (m_iKind == 0)
        VIDRA_LOG_AS("GetDPStatus", kLogInfo, std::string(), "[handle=%p]GetDPStatus begin,dp_proc_handle_=%p",
                     static_cast<void*>(this), hProcess);
    else
        VIDRA_LOG_AS("GetDPStatus", kLogInfo, std::string(), "[handle=%p]GetDPStatus begin", static_cast<void*>(this));

    HANDLE hSenderEvent = m_pSendMessageToDP->GetDisconnectEvent();
    HANDLE hReceiverEvent = m_pReceiveMessageFromDP->GetDisconnectEvent();
    HANDLE handles[3] = {hProcess, hSenderEvent, hReceiverEvent};
    const DWORD dwResult = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
    if (dwResult == WAIT_FAILED)
        VIDRA_LOG_AS("GetDPStatus", kLogWarn, std::string(), "[handle=%p]GetDPStatus wait failed, error=%u",
                     static_cast<void*>(this), static_cast<unsigned>(GetLastError()));
    // A process that ends by itself breaks its pipes as it goes, so a break
    // may be seen a moment before the end: only one still running is ended.
    if ((dwResult == WAIT_OBJECT_0 + 1 || dwResult == WAIT_OBJECT_0 + 2) &&
        WaitForSingleObject(hProcess, kEndingProcessGraceMs) != WAIT_OBJECT_0) {
        VIDRA_LOG_AS("GetDPStatus", kLogInfo, std::string(), "[handle=%p]TerminateProcess start.",
                     static_cast<void*>(this));
        TerminateProcess(hProcess, 0);
        VIDRA_LOG_AS("GetDPStatus", kLogInfo, std::string(), "[handle=%p]TerminateProcess end.",
                     static_cast<void*>(this));
        // Let the end be seen (and the child reaped) before the code is read.
        WaitForSingleObject(hProcess, CDecodeProcessTimings::uLauncherWaitMs.load());
    }
    ResetEvent(hSenderEvent);
    ResetEvent(hReceiverEvent);
    DWORD dwCode = 0;
    GetExitCodeProcess(hProcess, &dwCode);
    exitcode = dwCode;
    record.MarkHandled();
    m_bFirstStatusCheck = false;
    if (m_iKind == 0)
        VIDRA_LOG_AS("GetDPStatus", kLogInfo, std::string(),
                     "[handle=%p]GetDPStatus end,exitcode=%lu,dp_proc_handle_=%p", static_cast<void*>(this),
                     static_cast<unsigned long>(exitcode), hProcess);
    else
        VIDRA_LOG_AS("GetDPStatus", kLogInfo, std::string(), "[handle=%p]GetDPStatus end,exitcode=%lu",
                     static_cast<void*>(this), static_cast<unsigned long>(exitcode));
}

}  // namespace VIDRA
