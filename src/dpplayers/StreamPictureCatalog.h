// StreamPictureCatalog.h — the catalogue of the decode-process stream players'
// picture, sound, play-window, pass-through and fisheye operations, with what
// each family does: the guard it passes first, the value it gives when the
// guard stops it, and the call it makes when it does not.
//
// One row per operation, in the row shape and with the guards of
// OperationGuard.h.
//
// The family headers declare the operations from this list, the family
// sources define them from it, and the tests walk it. Only types and the
// helpers the calls share.
#pragma once

#include <cstdint>
#include <string>

#include "base/Error.h"
#include "core/PlayStreamBase.h"
#include "dpplayers/DecodeProcessStream.h"
#include "dpplayers/OperationGuard.h"
#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

// A pointer argument that must be given: false with kInvalidParam stored when
// it is null, so the call after it is not made.
inline bool ArgGiven(const void* pArg) {
    if (pArg != nullptr) return true;
    Base::Error::SetLastError(kInvalidParam);
    return false;
}

// The pass-through call of both families: the text and its length go to the
// decode process as they are. A null text is refused. On success the answer's
// text and, as its length, the length of that text are handed back (the
// decode process's own length field need not match its text); on failure the
// out-values stay as they were.
template <typename TProxy>
bool PassThrough(const TProxy& proxy, UINT idResource, const char* szIn, int iInLen, std::string& strOut,
                 int& iOutLen) {
    if (!ArgGiven(szIn)) return false;
    std::string strResult;
    int iResultLen = 0;
    if (!proxy.Tptm_Interface(idResource, szIn, iInLen, strResult, iResultLen)) return false;
    strOut = strResult;
    iOutLen = static_cast<int>(strOut.size());
    return true;
}

// The snapshot request of both families, once the own-device player has
// turned the region into pixels: the last path is cleared, and a confirmed
// snapshot replaces the player's picture record with the reply's and keeps
// its picture path as the last path; a failed one leaves the record as it
// was and the path empty.
template <typename TProxy>
bool SnapshotThrough(const TProxy& proxy, CPlayStreamBase& player, UINT idResource, const SnapshotParam& param) {
    player.m_strLastSnapshotPath.clear();
    PictureFileInfo stPicture = player.m_stPictureFileInfo;
    if (!proxy.Snapshot(idResource, stPicture, param)) return false;
    player.m_stPictureFileInfo = stPicture;
    player.m_strLastSnapshotPath = stPicture.picture_path;
    return true;
}

}  // namespace VIDRA

// clang-format off
#define VIDRA_DP_PICTURE_OPS(X) \
    /* picture adjustment, snapshots, sound, rotation, stretch play */ \
    X(bool, SetColorParam, (::VIDRA::COLOR_PARAM& stColor), (stColor), \
      Playing, false, "set_color_param", g_proxy.SetColorParam(idResource, stColor), \
      None, false, "set_color_param", g_proxy.SetColorParam(idResource, stColor)) \
    X(bool, SetVideoEnhance, (int iType, bool bEnable), (iType, bEnable), \
      Playing, false, "set_video_enhance", g_proxy.SetVideoEnhance(idResource, iType, bEnable), \
      None, false, "set_video_enhance", g_proxy.SetVideoEnhance(idResource, iType, bEnable)) \
    X(bool, SetEnhanceParamConfig, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), \
      Playing, false, "enhance_param_config", g_proxy.SetEnhanceParamConfig(idResource, stParam), \
      None, false, "enhance_param_config", g_proxy.SetEnhanceParamConfig(idResource, stParam)) \
    X(bool, SetEnhanceRegion, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), \
      Playing, false, "enhance_region", g_proxy.SetEnhanceRegion(idResource, static_cast<int>(lRectNum), rcRegion), \
      None, false, "enhance_region", g_proxy.SetEnhanceRegion(idResource, static_cast<int>(lRectNum), rcRegion)) \
    X(bool, Snapshot, (const ::VIDRA::SnapshotParam& stParam), (stParam), \
      Playing, false, "snapshot", SnapshotInDecodeProcess(stParam), \
      PlayingSilent, false, "snapshot", SnapshotInDecodeProcess(stParam)) \
    X(bool, OpenSound, (bool bShare), (bShare), \
      PlayingSilent, false, "control_sound", g_proxy.OpenSound(idResource, bShare), \
      None, false, "control_sound", g_proxy.OpenSound(idResource, bShare)) \
    X(bool, CloseSound, (bool bShare), (bShare), \
      PlayingSilent, false, "control_sound", g_proxy.CloseSound(idResource, bShare), \
      None, false, "control_sound", g_proxy.CloseSound(idResource, bShare)) \
    X(bool, SetVolume, (unsigned short usVolume), (usVolume), \
      PlayingSilent, false, "control_sound", g_proxy.SetVolume(idResource, usVolume), \
      None, false, "control_sound", g_proxy.SetVolume(idResource, usVolume)) \
    X(unsigned short, GetVolume, (), (), \
      PlayingSilent, 0, "control_sound", static_cast<unsigned short>(g_proxy.GetVolume(idResource)), \
      None, 0, "control_sound", static_cast<unsigned short>(g_proxy.GetVolume(idResource))) \
    X(bool, SetRotate, (int iRegionNum, int iAngle), (iRegionNum, iAngle), \
      Playing, false, "rotate", g_proxy.Rotate(idResource, iRegionNum, iAngle), \
      PlayingNotPlayLine, false, "rotate", g_proxy.Rotate(idResource, iRegionNum, iAngle)) \
    X(bool, SetStretchPlay, (int iInterface, int iMillisecond, int& iResult), (iInterface, iMillisecond, iResult), \
      Playing, false, "set_stretch", g_proxy.SetStretchPlay(idResource, iInterface, iMillisecond, iResult), \
      Playing, false, "set_stretch", g_proxy.SetStretchPlay(idResource, iInterface, iMillisecond, iResult)) \
    /* play window, play time, intelligent-analysis data, signature checks, pass-through */ \
    X(bool, SetPlayHandle, (HWND hWnd, bool bFlag), (hWnd, bFlag), \
      PlayingQuiet, false, "set_play_hwnd", SetPlayHandleInDecodeProcess(hWnd), \
      Absent, false, "", false) \
    X(std::int64_t, GetCurPlayTime, (), (), \
      Playing, -1, "get_osd_ms", g_proxy.GetCurPlayTime(idResource), \
      PlayingNotPlayLine, 0, "get_osd_ms", g_proxy.GetCurPlaySysTime(idResource)) \
    X(bool, StartPlayHandle, (HWND hWnd), (hWnd), \
      Playing, false, "normal_play", g_proxy.NormalPlay(idResource, false, hWnd, false), \
      None, false, "normal_play", g_proxy.NormalPlay(idResource, false, hWnd, false)) \
    X(bool, SetIVSDataCallBack, (const char* szDllPath, bool bOpen), (szDllPath, bOpen), \
      Playing, false, "set_ivs_data", g_proxy.SetIVSDataCallBack(idResource, szDllPath, bOpen), \
      PlayingNotPlayLine, false, "", false) \
    X(bool, SetInitVerifySignatureParams, (::VIDRA::SVAC_X509CertInfo stCert, std::string stGBID), (stCert, stGBID), \
      Absent, false, "", false, \
      None, false, "set_verify_signature", g_proxy.SetInitVerifySignatureParams(idResource, stCert, stGBID)) \
    X(bool, GetSvacStreamInfo, (::VIDRA::SVAC_STREAM_INFO* pInfo), (pInfo), \
      None, true, "", true, \
      None, false, "get_svac_stream_info", SvacStreamInfoFromDecodeProcess(pInfo)) \
    X(bool, Tptm_Interface, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), \
      Playing, false, "tptm_interface", PassThrough(g_proxy, idResource, szIn, iInLen, strOut, iOutLen), \
      Playing, false, "tptm_interface", PassThrough(g_proxy, idResource, szIn, iInLen, strOut, iOutLen)) \
    /* fisheye correction: own-device only */ \
    X(bool, FishEyeEnable, (), (), \
      Playing, false, "fec", g_proxy.FishEyeEnable(idResource), \
      Unsupported, false, "", false) \
    X(bool, FishEyeDisable, (), (), \
      Playing, false, "fec", g_proxy.FishEyeDisable(idResource), \
      Unsupported, false, "", false) \
    X(bool, FishEyeDelPort, (unsigned int uSubPort), (uSubPort), \
      Playing, false, "fec_del_subport", g_proxy.FishEyeDeleteSubPort(idResource, uSubPort), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetWnd, (unsigned int uSubPort, void* hWnd), (uSubPort, hWnd), \
      Playing, false, "fec_set_wnd", g_proxy.FishEyeSetWnd(idResource, uSubPort, static_cast<HWND>(hWnd)) == 0, \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetDecodeType, (bool bGpu), (bGpu), \
      Playing, false, "fec_set_decode_type", g_proxy.FishEyeSetDecodeType(idResource, bGpu), \
      Unsupported, false, "", false) \
    X(int, FishEyeSetParam, (::VIDRA::FishEyeCorrectType eCorrect, ::VIDRA::FishEyePlaceType ePlace, void* hWnd, int iParam), (eCorrect, ePlace, hWnd, iParam), \
      Playing, static_cast<int>(::VIDRA::kNotPlaying), "fec_get_subport", FishEyeSetParamInDecodeProcess(eCorrect, ePlace, hWnd, iParam), \
      Unsupported, static_cast<int>(::VIDRA::kNotSupported), "", 0) \
    X(bool, FishEyeSetParamOnly, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam stParam), (uSubPort, stParam), \
      Playing, false, "fec_set_param", g_proxy.FishEyeSetParam(idResource, uSubPort, stParam), \
      Unsupported, false, "", false) \
    X(bool, FishEyeDrag, (int iType, const ::VIDRA::FISHEYEPTZPoint& ptFrom, const ::VIDRA::FISHEYEPTZPoint& ptTo, unsigned int uSubPort), (iType, ptFrom, ptTo, uSubPort), \
      AbsentNotPlaying, false, "", false, \
      Unsupported, false, "", false) \
    X(bool, FishEyeCaptureBySubPort, (unsigned int uSubPort, unsigned int uType, const char* szFileName), (uSubPort, uType, szFileName), \
      Playing, false, "fec_capture", ::VIDRA::ArgGiven(szFileName) && g_proxy.FishEyeCapture(idResource, uSubPort, uType, szFileName), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetCurrentPTZPort, (unsigned int uSubPort), (uSubPort), \
      Playing, false, "fec_set_cur_ptz_port", g_proxy.FishEyeSetCurrentPTZPort(idResource, uSubPort), \
      Unsupported, false, "", false) \
    X(bool, FishEyeGetCurrentPTZPort, (::VIDRA::FISHEYEPTZPoint& ptPosition, unsigned int& uSubPort), (ptPosition, uSubPort), \
      Playing, false, "fec_get_cur_ptz_port", g_proxy.FishEyeGetCurrentPTZPort(idResource, ptPosition.fPositionX, ptPosition.fPositionY, uSubPort), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetPTZOutLineShowMode, (::VIDRA::FishEyeTagFECShowMode eMode), (eMode), \
      Playing, false, "fec_set_ptz_outline_show_mode", g_proxy.FishEyeSetPTZOutLineShowMode(idResource, eMode), \
      Unsupported, false, "", false) \
    X(bool, FishEyeGetViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eType, pValue), \
      Playing, false, "fec_get_view_param", ::VIDRA::ArgGiven(pValue) && g_proxy.FishEyeGetViewParam(idResource, uSubPort, eType, *pValue), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float fValue), (uSubPort, eType, fValue), \
      Playing, false, "fec_set_view_param", g_proxy.FishEyeSetViewParam(idResource, uSubPort, eType, fValue), \
      Unsupported, false, "", false) \
    X(bool, FishEyeGetSpecialViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeSpecialViewType eView, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eView, eType, pValue), \
      Playing, false, "fec_get_special_view_param", ::VIDRA::ArgGiven(pValue) && g_proxy.FishEyeGetSpecialViewParam(idResource, uSubPort, eView, eType, *pValue), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSet3DModelParam, (unsigned int uSubPort, ::VIDRA::FishEys3DModelParam eType, float fValue), (uSubPort, eType, fValue), \
      Playing, false, "fec_set_3d_mode_param", g_proxy.FishEyeSet3DModelParam(idResource, uSubPort, eType, fValue), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetCorrectEffect, (unsigned int uSubPort, ::VIDRA::FishEyeCorrectEffect eEffect, float fValue), (uSubPort, eEffect, fValue), \
      Playing, false, "fec_set_correct_effect", g_proxy.FishEyeSetCorrectEffect(idResource, uSubPort, eEffect, fValue), \
      Unsupported, false, "", false) \
    X(bool, FishEyeSetDisplayRegion, (unsigned int uSubPort, unsigned int uType, unsigned long ulRegionNum, RECT* pRect, HWND hDestWnd, int iEnable), (uSubPort, uType, ulRegionNum, pRect, hDestWnd, iEnable), \
      Playing, false, "fec_set_display_region", ::VIDRA::ArgGiven(pRect) && g_proxy.FishEyeSetDisplayRegion(idResource, uSubPort, uType, static_cast<UINT>(ulRegionNum), *pRect, hDestWnd, iEnable), \
      Unsupported, false, "", false) \
    X(bool, FishEyePTZ2WindowEx, (unsigned int uSubPort, unsigned int uSubPort2, ::VIDRA::FishEyetagPTZParam stPoint1, ::VIDRA::FishEyetagPTZParam stPoint2, ::VIDRA::FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY), (uSubPort, uSubPort2, stPoint1, stPoint2, stPoint3, fWinX, fWinY), \
      Playing, false, "fec_ptz_to_window_ex", g_proxy.FishEyePTZ2WindowEx(idResource, uSubPort, uSubPort2, stPoint1, stPoint2, stPoint3, fWinX, fWinY) == 0, \
      Unsupported, false, "", false) \
    X(bool, FishEyeScan, (unsigned int uSubPort, float fAngle, float& fX, float& fY, ::VIDRA::FishEyePlaceType ePlace), (uSubPort, fAngle, fX, fY, ePlace), \
      Playing, false, "fec_scan", g_proxy.FishEyeScan(idResource, fX, fY, uSubPort, fAngle, ePlace), \
      Unsupported, false, "", false) \
    X(bool, FishEyeGetParam, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam& stParam), (uSubPort, stParam), \
      Playing, false, "fec_get_param", FishEyeGetParamFromDecodeProcess(uSubPort, stParam), \
      Unsupported, false, "", false) \
    X(bool, WndResolutionChange, (int iWidth, int iHeight), (iWidth, iHeight), \
      Unsupported, false, "", false, \
      Unsupported, false, "", false)
// clang-format on
