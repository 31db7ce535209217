// DecodeProcessProxyCommon.h — CDecodeProcessProxyCommon, the forwarders
// that the two decode-process proxies share, written once over the manager
// type (COrvDecodeProcessMgr or CThirdDecodeProcessMgr): the plain ones of
// VIDRA_DP_PROXY_SHARED_FORWARDS (the manager operation's name, idResource
// first, its arguments and its result unchanged) and the adapted ones below
// the list. Each family's proxy adds the rows only its manager has.
//
// Sound goes to the manager's ControlSound (0 open, 1 close, 2 set volume,
// 3 get volume); a display region without a rectangle is the whole picture
// (0, 0, 1, 1); Stop drops the manager's result. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/GraphParam.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

// The forwarders below only hand pointers to this class on to the manager, so the declaration is
// enough and the player header stays out of this one. Code added here that calls a member of the
// player would need the full definition.
class CPlayStreamBase;

// X(result, name, (parameters), (manager call arguments))
#define VIDRA_DP_PROXY_SHARED_FORWARDS(X)                                                                          \
    X(bool, Pause, (UINT idResource, bool bPause), (idResource, bPause))                                           \
    X(bool, NormalPlay, (UINT idResource, bool bReserve, HWND hWnd, bool bFrame),                                  \
      (idResource, bReserve, hWnd, bFrame))                                                                        \
    X(bool, Fast, (UINT idResource), (idResource))                                                                 \
    X(bool, Slow, (UINT idResource), (idResource))                                                                 \
    X(bool, Frame, (UINT idResource), (idResource))                                                                \
    X(bool, Snapshot, (UINT idResource, PictureFileInfo & picture, const SnapshotParam& param),                    \
      (picture, idResource, param))                                                                                \
    X(bool, SetDecodeFrameType, (UINT idResource, int iType), (idResource, iType))                                 \
    X(bool, SetDecDataCallBack, (UINT idResource, bool bEnable), (idResource, bEnable))                            \
    X(bool, SetDisplayCallBackYUV, (UINT idResource, bool bEnable, int bSplit), (idResource, bEnable, bSplit))     \
    X(bool, SetAdditionDataCallBack, (UINT idResource, int iType, bool bEnable), (idResource, iType, bEnable))     \
    X(std::int64_t, GetOSDTime, (UINT idResource), (idResource))                                                   \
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
    X(bool, DrawGraph, (UINT idResource, GraphParam & graph, const std::string& strGraph),                         \
      (idResource, graph, strGraph))                                                                               \
    X(bool, ModGraph, (UINT idResource, GraphParam graph, const std::string& strGraph),                            \
      (idResource, graph, strGraph))                                                                               \
    X(UINT, GetGraphNum, (UINT idResource, UINT uRegionNum), (idResource, uRegionNum))                             \
    X(bool, EnterDigitalZoom, (UINT idResource, HWND hDestWnd, bool bCall), (idResource, hDestWnd, bCall))         \
    X(bool, LeaveDigitalZoom, (UINT idResource), (idResource))                                                     \
    X(bool, RenderPrivateData, (UINT idResource, int iType, bool bOpen), (idResource, iType, bOpen))               \
    X(bool, RenderPrivateDataEx, (UINT idResource, int iType, int iSubType, bool bOpen),                           \
      (idResource, iType, iSubType, bOpen))                                                                        \
    X(bool, SetColorParam, (UINT idResource, const COLOR_PARAM& param), (idResource, param))                       \
    X(bool, SetVideoEnhance, (UINT idResource, int iType, bool bEnable), (idResource, iType, bEnable))             \
    X(bool, SetEnhanceParamConfig, (UINT idResource, const VIE_MODULE_PARAM& param), (idResource, param))          \
    X(bool, SetEnhanceRegion, (UINT idResource, int lRectNum, const RECT& rect), (idResource, lRectNum, rect))     \
    X(bool, SetShowPrivateDataOnCapture, (UINT idResource, int iType, bool bShow), (idResource, iType, bShow))     \
    X(bool, SetThrowErrStreamFlag, (UINT idResource, int iThrow), (idResource, iThrow))                            \
    X(bool, Rotate, (UINT idResource, int iRegionNum, int iAngle), (idResource, iRegionNum, iAngle))               \
    X(bool, SetStretchPlay, (UINT idResource, int iInterface, int iMillisecond, int& iValue),                      \
      (idResource, iInterface, iMillisecond, iValue))                                                              \
    X(bool, RegisterAudioDataVolumeCallBack, (UINT idResource, bool bEnable, UINT uMode),                          \
      (idResource, bEnable, uMode))                                                                                \
    X(bool, Tptm_Interface, (UINT idResource, const char* szJson, int iJsonLen, std::string& strResult,            \
                             int& iResultLen),                                                                     \
      (idResource, szJson, iJsonLen, strResult, iResultLen))

// One plain forwarder: the manager operation of the same name.
#define VIDRA_DP_PROXY_FORWARD(MGR, R, Name, Params, Args) \
    R Name Params const { return MGR::Instance().Name Args; }

// Each forwarder fetches the manager again through TMgr::Instance() instead of holding a pointer
// to it, so a proxy object has no order of construction or destruction to respect towards the
// manager. Because the methods belong to a template, one is compiled only where it is used: a
// manager type that lacks an operation, or has it with other parameters, shows up as an error at
// the first call and not at this definition. All methods are const, which lets
// DecodeProcessStream.cpp keep its proxies as constants.
template <typename TMgr>
class CDecodeProcessProxyCommon {
public:
// The rows supply four values while VIDRA_DP_PROXY_FORWARD wants the manager type in front of
// them; this adapter adds TMgr. The parentheses around the parameter and argument lists keep their
// commas from splitting a row into more macro arguments.
#define VIDRA_DP_SHARED_PROXY_FORWARD(R, Name, Params, Args) VIDRA_DP_PROXY_FORWARD(TMgr, R, Name, Params, Args)
    // The Pause row, for example, becomes bool Pause(UINT idResource, bool bPause) const { return
    // TMgr::Instance().Pause(idResource, bPause); }. Snapshot is the row whose two lists differ in
    // order: callers pass idResource first, the manager takes the picture first. A new row has to
    // keep both lists in step, because two swapped arguments of the same type would still compile.
    VIDRA_DP_PROXY_SHARED_FORWARDS(VIDRA_DP_SHARED_PROXY_FORWARD)
#undef VIDRA_DP_SHARED_PROXY_FORWARD

    bool OpenSound(UINT idResource, bool bShare) const {
        // ControlSound hands a volume back through its fourth argument, which GetVolume reads.
        // Opening has no such answer but must still supply a variable, and what is left in it is
        // dropped.
        UINT uScratch = 0;
        return TMgr::Instance().ControlSound(idResource, 0, 0, uScratch, bShare);
    }
    // Differs from OpenSound only in the operation number. The proxy does not remember how the
    // sound was opened, so the caller states the share flag again.
    bool CloseSound(UINT idResource, bool bShare) const {
        UINT uScratch = 0;
        return TMgr::Instance().ControlSound(idResource, 1, 0, uScratch, bShare);
    }
    // The 16-bit parameter is widened without scaling or clipping, so 0 to 65535 reach the manager
    // as they are. This method has no share flag of its own and passes 1.
    bool SetVolume(UINT idResource, std::uint16_t uVolume) const {
        UINT uScratch = 0;
        return TMgr::Instance().ControlSound(idResource, 2, uVolume, uScratch, 1);
    }
    // The volume the decode process reported, 0xFFFFFFFF when it did not.
    UINT GetVolume(UINT idResource) const {
        UINT uVolume = 0;
        // The result of the call decides, not the variable: true with 40 written gives 40, and
        // false gives 0xFFFFFFFF even if the variable was changed. A volume of 0 is therefore a
        // real answer, and the failure value lies outside the 16-bit range that SetVolume can
        // send.
        return TMgr::Instance().ControlSound(idResource, 3, 0, uVolume, 1) ? uVolume : 0xFFFFFFFFu;
    }
    // The manager takes the region by value of its edges and not as a pointer, so the optional
    // rectangle is settled here. A null pRect is a valid argument and not an error.
    bool SetDisplayRegion(UINT idResource, UINT uRegionNum, const RECT* pRect, HWND hWnd, bool bEnable) const {
        // Left as constructed when pRect is null, so the defaults of DisplayRegionPer are what the
        // manager then receives. Zeroing this object would turn the whole picture into an empty
        // region.
        DisplayRegionPer stRegion;
        if (pRect != nullptr) {
            // The edges are converted one by one and not scaled: a rectangle of 10, 20, 110, 220
            // goes out as 10.0, 20.0, 110.0, 220.0. A float holds whole numbers exactly up to
            // 16777216; larger coordinates may be rounded.
            stRegion.fLeftPer = static_cast<float>(pRect->left);
            stRegion.fTopPer = static_cast<float>(pRect->top);
            stRegion.fRightPer = static_cast<float>(pRect->right);
            stRegion.fBottomPer = static_cast<float>(pRect->bottom);
        }
        return TMgr::Instance().SetDisplayRegion(idResource, uRegionNum, stRegion, hWnd, bEnable);
    }
    // A caller cannot learn from this whether the request succeeded, so it must not make its own
    // state depend on it. The stream player clears its playing flag before it calls.
    void Stop(UINT idResource) const { TMgr::Instance().Stop(idResource); }
    // The granted idResource, or 0xFFFFFFFF; the player enters the manager's
    // table, and uGeneration receives the decode-process generation of the grant.
    UINT ApplyResource(CPlayStreamBase* pPlayer, const std::string& strStreamPipeName, std::string& strPipeName,
                       int iHandle, std::uint32_t& uGeneration) const {
        // The two names run in opposite directions: strStreamPipeName is chosen by the player for
        // the pipe it writes to, while strPipeName is filled for the pipe on which the player then
        // receives decoded data. The generation has to be stored with the id, since the player
        // later compares it with Generation() to see whether the id still means anything.
        return TMgr::Instance().ApplyResource(pPlayer, strStreamPipeName, strPipeName, iHandle, &uGeneration);
    }
    // The generation of the decode process that requests reach now.
    std::uint32_t Generation() const { return TMgr::Instance().Generation(); }
    // Frees only the player's own entry of the id.
    bool FreeResource(UINT idResource, const CPlayStreamBase* pOwner) const {
        // The result matters to the player: after false it keeps its id and leaves its pipes open,
        // after true it drops the id and closes them.
        return TMgr::Instance().FreeResource(idResource, pOwner);
    }
    // Removes every table entry that still names the player (it is going away).
    void ForgetPlayBase(const CPlayStreamBase* pPlayer) const { TMgr::Instance().ForgetPlayBase(pPlayer); }
    // Why no resource can be had now (CDecodeProcessBaseMgr::StartRefusal).
    std::uint32_t StartRefusal() const { return TMgr::Instance().StartRefusal(); }
};

}  // namespace VIDRA
