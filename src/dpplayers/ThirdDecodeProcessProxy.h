// ThirdDecodeProcessProxy.h — CThirdDecodeProcessProxy, the stateless door
// through which the other-vendor stream players (and the other-vendor
// record-file player) reach CThirdDecodeProcessMgr.
//
// Same rule as CDecodeProcessProxy: the shared rows and those of
// VIDRA_THIRD_PROXY_FORWARDS carry the manager operation's name and arguments
// unchanged (idResource first) and return its result; the adapted forwarders
// follow the table. The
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
    X(void, StopSnap, (UINT idResource), (idResource))                                                             \
    X(std::int64_t, GetFileTime, (UINT idResource), (idResource))                                                  \
    X(std::int64_t, GetCurPlaySysTime, (UINT idResource), (idResource))                                            \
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
    X(bool, SetInitVerifySignatureParams, (UINT idResource, SVAC_X509CertInfo certInfo, std::string strGBID),      \
      (idResource, certInfo, strGBID))                                                                             \
    X(bool, GetSvacStreamInfo, (UINT idResource), (idResource))                                                    \
    X(void, SetInstanceType, (UINT idResource, int iType, int iFixtime), (idResource, iType, iFixtime))

class CThirdDecodeProcessProxy : public CDecodeProcessProxyCommon<CThirdDecodeProcessMgr> {
public:
#define VIDRA_THIRD_PROXY_FORWARD(R, Name, Params, Args)                                                           \
    VIDRA_DP_PROXY_FORWARD(CThirdDecodeProcessMgr, R, Name, Params, Args)
    VIDRA_THIRD_PROXY_FORWARDS(VIDRA_THIRD_PROXY_FORWARD)
#undef VIDRA_THIRD_PROXY_FORWARD

    // The adapted forwarders; the shared rows, sound, display region, stop and
    // the resource steps come from CDecodeProcessProxyCommon.
    // iStreamType 0 live, 1 recorded: a live start sends no stream key, a
    // recorded one the decode buffer 0x200000 (StartPlayFields.h).
    bool StartPlay(UINT idResource, const ThirdStreamPlayParam& record, std::int32_t iStreamType) const;
    // Removes every record-file table entry that still names the player (it is going away).
    void ForgetPlayFile(const CPlayLocalFileBase* pPlayFile) const {
        CThirdDecodeProcessMgr::Instance().ForgetPlayFile(pPlayFile);
    }
};

}  // namespace VIDRA
