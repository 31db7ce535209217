// StreamControlCatalog.h — the regular stream controls of the two
// decode-process families (speed-independent settings, times, buffers,
// decoding settings, sync groups, the small eagle eye, shapes and the
// private-data switches): the operations that are a guard, one proxy call and
// its result, or, for a family whose decode process lacks them, a fixed
// refusal. One row per operation with a column group per family, in the row
// shape and with the guards of OperationGuard.h. The players define these
// slots from the rows (PlayORVStreamBaseControls.cpp,
// PlayThirdStreamBaseControls.cpp); the controls with logic of their own are
// written out there.
//
// Only types and expressions; no state.
#pragma once

#include <cstdint>
#include <string>

#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/WinTypes.h"

// clang-format off
#define VIDRA_DP_STREAM_CONTROLS(X) \
    X(bool, SetSmallEagleEyeMode, (int iMode), (iMode), \
      EagleEye, false, "small_engle_eye", g_proxy.SetSmallEagleEyeMode(idResource, iMode), \
      UnsupportedSilent, false, "", false) \
    X(bool, SetSmallEagleEyeRotate, (::VIDRA::SRTRANSFERPARAM& stParam), (stParam), \
      EagleEye, false, "eagle_rotate", g_proxy.SetSmallEagleEyeRotate(idResource, stParam), \
      UnsupportedSilent, false, "", false) \
    X(bool, AddToSyncGroup, (int iGroup), (iGroup), \
      None, false, "sync_control", g_proxy.AddToSyncGroup(idResource, static_cast<UINT>(iGroup)), \
      Unsupported, false, "", false) \
    X(bool, QuitSyncGroup, (), (), \
      None, false, "sync_control", g_proxy.QuitSyncGroup(idResource), \
      Unsupported, false, "", false) \
    X(int, SetSupplementaryTimeZone, (int iTimeZone), (iTimeZone), \
      None, 0, "set_supplementary_timezone", g_proxy.SetSupplementaryTimeZone(idResource, iTimeZone), \
      Unsupported, static_cast<int>(::VIDRA::kNotSupported), "", static_cast<int>(::VIDRA::kNotSupported)) \
    X(int, SetStreamStartTime, (int iType, std::int64_t llTime, std::string strParam, bool bFlag), (iType, llTime, strParam, bFlag), \
      None, 0, "set_stream_start_time", g_proxy.SetStreamStartTime(idResource, iType, llTime, strParam, bFlag), \
      None, 0, "set_stream_start_time", g_proxy.SetStreamStartTime(idResource, iType, llTime, strParam, bFlag)) \
    X(std::int64_t, GetOSDTime, (), (), \
      Playing, -1, "get_osd", g_proxy.GetOSDTime(idResource), \
      Playing, -1, "get_osd", g_proxy.GetOSDTime(idResource)) \
    X(std::uint32_t, GetPlayedTime, (), (), \
      Playing, 0u, "get_played_time", g_proxy.GetPlayedTime(idResource), \
      Playing, 0u, "get_played_time", g_proxy.GetPlayedTime(idResource)) \
    X(bool, SetPlayedTime, (unsigned int uTime), (uTime), \
      Playing, false, "set_played_time", g_proxy.SetPlayedTime(idResource, uTime), \
      Playing, false, "set_played_time", g_proxy.SetPlayedTime(idResource, uTime)) \
    X(bool, IsPlayStreamCompleted, (), (), \
      Playing, true, "play_completed", g_proxy.IsPlayStreamCompleted(idResource), \
      Playing, true, "play_completed", g_proxy.IsPlayStreamCompleted(idResource)) \
    X(void, ClearBuf, (int iType), (iType), \
      Playing, void(), "clear_buffer", g_proxy.ClearBuffer(idResource, static_cast<UINT>(iType)), \
      Playing, void(), "clear_buffer", g_proxy.ClearBuffer(idResource, static_cast<UINT>(iType))) \
    X(std::uint64_t, GetRemainBuffer, (), (), \
      Playing, ~0ull, "buffer_remain", g_proxy.GetRemainBuffer(idResource), \
      Playing, ~0ull, "buffer_remain", g_proxy.GetRemainBuffer(idResource)) \
    X(bool, GetBufferValue, (int iType, std::uint64_t& ullValue), (iType, ullValue), \
      Playing, false, "buffer_value", g_proxy.GetBufferValue(idResource, iType, ullValue), \
      Playing, false, "buffer_value", g_proxy.GetBufferValue(idResource, iType, ullValue)) \
    X(bool, SetDisplayBuf, (unsigned int uSize), (uSize), \
      Playing, false, "set_display_buffer", g_proxy.SetDisplayBuffer(idResource, uSize), \
      Playing, false, "set_display_buffer", g_proxy.SetDisplayBuffer(idResource, uSize)) \
    X(bool, RefreshPlay, (), (), \
      Playing, false, "refresh", g_proxy.Refresh(idResource), \
      Playing, false, "refresh", g_proxy.Refresh(idResource)) \
    X(bool, SetDisplayLostFrames, (int iModeType, int iDisFrameRate, int iFlag), (iModeType, iDisFrameRate, iFlag), \
      Playing, false, "dis_lost_frames", g_proxy.SetDisplayLostFrames(idResource, iModeType, iDisFrameRate, iFlag), \
      Absent, false, "", false) \
    X(bool, SetDecodeThreadNum, (unsigned int uThreads), (uThreads), \
      Playing, false, "decode_thread_num", g_proxy.SetDecodeThreadNum(idResource, uThreads), \
      Absent, false, "", false) \
    X(void, SetThrowErrStreamFlag, (int iFlag), (iFlag), \
      PlayingQuiet, void(), "set_throw_errStream_flag", g_proxy.SetThrowErrStreamFlag(idResource, iFlag), \
      PlayingQuiet, void(), "set_throw_errStream_flag", g_proxy.SetThrowErrStreamFlag(idResource, iFlag)) \
    X(bool, SetDecodeFrameType, (int iType), (iType), \
      Playing, false, "set_decode_frame_type", g_proxy.SetDecodeFrameType(idResource, iType), \
      None, false, "set_decode_frame_type", g_proxy.SetDecodeFrameType(idResource, iType)) \
    X(bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), \
      Playing, false, "register_draw", g_proxy.RegisterDraw(idResource, bRegister, bDraw, uRegionNum, hWnd), \
      Playing, false, "register_draw", g_proxy.RegisterDraw(idResource, bRegister, bDraw, uRegionNum, hWnd != nullptr ? hWnd : m_hPlayWnd)) \
    X(bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph), (uRegionNum, iGraphId, strXml, bAddGraph), \
      Playing, false, "mod_graph", g_proxy.ModGraph(idResource, ::VIDRA::GraphParamOf(uRegionNum, iGraphId, bAddGraph), strXml), \
      PlayingQuiet, false, "mod_graph", g_proxy.ModGraph(idResource, ::VIDRA::GraphParamOf(uRegionNum, iGraphId, bAddGraph), strXml)) \
    X(int, GetGraphNum, (unsigned int uRegionNum), (uRegionNum), \
      Playing, -1, "graph_num", g_proxy.GetGraphNum(idResource, uRegionNum), \
      PlayingQuiet, -1, "graph_num", g_proxy.GetGraphNum(idResource, uRegionNum)) \
    X(bool, OpenPOS, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 4, true), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 4, true)) \
    X(bool, ClosePOS, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 4, false), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 4, false)) \
    X(bool, SetShowPrivateDataOnCapture, (int iType, bool bShow), (iType, bShow), \
      Playing, false, "show_private_data_on_capture", g_proxy.SetShowPrivateDataOnCapture(idResource, iType, bShow), \
      None, false, "show_private_data_on_capture", g_proxy.SetShowPrivateDataOnCapture(idResource, iType, bShow)) \
    X(bool, CloseTemperaryRenader, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 32, false), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 32, false)) \
    X(bool, OpenIVS, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 2, true), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 2, true)) \
    X(bool, CloseIVS, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 2, false), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 2, false)) \
    X(bool, OpenSmartAnalyze, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 1, true), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 1, true)) \
    X(bool, CloseSmartAnalyze, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 1, false), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 1, false)) \
    X(bool, OpenPictureRender, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 8, true), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 8, true)) \
    X(bool, ClosePictureRender, (), (), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 8, false), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, 8, false)) \
    X(bool, RenderPrivateData, (int iType, bool bOpen), (iType, bOpen), \
      Playing, false, "render_private_data", g_proxy.RenderPrivateData(idResource, iType, bOpen), \
      None, false, "render_private_data", g_proxy.RenderPrivateData(idResource, iType, bOpen)) \
    X(bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), \
      Playing, false, "render_private_data_ex", g_proxy.RenderPrivateDataEx(idResource, iType, iSubType, bOpen), \
      None, false, "render_private_data_ex", g_proxy.RenderPrivateDataEx(idResource, iType, iSubType, bOpen))
// clang-format on
