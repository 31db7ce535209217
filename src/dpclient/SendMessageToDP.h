// SendMessageToDP.h — the client end of the client-to-decode-process message pipe.
//
// One sender per decode process. A request operation formats one XML request
// (the catalogue in RequestCatalog.h), TransRequestNeedReply writes it and
// waits on the caller's thread for the reply, and the operation then reads the
// reply's payload from the reply slots that ReceiveMessage (the pipe's
// listener) filled. A request ends in one of four ways: true (result 1);
// false with last error kWriteFailed; false with kNoReply (no reply in time);
// false with the reply's error_code (result 0); false with kConnectFailed,
// at once and with nothing sent, while the pipe has not connected yet (the
// connection epoch is 0). A failed write, and an
// unanswered request that names a resource, set m_hDisconnectToDpEvent and
// report STREAM_STATE_DECODE_PROCESS_LOST (with kNoReply) to the resource's
// play object. A successful Connect clears the event: nothing that happened
// before the process connected says it is lost.
//
// The sender keeps a trace record (LOGINFO) per resource started through it:
// its trace text begins that resource's log lines and its kind routes failure
// notices to the right decode process's play-object table.
//
// Only a reply whose event is the one awaited answers a request; any other
// reply, and every reply that arrives while nothing waits, is dropped. The
// replies carry no request id, so three more rules keep a reply to its own
// request: before a request is written, every reply already readable is
// dropped (a second answer, a late one); a request that timed out leaves its
// reply owed, and the decode process answering in order, the next reply of
// that event is the owed one and is dropped (unless the wait that drops it
// then times out itself: the owed one was never sent, and nothing more is
// owed; nor is anything owed when a reply of another event came during the
// wait, the decode process's answer to it); a late grant of apply_resource / apply_third_file_resource that is
// dropped so is given back with free_resource before the next request; and
// an apply reply that grants a resource this connection has granted and not
// freed since (a second answer) is no answer to a new apply.
//
// Threads: request operations on the callers' threads, one exchange at a time
// (m_mutexExchange; the managers serialise them under their own mutex as
// well). ReceiveMessage on whatever thread the pipe delivers on. Locks:
// m_mutexExchange, then m_mutexReply (reply state and slots) or
// m_mutexResourceLogInfo (trace records), never both; the failure notice runs
// under m_mutexExchange only and takes the play-object table's lock and the
// callback manager's queue lock (the order:
// core/LockOrder.h). No log line carries the stream key or the
// key-encryption value.
//
// Destruction: the pipe is closed first, so no listener call runs once the
// members it uses are being destroyed; then the event is closed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/MessagePipeLine.h"
#include "core/CallBackMessage.h"
#include "core/GraphParam.h"
#include "dpclient/RequestCatalog.h"
#include "dpclient/RequestText.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CReplyBase;

// The payload of the last accepted reply of each kind.
struct DpReplySlots {
    std::uint32_t idResource = 0xFFFFFFFFu;  // apply_resource, apply_third_file_resource
    std::string strPipeName;                 // apply_resource
    std::uint32_t uWidth = 0;                // get_pic_size
    std::uint32_t uHeight = 0;
    std::uint32_t uFrameRate = 0;  // get_frame_rate
    std::int32_t iTimeZone = 0;    // get_supplementary_timezone
    std::int64_t llFileTime = -1;  // get_file_time
    std::int64_t llOSDTime = -1;   // get_osd
    std::uint32_t uPlayedTime = 0;  // get_played_time
    std::int32_t iGraphId = 0;      // draw_graph
    std::int32_t iGraphNum = 0;     // graph_num
    PictureFileInfo stPictureInfo;  // snapshot
    std::uint32_t uVolume = 0;      // control_sound
    std::uint64_t ullRemainBuffer = 0;  // buffer_remain
    std::uint64_t ullBufferValue = 0;   // buffer_value
    std::int32_t iSubPort = -1;         // fec_get_subport, fec_get_cur_ptz_port
    FishEyeFecParam stFecParam{};       // fec_get_param
    float fWindowX = 0.0f;              // fec_scan, fec_ptz_to_window_ex
    float fWindowY = 0.0f;
    float fViewValue = 0.0f;     // fec_get_view_param, fec_get_special_view_param
    std::int32_t iPlayPos = 0;   // get_play_pos
    std::int64_t llOSDTimeMs = -1;  // get_osd_ms
    std::int32_t iStretch = 0;      // set_stretch
    std::string strTptmResult;      // tptm_interface
    std::int32_t iTptmLength = 0;
};

class CSendMessageToDP : public Base::CMessagePipeLine::CListener {
public:
    static constexpr std::uint32_t kNoResource = 0xFFFFFFFFu;
    static constexpr std::chrono::milliseconds kDefaultReplyWait{51 * 50};

    explicit CSendMessageToDP(const std::string& strPipeName);
    ~CSendMessageToDP() override;
    CSendMessageToDP(const CSendMessageToDP&) = delete;
    CSendMessageToDP& operator=(const CSendMessageToDP&) = delete;

    bool Connect();
    // For the manager's start-up: whether the pipe is connected, a Connect cut
    // short from another thread (the pipe stays usable), and the Connect bound.
    // Connected only once Connect has counted the connection, so a caller that
    // saw it connected is never refused as "not connected yet".
    bool IsConnect() const { return m_uConnectionEpoch.load() != 0 && m_messagePipe->IsConnect(); }
    void CancelConnect() { m_messagePipe->Close(); }
    // Why the pipe can never connect, "" when it can (CPipeLine::RefusedReason).
    std::string PipeRefusedReason() const { return m_messagePipe->RefusedReason(); }
    void SetConnectTimeout(DWORD dwMilliseconds) { m_messagePipe->SetConnectTimeout(dwMilliseconds); }
    // Writes the request and waits for its reply (see the header comment).
    // idResource: the resource the request concerns, kNoResource for none.
    bool TransRequestNeedReply(const std::string& strRequest, std::uint32_t idResource);
    // Listener: one message from the pipe.
    void ReceiveMessage(const std::string& strText) override;
    // Listener: the pipe broke. No reply can come any more, so a waiting
    // request ends now instead of at the end of its bound.
    void OnPipeError() override;

    // The wait for a reply after the pipe read; the decode process's protocol
    // gives 51 x 50 ms. Tests shorten it.
    void SetReplyWaitBound(std::chrono::milliseconds bound);
    // Set when the pipe or the protocol failed; the manager's status call
    // waits on it and resets it.
    HANDLE GetDisconnectEvent() const { return m_hDisconnectToDpEvent; }

    // Trace records.
    void AddLOGINFO(std::uint32_t idResource, const LOGINFO& stLogInfo);
    void GetLOGINFO(std::uint32_t idResource, std::string& strTrace, std::int32_t& iHandle);
    void SetResourceTrace(std::uint32_t idResource, std::string strTrace);
    std::int32_t GetResourceKind(std::uint32_t idResource, std::int32_t& iKind);

    // Hands a failure notice to the play object that owns the message's resource.
    void NotifyRequestFailure(CallBackMessage message);
    // Replaces each '<' by "&lt;" and each '>' by "&gt;" in place; true when it
    // changed anything. '&' stays as it is, unlike CRequestText::EscapeText:
    // for a shape text the decode process is told by spec_ch that exactly
    // these two were escaped and undoes just them, so an escaped '&' would
    // show as "&amp;"; the snapshot texts follow the same peer rule.
    static bool EscapeXmlText(std::string& strText);

    // ---- resources, start and end
    std::uint32_t ApplyResource(const std::string& strStreamPipeName, std::string& strPipeName, std::int32_t iHandle);
    std::uint32_t ApplyThirdFileResource(const std::string& strStreamPipeName, std::int32_t iHandle);
    bool FreeResource(std::uint32_t idResource);
    bool StartPlay(std::uint32_t idResource, const PlayStreamParam& param);
    bool StartPlayLocalFile(std::uint32_t idResource, const std::string& strFilePath, HWND hWnd);
    void ExitDecodeProcess();
    void SetLinkRemark(std::uint32_t idResource, const std::string& strTraceInfo);
    void SetInstanceType(std::uint32_t idResource, std::int32_t iInstanceType, std::int32_t iFixTime);
    bool stGeneralInterface(std::int32_t iType, std::int32_t iParm1, std::int32_t iParm2);
    // ---- data switches
    bool SetDecDataCallBack(std::uint32_t idResource, bool bEnable);
    bool SetDisplayCallBackYUV(std::uint32_t idResource, bool bEnable, std::int32_t iSplit);
    bool SetAdditionDataCallBack(std::uint32_t idResource, std::int32_t iType, bool bEnable);
    bool RegisterAudioDataVolumeCallBack(std::uint32_t idResource, bool bEnable, std::uint32_t uMode);
    bool SetIVSDataCallBack(std::uint32_t idResource, const char* szDllPath, bool bOpen);
    // ---- playback control
    bool Stop(std::uint32_t idResource);
    bool Pause(std::uint32_t idResource, bool bPause);
    bool Fast(std::uint32_t idResource);
    bool Slow(std::uint32_t idResource);
    bool Frame(std::uint32_t idResource);
    bool FrameBack(std::uint32_t idResource);
    bool NormalPlay(std::uint32_t idResource, bool bReserve, HWND hWnd, bool bFrame);
    bool Refresh(std::uint32_t idResource);
    bool ClearBuffer(std::uint32_t idResource, std::int32_t iType);
    void RefusedInput(std::uint32_t idResource, bool bRefused);
    bool CompleteInputData(std::uint32_t idResource);
    bool ThrowBFrameNum(std::uint32_t idResource, std::uint32_t uBFrameNum);
    bool SetDisplayBuffer(std::uint32_t idResource, std::uint32_t uBufferSize);
    bool SetDecodeFrameType(std::uint32_t idResource, std::int32_t iType);
    bool SetDecodeEngineEx(std::uint32_t idResource, std::int32_t iDecodeType);
    bool SetDisplayLostFrames(std::uint32_t idResource, std::int32_t iModeType, std::int32_t iFrameRate,
                              std::int32_t iFlag);
    bool SetDecodeThreadNum(std::uint32_t idResource, std::uint32_t uThreads);
    bool SyncControl(std::uint32_t idResource, bool bSync, std::int32_t iGroupIndex);
    bool SetThrowErrStreamFlag(std::uint32_t idResource, std::int32_t iThrow);
    bool SetPlayHandle(std::uint32_t idResource, HWND hWnd);
    bool Rotate(std::uint32_t idResource, std::int32_t iRegionNum, std::int32_t iAngle);
    bool SetStretchPlay(std::uint32_t idResource, std::int32_t iInterface, std::int32_t iMillisecond,
                        std::int32_t& iValue);
    bool SetSmallEagleEyeMode(std::uint32_t idResource, std::int32_t iMode);
    bool SetSmallEagleEyeRotate(std::uint32_t idResource, const SRTRANSFERPARAM& param);
    // ---- times, positions and buffers
    bool GetPictureSize(std::uint32_t idResource, std::uint32_t& uWidth, std::uint32_t& uHeight);
    bool GetCurrentFrameRate(std::uint32_t idResource, std::uint32_t& uFrameRate);
    std::int32_t SetSupplementaryTimeZone(std::uint32_t idResource, std::int32_t iTimeZone);
    std::int32_t GetSupplementaryTimeZone(std::uint32_t idResource, std::int32_t& iTimeZone);
    std::int64_t GetFileTime(std::uint32_t idResource);
    std::int64_t GetOSDTime(std::uint32_t idResource);
    std::int64_t GetCurPlayTime(std::uint32_t idResource);
    std::uint32_t GetPlayedTime(std::uint32_t idResource);
    bool SetPlayedTime(std::uint32_t idResource, std::uint32_t uPlayedTime);
    bool SetStreamStartTime(std::uint32_t idResource, std::int32_t iType, std::int64_t tmStartTime,
                            const std::string& strParam, bool bRepeatGOP);
    bool IsPlayStreamCompleted(std::uint32_t idResource);
    std::uint64_t GetRemainBuffer(std::uint32_t idResource);
    bool GetBufferValue(std::uint32_t idResource, std::int32_t iBufferType, std::uint64_t& ullValue);
    bool SetPlayPos(std::uint32_t idResource, std::int32_t iPos);
    std::int32_t GetPlayPos(std::uint32_t idResource);
    bool SetPlayedTimeEx(std::uint32_t idResource, std::uint32_t uTime);
    bool SetCurrentFrame(std::uint32_t idResource, std::uint32_t uFrameIndex);
    // ---- display and digital zoom
    bool RegisterDraw(std::uint32_t idResource, std::int32_t iRegType, std::int32_t iDrawType,
                      std::uint32_t uRegionNum, HWND hWnd);
    bool SetDisplayRegion(std::uint32_t idResource, std::uint32_t uRegionNum, const DisplayRegionPer& region,
                          HWND hWnd, bool bEnable);
    bool EnterDigitalZoom(std::uint32_t idResource, HWND hWnd, bool bCall);
    bool LeaveDigitalZoom(std::uint32_t idResource);
    // ---- overlay shapes
    bool DrawGraph(std::uint32_t idResource, GraphParam& graph, const std::string& strShape);
    bool ModGraph(std::uint32_t idResource, const GraphParam& graph, const std::string& strShape);
    std::int32_t GetGraphNum(std::uint32_t idResource, std::uint32_t uRegionNum);
    // ---- snapshots, sound, private data
    bool Snapshot(PictureFileInfo& info, std::uint32_t idResource, const SnapshotParam& param);
    bool StopSnap(std::uint32_t idResource);
    bool ControlSound(std::uint32_t idResource, std::int32_t iControlType, std::uint16_t uVolume,
                      std::uint32_t& uVolumeBack, std::int32_t iShare);
    bool RenderPrivateData(std::uint32_t idResource, std::int32_t iType, bool bOpen);
    bool RenderPrivateDataEx(std::uint32_t idResource, std::int32_t iType, std::int32_t iShape, bool bOpen);
    bool SetShowPrivateDataOnCapture(std::uint32_t idResource, std::int32_t iType, bool bOpen);
    // ---- picture adjustment
    bool SetColorParam(std::uint32_t idResource, const COLOR_PARAM& param);
    bool SetVideoEnhance(std::uint32_t idResource, std::int32_t iType, bool bOpen);
    bool SetEnhanceParamConfig(std::uint32_t idResource, const VIE_MODULE_PARAM& param);
    bool SetEnhanceRegion(std::uint32_t idResource, std::int32_t iRectNum, const RECT& rect);
    // ---- fish-eye correction
    bool FishEyeEnable(std::uint32_t idResource, bool bEnable);
    bool FishEyeSetDecodeType(std::uint32_t idResource, bool bGPUDecode);
    bool FishEyeGetSubPort(std::uint32_t idResource, std::uint32_t& uSubPort, std::int32_t iPlaceType,
                           std::int32_t iCorrectType);
    bool FishEyeDeleteSubPort(std::uint32_t idResource, std::uint32_t uSubPort);
    bool FishEyeSetParam(std::uint32_t idResource, std::uint32_t uSubPort, const FishEyeFecParam& param);
    std::int32_t FishEyeSetWnd(std::uint32_t idResource, std::uint32_t uSubPort, HWND hWnd);
    bool FishEyeCapture(std::uint32_t idResource, std::uint32_t uSubPort, std::uint32_t uType,
                        const char* szFileName);
    bool FishEyeSetCurrentPTZPort(std::uint32_t idResource, std::uint32_t uSubPort);
    bool FishEyeGetCurrentPTZPort(std::uint32_t idResource, float fX, float fY, std::uint32_t& uSubPort);
    bool FishEyeSetPTZOutLineShowMode(std::uint32_t idResource, std::int32_t iShowMode);
    bool FishEyeSetConfig(std::uint32_t idResource, std::int32_t iType);
    bool FishEyeGetViewParam(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iViewParamType,
                             float& fValue);
    bool FishEyeSetViewParam(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iViewParamType,
                             float fValue);
    bool FishEyeGetSpecialViewParam(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iSpecialViewType,
                                    std::int32_t iViewParamType, float& fValue);
    bool FishEyeSet3DModelParam(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iType, float fValue);
    bool FishEyeSetCorrectEffect(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iEffect,
                                 float fValue);
    bool FishEyeSetDisplayRegion(std::uint32_t idResource, std::uint32_t uSubPort, std::uint32_t uType,
                                 std::uint32_t uRegionNum, const RECT& srcRect, HWND hDestWnd, std::int32_t iEnable);
    std::int32_t FishEyePTZ2WindowEx(std::uint32_t idResource, std::uint32_t uSubPortF, std::uint32_t uSubPortS,
                                     FishEyetagPTZParam refOrigin, FishEyetagPTZParam refWindow,
                                     FishEyetagPTZParam window, float& fX, float& fY);
    bool FishEyeScan(std::uint32_t idResource, float& fX, float& fY, std::uint32_t uSubPort, float fAngle,
                     std::int32_t iPlaceType);
    std::int32_t FishEyeGetParam(std::uint32_t idResource, FishEyeFecParam* pParam, std::uint32_t uSubPort);
    // ---- signature checking and pass-through
    bool SetInitVerifySignatureParams(std::uint32_t idResource, SVAC_X509CertInfo cert, std::string strGBID);
    bool GetSvacStreamInfo(std::uint32_t idResource, bool bEnable);
    bool Tptm_Interface(std::uint32_t idResource, const char* szJson, std::int32_t iJsonLength,
                        std::string& strResult, std::int32_t& iResultLength);

private:
    // The generic exchange of one catalogue request: checks the buffer, writes
    // the row's debug line, waits under the row's resource and, on success,
    // calls onSuccess with the reply slots under the reply lock.
    template <typename OnSuccess>
    bool Exchange(CRequestText& request, OnSuccess&& onSuccess);
    bool Exchange(CRequestText& request);
    template <typename OnSuccess>
    bool Exchange(CRequestText&& request, OnSuccess&& onSuccess) {
        return Exchange(request, std::forward<OnSuccess>(onSuccess));
    }
    bool Exchange(CRequestText&& request) { return Exchange(request); }
    // Closes the request; false (and last error kInvalidParam) when it does not
    // fit its buffer, which means it is not sent.
    bool Complete(CRequestText& request);
    // The two apply requests; pPipeName receives the returned pipe name.
    std::uint32_t Apply(DpRequest enumRequest, const std::string& strStreamPipeName, std::int32_t iHandle,
                        std::string* pPipeName);
    bool SendAndWait(const CRequestText& request, const std::string& strWire);
    bool TransRequest(const std::string& strRequest, std::uint32_t idResource, const std::string& strAwaitedEvent);
    std::string TraceOf(std::uint32_t idResource, std::int32_t& iHandle);
    // Waits (m_mutexReply held in lock) until a reply is taken or the
    // deadline passes, reading on after each reply that was dropped.
    void WaitForReply(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                      std::uint64_t ullDroppedSeen);
    void WriteSlots(const CReplyBase& reply);
    // The resource a successful apply reply grants, else kNoResource.
    static std::uint32_t GrantOf(const CReplyBase& reply);
    // Sends free_resource for every late grant (m_mutexExchange held or taken).
    void GiveBackLateGrants();
    // A request that was not sent: no wait, its code in the reply state and
    // the last-error store.
    void EndUnsent(std::uint32_t uCode);
    // Sets the disconnect event; the line carries szFunction, the caller's operation.
    void SetDisconnected(const char* szFunction);

    // Guarded by m_mutexReply: the reply state and slots, the wait bound.
    bool m_bMessageReply = false;
    bool m_bReplyResult = false;
    std::int32_t m_iErrorModule = 0;
    std::int32_t m_iErrorCode = 0;
    bool m_bAwaiting = false;           // a request waits for a reply
    bool m_bPipeBroken = false;         // the pipe broke since the last Connect
    std::string m_strAwaitedEvent;      // the event its reply carries
    std::uint64_t m_ullDroppedReplies = 0;  // replies taken from the pipe and dropped
    // The events of replies that timed-out requests still owe, oldest first.
    static constexpr std::size_t kMaxOwedReplies = 16;
    std::deque<std::string> m_dequeOwedReplies;
    bool m_bOwedOfAwaitedDropped = false;     // this wait dropped an owed reply of its event
    bool m_bStrayDuringWait = false;          // this wait dropped a reply that nobody owed
    std::vector<std::uint32_t> m_vecLateGrants;  // dropped grants still to give back
    std::set<std::uint32_t> m_setHeldGrants;     // granted to a request and not freed since
    DpReplySlots m_slots;
    std::chrono::milliseconds m_replyWaitBound{kDefaultReplyWait};
    std::mutex m_mutexReply;
    std::condition_variable m_condReply;

    // One exchange at a time, held from before the request is written until
    // its slots have been read (re-entrant: the operations hold it around
    // TransRequest, which takes it too). Guards no member: it orders exchanges.
    std::recursive_mutex m_mutexExchange;
    bool m_bGivingBack = false;  // guarded by m_mutexExchange: a give-back runs

    // Guarded by m_mutexResourceLogInfo: the trace records.
    std::map<std::uint32_t, LOGINFO> m_mapResourceLogInfo;
    std::mutex m_mutexResourceLogInfo;

    // Atomic, no lock: the number of successful Connects. 0 until the pipe
    // first connects; requests made then are refused without a mark.
    std::atomic<std::uint64_t> m_uConnectionEpoch{0};

    // Created by the constructor, closed by the destructor; the event itself is thread-safe.
    HANDLE m_hDisconnectToDpEvent = nullptr;

    // Last member constructed, first closed (explicitly, in the destructor).
    std::unique_ptr<Base::CMessagePipeLine> m_messagePipe;
};

}  // namespace VIDRA
