// StreamControlSlots.h — which pure slots of the stream-player catalogue the
// two decode-process families implement themselves (speed and direction,
// times, buffers, decoding settings, decode frame type, display regions,
// overlays and private-data rendering), so that CDecodeProcessStreamSlots
// gives them no neutral body.
//
// A slot is marked by defining VIDRA_DP_BUILT_<name> as "~, BUILT";
// VIDRA_DP_BUILT_OR_NEUTRAL(name) then yields BUILT, and NEUTRAL for every
// slot without a mark (the preprocessor's "probe": an undefined marker stays
// one argument, a defined one becomes two, and the second argument is taken).
// Compile-time only.
#pragma once

#define VIDRA_DP_CAT(a, b) VIDRA_DP_CAT_(a, b)
#define VIDRA_DP_CAT_(a, b) a##b
#define VIDRA_DP_SECOND_(a, b, ...) b
#define VIDRA_DP_PROBE_(...) VIDRA_DP_SECOND_(__VA_ARGS__, NEUTRAL, ~)
#define VIDRA_DP_BUILT_OR_NEUTRAL(name) VIDRA_DP_PROBE_(VIDRA_DP_BUILT_##name)

// Speed levels and playback direction.
#define VIDRA_DP_BUILT_Pause ~, BUILT
#define VIDRA_DP_BUILT_Fast ~, BUILT
#define VIDRA_DP_BUILT_Slow ~, BUILT
#define VIDRA_DP_BUILT_SetSpeedTo ~, BUILT
#define VIDRA_DP_BUILT_Frame ~, BUILT
#define VIDRA_DP_BUILT_Normal ~, BUILT
#define VIDRA_DP_BUILT_ReversePlay ~, BUILT
#define VIDRA_DP_BUILT_GetSlowerSpeed ~, BUILT
#define VIDRA_DP_BUILT_GetCustomSpeedValue ~, BUILT
#define VIDRA_DP_BUILT_IsTopSpeed ~, BUILT
// Times, buffers, decoding settings, picture queries, eagle eye, sync group, time zone.
#define VIDRA_DP_BUILT_SetSmallEagleEyeMode ~, BUILT
#define VIDRA_DP_BUILT_SetSmallEagleEyeRotate ~, BUILT
#define VIDRA_DP_BUILT_AddToSyncGroup ~, BUILT
#define VIDRA_DP_BUILT_QuitSyncGroup ~, BUILT
#define VIDRA_DP_BUILT_SetSupplementaryTimeZone ~, BUILT
#define VIDRA_DP_BUILT_GetSupplementaryTimeZone ~, BUILT
#define VIDRA_DP_BUILT_SetStreamStartTime ~, BUILT
#define VIDRA_DP_BUILT_GetOSDTime ~, BUILT
#define VIDRA_DP_BUILT_GetPlayedTime ~, BUILT
#define VIDRA_DP_BUILT_SetPlayedTime ~, BUILT
#define VIDRA_DP_BUILT_IsPlayStreamCompleted ~, BUILT
#define VIDRA_DP_BUILT_ClearBuf ~, BUILT
#define VIDRA_DP_BUILT_GetRemainBuffer ~, BUILT
#define VIDRA_DP_BUILT_GetBufferValue ~, BUILT
#define VIDRA_DP_BUILT_RefusedInput ~, BUILT
#define VIDRA_DP_BUILT_SetDecodeEngineEx ~, BUILT
#define VIDRA_DP_BUILT_GetDecodeEngineEx ~, BUILT
#define VIDRA_DP_BUILT_SetDisplayBuf ~, BUILT
#define VIDRA_DP_BUILT_RefreshPlay ~, BUILT
#define VIDRA_DP_BUILT_GetPictureSize ~, BUILT
#define VIDRA_DP_BUILT_GetFrameRate ~, BUILT
#define VIDRA_DP_BUILT_SetDisplayLostFrames ~, BUILT
#define VIDRA_DP_BUILT_SetDecodeThreadNum ~, BUILT
#define VIDRA_DP_BUILT_SetThrowErrStreamFlag ~, BUILT
// Decode frame type and B-frame throwing.
#define VIDRA_DP_BUILT_DefaultDecodeType ~, BUILT
#define VIDRA_DP_BUILT_UserDefinedDecodeType ~, BUILT
#define VIDRA_DP_BUILT_ThrowBFrame ~, BUILT
// Overlay graphs, regions and display windows.
#define VIDRA_DP_BUILT_RegisterDrawFun ~, BUILT
#define VIDRA_DP_BUILT_SetRegion ~, BUILT
#define VIDRA_DP_BUILT_GetRegion ~, BUILT
#define VIDRA_DP_BUILT_DrawGraph ~, BUILT
#define VIDRA_DP_BUILT_ModGraph ~, BUILT
#define VIDRA_DP_BUILT_GetGraphNum ~, BUILT
#define VIDRA_DP_BUILT_SetDisplayRegion ~, BUILT
#define VIDRA_DP_BUILT_SetDisplayRegionEx ~, BUILT
#define VIDRA_DP_BUILT_EnterDigitalZoom ~, BUILT
#define VIDRA_DP_BUILT_LeaveDigitalZoom ~, BUILT
#define VIDRA_DP_BUILT_DisplayOnAnotherWindow ~, BUILT
#define VIDRA_DP_BUILT_GetDisplayParam ~, BUILT
