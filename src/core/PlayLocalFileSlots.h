// PlayLocalFileSlots.h — the catalogue of the virtual operations of every
// record-file player (CPlayLocalFileBase), in slot order; slot 0 is the
// virtual destructor.
//
// One line per operation, in the form of PlayStreamSlots.h:
//   X(slot, impl, return type, name, (parameters), (argument names), default)
// Every operation is PURE: both players implement all of them. Slot 63,
// DelMessageFromMap, is declared here too so that both players share its
// place. Operations marked "never called" are reached by nothing in the
// library. Only types, no behaviour.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include "core/GraphParam.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {
// The overlay shapes of a record-file player: (region number, graph id) ->
// shape text, in drawing order (GraphParam's: id -1 after every other id).
typedef std::map<GraphParam, std::string> GraphMap;
}  // namespace VIDRA

// clang-format off
#define VIDRA_PLAY_LOCAL_FILE_SLOTS(X) \
    X(1, PURE, ::VIDRA::DecoderCompany::Type, GetDecoderCompany, (), (), ) \
    X(2, PURE, bool, FramePreparePlay, (const std::string& strPath), (strPath), ) \
    X(3, PURE, bool, FrameGetLocalFileTime, (const std::string& strPath), (strPath), ) \
    X(4, PURE, bool, FrameStartPlay, (const std::string& strPath, HWND hWnd), (strPath, hWnd), ) \
    X(5, PURE, bool, StartPlayFile, (const std::string& strPath, HWND hWnd, bool bSeekFlag, std::int64_t llStartTime, std::string strKey, std::string strKeyType, bool bSeekFlag2, int iDisplayEngine, int iReserved1, int iReserved2), (strPath, hWnd, bSeekFlag, llStartTime, strKey, strKeyType, bSeekFlag2, iDisplayEngine, iReserved1, iReserved2), ) \
    X(6, PURE, bool, StartBackPlay, (const std::string& strPath, HWND hWnd), (strPath, hWnd), ) /* never called */ \
    X(7, PURE, void, StopPlay, (), (), ) \
    X(8, PURE, bool, Pause, (bool bPause), (bPause), ) \
    X(9, PURE, bool, Frame, (), (), ) \
    X(10, PURE, bool, FrameBack, (), (), ) \
    X(11, PURE, bool, GetFrameRate, (unsigned int& uRate), (uRate), ) \
    X(12, PURE, bool, Fast, (), (), ) \
    X(13, PURE, bool, Slow, (), (), ) \
    X(14, PURE, bool, Normal, (), (), ) \
    X(15, PURE, bool, RefreshPlay, (), (), ) \
    X(16, PURE, bool, SetPlayPos, (int iPos), (iPos), ) \
    X(17, PURE, int, GetPlayPos, (), (), ) \
    X(18, PURE, bool, Snapshot, (const ::VIDRA::SnapshotParam& stParam), (stParam), ) \
    X(19, PURE, bool, SnapshotByCBFunc, (const std::string& strPath, ::VIDRA::SnapshotType eType), (strPath, eType), ) \
    X(20, PURE, std::uint32_t, GetPlayedTime, (), (), ) \
    X(21, PURE, std::uint32_t, GetFileBeginTime, (), (), ) \
    X(22, PURE, std::uint32_t, GetFileEndTime, (), (), ) \
    X(23, PURE, std::int64_t, GetFileTime, (), (), ) \
    X(24, PURE, std::int64_t, GetOSDTime, (), (), ) \
    X(25, PURE, std::int64_t, GetCurPlaySysTime, (), (), ) \
    X(26, PURE, bool, ThrowBFrame, (unsigned int uNum), (uNum), ) \
    X(27, PURE, std::string, GetRegion, (unsigned int uRegionNum), (uRegionNum), ) \
    X(28, PURE, bool, SetRegion, (unsigned int uRegionNum, const std::string& strRegion), (uRegionNum, strRegion), ) \
    X(29, PURE, bool, DrawGraph, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), ) \
    X(30, PURE, bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph, bool bFlag), (uRegionNum, iGraphId, strXml, bAddGraph, bFlag), ) \
    X(31, PURE, ::VIDRA::GraphMap, GetGraphList, (unsigned int uRegionNum), (uRegionNum), ) \
    X(32, PURE, int, GetGraphNum, (unsigned int uRegionNum), (uRegionNum), ) \
    X(33, PURE, bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), ) \
    X(34, PURE, bool, SetDisplayRegion, (float fLeft, float fTop, float fRight, float fBottom), (fLeft, fTop, fRight, fBottom), ) \
    X(35, PURE, bool, SetDisplayRegionEx, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), ) \
    X(36, PURE, bool, EnterDigitalZoom, (HWND hWnd, bool bCall), (hWnd, bCall), ) \
    X(37, PURE, bool, LeaveDigtalZoom, (), (), ) \
    X(38, PURE, bool, OpenSound, (bool bShare), (bShare), ) \
    X(39, PURE, bool, CloseSound, (bool bShare), (bShare), ) \
    X(40, PURE, bool, SetVolume, (unsigned short usVolume), (usVolume), ) \
    X(41, PURE, int, GetVolume, (), (), ) \
    X(42, PURE, bool, SetPlayDirection, (bool bForward), (bForward), ) \
    X(43, PURE, bool, SetPlayedTime, (unsigned int uTime), (uTime), ) \
    X(44, PURE, bool, SetPlayedTimeEx, (std::int64_t llTimeMs, bool bFlag1, bool bFlag2, bool bFlag3), (llTimeMs, bFlag1, bFlag2, bFlag3), ) \
    X(45, PURE, bool, SetCurrentFrame, (unsigned int uFrame), (uFrame), ) \
    X(46, PURE, bool, OpenTemperaryRenader, (bool bEnable), (bEnable), ) /* never called */ \
    X(47, PURE, bool, OpenFireDetcet, (bool bEnable), (bEnable), ) /* never called */ \
    X(48, PURE, int, SetShowPrivateDataOnCapture, (int iType, bool bShow), (iType, bShow), ) /* non-zero: done */ \
    X(49, PURE, bool, OpenRenderPrivateData, (int iType, bool bOpen), (iType, bOpen), ) \
    X(50, PURE, bool, RenderPrivateData, (int iType, bool bOpen), (iType, bOpen), ) \
    X(51, PURE, bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), ) \
    X(52, PURE, int, SetColorParam, (::VIDRA::COLOR_PARAM& stColor), (stColor), ) /* non-zero: done */ \
    X(53, PURE, bool, SetVideoEnhance, (int iType, bool bEnable), (iType, bEnable), ) \
    X(54, PURE, bool, SetEnhanceParamConfig, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), ) \
    X(55, PURE, bool, SetEnhanceRegion, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), ) \
    X(56, PURE, bool, GetPictureSize, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), ) \
    X(57, PURE, int, SetRotate, (int iRegionNum, int iAngle), (iRegionNum, iAngle), ) /* 0: done */ \
    X(58, PURE, int, SetStretchPlay, (int iInterface, int iMillisecond), (iInterface, iMillisecond), ) /* 0: done */ \
    X(59, PURE, int, SetInstanceType, (int iType, int iValue), (iType, iValue), ) \
    X(60, PURE, int, SetFirstFrameTime, (std::int64_t llTime), (llTime), ) /* 0: done */ \
    X(61, PURE, int, WndResolutionChange, (int iWidth, int iHeight), (iWidth, iHeight), ) /* 0: done */ \
    X(62, PURE, int, Tptm_Interface, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), ) \
    X(63, PURE, void, DelMessageFromMap, (), (), )
// clang-format on
