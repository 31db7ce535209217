// Catalogue.h — what the simulated decode process knows of the message
// protocol, written once as two tables.
//
// kClientEvents: every request event that the client sends, the event name
// that its reply carries, and the reply's payload elements in the order in
// which the client reads them, each with the value the peer writes unless a
// test has set another ("name=value;name=value").
// kPeerRequests: every request that the decode process sends of its own, with
// its payload elements in the client's lookup order and their values.
//
// Values that start with '$' are filled in when the reply is built:
//   $grant   the resource id granted by this reply
//   $pipe    the name of the incoming stream pipe served for it
//   $code    the envelope's error_code (a second "error_code" repeats it)
//   $len     the length of the element before it (jsonlen of jsonresult)
//   $module  102 for the own-device process, 114 for the other-vendor one
//
// Constant tables only; safe on any thread.
#pragma once

#include <cstring>

namespace mediahost {

struct ClientEventRow {
    const char* szEvent;       // request event sent by the client
    const char* szReplyEvent;  // event name of the reply
    const char* szPayload;     // reply payload elements, in order
};

inline constexpr ClientEventRow kClientEvents[] = {
    // resources, start and end
    {"apply_resource", "apply_resource", "resource_id=$grant;pipe_name=$pipe"},
    {"apply_third_file_resource", "apply_third_file_resource", "resource_id=$grant"},
    {"free_resource", "free_resource", ""},
    {"start_play", "start_play", ""},
    {"play_local_file", "play_local_file", ""},
    {"exit", "exit", ""},
    // No reply class carries this event; the peer echoes it, tests can silence it.
    {"set_link_remark", "set_link_remark", ""},
    {"set_instance_type", "set_instance_type", ""},
    // The reply to the general interface request is known by another name.
    {"st_general_interface", "stGeneralInterface", ""},
    // data switches
    {"set_dec_data", "set_dec_data", ""},
    {"set_display_data", "set_display_data", ""},
    {"set_addition_data", "set_addition_data", ""},
    {"register_audio_data_volume", "register_audio_data_volume", ""},
    {"set_ivs_data", "set_ivs_data", ""},
    // playback control
    {"stop", "stop", ""},
    {"pause", "pause", ""},
    {"fast", "fast", ""},
    {"slow", "slow", ""},
    {"frame", "frame", ""},
    {"frame_back", "frame_back", ""},
    {"normal_play", "normal_play", ""},
    {"refresh", "refresh", ""},
    {"clear_buffer", "clear_buffer", ""},
    {"refused_inputdata", "refused_inputdata", ""},
    {"complete_inputdata", "complete_inputdata", ""},
    {"throw_bframe", "throw_bframe", ""},
    {"set_display_buffer", "set_display_buffer", ""},
    {"set_decode_frame_type", "set_decode_frame_type", ""},
    {"set_decode_engine_ex", "set_decode_engine_ex", ""},
    {"dis_lost_frames", "dis_lost_frames", ""},
    {"decode_thread_num", "decode_thread_num", ""},
    {"sync_control", "sync_control", ""},
    {"set_throw_errStream_flag", "set_throw_errStream_flag", ""},
    {"set_play_hwnd", "set_play_hwnd", ""},
    {"rotate", "rotate", ""},
    {"set_stretch", "set_stretch", "iParam=1"},
    {"small_engle_eye", "small_engle_eye", ""},
    {"eagle_rotate", "eagle_rotate", ""},
    // times, positions and buffers
    {"get_pic_size", "get_pic_size", "width=1920;heigh=1080"},
    {"get_frame_rate", "get_frame_rate", "frame_rate=25"},
    {"set_supplementary_timezone", "set_supplementary_timezone", "error_code=$code"},
    {"get_supplementary_timezone", "get_supplementary_timezone", "ivalue=8;error_code=$code"},
    {"get_file_time", "get_file_time", "file_time=3600"},
    {"get_osd", "get_osd", "osd=1767225600"},
    {"get_osd_ms", "get_osd_ms", "osd=1767225600000"},
    {"get_played_time", "get_played_time", "played_time=10"},
    {"set_played_time", "set_played_time", ""},
    {"set_stream_start_time", "set_stream_start_time", ""},
    {"play_completed", "play_completed", ""},
    {"buffer_remain", "buffer_remain", "buffer_remain=1024;uBufferAudio=0;uBufferVedio=1024"},
    {"buffer_value", "buffer_value", "buffer_value=5"},
    {"set_play_pos", "set_play_pos", ""},
    {"get_play_pos", "get_play_pos", "pos=50"},
    {"set_play_time_ex", "set_play_time_ex", ""},
    {"set_current_frame", "set_current_frame", ""},
    // display and digital zoom
    {"register_draw", "register_draw", ""},
    {"set_display_region", "set_display_region", ""},
    {"enter_digital_zoom", "enter_digital_zoom", ""},
    {"leave_digital_zoom", "leave_digital_zoom", ""},
    // overlay shapes
    {"draw_graph", "draw_graph", "graph_id=1"},
    {"mod_graph", "mod_graph", ""},
    {"graph_num", "graph_num", "graph_num=0"},
    // snapshots and sound (a snapshot that names a folder writes a picture there and announces it)
    {"snapshot", "snapshot", "picture_name=;picture_path=;picture_occur_time=-1;picture_size=0"},
    {"stopsnap", "stopsnap", ""},
    {"control_sound", "control_sound", "volume=50"},
    {"render_private_data", "render_private_data", ""},
    {"render_private_data_ex", "render_private_data_ex", ""},
    {"show_private_data_on_capture", "show_private_data_on_capture", ""},
    // picture adjustment
    {"set_color_param", "set_color_param", ""},
    {"set_video_enhance", "set_video_enhance", ""},
    {"enhance_param_config", "enhance_param_config", ""},
    {"enhance_region", "enhance_region", ""},
    // fish-eye correction
    {"fec", "fec", ""},
    {"fec_set_decode_type", "fec_set_decode_type", ""},
    {"fec_get_subport", "fec_get_subport", "subport=1"},
    {"fec_del_subport", "fec_del_subport", ""},
    {"fec_set_param", "fec_set_param", ""},
    {"fec_set_wnd", "fec_set_wnd", ""},
    {"fec_capture", "fec_capture", ""},
    {"fec_set_cur_ptz_port", "fec_set_cur_ptz_port", ""},
    {"fec_get_cur_ptz_port", "fec_get_cur_ptz_port", "subport=1"},
    {"fec_set_ptz_outline_show_mode", "fec_set_ptz_outline_show_mode", ""},
    {"fec_ptz_set_config", "fec_ptz_set_config", ""},
    {"fec_get_view_param", "fec_get_view_param", "fvalue=1.5"},
    {"fec_set_view_param", "fec_set_view_param", ""},
    {"fec_get_special_view_param", "fec_get_special_view_param", "fvalue=2.5"},
    {"fec_set_3d_mode_param", "fec_set_3d_mode_param", ""},
    {"fec_set_correct_effect", "fec_set_correct_effect", ""},
    {"fec_set_display_region", "fec_set_display_region", ""},
    {"fec_ptz_to_window_ex", "fec_ptz_to_window_ex", "window_x=0.25;window_y=0.75"},
    {"fec_scan", "fec_scan", "windowspos=0.5,0.5"},
    {"fec_get_param", "fec_get_param",
     "updatetype=1;placeandcorrect=2;ptzparam=0.5,0.5;zoom=1;widescanoffset=0;error_code=$code"},
    // signature checking and pass-through
    {"set_verify_signature", "set_verify_signature", ""},
    // No reply class carries this event either; echoed like set_link_remark.
    {"get_svac_stream_info", "get_svac_stream_info", ""},
    {"tptm_interface", "tptm_interface", "jsonresult={\"resultInfo\":0};jsonlen=$len"},
};

struct PeerRequestRow {
    const char* szEvent;    // request event sent by the decode process
    const char* szPayload;  // payload elements after resource_id, in order
};

inline constexpr PeerRequestRow kPeerRequests[] = {
    {"TimingCheck", ""},
    {"on_third_file_display_end", "errModule=$module;errCode=0;state=0"},
    {"High_Playback_Notify", ""},
    {"resolution_change", ""},
    {"need_input_key", ""},
    {"open_run_time_exception", "errCode=0"},
    {"get_region", "region_num=0;subport=-1"},
    {"exit", ""},
    {"sanp_notify", "picFullPath=;errModule=$module;errCode=0"},
    {"on_display_notify", "errModule=$module;errCode=0"},
    {"set_video_enhance", "errModule=0;errCode=0"},
    {"enhance_param_config", "errModule=0;errCode=0"},
    {"enhance_region", "errModule=0;errCode=0"},
    {"link_decode", "decodeinfo=;errModule=$module"},
    {"decode_type_change", ""},
    {"syn_long_wait", ""},
    {"on_file_display_end", "errModule=$module;errCode=0;state=0"},
    {"firstFrame_decode", "decodeinfo=;errModule=$module"},
    {"decode_time_info", "decodetimeinfo=;errModule=$module"},
    {"render_over_info", "renderinfo=;errModule=$module"},
    {"next_decode_time_info", "strNextDecodeTimeInfo=;errModule=$module"},
    {"syn_long_resume", ""},
};

inline const ClientEventRow* FindClientEvent(const char* szEvent) {
    for (const ClientEventRow& row : kClientEvents) {
        if (std::strcmp(row.szEvent, szEvent) == 0) return &row;
    }
    return nullptr;
}

inline const PeerRequestRow* FindPeerRequest(const char* szEvent) {
    for (const PeerRequestRow& row : kPeerRequests) {
        if (std::strcmp(row.szEvent, szEvent) == 0) return &row;
    }
    return nullptr;
}

}  // namespace mediahost
