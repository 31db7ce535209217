// StreamControlTables.h — the regular stream controls of the two
// decode-process families, one table per family: the operations that are a
// playing check, one proxy call and its result, and the fixed refusals of the
// other-vendor player. The players define these slots from the tables
// (PlayORVStreamBaseControls.cpp, PlayThirdStreamBaseControls.cpp) and the tests walk the same
// rows against the simulated decode process.
//
// Forwarding rows:
//   X(result, name, (parameters), guard, proxy call, guard value, failure value)
// guard, when the player does not play:
//   GUARD  the family's playing guard: the own-device player warns
//          "[iHandle=%d] please make sure already play!", the other-vendor
//          player writes nothing; both store kNotPlaying; the guard value is
//          returned and nothing is sent;
//   QUIET  the guard value is returned, nothing is stored, written or sent;
//   EAGLE  GUARD, and the same also while playing a stream that was started
//          without the small-eagle-eye ability;
//   NONE   no check: the request goes out whatever the state.
// proxy call: the call on the family's proxy, `id` standing for the player's
// idResource; its result is the operation's (a void call: nothing).
// failure value: what the manager gives when the decode process refuses
// (REPLY_CODE: the error code of the refusing reply); the players do not use it.
//
// Refusal rows (other-vendor player; parameters unnamed, none is read):
//   X(result, name, (parameters), code, line, result value)
// code is stored as the last error (NOCODE: nothing is stored); with LINE the
// warning "[iHandle=%d] <name> is error, is not support." carries it; nothing
// is sent and nothing changes.
//
// Only types and expressions; no state.
#pragma once

#include <cstdint>
#include <string>

#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

// clang-format off
#define VIDRA_ORV_STREAM_CONTROLS(X) \
    X(bool, SetSmallEagleEyeMode, (int iMode), EAGLE, SetSmallEagleEyeMode(id, iMode), false, false) \
    X(bool, SetSmallEagleEyeRotate, (::VIDRA::SRTRANSFERPARAM& stParam), EAGLE, SetSmallEagleEyeRotate(id, stParam), false, false) \
    X(bool, AddToSyncGroup, (int iGroup), NONE, AddToSyncGroup(id, static_cast<UINT>(iGroup)), false, false) \
    X(bool, QuitSyncGroup, (), NONE, QuitSyncGroup(id), false, false) \
    X(int, SetSupplementaryTimeZone, (int iTimeZone), NONE, SetSupplementaryTimeZone(id, iTimeZone), 0, REPLY_CODE) \
    X(int, SetStreamStartTime, (int iType, std::int64_t llTime, std::string strParam, bool bFlag), NONE, SetStreamStartTime(id, iType, llTime, strParam, bFlag), 0, 0) \
    X(std::int64_t, GetOSDTime, (), GUARD, GetOSDTime(id), -1, -1) \
    X(std::uint32_t, GetPlayedTime, (), GUARD, GetPlayedTime(id), 0u, 0xFFFFFFFFu) \
    X(bool, SetPlayedTime, (unsigned int uTime), GUARD, SetPlayedTime(id, uTime), false, false) \
    X(bool, IsPlayStreamCompleted, (), GUARD, IsPlayStreamCompleted(id), true, false) \
    X(void, ClearBuf, (int iType), GUARD, ClearBuffer(id, static_cast<UINT>(iType)), void(), void()) \
    X(std::uint64_t, GetRemainBuffer, (), GUARD, GetRemainBuffer(id), ~0ull, ~0ull) \
    X(bool, GetBufferValue, (int iType, std::uint64_t& ullValue), GUARD, GetBufferValue(id, iType, ullValue), false, false) \
    X(bool, SetDisplayBuf, (unsigned int uSize), GUARD, SetDisplayBuffer(id, uSize), false, false) \
    X(bool, RefreshPlay, (), GUARD, Refresh(id), false, false) \
    X(bool, SetDisplayLostFrames, (int iModeType, int iDisFrameRate, int iFlag), GUARD, SetDisplayLostFrames(id, iModeType, iDisFrameRate, iFlag), false, false) \
    X(bool, SetDecodeThreadNum, (unsigned int uThreads), GUARD, SetDecodeThreadNum(id, uThreads), false, false) \
    X(void, SetThrowErrStreamFlag, (int iFlag), QUIET, SetThrowErrStreamFlag(id, iFlag), void(), void()) \
    X(bool, SetDecodeFrameType, (int iType), GUARD, SetDecodeFrameType(id, iType), false, false) \
    X(bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), GUARD, RegisterDraw(id, bRegister, bDraw, uRegionNum, hWnd), false, false) \
    X(bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph), GUARD, ModGraph(id, ::VIDRA::GraphParamOf(uRegionNum, iGraphId, bAddGraph), strXml), false, false) \
    X(int, GetGraphNum, (unsigned int uRegionNum), GUARD, GetGraphNum(id, uRegionNum), -1, -1) \
    X(bool, OpenPOS, (), GUARD, RenderPrivateData(id, 4, true), false, false) \
    X(bool, ClosePOS, (), GUARD, RenderPrivateData(id, 4, false), false, false) \
    X(bool, SetShowPrivateDataOnCapture, (int iType, bool bShow), GUARD, SetShowPrivateDataOnCapture(id, iType, bShow), false, false) \
    X(bool, CloseTemperaryRenader, (), GUARD, RenderPrivateData(id, 32, false), false, false) \
    X(bool, OpenIVS, (), GUARD, RenderPrivateData(id, 2, true), false, false) \
    X(bool, CloseIVS, (), GUARD, RenderPrivateData(id, 2, false), false, false) \
    X(bool, OpenSmartAnalyze, (), GUARD, RenderPrivateData(id, 1, true), false, false) \
    X(bool, CloseSmartAnalyze, (), GUARD, RenderPrivateData(id, 1, false), false, false) \
    X(bool, OpenPictureRender, (), GUARD, RenderPrivateData(id, 8, true), false, false) \
    X(bool, ClosePictureRender, (), GUARD, RenderPrivateData(id, 8, false), false, false) \
    X(bool, RenderPrivateData, (int iType, bool bOpen), GUARD, RenderPrivateData(id, iType, bOpen), false, false) \
    X(bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), GUARD, RenderPrivateDataEx(id, iType, iSubType, bOpen), false, false)

#define VIDRA_THIRD_STREAM_CONTROLS(X) \
    X(int, SetStreamStartTime, (int iType, std::int64_t llTime, std::string strParam, bool bFlag), NONE, SetStreamStartTime(id, iType, llTime, strParam, bFlag), 0, 0) \
    X(std::int64_t, GetOSDTime, (), GUARD, GetOSDTime(id), -1, -1) \
    X(std::uint32_t, GetPlayedTime, (), GUARD, GetPlayedTime(id), 0u, 0xFFFFFFFFu) \
    X(bool, SetPlayedTime, (unsigned int uTime), GUARD, SetPlayedTime(id, uTime), false, false) \
    X(bool, IsPlayStreamCompleted, (), GUARD, IsPlayStreamCompleted(id), true, false) \
    X(void, ClearBuf, (int iType), GUARD, ClearBuffer(id, static_cast<UINT>(iType)), void(), void()) \
    X(std::uint64_t, GetRemainBuffer, (), GUARD, GetRemainBuffer(id), ~0ull, ~0ull) \
    X(bool, GetBufferValue, (int iType, std::uint64_t& ullValue), GUARD, GetBufferValue(id, iType, ullValue), false, false) \
    X(bool, SetDisplayBuf, (unsigned int uSize), GUARD, SetDisplayBuffer(id, uSize), false, false) \
    X(bool, RefreshPlay, (), GUARD, Refresh(id), false, false) \
    X(void, SetThrowErrStreamFlag, (int iFlag), QUIET, SetThrowErrStreamFlag(id, iFlag), void(), void()) \
    X(bool, SetDecodeFrameType, (int iType), NONE, SetDecodeFrameType(id, iType), false, false) \
    X(bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), GUARD, RegisterDraw(id, bRegister, bDraw, uRegionNum, hWnd != nullptr ? hWnd : m_hPlayWnd), false, false) \
    X(bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph), QUIET, ModGraph(id, ::VIDRA::GraphParamOf(uRegionNum, iGraphId, bAddGraph), strXml), false, false) \
    X(int, GetGraphNum, (unsigned int uRegionNum), QUIET, GetGraphNum(id, uRegionNum), -1, -1) \
    X(bool, OpenPOS, (), NONE, RenderPrivateData(id, 4, true), false, false) \
    X(bool, ClosePOS, (), NONE, RenderPrivateData(id, 4, false), false, false) \
    X(bool, SetShowPrivateDataOnCapture, (int iType, bool bShow), NONE, SetShowPrivateDataOnCapture(id, iType, bShow), false, false) \
    X(bool, CloseTemperaryRenader, (), NONE, RenderPrivateData(id, 32, false), false, false) \
    X(bool, OpenIVS, (), NONE, RenderPrivateData(id, 2, true), false, false) \
    X(bool, CloseIVS, (), NONE, RenderPrivateData(id, 2, false), false, false) \
    X(bool, OpenSmartAnalyze, (), NONE, RenderPrivateData(id, 1, true), false, false) \
    X(bool, CloseSmartAnalyze, (), NONE, RenderPrivateData(id, 1, false), false, false) \
    X(bool, OpenPictureRender, (), NONE, RenderPrivateData(id, 8, true), false, false) \
    X(bool, ClosePictureRender, (), NONE, RenderPrivateData(id, 8, false), false, false) \
    X(bool, RenderPrivateData, (int iType, bool bOpen), NONE, RenderPrivateData(id, iType, bOpen), false, false) \
    X(bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), NONE, RenderPrivateDataEx(id, iType, iSubType, bOpen), false, false)

#define VIDRA_THIRD_STREAM_REFUSALS(X) \
    X(bool, SetSmallEagleEyeMode, (int), kNotSupported, NOLINE, false) \
    X(bool, SetSmallEagleEyeRotate, (::VIDRA::SRTRANSFERPARAM&), kNotSupported, NOLINE, false) \
    X(bool, AddToSyncGroup, (int), kNotSupported, LINE, false) \
    X(bool, QuitSyncGroup, (), kNotSupported, LINE, false) \
    X(int, SetSupplementaryTimeZone, (int), kNotSupported, LINE, static_cast<int>(::VIDRA::kNotSupported)) \
    X(int, GetSupplementaryTimeZone, (int*), kNotSupported, LINE, static_cast<int>(::VIDRA::kNotSupported)) \
    X(bool, SetDisplayLostFrames, (int, int, int), NOCODE, NOLINE, false) \
    X(bool, SetDecodeThreadNum, (unsigned int), NOCODE, NOLINE, false) \
    X(bool, SetCustomHighSpeed, (int), NOCODE, NOLINE, false) \
    X(int, GetFasterSpeed, (), NOCODE, NOLINE, -1) \
    X(int, GetSlowerSpeed, (), NOCODE, NOLINE, -1) \
    X(int, GetCustomSpeedValue, (), NOCODE, NOLINE, -1) \
    X(bool, IsTopSpeed, (), NOCODE, NOLINE, false)
// clang-format on
