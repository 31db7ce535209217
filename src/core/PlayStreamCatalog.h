// PlayStreamCatalog.h — the one catalogue of the stream operations: the
// virtual slots of every stream player (CPlayStreamBase), in slot order (slot
// 0 is the virtual destructor), each beside what the stream front
// (CPlayStreamImpl) and the exported CPlayStream make of it, and among them the
// operations that are not slots (the base's reads beside the slot they go
// with, the front's own at the end). So a signature is written once, here.
//
// One row per operation:
//   X(slot, impl, return type, name, (parameters), (argument names), default,
//     no-player value, line, body, facade)
// slot: the slot number; "-" for a row that is not a slot.
// impl, where the player's side lives:
//   PURE     a slot every player implements ("= 0" in the base);
//   DEFAULT  a slot whose base body returns `default` and changes nothing; a
//            player may override it;
//   BASE     a slot with a real body in PlayStreamBase.cpp (the five
//            play-control setters);
//   READ     not a slot: a non-virtual read of the base's state (the base's
//            own inline accessor), forwarded by the front like a slot;
//   FRONT    not a slot: the front alone has it.
// default: the DEFAULT slot's result; empty for every other row.
// no-player value: what the front returns while it holds no player ("-": no
//   front operation).
// line, written by the front while it holds no player:
//   W     warning "[iHandle=%d] play object is null, please make sure already play!",
//         kNotPlaying as the line's code and in the last-error store;
//   WN    the same warning, the store left alone;
//   E     error "play object is null, please make sure already play!" with
//         kNotPlaying as the line's code, the store left alone;
//   EP    the line of E, and kNotPlaying in the store;
//   NONE  no line (the operation needs no player);
//   -     the row has no front operation.
// body of the CPlayStreamImpl operation (VIDRA_PLAY_STREAM_FRONT_DEFINE):
//   FWD      under the call lock, the player's operation of the row's name with
//            the row's arguments, its result returned; without a player the
//            line and the no-player value;
//   VFWD     the same, declared virtual (the five fisheye operations that the
//            exported class reaches through the front's table of virtual
//            operations);
//   VOID     FWD, the player's result dropped: the front returns void;
//   REG      FWD for a data-callback registration, which then, with the call
//            lock released, waits until a delivery of the replaced callback
//            that is in flight has returned (CCallBackFence);
//   HAND     written by hand in fronts/PlayStreamImpl.cpp (it does more than
//            forward), declared from the row;
//   NOFRONT  the front has no operation of this name (the slot is reached by
//            a hand-written front operation, by another part of the library,
//            or by nothing).
// facade, the exported CPlayStream method (VIDRA_PLAY_STREAM_FACADE_DEFINE):
//   PASS     the front's signature, returns the front's result;
//   CONST    the same as a const method;
//   STATUS   returns int: 0 for true, else the last error (kPlayOperationFailed
//            when the store holds 0);
//   HAND     written by hand in api/PlayStream.cpp;
//   NOFRONT  none.
// Operations marked n/c are reached by nothing in the library.
//
// Each expansion serves one place: the base's declarations (VIDRA_SLOT_DECLARE,
// SlotMacros.h) and DEFAULT bodies; the players' (VIDRA_SLOT_OVERRIDE); the
// front's declarations and bodies, below (they name the front's members: its
// call lock, its player pointer, NoPlayer); the facade's bodies (the shared
// VIDRA_FACADE_DEFINE_*, SlotMacros.h). The tests walk the catalogue (every
// front row without a player, every FWD row with a recording player, the slot
// list). Compile-time only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/SlotMacros.h"
#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

// clang-format off
#define VIDRA_PLAY_STREAM_CATALOG(X) \
    X(1, PURE, std::uint32_t, GetDecoderCompany, (), (), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(2, PURE, ::VIDRA::InputStreamResult, InputStreamData, (unsigned char* pData, unsigned int uLen), (pData, uLen), , ::VIDRA::INPUT_STREAM_FAILED, W, HAND, PASS) \
    X(3, PURE, void, Stop, (), (), , void(), W, HAND, HAND) \
    X(-, READ, bool, IsPlay, (), (), , false, W, FWD, CONST) \
    X(4, PURE, bool, SetSmallEagleEyeMode, (int iMode), (iMode), , false, W, FWD, PASS) \
    X(5, PURE, bool, SetSmallEagleEyeRotate, (::VIDRA::SRTRANSFERPARAM& stParam), (stParam), , false, W, FWD, STATUS) \
    X(6, PURE, bool, SetDecDataCallBack, (::VIDRA::DecDataCallBackFunc pCallBack, void* pUser), (pCallBack, pUser), , false, W, REG, PASS) \
    X(7, PURE, bool, SetDisplayCallBackYUV, (::VIDRA::DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser), (pCallBack, bSplit, pUser), , false, W, REG, PASS) \
    X(8, PURE, bool, SetAdditionDataCallBack, (int iType, ::VIDRA::AdditionDataCallBackFunc pCallBack, void* pUser), (iType, pCallBack, pUser), , false, W, REG, PASS) \
    X(9, PURE, bool, RegisterAudioDataVolumeCallBack, (int iTag, ::VIDRA::AudioDataVolumeCallBackFunc pCallBack, void* pUser, unsigned long ulMode, void* pReserved), (iTag, pCallBack, pUser, ulMode, pReserved), , false, E, HAND, PASS) \
    X(10, PURE, bool, AddToSyncGroup, (int iGroup), (iGroup), , false, W, HAND, PASS) \
    X(11, PURE, bool, QuitSyncGroup, (), (), , false, W, HAND, PASS) \
    X(12, PURE, int, SetSupplementaryTimeZone, (int iTimeZone), (iTimeZone), , static_cast<int>(::VIDRA::kNotPlaying), W, FWD, PASS) \
    X(13, PURE, int, GetSupplementaryTimeZone, (int* pTimeZone), (pTimeZone), , static_cast<int>(::VIDRA::kNotPlaying), W, FWD, PASS) \
    X(14, PURE, bool, Pause, (bool bPause), (bPause), , false, W, FWD, PASS) \
    X(-, READ, bool, IsPause, (), (), , false, W, FWD, CONST) \
    X(15, PURE, bool, Fast, (int iDecodeType, int iThrowFrame), (iDecodeType, iThrowFrame), , -, -, NOFRONT, NOFRONT) \
    X(16, PURE, bool, Slow, (int iDecodeType, int iThrowFrame), (iDecodeType, iThrowFrame), , -, -, NOFRONT, NOFRONT) \
    X(17, PURE, bool, DefaultDecodeType, (), (), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(18, PURE, bool, UserDefinedDecodeType, (int iDecodeType, int iThrowFrame), (iDecodeType, iThrowFrame), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(19, PURE, int, SetStreamStartTime, (int iType, std::int64_t llTime, std::string strParam, bool bFlag), (iType, llTime, strParam, bFlag), , static_cast<int>(::VIDRA::kNotPlaying), E, FWD, PASS) \
    X(20, PURE, int, SetSpeedTo, (int iSpeed, int iDecodeType, int iThrowFrame, int* pErr), (iSpeed, iDecodeType, iThrowFrame, pErr), , 0, W, HAND, PASS) \
    X(-, READ, int, GetPlaySpeed, (), (), , static_cast<int>(::VIDRA::kNotPlaying), WN, FWD, CONST) \
    X(21, PURE, bool, Frame, (), (), , false, W, FWD, PASS) \
    X(-, READ, bool, IsFrame, (), (), , false, W, FWD, CONST) \
    X(22, PURE, bool, Normal, (bool bFrame), (bFrame), , false, W, FWD, PASS) \
    X(23, PURE, bool, ReversePlay, (bool bReverse, HWND hWnd, int iMode), (bReverse, hWnd, iMode), , false, W, FWD, PASS) \
    X(24, PURE, std::int64_t, GetOSDTime, (), (), , -1, W, FWD, CONST) \
    X(25, PURE, std::uint32_t, GetPlayedTime, (), (), , 0xFFFFFFFFu, W, FWD, CONST) \
    X(26, PURE, bool, SetPlayedTime, (unsigned int uTime), (uTime), , false, W, FWD, PASS) \
    X(27, PURE, bool, IsPlayStreamCompleted, (), (), , false, W, FWD, CONST) \
    X(28, PURE, void, ClearBuf, (int iType), (iType), , void(), W, FWD, PASS) \
    X(29, PURE, std::uint64_t, GetRemainBuffer, (), (), , 0xFFFFFFFFFFFFFFFFull, W, FWD, PASS) \
    X(30, PURE, bool, GetBufferValue, (int iType, std::uint64_t& ullValue), (iType, ullValue), , false, W, FWD, PASS) \
    X(31, PURE, void, RefusedInput, (bool bRefuse), (bRefuse), , void(), W, HAND, PASS) \
    X(32, PURE, bool, SetDecodeEngineEx, (int iEngine), (iEngine), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(33, PURE, int, GetDecodeEngineEx, (), (), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(34, PURE, bool, ThrowBFrame, (unsigned int uNum), (uNum), , false, W, FWD, PASS) \
    X(35, PURE, bool, SetDisplayBuf, (unsigned int uSize), (uSize), , false, W, FWD, PASS) \
    X(36, PURE, bool, RefreshPlay, (), (), , false, W, FWD, CONST) \
    X(37, PURE, bool, GetPictureSize, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), , false, W, FWD, PASS) \
    X(38, PURE, bool, GetFrameRate, (unsigned int& uRate), (uRate), , false, W, FWD, PASS) \
    X(39, PURE, bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), , false, W, FWD, PASS) \
    X(40, PURE, bool, SetRegion, (unsigned int uRegionNum, const std::string& strRegion), (uRegionNum, strRegion), , false, W, FWD, PASS) \
    X(41, PURE, std::string, GetRegion, (unsigned int uRegionNum), (uRegionNum), , -, -, NOFRONT, NOFRONT) \
    X(42, PURE, bool, DrawGraph, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), , false, W, HAND, PASS) \
    X(43, PURE, bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph), (uRegionNum, iGraphId, strXml, bAddGraph), , false, W, HAND, PASS) \
    X(44, PURE, int, GetGraphNum, (unsigned int uRegionNum), (uRegionNum), , static_cast<int>(::VIDRA::kNotPlaying), W, FWD, PASS) \
    X(45, PURE, bool, SetDisplayRegion, (float fLeft, float fTop, float fRight, float fBottom, HWND hWnd), (fLeft, fTop, fRight, fBottom, hWnd), , false, W, FWD, PASS) \
    X(46, PURE, bool, SetDisplayRegionEx, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), , false, W, FWD, PASS) \
    X(47, PURE, bool, EnterDigitalZoom, (HWND hDestWnd, bool bCall), (hDestWnd, bCall), , false, W, FWD, PASS) \
    X(48, PURE, bool, LeaveDigitalZoom, (), (), , -, -, NOFRONT, NOFRONT) \
    X(-, FRONT, bool, LeaveDigtalZoom, (), (), , false, W, HAND, PASS) /* the name the client knows; reaches slot 48 */ \
    X(49, PURE, bool, DisplayOnAnotherWindow, (unsigned int uRegionNum, HWND hDestWnd, bool bEnable), (uRegionNum, hDestWnd, bEnable), , false, W, FWD, PASS) \
    X(50, PURE, void, GetDisplayParam, (std::vector<::VIDRA::DisplayParam>& vecParam), (vecParam), , void(), W, FWD, PASS) \
    X(51, DEFAULT, bool, OpenPOS, (), (), false, false, W, FWD, PASS) \
    X(52, DEFAULT, bool, ClosePOS, (), (), false, false, W, FWD, PASS) \
    X(53, DEFAULT, bool, SetShowPrivateDataOnCapture, (int iType, bool bShow), (iType, bShow), false, false, W, FWD, HAND) \
    X(54, DEFAULT, bool, OpenTemperaryRenader, (), (), false, false, W, FWD, PASS) \
    X(55, DEFAULT, bool, CloseTemperaryRenader, (), (), false, false, W, FWD, PASS) \
    X(56, DEFAULT, bool, OpenIVS, (), (), false, false, W, FWD, PASS) \
    X(57, DEFAULT, bool, CloseIVS, (), (), false, false, W, FWD, PASS) \
    X(58, DEFAULT, bool, OpenSmartAnalyze, (), (), false, false, W, FWD, PASS) \
    X(59, DEFAULT, bool, CloseSmartAnalyze, (), (), false, false, W, FWD, PASS) \
    X(60, DEFAULT, bool, OpenPictureRender, (), (), false, false, W, FWD, PASS) \
    X(61, DEFAULT, bool, ClosePictureRender, (), (), false, false, W, FWD, PASS) \
    X(62, DEFAULT, bool, OpenRenderPrivateData, (int iType), (iType), false, false, W, FWD, PASS) \
    X(63, DEFAULT, bool, RenderPrivateData, (int iType, bool bOpen), (iType, bOpen), false, false, W, FWD, PASS) \
    X(64, DEFAULT, bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), false, false, W, FWD, PASS) \
    X(65, DEFAULT, bool, CloseRenderPrivateData, (int iType), (iType), false, false, W, FWD, PASS) \
    X(66, DEFAULT, bool, SetColorParam, (::VIDRA::COLOR_PARAM& stColor), (stColor), false, false, W, FWD, STATUS) \
    X(67, DEFAULT, bool, SetVideoEnhance, (int iType, bool bEnable), (iType, bEnable), false, false, W, FWD, PASS) \
    X(68, DEFAULT, bool, SetEnhanceParamConfig, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), false, false, W, FWD, PASS) \
    X(69, DEFAULT, bool, SetEnhanceRegion, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), false, false, W, FWD, PASS) \
    X(70, PURE, bool, Snapshot, (const ::VIDRA::SnapshotParam& stParam), (stParam), , false, W, FWD, PASS) \
    X(-, READ, std::string, GetLastSnapshotPath, (), (), , std::string(), W, FWD, CONST) \
    X(-, READ, ::VIDRA::PictureFileInfo, GetLastSnapshotFileInfo, (), (), , ::VIDRA::PictureFileInfo(), W, FWD, CONST) \
    X(71, PURE, bool, OpenSound, (bool bShare), (bShare), , false, W, FWD, PASS) \
    X(72, PURE, bool, CloseSound, (bool bShare), (bShare), , void(), W, VOID, PASS) \
    X(73, PURE, bool, SetVolume, (unsigned short usVolume), (usVolume), , false, W, FWD, PASS) \
    X(74, PURE, unsigned short, GetVolume, (), (), , static_cast<unsigned short>(0xFFFF), W, FWD, CONST) \
    X(75, DEFAULT, bool, SetCustomHighSpeed, (int iSpeed), (iSpeed), false, -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(76, DEFAULT, int, GetFasterSpeed, (), (), -1, -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(77, PURE, int, GetSlowerSpeed, (), (), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(78, PURE, int, GetCustomSpeedValue, (), (), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(79, PURE, bool, IsTopSpeed, (), (), , -, -, NOFRONT, NOFRONT) /* n/c */ \
    X(80, PURE, bool, SetDisplayLostFrames, (int iModeType, int iDisFrameRate, int iFlag), (iModeType, iDisFrameRate, iFlag), , false, W, FWD, PASS) \
    X(81, PURE, bool, SetDecodeThreadNum, (unsigned int uThreads), (uThreads), , false, W, FWD, PASS) \
    X(82, PURE, void, SetThrowErrStreamFlag, (int iFlag), (iFlag), , void(), W, FWD, PASS) \
    X(83, PURE, bool, SetPlayHandle, (HWND hWnd, bool bFlag), (hWnd, bFlag), , false, EP, FWD, PASS) \
    X(84, PURE, std::int64_t, GetCurPlayTime, (), (), , -1, W, FWD, CONST) \
    X(85, PURE, bool, StartPlayHandle, (HWND hWnd), (hWnd), , false, E, FWD, CONST) \
    X(86, PURE, bool, SetRotate, (int iRegionNum, int iAngle), (iRegionNum, iAngle), , false, EP, FWD, HAND) \
    X(87, PURE, bool, SetIVSDataCallBack, (const char* szDllPath, bool bOpen), (szDllPath, bOpen), , false, EP, FWD, HAND) \
    X(88, PURE, bool, SetStretchPlay, (int iInterface, int iMillisecond, int& iResult), (iInterface, iMillisecond, iResult), , false, EP, FWD, STATUS) \
    X(89, PURE, bool, SetInitVerifySignatureParams, (::VIDRA::SVAC_X509CertInfo stCert, std::string stGBID), (stCert, stGBID), , false, E, FWD, PASS) \
    X(90, PURE, bool, GetSvacStreamInfo, (::VIDRA::SVAC_STREAM_INFO* pInfo), (pInfo), , false, E, FWD, PASS) \
    X(91, PURE, void, KeepDecodeResource, (), (), , -, -, NOFRONT, NOFRONT) \
    X(92, PURE, bool, FishEyeEnable, (), (), , false, E, FWD, PASS) \
    X(93, PURE, bool, FishEyeDisable, (), (), , false, E, FWD, PASS) \
    X(94, PURE, bool, FishEyeDelPort, (unsigned int uSubPort), (uSubPort), , false, E, FWD, PASS) \
    X(95, PURE, bool, FishEyeSetWnd, (unsigned int uSubPort, void* hWnd), (uSubPort, hWnd), , false, E, FWD, PASS) \
    X(96, PURE, bool, FishEyeSetDecodeType, (bool bGpu), (bGpu), , false, E, FWD, PASS) \
    X(97, PURE, int, FishEyeSetParam, (::VIDRA::FishEyeCorrectType eCorrect, ::VIDRA::FishEyePlaceType ePlace, void* hWnd, int iParam), (eCorrect, ePlace, hWnd, iParam), , static_cast<int>(::VIDRA::kNotPlaying), E, FWD, PASS) \
    X(98, PURE, bool, FishEyeSetParamOnly, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam stParam), (uSubPort, stParam), , false, E, FWD, PASS) \
    X(99, PURE, bool, FishEyeDrag, (int iType, const ::VIDRA::FISHEYEPTZPoint& ptFrom, const ::VIDRA::FISHEYEPTZPoint& ptTo, unsigned int uSubPort), (iType, ptFrom, ptTo, uSubPort), , false, E, VFWD, PASS) \
    X(100, PURE, bool, FishEyeCaptureBySubPort, (unsigned int uSubPort, unsigned int uType, const char* szFileName), (uSubPort, uType, szFileName), , false, E, VFWD, PASS) \
    X(101, PURE, bool, FishEyeSetCurrentPTZPort, (unsigned int uSubPort), (uSubPort), , false, E, VFWD, PASS) \
    X(102, PURE, bool, FishEyeGetCurrentPTZPort, (::VIDRA::FISHEYEPTZPoint& ptPosition, unsigned int& uSubPort), (ptPosition, uSubPort), , false, E, VFWD, PASS) \
    X(103, PURE, bool, FishEyeSetPTZOutLineShowMode, (::VIDRA::FishEyeTagFECShowMode eMode), (eMode), , false, E, VFWD, PASS) \
    X(104, PURE, bool, FishEyeGetViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eType, pValue), , false, E, FWD, PASS) \
    X(105, PURE, bool, FishEyeSetViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeHRViewParamType eType, float fValue), (uSubPort, eType, fValue), , false, E, FWD, PASS) \
    X(106, PURE, bool, FishEyeGetSpecialViewParam, (unsigned int uSubPort, ::VIDRA::FishEyeSpecialViewType eView, ::VIDRA::FishEyeHRViewParamType eType, float* pValue), (uSubPort, eView, eType, pValue), , false, E, FWD, PASS) \
    X(107, PURE, bool, FishEyeSet3DModelParam, (unsigned int uSubPort, ::VIDRA::FishEys3DModelParam eType, float fValue), (uSubPort, eType, fValue), , false, E, FWD, PASS) \
    X(108, PURE, bool, FishEyeSetCorrectEffect, (unsigned int uSubPort, ::VIDRA::FishEyeCorrectEffect eEffect, float fValue), (uSubPort, eEffect, fValue), , false, E, FWD, PASS) \
    X(109, PURE, bool, FishEyeSetDisplayRegion, (unsigned int uSubPort, unsigned int uType, unsigned long ulRegionNum, RECT* pRect, HWND hDestWnd, int iEnable), (uSubPort, uType, ulRegionNum, pRect, hDestWnd, iEnable), , false, E, FWD, PASS) \
    X(110, PURE, bool, FishEyePTZ2WindowEx, (unsigned int uSubPort, unsigned int uSubPort2, ::VIDRA::FishEyetagPTZParam stPoint1, ::VIDRA::FishEyetagPTZParam stPoint2, ::VIDRA::FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY), (uSubPort, uSubPort2, stPoint1, stPoint2, stPoint3, fWinX, fWinY), , false, E, FWD, PASS) \
    X(111, PURE, bool, FishEyeScan, (unsigned int uSubPort, float fAngle, float& fX, float& fY, ::VIDRA::FishEyePlaceType ePlace), (uSubPort, fAngle, fX, fY, ePlace), , false, E, FWD, PASS) \
    X(112, PURE, bool, FishEyeGetParam, (unsigned int uSubPort, ::VIDRA::FishEyeFecParam& stParam), (uSubPort, stParam), , false, E, FWD, PASS) \
    X(113, PURE, bool, WndResolutionChange, (int iWidth, int iHeight), (iWidth, iHeight), , false, E, FWD, PASS) \
    X(114, BASE, void, SetStatusInfo, (bool bPause, bool bFrame, bool bReversePlay, int iPlaySpeed), (bPause, bFrame, bReversePlay, iPlaySpeed), , void(), E, FWD, PASS) \
    X(115, BASE, void, SetPause, (bool bPause), (bPause), , void(), E, FWD, PASS) \
    X(116, BASE, void, SetFrame, (bool bFrame), (bFrame), , void(), E, FWD, PASS) \
    X(117, BASE, void, SetReversePlay, (bool bReversePlay), (bReversePlay), , void(), E, FWD, PASS) \
    X(118, BASE, void, SetPlaySpeed, (int iPlaySpeed), (iPlaySpeed), , void(), E, FWD, PASS) \
    X(119, DEFAULT, bool, SetDecodeFrameType, (int iType), (iType), false, false, W, FWD, PASS) \
    X(120, PURE, bool, Tptm_Interface, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), , false, EP, FWD, HAND) \
    X(121, PURE, void, DelMessageFromMap, (), (), , void(), E, FWD, PASS) \
    /* not slots: the front's own operations */ \
    X(-, FRONT, void, DelPlayStreamBase, (), (), , void(), NONE, HAND, PASS) \
    X(-, FRONT, bool, IsEnable, (), (), , false, NONE, HAND, PASS) \
    X(-, FRONT, bool, IsInSyncGroup, (), (), , false, NONE, HAND, PASS)
// clang-format on

// The bodies of the DEFAULT slots, in PlayStreamBase.cpp.
#define VIDRA_PLAY_STREAM_DEFAULT_DEFINE(slot, impl, ret, name, params, args, dflt, ...) \
    VIDRA_PLAY_STREAM_DEFAULT_DEFINE_##impl(ret, name, params, args, dflt)
#define VIDRA_PLAY_STREAM_DEFAULT_DEFINE_PURE(ret, name, params, args, dflt)
#define VIDRA_PLAY_STREAM_DEFAULT_DEFINE_BASE(ret, name, params, args, dflt)
#define VIDRA_PLAY_STREAM_DEFAULT_DEFINE_READ(ret, name, params, args, dflt)
#define VIDRA_PLAY_STREAM_DEFAULT_DEFINE_FRONT(ret, name, params, args, dflt)
#define VIDRA_PLAY_STREAM_DEFAULT_DEFINE_DEFAULT(ret, name, params, args, dflt) \
    ret CPlayStreamBase::name params {                                       \
        ::VIDRA::IgnoreSlotArgs args;                                        \
        return dflt;                                                         \
    }

// Keeps its tokens for a row the front has: VIDRA_PLAY_STREAM_IF_FRONT(body)(tokens).
#define VIDRA_PLAY_STREAM_IF_FRONT(body) VIDRA_PLAY_STREAM_IF_FRONT_##body
#define VIDRA_PLAY_STREAM_IF_FRONT_FWD(...) __VA_ARGS__
#define VIDRA_PLAY_STREAM_IF_FRONT_VFWD(...) __VA_ARGS__
#define VIDRA_PLAY_STREAM_IF_FRONT_VOID(...) __VA_ARGS__
#define VIDRA_PLAY_STREAM_IF_FRONT_REG(...) __VA_ARGS__
#define VIDRA_PLAY_STREAM_IF_FRONT_HAND(...) __VA_ARGS__
#define VIDRA_PLAY_STREAM_IF_FRONT_NOFRONT(...)

// The return type of the front's operation (and of a PASS or CONST facade).
#define VIDRA_PLAY_STREAM_FRONT_RET(body, ret) VIDRA_PLAY_STREAM_FRONT_RET_##body(ret)
#define VIDRA_PLAY_STREAM_FRONT_RET_FWD(ret) ret
#define VIDRA_PLAY_STREAM_FRONT_RET_VFWD(ret) ret
#define VIDRA_PLAY_STREAM_FRONT_RET_VOID(ret) void
#define VIDRA_PLAY_STREAM_FRONT_RET_REG(ret) ret
#define VIDRA_PLAY_STREAM_FRONT_RET_HAND(ret) ret
#define VIDRA_PLAY_STREAM_FRONT_RET_NOFRONT(ret) ret

// The front's declarations, inside CPlayStreamImpl.
#define VIDRA_PLAY_STREAM_FRONT_DECLARE(slot, impl, ret, name, params, args, dflt, none, line, body, facade) \
    VIDRA_PLAY_STREAM_FRONT_DECLARE_##body(VIDRA_PLAY_STREAM_FRONT_RET(body, ret), name, params)
#define VIDRA_PLAY_STREAM_FRONT_DECLARE_FWD(ret, name, params) ret name params;
#define VIDRA_PLAY_STREAM_FRONT_DECLARE_VFWD(ret, name, params) virtual ret name params;
#define VIDRA_PLAY_STREAM_FRONT_DECLARE_VOID(ret, name, params) ret name params;
#define VIDRA_PLAY_STREAM_FRONT_DECLARE_REG(ret, name, params) ret name params;
#define VIDRA_PLAY_STREAM_FRONT_DECLARE_HAND(ret, name, params) ret name params;
#define VIDRA_PLAY_STREAM_FRONT_DECLARE_NOFRONT(ret, name, params)

// The front's bodies that forward, in PlayStreamImpl.cpp.
#define VIDRA_PLAY_STREAM_FRONT_DEFINE(slot, impl, ret, name, params, args, dflt, none, line, body, facade) \
    VIDRA_PLAY_STREAM_FRONT_DEFINE_##body(name, VIDRA_PLAY_STREAM_FRONT_RET(body, ret), params, args, none, line)
#define VIDRA_PLAY_STREAM_FRONT_DEFINE_HAND(name, ret, params, args, none, line)
#define VIDRA_PLAY_STREAM_FRONT_DEFINE_NOFRONT(name, ret, params, args, none, line)
#define VIDRA_PLAY_STREAM_FRONT_DEFINE_FWD(name, ret, params, args, none, line) \
    ret CPlayStreamImpl::name params {                                          \
        ORX_Guard callGuard(m_callLock);                                        \
        if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load())                \
            return static_cast<ret>(pPlayer->name args);                        \
        NoPlayer(kLine##line, #name, __LINE__);                                 \
        return none;                                                            \
    }
#define VIDRA_PLAY_STREAM_FRONT_DEFINE_VFWD VIDRA_PLAY_STREAM_FRONT_DEFINE_FWD
#define VIDRA_PLAY_STREAM_FRONT_DEFINE_VOID VIDRA_PLAY_STREAM_FRONT_DEFINE_FWD
#define VIDRA_PLAY_STREAM_FRONT_DEFINE_REG(name, ret, params, args, none, line) \
    ret CPlayStreamImpl::name params {                                          \
        std::shared_ptr<CCallBackFence> pFence;                                 \
        ret result = none;                                                      \
        {                                                                       \
            ORX_Guard callGuard(m_callLock);                                    \
            CPlayStreamBase* pPlayer = m_pPlayStreamBase.load();                \
            if (pPlayer == nullptr) {                                           \
                NoPlayer(kLine##line, #name, __LINE__);                         \
                return none;                                                    \
            }                                                                   \
            pFence = pPlayer->m_pDataCallBackFence;                             \
            result = pPlayer->name args;                                        \
        }                                                                       \
        if (pFence != nullptr) pFence->WaitIdle();                              \
        return result;                                                          \
    }

// The facade's bodies, in api/PlayStream.cpp.
#define VIDRA_PLAY_STREAM_FACADE_DEFINE(slot, impl, ret, name, params, args, dflt, none, line, body, facade) \
    VIDRA_FACADE_DEFINE_##facade(CPlayStream, name, VIDRA_PLAY_STREAM_FRONT_RET(body, ret), params, args)
