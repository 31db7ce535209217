// PlayLocalFileCatalog.h — the one catalogue of the record-file operations:
// the virtual slots of every record-file player (CPlayLocalFileBase), in slot
// order (slot 0 is the virtual destructor), each beside what the record-file
// front (CPlayLocalFileImpl) and the exported CPlayLocalFile make of it, and
// among them, beside the slot they go with, the base's non-virtual reads that
// the front forwards. So a signature is written once, here.
//
// One row per operation:
//   X(slot, impl, return type, name, (parameters), (argument names),
//     no-player value, body, facade)
// slot: the slot number; "-" for a row that is not a slot.
// impl, where the player's side lives:
//   PURE  a slot both players implement ("= 0" in the base);
//   READ  not a slot: a non-virtual read of the base's common state (the
//         base's own inline accessor), forwarded by the front like a slot.
// no-player value: what the front returns while it holds no player; it then
//   stores 0x0E410027 (kNoFilePlayer) in the last-error store, and writes no
//   line ("-": no front operation).
// body of the CPlayLocalFileImpl operation (VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE):
//   FWD      the player's operation of the row's name with the row's arguments,
//            its result unchanged;
//   BOOL     the same, the player's int turned into true (non-zero) or false:
//            the front returns bool;
//   VOID     the same, the player's result dropped: the front returns void;
//   NOFRONT  the front has no operation of this name (the slot is reached by
//            the front's own start, probe and deletion steps, by another part
//            of the library, or by nothing).
// facade, the exported CPlayLocalFile method (VIDRA_PLAY_LOCAL_FILE_FACADE_DEFINE):
//   PASS     the front's signature, returns the front's result;
//   CONST    the same as a const method;
//   STATUS   returns int: 0 for true, else the last error (kPlayOperationFailed
//            when the store holds 0);
//   HAND     written by hand in api/PlayLocalFile.cpp (StopPlay: only while
//            the library is initialised);
//   NOFRONT  none.
// The comments say what a slot's int result means; operations marked "never
// called" are reached by nothing in the library. Slot 63, DelMessageFromMap,
// is declared here too so that both players share its place.
//
// Each expansion serves one place: the base's declarations (VIDRA_SLOT_DECLARE,
// SlotMacros.h); the players' (VIDRA_SLOT_OVERRIDE); the front's declarations
// and bodies, below (they name the front's player pointer and NoPlayer); the
// facade's bodies (the shared VIDRA_FACADE_DEFINE_*, SlotMacros.h). The tests
// walk the catalogue (every front row without a player, the slot list).
// Compile-time only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/GraphParam.h"
#include "core/SlotMacros.h"
#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

namespace VIDRA {
// The overlay shapes of a record-file player: (region number, graph id) ->
// shape text, in drawing order (GraphParam's: id -1 after every other id).
typedef std::map<GraphParam, std::string> GraphMap;
}  // namespace VIDRA

// clang-format off
#define VIDRA_PLAY_LOCAL_FILE_CATALOG(X) \
    X(1, PURE, ::VIDRA::DecoderCompany::Type, GetDecoderCompany, (), (), -, NOFRONT, NOFRONT) \
    X(2, PURE, bool, FramePreparePlay, (const std::string& strPath), (strPath), -, NOFRONT, NOFRONT) \
    X(3, PURE, bool, FrameGetLocalFileTime, (const std::string& strPath), (strPath), -, NOFRONT, NOFRONT) \
    X(4, PURE, bool, FrameStartPlay, (const std::string& strPath, HWND hWnd), (strPath, hWnd), -, NOFRONT, NOFRONT) \
    X(5, PURE, bool, StartPlayFile, (const std::string& strPath, HWND hWnd, bool bSeekFlag, std::int64_t llStartTime, std::string strKey, std::string strKeyType, bool bSeekFlag2, int iDisplayEngine, int iReserved1, int iReserved2), (strPath, hWnd, bSeekFlag, llStartTime, strKey, strKeyType, bSeekFlag2, iDisplayEngine, iReserved1, iReserved2), -, NOFRONT, NOFRONT) \
    X(6, PURE, bool, StartBackPlay, (const std::string& strPath, HWND hWnd), (strPath, hWnd), -, NOFRONT, NOFRONT) /* never called */ \
    X(7, PURE, void, StopPlay, (), (), , FWD, HAND) \
    X(-, READ, bool, IsPlay, (), (), false, FWD, CONST) \
    X(8, PURE, bool, Pause, (bool bPause), (bPause), false, FWD, PASS) \
    X(-, READ, bool, IsPause, (), (), false, FWD, CONST) \
    X(9, PURE, bool, Frame, (), (), false, FWD, PASS) \
    X(-, READ, bool, IsFrame, (), (), false, FWD, CONST) \
    X(10, PURE, bool, FrameBack, (), (), false, FWD, PASS) \
    X(11, PURE, bool, GetFrameRate, (unsigned int& uRate), (uRate), false, FWD, PASS) \
    X(12, PURE, bool, Fast, (), (), false, FWD, PASS) \
    X(13, PURE, bool, Slow, (), (), false, FWD, PASS) \
    X(14, PURE, bool, Normal, (), (), false, FWD, PASS) \
    X(-, READ, int, GetPlaySpeed, (), (), 0, FWD, CONST) \
    X(15, PURE, bool, RefreshPlay, (), (), false, FWD, PASS) \
    X(16, PURE, bool, SetPlayPos, (int iPos), (iPos), false, FWD, PASS) \
    X(17, PURE, int, GetPlayPos, (), (), 0, FWD, CONST) \
    X(18, PURE, bool, Snapshot, (const ::VIDRA::SnapshotParam& stParam), (stParam), false, FWD, PASS) \
    X(19, PURE, bool, SnapshotByCBFunc, (const std::string& strPath, ::VIDRA::SnapshotType eType), (strPath, eType), false, FWD, PASS) \
    X(-, READ, std::string, GetLastSnapshotPath, (), (), std::string(), FWD, CONST) \
    X(20, PURE, std::uint32_t, GetPlayedTime, (), (), 0xFFFFFFFFu, FWD, CONST) \
    X(21, PURE, std::uint32_t, GetFileBeginTime, (), (), 0u, FWD, PASS) \
    X(22, PURE, std::uint32_t, GetFileEndTime, (), (), 0u, FWD, PASS) \
    X(23, PURE, std::int64_t, GetFileTime, (), (), -1, FWD, CONST) \
    X(-, READ, std::int64_t, GetBegTime, (), (), -1, FWD, CONST) \
    X(-, READ, std::int64_t, GetEndTime, (), (), -1, FWD, CONST) \
    X(-, READ, std::uint32_t, GetRecordTime, (), (), 0u, FWD, CONST) \
    X(24, PURE, std::int64_t, GetOSDTime, (), (), -1, FWD, CONST) \
    X(25, PURE, std::int64_t, GetCurPlaySysTime, (), (), -1, FWD, CONST) \
    X(26, PURE, bool, ThrowBFrame, (unsigned int uNum), (uNum), false, FWD, PASS) \
    X(27, PURE, std::string, GetRegion, (unsigned int uRegionNum), (uRegionNum), -, NOFRONT, NOFRONT) \
    X(28, PURE, bool, SetRegion, (unsigned int uRegionNum, const std::string& strRegion), (uRegionNum, strRegion), false, FWD, PASS) \
    X(29, PURE, bool, DrawGraph, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), false, FWD, PASS) \
    X(30, PURE, bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph, bool bFlag), (uRegionNum, iGraphId, strXml, bAddGraph, bFlag), false, FWD, PASS) \
    X(31, PURE, ::VIDRA::GraphMap, GetGraphList, (unsigned int uRegionNum), (uRegionNum), -, NOFRONT, NOFRONT) \
    X(32, PURE, int, GetGraphNum, (unsigned int uRegionNum), (uRegionNum), -1, FWD, PASS) \
    X(33, PURE, bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), false, FWD, PASS) \
    X(34, PURE, bool, SetDisplayRegion, (float fLeft, float fTop, float fRight, float fBottom), (fLeft, fTop, fRight, fBottom), false, FWD, PASS) \
    X(35, PURE, bool, SetDisplayRegionEx, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), false, FWD, PASS) \
    X(36, PURE, bool, EnterDigitalZoom, (HWND hWnd, bool bCall), (hWnd, bCall), false, FWD, PASS) \
    X(37, PURE, bool, LeaveDigtalZoom, (), (), false, FWD, PASS) \
    X(38, PURE, bool, OpenSound, (bool bShare), (bShare), false, FWD, PASS) \
    X(39, PURE, bool, CloseSound, (bool bShare), (bShare), , VOID, PASS) \
    X(40, PURE, bool, SetVolume, (unsigned short usVolume), (usVolume), false, FWD, PASS) \
    X(41, PURE, int, GetVolume, (), (), 0, FWD, PASS) \
    X(42, PURE, bool, SetPlayDirection, (bool bForward), (bForward), false, FWD, PASS) \
    X(43, PURE, bool, SetPlayedTime, (unsigned int uTime), (uTime), false, FWD, PASS) \
    X(44, PURE, bool, SetPlayedTimeEx, (std::int64_t llTimeMs, bool bFlag1, bool bFlag2, bool bFlag3), (llTimeMs, bFlag1, bFlag2, bFlag3), -, NOFRONT, NOFRONT) \
    X(45, PURE, bool, SetCurrentFrame, (unsigned int uFrame), (uFrame), false, FWD, PASS) \
    X(46, PURE, bool, OpenTemperaryRenader, (bool bEnable), (bEnable), -, NOFRONT, NOFRONT) /* never called */ \
    X(47, PURE, bool, OpenFireDetcet, (bool bEnable), (bEnable), -, NOFRONT, NOFRONT) /* never called */ \
    X(48, PURE, int, SetShowPrivateDataOnCapture, (int iType, bool bShow), (iType, bShow), false, BOOL, STATUS) /* non-zero: done */ \
    X(49, PURE, bool, OpenRenderPrivateData, (int iType, bool bOpen), (iType, bOpen), false, FWD, PASS) \
    X(50, PURE, bool, RenderPrivateData, (int iType, bool bOpen), (iType, bOpen), false, FWD, PASS) \
    X(51, PURE, bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), false, FWD, PASS) \
    X(52, PURE, int, SetColorParam, (::VIDRA::COLOR_PARAM& stColor), (stColor), false, BOOL, STATUS) /* non-zero: done */ \
    X(53, PURE, bool, SetVideoEnhance, (int iType, bool bEnable), (iType, bEnable), false, FWD, PASS) \
    X(54, PURE, bool, SetEnhanceParamConfig, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), false, FWD, PASS) \
    X(55, PURE, bool, SetEnhanceRegion, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), false, FWD, PASS) \
    X(56, PURE, bool, GetPictureSize, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), false, FWD, PASS) \
    X(57, PURE, int, SetRotate, (int iRegionNum, int iAngle), (iRegionNum, iAngle), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) /* 0: done */ \
    X(58, PURE, int, SetStretchPlay, (int iInterface, int iMillisecond), (iInterface, iMillisecond), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) /* 0: done */ \
    X(59, PURE, int, SetInstanceType, (int iType, int iValue), (iType, iValue), -, NOFRONT, NOFRONT) \
    X(60, PURE, int, SetFirstFrameTime, (std::int64_t llTime), (llTime), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) /* 0: done */ \
    X(61, PURE, int, WndResolutionChange, (int iWidth, int iHeight), (iWidth, iHeight), static_cast<int>(::VIDRA::kNoFilePlayer), FWD, PASS) /* 0: done */ \
    X(62, PURE, int, Tptm_Interface, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), -1, FWD, PASS) \
    X(63, PURE, void, DelMessageFromMap, (), (), -, NOFRONT, NOFRONT)
// clang-format on

// Keeps its tokens for a row the front has: VIDRA_PLAY_LOCAL_FILE_IF_FRONT(body)(tokens).
#define VIDRA_PLAY_LOCAL_FILE_IF_FRONT(body) VIDRA_PLAY_LOCAL_FILE_IF_FRONT_##body
#define VIDRA_PLAY_LOCAL_FILE_IF_FRONT_FWD(...) __VA_ARGS__
#define VIDRA_PLAY_LOCAL_FILE_IF_FRONT_BOOL(...) __VA_ARGS__
#define VIDRA_PLAY_LOCAL_FILE_IF_FRONT_VOID(...) __VA_ARGS__
#define VIDRA_PLAY_LOCAL_FILE_IF_FRONT_NOFRONT(...)

// The return type of the front's operation (and of a PASS or CONST facade).
#define VIDRA_PLAY_LOCAL_FILE_FRONT_RET(body, ret) VIDRA_PLAY_LOCAL_FILE_FRONT_RET_##body(ret)
#define VIDRA_PLAY_LOCAL_FILE_FRONT_RET_FWD(ret) ret
#define VIDRA_PLAY_LOCAL_FILE_FRONT_RET_BOOL(ret) bool
#define VIDRA_PLAY_LOCAL_FILE_FRONT_RET_VOID(ret) void
#define VIDRA_PLAY_LOCAL_FILE_FRONT_RET_NOFRONT(ret) ret

// The front's declarations, inside CPlayLocalFileImpl.
#define VIDRA_PLAY_LOCAL_FILE_FRONT_DECLARE(slot, impl, ret, name, params, args, none, body, facade) \
    VIDRA_PLAY_LOCAL_FILE_IF_FRONT(body)(VIDRA_PLAY_LOCAL_FILE_FRONT_RET(body, ret) name params;)

// The front's bodies, in PlayLocalFileImpl.cpp.
#define VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE(slot, impl, ret, name, params, args, none, body, facade) \
    VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE_##body(name, VIDRA_PLAY_LOCAL_FILE_FRONT_RET(body, ret), params, args, none)
#define VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE_NOFRONT(name, ret, params, args, none)
#define VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE_FWD(name, ret, params, args, none) \
    ret CPlayLocalFileImpl::name params {                                    \
        if (m_pPlayLocalFileBase == nullptr) return NoPlayer<ret>(none);     \
        return static_cast<ret>(m_pPlayLocalFileBase->name args);            \
    }
#define VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE_VOID VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE_FWD
#define VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE_BOOL(name, ret, params, args, none) \
    ret CPlayLocalFileImpl::name params {                                     \
        if (m_pPlayLocalFileBase == nullptr) return NoPlayer<ret>(none);      \
        return m_pPlayLocalFileBase->name args != 0;                          \
    }

// The facade's bodies, in api/PlayLocalFile.cpp.
#define VIDRA_PLAY_LOCAL_FILE_FACADE_DEFINE(slot, impl, ret, name, params, args, none, body, facade) \
    VIDRA_FACADE_DEFINE_##facade(CPlayLocalFile, name, VIDRA_PLAY_LOCAL_FILE_FRONT_RET(body, ret), params, args)
