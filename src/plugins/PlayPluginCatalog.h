// PlayPluginCatalog.h — the 109 operations of the play-plugin interface, in slot
// order: X(slot, brisal, result type, name, (parameters)).
//
// The one catalogue of the interface: CPlayPluginBase declares its pure
// operations from it, the plugins declare their overrides from it, and the
// tests generate their recording double and their per-slot rows from it, so
// the slot order cannot drift between them. The brisal column says what
// Brisal's player library does with the slot: OWN, the Brisal plugin has a
// body of its own; REFUSED, the library cannot serve it and the plugin answers
// with the one refusal (0x0E487919 stored, the warning "<name> is unsupport.",
// false or nothing, no argument read, no output written). A user dispatches
// on the column by pasting it onto a macro name (NAME_##brisal), as
// core/SlotMacros.h does with impl. Pure declarations.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/PluginRecords.h"

// clang-format off
#define PLAY_PLUGIN_SLOTS(X) \
    X(0, OWN, bool, SetStreamOpenMode, (int eStreamMode)) \
    X(1, REFUSED, bool, SetGlobalBaseTime, (KP_SYSTEM_TIME* pstTime)) \
    X(2, OWN, bool, SetDisplayBuf, (UINT iBufferNum)) \
    X(3, OWN, bool, OpenStream, (BYTE* pHead, UINT iBufSize, UINT nBufPoolSize, std::string strTraceInfo, std::string strGbId)) \
    X(4, OWN, bool, InputStreamData, (BYTE* pBuf, UINT uSize)) \
    X(5, OWN, DWORD, GetSourceBufferRemain, ()) \
    X(6, OWN, DWORD, GetBufferValue, (UINT nBufType)) \
    X(7, OWN, bool, ResetSourceBuffer, (int iValue)) \
    X(8, OWN, std::int64_t, GetSpecialData, ()) \
    X(9, OWN, std::int64_t, GetSpecialDataEx, ()) \
    X(10, OWN, bool, OpenFile, (std::string strFilePath)) \
    X(11, OWN, float, GetFilePlayPos, ()) \
    X(12, OWN, bool, SetFilePlayPos, (float fRelativePos)) \
    X(13, OWN, bool, SetPlayedTimeEx, (UINT nTime)) \
    X(14, OWN, DWORD, GetFileTime, ()) \
    X(15, OWN, DWORD, GetFilePlayedTime, ()) \
    X(16, OWN, bool, FileOneByOneBack, ()) \
    X(17, REFUSED, bool, IsPlayReady, ()) \
    X(18, REFUSED, bool, SetDelayPlayTime, (UINT uDelayTime)) \
    X(19, REFUSED, void, SetPlayReady, ()) \
    X(20, REFUSED, bool, DisplayLostFrames, (int nModeType, int nDisFrameRate, int bFlag)) \
    X(21, OWN, bool, Play, (HWND hWnd)) \
    X(22, OWN, bool, Stop, ()) \
    X(23, OWN, bool, Slow, ()) \
    X(24, OWN, bool, Fast, ()) \
    X(25, OWN, bool, Pause, (bool bPause)) \
    X(26, OWN, bool, OneByOne, ()) \
    X(27, REFUSED, bool, ReversePlay, (int iMode)) \
    X(28, OWN, bool, RefreshPlay, ()) \
    X(29, OWN, DWORD, GetCurrentFrameRate, ()) \
    X(30, OWN, bool, GetPictureSize, (UINT& uWidth, UINT& uHeight)) \
    X(31, OWN, bool, GetColorParam, (int* pBrightness, int* pContrast, int* pSaturation, int* pHue)) \
    X(32, REFUSED, bool, SetColorParam, (int iRegionNum, int iBrightness, int iContrast, int iSaturation, int iHue)) \
    X(33, OWN, bool, ThrowBFrameNum, (int iBFrameNum)) \
    X(34, OWN, bool, SetPlaySound, ()) \
    X(35, OWN, bool, SetStopSound, ()) \
    X(36, OWN, bool, SetPlaySoundShare, ()) \
    X(37, OWN, bool, SetStopSoundShare, ()) \
    X(38, OWN, WORD, GetVolume, ()) \
    X(39, OWN, bool, SetVolume, (int iVolume)) \
    X(40, OWN, bool, SetSecretKey, (int iKeyType, const char* pKey, int iKeyLen)) \
    X(41, OWN, bool, EnterDigitalZoom, (HWND hWnd, UINT uRegionNum, PluginDrawCB pfnDraw, void* pUser)) \
    X(42, OWN, bool, LeaveDigitalZoom, (UINT uRegionNum)) \
    X(43, OWN, bool, SetDisplayZoom, (UINT uRegionNum, RECT* pSrcRect, HWND hDestWnd, bool bEnable)) \
    X(44, OWN, bool, SetDecodeFrameType, (int iFrameType)) \
    X(45, REFUSED, bool, SkipErrorData, (int bSkip)) \
    X(46, REFUSED, bool, SetDemuxModel, (UINT nIdemuxType, int bTrue)) \
    X(47, OWN, bool, RenderPrivateData, (int iIntelType, bool bTrue)) \
    X(48, REFUSED, bool, RenderPrivateDataEx, (int iIntelType, int nSubType, bool bTrue)) \
    X(49, REFUSED, bool, SetSycGroup, (int iGroupIndex)) \
    X(50, REFUSED, bool, SetSupplementaryTimeZone, (int iTimeZone)) \
    X(51, REFUSED, bool, GetSupplementaryTimeZone, (int* pTimeZone)) \
    X(52, REFUSED, bool, SetRotateAngle, (int iRegionNum, int iRotateCmd)) \
    X(53, REFUSED, bool, SetDecodeEngineEx, (int iDecodeEngine)) \
    X(54, REFUSED, bool, SetDecodeERC, (int iLevel, UINT nDisplayErrPercentage)) \
    X(55, REFUSED, bool, SetRunTimeInfoCallbackType, (int nModule, UINT nType, int nFlag)) \
    X(56, OWN, bool, SetDisplayRegion, (int nRegionNum, RECT stSrcRect, HWND hDestWnd, bool bEnable)) \
    X(57, REFUSED, bool, SetOverlayPriInfoFlag, (int iIntelType, bool bShow)) \
    X(58, REFUSED, bool, SetStretchPlay, (int interfaceType, int iMillisecond)) \
    X(59, REFUSED, bool, SetPlayHandle, (HWND hWnd)) \
    X(60, REFUSED, void, TransDecodeOrDisplayMode, (int iDecodeType, int iDisplayType, std::string& strDecodeEngine, std::string& strDisplayEngine)) \
    X(61, REFUSED, bool, GetDecodeOrDisplayMode, (UINT* pDecodeType, UINT* pDisplayType)) \
    X(62, REFUSED, void, GetConfigValue, (DecodeConfigValue& stConfigValue)) \
    X(63, REFUSED, void, GetKavloConfig, ()) \
    X(64, REFUSED, bool, IdleAutoRefresh, (bool bEnableAuto, int iWaitTime)) \
    X(65, REFUSED, bool, SetDecodeOrDisplayMode, (UINT nDecodeType, UINT nDisplayEngine)) \
    X(66, REFUSED, bool, GetEngineSupportEx, (KP_ENGINE_SUPPORT_EX* pstEngineSupport)) \
    X(67, REFUSED, bool, SR_SetConfig, (UINT nCfgType, void* pConfig)) \
    X(68, REFUSED, bool, SR_Capture, (UINT nCfgType, const char* pFileName)) \
    X(69, REFUSED, bool, SR_Rotate, (KP_SR_TRANSFORM_LIST* pstTransformList)) \
    X(70, REFUSED, bool, VIE_SetModuConfig, (int iModuFlag, bool bEnable)) \
    X(71, REFUSED, bool, VIE_SetRegion, (LONG nRegNum, RECT* pRect)) \
    X(72, REFUSED, bool, VIE_GetModuConfig, (int* piModuFlag)) \
    X(73, REFUSED, bool, VIE_SetParaConfig, (VIDRA::VIE_MODULE_PARAM* pstParam)) \
    X(74, OWN, bool, SnapShot, (PluginSnapshotParam* pstSnapParam, PluginSnapshotCB pfnSnap, void* pUser)) \
    X(75, REFUSED, bool, SetDisplayCallBackYUV, (PluginDisplayYUVCB pfnDisplayYUV, bool bEnable, void* pUser)) \
    X(76, OWN, bool, SetDrawCallback, (UINT nRegionNum, PluginDrawCB pfnDraw, void* pUser)) \
    X(77, OWN, bool, SetFileEndCallback, (PluginFileEndCB pfnFileEnd, void* pUser)) \
    X(78, OWN, bool, SetEncTypeChangeCallBack, (PluginEncTypeChangeCB pfnEncTypeChange, void* pUser)) \
    X(79, OWN, bool, SetDecodeDataCallBack, (PluginDecodeDataCB pfnDecodeData, void* pUser)) \
    X(80, REFUSED, bool, SetRunTimeInfoCallBackEx, (int nModule, PluginRunTimeInfoCB pfnRunTimeInfo, void* pUser)) \
    X(81, REFUSED, bool, SetAdditionDataCallBack, (int iSyncType, PluginAdditionDataCB pfnAdditionData, void* pUser)) \
    X(82, OWN, bool, SetDisplayCallBack, (PluginDisplayCB pfnDisplay, void* pUser)) \
    X(83, REFUSED, bool, RegisterAudioPlayDBCallBack, (int iMode, PluginAudioPlayDBCB pfnAudioPlayDB, void* pUser)) \
    X(84, REFUSED, bool, FishEyeGetSubPort, (UINT* pnSubPort, int emPlaceType, int emCorrectType)) \
    X(85, REFUSED, bool, FishEyeSetCallBack, (UINT nSubPort, PluginFishEyeCB pfnFishEye, void* pUser)) \
    X(86, REFUSED, bool, FishEyeEnable, ()) \
    X(87, REFUSED, bool, FishEyeDisable, ()) \
    X(88, REFUSED, bool, FishEyeDelPort, (UINT uSubPort)) \
    X(89, REFUSED, bool, FishEyeSetConfig, (bool bGPUDecode)) \
    X(90, REFUSED, bool, FishEyeSetParam, (UINT uSubPort, VIDRA::FishEyeFecParam* pstParam)) \
    X(91, REFUSED, bool, FishEyeGetParam, (UINT uSubPort, VIDRA::FishEyeFecParam* pstParam)) \
    X(92, REFUSED, bool, FishEyeCapture, (UINT uSubPort, UINT nType, const char* pFileName)) \
    X(93, REFUSED, bool, FishEyeSetCurrentPTZPort, (UINT nSubPort)) \
    X(94, REFUSED, bool, FishEyeGetCurrentPTZPort, (float fPositionX, float fPositionY, UINT* pnPort)) \
    X(95, REFUSED, bool, FishEyeSetPTZOutLineShowMode, (int nPTZShowMode)) \
    X(96, REFUSED, bool, FishEyeGetViewParam, (UINT nSubPort, int enViewParamType, float* pfValue)) \
    X(97, REFUSED, bool, FishEyeSetViewParam, (UINT nSubPort, int enViewParamType, float fValue)) \
    X(98, REFUSED, bool, FishEyeGetSpecialViewParam, (UINT nSubPort, int enSVType, int enVPType, float* pfValue)) \
    X(99, REFUSED, bool, FishEyeSet3DModelParam, (UINT nSubPort, int enType, float fValue)) \
    X(100, REFUSED, bool, FishEyeSetCorrectEffect, (UINT nSubPort, int nCorrectEffect, float fValue)) \
    X(101, REFUSED, bool, FishEyeSetDisplayRegion, (UINT nSubPort, UINT nType, UINT nRegionNum, RECT* pSrcRect, HWND hDestWnd, bool bEnable)) \
    X(102, REFUSED, bool, FishEyePTZ2WindowEx, (UINT nSubPortF, UINT nSubPortS, VIDRA::FishEyetagPTZParam stRefOrigin, VIDRA::FishEyetagPTZParam stRefWindow, VIDRA::FishEyetagPTZParam stWindow, float* pfXWindow, float* pfYWindow)) \
    X(103, REFUSED, bool, FishEyeScan, (UINT uSubPort, float fAngle, float* pfWindowX, float* pfWindowY, int iPlaceType)) \
    X(104, REFUSED, bool, FishEyeSetWnd, (UINT uSubPort, HWND hWnd)) \
    X(105, REFUSED, bool, WndResolutionChange, ()) \
    X(106, REFUSED, bool, SetDisplayEngine, (UINT nDisplayEngine)) \
    X(107, REFUSED, bool, TptmInterface, (int iPort, const char* strFunName, int iSize, char* pResult, int* pResultLen)) \
    X(108, REFUSED, bool, SetWatermarkFont, (const std::string& strWatermarkJson))
// clang-format on

// The number of slots the Brisal plugin refuses.
#define PLAY_PLUGIN_COUNT_BRISAL(slot, brisal, result, name, params) PLAY_PLUGIN_COUNT_BRISAL_##brisal
#define PLAY_PLUGIN_COUNT_BRISAL_OWN
// Pasting the brisal column onto PLAY_PLUGIN_COUNT_BRISAL_ picks one of two macros, so a row
// tagged REFUSED turns into +1 and a row tagged OWN turns into nothing. Slot 1 becomes
// PLAY_PLUGIN_COUNT_BRISAL_REFUSED, hence +1, while slot 2 becomes PLAY_PLUGIN_COUNT_BRISAL_OWN
// and vanishes. An operand of ## is not macro-expanded first, so the tag is taken exactly as the
// row spells it. A misspelt or third tag would form a name that no macro defines, and the count
// below would then fail to compile instead of quietly leaving the row out.
#define PLAY_PLUGIN_COUNT_BRISAL_REFUSED +1
// The leading 0 gives the chain of +1 terms something to start from and keeps the initializer
// valid even if no row were REFUSED. Slots 0 to 2 (OWN, REFUSED, OWN) expand to 0 +1, and by slot
// 20 the sum is 5, from slot 1 and slots 17 to 20. The parentheses around each parameter list keep
// its commas from splitting the row into extra macro arguments. The counting macros are expanded
// here, at the point of use, so they must stay defined up to this line; the #undef lines after it
// keep them from leaking into files that include this header.
constexpr int kBrisalRefusedSlotCount = 0 PLAY_PLUGIN_SLOTS(PLAY_PLUGIN_COUNT_BRISAL);
#undef PLAY_PLUGIN_COUNT_BRISAL_REFUSED
#undef PLAY_PLUGIN_COUNT_BRISAL_OWN
#undef PLAY_PLUGIN_COUNT_BRISAL
// The total can be checked by runs of REFUSED rows: slot 1 (1), 17 to 20 (4), 27 (1), 32 (1), 45
// to 46 (2), 48 to 55 (8), 57 to 73 (17), 75 (1), 80 to 81 (2) and 83 to 108 (26) make 63, which
// leaves 46 of the 109 slots OWN. Retagging a single row stops the build until the number here,
// and its copy in the message, is changed too. Only the total is compared: if one row moves to OWN
// while another moves to REFUSED, the sum is still 63 and this check passes.
static_assert(kBrisalRefusedSlotCount == 63, "the Brisal plugin refuses 63 slots");
