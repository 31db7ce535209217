// DecodeProcessProxy.h — CDecodeProcessProxy, the stateless door through which
// the own-device stream players reach COrvDecodeProcessMgr.
//
// A forwarder fetches the process-wide manager (created on first use) and
// makes one manager call; it keeps nothing. Most forwarders follow one rule:
// the manager operation's name, idResource first, the manager's own arguments
// after it, passed on unchanged, the manager's result returned unchanged. Those
// that both proxies have are the rows of VIDRA_DP_PROXY_SHARED_FORWARDS
// (DecodeProcessProxyCommon.h), those only this one has the rows of
// VIDRA_ORV_PROXY_FORWARDS; the forwarders that adapt arguments or results
// are written out below the table.
//
// Threads: any; forwarders are reentrant and run on the caller's thread. The
// manager serialises the requests to its decode process under its own mutex.
// A proxy adds no failure of its own: the manager's result, last error and log
// lines are what the player sees.
#pragma once

#include <cstdint>
#include <string>

#include "core/StreamPlayParams.h"
#include "core/GraphParam.h"
#include "dpplayers/DecodeProcessProxyCommon.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CPlayStreamBase;

// X(result, name, (parameters), (manager call arguments))
#define VIDRA_ORV_PROXY_FORWARDS(X)                                                                                \
    X(bool, SetDecodeEngineEx, (UINT idResource, int iDecodeType), (idResource, iDecodeType))                      \
    X(bool, SetDisplayLostFrames, (UINT idResource, int nModeType, int nDisFrameRate, int bFlag),                  \
      (idResource, nModeType, nDisFrameRate, bFlag))                                                               \
    X(bool, SetDecodeThreadNum, (UINT idResource, UINT nThreads), (idResource, nThreads))                          \
    X(int, SetSupplementaryTimeZone, (UINT idResource, int iTimeZone), (idResource, iTimeZone))                    \
    X(int, GetSupplementaryTimeZone, (UINT idResource, int& iTimeZone), (idResource, iTimeZone))                   \
    X(bool, SetSmallEagleEyeMode, (UINT idResource, int iMode), (idResource, iMode))                               \
    X(bool, SetSmallEagleEyeRotate, (UINT idResource, const SRTRANSFERPARAM& param), (idResource, param))          \
    X(int, SetStreamStartTime, (UINT idResource, int iType, std::int64_t tmStartTime, std::string strParam,        \
                                bool bRepeatGOP),                                                                  \
      (idResource, iType, tmStartTime, strParam, bRepeatGOP))                                                      \
    X(bool, FishEyeSetDecodeType, (UINT idResource, bool bGPUDecode), (idResource, bGPUDecode))                    \
    X(bool, FishEyeGetSubPort, (UINT idResource, UINT & uSubPort, int iPlaceType, int iCorrectType),               \
      (idResource, uSubPort, iPlaceType, iCorrectType))                                                            \
    X(bool, FishEyeDeleteSubPort, (UINT idResource, UINT uSubPort), (idResource, uSubPort))                        \
    X(int, FishEyeSetWnd, (UINT idResource, UINT uSubPort, HWND hWnd), (idResource, uSubPort, hWnd))               \
    X(bool, FishEyeSetParam, (UINT idResource, UINT uSubPort, const FishEyeFecParam& param),                       \
      (idResource, uSubPort, param))                                                                               \
    X(int, FishEyeGetParam, (UINT idResource, FishEyeFecParam & param, UINT uSubPort),                             \
      (idResource, param, uSubPort))                                                                               \
    X(bool, FishEyeSetCurrentPTZPort, (UINT idResource, UINT uSubPort), (idResource, uSubPort))                    \
    X(bool, FishEyeGetCurrentPTZPort, (UINT idResource, float fX, float fY, UINT& uSubPort),                       \
      (idResource, fX, fY, uSubPort))                                                                              \
    X(bool, FishEyeSetPTZOutLineShowMode, (UINT idResource, int iShowMode), (idResource, iShowMode))               \
    X(bool, FishEyeSetConfig, (UINT idResource, int iType), (idResource, iType))                                   \
    X(bool, FishEyeGetViewParam, (UINT idResource, UINT uSubPort, int iType, float& fValue),                       \
      (idResource, uSubPort, iType, fValue))                                                                       \
    X(bool, FishEyeSetViewParam, (UINT idResource, UINT uSubPort, int iType, float fValue),                        \
      (idResource, uSubPort, iType, fValue))                                                                       \
    X(bool, FishEyeGetSpecialViewParam, (UINT idResource, UINT uSubPort, int iView, int iType, float& fValue),     \
      (idResource, uSubPort, iView, iType, fValue))                                                                \
    X(bool, FishEyeSet3DModelParam, (UINT idResource, UINT uSubPort, int iType, float fValue),                     \
      (idResource, uSubPort, iType, fValue))                                                                       \
    X(bool, FishEyeSetCorrectEffect, (UINT idResource, UINT uSubPort, int iEffect, float fValue),                  \
      (idResource, uSubPort, iEffect, fValue))                                                                     \
    X(bool, FishEyeSetDisplayRegion, (UINT idResource, UINT uSubPort, UINT uType, UINT uRegionNum,                 \
                                      const RECT& rect, HWND hDestWnd, int iEnable),                               \
      (idResource, uSubPort, uType, uRegionNum, rect, hDestWnd, iEnable))                                          \
    X(int, FishEyePTZ2WindowEx, (UINT idResource, UINT uSubPortF, UINT uSubPortS,                                  \
                                 const FishEyetagPTZParam& refOrigin, const FishEyetagPTZParam& refWindow,         \
                                 const FishEyetagPTZParam& window, float& fX, float& fY),                          \
      (idResource, uSubPortF, uSubPortS, refOrigin, refWindow, window, fX, fY))                                    \
    X(bool, FishEyeScan, (UINT idResource, float& fX, float& fY, UINT uSubPort, float fAngle, int iPlaceType),     \
      (idResource, fX, fY, uSubPort, fAngle, iPlaceType))                                                          \
    X(void, RefusedInput, (UINT idResource, bool bRefused), (idResource, bRefused))                                \
    X(bool, SetPlayHandle, (UINT idResource, HWND hWnd), (idResource, hWnd))                                       \
    X(std::int64_t, GetCurPlayTime, (UINT idResource), (idResource))                                               \
    X(bool, SetIVSDataCallBack, (UINT idResource, const char* szDllPath, bool bOpen),                              \
      (idResource, szDllPath, bOpen))

class CDecodeProcessProxy : public CDecodeProcessProxyCommon<COrvDecodeProcessMgr> {
public:
#define VIDRA_ORV_PROXY_FORWARD(R, Name, Params, Args) VIDRA_DP_PROXY_FORWARD(COrvDecodeProcessMgr, R, Name, Params, Args)
    VIDRA_ORV_PROXY_FORWARDS(VIDRA_ORV_PROXY_FORWARD)
#undef VIDRA_ORV_PROXY_FORWARD

    // The adapted forwarders; the shared rows, sound, display region, stop and
    // the resource steps come from CDecodeProcessProxyCommon.
    bool AddToSyncGroup(UINT idResource, UINT uGroup) const;
    // Leaves with group 0xFFFFFFFF.
    bool QuitSyncGroup(UINT idResource) const;
    bool FishEyeEnable(UINT idResource) const;
    bool FishEyeDisable(UINT idResource) const;
    bool FishEyeCapture(UINT idResource, UINT uSubPort, UINT uType, const std::string& strUtf8Path) const;
    // Builds the start request's PlayStreamParam from the own-device start
    // record (which fields: StartPlayFields.h); iStreamType 0 live, 1 recorded.
    bool StartPlay(UINT idResource, const ORVStreamPlayParam& record, std::int32_t iStreamType) const;
    // Carries resource_id 0.
    bool stGeneralInterface(int iType, int iParm1, int iParm2) const;
};

}  // namespace VIDRA
