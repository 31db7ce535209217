/*
 * Serves the requests that the decode process sends over its own pipe. ReceiveMessage parses a
 * text and posts it to the loop, RunHandler picks the handler by type, and the plain handlers only
 * gather fields for Handle, which looks up the player, queues a callback message, replies and
 * posts the next read. Each read is posted only once the request before it is dealt with, so a
 * path that returns without PostRead ends the reading. Replies, lookups and states come from one
 * constant table, so a handler and its row have to be changed together.
 */
#include "dpclient/ReceiveMessageFromDP.h"

#include "core/CallBackManager.h"
#include "core/PlayLocalFileBase.h"
#include "core/PlayStreamBase.h"
#include "dpclient/PlayObjectTable.h"
#include "dpclient/RequestMessageParser.h"
#include "olog/WriteLogLine.h"
#include "win/WinKernel.h"

namespace VIDRA {

namespace {

// The table writes reply values in parentheses so that their commas stay inside one macro
// argument. Placing this macro's name before such a group turns (0, 0, 1) into the initialiser {
// 0, 0, 1 }.
#define VIDRA_DP_PEER_VALUES(r, m, c) \
    { r, m, c }
// The type column has to equal the class's kType: RowOf searches by the column, while RunHandler
// switches on kType.
#define VIDRA_DP_PEER_ROW(type, Class, Handler, reply, lookup, state, fileState, always, ownOnly, found, notFound) \
    {type,      #Handler, reply,   PeerRequestLookup::lookup,  state,                                              \
     fileState, always,   ownOnly, VIDRA_DP_PEER_VALUES found, VIDRA_DP_PEER_VALUES notFound},
constexpr PeerRequestRow kPeerRequestRows[] = {VIDRA_DP_PEER_REQUESTS(VIDRA_DP_PEER_ROW)};
#undef VIDRA_DP_PEER_ROW
#undef VIDRA_DP_PEER_VALUES

constexpr std::uint32_t kModuleOwnDevice = 102;
constexpr std::uint32_t kModuleOtherVendor = 114;
// The get_region reply must stay below this many characters.
constexpr std::size_t kRegionReplyBuffer = 10240;

// The event name is inserted without escaping, so it has to be plain text, as the table's literals
// are. For values {0, 0, 1} the reply carries result_value 0, error_module 0 and error_code 1.
// OnGetRegion relies on the closing reply tag being the very last characters.
std::string ReplyText(const char* szEvent, const PeerReplyValues& v) {
    std::string s;
    s.reserve(160);
    s += "<reply><event>";
    s += szEvent;
    s += "</event><result_value>";
    s += std::to_string(v.iResult);
    s += "</result_value><error_module>";
    s += std::to_string(v.iModule);
    s += "</error_module><error_code>";
    s += std::to_string(v.iCode);
    s += "</error_code></reply>";
    return s;
}

// picPath carries whatever text the request brought: a picture path for a snapshot, but decode or
// render information for the info requests.
CallBackMessage StreamMessage(const PeerRequestRow& row, std::uint32_t idResource, std::int32_t iErrCode,
                              const std::string& strText) {
    CallBackMessage message;
    message.enumPlay = PLAY_KIND_STREAM;
    message.enumStreamState = row.iStreamState;
    message.errCode = iErrCode;
    message.picPath = strText;
    message.idResource = idResource;
    return message;
}

}  // namespace

CReceiveMessageFromDP::CReceiveMessageFromDP(const std::string& strPipeName, std::int32_t iDecodeProcessKind)
    : m_messagePipe(new Base::CMessagePipeLine(strPipeName, Base::CPipeLine::PIPE_SERVER, this)),
      m_taskFactory(this),
      m_iDecodeProcessKind(iDecodeProcessKind) {
    // The loop starts idle: nothing is read until PostRead is called from outside, which leaves
    // time to connect the pipe and set the stop-snap handler.
    m_messageLoop.Start();
    // Manual reset and initially unsignalled: once set it stays set, so a wait that begins after
    // the break still returns at once.
    m_hDisconnectToDpEvent = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CReceiveMessageFromDP::~CReceiveMessageFromDP() {
    // No listener call after Close, no task after Stop: then nothing uses the
    // members any more and they can go.
    m_messagePipe->Close();
    // Stop is called again by the loop's own destructor, so it has to tolerate repeated calls.
    m_messageLoop.Stop();
    m_taskFactory.RevokeAll();
    m_messagePipe.reset();
    if (m_hDisconnectToDpEvent != nullptr) {
        ::CloseHandle(m_hDisconnectToDpEvent);
        // GetDisconnectEvent hands out this same handle, not a duplicate, so a wait on it has to
        // end before the receiver is destroyed.
        m_hDisconnectToDpEvent = nullptr;
    }
}

bool CReceiveMessageFromDP::Connect() { return m_messagePipe->Connect(); }

// Going through the queue lets the current task return before the next Read starts, so a run of
// requests does not nest Read calls on the stack.
void CReceiveMessageFromDP::PostRead() {
    m_messageLoop.PostTask(m_taskFactory.NewRunnableMethod(&CReceiveMessageFromDP::DoRead));
}

void CReceiveMessageFromDP::DoRead() { m_messagePipe->Read(); }

void CReceiveMessageFromDP::StopReceiving() { m_messageLoop.Stop(); }

// No lock guards the function, which the loop thread reads in OnThirdFileDisplayEnd; hence it has
// to be set before reading starts.
void CReceiveMessageFromDP::SetStopSnapHandler(std::function<void(std::uint32_t)> fnStopSnap) {
    m_fnStopSnap = std::move(fnStopSnap);
}

// The handlers dereference the result unchecked. They may do so because ReceiveMessage drops a
// type without a row before it posts the task.
const PeerRequestRow* CReceiveMessageFromDP::RowOf(std::uint32_t uType) {
    for (const PeerRequestRow& row : kPeerRequestRows) {
        if (row.uType == uType) return &row;
    }
    return nullptr;
}

void CReceiveMessageFromDP::ReceiveMessage(const std::string& strText) {
    // Shared ownership lets the posted task keep the request alive after this function has
    // returned.
    std::shared_ptr<const CRequestBase> pRequest(CRequestMessageParser::Parse(strText));
    if (!pRequest || pRequest->IsError()) {
        ::SetEvent(m_hDisconnectToDpEvent);
        LOG_INFO(std::string(), "Pipe is err. SetEvent(m_hDisconnectToDpEvent)!");
        LOG_WARN(std::string(), "Parse message error!");
        return;
    }
    const std::uint32_t uType = pRequest->GetType();
    if (RowOf(uType) == nullptr) {
        // A request the client does not serve (video enhancement notices): unanswered, read on.
        PostRead();
        return;
    }
    // These lines are written on the delivery thread before the handler is queued, so they mark
    // the arrival of a request, not its handling.
    switch (uType) {
        case CRequestFileDisplayEnd::kType: LOG_INFO(std::string(), "DecodeFinished Called! "); break;
        case CRequestFirstFrameInfo::kType: LOG_INFO(std::string(), "firstFrameDecodeInfo! "); break;
        case CRequestDocedeTimeInfo::kType: LOG_INFO(std::string(), "DecodeTimeInfo! "); break;
        case CRequestRenderOverInfo::kType: LOG_INFO(std::string(), "RenderOverInfo! "); break;
        case CRequestNextDocedeTimeInfo::kType: LOG_INFO(std::string(), "NextDecodeTimeInfo! "); break;
        default: break;
    }
    m_messageLoop.PostTask(m_taskFactory.NewRunnableMethod(&CReceiveMessageFromDP::RunHandler, pRequest));
}

// Sets the same event as a text that does not parse, so one wait covers both. Setting it twice has
// no further effect.
void CReceiveMessageFromDP::OnPipeError() {
    ::SetEvent(m_hDisconnectToDpEvent);
    LOG_INFO(std::string(), "Pipe is err. SetEvent(m_hDisconnectToDpEvent)!");
}

void CReceiveMessageFromDP::RunHandler(std::shared_ptr<const CRequestBase> pRequest) {
    switch (pRequest->GetType()) {
// Expands to one case per table row. The cast relies on GetType naming the object's real class,
// and two rows with the same kType would not compile.
#define VIDRA_DP_PEER_DISPATCH(type, Class, Handler, ...) \
    case Class::kType: Handler(static_cast<const Class*>(pRequest.get())); break;
        VIDRA_DP_PEER_REQUESTS(VIDRA_DP_PEER_DISPATCH)
#undef VIDRA_DP_PEER_DISPATCH
        default: PostRead(); break;
    }
}

void CReceiveMessageFromDP::WriteReply(const char* szEvent, const PeerReplyValues& values) {
    // A reply that cannot be written is not noticed: the watchdog sees the broken pipe.
    m_messagePipe->TransMessage(ReplyText(szEvent, values));
}

// When it returns true the next read is already posted, so the caller must just return. On a
// receiver of kind 1, need_input_key (73) is refused, while resolution_change (72) passes.
bool CReceiveMessageFromDP::RefusedForKind(const PeerRequestRow& row) {
    if (!row.bOwnDeviceOnly || m_iDecodeProcessKind == 0) return false;
    VIDRA_LOG_AS(row.szHandler, kLogWarn, std::string(), "Invalid stream type[%d]!", m_iDecodeProcessKind);
    PostRead();
    return true;
}

// The result chooses between the row's two replies; it does not tell whether a message was queued.
bool CReceiveMessageFromDP::LookUpAndQueue(const PeerRequestRow& row, const Fields& f) {
    CCallBackManager& callbacks = CCallBackManager::Instance();
    // Built before the lookup, so the table lock is held only for the push.
    const CallBackMessage message = StreamMessage(row, f.idResource, f.iErrCode, f.strText);
    auto pushStream = [&](CPlayStreamBase* pPlayBase) {
        // A row without a stream state, such as type 71, still counts as found when the player
        // exists, but queues nothing.
        if (row.iStreamState != kNoState) callbacks.PushCallBackMessage(message, pPlayBase);
    };
    switch (row.enumLookup) {
        case PeerRequestLookup::kOwnStream: return CPlayObjectTable::Of(0).WithPlayBase(f.idResource, pushStream);
        case PeerRequestLookup::kByModule:
        case PeerRequestLookup::kByModuleOwn: {
            // Module 102 gives kind 0. Module 114 gives kind 1 under kByModule but stays -1 under
            // kByModuleOwn (type 120). With -1, as for module 5, nothing is queued, not even for a
            // bAlways row.
            std::int32_t iKind = -1;
            if (f.uErrModule == kModuleOwnDevice) iKind = 0;
            if (f.uErrModule == kModuleOtherVendor && row.enumLookup == PeerRequestLookup::kByModule) iKind = 1;
            if (iKind < 0) return false;
            if (CPlayObjectTable::Of(iKind).WithPlayBase(f.idResource, pushStream)) return true;
            // Only rows with a file state, types 86 and 114, get this second lookup, and its
            // result is final: the bAlways push below is not reached from here.
            if (iKind == 1 && row.iFileState != kNoState) {
                // The other-vendor decode process also plays record files.
                CallBackMessage fileMessage = message;
                fileMessage.enumPlay = PLAY_KIND_LOCAL_FILE;
                fileMessage.enumFileState = row.iFileState;
                return CPlayObjectTable::Of(1).WithPlayFile(f.idResource, [&](CPlayLocalFileBase* pPlayFile) {
                    callbacks.PushCallBackMessage(fileMessage, pPlayFile);
                });
            }
            // The cast gives the null a type, because PushCallBackMessage is also called with
            // record-file players. Returning false does not alter the answer, since the bAlways
            // rows hold equal values for both outcomes.
            if (row.bAlways) callbacks.PushCallBackMessage(message, static_cast<CPlayStreamBase*>(nullptr));
            return false;
        }
        // A kNone request has no player to miss, so it counts as found. The kThirdFile and kByKind
        // rows do not come here, as their handlers do their own lookup.
        default: return true;
    }
}

// False means either not found or refused; in the refused case no reply was written. The callback
// message is queued before the reply goes out, so the decode process gets its answer only after
// the client has the news.
bool CReceiveMessageFromDP::Handle(const PeerRequestRow& row, const Fields& fields, const char* szAfterLookup) {
    if (RefusedForKind(row)) return false;
    const bool bFound = LookUpAndQueue(row, fields);
    if (szAfterLookup != nullptr) VIDRA_LOG_AS(row.szHandler, kLogInfo, std::string(), "%s", szAfterLookup);
    WriteReply(row.szReplyEvent, bFound ? row.found : row.notFound);
    PostRead();
    return bFound;
}

// ---- the handlers

void CReceiveMessageFromDP::OnTimingCheck(const CRequestTimingCheck* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, 0, std::string()});
}

void CReceiveMessageFromDP::OnResolutionChange(const CRequestResolutionChange* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, 0, std::string()});
}

void CReceiveMessageFromDP::OnDecodeTypeChange(const CRequestDecodeTypeChange* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, 0, std::string()}, "OnDecodeTypeChange ENTER");
}

void CReceiveMessageFromDP::OnSynLongWait(const CRequestSynLongWait* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, 0, std::string()}, "OnSynLongWait ENTER");
}

void CReceiveMessageFromDP::OnSynLongResume(const CRequestSynLongResume* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, 0, std::string()}, "OnSynLongWait resume");
}

void CReceiveMessageFromDP::OnNeedInputKey(const CRequestNeedInputKey* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, kReplyCodeOk, std::string()});
}

void CReceiveMessageFromDP::RunTimeException(const CRequestRunTimeException* p) {
    const std::int32_t iErrCode = static_cast<std::int32_t>(p->GetErrCode());
    // The line is logged only when the player was found; otherwise the notFound reply is the only
    // trace here.
    if (Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, iErrCode, std::string()}))
        LOG_INFO(std::string(), "RunTimeException, error code: [%d]", iErrCode);
}

void CReceiveMessageFromDP::OnHighPlaybackNotify(const CRequestHighPlaybackNotify* p) {
    // The row has no stream state, so this only checks that the player exists and answers
    // accordingly.
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, 0, std::string()});
}

void CReceiveMessageFromDP::OnGetRegion(const CRequestGetRegion* p) {
    const PeerRequestRow& row = *RowOf(p->GetType());
    const std::uint32_t idResource = p->GetResourceId();
    const std::uint32_t uRegion = p->GetRegionNum();
    const std::int32_t iSubPort = p->GetSubport();
    std::string strRegion;
    // Only subport -1 asks a player for its region; any other value is answered with an empty
    // region text.
    if (iSubPort == -1) {
        auto fromStream = [&](CPlayStreamBase* pPlayBase) { strRegion = pPlayBase->GetRegion(uRegion); };
        if (m_iDecodeProcessKind == 0) {
            CPlayObjectTable::Of(0).WithPlayBase(idResource, fromStream);
        } else if (!CPlayObjectTable::Of(1).WithPlayBase(idResource, fromStream)) {
            CPlayObjectTable::Of(1).WithPlayFile(
                idResource, [&](CPlayLocalFileBase* pPlayFile) { strRegion = pPlayFile->GetRegion(uRegion); });
        }
    }
    // The found values are used even when no player has the resource; the missing region text is
    // then the only difference.
    std::string strReply = ReplyText(row.szReplyEvent, row.found);
    const std::string strTail = "</reply>";
    // Cuts off the closing tag, 8 characters, so that more elements can be added inside the reply;
    // it is put back at the end.
    strReply.erase(strReply.size() - strTail.size());
    // Ids are written as signed numbers: resource 4294967295 appears as -1.
    strReply += "<resource_id>" + std::to_string(static_cast<std::int32_t>(idResource)) + "</resource_id><region_num>" +
                std::to_string(static_cast<std::int32_t>(uRegion)) + "</region_num><subport>" +
                std::to_string(iSubPort) + "</subport>";
    // The closing tag is counted before it is added. With 200 characters so far and 8 for the tag,
    // a region of 10031 makes 10239 and is sent, while 10032 reaches the limit and is dropped.
    if (strReply.size() + strRegion.size() + strTail.size() >= kRegionReplyBuffer) {
        // A cut region text would be broken markup: send none.
        LOG_WARN(std::string(), "[idResource=%u,region_num=%u,size=%zu] region text too long for the reply, not sent.",
                 idResource, uRegion, strRegion.size());
        strRegion.clear();
    }
    strReply += strRegion;
    strReply += strTail;
    m_messagePipe->TransMessage(strReply);
    PostRead();
}

void CReceiveMessageFromDP::OnExit(const CRequestExit* p) {
    // Answered, and nothing is read any more.
    WriteReply(RowOf(p->GetType())->szReplyEvent, RowOf(p->GetType())->found);
}

void CReceiveMessageFromDP::OnSnapPicNotify(const CRequestSnapNotify* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), static_cast<std::int32_t>(p->GetErrCode()),
                                  p->GetPicFullPath()});
}

void CReceiveMessageFromDP::OnDisplayNotify(const CRequestDisplayNotify* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), 0, std::string()});
}

void CReceiveMessageFromDP::OnThirdFileDisplayEnd(const CRequestThirdFileDisplayEnd* p) {
    const PeerRequestRow& row = *RowOf(p->GetType());
    const std::uint32_t idResource = p->GetResourceId();
    // The pointer is only compared with null, because the player may be destroyed as soon as the
    // lookup has released the lock.
    const bool bFound = CPlayObjectTable::Of(1).GetPlayFileByResource(idResource) != nullptr;
    if (bFound) {
        // StopSnap takes the manager mutex, so it runs without the table
        // lock (the manager takes that lock inside its mutex); the message
        // is then queued only if the player is still in the table.
        if (m_fnStopSnap) m_fnStopSnap(idResource);
        CallBackMessage message;
        message.enumPlay = PLAY_KIND_LOCAL_FILE;
        message.enumFileState = row.iFileState;
        message.idResource = idResource;
        CCallBackManager& callbacks = CCallBackManager::Instance();
        // If the player left the table during the stop-snap call, nothing is queued, yet the reply
        // still follows the first lookup.
        CPlayObjectTable::Of(1).WithPlayFile(
            idResource, [&](CPlayLocalFileBase* pPlayFile) { callbacks.PushCallBackMessage(message, pPlayFile); });
    }
    WriteReply(row.szReplyEvent, bFound ? row.found : row.notFound);
    PostRead();
}

void CReceiveMessageFromDP::OnFileDisplayEnd(const CRequestFileDisplayEnd* p) {
    const std::int32_t iErrCode = static_cast<std::int32_t>(p->GetErrCode());
    if (Handle(*RowOf(p->GetType()), {p->GetResourceId(), 0, iErrCode, std::string()}))
        LOG_INFO(std::string(), "DecodeFinished, error code:[%d]", iErrCode);
}

void CReceiveMessageFromDP::OnLinkDecodeInfo(const CRequestLinkDecodeInfo* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), 0, p->GetDecodeinfo()});
}

void CReceiveMessageFromDP::OnFirstDecodeInfo(const CRequestFirstFrameInfo* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), static_cast<std::int32_t>(p->GetErrCode()),
                                  p->GetDecodeinfo()});
}

void CReceiveMessageFromDP::OnDecodeTimeInfo(const CRequestDocedeTimeInfo* p) {
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), 0, p->GetDecodetimeinfo()});
}

void CReceiveMessageFromDP::OnNextDecodeTimeInfo(const CRequestNextDocedeTimeInfo* p) {
    // The row accepts module 102 only, so a request with module 114 queues nothing but gets the
    // same reply.
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), 0, p->GetStrNextDecodeTimeInfo()});
}

void CReceiveMessageFromDP::OnRenderOverInfo(const CRequestRenderOverInfo* p) {
    // With module 102 or 114 the text is queued even when no player has the resource, then with a
    // null player.
    Handle(*RowOf(p->GetType()), {p->GetResourceId(), p->GetErrModule(), 0, p->GetRenderinfo()});
}

}  // namespace VIDRA
