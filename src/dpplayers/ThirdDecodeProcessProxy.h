// ThirdDecodeProcessProxy.h — CThirdDecodeProcessProxy, the stateless door
// through which the other-vendor stream players (and the other-vendor
// record-file player) reach CThirdDecodeProcessMgr.
//
// Same rule as CDecodeProcessProxy: the rows of VIDRA_THIRD_PROXY_FORWARDS
// carry the manager operation's name and arguments unchanged (idResource
// first) and return its result; the adapted forwarders follow the table. The
// other-vendor decode process has no synchronisation groups, time zones,
// decode engine, lost-frame display, decode threads, small eagle eye, fisheye,
// refused input, play handle, current play time or intelligent-analysis data,
// so there is no forwarder for them.
//
// Threads: any; reentrant, on the caller's thread. No failure of its own.
#pragma once

#include <cstdint>
#include <string>

#include "core/StreamPlayParams.h"
#include "core/GraphParam.h"
#include "dpplayers/DecodeProcessProxyCommon.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "dpplayers/DecodeProcessProxy.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CPlayStreamBase;
class CPlayLocalFileBase;

// X(result, name, (parameters), (manager call arguments))
#define VIDRA_THIRD_PROXY_FORWARDS(X)                                                                              \
    X(bool, SetDecDataCallBack, (UINT idResource, bool bEnable), (idResource, bEnable))                            \
    X(bool, SetDisplayCallBackYUV, (UINT idResource, bool bEnable, int bSplit), (idResource, bEnable, bSplit))     \
    X(bool, SetAdditionDataCallBack, (UINT idResource, int iType, bool bEnable), (idResource, iType, bEnable))     \
    X(bool, Pause, (UINT idResource, bool bPause), (idResource, bPause))                                           \
    X(bool, NormalPlay, (UINT idResource, bool bReserve, HWND hWnd, bool bFrame),                                  \
      (idResource, bReserve, hWnd, bFrame))                                                                        \
    X(bool, Fast, (UINT idResource), (idResource))                                                                 \
    X(bool, Slow, (UINT idResource), (idResource))                                                                 \
    X(bool, Frame, (UINT idResource), (idResource))                                                                \
    X(bool, Snapshot, (UINT idResource, PictureFileInfo & picture, const SnapshotParam& param),                    \
      (picture, idResource, param))                                                                                \
    X(void, StopSnap, (UINT idResource), (idResource))                                                             \
    X(std::int64_t, GetFileTime, (UINT idResource), (idResource))                                                  \
    X(std::int64_t, GetOSDTime, (UINT idResource), (idResource))                                                   \
    X(std::int64_t, GetCurPlaySysTime, (UINT idResource), (idResource))                                            \
    X(UINT, GetPlayedTime, (UINT idResource), (idResource))                                                        \
    X(bool, SetPlayedTime, (UINT idResource, UINT uPlayedTime), (idResource, uPlayedTime))                         \
    X(bool, IsPlayStreamCompleted, (UINT idResource), (idResource))                                                \
    X(bool, ClearBuffer, (UINT idResource, UINT uBufferType), (idResource, uBufferType))                           \
    X(std::uint64_t, GetRemainBuffer, (UINT idResource), (idResource))                                             \
    X(bool, GetBufferValue, (UINT idResource, int iBufferType, std::uint64_t& uValue),                             \
      (idResource, iBufferType, uValue))                                                                           \
    X(bool, ThrowBFrameNum, (UINT idResource, UINT uBFrameNum), (idResource, uBFrameNum))                          \
    X(bool, SetDisplayBuffer, (UINT idResource, UINT uBufferSize), (idResource, uBufferSize))                      \
    X(bool, Refresh, (UINT idResource), (idResource))                                                              \
    X(bool, GetPictureSize, (UINT idResource, UINT & uWidth, UINT & uHeight), (idResource, uWidth, uHeight))       \
    X(bool, GetFrameRate, (UINT idResource, UINT & uFrameRate), (idResource, uFrameRate))                          \
    X(bool, RegisterDraw, (UINT idResource, int iRegType, int iDrawType, UINT uRegionNum, HWND hWnd),              \
      (idResource, iRegType, iDrawType, uRegionNum, hWnd))                                                         \
    X(bool, RenderPrivateData, (UINT idResource, int iType, bool bOpen), (idResource, iType, bOpen))               \
    X(bool, RenderPrivateDataEx, (UINT idResource, int iType, int iSubType, bool bOpen),                           \
      (idResource, iType, iSubType, bOpen))                                                                        \
    X(bool, SetShowPrivateDataOnCapture, (UINT idResource, int iType, bool bShow), (idResource, iType, bShow))     \
    X(bool, EnterDigitalZoom, (UINT idResource, HWND hDestWnd, bool bCall), (idResource, hDestWnd, bCall))         \
    X(bool, LeaveDigitalZoom, (UINT idResource), (idResource))                                                     \
    X(bool, DrawGraph, (UINT idResource, GraphParam & graph, const std::string& strGraph),                         \
      (idResource, graph, strGraph))                                                                               \
    X(bool, ModGraph, (UINT idResource, GraphParam graph, const std::string& strGraph),                            \
      (idResource, graph, strGraph))                                                                               \
    X(UINT, GetGraphNum, (UINT idResource, UINT uRegionNum), (idResource, uRegionNum))                             \
    X(bool, StartPlayLocalFile, (UINT idResource, const std::string& strFilePath, HWND hWnd),                      \
      (idResource, strFilePath, hWnd))                                                                             \
    X(bool, FrameBack, (UINT idResource), (idResource))                                                            \
    X(bool, SetPlayPos, (UINT idResource, int iPos), (idResource, iPos))                                           \
    X(int, GetPlayPos, (UINT idResource), (idResource))                                                            \
    X(bool, SetPlayedTimeEx, (UINT idResource, UINT uTimeSec), (idResource, uTimeSec))                             \
    X(bool, SetCurrentFrame, (UINT idResource, UINT uFrameIdx), (idResource, uFrameIdx))                           \
    X(bool, SetStreamStartTime, (UINT idResource, int iType, std::int64_t tmStartTime, std::string strParam,       \
                                 bool bRepeatGOP),                                                                 \
      (idResource, iType, tmStartTime, strParam, bRepeatGOP))                                                      \
    X(UINT, ApplyThirdFileResource, (CPlayLocalFileBase * pPlayFile, std::string strStreamPipeName, int iHandle,   \
                                     std::uint32_t* puGeneration),                                                 \
      (pPlayFile, strStreamPipeName, iHandle, puGeneration))                                                       \
    X(bool, FreeThirdFileResource, (UINT idResource, const CPlayLocalFileBase* pOwner), (idResource, pOwner))      \
    X(bool, SetDecodeFrameType, (UINT idResource, int iType), (idResource, iType))                                 \
    X(bool, SetColorParam, (UINT idResource, const COLOR_PARAM& param), (idResource, param))                       \
    X(bool, SetVideoEnhance, (UINT idResource, int iType, bool bEnable), (idResource, iType, bEnable))             \
    X(bool, SetEnhanceParamConfig, (UINT idResource, const VIE_MODULE_PARAM& param), (idResource, param))          \
    X(bool, SetEnhanceRegion, (UINT idResource, int lRectNum, const RECT& rect), (idResource, lRectNum, rect))     \
    X(bool, SetThrowErrStreamFlag, (UINT idResource, int iThrow), (idResource, iThrow))                            \
    X(bool, Rotate, (UINT idResource, int iRegionNum, int iAngle), (idResource, iRegionNum, iAngle))               \
    X(bool, SetStretchPlay, (UINT idResource, int iInterface, int iMillisecond, int& iValue),                      \
      (idResource, iInterface, iMillisecond, iValue))                                                              \
    X(bool, SetInitVerifySignatureParams, (UINT idResource, SVAC_X509CertInfo certInfo, std::string strGBID),      \
      (idResource, certInfo, strGBID))                                                                             \
    X(bool, GetSvacStreamInfo, (UINT idResource), (idResource))                                                    \
    X(void, SetInstanceType, (UINT idResource, int iType, int iFixtime), (idResource, iType, iFixtime))            \
    X(bool, RegisterAudioDataVolumeCallBack, (UINT idResource, bool bEnable, UINT uMode),                          \
      (idResource, bEnable, uMode))                                                                                \
    X(bool, Tptm_Interface, (UINT idResource, const char* szJson, int iJsonLen, std::string& strResult,            \
                             int& iResultLen),                                                                     \
      (idResource, szJson, iJsonLen, strResult, iResultLen))

class CThirdDecodeProcessProxy : public CDecodeProcessProxyCommon<CThirdDecodeProcessMgr> {
public:
#define VIDRA_THIRD_PROXY_FORWARD(R, Name, Params, Args) \
    VIDRA_DP_PROXY_FORWARD(CThirdDecodeProcessMgr, R, Name, Params, Args)
    VIDRA_THIRD_PROXY_FORWARDS(VIDRA_THIRD_PROXY_FORWARD)
#undef VIDRA_THIRD_PROXY_FORWARD

    // The adapted forwarders; sound, display region, stop and the resource
    // steps come from CDecodeProcessProxyCommon.
    // iStreamType 0 live, 1 recorded: a live start sends no stream key, a
    // recorded one the decode buffer 0x200000 (StartPlayFields.h).
    bool StartPlay(UINT idResource, const ThirdStreamPlayParam& record, std::int32_t iStreamType) const;
    // Removes every record-file table entry that still names the player (it is going away).
    void ForgetPlayFile(const CPlayLocalFileBase* pPlayFile) const {
        CThirdDecodeProcessMgr::Instance().ForgetPlayFile(pPlayFile);
    }
};

}  // namespace VIDRA
