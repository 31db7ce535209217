// DecodeProcessMgrCatalog.h — the catalogue of decode-process manager operations
// that are plain forwards to the request sender, written once.
//
// Every row is one operation:
//   X(SLOT, RESULT, NAME, PARAMS, SENDER_CALL, WARN_PREFIX, WARN_ARGS, NEUTRAL)
// SLOT is the virtual slot of the operation in CDecodeProcessBaseMgr (0 for
// a non-virtual one); PARAMS the manager's own parameter list; SENDER_CALL the
// call on the sender that carries the request; WARN_PREFIX and WARN_ARGS the
// bracketed identifying arguments of the warning written when there is no
// sender; NEUTRAL the value returned then.
//
// The managers declare their operations from these lists and define them with
// VIDRA_DPMGR_DEFINE_FORWARD, so the pattern (manager mutex for the whole
// exchange, sender present or warning with kNoSender and the neutral value,
// last-error store untouched) exists once. Tests walk the same lists.
#pragma once

#include <cstdint>
#include <string>

#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "vidra/ResultCodes.h"

// Identifying prefix for the no-sender warning. It has to stay a string literal, because
// VIDRA_DPMGR_DEFINE_FORWARD joins it to the class name and operation name by adjacent-literal
// concatenation. Its single %u needs exactly one UINT from the row, so a row using it must give
// (idResource) as WARN_ARGS; a row without an id, such as stGeneralInterface, pairs an empty
// literal with () instead. With CLASSNAME "CThirdDecodeProcessMgr", FrameBack on resource 7 gives
// "[idResource=7] CThirdDecodeProcessMgr::FrameBack is failed.m_pSendMessageToDP is NULL!".
#define VIDRA_DPMGR_ID "[idResource=%u] "

// Virtual operations of CDecodeProcessBaseMgr after Init/UnInit/CheckInit, in
// slot order (ExitDecodeProcess, slot 38, is a lifecycle step of its own and
// stays outside the list).
#define VIDRA_DPMGR_VIRTUAL_FORWARDS_A(X)                                                                          \
    X(4, bool, SetDecDataCallBack, (UINT idResource, bool bEnable), SetDecDataCallBack(idResource, bEnable),       \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(5, bool, SetDisplayCallBackYUV, (UINT idResource, bool bEnable, int bTrue),                                  \
      SetDisplayCallBackYUV(idResource, bEnable, bTrue), VIDRA_DPMGR_ID, (idResource), false)                      \
    X(6, bool, SetAdditionDataCallBack, (UINT idResource, int type, bool bEnable),                                 \
      SetAdditionDataCallBack(idResource, type, bEnable), VIDRA_DPMGR_ID, (idResource), false)                     \
    X(7, bool, RegisterAudioDataVolumeCallBack, (UINT idResource, bool bEnable, UINT nMode),                       \
      RegisterAudioDataVolumeCallBack(idResource, bEnable, nMode), VIDRA_DPMGR_ID, (idResource), false)            \
    X(8, bool, StartPlay, (UINT idResource, const VIDRA::PlayStreamParam& param), StartPlay(idResource, param),    \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(9, bool, SetSmallEagleEyeMode, (UINT idResource, int mode), SetSmallEagleEyeMode(idResource, mode),          \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(10, bool, SetSmallEagleEyeRotate, (UINT idResource, const VIDRA::SRTRANSFERPARAM& param),                    \
      SetSmallEagleEyeRotate(idResource, param), VIDRA_DPMGR_ID, (idResource), false)                              \
    X(11, bool, Stop, (UINT idResource), Stop(idResource), VIDRA_DPMGR_ID, (idResource), false)                    \
    X(12, bool, Pause, (UINT idResource, bool bPause), Pause(idResource, bPause), VIDRA_DPMGR_ID, (idResource),    \
      false)                                                                                                       \
    X(13, bool, Fast, (UINT idResource), Fast(idResource), VIDRA_DPMGR_ID, (idResource), false)                    \
    X(14, bool, Slow, (UINT idResource), Slow(idResource), VIDRA_DPMGR_ID, (idResource), false)                    \
    X(15, bool, Frame, (UINT idResource), Frame(idResource), VIDRA_DPMGR_ID, (idResource), false)                  \
    X(16, bool, NormalPlay, (UINT idResource, bool bReserve, HWND hWnd, bool bFrame),                              \
      NormalPlay(idResource, bReserve, hWnd, bFrame), VIDRA_DPMGR_ID, (idResource), false)                         \
    X(17, std::int64_t, GetOSDTime, (UINT idResource), GetOSDTime(idResource), VIDRA_DPMGR_ID, (idResource), -1)   \
    X(18, std::int64_t, GetCurPlaySysTime, (UINT idResource), GetCurPlayTime(idResource), VIDRA_DPMGR_ID,          \
      (idResource), -1)                                                                                            \
    X(19, UINT, GetPlayedTime, (UINT idResource), GetPlayedTime(idResource), VIDRA_DPMGR_ID, (idResource),         \
      0xFFFFFFFFu)                                                                                                 \
    X(20, bool, SetPlayedTime, (UINT idResource, UINT uPlayedTime), SetPlayedTime(idResource, uPlayedTime),        \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(21, bool, IsPlayStreamCompleted, (UINT idResource), IsPlayStreamCompleted(idResource), VIDRA_DPMGR_ID,       \
      (idResource), false)                                                                                         \
    X(22, bool, ClearBuffer, (UINT idResource, UINT uBufferType),                                                  \
      ClearBuffer(idResource, static_cast<int>(uBufferType)), VIDRA_DPMGR_ID, (idResource), false)                 \
    X(23, bool, ThrowBFrameNum, (UINT idResource, UINT uBFrameNum), ThrowBFrameNum(idResource, uBFrameNum),        \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(24, bool, SetDisplayBuffer, (UINT idResource, UINT uBufferSize), SetDisplayBuffer(idResource, uBufferSize),  \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(25, bool, GetPictureSize, (UINT idResource, UINT & uWidth, UINT & uHeight),                                  \
      GetPictureSize(idResource, uWidth, uHeight), VIDRA_DPMGR_ID, (idResource), false)                            \
    X(26, bool, SetDisplayRegion,                                                                                  \
      (UINT idResource, UINT uRegionNum, const VIDRA::DisplayRegionPer& region, HWND hWnd, bool bEnable),          \
      SetDisplayRegion(idResource, uRegionNum, region, hWnd, bEnable), VIDRA_DPMGR_ID, (idResource), false)        \
    X(27, bool, DrawGraph, (UINT idResource, GraphParam & graph, const std::string& strGraph),                     \
      DrawGraph(idResource, graph, strGraph), VIDRA_DPMGR_ID, (idResource), false)                                 \
    X(28, bool, ModGraph, (UINT idResource, GraphParam graph, const std::string& strGraph),                        \
      ModGraph(idResource, graph, strGraph), VIDRA_DPMGR_ID, (idResource), false)                                  \
    X(29, UINT, GetGraphNum, (UINT idResource, UINT uRegionNum), GetGraphNum(idResource, uRegionNum),              \
      VIDRA_DPMGR_ID, (idResource), 0xFFFFFFFFu)                                                                   \
    X(30, bool, EnterDigitalZoom, (UINT idResource, HWND hDestWnd, bool bCall),                                    \
      EnterDigitalZoom(idResource, hDestWnd, bCall), VIDRA_DPMGR_ID, (idResource), false)                          \
    X(31, bool, LeaveDigitalZoom, (UINT idResource), LeaveDigitalZoom(idResource), VIDRA_DPMGR_ID, (idResource),   \
      false)                                                                                                       \
    X(32, void, RefusedInput, (UINT idResource, bool bRefused), RefusedInput(idResource, bRefused),                \
      VIDRA_DPMGR_ID, (idResource), 0)                                                                             \
    X(33, bool, SetDecodeEngineEx, (UINT idResource, int iDecodeType), SetDecodeEngineEx(idResource, iDecodeType), \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(34, bool, SetDisplayLostFrames, (UINT idResource, int nModeType, int nDisFrameRate, int bFlag),              \
      SetDisplayLostFrames(idResource, nModeType, nDisFrameRate, bFlag), VIDRA_DPMGR_ID, (idResource), false)      \
    X(35, bool, SetDecodeThreadNum, (UINT idResource, UINT nThreads), SetDecodeThreadNum(idResource, nThreads),    \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(36, bool, Snapshot,                                                                                          \
      (VIDRA::PictureFileInfo & picture, UINT idResource, const VIDRA::SnapshotParam& param),                      \
      Snapshot(picture, idResource, param), VIDRA_DPMGR_ID, (idResource), false)                                   \
    X(37, void, StopSnap, (UINT idResource), StopSnap(idResource), VIDRA_DPMGR_ID, (idResource), 0)

// Second half of the virtual list, split so that ExitDecodeProcess (slot 38) can be declared
// between the two expansions. The declare macros ignore SLOT, so row order alone fixes declaration
// order: a row inserted or moved here shifts the virtuals after it, whatever its number says.
// Reference outputs such as uVolumeOut, iValue, strResult and iResultLen are not written when
// there is no sender, so read them only after success. GetCurPlayTime (56) and GetCurPlaySysTime
// (18) reach the same sender call. Void rows carry 0 as NEUTRAL because static_cast<void>(0) is
// valid in a return.
#define VIDRA_DPMGR_VIRTUAL_FORWARDS_B(X)                                                                          \
    X(39, bool, Refresh, (UINT idResource), Refresh(idResource), VIDRA_DPMGR_ID, (idResource), false)              \
    X(40, bool, RegisterDraw, (UINT idResource, int iRegType, int iDrawType, UINT uRegionNum, HWND hWnd),          \
      RegisterDraw(idResource, iRegType, iDrawType, uRegionNum, hWnd), VIDRA_DPMGR_ID, (idResource), false)        \
    X(41, bool, ControlSound,                                                                                      \
      (UINT idResource, int iControlType, std::uint16_t uVolume, UINT & uVolumeOut, int iShare),                   \
      ControlSound(idResource, iControlType, uVolume, uVolumeOut, iShare), VIDRA_DPMGR_ID, (idResource), false)    \
    X(42, bool, SetDecodeFrameType, (UINT idResource, int iType), SetDecodeFrameType(idResource, iType),           \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(43, bool, CompleteInputData, (UINT idResource), CompleteInputData(idResource), VIDRA_DPMGR_ID, (idResource), \
      false)                                                                                                       \
    X(44, bool, Rotate, (UINT idResource, int iRegionNum, int iRotateAngle),                                       \
      Rotate(idResource, iRegionNum, iRotateAngle), VIDRA_DPMGR_ID, (idResource), false)                           \
    X(45, bool, SetStretchPlay, (UINT idResource, int interfaceType, int iMillisecond, int& iValue),               \
      SetStretchPlay(idResource, interfaceType, iMillisecond, iValue), VIDRA_DPMGR_ID, (idResource), false)        \
    X(46, bool, RenderPrivateData, (UINT idResource, int iType, bool bTrue),                                       \
      RenderPrivateData(idResource, iType, bTrue), VIDRA_DPMGR_ID, (idResource), false)                            \
    X(47, bool, RenderPrivateDataEx, (UINT idResource, int iPrivateDataType, int render_shapr, bool bEnable),      \
      RenderPrivateDataEx(idResource, iPrivateDataType, render_shapr, bEnable), VIDRA_DPMGR_ID, (idResource),      \
      false)                                                                                                       \
    X(48, bool, SetShowPrivateDataOnCapture, (UINT idResource, int iType, bool bTrue),                             \
      SetShowPrivateDataOnCapture(idResource, iType, bTrue), VIDRA_DPMGR_ID, (idResource), false)                  \
    X(49, bool, SetColorParam, (UINT idResource, const VIDRA::COLOR_PARAM& param),                                 \
      SetColorParam(idResource, param), VIDRA_DPMGR_ID, (idResource), false)                                       \
    X(50, bool, SetVideoEnhance, (UINT idResource, int enhance_type, bool bEnable),                                \
      SetVideoEnhance(idResource, enhance_type, bEnable), VIDRA_DPMGR_ID, (idResource), false)                     \
    X(51, bool, SetEnhanceParamConfig, (UINT idResource, const VIDRA::VIE_MODULE_PARAM& param),                    \
      SetEnhanceParamConfig(idResource, param), VIDRA_DPMGR_ID, (idResource), false)                               \
    X(52, bool, SetEnhanceRegion, (UINT idResource, int lRectNum, const RECT& rect),                               \
      SetEnhanceRegion(idResource, lRectNum, rect), VIDRA_DPMGR_ID, (idResource), false)                           \
    X(53, bool, SetThrowErrStreamFlag, (UINT idResource, int isThrow), SetThrowErrStreamFlag(idResource, isThrow), \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(54, void, SetLinkRemark, (UINT idResource, const std::string& traceinfo),                                    \
      SetLinkRemark(idResource, traceinfo), VIDRA_DPMGR_ID, (idResource), 0)                                       \
    X(55, bool, SetPlayHandle, (UINT idResource, HWND hWnd), SetPlayHandle(idResource, hWnd), VIDRA_DPMGR_ID,      \
      (idResource), false)                                                                                         \
    X(56, std::int64_t, GetCurPlayTime, (UINT idResource), GetCurPlayTime(idResource), VIDRA_DPMGR_ID,             \
      (idResource), -1)                                                                                            \
    X(57, bool, SetInitVerifySignatureParams,                                                                      \
      (UINT idResource, VIDRA::SVAC_X509CertInfo certInfo, std::string stGBID),                                    \
      SetInitVerifySignatureParams(idResource, VIDRA::SVAC_X509CertInfo(certInfo), stGBID), VIDRA_DPMGR_ID,        \
      (idResource), false)                                                                                         \
    X(58, bool, GetSvacStreamInfo, (UINT idResource), GetSvacStreamInfo(idResource, true), VIDRA_DPMGR_ID,         \
      (idResource), false)                                                                                         \
    X(59, void, SetInstanceType, (UINT idResource, int iType, int iFixtime),                                       \
      SetInstanceType(idResource, iType, iFixtime), VIDRA_DPMGR_ID, (idResource), 0)                               \
    X(60, bool, stGeneralInterface, (int iType, int iParm1, int iParm2),                                           \
      stGeneralInterface(iType, iParm1, iParm2), "", (), false)                                                    \
    X(61, bool, Tptm_Interface,                                                                                    \
      (UINT idResource, const char* szJson, int iJsonLen, std::string& strResult, int& iResultLen),                \
      Tptm_Interface(idResource, szJson, iJsonLen, strResult, iResultLen), VIDRA_DPMGR_ID, (idResource), false)

// Non-virtual operations of CDecodeProcessBaseMgr (both managers).
#define VIDRA_DPMGR_BASE_FORWARDS(X)                                                                               \
    X(0, std::int64_t, GetFileTime, (UINT idResource), GetFileTime(idResource), VIDRA_DPMGR_ID, (idResource), -1)  \
    X(0, std::uint64_t, GetRemainBuffer, (UINT idResource), GetRemainBuffer(idResource), VIDRA_DPMGR_ID,           \
      (idResource), ~std::uint64_t(0))                                                                             \
    X(0, bool, GetBufferValue, (UINT idResource, int buffer_type, std::uint64_t& uValue),                          \
      GetBufferValue(idResource, buffer_type, uValue), VIDRA_DPMGR_ID, (idResource), false)                        \
    X(0, bool, GetFrameRate, (UINT idResource, UINT & uFrameRate), GetCurrentFrameRate(idResource, uFrameRate),    \
      VIDRA_DPMGR_ID, (idResource), false)

// Non-virtual operations of CDecodeProcessOrvOnvifBaseMgr (own-device players).
// SetStreamStartTime answers 1 (done) or 0 (failed); without a sender it
// answers 0, a failure, since callers read any non-zero value as done.
#define VIDRA_DPMGR_ORVONVIF_FORWARDS(X)                                                                           \
    X(0, bool, SetIVSDataCallBack, (UINT idResource, const char* pDllPath, bool bSet),                             \
      SetIVSDataCallBack(idResource, pDllPath, bSet), VIDRA_DPMGR_ID, (idResource), false)                         \
    X(0, bool, SyncControl, (UINT idResource, bool bSync, int iGroupIndex),                                        \
      SyncControl(idResource, bSync, iGroupIndex), VIDRA_DPMGR_ID, (idResource), false)                            \
    X(0, int, SetSupplementaryTimeZone, (UINT idResource, int iTimeZone),                                          \
      SetSupplementaryTimeZone(idResource, iTimeZone), VIDRA_DPMGR_ID, (idResource), kNoSender)                    \
    X(0, int, GetSupplementaryTimeZone, (UINT idResource, int& iTimeZone),                                         \
      GetSupplementaryTimeZone(idResource, iTimeZone), VIDRA_DPMGR_ID, (idResource), kNoSender)                    \
    X(0, int, SetStreamStartTime,                                                                                  \
      (UINT idResource, int iType, std::int64_t tmStartTime, std::string strParam, bool bRepeatGOP),               \
      SetStreamStartTime(idResource, iType, tmStartTime, strParam, bRepeatGOP) ? 1 : 0, VIDRA_DPMGR_ID,            \
      (idResource), 0)                                                                                             \
    X(0, bool, FishEyeEnable, (UINT idResource, bool bEnable), FishEyeEnable(idResource, bEnable), VIDRA_DPMGR_ID, \
      (idResource), false)                                                                                         \
    X(0, bool, FishEyeSetDecodeType, (UINT idResource, bool bGPUDecode),                                           \
      FishEyeSetDecodeType(idResource, bGPUDecode), VIDRA_DPMGR_ID, (idResource), false)                           \
    X(0, bool, FishEyeGetSubPort, (UINT idResource, UINT & uSubPort, int iPlaceType, int iCorrectType),            \
      FishEyeGetSubPort(idResource, uSubPort, iPlaceType, iCorrectType), VIDRA_DPMGR_ID, (idResource), false)      \
    X(0, bool, FishEyeDeleteSubPort, (UINT idResource, UINT uSubPort), FishEyeDeleteSubPort(idResource, uSubPort), \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(0, bool, FishEyeSetParam, (UINT idResource, UINT uSubPort, const VIDRA::FishEyeFecParam& param),             \
      FishEyeSetParam(idResource, uSubPort, param), VIDRA_DPMGR_ID, (idResource), false)                           \
    X(0, int, FishEyeGetParam, (UINT idResource, VIDRA::FishEyeFecParam & param, UINT uSubPort),                   \
      FishEyeGetParam(idResource, &param, uSubPort), VIDRA_DPMGR_ID, (idResource), kNoSender)                      \
    X(0, int, FishEyeSetWnd, (UINT idResource, UINT uSubPort, HWND hWnd),                                          \
      FishEyeSetWnd(idResource, uSubPort, hWnd), VIDRA_DPMGR_ID, (idResource), kNoSender)                          \
    X(0, bool, FishEyeCapture, (UINT idResource, UINT uSubPort, UINT nType, const char* szFileName),               \
      FishEyeCapture(idResource, uSubPort, nType, szFileName), VIDRA_DPMGR_ID, (idResource), false)                \
    X(0, bool, FishEyeSetCurrentPTZPort, (UINT idResource, UINT uSubPort),                                         \
      FishEyeSetCurrentPTZPort(idResource, uSubPort), VIDRA_DPMGR_ID, (idResource), false)                         \
    X(0, bool, FishEyeGetCurrentPTZPort, (UINT idResource, float fPositionX, float fPositionY, UINT& uSubPort),    \
      FishEyeGetCurrentPTZPort(idResource, fPositionX, fPositionY, uSubPort), VIDRA_DPMGR_ID, (idResource), false) \
    X(0, bool, FishEyeSetPTZOutLineShowMode, (UINT idResource, int iShowMode),                                     \
      FishEyeSetPTZOutLineShowMode(idResource, iShowMode), VIDRA_DPMGR_ID, (idResource), false)                    \
    X(0, bool, FishEyeSetConfig, (UINT idResource, int iType), FishEyeSetConfig(idResource, iType),                \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(0, bool, FishEyeGetViewParam, (UINT idResource, UINT nSubPort, int enViewParamType, float& fValue),          \
      FishEyeGetViewParam(idResource, nSubPort, enViewParamType, fValue), VIDRA_DPMGR_ID, (idResource), false)     \
    X(0, bool, FishEyeSetViewParam, (UINT idResource, UINT nSubPort, int enViewParamType, float fValue),           \
      FishEyeSetViewParam(idResource, nSubPort, enViewParamType, fValue), VIDRA_DPMGR_ID, (idResource), false)     \
    X(0, bool, FishEyeGetSpecialViewParam,                                                                         \
      (UINT idResource, UINT nSubPort, int enSVType, int enVPType, float& fValue),                                 \
      FishEyeGetSpecialViewParam(idResource, nSubPort, enSVType, enVPType, fValue), VIDRA_DPMGR_ID, (idResource),  \
      false)                                                                                                       \
    X(0, bool, FishEyeSet3DModelParam, (UINT idResource, UINT nSubPort, int enType, float fValue),                 \
      FishEyeSet3DModelParam(idResource, nSubPort, enType, fValue), VIDRA_DPMGR_ID, (idResource), false)           \
    X(0, bool, FishEyeSetCorrectEffect, (UINT idResource, UINT nSubPort, int nCorrectEffect, float fValue),        \
      FishEyeSetCorrectEffect(idResource, nSubPort, nCorrectEffect, fValue), VIDRA_DPMGR_ID, (idResource), false)  \
    X(0, bool, FishEyeSetDisplayRegion,                                                                            \
      (UINT idResource, UINT nSubPort, UINT nType, UINT nRegionNum, const RECT& srcRect, HWND hDestWnd,            \
       int bEnable),                                                                                               \
      FishEyeSetDisplayRegion(idResource, nSubPort, nType, nRegionNum, srcRect, hDestWnd, bEnable),                \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(0, bool, FishEyeScan,                                                                                        \
      (UINT idResource, float& fWindowX, float& fWindowY, UINT uSubPort, float fAngle, int iPlaceType),            \
      FishEyeScan(idResource, fWindowX, fWindowY, uSubPort, fAngle, iPlaceType), VIDRA_DPMGR_ID, (idResource),     \
      false)                                                                                                       \
    X(0, int, FishEyePTZ2WindowEx,                                                                                 \
      (UINT idResource, UINT nSubPortF, UINT nSubPortS, const VIDRA::FishEyetagPTZParam& refOrigin,                \
       const VIDRA::FishEyetagPTZParam& refWindow, const VIDRA::FishEyetagPTZParam& window, float& fWindowX,       \
       float& fWindowY),                                                                                           \
      FishEyePTZ2WindowEx(idResource, nSubPortF, nSubPortS, refOrigin, refWindow, window, fWindowX, fWindowY),     \
      VIDRA_DPMGR_ID, (idResource), kNoSender)

// Own operations of CThirdDecodeProcessMgr (other-vendor players).
#define VIDRA_DPMGR_THIRD_FORWARDS(X)                                                                              \
    X(0, bool, StartPlayLocalFile, (UINT idResource, const std::string& strFilePath, HWND hWnd),                   \
      StartPlayLocalFile(idResource, strFilePath, hWnd), VIDRA_DPMGR_ID, (idResource), false)                      \
    X(0, bool, FrameBack, (UINT idResource), FrameBack(idResource), VIDRA_DPMGR_ID, (idResource), false)           \
    X(0, bool, SetStreamStartTime,                                                                                 \
      (UINT idResource, int iType, std::int64_t tmStartTime, std::string strParam, bool bRepeatGOP),               \
      SetStreamStartTime(idResource, iType, tmStartTime, strParam, bRepeatGOP), VIDRA_DPMGR_ID, (idResource),      \
      false)                                                                                                       \
    X(0, bool, SetPlayPos, (UINT idResource, int iPos), SetPlayPos(idResource, iPos), VIDRA_DPMGR_ID,              \
      (idResource), false)                                                                                         \
    X(0, int, GetPlayPos, (UINT idResource), GetPlayPos(idResource), VIDRA_DPMGR_ID, (idResource), kNoSender)      \
    X(0, bool, SetPlayedTimeEx, (UINT idResource, UINT time_sec), SetPlayedTimeEx(idResource, time_sec),           \
      VIDRA_DPMGR_ID, (idResource), false)                                                                         \
    X(0, bool, SetCurrentFrame, (UINT idResource, UINT frame_idx), SetCurrentFrame(idResource, frame_idx),         \
      VIDRA_DPMGR_ID, (idResource), false)

// Declaration of one row inside a class body.
#define VIDRA_DPMGR_DECLARE_VIRTUAL(slot, R, Name, Params, Call, Prefix, Args, Neutral) virtual R Name Params;
// Takes the same eight parameters as a row, so it can be passed directly as X, but uses just R,
// Name and Params. Params arrives in its own parentheses, which keeps its commas from splitting
// the macro arguments and doubles as the function's parameter list: the GetPlayPos row becomes int
// GetPlayPos(UINT idResource); with its own semicolon, so rows need no separator. It adds no
// virtual, which suits the lists whose slot is 0. VIDRA_DPMGR_DEFINE_FORWARD cannot be passed as X
// this way: it takes the class and class text first and no slot, so it needs a small adapter
// macro.
#define VIDRA_DPMGR_DECLARE(slot, R, Name, Params, Call, Prefix, Args, Neutral) R Name Params;

// Turns a row's WARN_ARGS into trailing log arguments. It is written in front of Args without
// parentheses of its own, since those in the row complete the call: (idResource) yields ",
// idResource" after the format string, while the () of stGeneralInterface yields nothing.
// __VA_OPT__ emits the comma only when there are arguments; a plain comma would leave a dangling
// one in the empty case and break the log call. It needs a preprocessor with C++20 __VA_OPT__
// support. WARN_ARGS must therefore stay parenthesised in every row, even when empty.
#define VIDRA_DPMGR_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

// Definition of one row as a member of CLASS; CLASSNAME is the class text that
// the warning names.
#define VIDRA_DPMGR_DEFINE_FORWARD(CLASS, CLASSNAME, R, Name, Params, Call, Prefix, Args, Neutral)                 \
    R CLASS::Name Params {                                                                                         \
        ORX_Guard guard(m_mutex);                                                                                  \
        if (m_pSendMessageToDP != nullptr) return static_cast<R>(m_pSendMessageToDP->Call);                       \
        LOG_WARN_CODE(std::string(), kNoSender,                                                                    \
                      Prefix CLASSNAME "::" #Name " is failed.m_pSendMessageToDP is NULL!"                         \
                      VIDRA_DPMGR_COMMA_ARGS Args);                                                                \
        return static_cast<R>(Neutral);                                                                            \
    }
