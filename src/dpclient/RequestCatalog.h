// RequestCatalog.h — the one table of the client's requests to a decode process.
//
// One row per request operation of CSendMessageToDP: its event name, the event
// name its reply carries, the size of the buffer its text must fit, which
// debug line the common path writes before the exchange, and the resource the
// exchange waits under (a request that concerns no resource produces no
// failure notice when it goes unanswered). The operations themselves
// (SendMessageToDPRequests.cpp) add their elements; everything else a row says
// is applied by the common path, and the tests walk the same table.
//
// Constant data; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace VIDRA {

// The debug line an operation writes before its exchange.
enum class RequestLog : std::uint8_t {
    // The log choice does not follow from the wait choice, so a new row has to settle both.
    // FreeResource writes this line although it waits under no resource, while Refresh waits under
    // its resource and writes nothing.
    kCommon,  // "[iHandle=%d,idResource=%d,pRequest=%s] Client-->DP!" after the resource's trace text
    // The group a row stands in does not decide this value: ModGraph is silent, while its
    // neighbours DrawGraph and GetGraphNum use kCommon. Moving a row to another group therefore
    // leaves its logging as it was.
    kNone,    // no line
    // Kept apart from kNone so that the table still tells a request with its own line, such as
    // StartPlay or SetStretchPlay, from a silent one such as GetFileTime. Turning such a row into
    // kCommon would give the operation two lines for one exchange unless its own line is taken out
    // as well.
    kOwn,     // the operation writes a line of its own
};

// Which resource the exchange waits under.
enum class RequestWait : std::uint8_t {
    // Fits a request about a resource that already exists, because a failure has to find the play
    // object behind the id. Stop and Pause are of this kind; ApplyResource is not, as it is the
    // request that asks for the resource in the first place.
    kResource,    // the operation's idResource: failures are notified to its play object
    // This changes only what the exchange waits under, not the text that is sent. CRequestText
    // writes a "resource_id" element whatever the row says here, so FreeResource built with
    // idResource 7 and no fixed id text still contains the number 7, while its exchange waits
    // under 0xFFFFFFFF.
    kNoResource,  // 0xFFFFFFFF: no failure notice, an unanswered request leaves the pipe state alone
};

// X(operation, event, reply event, buffer bytes, log line, wait)
#define VIDRA_DP_CLIENT_REQUESTS(X)                                                                                \
    /* resources, start and end */                                                                                 \
    X(ApplyResource, "apply_resource", "apply_resource", 500, kOwn, kNoResource)                                   \
    X(ApplyThirdFileResource, "apply_third_file_resource", "apply_third_file_resource", 500, kOwn, kNoResource)    \
    X(FreeResource, "free_resource", "free_resource", 500, kCommon, kNoResource)                                   \
    X(StartPlay, "start_play", "start_play", 2000, kOwn, kResource)                                                \
    X(StartPlayLocalFile, "play_local_file", "play_local_file", 500, kCommon, kResource)                           \
    X(ExitDecodeProcess, "exit", "exit", 500, kOwn, kNoResource)                                                   \
    X(SetLinkRemark, "set_link_remark", "set_link_remark", 500, kCommon, kResource)                                \
    X(SetInstanceType, "set_instance_type", "set_instance_type", 500, kOwn, kResource)                             \
    X(stGeneralInterface, "st_general_interface", "stGeneralInterface", 500, kNone, kNoResource)                   \
    /* data switches */                                                                                            \
    X(SetDecDataCallBack, "set_dec_data", "set_dec_data", 500, kCommon, kNoResource)                               \
    X(SetDisplayCallBackYUV, "set_display_data", "set_display_data", 500, kCommon, kNoResource)                    \
    X(SetAdditionDataCallBack, "set_addition_data", "set_addition_data", 500, kCommon, kNoResource)                \
    X(RegisterAudioDataVolumeCallBack, "register_audio_data_volume", "register_audio_data_volume", 500, kNone,     \
      kResource)                                                                                                   \
    X(SetIVSDataCallBack, "set_ivs_data", "set_ivs_data", 500, kCommon, kResource)                                 \
    /* playback control */                                                                                         \
    X(Stop, "stop", "stop", 500, kCommon, kResource)                                                               \
    X(Pause, "pause", "pause", 500, kCommon, kResource)                                                            \
    X(Fast, "fast", "fast", 500, kCommon, kResource)                                                               \
    X(Slow, "slow", "slow", 500, kCommon, kResource)                                                               \
    X(Frame, "frame", "frame", 500, kCommon, kResource)                                                            \
    X(FrameBack, "frame_back", "frame_back", 500, kCommon, kResource)                                              \
    X(NormalPlay, "normal_play", "normal_play", 500, kCommon, kResource)                                           \
    X(Refresh, "refresh", "refresh", 500, kNone, kResource)                                                        \
    X(ClearBuffer, "clear_buffer", "clear_buffer", 500, kCommon, kResource)                                        \
    X(RefusedInput, "refused_inputdata", "refused_inputdata", 500, kCommon, kResource)                             \
    X(CompleteInputData, "complete_inputdata", "complete_inputdata", 500, kCommon, kResource)                      \
    X(ThrowBFrameNum, "throw_bframe", "throw_bframe", 500, kCommon, kResource)                                     \
    X(SetDisplayBuffer, "set_display_buffer", "set_display_buffer", 500, kCommon, kResource)                       \
    X(SetDecodeFrameType, "set_decode_frame_type", "set_decode_frame_type", 500, kCommon, kResource)               \
    X(SetDecodeEngineEx, "set_decode_engine_ex", "set_decode_engine_ex", 500, kCommon, kResource)                  \
    X(SetDisplayLostFrames, "dis_lost_frames", "dis_lost_frames", 500, kCommon, kResource)                         \
    X(SetDecodeThreadNum, "decode_thread_num", "decode_thread_num", 500, kCommon, kResource)                       \
    X(SyncControl, "sync_control", "sync_control", 500, kCommon, kResource)                                        \
    X(SetThrowErrStreamFlag, "set_throw_errStream_flag", "set_throw_errStream_flag", 500, kCommon, kResource)      \
    X(SetPlayHandle, "set_play_hwnd", "set_play_hwnd", 500, kCommon, kResource)                                    \
    X(Rotate, "rotate", "rotate", 500, kCommon, kResource)                                                         \
    X(SetStretchPlay, "set_stretch", "set_stretch", 500, kOwn, kResource)                                          \
    X(SetSmallEagleEyeMode, "small_engle_eye", "small_engle_eye", 500, kCommon, kResource)                         \
    X(SetSmallEagleEyeRotate, "eagle_rotate", "eagle_rotate", 500, kCommon, kResource)                             \
    /* times, positions and buffers */                                                                             \
    X(GetPictureSize, "get_pic_size", "get_pic_size", 500, kCommon, kResource)                                     \
    X(GetCurrentFrameRate, "get_frame_rate", "get_frame_rate", 500, kCommon, kResource)                            \
    X(SetSupplementaryTimeZone, "set_supplementary_timezone", "set_supplementary_timezone", 500, kNone, kResource) \
    X(GetSupplementaryTimeZone, "get_supplementary_timezone", "get_supplementary_timezone", 500, kNone, kResource) \
    X(GetFileTime, "get_file_time", "get_file_time", 500, kNone, kResource)                                        \
    X(GetOSDTime, "get_osd", "get_osd", 500, kCommon, kResource)                                                   \
    X(GetCurPlayTime, "get_osd_ms", "get_osd_ms", 500, kCommon, kResource)                                         \
    X(GetPlayedTime, "get_played_time", "get_played_time", 500, kCommon, kResource)                                \
    X(SetPlayedTime, "set_played_time", "set_played_time", 500, kCommon, kResource)                                \
    X(SetStreamStartTime, "set_stream_start_time", "set_stream_start_time", 500, kOwn, kResource)                  \
    X(IsPlayStreamCompleted, "play_completed", "play_completed", 500, kNone, kResource)                            \
    X(GetRemainBuffer, "buffer_remain", "buffer_remain", 500, kCommon, kResource)                                  \
    X(GetBufferValue, "buffer_value", "buffer_value", 500, kCommon, kResource)                                     \
    X(SetPlayPos, "set_play_pos", "set_play_pos", 500, kCommon, kResource)                                         \
    X(GetPlayPos, "get_play_pos", "get_play_pos", 500, kCommon, kResource)                                         \
    X(SetPlayedTimeEx, "set_play_time_ex", "set_play_time_ex", 500, kCommon, kResource)                            \
    X(SetCurrentFrame, "set_current_frame", "set_current_frame", 500, kCommon, kResource)                          \
    /* display and digital zoom */                                                                                 \
    X(RegisterDraw, "register_draw", "register_draw", 500, kCommon, kResource)                                     \
    X(SetDisplayRegion, "set_display_region", "set_display_region", 500, kCommon, kResource)                       \
    X(EnterDigitalZoom, "enter_digital_zoom", "enter_digital_zoom", 500, kCommon, kResource)                       \
    X(LeaveDigitalZoom, "leave_digital_zoom", "leave_digital_zoom", 500, kCommon, kResource)                       \
    /* overlay shapes */                                                                                           \
    X(DrawGraph, "draw_graph", "draw_graph", 2048, kCommon, kResource)                                             \
    X(ModGraph, "mod_graph", "mod_graph", 2048, kNone, kResource)                                                  \
    X(GetGraphNum, "graph_num", "graph_num", 2048, kCommon, kResource)                                             \
    /* snapshots, sound, private data */                                                                           \
    X(Snapshot, "snapshot", "snapshot", 2048, kCommon, kResource)                                                  \
    X(StopSnap, "stopsnap", "stopsnap", 2048, kCommon, kResource)                                                  \
    X(ControlSound, "control_sound", "control_sound", 500, kCommon, kResource)                                     \
    X(RenderPrivateData, "render_private_data", "render_private_data", 500, kCommon, kResource)                    \
    X(RenderPrivateDataEx, "render_private_data_ex", "render_private_data_ex", 500, kCommon, kResource)            \
    X(SetShowPrivateDataOnCapture, "show_private_data_on_capture", "show_private_data_on_capture", 500, kCommon,   \
      kResource)                                                                                                   \
    /* picture adjustment */                                                                                       \
    X(SetColorParam, "set_color_param", "set_color_param", 500, kCommon, kResource)                                \
    X(SetVideoEnhance, "set_video_enhance", "set_video_enhance", 500, kCommon, kResource)                          \
    X(SetEnhanceParamConfig, "enhance_param_config", "enhance_param_config", 500, kCommon, kResource)              \
    X(SetEnhanceRegion, "enhance_region", "enhance_region", 500, kCommon, kResource)                               \
    /* fish-eye correction */                                                                                      \
    X(FishEyeEnable, "fec", "fec", 500, kCommon, kResource)                                                        \
    X(FishEyeSetDecodeType, "fec_set_decode_type", "fec_set_decode_type", 500, kCommon, kResource)                 \
    X(FishEyeGetSubPort, "fec_get_subport", "fec_get_subport", 500, kCommon, kResource)                            \
    X(FishEyeDeleteSubPort, "fec_del_subport", "fec_del_subport", 500, kCommon, kResource)                         \
    X(FishEyeSetParam, "fec_set_param", "fec_set_param", 1000, kCommon, kResource)                                 \
    X(FishEyeSetWnd, "fec_set_wnd", "fec_set_wnd", 500, kCommon, kResource)                                        \
    X(FishEyeCapture, "fec_capture", "fec_capture", 1024, kCommon, kResource)                                      \
    X(FishEyeSetCurrentPTZPort, "fec_set_cur_ptz_port", "fec_set_cur_ptz_port", 500, kCommon, kResource)           \
    X(FishEyeGetCurrentPTZPort, "fec_get_cur_ptz_port", "fec_get_cur_ptz_port", 500, kCommon, kResource)           \
    X(FishEyeSetPTZOutLineShowMode, "fec_set_ptz_outline_show_mode", "fec_set_ptz_outline_show_mode", 500,         \
      kCommon, kResource)                                                                                          \
    X(FishEyeSetConfig, "fec_ptz_set_config", "fec_ptz_set_config", 500, kCommon, kResource)                       \
    X(FishEyeGetViewParam, "fec_get_view_param", "fec_get_view_param", 500, kNone, kResource)                      \
    X(FishEyeSetViewParam, "fec_set_view_param", "fec_set_view_param", 500, kNone, kResource)                      \
    X(FishEyeGetSpecialViewParam, "fec_get_special_view_param", "fec_get_special_view_param", 500, kNone,          \
      kResource)                                                                                                   \
    X(FishEyeSet3DModelParam, "fec_set_3d_mode_param", "fec_set_3d_mode_param", 500, kNone, kResource)             \
    X(FishEyeSetCorrectEffect, "fec_set_correct_effect", "fec_set_correct_effect", 500, kNone, kResource)          \
    X(FishEyeSetDisplayRegion, "fec_set_display_region", "fec_set_display_region", 500, kNone, kResource)          \
    X(FishEyePTZ2WindowEx, "fec_ptz_to_window_ex", "fec_ptz_to_window_ex", 500, kCommon, kResource)                \
    X(FishEyeScan, "fec_scan", "fec_scan", 500, kCommon, kResource)                                                \
    X(FishEyeGetParam, "fec_get_param", "fec_get_param", 500, kCommon, kResource)                                  \
    /* signature checking and pass-through */                                                                      \
    X(SetInitVerifySignatureParams, "set_verify_signature", "set_verify_signature", 2000, kCommon, kResource)      \
    X(GetSvacStreamInfo, "get_svac_stream_info", "get_svac_stream_info", 500, kCommon, kResource)                  \
    X(Tptm_Interface, "tptm_interface", "tptm_interface", 500, kCommon, kResource)

// Names a request by its position in the table. The enumerators come from the same macro list as
// kRequestRows, in the same order, so the value of an enumerator is also the index of its row:
// ApplyResource is 0, ApplyThirdFileResource 1, FreeResource 2 and StartPlay 3. The values shift
// when a row is inserted or moved, so they must not be stored or sent; the event name is what
// identifies a request in the text. kCount comes last and is the number of rows, not a request.
enum class DpRequest : std::uint8_t {
// Takes all six columns because the list passes six to whatever macro it is given, but uses just
// the first. The operation name therefore has to be a valid identifier and may occur once only; a
// repeated name stops the build here, whereas a repeated event name would not.
#define VIDRA_DP_REQUEST_ENUM(op, event, reply, buffer, log, wait) op,
    // The underlying type has 8 bits and kCount needs a value too, so the list can grow to 255
    // rows; one more and kCount would be 256, which the compiler rejects.
    VIDRA_DP_CLIENT_REQUESTS(VIDRA_DP_REQUEST_ENUM)
#undef VIDRA_DP_REQUEST_ENUM
        kCount
};

// One request's constant properties, with the members in the order of the macro's columns. The
// rows are filled by position, so swapping two members of the same type, such as szEvent and
// szReplyEvent, would still compile and silently exchange their meaning. The pointers refer to
// string literals, which live as long as the program, so nobody frees them and a copied row stays
// valid.
struct RequestRow {
    // The first column turned into text by the preprocessor, so it has the spelling of the
    // enumerator: "StartPlay", not "start_play". It does not go into the request text, which
    // CRequestText starts with szEvent.
    const char* szOperation;
    // Written between the "event" tags as it stands, without escaping, so a name must not contain
    // markup characters.
    const char* szEvent;
    // Has a column of its own because it can differ from the event sent: stGeneralInterface sends
    // "st_general_interface" and is answered with "stGeneralInterface". A reply keeps its event
    // text unchanged for this comparison, so case and underscores have to match exactly.
    const char* szReplyEvent;
    // Becomes the size limit of the CRequestText built for the row, counted in bytes of the text
    // after escaping. Requests with more to carry have larger values, such as 2000 for StartPlay
    // and 2048 for DrawGraph. The type ends at 65535, and a larger constant in a row is a compile
    // error, because brace initialization does not allow narrowing.
    std::uint16_t uBufferSize;
    // Set from the bare enumerator in the row: the row macro puts "RequestLog::" in front, so kOwn
    // in the list becomes RequestLog::kOwn and a misspelled name fails to compile.
    RequestLog enumLog;
    // Qualified in the same way with "RequestWait::". The two enum types do not convert into each
    // other, so exchanging the last two columns of a row is a compile error too.
    RequestWait enumWait;
};

// The table proper, indexed by DpRequest. For StartPlay the row macro produces {"StartPlay",
// "start_play", "start_play", 2000, RequestLog::kOwn, RequestWait::kResource}, which lands at
// index 3. A constexpr array at namespace scope has internal linkage, so this header can be
// included in several source files without a duplicate definition.
constexpr RequestRow kRequestRows[] = {
#define VIDRA_DP_REQUEST_ROW(op, event, reply, buffer, log, wait) \
    {#op, event, reply, buffer, RequestLog::log, RequestWait::wait},
    VIDRA_DP_CLIENT_REQUESTS(VIDRA_DP_REQUEST_ROW)
#undef VIDRA_DP_REQUEST_ROW
};

// Holds by itself as long as both sides are expanded from the same list; it catches an enumerator
// or a row added by hand on one side only. It compares the counts and not the order, so two rows
// exchanged by hand would pass and each request would get the other's properties.
static_assert(sizeof(kRequestRows) / sizeof(kRequestRows[0]) == static_cast<std::size_t>(DpRequest::kCount),
              "one row per request");

// Looks up a request's row in constant time and returns a reference into the constant table, which
// the caller may keep for the whole run. The argument must be a real request: kCount equals the
// array length, so it would index one element past the end, and there is no check for it. Being
// constexpr, the function also works in compile-time checks.
constexpr const RequestRow& RowOf(DpRequest enumRequest) {
    // The cast is needed because a scoped enum does not convert to an index by itself.
    return kRequestRows[static_cast<std::size_t>(enumRequest)];
}

}  // namespace VIDRA
