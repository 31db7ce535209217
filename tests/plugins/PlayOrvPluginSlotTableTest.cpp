// The log lines of every slot of CPlayOrvPlugin, once with a player that
// accepts every call and once with one that refuses every call (player error
// 5), each slot called with value-initialised arguments. The rows are
// generated from the slot list, so a slot added to the interface without an
// expectation here fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "FakeVornex.h"
#include "base/Error.h"
#include "base/VpConfig.h"
#include "plugins/PlayOrvPlugin.h"
#include "support/LogCapture.h"

namespace {

using vidratest::FakeVornex;

// Calls one slot through the interface with arguments that are all zero, null or empty. decay_t
// makes storable values out of reference parameters, and apply hands them over as lvalues so that
// output references have something to bind to. The return value is dropped; the log lines are what
// this test looks at. These empty arguments are why many rows below expect the bad-argument code
// in both runs.
template <typename R, typename... A>
void CallWithDefaults(CPlayPluginBase* pPlugin, R (CPlayPluginBase::*pmf)(A...)) {
    std::tuple<std::decay_t<A>...> args{};
    std::apply([&](auto&... a) { (pPlugin->*pmf)(a...); }, args);
}

// One slot of the interface with its number, its name and a way to call it. The name is a string
// literal made by the preprocessor, so the pointer stays valid for the whole run.
struct SlotRow {
    int iSlot;
    const char* szName;
    // Slots differ in signature; wrapping the call in a function that takes only the plugin lets
    // slots of different types sit in one vector.
    std::function<void(CPlayPluginBase*)> invoke;
};

std::vector<SlotRow> SlotRows() {
    std::vector<SlotRow> rows;
// The text and the member pointer are made from the same token, so a name cannot drift away from
// the method it calls. The lambda captures nothing. brisal, result and params are not used here,
// and the signature is deduced from the member pointer, which needs the method name to be free of
// overloads.
#define SLOT_ROW(slot, brisal, result, name, params) \
    rows.push_back({slot, #name, [](CPlayPluginBase* p) { CallWithDefaults(p, &CPlayPluginBase::name); }});
    PLAY_PLUGIN_SLOTS(SLOT_ROW)
#undef SLOT_ROW
    return rows;
}

// Left without its closing bracket on purpose: a row adds either "] text" or ", field:0] text".
// These are macros and not constants because adjacent string literals are joined by the compiler.
// The 7 is the port the plugin has while it runs on FakeVornex.
#define P "[Handle:0, m_lPlayPort:7"
// The bad-argument code. The leading blank belongs to the text: it lets the code be appended to a
// sentence, and the tests search for " errcode=" with that blank.
#define E1 " errcode=0x0e480001"
// Player error 5 added to the base 0x0E480000, the code expected wherever the player itself
// refuses.
#define E5 " errcode=0x0e480005"
// The closing word is a parameter because the log uses both "succee" and "succeed", depending on
// the line, and the comparison is exact. Correcting a spelling here alone would make the row fail.
#define OK(ptr, end) P "] Orv_" ptr " is " end "."
// NO("Vornex_Stop") becomes "[Handle:0, m_lPlayPort:7] Orv_Vornex_Stop is failed.
// errcode=0x0e480005". A refusal line that carries extra fields, as in Pause, has to be written
// out with P and E5.
#define NO(ptr) P "] Orv_" ptr " is failed." E5
// op is the name as the log prints it, which need not be the slot's name: the row for
// SetPlaySoundShare expects "PlaySoundShare is Called."
#define CALLED(op) P "] " op " is Called."

// Both lists are compared in full, in order and in number. An empty list is therefore an
// expectation of its own: the slot must write nothing, as InputStreamData does when the player
// refuses.
struct Expect {
    std::vector<std::string> vecAccepted;  // lines when the player accepts every call
    std::vector<std::string> vecRefused;   // lines when it refuses every call
};

// Lines that do not depend on the player: one list for both runs.
Expect Same(std::vector<std::string> vecLines) { return {vecLines, vecLines}; }

// Looked up by slot name and not by number, so moving a slot needs no change here, while renaming
// one does. The key must equal the name in PLAY_PLUGIN_SLOTS exactly. Keys have to be unique,
// since a map keeps just one of two rows with the same name.
const std::map<std::string, Expect>& Expectations() {
    // The accepted lines come first, the refused ones second. The refused list also shows whether
    // an operation goes on after a failure: Stop still closes the stream and disables the fish
    // eye, and SetPlaySound still tries to play, whereas EnterDigitalZoom gives up once the
    // picture size is refused and ResetSourceBuffer after its first reset. Some rows report
    // success in both runs, such as GetVolume, where an answer of 0 is not treated as a failure.
    static const std::map<std::string, Expect> s_map = {
        {"SetStreamOpenMode",
         {{P ", eStreamMode:0] SetStreamOpenMode is Called.",
           P ", m_eStreamMode:0] Orv_Vornex_SetStreamOpenMode is succee.",
           "[Handle:0, PlayPort=7, iMode=0] Realplay is not use Vornex_SetAutoAdjustDisThreadResetThreshold. Or "
           "playback use Vornex_SetAutoAdjustDisThreadResetThreshold succ."},
          {P ", eStreamMode:0] SetStreamOpenMode is Called.",
           P ", m_eStreamMode:0] Orv_Vornex_SetStreamOpenMode is failed." E5}}},
        {"SetGlobalBaseTime", Same({P "] SetGlobalBaseTime is failed." E1})},
        {"SetDisplayBuf",
         {{P ", iBufferNum:0] SetDisplayBuf is Called.",
           P "] Orv_Vornex_SetDisplayBuf is succee.",
           "[PlayPort=7, m_iBufferNum=0, strDecodeConfigValue.iRealPlayMode=2, "
           "strDecodeConfigValue.uDisplayBufFrameNum=0] Orv_Vornex_SetDisplayBuf is end."},
          {P ", iBufferNum:0] SetDisplayBuf is Called.", P "] Orv_Vornex_SetDisplayBuf is failed." E5}}},
        {"OpenStream",
         {{P ", iBufSize:0, nBufPoolSize:0] OpenStream is Called.",
           P ", iBufSize:0, nBufPoolSize:0] Orv_Vornex_OpenStream is succee."},
          {P ", iBufSize:0, nBufPoolSize:0] OpenStream is Called.",
           P ", iBufSize:0, nBufPoolSize:0] Orv_Vornex_OpenStream is failed." E5}}},
        {"InputStreamData", {{"[iPort=7,uSize:0] Orv_Vornex_InputData succ."}, {}}},
        {"GetSourceBufferRemain", Same({})},
        {"GetBufferValue", Same({})},
        {"ResetSourceBuffer",
         {{CALLED("ResetSourceBuffer"), OK("Vornex_ResetBuffer", "succee"), OK("Vornex_ResetBuffer", "succee")},
          {CALLED("ResetSourceBuffer"), NO("Vornex_ResetBuffer")}}},
        // The player fails these two only with 0xFFFFFFFF, which neither run returns.
        {"GetSpecialData", Same({})},
        {"GetSpecialDataEx", {{}, {P "] GetSpecialDataEx is failed." E5}}},
        {"OpenFile", Same({P "] OpenFile is failed." E1})},
        {"GetFilePlayPos",
         {{CALLED("GetFilePlayPos"), P ", fRetVal=1.000000] Orv_Vornex_GetPlayPos end"},
          {CALLED("GetFilePlayPos"), P ", fRetVal=0.000000] Orv_Vornex_GetPlayPos end"}}},
        {"SetFilePlayPos",
         {{P ", fRelativePos:0.000000] SetFilePlayPos is Called.",
           P ", fRelativePos:0.000000] Orv_Vornex_SetPlayPos is succee."},
          {P ", fRelativePos:0.000000] SetFilePlayPos is Called.",
           P ", fRelativePos:0.000000] Orv_Vornex_SetPlayPos is failed." E5}}},
        {"SetPlayedTimeEx",
         {{P ", nTime:0] SetPlayedTimeEx is Called.", OK("Vornex_SetPlayedTimeEx", "succee")},
          {P ", nTime:0] SetPlayedTimeEx is Called.", NO("Vornex_SetPlayedTimeEx")}}},
        {"GetFileTime", Same({CALLED("GetFileTime"), OK("Vornex_GetFileTime", "succee")})},
        {"GetFilePlayedTime", Same({CALLED("GetFilePlayedTime")})},
        {"FileOneByOneBack",
         {{CALLED("FileOneByOneBack"), OK("Vornex_OneByOneBack", "succee")},
          {CALLED("FileOneByOneBack"), NO("Vornex_OneByOneBack")}}},
        {"IsPlayReady", Same({P ", m_bPlayReady:0] IsPlayReady is Called."})},
        {"SetDelayPlayTime",
         {{P ", uDelayTime:0] SetDelayPlayTime is Called.", OK("Vornex_SetDelayPlayTime", "succee")},
          {P ", uDelayTime:0] SetDelayPlayTime is Called.", NO("Vornex_SetDelayPlayTime")}}},
        {"SetPlayReady", Same({P ", m_bPlayReady:0] SetPlayReady is Called."})},
        {"DisplayLostFrames",
         {{P ", nModeType:0, nDisFrameRate:0, bFlag:0] DisplayLostFrames is Called.",
           OK("Vornex_DisplayLostFrames", "succee")},
          {P ", nModeType:0, nDisFrameRate:0, bFlag:0] DisplayLostFrames is Called.", NO("Vornex_DisplayLostFrames")}}},
        {"Play", {{CALLED("Play"), OK("Vornex_Play", "succee")}, {CALLED("Play"), NO("Vornex_Play")}}},
        {"Stop",
         {{CALLED("Stop"), OK("Vornex_Stop", "succee"), OK("Vornex_CloseStream", "succee"), CALLED("FishEyeDisable"),
           OK("Vornex_FEC_Disable", "succeed")},
          {CALLED("Stop"), NO("Vornex_Stop"), NO("Vornex_CloseStream"), CALLED("FishEyeDisable"),
           NO("Vornex_FEC_Disable")}}},
        {"Slow", {{CALLED("Slow"), OK("Vornex_Slow", "succee")}, {CALLED("Slow"), NO("Vornex_Slow")}}},
        {"Fast", {{CALLED("Fast"), OK("Vornex_Fast", "succee")}, {CALLED("Fast"), NO("Vornex_Fast")}}},
        {"Pause",
         {{P ", bPause:0] Pause is Called.", P ", iSetValue:0] Orv_Vornex_Pause is succee."},
          {P ", bPause:0] Pause is Called.", P ", iSetValue:0] Orv_Vornex_Pause is failed." E5}}},
        {"OneByOne", {{CALLED("OneByOne"), OK("Vornex_OneByOne", "succee")}, {CALLED("OneByOne"), NO("Vornex_OneByOne")}}},
        {"ReversePlay",
         {{P ", iMode:0] ReversePlay is Called.", OK("Vornex_ReversePlay", "succee")},
          {P ", iMode:0] ReversePlay is Called.", NO("Vornex_ReversePlay")}}},
        {"RefreshPlay", {{OK("Vornex_RefreshPlay", "succee")}, {NO("Vornex_RefreshPlay")}}},
        // 0 is a frame rate, not a failure.
        {"GetCurrentFrameRate", Same({})},
        {"GetPictureSize",
         {{P ", uWidth:0, uHeight:0] GetPictureSize is Called.",
           P ", uWidth:1920, uHeight:1080] Orv_Vornex_GetPictureSize is succee."},
          {P ", uWidth:0, uHeight:0] GetPictureSize is Called.", NO("Vornex_GetPictureSize")}}},
        {"GetColorParam", Same({CALLED("GetColorParam"), P "] GetColorParam is failed."})},
        {"SetColorParam",
         {{P ", iRegionNum:0, iBrightness:0, iContrast:0, iSaturation:0, iHue:0] SetColorParam is Called.",
           P ", iBrightness:0, iContrast:0, iSaturation:0, iHue:0] SetColorParam is end."},
          {P ", iRegionNum:0, iBrightness:0, iContrast:0, iSaturation:0, iHue:0] SetColorParam is Called.",
           P ", iBrightness:0, iContrast:0, iSaturation:0, iHue:0] SetColorParam is failed." E5}}},
        {"ThrowBFrameNum",
         {{CALLED("ThrowBFrameNum"), P ", iBFrameNum:0] Orv_Vornex_ThrowBFrameNum is succeed."},
          {CALLED("ThrowBFrameNum"), P ", iBFrameNum:0] Orv_Vornex_ThrowBFrameNum is failed." E5}}},
        {"SetPlaySound",
         {{CALLED("SetPlaySound"), OK("Vornex_IgnoreHeaderAudioDefine", "succeed"), OK("Vornex_PlaySound", "succeed")},
          {CALLED("SetPlaySound"), NO("Vornex_IgnoreHeaderAudioDefine"), NO("Vornex_PlaySound")}}},
        {"SetStopSound",
         {{CALLED("SetStopSound"), OK("Vornex_StopSound", "succeed")}, {CALLED("SetStopSound"), NO("Vornex_StopSound")}}},
        {"SetPlaySoundShare",
         {{CALLED("PlaySoundShare"), OK("Vornex_IgnoreHeaderAudioDefine", "succeed"),
           OK("Vornex_PlaySoundShare", "succeed")},
          {CALLED("PlaySoundShare"), NO("Vornex_IgnoreHeaderAudioDefine"), NO("Vornex_PlaySoundShare")}}},
        {"SetStopSoundShare",
         {{CALLED("StopSoundShare"), OK("Vornex_StopSoundShare", "succeed")},
          {CALLED("StopSoundShare"), NO("Vornex_StopSoundShare")}}},
        {"GetVolume", Same({OK("Vornex_GetVolume", "succeed")})},
        {"SetVolume",
         {{P ", iVolume:0] SetVolume is Called.", OK("Vornex_SetVolume", "succeed")},
          {P ", iVolume:0] SetVolume is Called.", NO("Vornex_SetVolume")}}},
        {"SetSecretKey", Same({P "] SetSecretKey is failed." E1})},
        {"EnterDigitalZoom",
         {{P ", uRegionNum:0] EnterDigitalZoom is Called.",
           P ", lWidth:1920, lHeight:1080] Orv_Vornex_GetPictureSize is succeed.",
           OK("Vornex_RegisterDrawFunEx", "succeed")},
          {P ", uRegionNum:0] EnterDigitalZoom is Called.",
           P ", lWidth:0, lHeight:0] Orv_Vornex_GetPictureSize is failed." E5}}},
        {"LeaveDigitalZoom",
         {{P ", uRegionNum:0] LeaveDigitalZoom is Called.", P ", 0] Orv_Vornex_SetDisplayRegion is succeed.",
           OK("Vornex_RegisterDrawFunEx", "succeed")},
          {P ", uRegionNum:0] LeaveDigitalZoom is Called.", P ", 0] Orv_Vornex_SetDisplayRegion is failed." E5}}},
        {"SetDisplayZoom",
         {{P ", uRegionNum:0, bEnable:0] SetDisplayZoom is Called.", OK("Vornex_SetDisplayRegion", "succeed")},
          {P ", uRegionNum:0, bEnable:0] SetDisplayZoom is Called.", NO("Vornex_SetDisplayRegion")}}},
        {"SetDecodeFrameType",
         {{P ", iFrameType:0] SetDecodeFrameType is Called.", OK("Vornex_SetDecodeFrameType", "succeed")},
          {P ", iFrameType:0] SetDecodeFrameType is Called.", NO("Vornex_SetDecodeFrameType")}}},
        {"SkipErrorData",
         {{P ", bSkip:0] SkipErrorData is Called.", P "] SkipErrorData is succeed."},
          {P ", bSkip:0] SkipErrorData is Called.", P "] SkipErrorData is failed." E5}}},
        {"SetDemuxModel",
         {{P ", nIdemuxType:0, bTrue:0] SetDemuxModel is Called.", OK("Vornex_SetDemuxModel", "succeed")},
          {P ", nIdemuxType:0, bTrue:0] SetDemuxModel is Called.", NO("Vornex_SetDemuxModel")}}},
        {"RenderPrivateData",
         {{P ", iIntelType:0, bTrue:0] RenderPrivateData is Called.", OK("Vornex_RenderPrivateData", "succeed")},
          {P ", iIntelType:0, bTrue:0] RenderPrivateData is Called.", NO("Vornex_RenderPrivateData")}}},
        {"RenderPrivateDataEx",
         {{P ", iIntelType:0, nSubType:0, bTrue:0] RenderPrivateDataEx is Called.",
           OK("Vornex_RenderPrivateDataEx", "succeed")},
          {P ", iIntelType:0, nSubType:0, bTrue:0] RenderPrivateDataEx is Called.", NO("Vornex_RenderPrivateDataEx")}}},
        {"SetSycGroup",
         {{P ", iGroupIndex:0] SetSycGroup is Called.", OK("Vornex_SetSycGroup", "succeed")},
          {P ", iGroupIndex:0] SetSycGroup is Called.", NO("Vornex_SetSycGroup")}}},
        {"SetSupplementaryTimeZone",
         {{P ", iTimeZone:0] SetSupplementaryTimeZone is Called.", OK("Vornex_SetSupplementaryTimeZone", "succeed")},
          {P ", iTimeZone:0] SetSupplementaryTimeZone is Called.", NO("Vornex_SetSupplementaryTimeZone")}}},
        {"GetSupplementaryTimeZone", Same({P "] GetSupplementaryTimeZone is failed." E1})},
        {"SetRotateAngle",
         {{P ", iRegionNum:0, iRotateCmd:0] SetRotateAngle is Called.", OK("Vornex_SetRotateAngle", "succeed")},
          {P ", iRegionNum:0, iRotateCmd:0] SetRotateAngle is Called.", NO("Vornex_SetRotateAngle")}}},
        {"SetDecodeEngineEx",
         {{P ", eStreamMode:0] SetDecodeEngineEx is Called.", OK("Vornex_SetDecodeEngineEx", "succeed")},
          {P ", eStreamMode:0] SetDecodeEngineEx is Called.", NO("Vornex_SetDecodeEngineEx")}}},
        {"SetDecodeERC",
         {{P ", iDecodeEngine:0, nDisplayErrPercentage:0] SetDecodeERC is Called.",
           OK("Vornex_SkipErrorData", "succeed"), P ", m_iERCLever:-1] Orv_Vornex_SetDecodeERCEx is succeed."},
          {P ", iDecodeEngine:0, nDisplayErrPercentage:0] SetDecodeERC is Called.", NO("Vornex_SkipErrorData"),
           NO("Vornex_SetDecodeERCEx")}}},
        {"SetRunTimeInfoCallbackType",
         {{P ", nModule:0, nType:0, nFlag:0] SetRunTimeInfoCallbackType is Called.",
           OK("Vornex_SetRunTimeInfoCallbackType", "succeed")},
          {P ", nModule:0, nType:0, nFlag:0] SetRunTimeInfoCallbackType is Called.",
           NO("Vornex_SetRunTimeInfoCallbackType")}}},
        {"SetDisplayRegion",
         {{P ", nRegionNum:0, bEnable:0] SetDisplayRegion is Called.", OK("Vornex_SetDisplayRegion", "succeed")},
          {P ", nRegionNum:0, bEnable:0] SetDisplayRegion is Called.", NO("Vornex_SetDisplayRegion")}}},
        {"SetOverlayPriInfoFlag",
         {{P ", iIntelType:0, bShow:0] SetOverlayPriInfoFlag is Called.", OK("Vornex_SetOverlayPriInfoFlag", "succeed")},
          {P ", iIntelType:0, bShow:0] SetOverlayPriInfoFlag is Called.", NO("Vornex_SetOverlayPriInfoFlag")}}},
        {"SetStretchPlay", Same({P ", interfaceType:0, iMillisecond:0] SetStretchPlay is Called."})},
        {"SetPlayHandle",
         {{CALLED("SetPlayHandle"), OK("Vornex_SetVideoWindowEx", "succeed")},
          {CALLED("SetPlayHandle"), NO("Vornex_SetVideoWindowEx")}}},
        {"TransDecodeOrDisplayMode", Same({})},
        {"GetDecodeOrDisplayMode", Same({P "] GetDecodeOrDisplayMode is failed." E1})},
        {"GetKavloConfig",
         {{CALLED("GetKavloConfig"), P ", uWidth:0, uHeight:0] GetPictureSize is Called.",
           P ", uWidth:1920, uHeight:1080] Orv_Vornex_GetPictureSize is succee."},
          {CALLED("GetKavloConfig"), P ", uWidth:0, uHeight:0] GetPictureSize is Called.",
           NO("Vornex_GetPictureSize")}}},
        {"IdleAutoRefresh",
         {{P ", bEnableAuto:0, iWaitTime:0] IdleAutoRefresh is Called.", OK("Vornex_IdleAutoRefresh", "succeed")},
          {P ", bEnableAuto:0, iWaitTime:0] IdleAutoRefresh is Called.", NO("Vornex_IdleAutoRefresh")}}},
        {"SetDecodeOrDisplayMode",
         {{P ", nDecodeType:0, nDisplayEngine:0] SetDecodeOrDisplayMode is Called.",
           OK("Vornex_SetDecodeOrDisplayMode", "succeed")},
          {P ", nDecodeType:0, nDisplayEngine:0] SetDecodeOrDisplayMode is Called.",
           NO("Vornex_SetDecodeOrDisplayMode")}}},
        {"GetEngineSupportEx", Same({P "] GetEngineSupportEx is failed." E1})},
        {"SetFileEndCallback", Same({})},
        {"FishEyeDisable",
         {{CALLED("FishEyeDisable"), OK("Vornex_FEC_Disable", "succeed")},
          {CALLED("FishEyeDisable"), NO("Vornex_FEC_Disable")}}},
        {"SR_SetConfig", Same({P "] SR_SetConfig is failed." E1})},
        {"SR_Capture", Same({P "] SR_Capture is failed." E1})},
        {"SR_Rotate", Same({P "] SR_Rotate is failed." E1})},
        {"VIE_SetModuConfig",
         {{P ", iModuFlag:0, bEnable:0] VIE_SetModuConfig is Called.", OK("Vornex_VIE_SetModuConfig", "succeed")},
          {P ", iModuFlag:0, bEnable:0] VIE_SetModuConfig is Called.", NO("Vornex_VIE_SetModuConfig")}}},
        {"VIE_SetRegion",
         {{P ", nRegNum:0] VIE_SetRegion is Called.", OK("Vornex_VIE_SetRegion", "succeed")},
          {P ", nRegNum:0] VIE_SetRegion is Called.", NO("Vornex_VIE_SetRegion")}}},
        {"VIE_GetModuConfig", Same({P "] VIE_GetModuConfig is failed." E1})},
        {"VIE_SetParaConfig", Same({P "] VIE_SetParaConfig is failed." E1})},
        {"SnapShot", Same({P "] SnapShot is failed." E1})},
        {"SetDisplayCallBackYUV",
         {{P ", pFunDisplay:(nil), bEnable:0, pUser:(nil)] SetDisplayCallBackYUV is Called.", OK("Vornex_SetDisplayCallBackYUV", "succeed")},
          {P ", pFunDisplay:(nil), bEnable:0, pUser:(nil)] SetDisplayCallBackYUV is Called.", NO("Vornex_SetDisplayCallBackYUV")}}},
        {"SetDrawCallback",
         {{P ", nRegionNum:0, CVpConfig::m_iIsOpenDrawCallbak:-1] SetDrawCallback is Called.", OK("Vornex_RegisterDrawFun", "succeed")},
          {P ", nRegionNum:0, CVpConfig::m_iIsOpenDrawCallbak:-1] SetDrawCallback is Called.", NO("Vornex_RegisterDrawFun")}}},
        {"SetEncTypeChangeCallBack",
         {{CALLED("SetEncTypeChangeCallBack"), OK("Vornex_SetEncTypeChangeCallBack", "succeed")},
          {CALLED("SetEncTypeChangeCallBack"), NO("Vornex_SetEncTypeChangeCallBack")}}},
        {"SetDecodeDataCallBack",
         {{CALLED("SetDecodeDataCallBack"), OK("Vornex_SetDecCallBackExMend", "succeed")},
          {CALLED("SetDecodeDataCallBack"), NO("Vornex_SetDecCallBackExMend")}}},
        {"SetRunTimeInfoCallBackEx",
         {{P ", nModule:0] SetRunTimeInfoCallBackEx is Called.", OK("Vornex_SetRunTimeInfoCallBackEx", "succeed")},
          {P ", nModule:0] SetRunTimeInfoCallBackEx is Called.", NO("Vornex_SetRunTimeInfoCallBackEx")}}},
        {"SetAdditionDataCallBack",
         {{P ", iSyncType:0] SetAdditionDataCallBack is Called.", OK("Vornex_SetAdditionDataCallBack", "succeed")},
          {P ", iSyncType:0] SetAdditionDataCallBack is Called.", NO("Vornex_SetAdditionDataCallBack")}}},
        {"SetDisplayCallBack",
         {{CALLED("SetDisplayCallBack"), OK("Vornex_SetDisplayCallBackEx", "succeed")},
          {CALLED("SetDisplayCallBack"), NO("Vornex_SetDisplayCallBackEx")}}},
        {"RegisterAudioPlayDBCallBack",
         {{P ", iMode:0] RegisterAudioPlayDBCallBack is Called.", OK("Vornex_RegisterAudioPlayDBCallBackEx", "succeed")},
          {P ", iMode:0] RegisterAudioPlayDBCallBack is Called.", NO("Vornex_RegisterAudioPlayDBCallBackEx")}}},
        {"FishEyeGetSubPort", Same({P "] FishEyeGetSubPort is failed." E1})},
        {"FishEyeSetCallBack",
         {{P ", nSubPort:0] FishEyeSetCallBack is Called.", OK("Vornex_FEC_SetCallBack", "succeed")},
          {P ", nSubPort:0] FishEyeSetCallBack is Called.", NO("Vornex_FEC_SetCallBack")}}},
        {"FishEyeEnable",
         {{CALLED("FishEyeEnable"), OK("Vornex_FEC_Enable", "succeed")},
          {CALLED("FishEyeEnable"), NO("Vornex_FEC_Enable")}}},
        {"FishEyeDelPort",
         {{P ", uSubPort:0] FishEyeDelPort is Called.", OK("Vornex_FEC_DelPort", "succeed")},
          {P ", uSubPort:0] FishEyeDelPort is Called.", NO("Vornex_FEC_DelPort")}}},
        {"FishEyeSetConfig", Same({P ", GPUDecode:0] FishEyeSetConfig is Called."})},
        {"FishEyeSetParam", Same({P "] FishEyeSetParam is failed." E1})},
        {"FishEyeGetParam", Same({P "] FishEyeGetParam is failed." E1})},
        {"FishEyeCapture", Same({P "] FishEyeCapture is failed." E1})},
        {"FishEyeSetCurrentPTZPort",
         {{P ", nSubPort:0] FishEyeSetCurrentPTZPort is Called.", OK("Vornex_FEC_SetCurrentPTZPort", "succeed")},
          {P ", nSubPort:0] FishEyeSetCurrentPTZPort is Called.", NO("Vornex_FEC_SetCurrentPTZPort")}}},
        {"FishEyeGetCurrentPTZPort", Same({P "] FishEyeGetCurrentPTZPort is failed." E1})},
        {"FishEyeSetPTZOutLineShowMode",
         {{P ", nPTZShowMode:0] FishEyeSetPTZOutLineShowMode is Called.", OK("Vornex_FEC_SetPTZOutLineShowMode", "succeed")},
          {P ", nPTZShowMode:0] FishEyeSetPTZOutLineShowMode is Called.", NO("Vornex_FEC_SetPTZOutLineShowMode")}}},
        {"FishEyeGetViewParam", Same({P "] FishEyeGetViewParam is failed." E1})},
        {"FishEyeSetViewParam",
         {{P ", nSubPort:0, enViewParamType:0, fValue:0.000000] FishEyeSetViewParam is Called.", OK("Vornex_FEC_SetViewParam", "succeed")},
          {P ", nSubPort:0, enViewParamType:0, fValue:0.000000] FishEyeSetViewParam is Called.", NO("Vornex_FEC_SetViewParam")}}},
        {"FishEyeGetSpecialViewParam", Same({P "] FishEyeGetSpecialViewParam is failed." E1})},
        {"FishEyeSet3DModelParam",
         {{P ", nSubPort:0, enType:0, fValue:0.000000] FishEyeSet3DModelParam is Called.", OK("Vornex_FEC_Set3DModelParam", "succeed")},
          {P ", nSubPort:0, enType:0, fValue:0.000000] FishEyeSet3DModelParam is Called.", NO("Vornex_FEC_Set3DModelParam")}}},
        {"FishEyeSetCorrectEffect",
         {{P ", nSubPort:0, nCorrectEffect:0, fValue:0.000000] FishEyeSetCorrectEffect is Called.", OK("Vornex_FEC_SetCorrectEffect", "succeed")},
          {P ", nSubPort:0, nCorrectEffect:0, fValue:0.000000] FishEyeSetCorrectEffect is Called.", NO("Vornex_FEC_SetCorrectEffect")}}},
        {"FishEyeSetDisplayRegion",
         {{P ", nSubPort:0, nType:0, nRegionNum:0, bEnable:0] FishEyeSetDisplayRegion is Called.", OK("Vornex_FEC_SetDisplayRegion", "succeed")},
          {P ", nSubPort:0, nType:0, nRegionNum:0, bEnable:0] FishEyeSetDisplayRegion is Called.", NO("Vornex_FEC_SetDisplayRegion")}}},
        {"FishEyePTZ2WindowEx", Same({P "] FishEyePTZ2WindowEx is failed." E1})},
        {"FishEyeScan", Same({P "] FishEyeScan is failed." E1})},
        {"FishEyeSetWnd",
         {{P ", uSubPort:0] FishEyeSetWnd is Called.", OK("Vornex_FEC_SetWnd", "succeed")},
          {P ", uSubPort:0] FishEyeSetWnd is Called.", NO("Vornex_FEC_SetWnd")}}},
        // A null request does not parse: only the call line.
        {"TptmInterface", Same({"[PlayPort=7,strFunName=,iSize=0] TptmInterface is called"})},
        {"WndResolutionChange", Same({CALLED("WndResolutionChange")})},
        {"SetDisplayEngine", Same({P ", nDisplayEngine:0, CVpConfig::m_iDisplayEngine:-1] SetDisplayEngine is Called."})},
        {"SetWatermarkFont", Same({"[iHandle=0,iPort=7] SetWatermarkFont parse is failed." E1})},
    };
    // The map is built on the first call and lives until the program ends. Callers get the same
    // object every time, which is what allows an iterator from one call to be compared with end()
    // from another.
    return s_map;
}

// GetConfigValue's lines come from two threads; its own test covers them.
bool IsCoveredElsewhere(const std::string& strName) { return strName == "GetConfigValue"; }

// A captured log line taken apart: who wrote it, at which level, and the text without the location
// in front. The text alone is compared with the table; the other two are checked by rule.
struct Seen {
    std::string strFunction;
    int iLevel;
    std::string strText;
};

std::vector<Seen> PluginLines(const vidratest::LogCapture& log) {
    // Splits "[CPlayOrvPlugin::Stop line=42] [Handle:0, m_lPlayPort:7] Stop is Called." into the
    // function and the text from "[Handle" on. The line number has to be there but is not kept, so
    // moving code in the plugin does not disturb the table. The pattern is static because
    // compiling a regex is slow compared with using it.
    static const std::regex kLine(R"(^\[([^ ]+) line=\d+\] (.*)$)");
    std::vector<Seen> vecSeen;
    for (const vidratest::LogLine& line : log.Lines()) {
        std::smatch match;
        // The whole line must match. Lines of another form are passed over silently and do not
        // count as failures. The matches are copied into strings at once, because match only
        // points into line.text.
        if (std::regex_match(line.text, match, kLine)) vecSeen.push_back({match[1], line.level, match[2]});
    }
    return vecSeen;
}

class PlayOrvPluginSlotTableTest : public ::testing::Test {
protected:
    // The settings are reset because some lines print them: the rows for SetDrawCallback and
    // SetDisplayEngine expect -1. The fake is then emptied and put into the function table before
    // any plugin exists.
    void SetUp() override {
        CVpConfig::ResetAll();
        FakeVornex::Instance().Reset();
        FakeVornex::Instance().Install();
    }
    // Takes the fake out of the function table again, so that later tests in the same process do
    // not find it there, and drops settings that a slot may have changed.
    void TearDown() override {
        FakeVornex::Uninstall();
        CVpConfig::ResetAll();
    }

    // Every player function answers llResult; returns the plugin's lines.
    static std::vector<Seen> Run(const SlotRow& row, long long llResult) {
        FakeVornex& fake = FakeVornex::Instance();
        // Drops the results scripted for the run before. Without it the refusals of one slot would
        // still hold when the next slot is run with an accepting player.
        fake.Reset();
        // Only 0 needs scripting; for 1 the fake is left with the answers it has after a reset.
        // The macro goes through the complete function list, so a function added there is refused
        // here without further work.
        if (llResult == 0) {
#define REFUSE(pointer, name, result, params) fake.SetResult(#name, 0);
            VORNEX_FUNCTION_LIST(REFUSE)
#undef REFUSE
        }
        // Must come after the refusals, which also cover Vornex_GetPort, and before the
        // constructor. Otherwise the plugin would start without the port that the expected lines
        // print.
        fake.SetResult("Vornex_GetPort", 1);
        // A new plugin for each run keeps what one slot changes from showing in the lines of the
        // next. It is created before the capture starts and deleted after it ends, so lines from
        // the constructor and destructor stay out of the comparison.
        CPlayOrvPlugin* pPlugin = new CPlayOrvPlugin();
        std::vector<Seen> vecSeen;
        {
            vidratest::LogCapture log;
            row.invoke(pPlugin);
            // Read while the capture is still in place; the copies in vecSeen outlive it.
            vecSeen = PluginLines(log);
        }
        delete pPlugin;
        return vecSeen;
    }
};

TEST_F(PlayOrvPluginSlotTableTest, EverySlotWritesItsLinesAndCodes) {
    const std::vector<SlotRow> rows = SlotRows();
    // The number is fixed here as well as in the list, so adding or removing a slot has to be
    // confirmed by hand. ASSERT is used because the rows below would mean little if the list
    // itself were wrong.
    ASSERT_EQ(109u, rows.size());
    // Slot numbers must run from 0 without gaps or repeats, in the order of the list.
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(static_cast<int>(i), rows[i].iSlot);

    for (const SlotRow& row : rows) {
        if (IsCoveredElsewhere(row.szName)) continue;
        SCOPED_TRACE(std::string("slot ") + std::to_string(row.iSlot) + " " + row.szName);
        auto it = Expectations().find(row.szName);
        Expect expect;
        if (it != Expectations().end()) {
            expect = it->second;
        } else {
            // A slot without a row is reported and skipped, so the remaining slots are still
            // checked in the same run.
            ADD_FAILURE() << "no expectation for slot " << row.iSlot << " " << row.szName;
            continue;
        }
        // The accepting run comes first. The inner trace names the run and the outer one the slot,
        // so a failed comparison shows which of the two lists it belongs to.
        for (long long llResult : {1LL, 0LL}) {
            SCOPED_TRACE(llResult == 1 ? "player accepts" : "player refuses");
            const std::vector<Seen> vecSeen = Run(row, llResult);
            const std::vector<std::string>& vecExpected = llResult == 1 ? expect.vecAccepted : expect.vecRefused;
            std::vector<std::string> vecTexts;
            for (const Seen& seen : vecSeen) {
                vecTexts.push_back(seen.strText);
                // With a start position of 0, rfind can match only at the very beginning, so a
                // result of 0 means the name starts with this prefix. The lines may come from
                // another method of the plugin, but not from another class.
                EXPECT_EQ(0u, seen.strFunction.rfind("CPlayOrvPlugin::", 0)) << seen.strFunction;
                const bool bCode = seen.strText.find(" errcode=") != std::string::npos;
                // The level follows from the text: a line with a code is written at 4, one without
                // at 3. The failure line of GetColorParam carries no code and so is expected at 3.
                EXPECT_EQ(bCode ? 4 : 3, seen.iLevel) << seen.strText;
            }
            EXPECT_EQ(vecExpected, vecTexts);
            if (!vecSeen.empty()) {
                // Only the first line has to come from the slot's own method, since a slot may
                // call others: Stop ends with lines of FishEyeDisable, and GetKavloConfig goes on
                // to GetPictureSize. The check for an empty list is needed because front() has no
                // element to return then.
                EXPECT_EQ(std::string("CPlayOrvPlugin::") + row.szName, vecSeen.front().strFunction);
            }
        }
    }
}

// A player library that lacks the one function an operation needs: the
// operation fails with the missing-function code, stored and in its line.
TEST_F(PlayOrvPluginSlotTableTest, AMissingFunctionFailsWithTheMissingFunctionCode) {
    // unbind clears a single entry of the function table and invoke calls the operation that needs
    // it. The arguments have to be usable ones: with a null text SetWatermarkFont already stops at
    // parsing with the bad-argument code and never gets as far as the missing function.
    struct Case {
        const char* szName;
        std::function<void()> unbind;
        std::function<bool(CPlayOrvPlugin&)> invoke;
        std::vector<std::string> vecLines;
    };
    BYTE abyData[4] = {1, 2, 3, 4};
    // The first invoke lambda refers to abyData by reference, so the cases must not outlive this
    // test body. The expected code ends in 0x63, which is 99 on top of the base 0x0E480000.
    const Case cases[] = {
        {"InputStreamData", [] { Orv_Vornex_InputData.store(nullptr); },
         [&](CPlayOrvPlugin& plugin) { return plugin.InputStreamData(abyData, sizeof(abyData)); },
         {P "] Orv_Vornex_InputData is failed. errcode=0x0e480063"}},
        {"SetWatermarkFont", [] { Orv_Vornex_SetWatermarkFont.store(nullptr); },
         [](CPlayOrvPlugin& plugin) { return plugin.SetWatermarkFont(R"({"WatermarkFontArray": ["DejaVu Sans"]})"); },
         {"[iHandle=0,iRealError=0,iPort=7] Vornex_SetWatermarkFont failed. errcode=0x0e480063"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        FakeVornex::Instance().Reset();
        // Puts back the entry that the case before has cleared, so one function at a time is
        // missing. unbind must come after this, or the pointer would simply be filled again.
        FakeVornex::Instance().Install();
        FakeVornex::Instance().SetResult("Vornex_GetPort", 1);
        c.unbind();
        CPlayOrvPlugin plugin;
        // Cleared after the constructor has run, so that the code read further down can only have
        // been stored by the call under test.
        Base::Error::SetLastError(0);
        std::vector<Seen> vecSeen;
        {
            vidratest::LogCapture log;
            EXPECT_FALSE(c.invoke(plugin));
            vecSeen = PluginLines(log);
        }
        EXPECT_EQ(0x0E480063u, Base::Error::GetLastError());
        std::vector<std::string> vecTexts;
        for (const Seen& seen : vecSeen) vecTexts.push_back(seen.strText);
        // Exactly one line is expected in both cases, so the failure must be reported once and
        // with no call line before it.
        EXPECT_EQ(c.vecLines, vecTexts);
    }
}

// Without a player library every slot fails cleanly: nothing is called, and
// what is stored is the missing-function or the bad-argument code.
TEST_F(PlayOrvPluginSlotTableTest, WithoutAPlayerLibraryEverySlotFailsCleanly) {
    // Done before the plugin is constructed, so the constructor too has to cope with an empty
    // function table.
    FakeVornex::Uninstall();
    CPlayOrvPlugin plugin;
    // Here one plugin goes through the slots in order, unlike in Run, so whatever a failed slot
    // leaves behind is met by the ones after it. GetConfigValue is included, as no exact lines are
    // compared.
    for (const SlotRow& row : SlotRows()) {
        SCOPED_TRACE(row.szName);
        // A new capture for each slot, so a wrong code is reported under the slot that wrote it.
        vidratest::LogCapture log;
        row.invoke(&plugin);
        for (const Seen& seen : PluginLines(log)) {
            const size_t uCode = seen.strText.find(" errcode=");
            // Lines without a code, such as the call lines, are not judged here.
            if (uCode == std::string::npos) continue;
            const std::string strCode = seen.strText.substr(uCode);
            // strCode runs to the end of the line, so the code must be the last thing in it. Any
            // code other than these two, such as player error 5, would mean that an answer was
            // taken from a player that is not there.
            EXPECT_TRUE(strCode == " errcode=0x0e480063" || strCode == E1) << seen.strText;
        }
    }
    plugin.Stop();
    // SetUp emptied the fake's record, so a single entry would show that something in the plugin
    // still reached the fake after it was taken out of the table.
    EXPECT_TRUE(FakeVornex::Instance().Calls().empty());
}

}  // namespace
