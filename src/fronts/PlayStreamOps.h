// PlayStreamOps.h — the catalogue of the stream front's operations that reach
// the held player: what each returns when no player is held, which line it
// writes then, how the front's body is made and how the exported CPlayStream
// passes it on.
//
// One line per operation:
//   X(name, return type, (parameters), (argument names), no-player value, line, body, facade)
// line, written when no player is held:
//   W     warning "[iHandle=%d] play object is null, please make sure already play!",
//         kNotPlaying as the line's code and in the last-error store;
//   WN    the same warning, the store left alone;
//   E     error "play object is null, please make sure already play!" with
//         kNotPlaying as the line's code, the store left alone;
//   EP    the line of E, and kNotPlaying in the store;
//   NONE  no line (the operation needs no player).
// body of the CPlayStreamImpl operation:
//   FWD   made from this line: under the call lock, the player's operation of the
//         same name with the same arguments, else the line and the no-player value;
//   VFWD  the same, declared virtual (the five fisheye operations that the
//         exported class reaches through the front's table of virtual operations);
//   REG   the same for a data-callback registration, which then, with the call
//         lock released, waits until a delivery of the replaced callback that
//         is in flight has returned (CCallBackFence);
//   HAND  written by hand in PlayStreamImpl.cpp (it does more than forward).
// facade, the exported CPlayStream method:
//   PASS    same signature, returns the front's result;
//   CONST   the same as a const method;
//   STATUS  returns int: 0 for true, else the last error (kPlayOperationFailed
//           when the store holds 0);
//   HAND    written by hand in src/api/PlayStream.cpp.
//
// The front declares every operation from this list, the facade's PASS, CONST
// and STATUS bodies are made from it, and the tests walk it (every row without
// a player, every FWD row with a recording player). Only types, no behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

// clang-format off
#define VIDRA_PLAY_STREAM_OPS(X) \
    /* stream data callbacks, stream facts, image enhancement */ \
    X(SetDecDataCallBack, bool, (::VIDRA::DecDataCallBackFunc pCallBack, void* pUser), (pCallBack, pUser), false, W, REG, PASS) \
    X(SetDisplayCallBackYUV, bool, (::VIDRA::DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser), (pCallBack, bSplit, pUser), false, W, REG, PASS) \
    X(SetAdditionDataCallBack, bool, (int iType, ::VIDRA::AdditionDataCallBackFunc pCallBack, void* pUser), (iType, pCallBack, pUser), false, W, REG, PASS) \
    X(SetSmallEagleEyeMode, bool, (int iMode), (iMode), false, W, FWD, PASS) \
    X(SetSmallEagleEyeRotate, bool, (::VIDRA::SRTRANSFERPARAM& stParam), (stParam), false, W, FWD, STATUS) \
    X(GetPictureSize, bool, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), false, W, FWD, PASS) \
    X(GetFrameRate, bool, (unsigned int& uRate), (uRate), false, W, FWD, PASS) \
    X(IsPlay, bool, (), (), false, W, FWD, CONST) \
    X(SetVideoEnhance, bool, (int iType, bool bEnable), (iType, bEnable), false, W, FWD, PASS) \
    X(SetEnhanceParamConfig, bool, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), false, W, FWD, PASS) \
    X(SetEnhanceRegion, bool, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), false, W, FWD, PASS) \
    /* playback control, time and buffers */ \
    X(SetSupplementaryTimeZone, int, (int iTimeZone), (iTimeZone), static_cast<int>(::VIDRA::kNotPlaying), W, FWD, PASS) \
    X(GetSupplementaryTimeZone, int, (int* pTimeZone), (pTimeZone), static_cast<int>(::VIDRA::kNotPlaying), W, FWD, PASS) \
    X(Pause, bool, (bool bPause), (bPause), false, W, FWD, PASS) \
    X(IsPause, bool, (), (), false, W, FWD, CONST) \
    X(SetStreamStartTime, int, (int iType, std::int64_t llTime, std::string strParam, bool bFlag), (iType, llTime, strParam, bFlag), static_cast<int>(::VIDRA::kNotPlaying), E, FWD, PASS) \
    X(SetSpeedTo, int, (int iSpeed, int iDecodeType, int iThrowFrame, int* pErr), (iSpeed, iDecodeType, iThrowFrame, pErr), 0, W, HAND, PASS) \
    X(GetPlaySpeed, int, (), (), static_cast<int>(::VIDRA::kNotPlaying), WN, FWD, CONST) \
    X(Frame, bool, (), (), false, W, FWD, PASS) \
    X(IsFrame, bool, (), (), false, W, FWD, CONST) \
    X(Normal, bool, (bool bFrame), (bFrame), false, W, FWD, PASS) \
    X(ReversePlay, bool, (bool bReverse, HWND hWnd, int iMode), (bReverse, hWnd, iMode), false, W, FWD, PASS) \
    X(GetOSDTime, std::int64_t, (), (), -1, W, FWD, CONST) \
    X(GetPlayedTime, std::uint32_t, (), (), 0xFFFFFFFFu, W, FWD, CONST) \
    X(SetPlayedTime, bool, (unsigned int uTime), (uTime), false, W, FWD, PASS) \
    X(IsPlayStreamCompleted, bool, (), (), false, W, FWD, CONST) \
    X(ClearBuf, void, (int iType), (iType), void(), W, FWD, PASS) \
    X(GetRemainBuffer, std::uint64_t, (), (), 0xFFFFFFFFFFFFFFFFull, W, FWD, PASS) \
    X(GetBufferValue, bool, (int iType, std::uint64_t& ullValue), (iType, ullValue), false, W, FWD, PASS) \
    X(ThrowBFrame, bool, (unsigned int uNum), (uNum), false, W, FWD, PASS) \
    X(SetDisplayBuf, bool, (unsigned int uSize), (uSize), false, W, FWD, PASS) \
    X(RefreshPlay, bool, (), (), false, W, FWD, CONST) \
    X(SetDecodeFrameType, bool, (int iType), (iType), false, W, FWD, PASS) \
    X(SetDisplayLostFrames, bool, (int iModeType, int iDisFrameRate, int iFlag), (iModeType, iDisFrameRate, iFlag), false, W, FWD, PASS) \
    X(SetDecodeThreadNum, bool, (unsigned int uThreads), (uThreads), false, W, FWD, PASS) \
    X(SetThrowErrStreamFlag, void, (int iFlag), (iFlag), void(), W, FWD, PASS) \
    X(SetPlayHandle, bool, (HWND hWnd, bool bFlag), (hWnd, bFlag), false, EP, FWD, PASS) \
    X(GetCurPlayTime, std::int64_t, (), (), -1, W, FWD, CONST) \
    X(StartPlayHandle, bool, (HWND hWnd), (hWnd), false, E, FWD, CONST) \
    X(WndResolutionChange, bool, (int iWidth, int iHeight), (iWidth, iHeight), false, E, FWD, PASS) \
    X(SetStatusInfo, void, (bool bPause, bool bFrame, bool bReversePlay, int iPlaySpeed), (bPause, bFrame, bReversePlay, iPlaySpeed), void(), E, FWD, PASS) \
    X(SetPause, void, (bool bPause), (bPause), void(), E, FWD, PASS) \
    X(SetFrame, void, (bool bFrame), (bFrame), void(), E, FWD, PASS) \
    X(SetReversePlay, void, (bool bReversePlay), (bReversePlay), void(), E, FWD, PASS) \
    X(SetPlaySpeed, void, (int iPlaySpeed), (iPlaySpeed), void(), E, FWD, PASS) \
    /* snapshots, display, overlays, private data, sound */ \
    X(Snapshot, bool, (const ::VIDRA::SnapshotParam& stParam), (stParam), false, W, FWD, PASS) \
    X(GetLastSnapshotPath, std::string, (), (), std::string(), W, FWD, CONST) \
    X(GetLastSnapshotFileInfo, ::VIDRA::PictureFileInfo, (), (), ::VIDRA::PictureFileInfo(), W, FWD, CONST) \
    X(RegisterDrawFun, bool, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), false, W, FWD, PASS) \
    X(SetDisplayRegion, bool, (float fLeft, float fTop, float fRight, float fBottom, HWND hWnd), (fLeft, fTop, fRight, fBottom, hWnd), false, W, FWD, PASS) \
    X(SetDisplayRegionEx, bool, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), false, W, FWD, PASS) \
    X(EnterDigitalZoom, bool, (HWND hDestWnd, bool bCall), (hDestWnd, bCall), false, W, FWD, PASS) \
    X(LeaveDigtalZoom, bool, (), (), false, W, HAND, PASS) \
    X(DisplayOnAnotherWindow, bool, (unsigned int uRegionNum, HWND hDestWnd, bool bEnable), (uRegionNum, hDestWnd, bEnable), false, W, FWD, PASS) \
    X(GetDisplayParam, void, (std::vector<::VIDRA::DisplayParam>& vecParam), (vecParam), void(), W, FWD, PASS) \
    X(OpenPOS, bool, (), (), false, W, FWD, PASS) \
    X(ClosePOS, bool, (), (), false, W, FWD, PASS) \
    X(OpenIVS, bool, (), (), false, W, FWD, PASS) \
    X(CloseIVS, bool, (), (), false, W, FWD, PASS) \
    X(OpenSmartAnalyze, bool, (), (), false, W, FWD, PASS) \
    X(CloseSmartAnalyze, bool, (), (), false, W, FWD, PASS) \
    X(OpenPictureRender, bool, (), (), false, W, FWD, PASS) \
    X(ClosePictureRender, bool, (), (), false, W, FWD, PASS) \
    X(OpenTemperaryRenader, bool, (), (), false, W, FWD, PASS) \
    X(CloseTemperaryRenader, bool, (), (), false, W, FWD, PASS) \
    X(SetShowPrivateDataOnCapture, bool, (int iType, bool bShow), (iType, bShow), false, W, FWD, HAND) \
    X(OpenRenderPrivateData, bool, (int iType), (iType), false, W, FWD, PASS) \
    X(CloseRenderPrivateData, bool, (int iType), (iType), false, W, FWD, PASS) \
    X(RenderPrivateData, bool, (int iType, bool bOpen), (iType, bOpen), false, W, FWD, PASS) \
    X(RenderPrivateDataEx, bool, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), false, W, FWD, PASS) \
    X(SetColorParam, bool, (::VIDRA::COLOR_PARAM& stColor), (stColor), false, W, FWD, STATUS) \
    X(OpenSound, bool, (bool bShare), (bShare), false, W, FWD, PASS) \
    X(CloseSound, void, (bool bShare), (bShare), void(), W, FWD, PASS) \
    X(SetVolume, bool, (unsigned short usVolume), (usVolume), false, W, FWD, PASS) \
    X(GetVolume, unsigned short, (), (), static_cast<unsigned short>(0xFFFF), W, FWD, CONST) \
    X(SetRegion, bool, (unsigned int uRegionNum, const std::string& strRegion), (uRegionNum, strRegion), false, W, FWD, PASS) \
    X(DrawGraph, bool, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), false, W, HAND, PASS) \
    X(ModGraph, bool, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph), (uRegionNum, iGraphId, strXml, bAddGraph), false, W, HAND, PASS) \
    X(GetGraphNum, int, (unsigned int uRegionNum), (uRegionNum), static_cast<int>(::VIDRA::kNotPlaying), W, FWD, PASS) \
    X(SetRotate, bool, (int iRegionNum, int iAngle), (iRegionNum, iAngle), false, EP, FWD, HAND) \
    X(SetIVSDataCallBack, bool, (const char* szDllPath, bool bOpen), (szDllPath, bOpen), false, EP, FWD, HAND) \
    X(SetStretchPlay, bool, (int iInterface, int iMillisecond, int& iResult), (iInterface, iMillisecond, iResult), false, EP, FWD, STATUS) \
    /* fisheye */ \
    X(FishEyeEnable, bool, (), (), false, E, FWD, PASS) \
    X(FishEyeDisable, bool, (), (), false, E, FWD, PASS) \
    X(FishEyeDelPort, bool, (unsigned int uSubPort), (uSubPort), false, E, FWD, PASS) \
    X(FishEyeSetWnd, bool, (unsigned int uSubPort, void* hWnd), (uSubPort, hWnd), false, E, FWD, PASS) \
    X(FishEyeSetDecodeType, bool, (bool bGpu), (bGpu), false, E, FWD, PASS) \
    X(FishEyeSetParam, int, (::VIDRA::FishEyeCorrectType eCorrect, ::VIDRA::FishEyePlaceType ePlace, void* hWnd, int iParam), (eCorrect, ePlace, hWnd, iParam), static_cast<int>(::VIDRA::kNotPlaying), E, FWD, PASS) \
    X(FishEyeSetParamOnly, bool, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam stParam), (uSubPort, stParam), false, E, FWD, PASS) \
    X(FishEyeDrag, bool, (int iType, const ::VIDRA::FISHEYEPTZPoint& ptFrom, const ::VIDRA::FISHEYEPTZPoint& ptTo, unsigned int uSubPort), (iType, ptFrom, ptTo, uSubPort), false, E, VFWD, PASS) \
    X(FishEyeCaptureBySubPort, bool, (unsigned int uSubPort, unsigned int uType, const char* szFileName), (uSubPort, uType, szFileName), false, E, VFWD, PASS) \
    X(FishEyeSetCurrentPTZPort, bool, (unsigned int uSubPort), (uSubPort), false, E, VFWD, PASS) \
    X(FishEyeGetCurrentPTZPort, bool, (::VIDRA::FISHEYEPTZPoint& ptPosition, unsigned int& uSubPort), (ptPosition, uSubPort), false, E, VFWD, PASS) \
    X(FishEyeSetPTZOutLineShowMode, bool, (::VIDRA::FishEyeTagFECShowMode eMode), (eMode), false, E, VFWD, PASS) \
    X(FishEyeGetViewParam, bool, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eType, pValue), false, E, FWD, PASS) \
    X(FishEyeSetViewParam, bool, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float fValue), (uSubPort, eType, fValue), false, E, FWD, PASS) \
    X(FishEyeGetSpecialViewParam, bool, (unsigned int uSubPort, ::VIDRA::FishEyeSpecialViewType eView, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eView, eType, pValue), false, E, FWD, PASS) \
    X(FishEyeSet3DModelParam, bool, (unsigned int uSubPort, ::VIDRA::FishEys3DModelParam eType, float fValue), (uSubPort, eType, fValue), false, E, FWD, PASS) \
    X(FishEyeSetCorrectEffect, bool, (unsigned int uSubPort, ::VIDRA::FishEyeCorrectEffect eEffect, float fValue), (uSubPort, eEffect, fValue), false, E, FWD, PASS) \
    X(FishEyeSetDisplayRegion, bool, (unsigned int uSubPort, unsigned int uType, unsigned long ulRegionNum, RECT* pRect, HWND hDestWnd, int iEnable), (uSubPort, uType, ulRegionNum, pRect, hDestWnd, iEnable), false, E, FWD, PASS) \
    X(FishEyePTZ2WindowEx, bool, (unsigned int uSubPort, unsigned int uSubPort2, ::VIDRA::FishEyetagPTZParam stPoint1, ::VIDRA::FishEyetagPTZParam stPoint2, ::VIDRA::FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY), (uSubPort, uSubPort2, stPoint1, stPoint2, stPoint3, fWinX, fWinY), false, E, FWD, PASS) \
    X(FishEyeScan, bool, (unsigned int uSubPort, float fAngle, float& fX, float& fY, ::VIDRA::FishEyePlaceType ePlace), (uSubPort, fAngle, fX, fY, ePlace), false, E, FWD, PASS) \
    X(FishEyeGetParam, bool, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam& stParam), (uSubPort, stParam), false, E, FWD, PASS) \
    /* signature checks, pass-through, housekeeping */ \
    X(SetInitVerifySignatureParams, bool, (::VIDRA::SVAC_X509CertInfo stCert, std::string stGBID), (stCert, stGBID), false, E, FWD, PASS) \
    X(GetSvacStreamInfo, bool, (::VIDRA::SVAC_STREAM_INFO* pInfo), (pInfo), false, E, FWD, PASS) \
    X(Tptm_Interface, bool, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), false, EP, FWD, HAND) \
    X(DelMessageFromMap, void, (), (), void(), E, FWD, PASS) \
    /* the operations that decide (input, stop, deletion, sync group, remembered audio registration) */ \
    X(InputStreamData, ::VIDRA::InputStreamResult, (unsigned char* pData, unsigned int uLen), (pData, uLen), ::VIDRA::INPUT_STREAM_FAILED, W, HAND, PASS) \
    X(RefusedInput, void, (bool bRefuse), (bRefuse), void(), W, HAND, PASS) \
    X(Stop, void, (), (), void(), W, HAND, HAND) \
    X(DelPlayStreamBase, void, (), (), void(), NONE, HAND, PASS) \
    X(IsEnable, bool, (), (), false, NONE, HAND, PASS) \
    X(AddToSyncGroup, bool, (int iGroup), (iGroup), false, W, HAND, PASS) \
    X(QuitSyncGroup, bool, (), (), false, W, HAND, PASS) \
    X(IsInSyncGroup, bool, (), (), false, NONE, HAND, PASS) \
    X(RegisterAudioDataVolumeCallBack, bool, (int iTag, ::VIDRA::AudioDataVolumeCallBackFunc pCallBack, void* pUser, unsigned long ulMode, void* pReserved), (iTag, pCallBack, pUser, ulMode, pReserved), false, E, HAND, PASS)
// clang-format on
