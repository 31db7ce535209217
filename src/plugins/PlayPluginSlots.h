// PlayPluginSlots.h — the 109 operations of the play-plugin interface, in slot
// order: X(slot, result type, name, (parameters)).
//
// The one catalogue of the interface: CPlayPluginBase declares its pure
// operations from it, the plugins declare their overrides from it, and the
// tests generate their recording double and their per-slot rows from it, so
// the slot order cannot drift between them. Pure declarations.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/PluginRecords.h"

// clang-format off
#define PLAY_PLUGIN_SLOTS(X) \
    X(0, bool, SetStreamOpenMode, (int eStreamMode)) \
    X(1, bool, SetGlobalBaseTime, (KP_SYSTEM_TIME* pstTime)) \
    X(2, bool, SetDisplayBuf, (UINT iBufferNum)) \
    X(3, bool, OpenStream, (BYTE* pHead, UINT iBufSize, UINT nBufPoolSize, std::string strTraceInfo, std::string strGbId)) \
    X(4, bool, InputStreamData, (BYTE* pBuf, UINT uSize)) \
    X(5, DWORD, GetSourceBufferRemain, ()) \
    X(6, DWORD, GetBufferValue, (UINT nBufType)) \
    X(7, bool, ResetSourceBuffer, (int iValue)) \
    X(8, std::int64_t, GetSpecialData, ()) \
    X(9, std::int64_t, GetSpecialDataEx, ()) \
    X(10, bool, OpenFile, (std::string strFilePath)) \
    X(11, float, GetFilePlayPos, ()) \
    X(12, bool, SetFilePlayPos, (float fRelativePos)) \
    X(13, bool, SetPlayedTimeEx, (UINT nTime)) \
    X(14, DWORD, GetFileTime, ()) \
    X(15, DWORD, GetFilePlayedTime, ()) \
    X(16, bool, FileOneByOneBack, ()) \
    X(17, bool, IsPlayReady, ()) \
    X(18, bool, SetDelayPlayTime, (UINT uDelayTime)) \
    X(19, void, SetPlayReady, ()) \
    X(20, bool, DisplayLostFrames, (int nModeType, int nDisFrameRate, int bFlag)) \
    X(21, bool, Play, (HWND hWnd)) \
    X(22, bool, Stop, ()) \
    X(23, bool, Slow, ()) \
    X(24, bool, Fast, ()) \
    X(25, bool, Pause, (bool bPause)) \
    X(26, bool, OneByOne, ()) \
    X(27, bool, ReversePlay, (int iMode)) \
    X(28, bool, RefreshPlay, ()) \
    X(29, DWORD, GetCurrentFrameRate, ()) \
    X(30, bool, GetPictureSize, (UINT& uWidth, UINT& uHeight)) \
    X(31, bool, GetColorParam, (int* pBrightness, int* pContrast, int* pSaturation, int* pHue)) \
    X(32, bool, SetColorParam, (int iRegionNum, int iBrightness, int iContrast, int iSaturation, int iHue)) \
    X(33, bool, ThrowBFrameNum, (int iBFrameNum)) \
    X(34, bool, SetPlaySound, ()) \
    X(35, bool, SetStopSound, ()) \
    X(36, bool, SetPlaySoundShare, ()) \
    X(37, bool, SetStopSoundShare, ()) \
    X(38, WORD, GetVolume, ()) \
    X(39, bool, SetVolume, (int iVolume)) \
    X(40, bool, SetSecretKey, (int iKeyType, const char* pKey, int iKeyLen)) \
    X(41, bool, EnterDigitalZoom, (HWND hWnd, UINT uRegionNum, PluginDrawCB pfnDraw, void* pUser)) \
    X(42, bool, LeaveDigitalZoom, (UINT uRegionNum)) \
    X(43, bool, SetDisplayZoom, (UINT uRegionNum, RECT* pSrcRect, HWND hDestWnd, bool bEnable)) \
    X(44, bool, SetDecodeFrameType, (int iFrameType)) \
    X(45, bool, SkipErrorData, (int bSkip)) \
    X(46, bool, SetDemuxModel, (UINT nIdemuxType, int bTrue)) \
    X(47, bool, RenderPrivateData, (int iIntelType, bool bTrue)) \
    X(48, bool, RenderPrivateDataEx, (int iIntelType, int nSubType, bool bTrue)) \
    X(49, bool, SetSycGroup, (int iGroupIndex)) \
    X(50, bool, SetSupplementaryTimeZone, (int iTimeZone)) \
    X(51, bool, GetSupplementaryTimeZone, (int* pTimeZone)) \
    X(52, bool, SetRotateAngle, (int iRegionNum, int iRotateCmd)) \
    X(53, bool, SetDecodeEngineEx, (int iDecodeEngine)) \
    X(54, bool, SetDecodeERC, (int iLevel, UINT nDisplayErrPercentage)) \
    X(55, bool, SetRunTimeInfoCallbackType, (int nModule, UINT nType, int nFlag)) \
    X(56, bool, SetDisplayRegion, (int nRegionNum, RECT stSrcRect, HWND hDestWnd, bool bEnable)) \
    X(57, bool, SetOverlayPriInfoFlag, (int iIntelType, bool bShow)) \
    X(58, bool, SetStretchPlay, (int interfaceType, int iMillisecond)) \
    X(59, bool, SetPlayHandle, (HWND hWnd)) \
    X(60, void, TransDecodeOrDisplayMode, (int iDecodeType, int iDisplayType, std::string& strDecodeEngine, std::string& strDisplayEngine)) \
    X(61, bool, GetDecodeOrDisplayMode, (UINT* pDecodeType, UINT* pDisplayType)) \
    X(62, void, GetConfigValue, (DecodeConfigValue& stConfigValue)) \
    X(63, void, GetKavloConfig, ()) \
    X(64, bool, IdleAutoRefresh, (bool bEnableAuto, int iWaitTime)) \
    X(65, bool, SetDecodeOrDisplayMode, (UINT nDecodeType, UINT nDisplayEngine)) \
    X(66, bool, GetEngineSupportEx, (KP_ENGINE_SUPPORT_EX* pstEngineSupport)) \
    X(67, bool, SR_SetConfig, (UINT nCfgType, void* pConfig)) \
    X(68, bool, SR_Capture, (UINT nCfgType, const char* pFileName)) \
    X(69, bool, SR_Rotate, (KP_SR_TRANSFORM_LIST* pstTransformList)) \
    X(70, bool, VIE_SetModuConfig, (int iModuFlag, bool bEnable)) \
    X(71, bool, VIE_SetRegion, (LONG nRegNum, RECT* pRect)) \
    X(72, bool, VIE_GetModuConfig, (int* piModuFlag)) \
    X(73, bool, VIE_SetParaConfig, (VIDRA::VIE_MODULE_PARAM* pstParam)) \
    X(74, bool, SnapShot, (PluginSnapshotParam* pstSnapParam, PluginSnapshotCB pfnSnap, void* pUser)) \
    X(75, bool, SetDisplayCallBackYUV, (PluginDisplayYUVCB pfnDisplayYUV, bool bEnable, void* pUser)) \
    X(76, bool, SetDrawCallback, (UINT nRegionNum, PluginDrawCB pfnDraw, void* pUser)) \
    X(77, bool, SetFileEndCallback, (PluginFileEndCB pfnFileEnd, void* pUser)) \
    X(78, bool, SetEncTypeChangeCallBack, (PluginEncTypeChangeCB pfnEncTypeChange, void* pUser)) \
    X(79, bool, SetDecodeDataCallBack, (PluginDecodeDataCB pfnDecodeData, void* pUser)) \
    X(80, bool, SetRunTimeInfoCallBackEx, (int nModule, PluginRunTimeInfoCB pfnRunTimeInfo, void* pUser)) \
    X(81, bool, SetAdditionDataCallBack, (int iSyncType, PluginAdditionDataCB pfnAdditionData, void* pUser)) \
    X(82, bool, SetDisplayCallBack, (PluginDisplayCB pfnDisplay, void* pUser)) \
    X(83, bool, RegisterAudioPlayDBCallBack, (int iMode, PluginAudioPlayDBCB pfnAudioPlayDB, void* pUser)) \
    X(84, bool, FishEyeGetSubPort, (UINT* pnSubPort, int emPlaceType, int emCorrectType)) \
    X(85, bool, FishEyeSetCallBack, (UINT nSubPort, PluginFishEyeCB pfnFishEye, void* pUser)) \
    X(86, bool, FishEyeEnable, ()) \
    X(87, bool, FishEyeDisable, ()) \
    X(88, bool, FishEyeDelPort, (UINT uSubPort)) \
    X(89, bool, FishEyeSetConfig, (bool bGPUDecode)) \
    X(90, bool, FishEyeSetParam, (UINT uSubPort, VIDRA::FishEyeFecParam* pstParam)) \
    X(91, bool, FishEyeGetParam, (UINT uSubPort, VIDRA::FishEyeFecParam* pstParam)) \
    X(92, bool, FishEyeCapture, (UINT uSubPort, UINT nType, const char* pFileName)) \
    X(93, bool, FishEyeSetCurrentPTZPort, (UINT nSubPort)) \
    X(94, bool, FishEyeGetCurrentPTZPort, (float fPositionX, float fPositionY, UINT* pnPort)) \
    X(95, bool, FishEyeSetPTZOutLineShowMode, (int nPTZShowMode)) \
    X(96, bool, FishEyeGetViewParam, (UINT nSubPort, int enViewParamType, float* pfValue)) \
    X(97, bool, FishEyeSetViewParam, (UINT nSubPort, int enViewParamType, float fValue)) \
    X(98, bool, FishEyeGetSpecialViewParam, (UINT nSubPort, int enSVType, int enVPType, float* pfValue)) \
    X(99, bool, FishEyeSet3DModelParam, (UINT nSubPort, int enType, float fValue)) \
    X(100, bool, FishEyeSetCorrectEffect, (UINT nSubPort, int nCorrectEffect, float fValue)) \
    X(101, bool, FishEyeSetDisplayRegion, (UINT nSubPort, UINT nType, UINT nRegionNum, RECT* pSrcRect, HWND hDestWnd, bool bEnable)) \
    X(102, bool, FishEyePTZ2WindowEx, (UINT nSubPortF, UINT nSubPortS, VIDRA::FishEyetagPTZParam stRefOrigin, VIDRA::FishEyetagPTZParam stRefWindow, VIDRA::FishEyetagPTZParam stWindow, float* pfXWindow, float* pfYWindow)) \
    X(103, bool, FishEyeScan, (UINT uSubPort, float fAngle, float* pfWindowX, float* pfWindowY, int iPlaceType)) \
    X(104, bool, FishEyeSetWnd, (UINT uSubPort, HWND hWnd)) \
    X(105, bool, WndResolutionChange, ()) \
    X(106, bool, SetDisplayEngine, (UINT nDisplayEngine)) \
    X(107, bool, TptmInterface, (int iPort, const char* strFunName, int iSize, char* pResult, int* pResultLen)) \
    X(108, bool, SetWatermarkFont, (const std::string& strWatermarkJson))
// clang-format on
