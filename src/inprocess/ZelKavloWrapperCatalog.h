// ZelKavloWrapperCatalog.h — the wrapper operations that hand one call of the
// in-process stream player to the chosen play plugin.
//
// One line per operation:
//   X(result, result without a plugin, name, (parameters), plugin slot, call)
// The first parameter of every operation but the four callback registrations is
// the caller's handle, unnamed because a forward does not use it. `call` is the
// plugin call made through `p`, the chosen plugin; `plugin slot` names the slot
// that call reaches with value-initialised arguments (tests walk this list).
// The wrapper's header makes each row one inline member, its declaration and
// its body together; operations with steps of their own (the start, input,
// stop, snapshot, pass-through, buffers and the run-time-information
// registration) are written out in the wrapper. Pure declarations.
#pragma once

#include "inprocess/PlayExtraParam.h"

// clang-format off
#define ZEL_KAVLO_FORWARDS(X) \
    X(bool, false, SetDecodeDataCallBack, (PluginDecodeDataCB pfn, void* pUser), SetDecodeDataCallBack, p->SetDecodeDataCallBack(pfn, pUser)) \
    X(bool, false, SetDisplayCallBackYUV, (PluginDisplayYUVCB pfn, bool bEnable, void* pUser), SetDisplayCallBackYUV, p->SetDisplayCallBackYUV(pfn, bEnable, pUser)) \
    X(bool, false, SetAdditionDataCallBack, (int iType, PluginAdditionDataCB pfn, void* pUser), SetAdditionDataCallBack, p->SetAdditionDataCallBack(iType, pfn, pUser)) \
    X(bool, false, RegisterAudioPlayDBCallBack, (int iMode, PluginAudioPlayDBCB pfn, void* pUser), RegisterAudioPlayDBCallBack, p->RegisterAudioPlayDBCallBack(iMode, pfn, pUser)) \
    X(bool, false, Pause, (int, bool bPause), Pause, p->Pause(bPause)) \
    X(bool, false, Rotate, (int, int iRotateCmd), SetRotateAngle, p->SetRotateAngle(0, iRotateCmd)) \
    X(bool, false, StretchPlay, (int, int iInterface, int iMillisecond), SetStretchPlay, p->SetStretchPlay(iInterface, iMillisecond)) \
    X(bool, false, NormalPlay, (int, bool bReverse, HWND hWnd), Play, bReverse ? p->ReversePlay(0) : p->Play(hWnd)) \
    X(bool, false, Fast, (int), Fast, p->Fast()) \
    X(bool, false, ReversePlay, (int, bool bReverse, HWND hWnd, int iMode), Play, bReverse ? p->ReversePlay(iMode) : p->Play(hWnd)) \
    X(bool, false, Slow, (int), Slow, p->Slow()) \
    X(bool, false, Frame, (int), OneByOne, p->OneByOne()) \
    X(bool, false, SetDecodeFrameType, (int, int iFrameType), SetDecodeFrameType, p->SetDecodeFrameType(iFrameType)) \
    X(bool, false, SetDisplayLostFrames, (int, int iModeType, int iDisFrameRate, int iFlag), DisplayLostFrames, p->DisplayLostFrames(iModeType, iDisFrameRate, iFlag)) \
    X(bool, false, AddToSyncGroup, (int, int iGroup), SetSycGroup, p->SetSycGroup(iGroup)) \
    X(bool, false, QuitFromSyncGroup, (int), SetSycGroup, p->SetSycGroup(-1)) \
    X(bool, false, SetSupplementaryTimeZone, (int, int iTimeZone), SetSupplementaryTimeZone, p->SetSupplementaryTimeZone(iTimeZone)) \
    X(bool, false, GetSupplementaryTimeZone, (int, int* pTimeZone), GetSupplementaryTimeZone, p->GetSupplementaryTimeZone(pTimeZone)) \
    X(std::int64_t, 0, GetOSDTime, (int), GetSpecialData, p->GetSpecialData()) \
    X(DWORD, 0, GetPlayedTime, (int), GetFilePlayedTime, p->GetFilePlayedTime()) \
    X(bool, false, SetPlayedTime, (int, UINT uTime), SetPlayedTimeEx, p->SetPlayedTimeEx(uTime)) \
    X(bool, false, SetStreamStartTime, (int, std::int64_t llTime), SetGlobalBaseTime, SetGlobalTime(*p, llTime)) \
    X(bool, false, ClearDataInBuffer, (int, int iValue), ResetSourceBuffer, p->ResetSourceBuffer(iValue)) \
    X(bool, false, ThrowBFrame, (int, int iCount), ThrowBFrameNum, p->ThrowBFrameNum(iCount)) \
    X(bool, false, SetDisplayBuf, (int, UINT uFrames), SetDisplayBuf, p->SetDisplayBuf(uFrames)) \
    X(bool, false, RefreshPlay, (int), RefreshPlay, p->RefreshPlay()) \
    X(bool, false, GetPictureSize, (int, UINT& uWidth, UINT& uHeight), GetPictureSize, p->GetPictureSize(uWidth, uHeight)) \
    X(DWORD, 0, GetFrameRate, (int), GetCurrentFrameRate, p->GetCurrentFrameRate()) \
    X(bool, false, RegisterDrawFun, (int, PluginDrawCB pfn, void* pUser, UINT uRegionNum), SetDrawCallback, p->SetDrawCallback(uRegionNum, pfn, pUser)) \
    X(bool, false, EnterDigitalZoom, (int, HWND hWnd, UINT uRegionNum, PluginDrawCB pfn, void* pUser), EnterDigitalZoom, p->EnterDigitalZoom(hWnd, uRegionNum, pfn, pUser)) \
    X(bool, false, LeaveDigitalZoom, (int, UINT uRegionNum), LeaveDigitalZoom, p->LeaveDigitalZoom(uRegionNum)) \
    X(bool, false, RenderPrivateData, (int, int iType, bool bFlag), RenderPrivateData, p->RenderPrivateData(iType, bFlag)) \
    X(bool, false, SetDisplayRegion, (int, int iRegionNum, RECT stSrcRect, HWND hWnd, bool bEnable), SetDisplayRegion, p->SetDisplayRegion(iRegionNum, stSrcRect, hWnd, bEnable)) \
    X(bool, false, OpenSound, (int, bool bShare), SetPlaySound, bShare ? p->SetPlaySoundShare() : p->SetPlaySound()) \
    X(bool, false, CloseSound, (int, bool bShare), SetStopSound, bShare ? p->SetStopSoundShare() : p->SetStopSound()) \
    X(bool, false, SetVolume, (int, unsigned short usVolume), SetVolume, p->SetVolume(usVolume)) \
    X(WORD, 0, GetVolume, (int), GetVolume, p->GetVolume()) \
    X(bool, false, SetColorParam, (int, int iRegionNum, int iBrightness, int iContrast, int iSaturation, int iHue), SetColorParam, p->SetColorParam(iRegionNum, iBrightness, iContrast, iSaturation, iHue)) \
    X(bool, false, SetModuConfig, (int, int iModuFlag, bool bEnable), VIE_SetModuConfig, p->VIE_SetModuConfig(iModuFlag, bEnable)) \
    X(bool, false, VIE_SetParaConfig, (int, VIDRA::VIE_MODULE_PARAM stParam), VIE_SetParaConfig, p->VIE_SetParaConfig(&stParam)) \
    X(bool, false, SetEnhanceRegion, (int, LONG nRegionNum, RECT stRect), VIE_SetRegion, p->VIE_SetRegion(nRegionNum, &stRect)) \
    X(bool, false, RenderPrivateDataEx, (int, int iType, int iSubType, bool bFlag), RenderPrivateDataEx, p->RenderPrivateDataEx(iType, iSubType, bFlag)) \
    X(bool, false, SetShowPrivateDataOnCapture, (int, int iType, bool bShow), SetOverlayPriInfoFlag, p->SetOverlayPriInfoFlag(iType, bShow)) \
    X(std::int64_t, 0, GetOSDTimeMs, (int), GetSpecialDataEx, p->GetSpecialDataEx()) \
    X(bool, false, FishEyeEnable, (int), FishEyeEnable, p->FishEyeEnable()) \
    X(bool, false, FishEyeDisable, (int), FishEyeDisable, p->FishEyeDisable()) \
    X(bool, false, FishEyeGetSubPort, (int, UINT* pnSubPort, int iPlaceType, int iCorrectType), FishEyeGetSubPort, p->FishEyeGetSubPort(pnSubPort, iPlaceType, iCorrectType)) \
    X(bool, false, FishEyeDelPort, (int, UINT uSubPort), FishEyeDelPort, p->FishEyeDelPort(uSubPort)) \
    X(bool, false, FishEyeSetConfig, (int, bool bGpu), FishEyeSetConfig, p->FishEyeSetConfig(bGpu)) \
    X(bool, false, FishEyeSetParam, (int, UINT uSubPort, VIDRA::FishEyeFecParam* pstParam), FishEyeSetParam, p->FishEyeSetParam(uSubPort, pstParam)) \
    X(bool, false, FishEyeGetParam, (int, UINT uSubPort, VIDRA::FishEyeFecParam* pstParam), FishEyeGetParam, p->FishEyeGetParam(uSubPort, pstParam)) \
    X(bool, false, FishEyeCapture, (int, UINT uSubPort, UINT uType, const char* szFile), FishEyeCapture, p->FishEyeCapture(uSubPort, uType, szFile)) \
    X(bool, false, FishEyeSetCurrentPTZPort, (int, UINT uSubPort), FishEyeSetCurrentPTZPort, p->FishEyeSetCurrentPTZPort(uSubPort)) \
    X(bool, false, FishEyeGetCurrentPTZPort, (int, float fX, float fY, UINT* pnPort), FishEyeGetCurrentPTZPort, p->FishEyeGetCurrentPTZPort(fX, fY, pnPort)) \
    X(bool, false, FishEyeSetPTZOutLineShowMode, (int, int iMode), FishEyeSetPTZOutLineShowMode, p->FishEyeSetPTZOutLineShowMode(iMode)) \
    X(bool, false, FishEyeGetViewParam, (int, UINT uSubPort, int iType, float* pfValue), FishEyeGetViewParam, p->FishEyeGetViewParam(uSubPort, iType, pfValue)) \
    X(bool, false, FishEyeSetViewParam, (int, UINT uSubPort, int iType, float fValue), FishEyeSetViewParam, p->FishEyeSetViewParam(uSubPort, iType, fValue)) \
    X(bool, false, FishEyeGetSpecialViewParam, (int, UINT uSubPort, int iView, int iType, float* pfValue), FishEyeGetSpecialViewParam, p->FishEyeGetSpecialViewParam(uSubPort, iView, iType, pfValue)) \
    X(bool, false, FishEyeSet3DModelParam, (int, UINT uSubPort, int iType, float fValue), FishEyeSet3DModelParam, p->FishEyeSet3DModelParam(uSubPort, iType, fValue)) \
    X(bool, false, FishEyeSetCorrectEffect, (int, UINT uSubPort, int iEffect, float fValue), FishEyeSetCorrectEffect, p->FishEyeSetCorrectEffect(uSubPort, iEffect, fValue)) \
    X(bool, false, FishEyeSetDisplayRegion, (int, UINT uSubPort, UINT uType, UINT uRegionNum, RECT* pRect, HWND hWnd, bool bEnable), FishEyeSetDisplayRegion, p->FishEyeSetDisplayRegion(uSubPort, uType, uRegionNum, pRect, hWnd, bEnable)) \
    X(bool, false, FishEyePTZ2WindowEx, (int, UINT uSubPort, UINT uSubPort2, VIDRA::FishEyetagPTZParam st1, VIDRA::FishEyetagPTZParam st2, VIDRA::FishEyetagPTZParam st3, float* pfX, float* pfY), FishEyePTZ2WindowEx, p->FishEyePTZ2WindowEx(uSubPort, uSubPort2, st1, st2, st3, pfX, pfY)) \
    X(bool, false, FishEyeScan, (int, UINT uSubPort, float fAngle, float* pfX, float* pfY, int iPlace), FishEyeScan, p->FishEyeScan(uSubPort, fAngle, pfX, pfY, iPlace)) \
    X(bool, false, FishEyeSetWnd, (int, UINT uSubPort, HWND hWnd), FishEyeSetWnd, p->FishEyeSetWnd(uSubPort, hWnd)) \
    X(bool, false, WndResolutionChange, (int), WndResolutionChange, p->WndResolutionChange()) \
    X(bool, false, SetPlayHandle, (int, HWND hWnd), SetPlayHandle, p->SetPlayHandle(hWnd)) \
    X(bool, false, IdleAutoRefresh, (int, bool bEnable, int iWaitTime), IdleAutoRefresh, p->IdleAutoRefresh(bEnable, iWaitTime))
// clang-format on
