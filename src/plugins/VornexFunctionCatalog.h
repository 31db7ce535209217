// VornexFunctionCatalog.h — the catalogue of the maker's player library
// (Kavlo.dll) and what is made from it for its callers: the list of its
// Vornex_ functions, one pointer type per function, the process-wide table of
// atomic pointers, the name a call's lines print, and the read of a port's
// last player error after a failed call.
//
// One entry per exported Vornex_ function, in the order in which the loader
// looks the names up: X(pointer name, exported name, result type, (parameters)).
// The pointer of each function bears its name with "Orv_" in front, as the
// plugins' log lines name it. ORV_Dll_Loader (OrvDllLoader.h) defines the
// table and binds and clears it from this list; the play plugin and the
// record-file player call through it and need nothing else to do so; the
// tests walk the same list; and the simulated player library (peers/kavlo)
// generates its exports from it, so the two sides cannot drift apart.
//
// Functions that this library calls carry the signature that their callers
// use; those it binds but never calls are declared as taking the port alone
// (their real signatures are the player library's affair and nothing here
// depends on them). The player library names Vornex_RegisterDrawFun twice in
// its own catalogue; it is one function, bound once.
//
// Threads: the pointers are atomic, so a caller loads one on any thread
// without a lock, tests it and treats a null one (the library is not loaded,
// or lacks the name) as a failed call. After the unload every pointer is null
// until the next load.
//
// Declarations only, and the table only declared (extern): the peers include
// the list and need none of the library's objects, since they use neither
// the table nor the failure read.
#pragma once

#include <atomic>
#include <cstdint>

#include "plugins/VornexConvert.h"
#include "plugins/VornexTypes.h"
#include "vidra/ResultCodes.h"

// clang-format off
#define VORNEX_FUNCTION_LIST(X) \
    X(Orv_Vornex_GetAbsFrameNum, Vornex_GetAbsFrameNum, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetAbsFrameTime, Vornex_GetAbsFrameTime, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetCropBMP, Vornex_GetCropBMP, BOOL, (LONG nPort, KP_PICTURE_INFO* pPicInfo)) \
    X(Orv_Vornex_GetCropJPEG, Vornex_GetCropJPEG, BOOL, (LONG nPort, KP_PICTURE_INFO* pPicInfo)) \
    X(Orv_Vornex_SetDisplayMode, Vornex_SetDisplayMode, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SpeedNormal, Vornex_SpeedNormal, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDisplayInnerCB, Vornex_SetDisplayInnerCB, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterIVSDrawFunCB, Vornex_RegisterIVSDrawFunCB, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterIVSSurfaceDrawFunCB, Vornex_RegisterIVSSurfaceDrawFunCB, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterIVSTextureDrawFunCB, Vornex_RegisterIVSTextureDrawFunCB, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetVideoWindow, Vornex_SetVideoWindow, BOOL, (LONG nPort, DWORD nRegionNum, HWND hWnd)) \
    X(Orv_Vornex_SetVideoWindowEx, Vornex_SetVideoWindowEx, BOOL, (LONG nPort, DWORD nRegionNum, HWND hWnd, int nReserved)) \
    X(Orv_Vornex_SetDisplayEngine, Vornex_SetDisplayEngine, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetFileTimeEx, Vornex_GetFileTimeEx, BOOL, (LONG nPort, DWORD* pdwStartTime, DWORD* pdwStopTime, DWORD* pdwReserved)) \
    X(Orv_Vornex_GetCurrentFrameRateEx, Vornex_GetCurrentFrameRateEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterDecCallBack, Vornex_RegisterDecCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ConvertToJpeg, Vornex_ConvertToJpeg, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ConvertToBmp, Vornex_ConvertToBmp, BOOL, (LONG nPort)) \
    X(Orv_Vornex_DisplayLostFrames, Vornex_DisplayLostFrames, BOOL, (LONG nPort, int nModeType, int nDisFrameRate, BOOL bFlag)) \
    X(Orv_Vornex_SetDecodeThreadNum, Vornex_SetDecodeThreadNum, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecodeOrDisplayMode, Vornex_SetDecodeOrDisplayMode, BOOL, (LONG nPort, UINT nDecodeType, UINT nDisplayEngine)) \
    X(Orv_Vornex_SetDecodeOrDisplayModeEX, Vornex_SetDecodeOrDisplayModeEX, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetDecodeOrDisplayMode, Vornex_GetDecodeOrDisplayMode, BOOL, (LONG nPort, UINT* pnDecodeType, UINT* pnDisplayEngine)) \
    X(Orv_Vornex_IgnoreHeaderAudioDefine, Vornex_IgnoreHeaderAudioDefine, BOOL, (LONG nPort, BOOL bIgnore)) \
    X(Orv_Vornex_IdleAutoRefresh, Vornex_IdleAutoRefresh, BOOL, (LONG nPort, BOOL bEnableAuto, int iWaitTime)) \
    X(Orv_Vornex_RegisterSurfaceDrawFun, Vornex_RegisterSurfaceDrawFun, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterTextureDrawFun, Vornex_RegisterTextureDrawFun, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDeviceIndex, Vornex_SetDeviceIndex, BOOL, (LONG nPort)) \
    X(Orv_Vornex_QueryFrameTimeInterval, Vornex_QueryFrameTimeInterval, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecodeDropIFrame, Vornex_SetDecodeDropIFrame, BOOL, (LONG nPort)) \
    X(Orv_Vornex_KeepPlaySpeed, Vornex_KeepPlaySpeed, BOOL, (LONG nPort, BOOL bKeep)) \
    X(Orv_Vornex_QueryIntervalOfIFrame, Vornex_QueryIntervalOfIFrame, BOOL, (LONG nPort)) \
    X(Orv_Vornex_PlaySoundEx, Vornex_PlaySoundEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_StopSoundEx, Vornex_StopSoundEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetHardDecodeSurfaceCount, Vornex_SetHardDecodeSurfaceCount, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetMemoryLimit, Vornex_SetMemoryLimit, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAudioPlayedTimeEx, Vornex_SetAudioPlayedTimeEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetAudioFileTime, Vornex_GetAudioFileTime, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetHardDecodeAutoDropFrame, Vornex_SetHardDecodeAutoDropFrame, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDeflash, Vornex_SetDeflash, BOOL, (LONG nPort)) \
    X(Orv_Vornex_EnableIVS, Vornex_EnableIVS, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ClearIVS, Vornex_ClearIVS, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetSyncRef, Vornex_SetSyncRef, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SyncToRef, Vornex_SyncToRef, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetVideoTrackCnt, Vornex_GetVideoTrackCnt, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetVideoTrack, Vornex_SetVideoTrack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetAudioTrackCnt, Vornex_GetAudioTrackCnt, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAudioTrack, Vornex_SetAudioTrack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetVehDecodeLevel, Vornex_SetVehDecodeLevel, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetPort, Vornex_GetPort, BOOL, (LONG* pnPort)) \
    X(Orv_Vornex_FreePort, Vornex_FreePort, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OpenFile, Vornex_OpenFile, BOOL, (LONG nPort, const char* szFileName)) \
    X(Orv_Vornex_CloseFile, Vornex_CloseFile, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OpenStream, Vornex_OpenStream, BOOL, (LONG nPort, BYTE* pFileHeadBuf, DWORD nSize, DWORD nBufPoolSize)) \
    X(Orv_Vornex_CloseStream, Vornex_CloseStream, BOOL, (LONG nPort)) \
    X(Orv_Vornex_InputData, Vornex_InputData, BOOL, (LONG nPort, BYTE* pBuf, DWORD nSize)) \
    X(Orv_Vornex_SetStreamOpenMode, Vornex_SetStreamOpenMode, BOOL, (LONG nPort, DWORD nMode)) \
    X(Orv_Vornex_GetStreamOpenMode, Vornex_GetStreamOpenMode, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetCheckHeadBufLen, Vornex_SetCheckHeadBufLen, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetFileRefCallBack, Vornex_SetFileRefCallBack, BOOL, (LONG nPort, VORNEX_PORT_CB pfnFileRef, void* pUser)) \
    X(Orv_Vornex_GetRefValue, Vornex_GetRefValue, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetRefValueEx, Vornex_GetRefValueEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetRefValue, Vornex_SetRefValue, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetKeyFramePos, Vornex_GetKeyFramePos, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetNextKeyFramePos, Vornex_GetNextKeyFramePos, BOOL, (LONG nPort)) \
    X(Orv_Vornex_Play, Vornex_Play, BOOL, (LONG nPort, HWND hWnd)) \
    X(Orv_Vornex_Stop, Vornex_Stop, BOOL, (LONG nPort)) \
    X(Orv_Vornex_Pause, Vornex_Pause, BOOL, (LONG nPort, DWORD nPause)) \
    X(Orv_Vornex_Fast, Vornex_Fast, BOOL, (LONG nPort)) \
    X(Orv_Vornex_Slow, Vornex_Slow, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OneByOne, Vornex_OneByOne, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OneByOneBack, Vornex_OneByOneBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ReversePlay, Vornex_ReversePlay, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RefreshPlay, Vornex_RefreshPlay, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RefreshPlayEx, Vornex_RefreshPlayEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OpenAudioStretchPlay, Vornex_OpenAudioStretchPlay, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetStretchPlay, Vornex_SetStretchPlay, BOOL, (LONG nPort, int nInterfaceType, float fRate)) \
    X(Orv_Vornex_SetDelayPlayTime, Vornex_SetDelayPlayTime, BOOL, (LONG nPort, UINT uDelayTime)) \
    X(Orv_Vornex_IdleAutoRefreshEx, Vornex_IdleAutoRefreshEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_PlayAudioWaveform, Vornex_PlayAudioWaveform, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterAudioDrawFun, Vornex_RegisterAudioDrawFun, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAutoSmoothPlay, Vornex_SetAutoSmoothPlay, BOOL, (LONG nPort, int nEnable, int nReserved)) \
    X(Orv_Vornex_SetPlayOrBackSwitchMode, Vornex_SetPlayOrBackSwitchMode, BOOL, (LONG nPort, int nMode)) \
    X(Orv_Vornex_PlaySound, Vornex_PlaySound, BOOL, (LONG nPort)) \
    X(Orv_Vornex_StopSound, Vornex_StopSound, BOOL, (void)) \
    X(Orv_Vornex_PlaySoundShare, Vornex_PlaySoundShare, BOOL, (LONG nPort)) \
    X(Orv_Vornex_StopSoundShare, Vornex_StopSoundShare, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetVolume, Vornex_SetVolume, BOOL, (LONG nPort, WORD nVolume)) \
    X(Orv_Vornex_GetVolume, Vornex_GetVolume, WORD, (LONG nPort)) \
    X(Orv_Vornex_AdjustWaveAudio, Vornex_AdjustWaveAudio, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetANRParam, Vornex_SetANRParam, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetPlayPos, Vornex_SetPlayPos, BOOL, (LONG nPort, float fRelativePos)) \
    X(Orv_Vornex_GetPlayPos, Vornex_GetPlayPos, float, (LONG nPort)) \
    X(Orv_Vornex_GetFileTime, Vornex_GetFileTime, DWORD, (LONG nPort)) \
    X(Orv_Vornex_GetPlayedTime, Vornex_GetPlayedTime, DWORD, (LONG nPort)) \
    X(Orv_Vornex_GetPlayedFrames, Vornex_GetPlayedFrames, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetFileTotalFrames, Vornex_GetFileTotalFrames, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetCurrentFrameRate, Vornex_GetCurrentFrameRate, DWORD, (LONG nPort)) \
    X(Orv_Vornex_GetPlayedTimeEx, Vornex_GetPlayedTimeEx, DWORD, (LONG nPort)) \
    X(Orv_Vornex_SetPlayedTimeEx, Vornex_SetPlayedTimeEx, BOOL, (LONG nPort, DWORD nTime)) \
    X(Orv_Vornex_GetCurrentFrameNum, Vornex_GetCurrentFrameNum, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetCurrentFrameNum, Vornex_SetCurrentFrameNum, BOOL, (LONG nPort, DWORD nFrameNum)) \
    X(Orv_Vornex_GetSystemTime, Vornex_GetSystemTime, BOOL, (LONG nPort, KP_SYSTEM_TIME* pstSystemTime)) \
    X(Orv_Vornex_GetSpecialData, Vornex_GetSpecialData, DWORD, (LONG nPort)) \
    X(Orv_Vornex_GetAudioSpecialData, Vornex_GetAudioSpecialData, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetPictureSize, Vornex_GetPictureSize, BOOL, (LONG nPort, LONG* pWidth, LONG* pHeight)) \
    X(Orv_Vornex_SetFileEndCallback, Vornex_SetFileEndCallback, BOOL, (LONG nPort, VORNEX_PORT_CB pfnFileEnd, void* pUser)) \
    X(Orv_Vornex_GetFileTotalTime, Vornex_GetFileTotalTime, BOOL, (LONG nPort, KP_SYSTEM_TIME* pstFirstTime, KP_SYSTEM_TIME* pstLastTime)) \
    X(Orv_Vornex_SetSupplementaryTimeZone, Vornex_SetSupplementaryTimeZone, BOOL, (LONG nPort, int nTimeZone)) \
    X(Orv_Vornex_GetSupplementaryTimeZone, Vornex_GetSupplementaryTimeZone, BOOL, (LONG nPort, int* pnTimeZone)) \
    X(Orv_Vornex_GetTimeZoneInfo, Vornex_GetTimeZoneInfo, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetStreamInfo, Vornex_GetStreamInfo, BOOL, (LONG nPort, int* pnFirstValue, int* pnSecondValue)) \
    X(Orv_Vornex_GetSourceBufferRemain, Vornex_GetSourceBufferRemain, DWORD, (LONG nPort)) \
    X(Orv_Vornex_ResetSourceBuffer, Vornex_ResetSourceBuffer, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetSourceBufCallBack, Vornex_SetSourceBufCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ResetSourceBufFlag, Vornex_ResetSourceBufFlag, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ResetBuffer, Vornex_ResetBuffer, BOOL, (LONG nPort, DWORD nBufType)) \
    X(Orv_Vornex_GetBufferValue, Vornex_GetBufferValue, DWORD, (LONG nPort, DWORD nBufType)) \
    X(Orv_Vornex_SetDisplayBuf, Vornex_SetDisplayBuf, BOOL, (LONG nPort, DWORD nNum)) \
    X(Orv_Vornex_GetDisplayBuf, Vornex_GetDisplayBuf, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetJpegQuality, Vornex_SetJpegQuality, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetBMP, Vornex_GetBMP, BOOL, (LONG nPort, BYTE* pBmpBuf, DWORD dwBufSize, DWORD* pdwBmpSize)) \
    X(Orv_Vornex_GetJPEG, Vornex_GetJPEG, BOOL, (LONG nPort, BYTE* pJpegBuf, DWORD dwBufSize, DWORD* pdwJpegSize)) \
    X(Orv_Vornex_ConvertToBmpFile, Vornex_ConvertToBmpFile, BOOL, (char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType, const char* szFileName)) \
    X(Orv_Vornex_ConvertToJpegFile, Vornex_ConvertToJpegFile, BOOL, (char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType, const char* szFileName)) \
    X(Orv_Vornex_SetDemuxModel, Vornex_SetDemuxModel, BOOL, (LONG nPort, int nIdemuxType, BOOL bSwitch)) \
    X(Orv_Vornex_SetIdemuxPara, Vornex_SetIdemuxPara, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetSecretKey, Vornex_SetSecretKey, BOOL, (LONG nPort, LONG lKeyType, const char* pSecretKey, LONG lKeyLen)) \
    X(Orv_Vornex_ThrowBFrameNum, Vornex_ThrowBFrameNum, BOOL, (LONG nPort, DWORD nNum)) \
    X(Orv_Vornex_SetDecCBStream, Vornex_SetDecCBStream, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecodeFrameType, Vornex_SetDecodeFrameType, BOOL, (LONG nPort, DWORD nFrameType)) \
    X(Orv_Vornex_CheckDiscontinuousFrameNum, Vornex_CheckDiscontinuousFrameNum, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SkipErrorData, Vornex_SkipErrorData, BOOL, (LONG nPort, BOOL bSkip)) \
    X(Orv_Vornex_SetDecodeERC, Vornex_SetDecodeERC, BOOL, (LONG nPort, DWORD nLevel)) \
    X(Orv_Vornex_SetDecodeERCEx, Vornex_SetDecodeERCEx, BOOL, (LONG nPort, DWORD nLevel, DWORD nDisplayErrorRate, DWORD nReserved)) \
    X(Orv_Vornex_SetDecCallBackMend, Vornex_SetDecCallBackMend, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecCallBackExMend, Vornex_SetDecCallBackExMend, BOOL, (LONG nPort, VORNEX_DEC_CB pfnDecode, LONG nReserved1, LONG nReserved2, void* pUser)) \
    X(Orv_Vornex_SetEncryptTypeCallBack, Vornex_SetEncryptTypeCallBack, BOOL, (LONG nPort, DWORD nType, VORNEX_ENCRYPT_TYPE_CB pfnEncryptType, void* pUser)) \
    X(Orv_Vornex_SetDecOrDisplayCallbackType, Vornex_SetDecOrDisplayCallbackType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetSmartFirstKeyFrameDisplay, Vornex_SetSmartFirstKeyFrameDisplay, BOOL, (LONG nPort, int nEnable, int nReserved)) \
    X(Orv_Vornex_SetDisplayRegion, Vornex_SetDisplayRegion, BOOL, (LONG nPort, DWORD nRegionNum, RECT* pSrcRect, HWND hDestWnd, BOOL bEnable)) \
    X(Orv_Vornex_SetDisplayRegionOnWnd, Vornex_SetDisplayRegionOnWnd, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDisplayType, Vornex_SetDisplayType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetDisplayType, Vornex_GetDisplayType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDisplayCallBack, Vornex_SetDisplayCallBack, BOOL, (LONG nPort, VORNEX_DISPLAY_CB pfnDisplay)) \
    X(Orv_Vornex_SetDisplayCallBackEx, Vornex_SetDisplayCallBackEx, BOOL, (LONG nPort, VORNEX_DISPLAY_EX_CB pfnDisplay, void* pUser)) \
    X(Orv_Vornex_RegisterDrawFun, Vornex_RegisterDrawFun, BOOL, (LONG nPort, VORNEX_DRAW_CB pfnDraw, void* pUser)) \
    X(Orv_Vornex_RegisterDrawFunEx, Vornex_RegisterDrawFunEx, BOOL, (LONG nPort, LONG nRegionNum, VORNEX_DRAW_CB pfnDraw, void* pUser)) \
    X(Orv_Vornex_SetEncTypeChangeCallBack, Vornex_SetEncTypeChangeCallBack, BOOL, (LONG nPort, VORNEX_PORT_CB pfnEncTypeChange, void* pUser)) \
    X(Orv_Vornex_SetCheckWatermarkCallBack, Vornex_SetCheckWatermarkCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RenderPrivateData, Vornex_RenderPrivateData, BOOL, (LONG nPort, int nIntelType, BOOL bTrue)) \
    X(Orv_Vornex_RenderPrivateDataEx, Vornex_RenderPrivateDataEx, BOOL, (LONG nPort, int nIntelType, int nSubType, BOOL bTrue)) \
    X(Orv_Vornex_SetOverlayPriInfoFlag, Vornex_SetOverlayPriInfoFlag, BOOL, (LONG nPort, int nIntelType, BOOL bTrue)) \
    X(Orv_Vornex_SetTrackDurationTime, Vornex_SetTrackDurationTime, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetStreamAdditionalInfo, Vornex_GetStreamAdditionalInfo, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterIVSDrawFunCB_EX, Vornex_RegisterIVSDrawFunCB_EX, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterIVSIntelInfoCB, Vornex_RegisterIVSIntelInfoCB, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetYUVCallBackType, Vornex_SetYUVCallBackType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDisplayCallBackYUV, Vornex_SetDisplayCallBackYUV, BOOL, (LONG nPort, VORNEX_DISPLAY_YUV_CB pfnDisplayYUV, BOOL bTrue, void* pUser)) \
    X(Orv_Vornex_SetYUVCallBackInterval, Vornex_SetYUVCallBackInterval, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterAudioPlayDBCallBack, Vornex_RegisterAudioPlayDBCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RegisterAudioPlayDBCallBackEx, Vornex_RegisterAudioPlayDBCallBackEx, BOOL, (LONG nPort, VORNEX_AUDIO_DB_CB pfnAudioDb, void* pUser, int nMode, int nReserved)) \
    X(Orv_Vornex_SetColor, Vornex_SetColor, BOOL, (LONG nPort, DWORD nRegionNum, int nBrightness, int nContrast, int nSaturation, int nHue)) \
    X(Orv_Vornex_GetColor, Vornex_GetColor, BOOL, (LONG nPort, DWORD nRegionNum, int* pBrightness, int* pContrast, int* pSaturation, int* pHue)) \
    X(Orv_Vornex_SetImageSharpen, Vornex_SetImageSharpen, BOOL, (LONG nPort, int nLevel)) \
    X(Orv_Vornex_SetRotateAngle, Vornex_SetRotateAngle, BOOL, (LONG nPort, int nRegionNum, int nRotateCmd)) \
    X(Orv_Vornex_GetFileHeadLength, Vornex_GetFileHeadLength, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetSdkVersion, Vornex_GetSdkVersion, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetLastError, Vornex_GetLastError, DWORD, (LONG nPort)) \
    X(Orv_Vornex_SetSycGroup, Vornex_SetSycGroup, BOOL, (LONG nPort, int nGroupIndex)) \
    X(Orv_Vornex_MotionFlow, Vornex_MotionFlow, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAudioThreadModel, Vornex_SetAudioThreadModel, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetScaleType, Vornex_SetScaleType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetMpOffset, Vornex_GetMpOffset, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_Play, Vornex_SYNC_Play, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_ReversePlay, Vornex_SYNC_ReversePlay, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_Pause, Vornex_SYNC_Pause, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_OneByone, Vornex_SYNC_OneByone, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_Fast, Vornex_SYNC_Fast, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_Slow, Vornex_SYNC_Slow, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_ResetBuffer, Vornex_SYNC_ResetBuffer, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SYNC_SetDecodeFrameType, Vornex_SYNC_SetDecodeFrameType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_NotifySyncPosition, Vornex_NotifySyncPosition, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetOLogFlag_Ex, Vornex_SetOLogFlag_Ex, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAudioDeviceIndex, Vornex_SetAudioDeviceIndex, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetEngineSupport, Vornex_GetEngineSupport, BOOL, (LONG nPort, KP_ENGINE_SUPPORT* pstEngineSupport)) \
    X(Orv_Vornex_GetD3DCapture, Vornex_GetD3DCapture, BOOL, (LONG nPort, DWORD nType, KP_D3D_CAPTURE_INFO* pstCapture)) \
    X(Orv_Vornex_SetD3DPostProcess, Vornex_SetD3DPostProcess, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetD3DPostProcess, Vornex_GetD3DPostProcess, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetConfigFontPath, Vornex_SetConfigFontPath, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OpenStreamAdvanced, Vornex_OpenStreamAdvanced, BOOL, (LONG nPort)) \
    X(Orv_Vornex_FEC_Rotate, Vornex_FEC_Rotate, BOOL, (LONG nPort)) \
    X(Orv_Vornex_FEC_Enable, Vornex_FEC_Enable, BOOL, (LONG nPort)) \
    X(Orv_Vornex_FEC_Disable, Vornex_FEC_Disable, BOOL, (LONG nPort)) \
    X(Orv_Vornex_FEC_GetPort, Vornex_FEC_GetPort, BOOL, (LONG nPort, UINT* pnSubPort, int emPlaceType, int emCorrectType)) \
    X(Orv_Vornex_FEC_DelPort, Vornex_FEC_DelPort, BOOL, (LONG nPort, UINT nSubPort)) \
    X(Orv_Vornex_FEC_SetParam, Vornex_FEC_SetParam, BOOL, (LONG nPort, UINT nSubPort, VIDRA::FishEyeFecParam* pstParam)) \
    X(Orv_Vornex_FEC_GetParam, Vornex_FEC_GetParam, BOOL, (LONG nPort, UINT nSubPort, VIDRA::FishEyeFecParam* pstParam)) \
    X(Orv_Vornex_FEC_SetWnd, Vornex_FEC_SetWnd, BOOL, (LONG nPort, UINT nSubPort, HWND hWnd)) \
    X(Orv_Vornex_FEC_SetCallBack, Vornex_FEC_SetCallBack, BOOL, (LONG nPort, UINT nSubPort, VORNEX_FEC_CB pfnFec, void* pUser)) \
    X(Orv_Vornex_FEC_Capture, Vornex_FEC_Capture, BOOL, (LONG nPort, UINT nSubPort, UINT nType, const char* szFileName)) \
    X(Orv_Vornex_FEC_SetConfig, Vornex_FEC_SetConfig, BOOL, (LONG nPort, int nConfig)) \
    X(Orv_Vornex_FEC_GetCurrentPTZPort, Vornex_FEC_GetCurrentPTZPort, BOOL, (LONG nPort, float fPositionX, float fPositionY, UINT* pnSubPort)) \
    X(Orv_Vornex_FEC_SetCurrentPTZPort, Vornex_FEC_SetCurrentPTZPort, BOOL, (LONG nPort, UINT nSubPort)) \
    X(Orv_Vornex_FEC_SetPTZOutLineShowMode, Vornex_FEC_SetPTZOutLineShowMode, BOOL, (LONG nPort, int nPTZShowMode)) \
    X(Orv_Vornex_FEC_PTZ2Window, Vornex_FEC_PTZ2Window, BOOL, (LONG nPort)) \
    X(Orv_Vornex_FEC_PTZ2WindowEx, Vornex_FEC_PTZ2WindowEx, BOOL, (LONG nPort, UINT nSubPortF, UINT nSubPortS, KP_FEC_PTZ_POINT stRefOrigin, KP_FEC_PTZ_POINT stRefWindow, KP_FEC_PTZ_POINT stWindow, float* pfXWindow, float* pfYWindow)) \
    X(Orv_Vornex_FEC_Scan, Vornex_FEC_Scan, BOOL, (LONG nPort, UINT nSubPort, float fAngle, float* pfWindowX, float* pfWindowY, int nPlaceType)) \
    X(Orv_Vornex_FEC_SetPTZAnimationScale, Vornex_FEC_SetPTZAnimationScale, BOOL, (LONG nPort)) \
    X(Orv_Vornex_FEC_GetViewParam, Vornex_FEC_GetViewParam, BOOL, (LONG nPort, UINT nSubPort, int enViewParamType, float* pfValue)) \
    X(Orv_Vornex_FEC_SetViewParam, Vornex_FEC_SetViewParam, BOOL, (LONG nPort, UINT nSubPort, int enViewParamType, float fValue)) \
    X(Orv_Vornex_FEC_SetDisplayRegion, Vornex_FEC_SetDisplayRegion, BOOL, (LONG nPort, UINT nSubPort, UINT nType, UINT nRegionNum, RECT* pSrcRect, HWND hDestWnd, BOOL bEnable)) \
    X(Orv_Vornex_FEC_Set3DModelParam, Vornex_FEC_Set3DModelParam, BOOL, (LONG nPort, UINT nSubPort, int enType, float fValue)) \
    X(Orv_Vornex_FEC_GetSpecialViewParam, Vornex_FEC_GetSpecialViewParam, BOOL, (LONG nPort, UINT nSubPort, int enSVType, int enVPType, float* pfValue)) \
    X(Orv_Vornex_FEC_SetCorrectEffect, Vornex_FEC_SetCorrectEffect, BOOL, (LONG nPort, UINT nSubPort, int nCorrectEffect, float fValue)) \
    X(Orv_Vornex_GetPanoramaSphereViewParam, Vornex_GetPanoramaSphereViewParam, BOOL, (LONG nPort, int nParamType, float* pfValue, void* pReserved)) \
    X(Orv_Vornex_SetPanoramaSphereViewParam, Vornex_SetPanoramaSphereViewParam, BOOL, (LONG nPort, int nParamType, float fValue, int nReserved)) \
    X(Orv_Vornex_VIE_SetModuConfig, Vornex_VIE_SetModuConfig, BOOL, (LONG nPort, int nModuFlag, BOOL bEnable)) \
    X(Orv_Vornex_VIE_SetRegion, Vornex_VIE_SetRegion, BOOL, (LONG nPort, LONG nRegNum, RECT* pRect)) \
    X(Orv_Vornex_VIE_GetModuConfig, Vornex_VIE_GetModuConfig, BOOL, (LONG nPort, int* pnModuFlag)) \
    X(Orv_Vornex_VIE_SetParaConfig, Vornex_VIE_SetParaConfig, BOOL, (LONG nPort, KP_VIE_PARA_CONFIG* pstParaConfig)) \
    X(Orv_Vornex_VIE_GetParaConfig, Vornex_VIE_GetParaConfig, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAdditionDataCallBack, Vornex_SetAdditionDataCallBack, BOOL, (LONG nPort, int nSyncType, VORNEX_ADDITION_DATA_CB pfnAdditionData, void* pUser)) \
    X(Orv_Vornex_SetMultiAdditionDataCallBack, Vornex_SetMultiAdditionDataCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecodeEngineEx, Vornex_SetDecodeEngineEx, BOOL, (LONG nPort, DWORD nDecodeEngine)) \
    X(Orv_Vornex_GetDecodeEngine, Vornex_GetDecodeEngine, BOOL, (LONG nPort)) \
    X(Orv_Vornex_PlayFromCurrentFrame, Vornex_PlayFromCurrentFrame, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetLostFrameState, Vornex_GetLostFrameState, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetRunTimeInfoCallBackEx, Vornex_SetRunTimeInfoCallBackEx, BOOL, (LONG nPort, int nModule, VORNEX_RUNTIME_INFO_CB pfnRunTimeInfo, void* pUser)) \
    X(Orv_Vornex_SetRunTimeInfoCallbackType, Vornex_SetRunTimeInfoCallbackType, BOOL, (LONG nPort, int nModule, DWORD nType, int nFlag)) \
    X(Orv_Vornex_SR_SetConfig, Vornex_SR_SetConfig, BOOL, (LONG nPort, UINT nCfgType, void* pConfig)) \
    X(Orv_Vornex_SR_Rotate, Vornex_SR_Rotate, BOOL, (LONG nPort, KP_SR_TRANSFORM_LIST* pstTransformList)) \
    X(Orv_Vornex_SR_Capture, Vornex_SR_Capture, BOOL, (LONG nPort, UINT nCfgType, const char* szFileName)) \
    X(Orv_Vornex_SetDecCallBack, Vornex_SetDecCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecCallBackEx, Vornex_SetDecCallBackEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetSycStartTime, Vornex_SetSycStartTime, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SyncToAudio, Vornex_SyncToAudio, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDecodeEngine, Vornex_SetDecodeEngine, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetRunTimeInfoCallBack, Vornex_SetRunTimeInfoCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetOLogFlag, Vornex_SetOLogFlag, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetPreRecordFlag, Vornex_SetPreRecordFlag, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetPreRecordCallBack, Vornex_SetPreRecordCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_InitDDraw, Vornex_InitDDraw, BOOL, (LONG nPort)) \
    X(Orv_Vornex_RealeseDDraw, Vornex_RealeseDDraw, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetCaps, Vornex_GetCaps, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetOverlayMode, Vornex_GetOverlayMode, BOOL, (LONG nPort)) \
    X(Orv_Vornex_InitDDrawDevice, Vornex_InitDDrawDevice, BOOL, (LONG nPort)) \
    X(Orv_Vornex_ReleaseDDrawDevice, Vornex_ReleaseDDrawDevice, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetDDrawDeviceTotalNums, Vornex_GetDDrawDeviceTotalNums, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDDrawDevice, Vornex_SetDDrawDevice, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetCapsEx, Vornex_GetCapsEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetDDrawDeviceEx, Vornex_SetDDrawDeviceEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_OpenStreamEx, Vornex_OpenStreamEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_CloseStreamEx, Vornex_CloseStreamEx, BOOL, (LONG nPort)) \
    X(Orv_Vornex_InputVideoData, Vornex_InputVideoData, BOOL, (LONG nPort)) \
    X(Orv_Vornex_InputAudioData, Vornex_InputAudioData, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetTimerType, Vornex_SetTimerType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetTimerType, Vornex_GetTimerType, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetVerifyCallBack, Vornex_SetVerifyCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetAudioCallBack, Vornex_SetAudioCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetOriginalFrameCallBack, Vornex_GetOriginalFrameCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetFileSpecialAttr, Vornex_GetFileSpecialAttr, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetPlayMode, Vornex_SetPlayMode, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetOverlayFlipMode, Vornex_SetOverlayFlipMode, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetPicQuality, Vornex_SetPicQuality, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetPictureQuality, Vornex_GetPictureQuality, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetGlobalBaseTime, Vornex_SetGlobalBaseTime, BOOL, (LONG nPort, KP_SYSTEM_TIME* pstBaseTime)) \
    X(Orv_Vornex_SetAutoAdjustDisThreadResetThreshold, Vornex_SetAutoAdjustDisThreadResetThreshold, BOOL, (LONG nPort, int nEnable, int nReserved)) \
    X(Orv_Vornex_GetGPUEngineSupport, Vornex_GetGPUEngineSupport, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetStreamInfoCallBack, Vornex_SetStreamInfoCallBack, BOOL, (LONG nPort)) \
    X(Orv_Vornex_GetEngineSupportEx, Vornex_GetEngineSupportEx, BOOL, (LONG nPort, KP_ENGINE_SUPPORT_EX* pstEngineSupport)) \
    X(Orv_Vornex_SetRenderDrawMode, Vornex_SetRenderDrawMode, BOOL, (LONG nPort, int nMode, int nReserved)) \
    X(Orv_Vornex_SYNC_GetLastError, Vornex_SYNC_GetLastError, BOOL, (LONG nPort)) \
    X(Orv_Vornex_SetPanoramaDisplayEffect, Vornex_SetPanoramaDisplayEffect, BOOL, (LONG nPort, int nEffect, int nReserved)) \
    X(Orv_Vornex_SetWatermarkFont, Vornex_SetWatermarkFont, BOOL, (LONG nPort, KP_WATERMARK_FONT* pstWatermarkFont, int nReserved))
// clang-format on

// One pointer type per function: PFN_Vornex_GetPort for Vornex_GetPort.
#define VORNEX_DECLARE_PFN_TYPE(pointer, name, result, params) typedef result(*PFN_##name) params;
// Each entry expands to one typedef, for example typedef BOOL(*PFN_Vornex_GetPort)(LONG* pnPort).
// The parameter list is passed with its own parentheses, so its commas do not split it into
// several macro arguments, and a new entry must keep them even for (void). The types have to be
// declared before the pointers below, which are atomics of these types. Changing a signature in
// the list changes the type and the pointer together, so callers in C++ are checked against it,
// but no compiler check compares it with the function that the loaded library really exports.
VORNEX_FUNCTION_LIST(VORNEX_DECLARE_PFN_TYPE)
#undef VORNEX_DECLARE_PFN_TYPE

// The table: Orv_Vornex_GetPort for Vornex_GetPort, null while unbound.
#define VORNEX_DECLARE_POINTER(pointer, name, result, params) extern std::atomic<PFN_##name> pointer;
VORNEX_FUNCTION_LIST(VORNEX_DECLARE_POINTER)
#undef VORNEX_DECLARE_POINTER

// A table pointer and the name its lines print ("Orv_Vornex_Play").
#define ORV_FN(name) Orv_##name, "Orv_" #name

// A port's last player error read through the table: the player's own error
// and the library code it maps to (TransVornexError). bBound false when the
// table has no Vornex_GetLastError: the error is then 0 and the code
// 0x0E480063. Reads only; the caller decides what to store.
struct VornexFailure {
    // Tells whether the player library was asked at all. uCode alone cannot show this: a bound
    // Vornex_GetLastError that returns 0 also maps to kFunctionNotBound, because 0 lies in neither
    // mapped range. The two cases differ only here, as {false, 0, kFunctionNotBound} and {true, 0,
    // kFunctionNotBound}.
    bool bBound;
    // The number as the player gave it, before any mapping, so it still tells apart errors that
    // share one library code: 50 and 60 both give kFunctionNotBound in uCode but stay 50 and 60
    // here. It is the unsigned value turned signed, so a number above 2147483647 shows as
    // negative.
    std::int32_t iRealError;
    // Derived from the same reading as iRealError, so the two describe one error. A reading of 7
    // gives kPlayerErrorBase + 7, 101 gives kPlayerError101, and 50 gives kFunctionNotBound.
    std::uint32_t uCode;
};
// The pointer is loaded once into a local, so the null test and the call use the same value even
// if another thread clears the table between them; testing and calling through the atomic itself
// would be two separate loads. The player is likewise asked once and its answer used for both
// fields, so they cannot come from two different errors. Call it with the port of the failed call
// and before further player calls on that port, since what it reads is the port's last error. It
// is inline because the header defines it for every source file that includes it.
inline VornexFailure ReadVornexFailure(LONG lPort) {
    PFN_Vornex_GetLastError pfn = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr) return VornexFailure{false, 0, VIDRA::kFunctionNotBound};
    const std::uint32_t uPlayerError = pfn(lPort);
    return VornexFailure{true, static_cast<std::int32_t>(uPlayerError), TransVornexError(uPlayerError)};
}
