// PlayStreamSlots.h — the catalogue of the virtual operations of every stream
// player (CPlayStreamBase), in slot order; slot 0 is the virtual destructor.
//
// One line per operation:
//   X(slot, impl, return type, name, (parameters), (argument names), default)
// impl says where the body lives:
//   PURE     every player implements it;
//   DEFAULT  the base returns `default` and changes nothing, a player may override;
//   BASE     the base has a real body (the five play-control setters).
// The base class declares its virtual operations from this list, test doubles
// override them from it, and forwarding fronts can call them from it, so the
// order and the signatures are written here only. Operations marked n/c are
// reached by nothing in the library. Only types, no behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

// clang-format off
#define VIDRA_PLAY_STREAM_SLOTS(X) \
    X(1, PURE, std::uint32_t, GetDecoderCompany, (), (), ) /* n/c */ \
    X(2, PURE, ::VIDRA::InputStreamResult, InputStreamData, (unsigned char* pData, unsigned int uLen), (pData, uLen), ) \
    X(3, PURE, void, Stop, (), (), ) \
    X(4, PURE, bool, SetSmallEagleEyeMode, (int iMode), (iMode), ) \
    X(5, PURE, bool, SetSmallEagleEyeRotate, (::VIDRA::SRTRANSFERPARAM& stParam), (stParam), ) \
    X(6, PURE, bool, SetDecDataCallBack, (::VIDRA::DecDataCallBackFunc pCallBack, void* pUser), (pCallBack, pUser), ) \
    X(7, PURE, bool, SetDisplayCallBackYUV, (::VIDRA::DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser), (pCallBack, bSplit, pUser), ) \
    X(8, PURE, bool, SetAdditionDataCallBack, (int iType, ::VIDRA::AdditionDataCallBackFunc pCallBack, void* pUser), (iType, pCallBack, pUser), ) \
    X(9, PURE, bool, RegisterAudioDataVolumeCallBack, (int iTag, ::VIDRA::AudioDataVolumeCallBackFunc pCallBack, void* pUser, unsigned long ulMode, void* pReserved), (iTag, pCallBack, pUser, ulMode, pReserved), ) \
    X(10, PURE, bool, AddToSyncGroup, (int iGroup), (iGroup), ) \
    X(11, PURE, bool, QuitSyncGroup, (), (), ) \
    X(12, PURE, int, SetSupplementaryTimeZone, (int iTimeZone), (iTimeZone), ) \
    X(13, PURE, int, GetSupplementaryTimeZone, (int* pTimeZone), (pTimeZone), ) \
    X(14, PURE, bool, Pause, (bool bPause), (bPause), ) \
    X(15, PURE, bool, Fast, (int iDecodeType, int iThrowFrame), (iDecodeType, iThrowFrame), ) \
    X(16, PURE, bool, Slow, (int iDecodeType, int iThrowFrame), (iDecodeType, iThrowFrame), ) \
    X(17, PURE, bool, DefaultDecodeType, (), (), ) /* n/c */ \
    X(18, PURE, bool, UserDefinedDecodeType, (int iDecodeType, int iThrowFrame), (iDecodeType, iThrowFrame), ) /* n/c */ \
    X(19, PURE, int, SetStreamStartTime, (int iType, std::int64_t llTime, std::string strParam, bool bFlag), (iType, llTime, strParam, bFlag), ) \
    X(20, PURE, int, SetSpeedTo, (int iSpeed, int iDecodeType, int iThrowFrame, int* pErr), (iSpeed, iDecodeType, iThrowFrame, pErr), ) \
    X(21, PURE, bool, Frame, (), (), ) \
    X(22, PURE, bool, Normal, (bool bFrame), (bFrame), ) \
    X(23, PURE, bool, ReversePlay, (bool bReverse, HWND hWnd, int iMode), (bReverse, hWnd, iMode), ) \
    X(24, PURE, std::int64_t, GetOSDTime, (), (), ) \
    X(25, PURE, std::uint32_t, GetPlayedTime, (), (), ) \
    X(26, PURE, bool, SetPlayedTime, (unsigned int uTime), (uTime), ) \
    X(27, PURE, bool, IsPlayStreamCompleted, (), (), ) \
    X(28, PURE, void, ClearBuf, (int iType), (iType), ) \
    X(29, PURE, std::uint64_t, GetRemainBuffer, (), (), ) \
    X(30, PURE, bool, GetBufferValue, (int iType, std::uint64_t& ullValue), (iType, ullValue), ) \
    X(31, PURE, void, RefusedInput, (bool bRefuse), (bRefuse), ) \
    X(32, PURE, bool, SetDecodeEngineEx, (int iEngine), (iEngine), ) /* n/c */ \
    X(33, PURE, int, GetDecodeEngineEx, (), (), ) /* n/c */ \
    X(34, PURE, bool, ThrowBFrame, (unsigned int uNum), (uNum), ) \
    X(35, PURE, bool, SetDisplayBuf, (unsigned int uSize), (uSize), ) \
    X(36, PURE, bool, RefreshPlay, (), (), ) \
    X(37, PURE, bool, GetPictureSize, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), ) \
    X(38, PURE, bool, GetFrameRate, (unsigned int& uRate), (uRate), ) \
    X(39, PURE, bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), ) \
    X(40, PURE, bool, SetRegion, (unsigned int uRegionNum, const std::string& strRegion), (uRegionNum, strRegion), ) \
    X(41, PURE, std::string, GetRegion, (unsigned int uRegionNum), (uRegionNum), ) \
    X(42, PURE, bool, DrawGraph, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), ) \
    X(43, PURE, bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph), (uRegionNum, iGraphId, strXml, bAddGraph), ) \
    X(44, PURE, int, GetGraphNum, (unsigned int uRegionNum), (uRegionNum), ) \
    X(45, PURE, bool, SetDisplayRegion, (float fLeft, float fTop, float fRight, float fBottom, HWND hWnd), (fLeft, fTop, fRight, fBottom, hWnd), ) \
    X(46, PURE, bool, SetDisplayRegionEx, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), ) \
    X(47, PURE, bool, EnterDigitalZoom, (HWND hDestWnd, bool bCall), (hDestWnd, bCall), ) \
    X(48, PURE, bool, LeaveDigitalZoom, (), (), ) \
    X(49, PURE, bool, DisplayOnAnotherWindow, (unsigned int uRegionNum, HWND hDestWnd, bool bEnable), (uRegionNum, hDestWnd, bEnable), ) \
    X(50, PURE, void, GetDisplayParam, (std::vector<::VIDRA::DisplayParam>& vecParam), (vecParam), ) \
    X(51, DEFAULT, bool, OpenPOS, (), (), false) \
    X(52, DEFAULT, bool, ClosePOS, (), (), false) \
    X(53, DEFAULT, bool, SetShowPrivateDataOnCapture, (int iType, bool bShow), (iType, bShow), false) \
    X(54, DEFAULT, bool, OpenTemperaryRenader, (), (), false) \
    X(55, DEFAULT, bool, CloseTemperaryRenader, (), (), false) \
    X(56, DEFAULT, bool, OpenIVS, (), (), false) \
    X(57, DEFAULT, bool, CloseIVS, (), (), false) \
    X(58, DEFAULT, bool, OpenSmartAnalyze, (), (), false) \
    X(59, DEFAULT, bool, CloseSmartAnalyze, (), (), false) \
    X(60, DEFAULT, bool, OpenPictureRender, (), (), false) \
    X(61, DEFAULT, bool, ClosePictureRender, (), (), false) \
    X(62, DEFAULT, bool, OpenRenderPrivateData, (int iType), (iType), false) \
    X(63, DEFAULT, bool, RenderPrivateData, (int iType, bool bOpen), (iType, bOpen), false) \
    X(64, DEFAULT, bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), false) \
    X(65, DEFAULT, bool, CloseRenderPrivateData, (int iType), (iType), false) \
    X(66, DEFAULT, bool, SetColorParam, (::VIDRA::COLOR_PARAM& stColor), (stColor), false) \
    X(67, DEFAULT, bool, SetVideoEnhance, (int iType, bool bEnable), (iType, bEnable), false) \
    X(68, DEFAULT, bool, SetEnhanceParamConfig, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), false) \
    X(69, DEFAULT, bool, SetEnhanceRegion, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), false) \
    X(70, PURE, bool, Snapshot, (const ::VIDRA::SnapshotParam& stParam), (stParam), ) \
    X(71, PURE, bool, OpenSound, (bool bShare), (bShare), ) \
    X(72, PURE, bool, CloseSound, (bool bShare), (bShare), ) \
    X(73, PURE, bool, SetVolume, (unsigned short usVolume), (usVolume), ) \
    X(74, PURE, unsigned short, GetVolume, (), (), ) \
    X(75, DEFAULT, bool, SetCustomHighSpeed, (int iSpeed), (iSpeed), false) /* n/c */ \
    X(76, DEFAULT, int, GetFasterSpeed, (), (), -1) /* n/c */ \
    X(77, PURE, int, GetSlowerSpeed, (), (), ) /* n/c */ \
    X(78, PURE, int, GetCustomSpeedValue, (), (), ) /* n/c */ \
    X(79, PURE, bool, IsTopSpeed, (), (), ) /* n/c */ \
    X(80, PURE, bool, SetDisplayLostFrames, (int iModeType, int iDisFrameRate, int iFlag), (iModeType, iDisFrameRate, iFlag), ) \
    X(81, PURE, bool, SetDecodeThreadNum, (unsigned int uThreads), (uThreads), ) \
    X(82, PURE, void, SetThrowErrStreamFlag, (int iFlag), (iFlag), ) \
    X(83, PURE, bool, SetPlayHandle, (HWND hWnd, bool bFlag), (hWnd, bFlag), ) \
    X(84, PURE, std::int64_t, GetCurPlayTime, (), (), ) \
    X(85, PURE, bool, StartPlayHandle, (HWND hWnd), (hWnd), ) \
    X(86, PURE, bool, SetRotate, (int iRegionNum, int iAngle), (iRegionNum, iAngle), ) \
    X(87, PURE, bool, SetIVSDataCallBack, (const char* szDllPath, bool bOpen), (szDllPath, bOpen), ) \
    X(88, PURE, bool, SetStretchPlay, (int iInterface, int iMillisecond, int& iResult), (iInterface, iMillisecond, iResult), ) \
    X(89, PURE, bool, SetInitVerifySignatureParams, (::VIDRA::SVAC_X509CertInfo stCert, std::string stGBID), (stCert, stGBID), ) \
    X(90, PURE, bool, GetSvacStreamInfo, (::VIDRA::SVAC_STREAM_INFO* pInfo), (pInfo), ) \
    X(91, PURE, void, KeepDecodeResource, (), (), ) \
    X(92, PURE, bool, FishEyeEnable, (), (), ) \
    X(93, PURE, bool, FishEyeDisable, (), (), ) \
    X(94, PURE, bool, FishEyeDelPort, (unsigned int uSubPort), (uSubPort), ) \
    X(95, PURE, bool, FishEyeSetWnd, (unsigned int uSubPort, void* hWnd), (uSubPort, hWnd), ) \
    X(96, PURE, bool, FishEyeSetDecodeType, (bool bGpu), (bGpu), ) \
    X(97, PURE, int, FishEyeSetParam, (::VIDRA::FishEyeCorrectType eCorrect, ::VIDRA::FishEyePlaceType ePlace, void* hWnd, int iParam), (eCorrect, ePlace, hWnd, iParam), ) \
    X(98, PURE, bool, FishEyeSetParamOnly, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam stParam), (uSubPort, stParam), ) \
    X(99, PURE, bool, FishEyeDrag, (int iType, const ::VIDRA::FISHEYEPTZPoint& ptFrom, const ::VIDRA::FISHEYEPTZPoint& ptTo, unsigned int uSubPort), (iType, ptFrom, ptTo, uSubPort), ) \
    X(100, PURE, bool, FishEyeCaptureBySubPort, (unsigned int uSubPort, unsigned int uType, const char* szFileName), (uSubPort, uType, szFileName), ) \
    X(101, PURE, bool, FishEyeSetCurrentPTZPort, (unsigned int uSubPort), (uSubPort), ) \
    X(102, PURE, bool, FishEyeGetCurrentPTZPort, (::VIDRA::FISHEYEPTZPoint& ptPosition, unsigned int& uSubPort), (ptPosition, uSubPort), ) \
    X(103, PURE, bool, FishEyeSetPTZOutLineShowMode, (::VIDRA::FishEyeTagFECShowMode eMode), (eMode), ) \
    X(104, PURE, bool, FishEyeGetViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eType, pValue), ) \
    X(105, PURE, bool, FishEyeSetViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float fValue), (uSubPort, eType, fValue), ) \
    X(106, PURE, bool, FishEyeGetSpecialViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeSpecialViewType eView, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eView, eType, pValue), ) \
    X(107, PURE, bool, FishEyeSet3DModelParam, (unsigned int uSubPort, ::VIDRA::FishEys3DModelParam eType, float fValue), (uSubPort, eType, fValue), ) \
    X(108, PURE, bool, FishEyeSetCorrectEffect, (unsigned int uSubPort, ::VIDRA::FishEyeCorrectEffect eEffect, float fValue), (uSubPort, eEffect, fValue), ) \
    X(109, PURE, bool, FishEyeSetDisplayRegion, (unsigned int uSubPort, unsigned int uType, unsigned long ulRegionNum, RECT* pRect, HWND hDestWnd, int iEnable), (uSubPort, uType, ulRegionNum, pRect, hDestWnd, iEnable), ) \
    X(110, PURE, bool, FishEyePTZ2WindowEx, (unsigned int uSubPort, unsigned int uSubPort2, ::VIDRA::FishEyetagPTZParam stPoint1, ::VIDRA::FishEyetagPTZParam stPoint2, ::VIDRA::FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY), (uSubPort, uSubPort2, stPoint1, stPoint2, stPoint3, fWinX, fWinY), ) \
    X(111, PURE, bool, FishEyeScan, (unsigned int uSubPort, float fAngle, float& fX, float& fY, ::VIDRA::FishEyePlaceType ePlace), (uSubPort, fAngle, fX, fY, ePlace), ) \
    X(112, PURE, bool, FishEyeGetParam, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam& stParam), (uSubPort, stParam), ) \
    X(113, PURE, bool, WndResolutionChange, (int iWidth, int iHeight), (iWidth, iHeight), ) \
    X(114, BASE, void, SetStatusInfo, (bool bPause, bool bFrame, bool bReversePlay, int iPlaySpeed), (bPause, bFrame, bReversePlay, iPlaySpeed), ) \
    X(115, BASE, void, SetPause, (bool bPause), (bPause), ) \
    X(116, BASE, void, SetFrame, (bool bFrame), (bFrame), ) \
    X(117, BASE, void, SetReversePlay, (bool bReversePlay), (bReversePlay), ) \
    X(118, BASE, void, SetPlaySpeed, (int iPlaySpeed), (iPlaySpeed), ) \
    X(119, DEFAULT, bool, SetDecodeFrameType, (int iType), (iType), false) \
    X(120, PURE, bool, Tptm_Interface, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), ) \
    X(121, PURE, void, DelMessageFromMap, (), (), )
// clang-format on
