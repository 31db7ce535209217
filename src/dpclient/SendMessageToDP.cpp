// The request/reply cycle, reply intake, trace records and failure notice of
// CSendMessageToDP. The request operations are in SendMessageToDPRequests.cpp.
#include "dpclient/SendMessageToDP.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/PlayStreamBase.h"
#include "dpclient/PlayObjectTable.h"
#include "dpclient/ReplyMessageParser.h"
#include "dpclient/ReplyMessages.h"
#include "olog/PeerText.h"
#include "olog/WriteLogLine.h"
#include "xml/XmlDocument.h"
#include "win/WinKernel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlEscape.h"

namespace VIDRA {

namespace {

// The lines of an exchange belong to TransRequestNeedReply, whichever
// operation made it.
constexpr char kTransFunction[] = "TransRequestNeedReply";

// The event of a request text: what stands between its first "<event>" and
// "</event>"; empty when there is none.
std::string EventOfRequest(const std::string& strRequest) {
    static const char kOpen[] = "<event>";
    const std::size_t b = strRequest.find(kOpen);
    if (b == std::string::npos) return std::string();
    const std::size_t begin = b + sizeof(kOpen) - 1;
    const std::size_t end = strRequest.find("</event>", begin);
    if (end == std::string::npos) return std::string();
    return strRequest.substr(begin, end - begin);
}

// The event name a reply to the request carries.
std::string ReplyEventOf(const std::string& strRequestEvent) {
    for (const RequestRow& row : kRequestRows) {
        if (strRequestEvent == row.szEvent) return row.szReplyEvent;
    }
    return strRequestEvent;
}

// The event a reply answers. The general interface's reply may come under
// either of its two names; both answer it.
std::string EventOfReply(const CReplyBase& reply) {
    if (reply.GetType() == CReplystGeneralInterface::kType) return "stGeneralInterface";
    return reply.GetEvent();
}

CallBackMessage MakeFailureMessage(std::uint32_t idResource) {
    CallBackMessage message;
    message.enumPlay = PLAY_KIND_STREAM;
    message.enumStreamState = STREAM_STATE_DECODE_PROCESS_LOST;
    message.errCode = static_cast<std::int32_t>(kNoReply);
    message.idResource = idResource;
    return message;
}

}  // namespace

CSendMessageToDP::CSendMessageToDP(const std::string& strPipeName) {
    m_hDisconnectToDpEvent = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_messagePipe.reset(new Base::CMessagePipeLine(strPipeName, static_cast<Base::CPipeLine::Mode>(0), this));
    // Replies are read only while a request waits: without the watch a peer
    // that closes between requests would go unnoticed until the next one.
    m_messagePipe->WatchForBreak();
}

CSendMessageToDP::~CSendMessageToDP() {
    // The pipe calls back into this object: close it before anything it uses goes.
    m_messagePipe.reset();
    if (m_hDisconnectToDpEvent != nullptr) {
        ::CloseHandle(m_hDisconnectToDpEvent);
        m_hDisconnectToDpEvent = nullptr;
    }
}

bool CSendMessageToDP::Connect() {
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_bPipeBroken = false;
    }
    if (!m_messagePipe->Connect()) return false;
    {
        // Owed replies and late grants belonged to the earlier connection.
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_dequeOwedReplies.clear();
        m_vecLateGrants.clear();
        m_setHeldGrants.clear();
    }
    // A mark set before this connection (a request that found the pipe not
    // yet connected, in older code) is no sign that this process is lost.
    ::ResetEvent(m_hDisconnectToDpEvent);
    m_uConnectionEpoch.fetch_add(1);
    return true;
}

void CSendMessageToDP::OnPipeError() {
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_bPipeBroken = true;
    }
    m_condReply.notify_all();
    // A broken pipe serves no request any more: the watchdog ends the process.
    SetDisconnected(__FUNCTION__);
}

void CSendMessageToDP::SetReplyWaitBound(std::chrono::milliseconds bound) {
    std::lock_guard<std::mutex> lock(m_mutexReply);
    m_replyWaitBound = bound;
}

void CSendMessageToDP::SetDisconnected(const char* szFunction) {
    ::SetEvent(m_hDisconnectToDpEvent);
    VIDRA_LOG_AS(szFunction, kLogInfo, std::string(), "Pipe is err. SetEvent(m_hDisconnectToDpEvent)!");
}

void CSendMessageToDP::EndUnsent(std::uint32_t uCode) {
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_bAwaiting = false;
        m_iErrorCode = static_cast<std::int32_t>(uCode);
    }
    Base::Error::SetLastError(static_cast<Base::Error::ErrorCode>(uCode));
}

bool CSendMessageToDP::TransRequestNeedReply(const std::string& strRequest, std::uint32_t idResource) {
    return TransRequest(strRequest, idResource, ReplyEventOf(EventOfRequest(strRequest)));
}

void CSendMessageToDP::WaitForReply(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                                    std::uint64_t ullDroppedSeen) {
    while (!m_bMessageReply) {
        if (m_bPipeBroken) return;
        if (m_ullDroppedReplies != ullDroppedSeen) {
            // A reply that was not ours was taken off the pipe (by this
            // request's read or one left by an earlier request): read the next one.
            if (std::chrono::steady_clock::now() >= deadline) return;
            ullDroppedSeen = m_ullDroppedReplies;
            lock.unlock();
            m_messagePipe->Read();
            lock.lock();
            continue;
        }
        if (m_condReply.wait_until(lock, deadline) == std::cv_status::timeout) return;
    }
}

bool CSendMessageToDP::TransRequest(const std::string& strRequest, std::uint32_t idResource,
                                    const std::string& strAwaitedEvent) {
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    // Replies that arrived since the last exchange answer no request that is
    // still waiting (a second answer, a late one): they are dropped before
    // this request goes out, so its read cannot take them. A late grant among
    // them is given back first.
    if (m_messagePipe->IsConnect()) m_messagePipe->ReadArrived();
    GiveBackLateGrants();
    const std::string strLog = CRequestText::SafeLogForm(strRequest);
    VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(),
                 "idResource=%u,strMessage=%s,TransRequestNeedReply is Called.", idResource, strLog.c_str());
    std::chrono::milliseconds waitBound;
    std::uint64_t ullDroppedSeen;
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_bMessageReply = false;
        m_bOwedOfAwaitedDropped = false;
        m_bStrayDuringWait = false;
        m_bAwaiting = true;
        m_strAwaitedEvent = strAwaitedEvent;
        waitBound = m_replyWaitBound;
        ullDroppedSeen = m_ullDroppedReplies;
    }

    // The epoch the write belongs to: a request made before the pipe first
    // connected (the window after a restart launched the process) is refused
    // at once and marks nothing, so it cannot make the new process look lost.
    const std::uint64_t uEpoch = m_uConnectionEpoch.load();
    if (uEpoch == 0) {
        EndUnsent(kConnectFailed);
        VIDRA_LOG_CODE_AS(kTransFunction, kLogWarn, std::string(), kConnectFailed,
                          "[strMessage=%s] the pipe to the decode process is not connected yet, request not sent.",
                          strLog.c_str());
        return false;
    }
    if (!m_messagePipe->TransMessage(strRequest)) {
        EndUnsent(kWriteFailed);
        VIDRA_LOG_CODE_AS(kTransFunction, kLogError, std::string(), kWriteFailed,
                          "[strMessage=%s] TransMessage failed,Confirmation of Decoding Process running ",
                          strLog.c_str());
        NotifyRequestFailure(MakeFailureMessage(idResource));
        SetDisconnected(kTransFunction);
        return false;
    }
    VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(), "[pRequest=%d] TransMessage is Called",
                 static_cast<std::int32_t>(idResource));

    m_messagePipe->Read();
    bool bReply;
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        bReply = m_bMessageReply;
    }
    VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(), "[idResource=%d, m_bMessageReply:%d] Read is End.",
                 static_cast<std::int32_t>(idResource), bReply ? 1 : 0);

    bool bResult = false;
    std::int32_t iErrorCode = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutexReply);
        if (!m_bMessageReply) {
            lock.unlock();
            VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(), "[m_bMessageReply=%d] m_bMessageReply start.", 0);
            lock.lock();
            WaitForReply(lock, std::chrono::steady_clock::now() + waitBound, ullDroppedSeen);
        }
        m_bAwaiting = false;
        bReply = m_bMessageReply;
        if (!bReply) {
            m_bReplyResult = false;
            m_iErrorCode = static_cast<std::int32_t>(kNoReply);
            // Its reply may still come: it is owed, and dropped when it does.
            // When this wait dropped an owed reply of its own event, that one
            // was most likely its own (the earlier request was never
            // answered): nothing more is owed, so one lost reply cannot make
            // every later request of the event miss its own. A reply of
            // another event that came during the wait was the answer the
            // decode process gave (it answers in order): nothing is owed.
            if (!m_bPipeBroken && !m_bOwedOfAwaitedDropped && !m_bStrayDuringWait) {
                m_dequeOwedReplies.push_back(strAwaitedEvent);
                if (m_dequeOwedReplies.size() > kMaxOwedReplies) m_dequeOwedReplies.pop_front();
            }
        }
        bResult = m_bReplyResult;
        iErrorCode = m_iErrorCode;
    }

    if (!bReply) {
        VIDRA_LOG_AS(kTransFunction, kLogInfo, std::string(), "NoResponse -- Client TransRequestNeedReply waiting.");
        if (idResource != kNoResource) {
            NotifyRequestFailure(MakeFailureMessage(idResource));
            SetDisconnected(kTransFunction);
        }
    }
    VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(), "[m_bMessageReply=%d] m_bMessageReply End.", bReply ? 1 : 0);
    if (bResult) {
        VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(), "[idResource=%d] TransRequestNeedReply is End.",
                     static_cast<std::int32_t>(idResource));
        return true;
    }
    Base::Error::SetLastError(static_cast<Base::Error::ErrorCode>(iErrorCode));
    if (iErrorCode == 0) {
        VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(), "idResource=%u,strMessage=%s,Request Reply failed.",
                     idResource, strLog.c_str());
    } else {
        VIDRA_LOG_AS(kTransFunction, kLogDebug, std::string(),
                     "idResource=%u,m_iErrorCode=%d,strMessage=%s,Request Reply failed.", idResource, iErrorCode,
                     strLog.c_str());
    }
    return false;
}

void CSendMessageToDP::ReceiveMessage(const std::string& strText) {
    std::unique_ptr<CReplyBase> reply(CReplyMessageParser::Parse(strText));
    if (!reply) {
        {
            // What the decode process gave for the waiting request, if any.
            std::lock_guard<std::mutex> lock(m_mutexReply);
            if (m_bAwaiting && !m_bMessageReply) m_bStrayDuringWait = true;
        }
        SetDisconnected(__FUNCTION__);
        return;
    }
    const std::string strEvent = EventOfReply(*reply);
    bool bTaken = false;
    bool bOwed = false;
    std::uint32_t idLateGrant = kNoResource;
    std::string strAwaited;
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        if (m_bAwaiting && !m_bMessageReply) strAwaited = m_strAwaitedEvent;
        // The decode process answers in order: a reply of an event that an
        // earlier, timed-out request still owes is that request's reply, and
        // the owed ones before it will not come any more.
        const auto itOwed = std::find(m_dequeOwedReplies.begin(), m_dequeOwedReplies.end(), strEvent);
        if (itOwed != m_dequeOwedReplies.end()) {
            m_dequeOwedReplies.erase(m_dequeOwedReplies.begin(), itOwed + 1);
            bOwed = true;
            if (strEvent == strAwaited) m_bOwedOfAwaitedDropped = true;
            idLateGrant = GrantOf(*reply);
            if (idLateGrant != kNoResource) m_vecLateGrants.push_back(idLateGrant);
            ++m_ullDroppedReplies;
        } else if (m_bAwaiting && !m_bMessageReply && strEvent == m_strAwaitedEvent &&
                   m_setHeldGrants.count(GrantOf(*reply)) != 0) {
            // A grant of a resource that is held already (a second answer to
            // an earlier apply) is no grant for this request.
            ++m_ullDroppedReplies;
        } else if (m_bAwaiting && !m_bMessageReply && strEvent == m_strAwaitedEvent) {
            const std::uint32_t idGrant = GrantOf(*reply);
            if (idGrant != kNoResource) m_setHeldGrants.insert(idGrant);
            m_bReplyResult = reply->GetResult();
            m_iErrorModule = reply->GetErrorModule();
            m_iErrorCode = reply->GetErrorCode();
            WriteSlots(*reply);
            m_bMessageReply = true;
            bTaken = true;
            // Every earlier request has had its answer or will have none.
            m_dequeOwedReplies.clear();
        } else {
            if (m_bAwaiting && !m_bMessageReply) m_bStrayDuringWait = true;
            ++m_ullDroppedReplies;
        }
    }
    m_condReply.notify_all();
    if (bOwed) {
        LOG_INFO(std::string(), "[event=%s,awaited=%s,grant=%d] late reply of a request that timed out, dropped.",
                 strEvent.c_str(), strAwaited.c_str(), static_cast<std::int32_t>(idLateGrant));
        return;
    }
    if (!bTaken) {
        LOG_DEBUG(std::string(), "[event=%s,awaited=%s] reply dropped: it answers no waiting request.",
                  strEvent.c_str(), strAwaited.c_str());
        return;
    }
    if (reply->GetType() == CReplyExit::kType) {
        LOG_INFO(std::string(), "recevide exit message ");
    } else if (reply->GetType() == CReplyTptmInterface::kType) {
        LOG_INFO(std::string(), "[message=%s] tptm_interface reply.", olog::PeerTextForLog(strText).c_str());
    }
}

std::uint32_t CSendMessageToDP::GrantOf(const CReplyBase& reply) {
    if (!reply.GetResult()) return kNoResource;
    if (reply.GetType() == CReplyApplyResource::kType)
        return static_cast<const CReplyApplyResource&>(reply).GetResourceId();
    if (reply.GetType() == CReplyApplyThirdFileResource::kType)
        return static_cast<const CReplyApplyThirdFileResource&>(reply).GetResourceId();
    return kNoResource;
}

void CSendMessageToDP::GiveBackLateGrants() {
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    if (m_bGivingBack) return;  // the give-back's own requests
    std::vector<std::uint32_t> vecGrants;
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        vecGrants.swap(m_vecLateGrants);
    }
    if (vecGrants.empty()) return;
    m_bGivingBack = true;
    for (std::uint32_t idGrant : vecGrants) {
        const bool bFreed = FreeResource(idGrant);
        LOG_INFO(std::string(), "[idResource=%u,freed=%d] a grant that came after its request timed out is given back.",
                 idGrant, bFreed ? 1 : 0);
    }
    m_bGivingBack = false;
}

void CSendMessageToDP::WriteSlots(const CReplyBase& reply) {
    const bool bOk = reply.GetResult();
    DpReplySlots& s = m_slots;
    switch (reply.GetType()) {
        case CReplyApplyResource::kType: {
            const auto& r = static_cast<const CReplyApplyResource&>(reply);
            if (bOk) {
                s.idResource = r.GetResourceId();
                s.strPipeName = r.GetPipeName();
            } else {
                s.idResource = kNoResource;
            }
            break;
        }
        case CReplyApplyThirdFileResource::kType:
            s.idResource = bOk ? static_cast<const CReplyApplyThirdFileResource&>(reply).GetResourceId() : kNoResource;
            break;
        case CReplyGetPicSize::kType: {
            const auto& r = static_cast<const CReplyGetPicSize&>(reply);
            s.uWidth = bOk ? r.GetWidth() : 0;
            s.uHeight = bOk ? r.GetHeigh() : 0;
            break;
        }
        case CReplyGetFrameRate::kType:
            s.uFrameRate = bOk ? static_cast<const CReplyGetFrameRate&>(reply).GetFrameRate() : 0xFFFFFFFFu;
            break;
        case CReplyGetSupplementaryTimeZone::kType:
            s.iTimeZone = bOk ? static_cast<const CReplyGetSupplementaryTimeZone&>(reply).GetIvalue() : 0;
            break;
        case CReplyGetFileTime::kType:
            s.llFileTime = bOk ? static_cast<const CReplyGetFileTime&>(reply).GetFileTime() : -1;
            break;
        case CReplyGetOSD::kType: s.llOSDTime = bOk ? static_cast<const CReplyGetOSD&>(reply).GetOsd() : -1; break;
        case CReplyGetPlayedTime::kType:
            s.uPlayedTime = bOk ? static_cast<const CReplyGetPlayedTime&>(reply).GetPlayedTime() : 0;
            break;
        case CReplyDrawGraph::kType:
            s.iGraphId = static_cast<std::int32_t>(static_cast<const CReplyDrawGraph&>(reply).GetGraphId());
            break;
        case CReplyGraphNum::kType: s.iGraphNum = static_cast<const CReplyGraphNum&>(reply).GetGraphNum(); break;
        case CReplySnapshot::kType: {
            const auto& r = static_cast<const CReplySnapshot&>(reply);
            if (bOk) {
                s.stPictureInfo.picture_name = r.GetPictureName();
                s.stPictureInfo.picture_path = r.GetPicturePath();
                s.stPictureInfo.picture_occur_time = r.GetPictureOccurTime();
                s.stPictureInfo.picture_size = r.GetPictureSize();
            } else {
                s.stPictureInfo = PictureFileInfo();
            }
            break;
        }
        case CReplyControlSound::kType:
            s.uVolume = bOk ? static_cast<std::uint32_t>(static_cast<const CReplyControlSound&>(reply).GetVolume()) : 0;
            break;
        case CReplyBufferRemain::kType:
            s.ullRemainBuffer = static_cast<const CReplyBufferRemain&>(reply).GetBufferRemain();
            break;
        case CReplyBufferValue::kType:
            s.ullBufferValue =
                static_cast<std::uint64_t>(static_cast<const CReplyBufferValue&>(reply).GetBufferValue());
            break;
        case CReplyFECGetSubPort::kType:
            s.iSubPort = bOk ? static_cast<std::int32_t>(static_cast<const CReplyFECGetSubPort&>(reply).GetSubport())
                             : -1;
            break;
        case CReplyFECGetCurrentPtzPort::kType:
            s.iSubPort =
                bOk ? static_cast<std::int32_t>(static_cast<const CReplyFECGetCurrentPtzPort&>(reply).GetSubport())
                    : -1;
            break;
        case CReplyFECGetParam::kType:
            if (bOk) {
                s.stFecParam = *static_cast<const CReplyFECGetParam&>(reply).GetFecParam();
            } else {
                s.stFecParam = FishEyeFecParam();
            }
            break;
        case CReplyFECScan::kType: {
            const auto& r = static_cast<const CReplyFECScan&>(reply);
            s.fWindowX = bOk ? r.GetWindowsposFirst() : 0.0f;
            s.fWindowY = bOk ? r.GetWindowsposSecond() : 0.0f;
            break;
        }
        case CReplyFECPTZ2WindowEx::kType: {
            const auto& r = static_cast<const CReplyFECPTZ2WindowEx&>(reply);
            s.fWindowX = bOk ? r.GetWindowX() : 0.0f;
            s.fWindowY = bOk ? r.GetWindowY() : 0.0f;
            break;
        }
        case CReplyFECGetViewParam::kType:
            s.fViewValue = bOk ? static_cast<const CReplyFECGetViewParam&>(reply).GetFvalue() : 0.0f;
            break;
        case CReplyFECGetSpecialViewParam::kType:
            s.fViewValue = bOk ? static_cast<const CReplyFECGetSpecialViewParam&>(reply).GetFvalue() : 0.0f;
            break;
        case CReplyGetPlayPos::kType: s.iPlayPos = static_cast<const CReplyGetPlayPos&>(reply).GetPos(); break;
        case CReplyGetOSDMs::kType:
            s.llOSDTimeMs = bOk ? static_cast<const CReplyGetOSDMs&>(reply).GetOsd() : -1;
            break;
        case CReplySetStretchPlay::kType:
            s.iStretch =
                bOk ? static_cast<std::int32_t>(static_cast<const CReplySetStretchPlay&>(reply).GetIParam()) : 0;
            break;
        case CReplyTptmInterface::kType: {
            const auto& r = static_cast<const CReplyTptmInterface&>(reply);
            s.strTptmResult = bOk ? r.GetJsonresult() : std::string();
            s.iTptmLength = bOk ? r.GetJsonlen() : 0;
            break;
        }
        default: break;
    }
}

// ---- trace records

void CSendMessageToDP::AddLOGINFO(std::uint32_t idResource, const LOGINFO& stLogInfo) {
    std::lock_guard<std::mutex> lock(m_mutexResourceLogInfo);
    m_mapResourceLogInfo[idResource] = stLogInfo;
}

void CSendMessageToDP::GetLOGINFO(std::uint32_t idResource, std::string& strTrace, std::int32_t& iHandle) {
    std::lock_guard<std::mutex> lock(m_mutexResourceLogInfo);
    auto it = m_mapResourceLogInfo.find(idResource);
    if (it == m_mapResourceLogInfo.end()) {
        strTrace.clear();
        iHandle = -1;
        return;
    }
    strTrace = it->second.traceid;
    iHandle = it->second.iHandle;
}

void CSendMessageToDP::SetResourceTrace(std::uint32_t idResource, std::string strTrace) {
    std::lock_guard<std::mutex> lock(m_mutexResourceLogInfo);
    auto it = m_mapResourceLogInfo.find(idResource);
    if (it != m_mapResourceLogInfo.end()) it->second.traceid = std::move(strTrace);
}

std::int32_t CSendMessageToDP::GetResourceKind(std::uint32_t idResource, std::int32_t& iKind) {
    std::lock_guard<std::mutex> lock(m_mutexResourceLogInfo);
    auto it = m_mapResourceLogInfo.find(idResource);
    if (it == m_mapResourceLogInfo.end()) {
        iKind = 0;
        return -1;
    }
    iKind = it->second.iDeviceType;
    return 0;
}

std::string CSendMessageToDP::TraceOf(std::uint32_t idResource, std::int32_t& iHandle) {
    std::string strTrace;
    GetLOGINFO(idResource, strTrace, iHandle);
    return strTrace;
}

void CSendMessageToDP::NotifyRequestFailure(CallBackMessage message) {
    if (message.idResource == kNoResource) return;
    std::int32_t iKind = 0;
    if (GetResourceKind(message.idResource, iKind) != 0) return;
    if (iKind != 0 && iKind != 1) return;
    CCallBackManager& callbacks = CCallBackManager::Instance();
    // Pushed under the table's shared lock: a player erases itself from the
    // table before it removes its pending messages, so it gets none after.
    const bool bFound = CPlayObjectTable::Of(iKind).WithPlayBase(
        message.idResource, [&](CPlayStreamBase* pPlayBase) {
            pPlayBase->m_bLostHeard = true;
            callbacks.PushCallBackMessage(message, pPlayBase);
        });
    if (!bFound) callbacks.PushCallBackMessage(message, static_cast<CPlayStreamBase*>(nullptr));
}

bool CSendMessageToDP::EscapeXmlText(std::string& strText) { return EscapeXmlChars(strText, "<>"); }

}  // namespace VIDRA
