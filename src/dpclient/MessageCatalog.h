// MessageCatalog.h — the one table of every message a decode process sends.
//
// VIDRA_REPLY_MESSAGES(X) lists the replies (root "reply"), VIDRA_REQUEST_MESSAGES(X)
// the decode process's own requests (root "request"). Each row is
//
//   X(Type, Class, (event names...), Fields, (extra members))
//
// Type is the number GetType returns (unique within one kind; five numbers
// are shared by a reply and a request class). Event names are compared
// exactly, misspellings included. Fields, in lookup order after the envelope,
// are a sequence of field macros that the expanding code defines:
//
//   VIDRA_FIELD(Store, Conv, Name, "element", Default)  number read as Conv, kept as Store; getter GetName
//   VIDRA_FIELD_NOGET(...)                              the same, read by a hand-written getter of the row
//   VIDRA_TEXT(Name, "element")                         text (std::string, default empty); getter GetName
//   VIDRA_PAIR(Name, "element")                         "x,y" into two floats (default 0); GetNameFirst/Second
//   VIDRA_ERRCODE("element")                            a second "error_code" that replaces the envelope's
//   VIDRA_REC_FIELD(Conv, Member, "element")            into member Member of the row's m_stFecParam record
//   VIDRA_REC_PAIR(First, Second, "element")            "x,y" into two members of m_stFecParam
//   VIDRA_CONST(Store, Name, Value)                     a value no element sets; getter GetName
//
// Extra members are hand-written declarations added to the class (the quirk
// getters). Getter names: the element name in mixed case without underscores.
//
// Who walks it: the message classes and the parsers' event lookup
// (ReplyMessages.h, RequestMessages.h, the parsers), the tests, the simulated
// decode process and the request sender. VIDRA_UNPAREN strips the parentheses
// of the event list and of the extra members. Constant; no state.
#pragma once

#define VIDRA_UNPAREN(...) __VA_ARGS__

// clang-format off
#define VIDRA_REPLY_MESSAGES(X) \
    X(1, CReplyApplyResource, ("apply_resource"), \
      VIDRA_FIELD(unsigned int, unsigned int, ResourceId, "resource_id", 0xFFFFFFFFu) \
      VIDRA_TEXT(PipeName, "pipe_name"), ()) \
    X(2, CReplyApplyThirdFileResource, ("apply_third_file_resource"), \
      VIDRA_FIELD(unsigned int, unsigned int, ResourceId, "resource_id", 0xFFFFFFFFu), ()) \
    X(3, CReplyFreeResource, ("free_resource"), , ()) \
    X(4, CReplyPlay, ("start_play"), , ()) \
    X(5, CReplyStop, ("stop"), , ()) \
    X(6, CReplyGetPicSize, ("get_pic_size"), \
      VIDRA_FIELD(unsigned int, unsigned int, Width, "width", 0u) \
      VIDRA_FIELD(unsigned int, unsigned int, Heigh, "heigh", 0u), ()) \
    X(7, CReplyGetFrameRate, ("get_frame_rate"), \
      VIDRA_FIELD(unsigned int, unsigned int, FrameRate, "frame_rate", 0xFFFFFFFFu), ()) \
    X(8, CReplyPause, ("pause"), , ()) \
    X(9, CReplyFast, ("fast"), , ()) \
    X(10, CReplySlow, ("slow"), , ()) \
    X(11, CReplySetDecodeFrameType, ("set_decode_frame_type"), , ()) \
    X(12, CReplyThrowBFrame, ("throw_bframe"), , ()) \
    X(13, CReplySetDisplayBuffer, ("set_display_buffer"), , ()) \
    X(14, CReplyFrame, ("frame"), , ()) \
    X(15, CReplyFrameBack, ("frame_back"), , ()) \
    X(16, CReplyNormalPlay, ("normal_play"), , ()) \
    X(17, CReplySyncControl, ("sync_control"), , ()) \
    X(18, CReplySetSupplementaryTimeZone, ("set_supplementary_timezone"), \
      VIDRA_ERRCODE("error_code"), ()) \
    X(19, CReplyGetSupplementaryTimeZone, ("get_supplementary_timezone"), \
      VIDRA_FIELD(int, int, Ivalue, "ivalue", 0) \
      VIDRA_ERRCODE("error_code"), ()) \
    X(20, CReplyGetFileTime, ("get_file_time"), \
      VIDRA_FIELD(long long, long long, FileTime, "file_time", 0), ()) \
    X(21, CReplyGetOSD, ("get_osd"), \
      VIDRA_FIELD(long long, long long, Osd, "osd", -1), ()) \
    X(22, CReplyGetPlayedTime, ("get_played_time"), \
      VIDRA_FIELD(unsigned int, unsigned int, PlayedTime, "played_time", 0u), ()) \
    X(23, CReplySetPlayedTime, ("set_played_time"), , ()) \
    X(24, CReplyPlayComleted, ("play_completed"), , ()) \
    X(25, CReplyRegisterDraw, ("register_draw"), , ()) \
    X(27, CReplySetDisplayRegion, ("set_display_region"), , ()) \
    X(28, CReplyEnterDigitalZoom, ("enter_digital_zoom"), , ()) \
    X(29, CReplyLeaveDigitalZoom, ("leave_digital_zoom"), , ()) \
    X(30, CReplyDrawGraph, ("draw_graph"), \
      VIDRA_FIELD(unsigned int, unsigned int, GraphId, "graph_id", 0u), ()) \
    X(31, CReplyModGraph, ("mod_graph"), , ()) \
    X(32, CReplyGraphNum, ("graph_num"), \
      VIDRA_FIELD(int, int, GraphNum, "graph_num", 0), ()) \
    X(33, CReplySnapshot, ("snapshot"), \
      VIDRA_TEXT(PictureName, "picture_name") \
      VIDRA_TEXT(PicturePath, "picture_path") \
      VIDRA_FIELD(long long, long long, PictureOccurTime, "picture_occur_time", -1) \
      VIDRA_FIELD(unsigned int, int, PictureSize, "picture_size", 0u), ()) \
    X(34, CReplyStopSnap, ("stopsnap"), , ()) \
    X(35, CReplyControlSound, ("control_sound"), \
      VIDRA_FIELD(int, int, Volume, "volume", 0), ()) \
    X(36, CReplyRenderPrivateData, ("render_private_data", "render_private_data_ex"), , ()) \
    X(38, CReplyShowPrivateDataOnCapture, ("show_private_data_on_capture"), , ()) \
    X(39, CReplyRefresh, ("refresh"), , ()) \
    X(40, CReplyClearBuffer, ("clear_buffer"), , ()) \
    X(41, CReplyBufferRemain, ("buffer_remain"), \
      VIDRA_FIELD_NOGET(unsigned long long, unsigned long long, BufferRemain, "buffer_remain", 0u) \
      VIDRA_FIELD(unsigned int, unsigned long long, UBufferAudio, "uBufferAudio", 0u) \
      VIDRA_FIELD(unsigned int, unsigned long long, UBufferVedio, "uBufferVedio", 0u), \
      (unsigned long long GetBufferRemain() const;)) \
    X(42, CReplyBufferValue, ("buffer_value"), \
      VIDRA_FIELD(long long, int, BufferValue, "buffer_value", 0), ()) \
    X(43, CReplyRefusedInputData, ("refused_inputdata"), , ()) \
    X(46, CReplyGetPTZInfo, ("get_ptz_info"), \
      VIDRA_FIELD_NOGET(unsigned int, unsigned int, PtzP, "ptz_p", 0u) \
      VIDRA_FIELD_NOGET(unsigned int, unsigned int, PtzT, "ptz_t", 0u) \
      VIDRA_FIELD_NOGET(unsigned int, unsigned int, PtzZ, "ptz_z", 0u), \
      (void GetPTZInfo(unsigned int& uPtzP, unsigned int& uPtzT, unsigned int& uPtzZ) const;)) \
    X(47, CReplyCompleteInputData, ("complete_inputdata"), , ()) \
    X(48, CReplyFEC, ("fec"), , ()) \
    X(49, CReplyFECSetDecodeType, ("fec_set_decode_type"), , ()) \
    X(50, CReplyFECGetSubPort, ("fec_get_subport"), \
      VIDRA_FIELD(unsigned int, unsigned int, Subport, "subport", 0u), ()) \
    X(51, CReplyFECDelSubPort, ("fec_del_subport"), , ()) \
    X(52, CReplyFECSetWnd, ("fec_set_wnd"), , ()) \
    X(53, CReplyFECSetParam, ("fec_set_param"), , ()) \
    X(54, CReplyFECGetParam, ("fec_get_param"), \
      VIDRA_REC_FIELD(unsigned int, nUpDateType, "updatetype") \
      VIDRA_REC_FIELD(unsigned int, nPlaceAndCorrect, "placeandcorrect") \
      VIDRA_REC_PAIR(fPTZPositionX, fPTZPositionY, "ptzparam") \
      VIDRA_REC_FIELD(float, fZoom, "zoom") \
      VIDRA_REC_FIELD(float, fWideScanOffset, "widescanoffset") \
      VIDRA_ERRCODE("error_code"), \
      (const FishEyeFecParam* GetFecParam() const { return &m_stFecParam; } \
       private: FishEyeFecParam m_stFecParam{};)) \
    X(55, CReplyFECPTZ2Window, ("fec_ptz_window"), \
      VIDRA_PAIR(Windowspos, "windowspos"), ()) \
    X(56, CReplyFECScan, ("fec_scan"), \
      VIDRA_PAIR(Windowspos, "windowspos"), ()) \
    X(57, CReplyFECSetCallback, ("fec_set_callback"), , ()) \
    X(58, CReplyFECSetCapture, ("fec_capture"), , ()) \
    X(59, CReplyFECSetCurrentPtzPort, ("fec_set_cur_ptz_port"), , ()) \
    X(60, CReplyFECGetCurrentPtzPort, ("fec_get_cur_ptz_port"), \
      VIDRA_FIELD(unsigned int, unsigned int, Subport, "subport", 0xFFFFFFFFu), ()) \
    X(61, CReplyFECSetPtzOutLineShowMode, ("fec_set_ptz_outline_show_mode"), , ()) \
    X(62, CReplyFECPTZ2WindowEx, ("fec_ptz_to_window_ex"), \
      VIDRA_FIELD(float, float, WindowX, "window_x", 0.0f) \
      VIDRA_FIELD(float, float, WindowY, "window_y", 0.0f), ()) \
    X(63, CReplyFECSetConfig, ("fec_ptz_set_config"), , ()) \
    X(64, CReplyFECGetViewParam, ("fec_get_view_param"), \
      VIDRA_FIELD(float, float, Fvalue, "fvalue", 0.0f), ()) \
    X(65, CReplyFECSetViewParam, ("fec_set_view_param"), , ()) \
    X(66, CReplyFECGetSpecialViewParam, ("fec_get_special_view_param"), \
      VIDRA_FIELD(float, float, Fvalue, "fvalue", 0.0f), ()) \
    X(67, CReplyFECSet3DModelParam, ("fec_set_3d_mode_param"), , ()) \
    X(68, CReplyFECSetCorrectEffect, ("fec_set_correct_effect"), , ()) \
    X(69, CReplyFECSetDisplayRegion, ("fec_set_display_region"), , ()) \
    X(70, CReplayHighPlaybackSetCallBack, ("highplayback_set_callback"), , ()) \
    X(76, CReplyExit, ("exit"), , ()) \
    X(77, CReplyRotate, ("rotate"), , ()) \
    X(78, CReplySetDecodeEngineEx, ("set_decode_engine_ex"), , ()) \
    X(79, CReplySetDisplayLostFrame, ("dis_lost_frames"), , ()) \
    X(80, CReplySetDecodeThreadNum, ("decode_thread_num"), , ()) \
    X(88, CReplySmallEnglePlay, ("small_engle_eye"), , ()) \
    X(89, CReplySetSmallEagleRotate, ("eagle_rotate"), , ()) \
    X(90, CReplySetColorParam, ("set_color_param"), , ()) \
    X(91, CReplySetVideoEnhance, ("set_video_enhance"), , ()) \
    X(92, CReplySetParamConfig, ("enhance_param_config"), , ()) \
    X(93, CReplySetEnhanceRegion, ("enhance_region"), , ()) \
    X(94, CReplyPlayLocalFile, ("play_local_file"), , ()) \
    X(95, CReplySetPlayPos, ("set_play_pos"), , ()) \
    X(96, CReplyGetPlayPos, ("get_play_pos"), \
      VIDRA_FIELD(int, int, Pos, "pos", 0), ()) \
    X(97, CReplySetPlayTimeEX, ("set_play_time_ex"), , ()) \
    X(98, CReplySetCurrentFrame, ("set_current_frame"), , ()) \
    X(99, CReplySetDecData, ("set_dec_data"), , ()) \
    X(100, CReplySetThrowErrStreamFlag, ("set_throw_errStream_flag"), , ()) \
    X(101, CReplySeAdditionData, ("set_addition_data"), , ()) \
    X(102, CReplySetPlayHwnd, ("set_play_hwnd"), , ()) \
    X(103, CReplyGetOSDMs, ("get_osd_ms"), \
      VIDRA_FIELD(long long, long long, Osd, "osd", -1), ()) \
    X(105, CReplySetStreamStartTime, ("set_stream_start_time"), , ()) \
    X(106, CRequestSetDisplayYUV, ("set_display_data"), , ()) \
    X(109, CReplySetIVSData, ("set_ivs_data"), , ()) \
    X(111, CReplySetStretchPlay, ("set_stretch"), \
      VIDRA_FIELD(unsigned int, unsigned int, IParam, "iParam", 0u), ()) \
    X(112, CReplySetInitVerifySignatureParams, ("set_verify_signature"), , ()) \
    X(113, CReplySetInstanceType, ("set_instance_type"), , ()) \
    X(115, CReplyRegisterAudioDataVolume, ("register_audio_data_volume"), , ()) \
    /* the general interface is answered under its reply name or as an echo of its request name */ \
    X(117, CReplystGeneralInterface, ("stGeneralInterface", "st_general_interface"), , ()) \
    X(118, CReplyTptmInterface, ("tptm_interface"), \
      VIDRA_TEXT(Jsonresult, "jsonresult") \
      VIDRA_FIELD(int, int, Jsonlen, "jsonlen", 0), ()) \
    /* Envelope-only replies to two client requests that have no reply class  \
       of their own; numbered after the last type so that no number changes. */ \
    X(122, CReplySetLinkRemark, ("set_link_remark"), , ()) \
    X(123, CReplyGetSvacStreamInfo, ("get_svac_stream_info"), , ())

#define VIDRA_REQUEST_MESSAGES(X) \
    X(0, CRequestTimingCheck, ("TimingCheck"), , ()) \
    X(24, CRequestThirdFileDisplayEnd, ("on_third_file_display_end"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0xFFFFFFFFu) \
      VIDRA_FIELD(int, int, State, "state", 0), ()) \
    X(71, CRequestHighPlaybackNotify, ("High_Playback_Notify"), , ()) \
    X(72, CRequestResolutionChange, ("resolution_change"), , ()) \
    X(73, CRequestNeedInputKey, ("need_input_key"), , ()) \
    X(74, CRequestRunTimeException, ("open_run_time_exception"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0u), ()) \
    X(75, CRequestGetRegion, ("get_region"), \
      VIDRA_FIELD(unsigned int, unsigned int, RegionNum, "region_num", 0u) \
      VIDRA_FIELD(int, int, Subport, "subport", -1), ()) \
    X(76, CRequestExit, ("exit"), , ()) \
    X(86, CRequestSnapNotify, ("sanp_notify"), \
      VIDRA_TEXT(PicFullPath, "picFullPath") \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0xFFFFFFFFu), ()) \
    X(87, CRequestDisplayNotify, ("on_display_notify"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0xFFFFFFFFu), ()) \
    X(91, CRequestSetVideoEnhance, ("set_video_enhance"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0u) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0u), ()) \
    X(92, CRequestSetParamConfig, ("enhance_param_config"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0u) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0u), ()) \
    X(93, CRequestSetEnhanceRegion, ("enhance_region"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0u) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0u), ()) \
    X(104, CRequestLinkDecodeInfo, ("link_decode"), \
      VIDRA_TEXT(Decodeinfo, "decodeinfo") \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 102u), ()) \
    X(107, CRequestDecodeTypeChange, ("decode_type_change"), , ()) \
    X(108, CRequestSynLongWait, ("syn_long_wait"), , ()) \
    X(110, CRequestFileDisplayEnd, ("on_file_display_end"), \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu) \
      VIDRA_FIELD(unsigned int, unsigned int, ErrCode, "errCode", 0xFFFFFFFFu) \
      VIDRA_FIELD(int, int, State, "state", 0), ()) \
    X(114, CRequestFirstFrameInfo, ("firstFrame_decode"), \
      VIDRA_TEXT(Decodeinfo, "decodeinfo") \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu) \
      VIDRA_CONST(unsigned int, ErrCode, 0xFFFFFFFFu), ()) \
    X(116, CRequestDocedeTimeInfo, ("decode_time_info"), \
      VIDRA_TEXT(Decodetimeinfo, "decodetimeinfo") \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu), ()) \
    X(119, CRequestRenderOverInfo, ("render_over_info"), \
      VIDRA_TEXT(Renderinfo, "renderinfo") \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0u), ()) \
    X(120, CRequestNextDocedeTimeInfo, ("next_decode_time_info"), \
      VIDRA_TEXT(StrNextDecodeTimeInfo, "strNextDecodeTimeInfo") \
      VIDRA_FIELD(unsigned int, unsigned int, ErrModule, "errModule", 0xFFFFFFFFu), ()) \
    X(121, CRequestSynLongResume, ("syn_long_resume"), , ())
// clang-format on
