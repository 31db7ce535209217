// ReceiveMessageFromDP.h — the client end of the decode-process-to-client
// message pipe: reads the decode process's own requests, answers them and
// turns them into play-state messages for the play objects they name.
//
// Requests are read and handled one at a time on the receiver's message-loop
// thread: a read task calls the pipe's Read, the pipe hands the text to
// ReceiveMessage (on the loop thread or the pipe's reader thread), which
// parses it and posts the request's handler to the loop; the handler looks up
// the play object, queues its message with the CCallBackManager, writes the
// reply and posts the next read. Reading stops for good after "exit" has been
// answered and after a text that does not parse (which also sets
// m_hDisconnectToDpEvent, on which the manager's watchdog waits). A break of
// the pipe itself (end of file, a length over the cap, a read or write error)
// sets the event as well.
//
// The handlers, with their lookup rule, message and reply values, are one
// table (VIDRA_DP_PEER_REQUESTS below).
//
// Threads: ReceiveMessage on the pipe's delivery thread; everything else of
// the reading runs on the loop thread, one handler at a time, so the receiver
// needs no lock of its own. A play object found in a table is used, and its
// message queued, while that table's shared lock is held, so a player that
// leaves the table before it is destroyed never gets a message after (lock
// order: core/LockOrder.h).
//
// Destruction: the pipe is closed first (no listener call after), then the
// loop stops (no task runs after, queued requests are dropped), then the
// tasks are revoked and the pipe and the event go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/MessagePipeLine.h"
#include "base/ScopedRunnableMethodFactory.h"
#include "core/CallBackMessage.h"
#include "dpclient/MessageLoopForReceiveMessageFromDP.h"
#include "dpclient/RequestMessages.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

// How a handler finds its play object.
enum class PeerRequestLookup : std::uint8_t {
    kNone,           // none
    kOwnStream,      // the own-device table's stream players
    kByModule,       // the request's errModule: 102 own-device, 114 other-vendor stream players
    kByModuleOwn,    // as kByModule, 102 only
    kThirdFile,      // the other-vendor record-file players
    kByKind,         // the receiver's own kind (get_region)
};

struct PeerReplyValues {
    std::int32_t iResult;
    std::int32_t iModule;
    std::int32_t iCode;
};

struct PeerRequestRow {
    std::uint32_t uType;
    const char* szHandler;  // the handler's name: the function its lines carry
    const char* szReplyEvent;
    PeerRequestLookup enumLookup;
    std::int32_t iStreamState;  // 0: no stream message
    std::int32_t iFileState;    // record-file message when module 114 finds no stream player; 0: none
    bool bAlways;               // queued also when no object was found
    bool bOwnDeviceOnly;        // refused (unanswered) on the other-vendor receiver
    PeerReplyValues found;
    PeerReplyValues notFound;
};

// The reply code of a request that was served (ResultCodes.h), and the state
// of a row that queues no message of that kind.
constexpr std::int32_t kReplyCodeOk = static_cast<std::int32_t>(kNoError);
constexpr std::int32_t kNoState = 0;

// X(type, request class, handler, reply event, lookup, stream state, file state, always, own-device only,
//   reply when found, reply when not found)
#define VIDRA_DP_PEER_REQUESTS(X)                                                                                      \
    X(0, CRequestTimingCheck, OnTimingCheck, "timing_check", kNone, kNoState, kNoState, false, false,                  \
      (1, 1, kReplyCodeOk), (1, 1, kReplyCodeOk))                                                                      \
    X(72, CRequestResolutionChange, OnResolutionChange, "resolution_change", kOwnStream,                               \
      STREAM_STATE_RESOLUTION_CHANGED, kNoState, false, false, (1, 1, kReplyCodeOk), (0, 0, 1))                        \
    X(107, CRequestDecodeTypeChange, OnDecodeTypeChange, "decode_type_change", kOwnStream,                             \
      STREAM_STATE_DECODE_TYPE_CHANGED, kNoState, false, false, (1, 1, kReplyCodeOk), (0, 0, 1))                       \
    X(108, CRequestSynLongWait, OnSynLongWait, "syn_long_wait", kOwnStream, STREAM_STATE_SYNC_LONG_WAIT, kNoState,     \
      false, false, (1, 1, kReplyCodeOk), (0, 0, 1))                                                                   \
    X(121, CRequestSynLongResume, OnSynLongResume, "syn_long_resume", kOwnStream, STREAM_STATE_SYNC_LONG_RESUME,       \
      kNoState, false, false, (1, 1, kReplyCodeOk), (0, 0, 1))                                                         \
    X(73, CRequestNeedInputKey, OnNeedInputKey, "need_input_key", kOwnStream, STREAM_STATE_NEED_KEY, kNoState, false,  \
      true, (1, 1, kReplyCodeOk), (0, 0, 1))                                                                           \
    X(74, CRequestRunTimeException, RunTimeException, "open_run_time_exception", kOwnStream,                           \
      STREAM_STATE_RUNTIME_EXCEPTION, kNoState, false, false, (1, 1, kReplyCodeOk), (0, 0, 1))                         \
    X(71, CRequestHighPlaybackNotify, OnHighPlaybackNotify, "high_hlayback_hotify", kOwnStream, kNoState, kNoState,    \
      false, true, (1, 1, kReplyCodeOk), (0, 0, 1))                                                                    \
    X(75, CRequestGetRegion, OnGetRegion, "get_region", kByKind, kNoState, kNoState, false, false,                     \
      (1, 1, kReplyCodeOk), (1, 1, kReplyCodeOk))                                                                      \
    X(76, CRequestExit, OnExit, "exit", kNone, kNoState, kNoState, false, false, (1, 1, kReplyCodeOk),                 \
      (1, 1, kReplyCodeOk))                                                                                            \
    X(86, CRequestSnapNotify, OnSnapPicNotify, "sanp_notify", kByModule, STREAM_STATE_SNAPSHOT_TAKEN,                  \
      FILE_STATE_SNAPSHOT_TAKEN, true, false, (1, 1, kReplyCodeOk), (1, 1, kReplyCodeOk))                              \
    X(87, CRequestDisplayNotify, OnDisplayNotify, "on_display_notify", kByModule, STREAM_STATE_FIRST_DISPLAY,          \
      kNoState, true, false, (1, 0, 0), (1, 0, 0))                                                                     \
    X(24, CRequestThirdFileDisplayEnd, OnThirdFileDisplayEnd, "on_third_file_display_end", kThirdFile, kNoState,       \
      FILE_STATE_FILE_END, false, false, (1, 0, 0), (0, 0, 1))                                                         \
    X(110, CRequestFileDisplayEnd, OnFileDisplayEnd, "on_file_display_end", kOwnStream, STREAM_STATE_FILE_DISPLAY_END, \
      kNoState, false, false, (1, 0, 0), (0, 0, 1))                                                                    \
    X(104, CRequestLinkDecodeInfo, OnLinkDecodeInfo, "link_decode", kByModule, STREAM_STATE_LINK_DECODE_INFO,          \
      kNoState, true, false, (1, 2, 0), (1, 2, 0))                                                                     \
    X(114, CRequestFirstFrameInfo, OnFirstDecodeInfo, "firstFrame_decode", kByModule,                                  \
      STREAM_STATE_FIRST_FRAME_DECODED, FILE_STATE_FIRST_FRAME_DECODED, true, false, (1, 1, kReplyCodeOk),             \
      (1, 1, kReplyCodeOk))                                                                                            \
    X(116, CRequestDocedeTimeInfo, OnDecodeTimeInfo, "decode_time_info", kByModule, STREAM_STATE_DECODE_TIME_INFO,     \
      kNoState, true, false, (1, 2, 0), (1, 2, 0))                                                                     \
    X(120, CRequestNextDocedeTimeInfo, OnNextDecodeTimeInfo, "next_decode_time_info", kByModuleOwn,                    \
      STREAM_STATE_NEXT_DECODE_TIME_INFO, kNoState, true, false, (1, 2, 0), (1, 2, 0))                                 \
    X(119, CRequestRenderOverInfo, OnRenderOverInfo, "render_over_info", kByModule, STREAM_STATE_RENDER_OVER_INFO,     \
      kNoState, true, false, (1, 2, 0), (1, 2, 0))

class CReceiveMessageFromDP : public Base::CMessagePipeLine::CListener {
public:
    // iDecodeProcessKind: 0 the own-device decode process's receiver, 1 the other-vendor one's.
    CReceiveMessageFromDP(const std::string& strPipeName, std::int32_t iDecodeProcessKind);
    ~CReceiveMessageFromDP() override;
    CReceiveMessageFromDP(const CReceiveMessageFromDP&) = delete;
    CReceiveMessageFromDP& operator=(const CReceiveMessageFromDP&) = delete;

    bool Connect();
    // For the manager's start-up: whether the pipe is connected, a Connect cut
    // short from another thread (the pipe stays usable), and the Connect bound.
    bool IsConnect() const { return m_messagePipe->IsConnect(); }
    void CancelConnect() { m_messagePipe->Close(); }
    // Why the pipe can never connect, "" when it can (CPipeLine::RefusedReason).
    std::string PipeRefusedReason() const { return m_messagePipe->RefusedReason(); }
    void SetConnectTimeout(DWORD dwMilliseconds) { m_messagePipe->SetConnectTimeout(dwMilliseconds); }
    // Posts one read to the loop.
    void PostRead();
    // The read task: one Read of the pipe.
    void DoRead();
    // Stops the loop: once it returns no task of the receiver runs any more.
    void StopReceiving();
    void ReceiveMessage(const std::string& strText) override;
    void OnPipeError() override;

    HANDLE GetDisconnectEvent() const { return m_hDisconnectToDpEvent; }
    // What "on_third_file_display_end" calls before it queues its message: the
    // other-vendor manager's StopSnap for the resource (the record-file
    // player's StopSnap). Set before the first read; without it nothing is stopped.
    void SetStopSnapHandler(std::function<void(std::uint32_t idResource)> fnStopSnap);

    // The table row of a request type, or null when the type has no handler.
    static const PeerRequestRow* RowOf(std::uint32_t uType);

#define VIDRA_DP_PEER_HANDLER_DECLARE(type, Class, Handler, ...) void Handler(const Class* pRequest);
    VIDRA_DP_PEER_REQUESTS(VIDRA_DP_PEER_HANDLER_DECLARE)
#undef VIDRA_DP_PEER_HANDLER_DECLARE

private:
    struct Fields {
        std::uint32_t idResource;
        std::uint32_t uErrModule;
        std::int32_t iErrCode;
        std::string strText;
    };
    // Runs the handler of the request's type (loop thread).
    void RunHandler(std::shared_ptr<const CRequestBase> pRequest);
    // The common handler: refuses by kind, looks up, queues, replies, reads on.
    // Returns whether the play object was found. szAfterLookup: a line to
    // write once the lookup is done.
    bool Handle(const PeerRequestRow& row, const Fields& fields, const char* szAfterLookup = nullptr);
    bool LookUpAndQueue(const PeerRequestRow& row, const Fields& fields);
    bool RefusedForKind(const PeerRequestRow& row);
    void WriteReply(const char* szEvent, const PeerReplyValues& values);

    std::unique_ptr<Base::CMessagePipeLine> m_messagePipe;
    Base::CScopedRunnableMethodFactory<CReceiveMessageFromDP> m_taskFactory;
    const std::int32_t m_iDecodeProcessKind;
    CMessageLoopForReceiveMessageFromDP m_messageLoop;
    HANDLE m_hDisconnectToDpEvent = nullptr;
    std::function<void(std::uint32_t)> m_fnStopSnap;
};

}  // namespace VIDRA
