// PlayLocalFileOps.h — the catalogue of the record-file front's operations
// that reach the held player: the value each gives when no player is held and
// how the exported CPlayLocalFile passes it on.
//
// One line per operation:
//   X(name, return type, (parameters), (argument names), no-player value, body, facade)
// body of the CPlayLocalFileImpl operation:
//   FWD   the player's operation of the same name with the same arguments,
//         its result unchanged;
//   BOOL  the same, the player's int turned into true (non-zero) or false;
//   READ  the same, a non-virtual read of the player's common state.
// Without a player every body stores 0x0E410027 and gives the no-player value.
// facade, the exported CPlayLocalFile method:
//   PASS    same signature, returns the front's result;
//   CONST   the same as a const method;
//   STATUS  returns int: 0 for true, else the last error (kPlayOperationFailed
//           when the store holds 0);
//   HAND    written by hand in src/api/PlayLocalFile.cpp (StopPlay: only
//           while the library is initialised).
//
// The front declares and defines every line, the facade's bodies are made
// from it, and the tests walk it (every line without a player). Only types.
#pragma once

#include <cstdint>
#include <string>

#include "core/PlayLocalFileSlots.h"
#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

// clang-format off
#define VIDRA_PLAY_LOCAL_FILE_OPS(X) \
    X(StopPlay, void, (), (), , FWD, HAND) \
    X(CloseSound, void, (bool bShare), (bShare), , FWD, PASS) \
    X(RefreshPlay, bool, (), (), false, FWD, PASS) \
    X(SetPlayPos, bool, (int iPos), (iPos), false, FWD, PASS) \
    X(Pause, bool, (bool bPause), (bPause), false, FWD, PASS) \
    X(Frame, bool, (), (), false, FWD, PASS) \
    X(FrameBack, bool, (), (), false, FWD, PASS) \
    X(GetFrameRate, bool, (unsigned int& uRate), (uRate), false, FWD, PASS) \
    X(Fast, bool, (), (), false, FWD, PASS) \
    X(Slow, bool, (), (), false, FWD, PASS) \
    X(Normal, bool, (), (), false, FWD, PASS) \
    X(OpenSound, bool, (bool bShare), (bShare), false, FWD, PASS) \
    X(SetVolume, bool, (unsigned short usVolume), (usVolume), false, FWD, PASS) \
    X(SetPlayedTime, bool, (unsigned int uTime), (uTime), false, FWD, PASS) \
    X(SetCurrentFrame, bool, (unsigned int uFrame), (uFrame), false, FWD, PASS) \
    X(SetShowPrivateDataOnCapture, bool, (int iType, bool bShow), (iType, bShow), false, BOOL, STATUS) \
    X(OpenRenderPrivateData, bool, (int iType, bool bOpen), (iType, bOpen), false, FWD, PASS) \
    X(RenderPrivateData, bool, (int iType, bool bOpen), (iType, bOpen), false, FWD, PASS) \
    X(RenderPrivateDataEx, bool, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), false, FWD, PASS) \
    X(Snapshot, bool, (const ::VIDRA::SnapshotParam& stParam), (stParam), false, FWD, PASS) \
    X(SnapshotByCBFunc, bool, (const std::string& strPath, ::VIDRA::SnapshotType eType), (strPath, eType), false, FWD, PASS) \
    X(ThrowBFrame, bool, (unsigned int uNum), (uNum), false, FWD, PASS) \
    X(SetRegion, bool, (unsigned int uRegionNum, const std::string& strRegion), (uRegionNum, strRegion), false, FWD, PASS) \
    X(DrawGraph, bool, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), false, FWD, PASS) \
    X(ModGraph, bool, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph, bool bFlag), (uRegionNum, iGraphId, strXml, bAddGraph, bFlag), false, FWD, PASS) \
    X(RegisterDrawFun, bool, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), false, FWD, PASS) \
    X(SetDisplayRegion, bool, (float fLeft, float fTop, float fRight, float fBottom), (fLeft, fTop, fRight, fBottom), false, FWD, PASS) \
    X(SetDisplayRegionEx, bool, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), false, FWD, PASS) \
    X(EnterDigitalZoom, bool, (HWND hWnd, bool bCall), (hWnd, bCall), false, FWD, PASS) \
    X(LeaveDigtalZoom, bool, (), (), false, FWD, PASS) \
    X(SetPlayDirection, bool, (bool bForward), (bForward), false, FWD, PASS) \
    X(SetColorParam, bool, (::VIDRA::COLOR_PARAM& stColor), (stColor), false, BOOL, STATUS) \
    X(SetVideoEnhance, bool, (int iType, bool bEnable), (iType, bEnable), false, FWD, PASS) \
    X(SetEnhanceParamConfig, bool, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), false, FWD, PASS) \
    X(SetEnhanceRegion, bool, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), false, FWD, PASS) \
    X(GetPictureSize, bool, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), false, FWD, PASS) \
    X(GetPlayedTime, std::uint32_t, (), (), 0xFFFFFFFFu, FWD, CONST) \
    X(GetFileBeginTime, std::uint32_t, (), (), 0u, FWD, PASS) \
    X(GetFileEndTime, std::uint32_t, (), (), 0u, FWD, PASS) \
    X(GetPlayPos, int, (), (), 0, FWD, CONST) \
    X(GetVolume, int, (), (), 0, FWD, PASS) \
    X(GetFileTime, std::int64_t, (), (), -1, FWD, CONST) \
    X(GetOSDTime, std::int64_t, (), (), -1, FWD, CONST) \
    X(GetCurPlaySysTime, std::int64_t, (), (), -1, FWD, CONST) \
    X(GetGraphNum, int, (unsigned int uRegionNum), (uRegionNum), -1, FWD, PASS) \
    X(Tptm_Interface, int, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), -1, FWD, PASS) \
    X(SetRotate, int, (int iRegionNum, int iAngle), (iRegionNum, iAngle), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) \
    X(SetStretchPlay, int, (int iInterface, int iMillisecond), (iInterface, iMillisecond), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) \
    X(SetFirstFrameTime, int, (std::int64_t llTime), (llTime), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) \
    X(WndResolutionChange, int, (int iWidth, int iHeight), (iWidth, iHeight), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) \
    X(IsPlay, bool, (), (), false, READ, CONST) \
    X(IsPause, bool, (), (), false, READ, CONST) \
    X(IsFrame, bool, (), (), false, READ, CONST) \
    X(GetPlaySpeed, int, (), (), 0, READ, CONST) \
    X(GetLastSnapshotPath, std::string, (), (), std::string(), READ, CONST) \
    X(GetBegTime, std::int64_t, (), (), -1, READ, CONST) \
    X(GetEndTime, std::int64_t, (), (), -1, READ, CONST) \
    X(GetRecordTime, std::uint32_t, (), (), 0u, READ, CONST)
// clang-format on
