// The request operations of CSendMessageToDP: one thin wrapper per catalogue
// row (RequestCatalog.h) that adds the row's elements, and the operations that
// carry logic of their own (StartPlay, the shapes, Snapshot, the fish-eye
// parameter block, digital zoom, the pass-through call).
#include <cstdlib>
#include <cstring>

#include "base/Base64.h"
#include "base/Error.h"
#include "base/VpConfig.h"
#include "olog/WriteLogLine.h"
#include "xml/Base64Encode.h"
#include <vector>
#include "dpclient/SendMessageToDP.h"

namespace VIDRA {

namespace {

CRequestText Req(DpRequest enumRequest, std::uint32_t idResource) { return CRequestText(enumRequest, idResource); }

std::int32_t I32(std::uint32_t u) { return static_cast<std::int32_t>(u); }

std::string OrEmpty(const char* sz) { return sz != nullptr ? std::string(sz) : std::string(); }

// The int status of an exchange: 0 on success, else the code it stored.
std::int32_t StatusOf(bool bOk) { return bOk ? 0 : static_cast<std::int32_t>(Base::Error::GetLastError()); }

}  // namespace

bool CSendMessageToDP::Complete(CRequestText& request) {
    if (request.Finish()) return true;
    Base::Error::SetLastError(kInvalidParam);
    VIDRA_LOG_CODE_AS(request.Row().szOperation, kLogWarn, std::string(), kInvalidParam,
                      "[idResource=%u,event=%s,size=%zu,buffer=%zu] request does not fit its buffer, not sent.",
                      request.IdResource(), request.Row().szEvent, request.Str().size(), request.BufferSize());
    return false;
}

bool CSendMessageToDP::SendAndWait(const CRequestText& request, const std::string& strWire) {
    const RequestRow& row = request.Row();
    const std::uint32_t idWait = row.enumWait == RequestWait::kResource ? request.IdResource() : kNoResource;
    return TransRequest(strWire, idWait, row.szReplyEvent);
}

template <typename OnSuccess>
bool CSendMessageToDP::Exchange(CRequestText& request, OnSuccess&& onSuccess) {
    if (!Complete(request)) return false;
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    if (request.Row().enumLog == RequestLog::kCommon) {
        std::int32_t iHandle = -1;
        const std::string strTrace = TraceOf(request.IdResource(), iHandle);
        VIDRA_LOG_AS(request.Row().szOperation, kLogDebug, strTrace,
                     "[iHandle=%d,idResource=%d,pRequest=%s] Client-->DP!", iHandle, I32(request.IdResource()),
                     CRequestText::SafeLogForm(request.Str()).c_str());
    }
    if (!SendAndWait(request, request.Str())) return false;
    std::lock_guard<std::mutex> lock(m_mutexReply);
    onSuccess(static_cast<const DpReplySlots&>(m_slots));
    return true;
}

bool CSendMessageToDP::Exchange(CRequestText& request) {
    return Exchange(request, [](const DpReplySlots&) {});
}

// ---- resources, start and end

std::uint32_t CSendMessageToDP::ApplyResource(const std::string& strStreamPipeName, std::string& strPipeName,
                                              std::int32_t iHandle) {
    return Apply(DpRequest::ApplyResource, strStreamPipeName, iHandle, &strPipeName);
}

std::uint32_t CSendMessageToDP::ApplyThirdFileResource(const std::string& strStreamPipeName, std::int32_t iHandle) {
    return Apply(DpRequest::ApplyThirdFileResource, strStreamPipeName, iHandle, nullptr);
}

std::uint32_t CSendMessageToDP::Apply(DpRequest enumRequest, const std::string& strStreamPipeName,
                                      std::int32_t iHandle, std::string* pPipeName) {
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_slots.idResource = kNoResource;
    }
    CRequestText req = Req(enumRequest, kNoResource);
    req.Text("pipename", strStreamPipeName).Int("handle", iHandle);
    if (!Complete(req)) return kNoResource;
    const char* szOperation = req.Row().szOperation;
    if (pPipeName != nullptr)
        VIDRA_LOG_AS(szOperation, kLogDebug, std::string(), "[ihandle=%d,pRequest=%s] Client-->DP!", iHandle,
                     req.Str().c_str());
    else
        VIDRA_LOG_AS(szOperation, kLogDebug, std::string(), "[iHandle=%d,pRequest=%s] Client-->DP!", iHandle,
                     req.Str().c_str());
    std::uint32_t idResource = kNoResource;
    if (SendAndWait(req, req.Str())) {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        if (pPipeName != nullptr) *pPipeName = m_slots.strPipeName;
        idResource = m_slots.idResource;
    }
    // A late grant that this exchange dropped goes back now, not at the next request.
    GiveBackLateGrants();
    return idResource;
}

bool CSendMessageToDP::FreeResource(std::uint32_t idResource) {
    if (!Exchange(Req(DpRequest::FreeResource, idResource))) return false;
    std::lock_guard<std::mutex> lock(m_mutexReply);
    m_setHeldGrants.erase(idResource);
    return true;
}

bool CSendMessageToDP::StartPlay(std::uint32_t idResource, const PlayStreamParam& param) {
    // The stream header, base64 into a 5120-byte text (at most 3837 bytes of header).
    static constexpr std::size_t kHeadTextBuffer = 5120;
    std::string strHead;
    if (param.head_data != nullptr && param.head_data_size > 0) {
        if ((static_cast<std::size_t>(param.head_data_size) + 2) / 3 * 4 >= kHeadTextBuffer) {
            Base::Error::SetLastError(kInvalidParam);
            LOG_WARN_CODE(param.stLogInfo.traceid, kInvalidParam,
                          "[iHandle=%d,head_data_size=%u] stream header too long for the start request, not sent.",
                          param.stLogInfo.iHandle, param.head_data_size);
            return false;
        }
        std::vector<char> text((static_cast<std::size_t>(param.head_data_size) + 2) / 3 * 4 + 1);
        const unsigned int uLen = Base64Encode(text.data(), param.head_data, param.head_data_size);
        strHead.assign(text.data(), uLen);
    }
    std::string strKey;
    if (!param.strStreamKey.empty()) {
        char* pEncoded = nullptr;
        const int iLen = Base::base64_encode(reinterpret_cast<const unsigned char*>(param.strStreamKey.data()),
                                             static_cast<unsigned int>(param.strStreamKey.size()), &pEncoded);
        if (iLen >= 1 && pEncoded != nullptr) {
            strKey.assign(pEncoded, static_cast<std::size_t>(iLen));
        } else {
            LOG_INFO(param.stLogInfo.traceid, "[m_strSecretKeyType=%s] encoding the stream key failed, key cleared.",
                     param.m_strSecretKeyType.c_str());
        }
        if (pEncoded != nullptr) std::free(pEncoded);
    }

    CRequestText req = Req(DpRequest::StartPlay, idResource);
    req.Int("is_GPU_decode", param.is_GPU_decode)
        .Hwnd("hwnd", param.hwnd)
        .Int("stream_type", param.enumType)
        .Text("head_data", strHead)
        .Int("head_data_size", I32(param.head_data_size))
        .Int("displaybuffer_framenum", I32(param.displaybuffer_framenum))
        .Int("decodebuffer_size", I32(param.decodebuffer_size))
        .Int("reverse_play", param.reverse_play)
        .Text("streamkey", strKey)
        .Text("strvkekvalue", param.strvkekvalue)
        .Text("strkeyVersion", param.strkeyVersion)
        .Text("strgbid", param.strgbid)
        .Int("smalleagleeye_ability", param.smalleagleeye_ability)
        .Int("open_privatedata", param.open_privatedata)
        .Int("privatedata_type", I32(param.privatedata_type))
        .Text("traceid", param.stLogInfo.traceid)
        .Int("streammode", I32(param.streammode))
        .Int("tmtime", static_cast<std::int32_t>(static_cast<std::uint32_t>(param.tmtime & 0xFFFFFFFF)))
        .Int("decodeerc", I32(param.decodeerc))
        .Int("displayerrorrate", I32(param.displayerrorrate))
        .Int("autorefreshplaythreshold", I32(param.autorefreshplaythreshold))
        .Text("secretkeytype", param.m_strSecretKeyType)
        .Text("fontpath", param.fontpath)
        .Unsigned("DelayPlayTime", param.DelayPlayTime)
        .Text("decparam", param.decparam)
        .Int("FrameSmoothDrag", param.FrameSmoothDrag);
    if (!Complete(req)) return false;
    LOG_DEBUG(param.stLogInfo.traceid, "[iHandle=%d,idResource=%d,pRequest=%s] Client-->DP!", param.stLogInfo.iHandle,
              I32(idResource), CRequestText::SafeLogForm(req.Str()).c_str());
    LOGINFO stRecord;
    stRecord.traceid = param.stLogInfo.traceid;
    stRecord.iHandle = param.stLogInfo.iHandle;
    stRecord.iDeviceType = param.strDeviceType;
    AddLOGINFO(idResource, stRecord);
    return SendAndWait(req, req.Str());
}

bool CSendMessageToDP::StartPlayLocalFile(std::uint32_t idResource, const std::string& strFilePath, HWND hWnd) {
    std::int32_t iHandle = -1;
    const std::string strTrace = TraceOf(idResource, iHandle);
    return Exchange(
        Req(DpRequest::StartPlayLocalFile, idResource).Text("file_path", strFilePath).Hwnd("hwnd", hWnd).Text("traceid", strTrace));
}

void CSendMessageToDP::ExitDecodeProcess() {
    CRequestText req = Req(DpRequest::ExitDecodeProcess, kNoResource);
    req.Finish();
    LOG_INFO(std::string(), "[pRequest=%s] Client-->DP(ExitDecodeProcess)!", req.Str().c_str());
    SendAndWait(req, req.Str());
}

void CSendMessageToDP::SetLinkRemark(std::uint32_t idResource, const std::string& strTraceInfo) {
    SetResourceTrace(idResource, strTraceInfo);
    Exchange(Req(DpRequest::SetLinkRemark, idResource).Text("traceinfo", strTraceInfo));
}

void CSendMessageToDP::SetInstanceType(std::uint32_t idResource, std::int32_t iInstanceType, std::int32_t iFixTime) {
    CRequestText req = Req(DpRequest::SetInstanceType, idResource);
    req.Int("instance_type", iInstanceType).Int("fix_time", iFixTime);
    if (!Complete(req)) return;
    if (SendAndWait(req, req.Str()))
        LOG_DEBUG(std::string(), "[idResource=%d,pRequest=%s] Client-->DP!", I32(idResource), req.Str().c_str());
    else
        LOG_DEBUG(std::string(), "[idResource=%d,pRequest=%s] Client-->DP failed!", I32(idResource), req.Str().c_str());
}

bool CSendMessageToDP::stGeneralInterface(std::int32_t iType, std::int32_t iParm1, std::int32_t iParm2) {
    // Written for resource 0, but it concerns no play object: it waits under none.
    CRequestText req(DpRequest::stGeneralInterface, kNoResource, "0");
    return Exchange(req.Int("iType", iType).Int("iParm1", iParm1).Int("iParm2", iParm2));
}

// ---- data switches

bool CSendMessageToDP::SetDecDataCallBack(std::uint32_t idResource, bool bEnable) {
    return Exchange(Req(DpRequest::SetDecDataCallBack, idResource).Int("enable", bEnable));
}

bool CSendMessageToDP::SetDisplayCallBackYUV(std::uint32_t idResource, bool bEnable, std::int32_t iSplit) {
    return Exchange(Req(DpRequest::SetDisplayCallBackYUV, idResource).Int("enable", bEnable).Int("issplit", iSplit));
}

bool CSendMessageToDP::SetAdditionDataCallBack(std::uint32_t idResource, std::int32_t iType, bool bEnable) {
    return Exchange(Req(DpRequest::SetAdditionDataCallBack, idResource).Int("enable", bEnable).Int("type", iType));
}

bool CSendMessageToDP::RegisterAudioDataVolumeCallBack(std::uint32_t idResource, bool bEnable, std::uint32_t uMode) {
    return Exchange(
        Req(DpRequest::RegisterAudioDataVolumeCallBack, idResource).Int("enable", bEnable).Int("mode", I32(uMode)));
}

bool CSendMessageToDP::SetIVSDataCallBack(std::uint32_t idResource, const char* szDllPath, bool bOpen) {
    return Exchange(
        Req(DpRequest::SetIVSDataCallBack, idResource).Text("dll_path", OrEmpty(szDllPath)).Int("is_open", bOpen));
}

// ---- playback control

bool CSendMessageToDP::Stop(std::uint32_t idResource) { return Exchange(Req(DpRequest::Stop, idResource)); }
bool CSendMessageToDP::Pause(std::uint32_t idResource, bool bPause) {
    return Exchange(Req(DpRequest::Pause, idResource).Int("pause", bPause));
}
bool CSendMessageToDP::Fast(std::uint32_t idResource) { return Exchange(Req(DpRequest::Fast, idResource)); }
bool CSendMessageToDP::Slow(std::uint32_t idResource) { return Exchange(Req(DpRequest::Slow, idResource)); }
bool CSendMessageToDP::Frame(std::uint32_t idResource) { return Exchange(Req(DpRequest::Frame, idResource)); }
bool CSendMessageToDP::FrameBack(std::uint32_t idResource) { return Exchange(Req(DpRequest::FrameBack, idResource)); }

bool CSendMessageToDP::NormalPlay(std::uint32_t idResource, bool bReserve, HWND hWnd, bool bFrame) {
    return Exchange(
        Req(DpRequest::NormalPlay, idResource).Int("reserve", bReserve).Hwnd("hwnd", hWnd).Int("bFrame", bFrame));
}

bool CSendMessageToDP::Refresh(std::uint32_t idResource) { return Exchange(Req(DpRequest::Refresh, idResource)); }

bool CSendMessageToDP::ClearBuffer(std::uint32_t idResource, std::int32_t iType) {
    return Exchange(Req(DpRequest::ClearBuffer, idResource).Int("iType", iType));
}

void CSendMessageToDP::RefusedInput(std::uint32_t idResource, bool bRefused) {
    Exchange(Req(DpRequest::RefusedInput, idResource).Int("Refused", bRefused));
}

bool CSendMessageToDP::CompleteInputData(std::uint32_t idResource) {
    return Exchange(Req(DpRequest::CompleteInputData, idResource));
}

bool CSendMessageToDP::ThrowBFrameNum(std::uint32_t idResource, std::uint32_t uBFrameNum) {
    return Exchange(Req(DpRequest::ThrowBFrameNum, idResource).Int("bframe_num", I32(uBFrameNum)));
}

bool CSendMessageToDP::SetDisplayBuffer(std::uint32_t idResource, std::uint32_t uBufferSize) {
    return Exchange(Req(DpRequest::SetDisplayBuffer, idResource).Int("buffer_size", I32(uBufferSize)));
}

bool CSendMessageToDP::SetDecodeFrameType(std::uint32_t idResource, std::int32_t iType) {
    return Exchange(Req(DpRequest::SetDecodeFrameType, idResource).Int("type", iType));
}

bool CSendMessageToDP::SetDecodeEngineEx(std::uint32_t idResource, std::int32_t iDecodeType) {
    return Exchange(Req(DpRequest::SetDecodeEngineEx, idResource).Int("idecodetype", iDecodeType));
}

bool CSendMessageToDP::SetDisplayLostFrames(std::uint32_t idResource, std::int32_t iModeType, std::int32_t iFrameRate,
                                            std::int32_t iFlag) {
    return Exchange(Req(DpRequest::SetDisplayLostFrames, idResource)
                        .Int("mode_type", iModeType)
                        .Int("dis_frame_rate", iFrameRate)
                        .Int("flag", iFlag));
}

bool CSendMessageToDP::SetDecodeThreadNum(std::uint32_t idResource, std::uint32_t uThreads) {
    return Exchange(Req(DpRequest::SetDecodeThreadNum, idResource).Int("threads", I32(uThreads)));
}

bool CSendMessageToDP::SyncControl(std::uint32_t idResource, bool bSync, std::int32_t iGroupIndex) {
    return Exchange(Req(DpRequest::SyncControl, idResource).Int("is_sync", bSync).Int("groupindex", iGroupIndex));
}

bool CSendMessageToDP::SetThrowErrStreamFlag(std::uint32_t idResource, std::int32_t iThrow) {
    // The operation is given no window: hwnd goes as 0.
    return Exchange(Req(DpRequest::SetThrowErrStreamFlag, idResource).Int("isthrow", iThrow).Hwnd("hwnd", nullptr));
}

bool CSendMessageToDP::SetPlayHandle(std::uint32_t idResource, HWND hWnd) {
    return Exchange(Req(DpRequest::SetPlayHandle, idResource).Hwnd("hwnd", hWnd));
}

bool CSendMessageToDP::Rotate(std::uint32_t idResource, std::int32_t iRegionNum, std::int32_t iAngle) {
    return Exchange(Req(DpRequest::Rotate, idResource).Int("regionnum", iRegionNum).Int("rotateangle", iAngle));
}

bool CSendMessageToDP::SetStretchPlay(std::uint32_t idResource, std::int32_t iInterface, std::int32_t iMillisecond,
                                      std::int32_t& iValue) {
    CRequestText req = Req(DpRequest::SetStretchPlay, idResource);
    req.Int("interface", iInterface).Int("millisecond", iMillisecond);
    if (!Complete(req)) return false;
    std::int32_t iHandle = -1;
    const std::string strTrace = TraceOf(idResource, iHandle);
    LOG_INFO(strTrace, "[iHandle=%d,idResource=%d,pRequest=%s] Client-->DP!", iHandle, I32(idResource),
             req.Str().c_str());
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    if (!SendAndWait(req, req.Str())) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        iValue = m_slots.iStretch;
    }
    LOG_INFO(strTrace, "[iHandle=%d,g_iParam_SetStretchPlay=%d] TransRequestNeedReply is Called.", iHandle, iValue);
    return true;
}

bool CSendMessageToDP::SetSmallEagleEyeMode(std::uint32_t idResource, std::int32_t iMode) {
    return Exchange(Req(DpRequest::SetSmallEagleEyeMode, idResource).Int("mode", iMode));
}

bool CSendMessageToDP::SetSmallEagleEyeRotate(std::uint32_t idResource, const SRTRANSFERPARAM& param) {
    return Exchange(Req(DpRequest::SetSmallEagleEyeRotate, idResource)
                        .Int("transform_count", param.transform_count)
                        .Float("axis_x", param.axis_x)
                        .Float("axis_y", param.axis_y)
                        .Float("axis_z", param.axis_z)
                        .Float("value", param.value));
}

// ---- times, positions and buffers

bool CSendMessageToDP::GetPictureSize(std::uint32_t idResource, std::uint32_t& uWidth, std::uint32_t& uHeight) {
    return Exchange(Req(DpRequest::GetPictureSize, idResource), [&](const DpReplySlots& s) {
        uWidth = s.uWidth;
        uHeight = s.uHeight;
    });
}

bool CSendMessageToDP::GetCurrentFrameRate(std::uint32_t idResource, std::uint32_t& uFrameRate) {
    return Exchange(Req(DpRequest::GetCurrentFrameRate, idResource),
                    [&](const DpReplySlots& s) { uFrameRate = s.uFrameRate; });
}

std::int32_t CSendMessageToDP::SetSupplementaryTimeZone(std::uint32_t idResource, std::int32_t iTimeZone) {
    return StatusOf(Exchange(Req(DpRequest::SetSupplementaryTimeZone, idResource).Int("timezone", iTimeZone)));
}

std::int32_t CSendMessageToDP::GetSupplementaryTimeZone(std::uint32_t idResource, std::int32_t& iTimeZone) {
    return StatusOf(Exchange(Req(DpRequest::GetSupplementaryTimeZone, idResource),
                             [&](const DpReplySlots& s) { iTimeZone = s.iTimeZone; }));
}

std::int64_t CSendMessageToDP::GetFileTime(std::uint32_t idResource) {
    std::int64_t llTime = -1;
    Exchange(Req(DpRequest::GetFileTime, idResource), [&](const DpReplySlots& s) { llTime = s.llFileTime; });
    return llTime;
}

std::int64_t CSendMessageToDP::GetOSDTime(std::uint32_t idResource) {
    std::int64_t llTime = -1;
    Exchange(Req(DpRequest::GetOSDTime, idResource), [&](const DpReplySlots& s) { llTime = s.llOSDTime; });
    return llTime;
}

std::int64_t CSendMessageToDP::GetCurPlayTime(std::uint32_t idResource) {
    std::int64_t llTime = -1;
    Exchange(Req(DpRequest::GetCurPlayTime, idResource), [&](const DpReplySlots& s) { llTime = s.llOSDTimeMs; });
    return llTime;
}

std::uint32_t CSendMessageToDP::GetPlayedTime(std::uint32_t idResource) {
    std::uint32_t uTime = 0xFFFFFFFFu;
    Exchange(Req(DpRequest::GetPlayedTime, idResource), [&](const DpReplySlots& s) { uTime = s.uPlayedTime; });
    return uTime;
}

bool CSendMessageToDP::SetPlayedTime(std::uint32_t idResource, std::uint32_t uPlayedTime) {
    return Exchange(Req(DpRequest::SetPlayedTime, idResource).Int("played_time", I32(uPlayedTime)));
}

bool CSendMessageToDP::SetStreamStartTime(std::uint32_t idResource, std::int32_t iType, std::int64_t tmStartTime,
                                          const std::string& strParam, bool bRepeatGOP) {
    CRequestText req = Req(DpRequest::SetStreamStartTime, idResource);
    req.Int("iType", iType).Int64("tmStartTime", tmStartTime).Text("strParam", strParam).Int("bRepeatGOP", bRepeatGOP);
    if (!Complete(req)) return false;
    LOG_DEBUG(std::string(), "[idResource=%d,pRequest=%s,bRepeatGOP=%d] Client-->DP!", I32(idResource),
              req.Str().c_str(), bRepeatGOP ? 1 : 0);
    return SendAndWait(req, req.Str());
}

bool CSendMessageToDP::IsPlayStreamCompleted(std::uint32_t idResource) {
    return Exchange(Req(DpRequest::IsPlayStreamCompleted, idResource));
}

std::uint64_t CSendMessageToDP::GetRemainBuffer(std::uint32_t idResource) {
    std::uint64_t ullRemain = ~std::uint64_t(0);
    Exchange(Req(DpRequest::GetRemainBuffer, idResource), [&](const DpReplySlots& s) { ullRemain = s.ullRemainBuffer; });
    return ullRemain;
}

bool CSendMessageToDP::GetBufferValue(std::uint32_t idResource, std::int32_t iBufferType, std::uint64_t& ullValue) {
    return Exchange(Req(DpRequest::GetBufferValue, idResource).Int("buffer_type", iBufferType),
                    [&](const DpReplySlots& s) { ullValue = s.ullBufferValue; });
}

bool CSendMessageToDP::SetPlayPos(std::uint32_t idResource, std::int32_t iPos) {
    return Exchange(Req(DpRequest::SetPlayPos, idResource).Int("pos", iPos));
}

std::int32_t CSendMessageToDP::GetPlayPos(std::uint32_t idResource) {
    std::int32_t iPos = 0;
    Exchange(Req(DpRequest::GetPlayPos, idResource), [&](const DpReplySlots& s) { iPos = s.iPlayPos; });
    return iPos;
}

bool CSendMessageToDP::SetPlayedTimeEx(std::uint32_t idResource, std::uint32_t uTime) {
    return Exchange(Req(DpRequest::SetPlayedTimeEx, idResource).Int("time", I32(uTime)));
}

bool CSendMessageToDP::SetCurrentFrame(std::uint32_t idResource, std::uint32_t uFrameIndex) {
    return Exchange(Req(DpRequest::SetCurrentFrame, idResource).Int("frame_idx", I32(uFrameIndex)));
}

// ---- display and digital zoom

bool CSendMessageToDP::RegisterDraw(std::uint32_t idResource, std::int32_t iRegType, std::int32_t iDrawType,
                                    std::uint32_t uRegionNum, HWND hWnd) {
    return Exchange(Req(DpRequest::RegisterDraw, idResource)
                        .Int("reg_type", iRegType)
                        .Int("draw_type", iDrawType)
                        .Int("region_num", I32(uRegionNum))
                        .Hwnd("hwnd", hWnd));
}

bool CSendMessageToDP::SetDisplayRegion(std::uint32_t idResource, std::uint32_t uRegionNum,
                                        const DisplayRegionPer& region, HWND hWnd, bool bEnable) {
    return Exchange(Req(DpRequest::SetDisplayRegion, idResource)
                        .Int("region_num", I32(uRegionNum))
                        .FloatList("region", {region.fLeftPer, region.fTopPer, region.fRightPer, region.fBottomPer})
                        .Hwnd("hwnd", hWnd)
                        .Int("enable", bEnable));
}

bool CSendMessageToDP::EnterDigitalZoom(std::uint32_t idResource, HWND hWnd, bool bCall) {
    CRequestText req = Req(DpRequest::EnterDigitalZoom, idResource);
    req.Hwnd("hwnd", hWnd).Int("enable_call", bCall);
    if (!Complete(req)) return false;
    std::int32_t iHandle = -1;
    const std::string strTrace = TraceOf(idResource, iHandle);
    LOG_DEBUG(strTrace, "[iHandle=%d,idResource=%d,pRequest=%s] Client-->DP!", iHandle, I32(idResource),
              req.Str().c_str());
    // Fault setting 3: the decode process is sent a text that is no request.
    static const std::string kNoRequest = "xxxxx";
    return SendAndWait(req, CVpConfig::m_iReStartDpErrType.load() == 3 ? kNoRequest : req.Str());
}

bool CSendMessageToDP::LeaveDigitalZoom(std::uint32_t idResource) {
    return Exchange(Req(DpRequest::LeaveDigitalZoom, idResource));
}

// ---- overlay shapes

namespace {

// Escapes the text between the first "<text>" and the first "</text>" after
// it; true when that changed anything.
bool EscapeShapeText(std::string& strShape) {
    static const char kOpen[] = "<text>";
    const std::size_t open = strShape.find(kOpen);
    if (open == std::string::npos) return false;
    const std::size_t begin = open + sizeof(kOpen) - 1;
    const std::size_t end = strShape.find("</text>", begin);
    if (end == std::string::npos) return false;
    std::string strText = strShape.substr(begin, end - begin);
    if (!CSendMessageToDP::EscapeXmlText(strText)) return false;
    strShape.replace(begin, end - begin, strText);
    return true;
}

constexpr std::size_t kShapeLimit = 2048;

}  // namespace

bool CSendMessageToDP::DrawGraph(std::uint32_t idResource, GraphParam& graph, const std::string& strShape) {
    std::string strDesc = strShape;
    const bool bSpec = EscapeShapeText(strDesc);
    if (strDesc.size() >= kShapeLimit) return false;
    CRequestText req = Req(DpRequest::DrawGraph, idResource);
    req.Int("region_num", I32(graph.region_num))
        .Int("graph_id", graph.graph_id)
        .Int("add_graph", graph.add_graph)
        .Int("spec_ch", bSpec)
        .Markup(strDesc);
    return Exchange(req, [&](const DpReplySlots& s) { graph.graph_id = s.iGraphId; });
}

bool CSendMessageToDP::ModGraph(std::uint32_t idResource, const GraphParam& graph, const std::string& strShape) {
    std::string strDesc = strShape;
    const bool bSpec = graph.add_graph && EscapeShapeText(strDesc);
    if (strDesc.size() >= kShapeLimit) {
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    CRequestText req = Req(DpRequest::ModGraph, idResource);
    req.Int("region_num", I32(graph.region_num))
        .Int("graph_id", graph.graph_id)
        .Int("add_graph", graph.add_graph)
        .Int("spec_ch", bSpec)
        .Markup(strDesc);
    return Exchange(req);
}

std::int32_t CSendMessageToDP::GetGraphNum(std::uint32_t idResource, std::uint32_t uRegionNum) {
    std::int32_t iNum = -1;
    Exchange(Req(DpRequest::GetGraphNum, idResource).Int("region_num", I32(uRegionNum)),
             [&](const DpReplySlots& s) { iNum = s.iGraphNum; });
    return iNum;
}

// ---- snapshots, sound, private data

bool CSendMessageToDP::Snapshot(PictureFileInfo& info, std::uint32_t idResource, const SnapshotParam& param) {
    CRequestText req = Req(DpRequest::Snapshot, idResource);
    req.Text("system_config_save_path", param.system_config_save_path)
        .Text("group_name", param.group_name)
        .Text("camera_name", param.camera_name)
        .Text("custom_filename", param.custom_filename)
        .Int("picture_type", param.picture_type)
        .Int("smalleagleeye_ability", param.smalleagleeye_ability)
        .FloatList("region", {param.region.left, param.region.top, param.region.right, param.region.bottom})
        .IntList("snap_mode", {param.snap_mode.enumSnapMode, param.snap_mode.iSnapTimes, param.snap_mode.iSpan})
        .Int("fisheye_ability", param.fisheye_ability)
        .Int("fisheye_subport", param.fisheye_subport);
    return Exchange(req, [&](const DpReplySlots& s) { info = s.stPictureInfo; });
}

bool CSendMessageToDP::StopSnap(std::uint32_t idResource) {
    Exchange(Req(DpRequest::StopSnap, idResource));
    return true;
}

bool CSendMessageToDP::ControlSound(std::uint32_t idResource, std::int32_t iControlType, std::uint16_t uVolume,
                                    std::uint32_t& uVolumeBack, std::int32_t iShare) {
    return Exchange(Req(DpRequest::ControlSound, idResource)
                        .Int("control_type", iControlType)
                        .Int("volume", uVolume)
                        .Int("iShare", iShare),
                    [&](const DpReplySlots& s) { uVolumeBack = s.uVolume; });
}

bool CSendMessageToDP::RenderPrivateData(std::uint32_t idResource, std::int32_t iType, bool bOpen) {
    return Exchange(Req(DpRequest::RenderPrivateData, idResource).Int("type", iType).Int("open", bOpen));
}

bool CSendMessageToDP::RenderPrivateDataEx(std::uint32_t idResource, std::int32_t iType, std::int32_t iShape,
                                           bool bOpen) {
    return Exchange(
        Req(DpRequest::RenderPrivateDataEx, idResource).Int("type", iType).Int("shape", iShape).Int("open", bOpen));
}

bool CSendMessageToDP::SetShowPrivateDataOnCapture(std::uint32_t idResource, std::int32_t iType, bool bOpen) {
    return Exchange(Req(DpRequest::SetShowPrivateDataOnCapture, idResource).Int("type", iType).Int("open", bOpen));
}

// ---- picture adjustment

bool CSendMessageToDP::SetColorParam(std::uint32_t idResource, const COLOR_PARAM& param) {
    return Exchange(Req(DpRequest::SetColorParam, idResource)
                        .Int("region_num", param.iRegionNum)
                        .Int("brightness", param.iBrightness)
                        .Int("contrast", param.iContrast)
                        .Int("saturation", param.iSaturation)
                        .Int("hue", param.iHue));
}

bool CSendMessageToDP::SetVideoEnhance(std::uint32_t idResource, std::int32_t iType, bool bOpen) {
    return Exchange(Req(DpRequest::SetVideoEnhance, idResource).Int("type", iType).Int("open", bOpen));
}

bool CSendMessageToDP::SetEnhanceParamConfig(std::uint32_t idResource, const VIE_MODULE_PARAM& param) {
    return Exchange(Req(DpRequest::SetEnhanceParamConfig, idResource)
                        .Int("modu_flag", I32(param.modu_flag))
                        .Int("bright_val", I32(param.bright_val))
                        .Int("contrast_val", I32(param.contrast_val))
                        .Int("color_val", I32(param.color_val))
                        .Int("usm_amount", I32(param.usm_amount))
                        .Int("usm_radius", I32(param.usm_radius))
                        .Int("usm_threshold", I32(param.usm_threshold)));
}

bool CSendMessageToDP::SetEnhanceRegion(std::uint32_t idResource, std::int32_t iRectNum, const RECT& rect) {
    return Exchange(Req(DpRequest::SetEnhanceRegion, idResource)
                        .Int("rect_num", iRectNum)
                        .FloatList("shape", {static_cast<float>(rect.left), static_cast<float>(rect.top),
                                             static_cast<float>(rect.right), static_cast<float>(rect.bottom)}));
}

// ---- fish-eye correction

bool CSendMessageToDP::FishEyeEnable(std::uint32_t idResource, bool bEnable) {
    return Exchange(Req(DpRequest::FishEyeEnable, idResource).Int("enable", bEnable));
}

bool CSendMessageToDP::FishEyeSetDecodeType(std::uint32_t idResource, bool bGPUDecode) {
    return Exchange(Req(DpRequest::FishEyeSetDecodeType, idResource).Int("is_GPU_decode", bGPUDecode));
}

bool CSendMessageToDP::FishEyeGetSubPort(std::uint32_t idResource, std::uint32_t& uSubPort, std::int32_t iPlaceType,
                                         std::int32_t iCorrectType) {
    return Exchange(
        Req(DpRequest::FishEyeGetSubPort, idResource).Int("placetype", iPlaceType).Int("correctype", iCorrectType),
        [&](const DpReplySlots& s) { uSubPort = static_cast<std::uint32_t>(s.iSubPort); });
}

bool CSendMessageToDP::FishEyeDeleteSubPort(std::uint32_t idResource, std::uint32_t uSubPort) {
    return Exchange(Req(DpRequest::FishEyeDeleteSubPort, idResource).Int("subport", I32(uSubPort)));
}

bool CSendMessageToDP::FishEyeSetParam(std::uint32_t idResource, std::uint32_t uSubPort, const FishEyeFecParam& p) {
    return Exchange(Req(DpRequest::FishEyeSetParam, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("updatetype", I32(p.nUpDateType))
                        .FixedList("ptzparam", {p.fPTZPositionX, p.fPTZPositionY})
                        .Float("zoom", p.fZoom)
                        .Float("widescanoffset", p.fWideScanOffset)
                        .FixedList("ptzselect", {p.fLeft, p.fTop, p.fRight, p.fBottom})
                        .IntList("ptzcolor", {p.nAlpha, p.nB, p.nG, p.nR})
                        .Int("cut", I32(p.nCut))
                        .FixedList("radius", {p.fRadiusTop, p.fRadiusBottom, p.fRadiusLeft, p.fRadiusRight}));
}

std::int32_t CSendMessageToDP::FishEyeSetWnd(std::uint32_t idResource, std::uint32_t uSubPort, HWND hWnd) {
    return StatusOf(Exchange(Req(DpRequest::FishEyeSetWnd, idResource).Int("subport", I32(uSubPort)).Hwnd("wnd", hWnd)));
}

bool CSendMessageToDP::FishEyeCapture(std::uint32_t idResource, std::uint32_t uSubPort, std::uint32_t uType,
                                      const char* szFileName) {
    return Exchange(Req(DpRequest::FishEyeCapture, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("type", I32(uType))
                        .Text("filename", OrEmpty(szFileName)));
}

bool CSendMessageToDP::FishEyeSetCurrentPTZPort(std::uint32_t idResource, std::uint32_t uSubPort) {
    return Exchange(Req(DpRequest::FishEyeSetCurrentPTZPort, idResource).Int("subport", I32(uSubPort)));
}

bool CSendMessageToDP::FishEyeGetCurrentPTZPort(std::uint32_t idResource, float fX, float fY,
                                                std::uint32_t& uSubPort) {
    return Exchange(Req(DpRequest::FishEyeGetCurrentPTZPort, idResource).Float("pos_x", fX).Float("pos_y", fY),
                    [&](const DpReplySlots& s) { uSubPort = static_cast<std::uint32_t>(s.iSubPort); });
}

bool CSendMessageToDP::FishEyeSetPTZOutLineShowMode(std::uint32_t idResource, std::int32_t iShowMode) {
    return Exchange(Req(DpRequest::FishEyeSetPTZOutLineShowMode, idResource).Int("show_mode", iShowMode));
}

bool CSendMessageToDP::FishEyeSetConfig(std::uint32_t idResource, std::int32_t iType) {
    return Exchange(Req(DpRequest::FishEyeSetConfig, idResource).Int("type", iType));
}

bool CSendMessageToDP::FishEyeGetViewParam(std::uint32_t idResource, std::uint32_t uSubPort,
                                           std::int32_t iViewParamType, float& fValue) {
    return Exchange(
        Req(DpRequest::FishEyeGetViewParam, idResource).Int("subport", I32(uSubPort)).Int("view_param_type", iViewParamType),
        [&](const DpReplySlots& s) { fValue = s.fViewValue; });
}

bool CSendMessageToDP::FishEyeSetViewParam(std::uint32_t idResource, std::uint32_t uSubPort,
                                           std::int32_t iViewParamType, float fValue) {
    return Exchange(Req(DpRequest::FishEyeSetViewParam, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("view_param_type", iViewParamType)
                        .Float("fvalue", fValue));
}

bool CSendMessageToDP::FishEyeGetSpecialViewParam(std::uint32_t idResource, std::uint32_t uSubPort,
                                                  std::int32_t iSpecialViewType, std::int32_t iViewParamType,
                                                  float& fValue) {
    return Exchange(Req(DpRequest::FishEyeGetSpecialViewParam, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("special_view_type", iSpecialViewType)
                        .Int("view_param_type", iViewParamType),
                    [&](const DpReplySlots& s) { fValue = s.fViewValue; });
}

bool CSendMessageToDP::FishEyeSet3DModelParam(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iType,
                                              float fValue) {
    return Exchange(Req(DpRequest::FishEyeSet3DModelParam, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("entype", iType)
                        .Float("fvalue", fValue));
}

bool CSendMessageToDP::FishEyeSetCorrectEffect(std::uint32_t idResource, std::uint32_t uSubPort, std::int32_t iEffect,
                                               float fValue) {
    return Exchange(Req(DpRequest::FishEyeSetCorrectEffect, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("correct_effect", iEffect)
                        .Float("fvalue", fValue));
}

bool CSendMessageToDP::FishEyeSetDisplayRegion(std::uint32_t idResource, std::uint32_t uSubPort, std::uint32_t uType,
                                               std::uint32_t uRegionNum, const RECT& srcRect, HWND hDestWnd,
                                               std::int32_t iEnable) {
    return Exchange(Req(DpRequest::FishEyeSetDisplayRegion, idResource)
                        .Int("subport", I32(uSubPort))
                        .Int("ntype", I32(uType))
                        .Int("region_num", I32(uRegionNum))
                        .Open("src_rect")
                        .Int("left", srcRect.left)
                        .Int("top", srcRect.top)
                        .Int("right", srcRect.right)
                        .Int("bottom", srcRect.bottom)
                        .Close("src_rect")
                        .Hwnd("hdestwnd", hDestWnd)
                        .Int("enable", iEnable));
}

std::int32_t CSendMessageToDP::FishEyePTZ2WindowEx(std::uint32_t idResource, std::uint32_t uSubPortF,
                                                   std::uint32_t uSubPortS, FishEyetagPTZParam refOrigin,
                                                   FishEyetagPTZParam refWindow, FishEyetagPTZParam window, float& fX,
                                                   float& fY) {
    CRequestText req = Req(DpRequest::FishEyePTZ2WindowEx, idResource);
    req.Int("subport_f", I32(uSubPortF)).Int("subport_s", I32(uSubPortS));
    const struct {
        const char* szTag;
        const FishEyetagPTZParam& point;
    } points[] = {{"ref_origin", refOrigin}, {"ref_window", refWindow}, {"window", window}};
    for (const auto& p : points)
        req.Open(p.szTag).Float("x", p.point.fPTZPositionX).Float("y", p.point.fPTZPositionY).Close(p.szTag);
    return StatusOf(Exchange(req, [&](const DpReplySlots& s) {
        fX = s.fWindowX;
        fY = s.fWindowY;
    }));
}

bool CSendMessageToDP::FishEyeScan(std::uint32_t idResource, float& fX, float& fY, std::uint32_t uSubPort,
                                   float fAngle, std::int32_t iPlaceType) {
    return Exchange(Req(DpRequest::FishEyeScan, idResource)
                        .Int("subport", I32(uSubPort))
                        .Float("angle", fAngle)
                        .Int("placetype", iPlaceType),
                    [&](const DpReplySlots& s) {
                        fX = s.fWindowX;
                        fY = s.fWindowY;
                    });
}

std::int32_t CSendMessageToDP::FishEyeGetParam(std::uint32_t idResource, FishEyeFecParam* pParam,
                                               std::uint32_t uSubPort) {
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    Exchange(Req(DpRequest::FishEyeGetParam, idResource).Int("subport", I32(uSubPort)), [&](const DpReplySlots& s) {
        if (pParam != nullptr) *pParam = s.stFecParam;
    });
    std::lock_guard<std::mutex> lock(m_mutexReply);
    return m_iErrorCode;
}

// ---- signature checking and pass-through

bool CSendMessageToDP::SetInitVerifySignatureParams(std::uint32_t idResource, SVAC_X509CertInfo cert,
                                                    std::string strGBID) {
    return Exchange(Req(DpRequest::SetInitVerifySignatureParams, idResource)
                        .Int("CertificateType", I32(cert.CertificateType))
                        .Int("CertificateSize", I32(cert.CertificateSize))
                        .Int("CrlType", I32(cert.CrlType))
                        .Int("CrlSize", I32(cert.CrlSize))
                        .Text("CertificateData", cert.CertificateData)
                        .Text("CrlData", cert.CrlData)
                        .Text("stGBID", strGBID));
}

bool CSendMessageToDP::GetSvacStreamInfo(std::uint32_t idResource, bool bEnable) {
    return Exchange(Req(DpRequest::GetSvacStreamInfo, idResource).Int("enable", bEnable));
}

bool CSendMessageToDP::Tptm_Interface(std::uint32_t idResource, const char* szJson, std::int32_t iJsonLength,
                                      std::string& strResult, std::int32_t& iResultLength) {
    std::lock_guard<std::recursive_mutex> exchange(m_mutexExchange);
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        m_slots.strTptmResult.clear();
        m_slots.iTptmLength = 0;
    }
    const bool bOk = Exchange(Req(DpRequest::Tptm_Interface, idResource).Text("funjson", OrEmpty(szJson)).Int("fun_size", iJsonLength),
                              [&](const DpReplySlots& s) {
                                  strResult = s.strTptmResult;
                                  iResultLength = s.iTptmLength;
                              });
    std::int32_t iHandle = -1;
    const std::string strTrace = TraceOf(idResource, iHandle);
    LOG_INFO(strTrace, "[ihandle=%d,idResource=%d,result=%s,len=%d] Tptm_Interface end!", iHandle, I32(idResource),
             strResult.c_str(), iResultLength);
    return bOk;
}

}  // namespace VIDRA
