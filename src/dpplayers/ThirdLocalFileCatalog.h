// ThirdLocalFileCatalog.h — the catalogue of the other-vendor record-file
// player's operations that test the playing flag and make one request, or
// answer at once: what each does while the player does not play, the request
// it sends while it plays, and its call.
//
// One line per operation:
//   X(ret, name, (params), (args), guard, stop value, request, call)
// guard: one of OperationGuard.h (None, PlayingFailLine or PlayingNameLine).
// The call is an expression over the arguments, idResource (iPlayHandle) and
// g_proxy (CThirdDecodeProcessProxy, file-local in PlayThirdLocalFile.cpp);
// request is the first event it sends ("" none). The slots that do more (the
// starts, StopPlay, Pause, Fast, Slow, Snapshot, the display regions, the
// overlays, the region map and DelMessageFromMap) are written out in
// PlayThirdLocalFile.cpp. Only types.
#pragma once

#include <cstdint>

#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"

// clang-format off
#define VIDRA_THIRD_FILE_OPS(X) \
    X(::VIDRA::DecoderCompany::Type, GetDecoderCompany, (), (), None, ::VIDRA::DecoderCompany::THIRD, "", ::VIDRA::DecoderCompany::THIRD) \
    X(bool, FramePreparePlay, (const std::string& strPath), (strPath), None, true, "", true) \
    X(bool, FrameGetLocalFileTime, (const std::string& strPath), (strPath), None, true, "", true) \
    X(bool, StartBackPlay, (const std::string& strPath, HWND hWnd), (strPath, hWnd), None, false, "", false) \
    X(bool, Frame, (), (), PlayingFailLine, false, "frame", MarkFrame(g_proxy.Frame(idResource))) \
    X(bool, FrameBack, (), (), PlayingFailLine, false, "frame_back", MarkFrame(g_proxy.FrameBack(idResource))) \
    X(bool, GetFrameRate, (unsigned int& uRate), (uRate), PlayingFailLine, false, "get_frame_rate", g_proxy.GetFrameRate(idResource, uRate)) \
    X(bool, Normal, (), (), PlayingFailLine, false, "normal_play", MarkNormal(g_proxy.NormalPlay(idResource, false, m_hPlayWnd, false))) \
    X(bool, RefreshPlay, (), (), PlayingFailLine, false, "refresh", g_proxy.Refresh(idResource)) \
    X(bool, SetPlayPos, (int iPos), (iPos), PlayingFailLine, false, "set_play_pos", g_proxy.SetPlayPos(idResource, iPos)) \
    X(int, GetPlayPos, (), (), PlayingFailLine, 0, "get_play_pos", g_proxy.GetPlayPos(idResource)) \
    X(bool, SnapshotByCBFunc, (const std::string& strPath, ::VIDRA::SnapshotType eType), (strPath, eType), None, false, "", false) \
    X(std::uint32_t, GetPlayedTime, (), (), PlayingFailLine, 0xFFFFFFFFu, "get_played_time", g_proxy.GetPlayedTime(idResource)) \
    X(std::uint32_t, GetFileBeginTime, (), (), None, 0, "", static_cast<std::uint32_t>(m_tmBegTime.load())) \
    X(std::uint32_t, GetFileEndTime, (), (), None, 0, "", static_cast<std::uint32_t>(m_tmEndTime.load())) \
    X(std::int64_t, GetFileTime, (), (), PlayingFailLine, 0, "get_file_time", g_proxy.GetFileTime(idResource)) \
    X(std::int64_t, GetOSDTime, (), (), PlayingFailLine, -1, "get_osd", g_proxy.GetOSDTime(idResource)) \
    X(std::int64_t, GetCurPlaySysTime, (), (), PlayingFailLine, -1, "get_osd_ms", g_proxy.GetCurPlaySysTime(idResource)) \
    X(bool, ThrowBFrame, (unsigned int uNum), (uNum), PlayingFailLine, false, "throw_bframe", g_proxy.ThrowBFrameNum(idResource, uNum)) \
    X(bool, DrawGraph, (unsigned int uRegionNum, int& iGraphId, const std::string& strXml), (uRegionNum, iGraphId, strXml), None, false, "draw_graph", DrawGraphInDecodeProcess(uRegionNum, iGraphId, strXml)) \
    X(bool, ModGraph, (unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph, bool bFlag), (uRegionNum, iGraphId, strXml, bAddGraph, bFlag), None, false, "mod_graph", g_proxy.ModGraph(idResource, ::VIDRA::GraphParam{uRegionNum, iGraphId, bAddGraph, false}, strXml)) \
    X(::VIDRA::GraphMap, GetGraphList, (unsigned int uRegionNum), (uRegionNum), None, ::VIDRA::GraphMap(), "", ::VIDRA::GraphMap()) \
    X(int, GetGraphNum, (unsigned int uRegionNum), (uRegionNum), PlayingFailLine, -1, "graph_num", static_cast<int>(g_proxy.GetGraphNum(idResource, uRegionNum))) \
    X(bool, RegisterDrawFun, (bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd), (bRegister, uRegionNum, bDraw, hWnd), PlayingFailLine, false, "register_draw", g_proxy.RegisterDraw(idResource, bRegister, bDraw, uRegionNum, hWnd != nullptr ? hWnd : m_hPlayWnd)) \
    X(bool, SetDisplayRegion, (float fLeft, float fTop, float fRight, float fBottom), (fLeft, fTop, fRight, fBottom), PlayingFailLine, false, "get_pic_size", DisplayRegionInDecodeProcess(fLeft, fTop, fRight, fBottom)) \
    X(bool, SetDisplayRegionEx, (int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, int iEnable), (iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable), PlayingFailLine, false, "get_pic_size", DisplayRegionExInDecodeProcess(iRegionNum, fLeft, fTop, fRight, fBottom, hWnd, iEnable)) \
    X(bool, EnterDigitalZoom, (HWND hWnd, bool bCall), (hWnd, bCall), None, false, "enter_digital_zoom", g_proxy.EnterDigitalZoom(idResource, hWnd, bCall)) \
    X(bool, LeaveDigtalZoom, (), (), None, false, "leave_digital_zoom", g_proxy.LeaveDigitalZoom(idResource)) \
    X(bool, OpenSound, (bool bShare), (bShare), PlayingFailLine, false, "control_sound", g_proxy.OpenSound(idResource, bShare)) \
    X(bool, CloseSound, (bool bShare), (bShare), PlayingFailLine, false, "control_sound", g_proxy.CloseSound(idResource, bShare)) \
    X(bool, SetVolume, (unsigned short usVolume), (usVolume), PlayingFailLine, false, "control_sound", g_proxy.SetVolume(idResource, usVolume)) \
    X(int, GetVolume, (), (), PlayingFailLine, 0, "control_sound", static_cast<int>(g_proxy.GetVolume(idResource))) \
    X(bool, SetPlayDirection, (bool bForward), (bForward), None, false, "", false) \
    X(bool, SetPlayedTime, (unsigned int uTime), (uTime), PlayingFailLine, false, "set_played_time", g_proxy.SetPlayedTime(idResource, uTime)) \
    X(bool, SetPlayedTimeEx, (std::int64_t llTimeMs, bool bFlag1, bool bFlag2, bool bFlag3), (llTimeMs, bFlag1, bFlag2, bFlag3), PlayingFailLine, false, "set_play_time_ex", g_proxy.SetPlayedTimeEx(idResource, static_cast<UINT>(static_cast<std::int32_t>(llTimeMs / 1000)))) \
    X(bool, SetCurrentFrame, (unsigned int uFrame), (uFrame), PlayingFailLine, false, "set_current_frame", g_proxy.SetCurrentFrame(idResource, uFrame)) \
    X(bool, OpenTemperaryRenader, (bool bEnable), (bEnable), PlayingFailLine, false, "render_private_data", OpenOverlay(kTemperatureOverlay, bEnable)) \
    X(bool, OpenFireDetcet, (bool bEnable), (bEnable), PlayingFailLine, false, "render_private_data", OpenOverlay(kFireOverlay, bEnable)) \
    X(int, SetShowPrivateDataOnCapture, (int iType, bool bShow), (iType, bShow), PlayingFailLine, 0, "show_private_data_on_capture", g_proxy.SetShowPrivateDataOnCapture(idResource, iType, bShow) ? 1 : 0) \
    X(bool, OpenRenderPrivateData, (int iType, bool bOpen), (iType, bOpen), PlayingFailLine, false, "render_private_data", g_proxy.RenderPrivateData(idResource, iType, bOpen)) \
    X(bool, RenderPrivateData, (int iType, bool bOpen), (iType, bOpen), PlayingFailLine, false, "render_private_data", g_proxy.RenderPrivateData(idResource, iType, bOpen)) \
    X(bool, RenderPrivateDataEx, (int iType, int iSubType, bool bOpen), (iType, iSubType, bOpen), PlayingFailLine, false, "render_private_data_ex", g_proxy.RenderPrivateDataEx(idResource, iType, iSubType, bOpen)) \
    X(int, SetColorParam, (::VIDRA::COLOR_PARAM& stColor), (stColor), PlayingFailLine, 0, "set_color_param", g_proxy.SetColorParam(idResource, stColor) ? 1 : 0) \
    X(bool, SetVideoEnhance, (int iType, bool bEnable), (iType, bEnable), PlayingFailLine, false, "set_video_enhance", g_proxy.SetVideoEnhance(idResource, iType, bEnable)) \
    X(bool, SetEnhanceParamConfig, (::VIDRA::VIE_MODULE_PARAM& stParam), (stParam), PlayingFailLine, false, "enhance_param_config", g_proxy.SetEnhanceParamConfig(idResource, stParam)) \
    X(bool, SetEnhanceRegion, (long lRectNum, RECT& rcRegion), (lRectNum, rcRegion), PlayingFailLine, false, "enhance_region", g_proxy.SetEnhanceRegion(idResource, static_cast<int>(lRectNum), rcRegion)) \
    X(bool, GetPictureSize, (unsigned int& uWidth, unsigned int& uHeight), (uWidth, uHeight), PlayingNameLine, false, "get_pic_size", g_proxy.GetPictureSize(idResource, uWidth, uHeight)) \
    X(int, SetRotate, (int iRegionNum, int iAngle), (iRegionNum, iAngle), None, 0, "", static_cast<int>(::VIDRA::kNotSupported)) \
    X(int, SetStretchPlay, (int iInterface, int iMillisecond), (iInterface, iMillisecond), None, 0, "", static_cast<int>(::VIDRA::kNotSupported)) \
    X(int, SetInstanceType, (int iType, int iValue), (iType, iValue), None, 0, "", StoreInstanceType(iType, iValue)) \
    X(int, SetFirstFrameTime, (std::int64_t llTime), (llTime), None, 0, "", static_cast<int>(::VIDRA::kNotSupported)) \
    X(int, WndResolutionChange, (int iWidth, int iHeight), (iWidth, iHeight), PlayingFailLine, static_cast<int>(::VIDRA::kNotPlaying), "", 0) \
    X(int, Tptm_Interface, (const char* szIn, int iInLen, std::string& strOut, int& iOutLen), (szIn, iInLen, strOut, iOutLen), None, 0, "", static_cast<int>(::VIDRA::kNotSupported))
// clang-format on
