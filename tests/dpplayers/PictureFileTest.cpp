// The stream players' picture, sound, play-window, pass-through and fisheye
// operations, and the other-vendor record-file player, against the simulated
// decode processes: every operation of both families against written-out
// guards, the request text of each operation as the decode process receives it, the
// snapshot picture that the decode process writes, the fisheye set-up steps,
// and the record-file player's starts, stop, controls and notices through the
// real receiver.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdLocalFile.h"
#include "dpplayers/PlayThirdRealStream.h"
#include "dpplayers/ThirdLocalFileCatalog.h"
#include "e2e/E2eSupport.h"
#include "fronts/PlayLocalFileImpl.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/ResultCodes.h"

using namespace VIDRA;
using vidratest::Peer;
using vidratest::WaitFor;

namespace {

// Put into the last error before a call. If it is still there afterwards, the call stored no code
// of its own, which a plain 0 could not show.
constexpr std::uint32_t kSentinel = 0x0E41FFFFu;
// Makes a handle out of a made-up number, with no window behind it. The requests carry a handle in
// decimal, so Wnd(0x36) is expected as <hwnd>54</hwnd>.
HWND Wnd(std::uintptr_t u) { return reinterpret_cast<HWND>(u); }

// Cuts out the text between the first opening tag and the next closing tag. In
// "<event>stop</event>" the open tag is at 0, the text starts at 0 + 5 + 2 = 7 and the closing tag
// is at 11, which leaves "stop". A missing element gives the same "" as an empty one, and without
// a closing tag the rest of the text is returned.
std::string Element(const std::string& strText, const std::string& strTag) {
    const std::size_t uOpen = strText.find("<" + strTag + ">");
    if (uOpen == std::string::npos) return "";
    const std::size_t uStart = uOpen + strTag.size() + 2;
    return strText.substr(uStart, strText.find("</" + strTag + ">", uStart) - uStart);
}

// The client requests the peer of a kind received since a mark, in order.
std::vector<std::string> Requests(const char* szKind, std::size_t uFrom) {
    std::vector<std::string> vec;
    const std::vector<vidratest::JournalLine> lines = Peer().Journal(szKind);
    // uFrom indexes the whole journal of the kind, which also holds lines of other directions and
    // channels. It therefore has to be applied to the unfiltered lines, not to the collected
    // requests.
    for (std::size_t i = uFrom; i < lines.size(); ++i)
        if (lines[i].strDir == "recv" && lines[i].strChannel == "ctod") vec.push_back(lines[i].strText);
    return vec;
}
// Keeps one entry per request, repeats included, so comparing the whole vector checks the number
// and the order of the requests as well as their names.
std::vector<std::string> Events(const char* szKind, std::size_t uFrom) {
    std::vector<std::string> vec;
    for (const std::string& s : Requests(szKind, uFrom)) vec.push_back(Element(s, "event"));
    return vec;
}
// Gives "" when no such request came since the mark. The tests rely on that to state that a
// request was not sent, and when an event was sent more than once the latest one counts.
std::string LastOf(const char* szKind, const std::string& strEvent, std::size_t uFrom) {
    std::string strLast;
    for (const std::string& s : Requests(szKind, uFrom))
        if (Element(s, "event") == strEvent) strLast = s;
    return strLast;
}

// What one family's operation does: stopped (bChecks: result llStop, uCode
// stored (0: nothing), the warning szLine ("" none), nothing sent; otherwise
// the request goes out whatever the state), and playing (the first request
// the decode process receives, "event|elements after the resource id";
// nullptr: nothing is sent, and with bAlways the stopped result and code).
struct PicFamily {
    // When false, the stopped test compares neither result nor code nor log for the row. It then
    // just adds szRequest, if there is one, to the requests that it expects.
    bool bChecks;
    std::int64_t llStop;
    // A row with 0 demands that kSentinel survives the call, so "stores nothing" is really
    // checked.
    std::uint32_t uCode;
    const char* szLine;
    // Read while playing, and there only for a row without a request: it decides whether the
    // result and the code are compared as well.
    bool bAlways;
    const char* szRequest;
};
const char* const kWarnLine = "please make sure already play!";
const char* const kNotPlayLine = "Current is not play[]";
// The operation has no guard, so the same text is expected from a stopped and from a playing
// player. With nullptr nothing is expected in either state, and the result stays unchecked in
// these two table tests.
PicFamily Sends(const char* szRequest) { return {false, 0, 0, "", false, szRequest}; }
// Stopped, the operation refuses with kNotPlaying; playing, it sends szRequest. If szRequest is
// nullptr, the playing test demands silence on the pipe but does not look at the result, since
// bAlways is false.
PicFamily Guarded(std::int64_t llStop, const char* szLine, const char* szRequest) {
    return {true, llStop, kNotPlaying, szLine, false, szRequest};
}
// A guard that leaves no trace: stopped, the result is 0, the last error keeps its value, no
// warning is written and nothing is sent.
PicFamily Quiet(const char* szRequest) { return {true, 0, 0, "", false, szRequest}; }
// The answer does not depend on the state. With no request in the row, the playing test compares
// the same llStop and uCode as the stopped one.
PicFamily Always(std::int64_t llStop, std::uint32_t uCode, const char* szLine) {
    return {true, llStop, uCode, szLine, true, nullptr};
}
// The other-vendor player has no fisheye: refused with its warning.
PicFamily NoFishEye(const char* szName, std::int64_t llStop = 0) {
    static std::deque<std::string> lines;  // kept, unmoved, for the table's lifetime
    lines.push_back(std::string(szName) + " is error, is not support.");
    // PicFamily keeps the bare pointer, so the string must not move. A deque's push_back leaves
    // its existing elements where they are, whereas a growing vector could move them and leave the
    // pointers of earlier rows dangling.
    return Always(llStop, kNotSupported, lines.back().c_str());
}

// One row drives both families through their common base class. The index into family is the same
// as the one into kKinds and the argument of Player(): 0 for "orv", 1 for "third".
struct StreamRow {
    const char* szName;
    std::function<std::int64_t(CPlayStreamBase&)> fnCall;  // distinct arguments, so a swap shows
    PicFamily family[2];                                   // own-device, other-vendor
};
// Brings the different result types of the operations to one. The widening keeps the sign of the
// source type: an int -1 stays -1, while an unsigned 32-bit 0xFFFFFFFF becomes 4294967295, which
// is why GetPlayedTime's row below is written as 0xFFFFFFFFll and GetOSDTime's as -1.
std::int64_t N(std::int64_t ll) { return ll; }

const std::vector<StreamRow>& StreamRows() {
    // FishEyeSetParam hands its refusal code back as the result instead of giving 0, so the two
    // codes are needed in the type of llStop too.
    const std::int64_t llNotPlaying = static_cast<std::int64_t>(kNotPlaying);
    const std::int64_t llNotSupported = static_cast<std::int64_t>(kNotSupported);
    // Built once, on the first call. Both table tests then share the rows, and NoFishEye adds its
    // lines just that one time.
    static const std::vector<StreamRow> rows = {
        {"SetColorParam",
         [](CPlayStreamBase& p) {
             COLOR_PARAM st;
             st.iRegionNum = 1;
             st.iBrightness = 2;
             st.iContrast = 3;
             st.iSaturation = 4;
             st.iHue = 5;
             return N(p.SetColorParam(st));
         },
         {Guarded(0, kWarnLine, "set_color_param|<region_num>1</region_num><brightness>2</brightness><contrast>3</contrast><saturation>4</saturation><hue>5</hue>"), Sends("set_color_param|<region_num>1</region_num><brightness>2</brightness><contrast>3</contrast><saturation>4</saturation><hue>5</hue>")}},
        {"SetVideoEnhance", [](CPlayStreamBase& p) { return N(p.SetVideoEnhance(3, true)); },
         {Guarded(0, kWarnLine, "set_video_enhance|<type>3</type><open>1</open>"), Sends("set_video_enhance|<type>3</type><open>1</open>")}},
        {"SetEnhanceParamConfig",
         [](CPlayStreamBase& p) {
             VIE_MODULE_PARAM st;
             st.modu_flag = 1;
             st.bright_val = 2;
             st.contrast_val = 3;
             st.color_val = 4;
             st.usm_amount = 5;
             st.usm_radius = 6;
             st.usm_threshold = 7;
             return N(p.SetEnhanceParamConfig(st));
         },
         {Guarded(0, kWarnLine, "enhance_param_config|<modu_flag>1</modu_flag><bright_val>2</bright_val><contrast_val>3</contrast_val><color_val>4</color_val><usm_amount>5</usm_amount><usm_radius>6</usm_radius><usm_threshold>7</usm_threshold>"), Sends("enhance_param_config|<modu_flag>1</modu_flag><bright_val>2</bright_val><contrast_val>3</contrast_val><color_val>4</color_val><usm_amount>5</usm_amount><usm_radius>6</usm_radius><usm_threshold>7</usm_threshold>")}},
        {"SetEnhanceRegion",
         [](CPlayStreamBase& p) {
             // RECT lists left, top, right and bottom, and the shape text carries them in that
             // order. Four different numbers make an exchange of two edges visible.
             RECT rc{11, 12, 13, 14};
             return N(p.SetEnhanceRegion(2, rc));
         },
         {Guarded(0, kWarnLine, "enhance_region|<rect_num>2</rect_num><shape>11,12,13,14</shape>"), Sends("enhance_region|<rect_num>2</rect_num><shape>11,12,13,14</shape>")}},
        {"Snapshot", [](CPlayStreamBase& p) { return N(p.Snapshot(SnapshotParam())); },
         {Guarded(0, kWarnLine, "snapshot|<system_config_save_path></system_config_save_path><group_name></group_name><camera_name></camera_name><custom_filename></custom_filename><picture_type>0</picture_type><smalleagleeye_ability>0</smalleagleeye_ability><region>0,0,0,0</region><snap_mode>0,0,0</snap_mode><fisheye_ability>0</fisheye_ability><fisheye_subport>-1</fisheye_subport>"), Guarded(0, "", "snapshot|<system_config_save_path></system_config_save_path><group_name></group_name><camera_name></camera_name><custom_filename></custom_filename><picture_type>0</picture_type><smalleagleeye_ability>0</smalleagleeye_ability><region>0,0,0,0</region><snap_mode>0,0,0</snap_mode><fisheye_ability>0</fisheye_ability><fisheye_subport>-1</fisheye_subport>")}},
        {"OpenSound", [](CPlayStreamBase& p) { return N(p.OpenSound(true)); }, {Guarded(0, "", "control_sound|<control_type>0</control_type><volume>0</volume><iShare>1</iShare>"), Sends("control_sound|<control_type>0</control_type><volume>0</volume><iShare>1</iShare>")}},
        {"CloseSound", [](CPlayStreamBase& p) { return N(p.CloseSound(true)); }, {Guarded(0, "", "control_sound|<control_type>1</control_type><volume>0</volume><iShare>1</iShare>"), Sends("control_sound|<control_type>1</control_type><volume>0</volume><iShare>1</iShare>")}},
        {"SetVolume", [](CPlayStreamBase& p) { return N(p.SetVolume(40)); }, {Guarded(0, "", "control_sound|<control_type>2</control_type><volume>40</volume><iShare>1</iShare>"), Sends("control_sound|<control_type>2</control_type><volume>40</volume><iShare>1</iShare>")}},
        {"GetVolume", [](CPlayStreamBase& p) { return N(p.GetVolume()); }, {Guarded(0, "", "control_sound|<control_type>3</control_type><volume>0</volume><iShare>1</iShare>"), Sends("control_sound|<control_type>3</control_type><volume>0</volume><iShare>1</iShare>")}},
        {"SetRotate", [](CPlayStreamBase& p) { return N(p.SetRotate(2, 90)); },
         {Guarded(0, kWarnLine, "rotate|<regionnum>2</regionnum><rotateangle>90</rotateangle>"), Guarded(0, kNotPlayLine, "rotate|<regionnum>2</regionnum><rotateangle>90</rotateangle>")}},
        {"SetStretchPlay",
         [](CPlayStreamBase& p) {
             // The call needs this out-value, but the table does not look at it. The rows compare
             // the returned value and the request, here and in the other lambdas with a local
             // result.
             int iResult = 0;
             return N(p.SetStretchPlay(1, 250, iResult));
         },
         {Guarded(0, kWarnLine, "set_stretch|<interface>1</interface><millisecond>250</millisecond>"), Guarded(0, "", "set_stretch|<interface>1</interface><millisecond>250</millisecond>")}},
        {"SetPlayHandle", [](CPlayStreamBase& p) { return N(p.SetPlayHandle(Wnd(0x36), false)); },
         {Quiet("set_play_hwnd|<hwnd>54</hwnd>"), Always(0, 0, "")}},
        {"GetCurPlayTime", [](CPlayStreamBase& p) { return N(p.GetCurPlayTime()); },
         {Guarded(-1, kWarnLine, "get_osd_ms|"), Guarded(0, kNotPlayLine, "get_osd_ms|")}},
        {"StartPlayHandle", [](CPlayStreamBase& p) { return N(p.StartPlayHandle(Wnd(0x37))); },
         {Guarded(0, kWarnLine, "normal_play|<reserve>0</reserve><hwnd>55</hwnd><bFrame>0</bFrame>"), Sends("normal_play|<reserve>0</reserve><hwnd>55</hwnd><bFrame>0</bFrame>")}},
        {"SetIVSDataCallBack", [](CPlayStreamBase& p) { return N(p.SetIVSDataCallBack("ivs.so", true)); },
         {Guarded(0, kWarnLine, "set_ivs_data|<dll_path>ivs.so</dll_path><is_open>1</is_open>"), Guarded(0, kNotPlayLine, nullptr)}},
        {"SetInitVerifySignatureParams",
         [](CPlayStreamBase& p) {
             SVAC_X509CertInfo cert;
             cert.CertificateType = 2;
             cert.CertificateData = "cert";
             cert.CertificateSize = 4;
             cert.CrlType = 3;
             cert.CrlData = "crl";
             // The size is deliberately not the length of "crl", which is 3. The expected request
             // carries 5, so the sizes go out as the caller gave them and are not measured from
             // the text.
             cert.CrlSize = 5;
             return N(p.SetInitVerifySignatureParams(cert, "gb-id"));
         },
         {Always(0, 0, ""), Sends("set_verify_signature|<CertificateType>2</CertificateType><CertificateSize>4</CertificateSize><CrlType>3</CrlType><CrlSize>5</CrlSize><CertificateData>cert</CertificateData><CrlData>crl</CrlData><stGBID>gb-id</stGBID>")}},
        {"GetSvacStreamInfo",
         [](CPlayStreamBase& p) {
             // The own-device row expects no request in either state and leaves the result open.
             // NullArgumentsAndMissingStreamInformationSendNothing checks that result, together
             // with what happens to the record.
             SVAC_STREAM_INFO info;
             return N(p.GetSvacStreamInfo(&info));
         },
         {Sends(nullptr), Sends("get_svac_stream_info|<enable>1</enable>")}},
        {"Tptm_Interface",
         [](CPlayStreamBase& p) {
             // The text goes into the request as it is, quotes and braces included, and the length
             // argument follows as fun_size: {"a":1} has 7 characters.
             std::string strOut;
             int iLen = 0;
             return N(p.Tptm_Interface("{\"a\":1}", 7, strOut, iLen));
         },
         {Guarded(0, kWarnLine, "tptm_interface|<funjson>{\"a\":1}</funjson><fun_size>7</fun_size>"), Guarded(0, "", "tptm_interface|<funjson>{\"a\":1}</funjson><fun_size>7</fun_size>")}},
        {"FishEyeEnable", [](CPlayStreamBase& p) { return N(p.FishEyeEnable()); },
         {Guarded(0, kWarnLine, "fec|<enable>1</enable>"), NoFishEye("FishEyeEnable")}},
        {"FishEyeDisable", [](CPlayStreamBase& p) { return N(p.FishEyeDisable()); },
         {Guarded(0, kWarnLine, "fec|<enable>0</enable>"), NoFishEye("FishEyeDisable")}},
        {"FishEyeDelPort", [](CPlayStreamBase& p) { return N(p.FishEyeDelPort(3)); },
         {Guarded(0, kWarnLine, "fec_del_subport|<subport>3</subport>"), NoFishEye("FishEyeDelPort")}},
        {"FishEyeSetWnd", [](CPlayStreamBase& p) { return N(p.FishEyeSetWnd(5, Wnd(0x38))); },
         {Guarded(0, kWarnLine, "fec_set_wnd|<subport>5</subport><wnd>56</wnd>"), NoFishEye("FishEyeSetWnd")}},
        {"FishEyeSetDecodeType", [](CPlayStreamBase& p) { return N(p.FishEyeSetDecodeType(true)); },
         {Guarded(0, kWarnLine, "fec_set_decode_type|<is_GPU_decode>1</is_GPU_decode>"), NoFishEye("FishEyeSetDecodeType")}},
        {"FishEyeSetParam",
         [](CPlayStreamBase& p) {
             // With mode 0 the first request is the one for a sub-port, and the playing test
             // compares the first request only. The requests after it, and what a refusal of each
             // does, are covered by FishEyeSetParamStepsAndTheirFailures.
             return N(p.FishEyeSetParam(FishEyeCorrectType(3), FishEyePlaceType(2), Wnd(0x3A), 0));
         },
         {Guarded(llNotPlaying, kWarnLine, "fec_get_subport|<placetype>2</placetype><correctype>3</correctype>"), NoFishEye("FishEyeSetParam", llNotSupported)}},
        {"FishEyeSetParamOnly",
         [](CPlayStreamBase& p) {
             // The update type shows up in the request as <updatetype>1</updatetype>, while
             // nPlaceAndCorrect has no element in the expected text. The fields not set here go
             // out as zeros.
             FishEyeFecParam st;
             st.nUpDateType = 1;
             st.nPlaceAndCorrect = 2;
             return N(p.FishEyeSetParamOnly(6, st));
         },
         {Guarded(0, kWarnLine, "fec_set_param|<subport>6</subport><updatetype>1</updatetype><ptzparam>0.000000,0.000000</ptzparam><zoom>0.000000</zoom><widescanoffset>0.000000</widescanoffset><ptzselect>0.000000,0.000000,0.000000,0.000000</ptzselect><ptzcolor>0,0,0,0</ptzcolor><cut>0</cut><radius>0.000000,0.000000,0.000000,0.000000</radius>"), NoFishEye("FishEyeSetParamOnly")}},
        {"FishEyeDrag",
         [](CPlayStreamBase& p) {
             FISHEYEPTZPoint from{0.25f, 0.5f}, to{0.75f, 1.0f};
             return N(p.FishEyeDrag(1, from, to, 2));
         },
         {Always(0, kNotPlaying, ""), NoFishEye("FishEyeDrag")}},
        {"FishEyeCaptureBySubPort", [](CPlayStreamBase& p) { return N(p.FishEyeCaptureBySubPort(4, 2, "cap.jpg")); },
         {Guarded(0, kWarnLine, "fec_capture|<subport>4</subport><type>2</type><filename>cap.jpg</filename>"), NoFishEye("FishEyeCaptureBySubPort")}},
        {"FishEyeSetCurrentPTZPort", [](CPlayStreamBase& p) { return N(p.FishEyeSetCurrentPTZPort(7)); },
         {Guarded(0, kWarnLine, "fec_set_cur_ptz_port|<subport>7</subport>"), NoFishEye("FishEyeSetCurrentPTZPort")}},
        {"FishEyeGetCurrentPTZPort",
         [](CPlayStreamBase& p) {
             // Although the operation asks for something, the point is an input too and goes out
             // as pos_x and pos_y. The 8 in uSubPort does not appear in the request.
             FISHEYEPTZPoint pt{0.25f, 0.75f};
             unsigned int uSubPort = 8;
             return N(p.FishEyeGetCurrentPTZPort(pt, uSubPort));
         },
         {Guarded(0, kWarnLine, "fec_get_cur_ptz_port|<pos_x>0.250000</pos_x><pos_y>0.750000</pos_y>"), NoFishEye("FishEyeGetCurrentPTZPort")}},
        {"FishEyeSetPTZOutLineShowMode",
         [](CPlayStreamBase& p) { return N(p.FishEyeSetPTZOutLineShowMode(FishEyeTagFECShowMode(2))); },
         {Guarded(0, kWarnLine, "fec_set_ptz_outline_show_mode|<show_mode>2</show_mode>"), NoFishEye("FishEyeSetPTZOutLineShowMode")}},
        {"FishEyeGetViewParam",
         [](CPlayStreamBase& p) {
             float f = 0;
             return N(p.FishEyeGetViewParam(3, FishEyeHRViewParamType(2), &f));
         },
         {Guarded(0, kWarnLine, "fec_get_view_param|<subport>3</subport><view_param_type>2</view_param_type>"), NoFishEye("FishEyeGetViewParam")}},
        {"FishEyeSetViewParam",
         [](CPlayStreamBase& p) { return N(p.FishEyeSetViewParam(3, FishEyeHRViewParamType(2), 1.25f)); },
         {Guarded(0, kWarnLine, "fec_set_view_param|<subport>3</subport><view_param_type>2</view_param_type><fvalue>1.250000</fvalue>"), NoFishEye("FishEyeSetViewParam")}},
        {"FishEyeGetSpecialViewParam",
         [](CPlayStreamBase& p) {
             float f = 0;
             return N(p.FishEyeGetSpecialViewParam(3, FishEyeSpecialViewType(4), FishEyeHRViewParamType(2), &f));
         },
         {Guarded(0, kWarnLine, "fec_get_special_view_param|<subport>3</subport><special_view_type>4</special_view_type><view_param_type>2</view_param_type>"), NoFishEye("FishEyeGetSpecialViewParam")}},
        {"FishEyeSet3DModelParam",
         [](CPlayStreamBase& p) { return N(p.FishEyeSet3DModelParam(3, FishEys3DModelParam(2), 1.75f)); },
         {Guarded(0, kWarnLine, "fec_set_3d_mode_param|<subport>3</subport><entype>2</entype><fvalue>1.750000</fvalue>"), NoFishEye("FishEyeSet3DModelParam")}},
        {"FishEyeSetCorrectEffect",
         [](CPlayStreamBase& p) { return N(p.FishEyeSetCorrectEffect(3, FishEyeCorrectEffect(2), 2.5f)); },
         {Guarded(0, kWarnLine, "fec_set_correct_effect|<subport>3</subport><correct_effect>2</correct_effect><fvalue>2.500000</fvalue>"), NoFishEye("FishEyeSetCorrectEffect")}},
        {"FishEyeSetDisplayRegion",
         [](CPlayStreamBase& p) {
             // The rectangle is passed by address and written out edge by edge. A null pointer in
             // its place is refused with nothing sent, as a later test checks.
             RECT rc{21, 22, 23, 24};
             return N(p.FishEyeSetDisplayRegion(2, 3, 4, &rc, Wnd(0x39), 1));
         },
         {Guarded(0, kWarnLine, "fec_set_display_region|<subport>2</subport><ntype>3</ntype><region_num>4</region_num><src_rect><left>21</left><top>22</top><right>23</right><bottom>24</bottom></src_rect><hdestwnd>57</hdestwnd><enable>1</enable>"), NoFishEye("FishEyeSetDisplayRegion")}},
        {"FishEyePTZ2WindowEx",
         [](CPlayStreamBase& p) {
             // The six fractions are sums of powers of two, so a float holds them exactly and
             // their text with six decimals has no rounding in it. fX and fY receive results and
             // are not part of the request.
             float fX = 0, fY = 0;
             return N(p.FishEyePTZ2WindowEx(3, 4, FishEyetagPTZParam{0.125f, 0.25f}, FishEyetagPTZParam{0.375f, 0.5f},
                                            FishEyetagPTZParam{0.625f, 0.75f}, fX, fY));
         },
         {Guarded(0, kWarnLine, "fec_ptz_to_window_ex|<subport_f>3</subport_f><subport_s>4</subport_s><ref_origin><x>0.125000</x><y>0.250000</y></ref_origin><ref_window><x>0.375000</x><y>0.500000</y></ref_window><window><x>0.625000</x><y>0.750000</y></window>"), NoFishEye("FishEyePTZ2WindowEx")}},
        {"FishEyeScan",
         [](CPlayStreamBase& p) {
             float fX = 0, fY = 0;
             return N(p.FishEyeScan(6, 45.5f, fX, fY, FishEyePlaceType(2)));
         },
         {Guarded(0, kWarnLine, "fec_scan|<subport>6</subport><angle>45.500000</angle><placetype>2</placetype>"), NoFishEye("FishEyeScan")}},
        {"FishEyeGetParam",
         [](CPlayStreamBase& p) {
             FishEyeFecParam st;
             return N(p.FishEyeGetParam(5, st));
         },
         {Guarded(0, kWarnLine, "fec_get_param|<subport>5</subport>"), NoFishEye("FishEyeGetParam")}},
        {"WndResolutionChange", [](CPlayStreamBase& p) { return N(p.WndResolutionChange(640, 480)); },
         {Always(0, kNotSupported, "WndResolutionChange is error, is not support."),
          Always(0, kNotSupported, "WndResolutionChange is error, is not support.")}},
    };
    return rows;
}

// The request as "event|elements after the resource id".
std::string RequestText(const std::string& strText) {
    // Cuts off the head of the request, because the resource id differs from run to run. The 14 is
    // the length of "</resource_id>"; a request without that element is cut after "</event>",
    // which has 8 characters. So
    // <request><event>frame</event><resource_id>3</resource_id></request> becomes "frame|".
    std::string strBody = strText;
    const std::size_t uId = strBody.find("</resource_id>");
    strBody = uId == std::string::npos ? strBody.substr(strBody.find("</event>") + 8) : strBody.substr(uId + 14);
    return Element(strText, "event") + "|" + strBody.substr(0, strBody.rfind("</request>"));
}

// The other-vendor record-file player's single-request operations: stopped,
// a guarded one gives llStop, stores kNotPlaying and warns "<name> fail.
// Current is not play."; an unguarded one sends its request anyway (bFixed:
// it always gives llStop and sends nothing). Playing, the first request the
// decode process receives ("event|elements after the resource id"; "" none).
struct FileRow {
    // Also searched for in the log, directly after "] ", so it has to be the name under which the
    // player writes its warning.
    const char* szName;
    std::function<std::int64_t(CPlayThirdLocalFile&)> fnCall;  // distinct arguments
    bool bGuarded;
    // A fixed row's result is compared in both states. A guarded row's result is compared while
    // stopped, and the result of a row that is neither is not compared at all.
    bool bFixed;
    std::int64_t llStop;
    const char* szRequest;
};
const std::vector<FileRow>& FileRows() {
    // Several operations of this player refuse by returning the code itself, so llStop needs it as
    // a 64-bit value.
    const std::int64_t llNotSupported = static_cast<std::int64_t>(kNotSupported);
    using F = CPlayThirdLocalFile;
    // The rows run one after the other on a single player, so what a row changes holds for the
    // rows after it. The Normal row depends on the test's start as well: its hwnd 67 is 0x43, the
    // window given to FrameStartPlay. A new row must not replace that window ahead of it.
    static const std::vector<FileRow> rows = {
        {"GetDecoderCompany", [](F& p) { return N(p.GetDecoderCompany()); }, false, true,
         static_cast<std::int64_t>(DecoderCompany::THIRD), ""},
        {"FramePreparePlay", [](F& p) { return N(p.FramePreparePlay("/x.dav")); }, false, true, 1, ""},
        {"FrameGetLocalFileTime", [](F& p) { return N(p.FrameGetLocalFileTime("/x.dav")); }, false, true, 1, ""},
        {"StartBackPlay", [](F& p) { return N(p.StartBackPlay("/x.dav", Wnd(0x31))); }, false, true, 0, ""},
        {"Frame", [](F& p) { return N(p.Frame()); }, true, false, 0, "frame|"},
        {"FrameBack", [](F& p) { return N(p.FrameBack()); }, true, false, 0, "frame_back|"},
        {"GetFrameRate",
         [](F& p) {
             unsigned int u = 0;
             return N(p.GetFrameRate(u));
         },
         true, false, 0, "get_frame_rate|"},
        {"Normal", [](F& p) { return N(p.Normal()); }, true, false, 0, "normal_play|<reserve>0</reserve><hwnd>67</hwnd><bFrame>0</bFrame>"},
        {"RefreshPlay", [](F& p) { return N(p.RefreshPlay()); }, true, false, 0, "refresh|"},
        {"SetPlayPos", [](F& p) { return N(p.SetPlayPos(42)); }, true, false, 0, "set_play_pos|<pos>42</pos>"},
        {"GetPlayPos", [](F& p) { return N(p.GetPlayPos()); }, true, false, 0, "get_play_pos|"},
        {"SnapshotByCBFunc", [](F& p) { return N(p.SnapshotByCBFunc("/s.jpg", SnapshotType(1))); }, false, true, 0, ""},
        {"GetPlayedTime", [](F& p) { return N(p.GetPlayedTime()); }, true, false, 0xFFFFFFFFll, "get_played_time|"},
        {"GetFileTime", [](F& p) { return N(p.GetFileTime()); }, true, false, 0, "get_file_time|"},
        {"GetOSDTime", [](F& p) { return N(p.GetOSDTime()); }, true, false, -1, "get_osd|"},
        {"GetCurPlaySysTime", [](F& p) { return N(p.GetCurPlaySysTime()); }, true, false, -1, "get_osd_ms|"},
        {"ThrowBFrame", [](F& p) { return N(p.ThrowBFrame(2)); }, true, false, 0, "throw_bframe|<bframe_num>2</bframe_num>"},
        {"DrawGraph",
         [](F& p) {
             // The value goes out as graph_id 0, and the drawing text is placed in the request
             // unchanged, as an element of its own. The operation has no guard, so a stopped
             // player sends it too.
             int iGraph = 0;
             return N(p.DrawGraph(5, iGraph, "<d/>"));
         },
         false, false, 0, "draw_graph|<region_num>5</region_num><graph_id>0</graph_id><add_graph>1</add_graph><spec_ch>0</spec_ch><d/>"},
        {"ModGraph", [](F& p) { return N(p.ModGraph(5, 9, "<m/>", true, false)); }, false, false, 0, "mod_graph|<region_num>5</region_num><graph_id>9</graph_id><add_graph>1</add_graph><spec_ch>0</spec_ch><m/>"},
        {"GetGraphList", [](F& p) { return N(static_cast<std::int64_t>(p.GetGraphList(5).size())); }, false, true, 0,
         ""},
        {"GetGraphNum", [](F& p) { return N(p.GetGraphNum(5)); }, true, false, -1, "graph_num|<region_num>5</region_num>"},
        {"RegisterDrawFun", [](F& p) { return N(p.RegisterDrawFun(true, 6, false, Wnd(0x35))); }, true, false, 0, "register_draw|<reg_type>1</reg_type><draw_type>0</draw_type><region_num>6</region_num><hwnd>53</hwnd>"},
        {"SetDisplayRegion", [](F& p) { return N(p.SetDisplayRegion(0.0f, 0.0f, 1.0f, 1.0f)); }, true, false, 0, "get_pic_size|"},
        {"SetDisplayRegionEx",
         [](F& p) { return N(p.SetDisplayRegionEx(3, 0.0f, 0.0f, 1.0f, 1.0f, Wnd(0x45), 1)); }, true, false, 0, "get_pic_size|"},
        {"EnterDigitalZoom", [](F& p) { return N(p.EnterDigitalZoom(Wnd(0x46), true)); }, false, false, 0, "enter_digital_zoom|<hwnd>70</hwnd><enable_call>1</enable_call>"},
        {"LeaveDigtalZoom", [](F& p) { return N(p.LeaveDigtalZoom()); }, false, false, 0, "leave_digital_zoom|"},
        {"OpenSound", [](F& p) { return N(p.OpenSound(true)); }, true, false, 0, "control_sound|<control_type>0</control_type><volume>0</volume><iShare>1</iShare>"},
        {"CloseSound", [](F& p) { return N(p.CloseSound(true)); }, true, false, 0, "control_sound|<control_type>1</control_type><volume>0</volume><iShare>1</iShare>"},
        {"SetVolume", [](F& p) { return N(p.SetVolume(40)); }, true, false, 0, "control_sound|<control_type>2</control_type><volume>40</volume><iShare>1</iShare>"},
        {"GetVolume", [](F& p) { return N(p.GetVolume()); }, true, false, 0, "control_sound|<control_type>3</control_type><volume>0</volume><iShare>1</iShare>"},
        {"SetPlayDirection", [](F& p) { return N(p.SetPlayDirection(false)); }, false, true, 0, ""},
        {"SetPlayedTime", [](F& p) { return N(p.SetPlayedTime(77)); }, true, false, 0, "set_played_time|<played_time>77</played_time>"},
        {"SetPlayedTimeEx", [](F& p) { return N(p.SetPlayedTimeEx(5500, false, false, false)); }, true, false, 0, "set_play_time_ex|<time>5</time>"},
        {"SetCurrentFrame", [](F& p) { return N(p.SetCurrentFrame(33)); }, true, false, 0, "set_current_frame|<frame_idx>33</frame_idx>"},
        {"OpenTemperaryRenader", [](F& p) { return N(p.OpenTemperaryRenader(true)); }, true, false, 0, "render_private_data|<type>32</type><open>1</open>"},
        {"OpenFireDetcet", [](F& p) { return N(p.OpenFireDetcet(true)); }, true, false, 0, "render_private_data|<type>16</type><open>1</open>"},
        {"SetShowPrivateDataOnCapture", [](F& p) { return N(p.SetShowPrivateDataOnCapture(16, true)); }, true, false,
         0, "show_private_data_on_capture|<type>16</type><open>1</open>"},
        {"OpenRenderPrivateData", [](F& p) { return N(p.OpenRenderPrivateData(8, true)); }, true, false, 0, "render_private_data|<type>8</type><open>1</open>"},
        {"RenderPrivateData", [](F& p) { return N(p.RenderPrivateData(64, true)); }, true, false, 0, "render_private_data|<type>64</type><open>1</open>"},
        {"RenderPrivateDataEx", [](F& p) { return N(p.RenderPrivateDataEx(16, 5, true)); }, true, false, 0, "render_private_data_ex|<type>16</type><shape>5</shape><open>1</open>"},
        {"SetColorParam",
         [](F& p) {
             COLOR_PARAM st;
             st.iRegionNum = 1;
             st.iBrightness = 2;
             st.iContrast = 3;
             st.iSaturation = 4;
             st.iHue = 5;
             return N(p.SetColorParam(st));
         },
         true, false, 0, "set_color_param|<region_num>1</region_num><brightness>2</brightness><contrast>3</contrast><saturation>4</saturation><hue>5</hue>"},
        {"SetVideoEnhance", [](F& p) { return N(p.SetVideoEnhance(3, true)); }, true, false, 0, "set_video_enhance|<type>3</type><open>1</open>"},
        {"SetEnhanceParamConfig",
         [](F& p) {
             // Three of the fields are set on purpose. The others must arrive as 0, which checks
             // the record's initial values along with the order of the elements.
             VIE_MODULE_PARAM st;
             st.modu_flag = 1;
             st.bright_val = 2;
             st.usm_threshold = 7;
             return N(p.SetEnhanceParamConfig(st));
         },
         true, false, 0, "enhance_param_config|<modu_flag>1</modu_flag><bright_val>2</bright_val><contrast_val>0</contrast_val><color_val>0</color_val><usm_amount>0</usm_amount><usm_radius>0</usm_radius><usm_threshold>7</usm_threshold>"},
        {"SetEnhanceRegion",
         [](F& p) {
             RECT rc{11, 12, 13, 14};
             return N(p.SetEnhanceRegion(2, rc));
         },
         true, false, 0, "enhance_region|<rect_num>2</rect_num><shape>11,12,13,14</shape>"},
        {"GetPictureSize",
         [](F& p) {
             // While stopped, this operation words its warning a little differently from the other
             // guarded ones; the test that reads the table allows for that by name.
             unsigned int uWidth = 0, uHeight = 0;
             return N(p.GetPictureSize(uWidth, uHeight));
         },
         true, false, 0, "get_pic_size|"},
        {"SetRotate", [](F& p) { return N(p.SetRotate(2, 90)); }, false, true, llNotSupported, ""},
        {"SetStretchPlay", [](F& p) { return N(p.SetStretchPlay(1, 250)); }, false, true, llNotSupported, ""},
        {"SetInstanceType", [](F& p) { return N(p.SetInstanceType(1, 30)); }, false, true, 0, ""},
        {"SetFirstFrameTime", [](F& p) { return N(p.SetFirstFrameTime(5)); }, false, true, llNotSupported, ""},
        {"WndResolutionChange", [](F& p) { return N(p.WndResolutionChange(640, 480)); }, true, false,
         static_cast<std::int64_t>(kNotPlaying), ""},
        {"Tptm_Interface",
         [](F& p) {
             // Refused in both states with kNotSupported as the result, and no request goes out,
             // unlike the stream players' operation of the same name.
             std::string strOut;
             int iLen = 0;
             return N(p.Tptm_Interface("{}", 2, strOut, iLen));
         },
         false, true, llNotSupported, ""},
    };
    return rows;
}

// A BMP file's size and the colour of one pixel (0xRRGGBB); false when it
// is no 24-bit BMP.
bool ReadBmp(const std::string& strPath, int& iWidth, int& iHeight, int iX, int iY, std::uint32_t& uRgb) {
    std::ifstream in(strPath, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads n bytes at an offset, lowest byte first, by starting at the highest. The bytes 40 00
    // 00 00 (hex) give 64. It does not check the offset itself, so each use below comes after a
    // test of the size.
    auto le = [&](std::size_t at, int n) {
        std::uint32_t u = 0;
        // Without the cast, a byte of 0x80 or more would be negative where char is signed, and its
        // sign bits would overwrite the bytes already collected.
        for (int i = n - 1; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(s[at + i]);
        return u;
    };
    // The two headers take 14 + 40 = 54 bytes, and the size test has to stand first because the
    // later ones read inside them. Comparing the stored file size with the real one also turns
    // away a picture that was cut short.
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M' || le(28, 2) != 24 || le(2, 4) != s.size()) return false;
    iWidth = static_cast<int>(le(18, 4));
    iHeight = static_cast<int>(le(22, 4));
    // Each row is padded to a multiple of 4 bytes. A width of 64 gives 192 with no padding, while
    // a width of 5 gives 15, rounded up to 16.
    const std::size_t uRow = (static_cast<std::size_t>(iWidth) * 3 + 3) & ~std::size_t(3);
    // The rows are stored from the bottom up, so the row index is turned round. For the pixel (5,
    // 5) of a 64 x 48 picture that is row 42, and the offset is the start of the pixels + 42 * 192
    // + 15.
    const std::size_t at = le(10, 4) + uRow * static_cast<std::size_t>(iHeight - 1 - iY) + 3u * iX;
    if (at + 3 > s.size()) return false;
    // A pixel is stored as blue, green, red. Reading the three bytes lowest first puts red on top,
    // which is the 0xRRGGBB of the result.
    uRgb = le(at, 3);
    return true;
}

// Each test works with the process-wide managers and the simulated decode processes behind them,
// not with mocks of the players' own calls. Since the managers, the timings and the peers are
// shared by all tests here, TearDown has to bring them back before the next one starts.
class PictureFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A static setting that would outlast this test; TearDown calls Reset for it.
        CDecodeProcessTimings::uResourceRetryMs = 20;
        CCallBackManager::Instance().Init();
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->Init(vidratest::BinDir(), VERSION_0);
        // A request made before its pipe has connected would be refused, so no test body may start
        // until both managers have joined. If the wait fails, the assertion ends SetUp and the
        // test body is skipped, but TearDown still runs.
        for (CDecodeProcessBaseMgr* pMgr : Managers()) ASSERT_TRUE(WaitFor([&] { return vidratest::Joined(*pMgr); }));
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char szDir[] = "/tmp/vpic-XXXXXX";
        m_strDir = ::mkdtemp(szDir);
    }
    void TearDown() override {
        // The peers get their "clear" while the managers are still running. Faults and replies
        // that a test has set, and perhaps not used up, must not reach the next one.
        Peer().Ok("orv", "clear");
        Peer().Ok("third", "clear");
        // The players go before the managers do. Deleting a record-file player that holds a
        // resource sends "free_resource", and that needs a manager that has not been shut down.
        m_pOrv.reset();
        m_pThird.reset();
        m_pFile.reset();
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->UnInit();
        CCallBackManager::Instance().UnInit();
        CDecodeProcessTimings::Reset();
        // Comes after Reset, so the bounds that it sets are the ones the next test starts with.
        vidratest::E2eEnvironment::ShortBounds();
        // If SetUp ended before the folder was made, m_strDir is still empty and rm -rf, given no
        // operand, does nothing. The path needs no quotes because its pattern has no blanks.
        std::string strCmd = "rm -rf " + m_strDir;
        if (std::system(strCmd.c_str()) != 0) ADD_FAILURE() << strCmd;
    }
    // In the order of kKinds. SetUp and TearDown loop over this list, so both managers are treated
    // alike.
    static std::vector<CDecodeProcessBaseMgr*> Managers() {
        return {&COrvDecodeProcessMgr::Instance(), &CThirdDecodeProcessMgr::Instance()};
    }
    // The cast is needed for one arm only: the two pointer types are unrelated to each other, and
    // once one is the base class the other converts to it. The result is null until MakeStreams
    // has run.
    CPlayStreamBase* Player(int iFamily) {
        return iFamily == 0 ? static_cast<CPlayStreamBase*>(m_pOrv.get()) : m_pThird.get();
    }
    // Deletes earlier players and makes new, stopped ones. A test may therefore look at stopped
    // players first and call PlayStreams afterwards without carrying state over.
    void MakeStreams() {
        m_pOrv.reset(new CPlayORVRealStream(&m_recorder, true));
        m_pThird.reset(new CPlayThirdRealStream(&m_recorder, true));
    }
    // An ASSERT in here leaves this helper and not the calling test. A start that fails is
    // reported, and the test then goes on with a player that does not play.
    void PlayStreams() {
        MakeStreams();
        ORVStreamPlayParam orv;
        // The two start windows differ from each other and from the handles in the table, so a
        // request that carries the wrong window shows.
        orv.hwnd = Wnd(0x11);
        ASSERT_TRUE(m_pOrv->Play(orv));
        ThirdStreamPlayParam third;
        third.hwnd = Wnd(0x22);
        ASSERT_TRUE(m_pThird->Play(third, SVAC_X509CertInfo()));
    }
    // A record file of n bytes in the test's folder.
    std::string MakeFile(std::size_t uBytes) {
        // The name is fixed, so a second call in the same test would overwrite the first file. The
        // size matters: the simulated decode process reports it as the end time of the file.
        const std::string strPath = m_strDir + "/record.dav";
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before a player is told to open it.
        std::ofstream(strPath, std::ios::binary) << std::string(uBytes, 'x');
        return strPath;
    }
    // After a confirmed request, every earlier one is in the peer's journal.
    void SyncJournal(const char* szKind) {
        // Sends a refresh for resource 0 and waits until the peer has journaled its answer. The
        // requests of a kind are taken in order, so everything sent before it is then in the
        // journal too. The mark keeps the answer of an earlier sync from ending the wait. The sync
        // leaves a "refresh" of its own as the last request, which callers remove or expect.
        const std::size_t uMark = Peer().JournalMark(szKind);
        if (std::string(szKind) == "orv")
            COrvDecodeProcessMgr::Instance().Refresh(0);
        else
            CThirdDecodeProcessMgr::Instance().Refresh(0);
        ASSERT_TRUE(Peer().WaitJournal(szKind, "send", "ctod", "<event>refresh</event>", std::chrono::milliseconds(5000),
                                       nullptr, uMark));
    }

    // Declared before the players, which hold its address, so it is destroyed after them.
    vidratest::CRecorder m_recorder;
    std::unique_ptr<CPlayORVRealStream> m_pOrv;
    std::unique_ptr<CPlayThirdRealStream> m_pThird;
    std::unique_ptr<CPlayThirdLocalFile> m_pFile;
    std::string m_strDir;
};

// Indexed by the family number that StreamRow::family and Player() use.
const char* const kKinds[] = {"orv", "third"};

}  // namespace

// Runs the whole table on stopped players of one family and compares the requests once at the end.
// The list that has arrived must be exactly that of the unguarded rows, in table order, so a
// guarded operation that sends something breaks the comparison.
TEST_F(PictureFile, StoppedStreamPlayersFollowTheirGuardsAndSendNothing) {
    MakeStreams();
    for (int f = 0; f < 2; ++f) {
        const std::size_t uMark = Peer().JournalMark(kKinds[f]);
        std::vector<std::string> vecExpected;
        for (const StreamRow& row : StreamRows()) {
            SCOPED_TRACE(std::string(kKinds[f]) + " " + row.szName);
            const PicFamily& fam = row.family[f];
            // One capture per row, so that the count below sees no warnings of the rows before it.
            vidratest::LogCapture log;
            Base::Error::SetLastError(kSentinel);
            const std::int64_t llResult = row.fnCall(*Player(f));
            if (!fam.bChecks) {
                // The request is not looked for here: it may not be in the journal yet. The sync
                // after the loop makes sure that it is.
                if (fam.szRequest != nullptr) vecExpected.push_back(fam.szRequest);
                continue;
            }
            EXPECT_EQ(llResult, fam.llStop);
            EXPECT_EQ(Base::Error::GetLastError(), fam.uCode != 0 ? fam.uCode : kSentinel);
            int iWarnings = 0;
            // Lines of level 4 are the ones counted as warnings. Each of them has to contain the
            // row's text, so a second, unrelated warning fails the row here as well as in the
            // count.
            for (const vidratest::LogLine& l : log.Lines())
                if (l.level == 4) {
                    ++iWarnings;
                    EXPECT_NE(l.text.find(fam.szLine), std::string::npos) << l.text;
                }
            EXPECT_EQ(iWarnings, *fam.szLine != '\0' ? 1 : 0);
        }
        // Has to come before the journal is read, or the requests of the last rows could be
        // missing.
        SyncJournal(kKinds[f]);
        std::vector<std::string> vecSent;
        for (const std::string& s : Requests(kKinds[f], uMark)) vecSent.push_back(RequestText(s));
        vecSent.pop_back();  // the journal's own "refresh"
        EXPECT_EQ(vecSent, vecExpected) << kKinds[f];
    }
}

// Here each row has its own mark and sync, so that a request can be tied to the operation that
// sent it. The players go on playing from row to row.
TEST_F(PictureFile, PlayingStreamPlayersSendEachOperationWithItsArguments) {
    PlayStreams();
    for (int f = 0; f < 2; ++f) {
        for (const StreamRow& row : StreamRows()) {
            SCOPED_TRACE(std::string(kKinds[f]) + " " + row.szName);
            const PicFamily& fam = row.family[f];
            const std::size_t uMark = Peer().JournalMark(kKinds[f]);
            Base::Error::SetLastError(kSentinel);
            const std::int64_t llResult = row.fnCall(*Player(f));
            // Taken before the sync, whose own refresh request could change the last error.
            const std::uint32_t uCode = Base::Error::GetLastError();
            SyncJournal(kKinds[f]);
            std::vector<std::string> vecSent = Requests(kKinds[f], uMark);
            vecSent.pop_back();
            if (fam.szRequest == nullptr) {
                EXPECT_TRUE(vecSent.empty());
                if (fam.bAlways) {
                    // Reached for rows made by Always and NoFishEye: a playing player gives the
                    // same refusal as a stopped one.
                    EXPECT_EQ(llResult, fam.llStop);
                    EXPECT_EQ(uCode, fam.uCode != 0 ? fam.uCode : kSentinel);
                }
            } else {
                ASSERT_FALSE(vecSent.empty());
                // An operation may send more than one request, FishEyeSetParam for example. The
                // table states the first, and the others have tests of their own where they
                // matter.
                EXPECT_EQ(RequestText(vecSent.front()), fam.szRequest);
            }
        }
    }
}

// Three good snapshots, one per case, then a refused one. Each good case checks the region text
// that was sent, whether the picture size was asked for first, and the file that the decode
// process wrote.
TEST_F(PictureFile, SnapshotRegionsPerFamilyAndTheLastPictureFile) {
    PlayStreams();
    struct Case {
        int iFamily;
        SnapshotRegion region;
        // The beginning of the region text. The test compares just as many characters as are given
        // here.
        const char* szRegionSent;
        bool bAsksSize;
    };
    // The own-device player sends pixels: it asks for the size, and 0.25 * 1920 + 0.5 gives 480.5.
    // A region without width (0.5 to 0.5) goes out starting with 0, and no size is asked for. The
    // other-vendor player passes the fractions on as they are, so it needs no size either.
    const Case cases[] = {
        {0, {0.25f, 0.0f, 0.75f, 1.0f}, "480.5", true},
        {0, {0.5f, 0.0f, 0.5f, 1.0f}, "0", false},
        {1, {0.25f, 0.0f, 0.75f, 1.0f}, "0.25", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iFamily);
        const char* szKind = kKinds[c.iFamily];
        SnapshotParam param;
        param.system_config_save_path = m_strDir;
        // c refers to the element in the array, so the difference of the addresses is its index:
        // pic0, pic1, pic2. With a new name for each case, a path left from the one before cannot
        // pass.
        param.custom_filename = "pic" + std::to_string(&c - cases);
        // BMP because ReadBmp can look into it without a picture library.
        param.picture_type = SNAPSHOT_BMP;
        param.region = c.region;
        const std::size_t uMark = Peer().JournalMark(szKind);
        ASSERT_TRUE(Player(c.iFamily)->Snapshot(param));
        const std::string strSent = LastOf(szKind, "snapshot", uMark);
        EXPECT_EQ(Element(strSent, "region").substr(0, std::string(c.szRegionSent).size()), c.szRegionSent);
        EXPECT_EQ(!LastOf(szKind, "get_pic_size", uMark).empty(), c.bAsksSize);
        // The picture the decode process wrote is the last snapshot.
        const std::string strPath = Player(c.iFamily)->GetLastSnapshotPath();
        EXPECT_EQ(strPath, m_strDir + "/" + param.custom_filename + ".bmp");
        EXPECT_EQ(Player(c.iFamily)->GetLastSnapshotFileInfo().picture_path, strPath);
        int iWidth = 0, iHeight = 0;
        std::uint32_t uRgb = 0;
        // The two pixels are taken from different parts of the test picture. Reading (10, 40) near
        // the bottom and (5, 5) near the top also shows a picture that was written upside down.
        ASSERT_TRUE(ReadBmp(strPath, iWidth, iHeight, 10, 40, uRgb));
        EXPECT_EQ(iWidth, 64);
        EXPECT_EQ(iHeight, 48);
        EXPECT_EQ(uRgb, 0x000000u);  // the last bar
        ASSERT_TRUE(ReadBmp(strPath, iWidth, iHeight, 5, 5, uRgb));
        EXPECT_EQ(uRgb, 0xFFFFFFu);  // the diagonal
    }
    // The own-device player also announced it (state 14 with the path).
    EXPECT_TRUE(WaitFor([&] {
        // The notice comes by another way than the reply and may be later than the return of
        // Snapshot, hence the wait. The recorder serves both players; the name pic0 picks the
        // own-device one.
        for (const vidratest::Delivery& d : m_recorder.Deliveries())
            if (d.iState == 14 && d.strPicPath == m_strDir + "/pic0.bmp") return true;
        return false;
    }));
    // A refused snapshot leaves the last path empty and the record as it was.
    const PictureFileInfo before = m_pThird->GetLastSnapshotFileInfo();
    ASSERT_TRUE(Peer().Fault("third", "snapshot", "fail 77"));
    SnapshotParam param;
    param.system_config_save_path = m_strDir;
    EXPECT_FALSE(m_pThird->Snapshot(param));
    // The number in the fault is the code in the decode process's refusal, and it becomes the last
    // error as it is.
    EXPECT_EQ(Base::Error::GetLastError(), 77u);
    // The two getters part here: the path is emptied by a failed snapshot, while the file
    // information still describes the last good one.
    EXPECT_EQ(m_pThird->GetLastSnapshotPath(), "");
    EXPECT_EQ(m_pThird->GetLastSnapshotFileInfo().picture_path, before.picture_path);
}

TEST_F(PictureFile, VolumeRotateAndPlayWindow) {
    MakeStreams();
    vidratest::LogCapture log;
    Base::Error::SetLastError(kSentinel);
    // GetVolume has three outcomes in this test: 0 for a stopped player, the reported 50 while
    // playing, and 0xFFFF when the decode process refuses.
    EXPECT_EQ(m_pOrv->GetVolume(), 0);
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    EXPECT_FALSE(m_pThird->SetRotate(1, 90));
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    EXPECT_TRUE(log.Contains("] Current is not play[]"));
    PlayStreams();
    EXPECT_EQ(m_pOrv->GetVolume(), 50);
    ASSERT_TRUE(Peer().Fault("orv", "control_sound", "fail 5"));
    EXPECT_EQ(m_pOrv->GetVolume(), 0xFFFF);
    // A new play window is the one a later Normal sends.
    ASSERT_TRUE(m_pOrv->SetPlayHandle(Wnd(0x77), false));
    // The handle is taken over after the decode process has accepted it. The refused 0x99 at the
    // end of the test must leave 0x77 in place.
    EXPECT_EQ(m_pOrv->m_hPlayWnd, Wnd(0x77));
    const std::size_t uMark = Peer().JournalMark("orv");
    ASSERT_TRUE(m_pOrv->Normal(false));
    // 0x77 arrives in decimal, as "119".
    EXPECT_EQ(Element(LastOf("orv", "normal_play", uMark), "hwnd"), std::to_string(0x77));
    ASSERT_TRUE(Peer().Fault("orv", "set_play_hwnd", "fail 5"));
    EXPECT_FALSE(m_pOrv->SetPlayHandle(Wnd(0x99), false));
    EXPECT_EQ(m_pOrv->m_hPlayWnd, Wnd(0x77));
}

TEST_F(PictureFile, PassThroughRoundTripAndRefusals) {
    PlayStreams();
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        // The reply is made to claim a length of 999. The player must give the caller the length
        // of the text that it really hands out, which is 16 for {"resultInfo":0}.
        ASSERT_TRUE(Peer().SetReply(kKinds[f], "tptm_interface", "jsonlen", "999"));
        // "old" and -5 are values that no answer gives, so a write to either out-value is visible.
        std::string strOut = "old";
        int iLen = -5;
        const std::string strJson = "{\"fun\":1}";
        ASSERT_TRUE(Player(f)->Tptm_Interface(strJson.c_str(), static_cast<int>(strJson.size()), strOut, iLen));
        EXPECT_EQ(strOut, "{\"resultInfo\":0}");
        EXPECT_EQ(iLen, static_cast<int>(strOut.size()));  // not the reply's 999
        // Too long for the request: nothing sent, out-values untouched.
        const std::size_t uMark = Peer().JournalMark(kKinds[f]);
        // 600 characters are more than the request has room for, so the call has to fail before
        // anything is sent.
        const std::string strLong(600, 'j');
        strOut = "old";
        iLen = -5;
        EXPECT_FALSE(Player(f)->Tptm_Interface(strLong.c_str(), 600, strOut, iLen));
        EXPECT_FALSE(Player(f)->Tptm_Interface(nullptr, 0, strOut, iLen));
        // The code of the call just before, the one with the null text. The too long text is
        // checked for its false result only.
        EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
        EXPECT_EQ(strOut, "old");
        EXPECT_EQ(iLen, -5);
        SyncJournal(kKinds[f]);
        // The sync's refresh as the single request proves that neither refused call sent anything.
        EXPECT_EQ(Events(kKinds[f], uMark), std::vector<std::string>{"refresh"});
        // Takes the false length back, which would otherwise go on answering this kind's later
        // requests.
        Peer().Ok(kKinds[f], "unset tptm_interface");
    }
}

TEST_F(PictureFile, NullArgumentsAndMissingStreamInformationSendNothing) {
    PlayStreams();
    const std::size_t uMark = Peer().JournalMark("orv");
    // Differs from the 1.5 that the decode process answers, so the good call at the end shows that
    // it has written the value.
    float fValue = 3.0f;
    EXPECT_FALSE(m_pOrv->FishEyeGetViewParam(1, FishEyeHRViewParamType(0), nullptr));
    EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
    EXPECT_FALSE(m_pOrv->FishEyeGetSpecialViewParam(1, FishEyeSpecialViewType(0), FishEyeHRViewParamType(0), nullptr));
    EXPECT_FALSE(m_pOrv->FishEyeSetDisplayRegion(1, 0, 0, nullptr, Wnd(1), 1));
    EXPECT_FALSE(m_pOrv->FishEyeCaptureBySubPort(1, 0, nullptr));
    // Belongs to the capture call, the last of the four. The two calls before it are checked for
    // false and, through the journal, for sending nothing.
    EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
    SyncJournal("orv");
    EXPECT_EQ(Events("orv", uMark), std::vector<std::string>{"refresh"});
    // The same call as the first one but with a place for the result. It shows that the null
    // pointer was the reason for the refusal, not the sub-port or the type.
    ASSERT_TRUE(m_pOrv->FishEyeGetViewParam(1, FishEyeHRViewParamType(0), &fValue));
    EXPECT_FLOAT_EQ(fValue, 1.5f);
    // Stream information: the own-device player has none to give and says
    // so with true; the other-vendor decode process answers without any, so
    // the call fails and the record stays as the caller had it.
    SVAC_STREAM_INFO info;
    // A mark in the caller's record. Neither the own-device call, which succeeds, nor the failing
    // one may touch it.
    info.uInfo[0] = 77;
    EXPECT_TRUE(m_pOrv->GetSvacStreamInfo(&info));
    EXPECT_FALSE(m_pThird->GetSvacStreamInfo(&info));
    EXPECT_EQ(info.uInfo[0], 77u);
}

// Each case runs the set-up with a mode and at most one refused step, then compares the result and
// the exact list of requests. The list shows where the set-up stopped.
TEST_F(PictureFile, FishEyeSetParamStepsAndTheirFailures) {
    PlayStreams();
    struct Case {
        int iMode;
        const char* szFault;  // event refused, "" none
        int iResult;          // -2: the granted sub-port (7)
        std::vector<std::string> events;
    };
    // Mode 2 is refused before any request, with the code as the result. Mode 1 puts
    // "fec_ptz_set_config" in front of the three steps of mode 0, and a refusal of that step is
    // passed over: the set-up goes on and still gives the sub-port. A refusal of one of the other
    // three ends it with -1, and no later step is sent.
    const std::vector<Case> cases = {
        {2, "", static_cast<int>(kPlayerBadArgument), {}},
        {0, "", -2, {"fec_get_subport", "fec_set_param", "fec_set_wnd"}},
        {1, "", -2, {"fec_ptz_set_config", "fec_get_subport", "fec_set_param", "fec_set_wnd"}},
        {1, "fec_ptz_set_config", -2, {"fec_ptz_set_config", "fec_get_subport", "fec_set_param", "fec_set_wnd"}},
        {1, "fec_get_subport", -1, {"fec_ptz_set_config", "fec_get_subport"}},
        {0, "fec_set_param", -1, {"fec_get_subport", "fec_set_param"}},
        {0, "fec_set_wnd", -1, {"fec_get_subport", "fec_set_param", "fec_set_wnd"}},
    };
    // A fixed sub-port, so that the result can be told from a success value such as 0 or 1.
    ASSERT_TRUE(Peer().SetReply("orv", "fec_get_subport", "subport", "7"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iMode) + " " + c.szFault);
        if (c.szFault[0] != '\0') {
            // A fault is used up by the request that it hits, so it does not reach the next case.
            ASSERT_TRUE(Peer().Fault("orv", c.szFault, "fail 9"));
        }
        const std::size_t uMark = Peer().JournalMark("orv");
        const int iResult =
            m_pOrv->FishEyeSetParam(FishEyeCorrectType(3), FishEyePlaceType(2), reinterpret_cast<void*>(0x55), c.iMode);
        EXPECT_EQ(iResult, c.iResult == -2 ? 7 : c.iResult);
        SyncJournal("orv");
        std::vector<std::string> vecEvents = Events("orv", uMark);
        vecEvents.pop_back();
        EXPECT_EQ(vecEvents, c.events);
        const std::string strParam = LastOf("orv", "fec_set_param", uMark);
        // Empty in the cases that end before this step. Where the step was sent, the set-up must
        // have given it a colour of zeros.
        if (!strParam.empty()) {
            EXPECT_EQ(Element(strParam, "ptzcolor"), "0,0,0,0");
        }
    }
    Peer().Ok("orv", "unset fec_get_subport");
    // SetParamOnly sends the record's fields in the decode process's order.
    FishEyeFecParam param;
    // Four different values show the order: the text "4,3,2,1" is nAlpha, nB, nG, nR, the reverse
    // of the order of assignment here.
    param.nR = 1;
    param.nG = 2;
    param.nB = 3;
    param.nAlpha = 4;
    // Sent as left, top, right, bottom, so the text starts with 0.2 and not with the 0.1 of fTop.
    param.fTop = 0.1f;
    param.fBottom = 0.9f;
    param.fLeft = 0.2f;
    param.fRight = 0.8f;
    const std::size_t uMark = Peer().JournalMark("orv");
    ASSERT_TRUE(m_pOrv->FishEyeSetParamOnly(4, param));
    // No sync is needed: the call has come back with the decode process's answer, so the request
    // is already in the journal.
    const std::string strSent = LastOf("orv", "fec_set_param", uMark);
    EXPECT_EQ(Element(strSent, "ptzcolor"), "4,3,2,1");
    EXPECT_EQ(Element(strSent, "ptzselect"), "0.200000,0.100000,0.800000,0.900000");
    // The record comes back only when the decode process reports no error.
    FishEyeFecParam got;
    // The decode process answers 1.0, so 9.0 tells a record that was written from one that was
    // left alone. It is set again before the refused call for the same reason.
    got.fZoom = 9.0f;
    ASSERT_TRUE(m_pOrv->FishEyeGetParam(1, got));
    EXPECT_EQ(got.nPlaceAndCorrect, 2u);
    EXPECT_FLOAT_EQ(got.fZoom, 1.0f);
    got.fZoom = 9.0f;
    ASSERT_TRUE(Peer().Fault("orv", "fec_get_param", "fail 12"));
    EXPECT_FALSE(m_pOrv->FishEyeGetParam(1, got));
    EXPECT_FLOAT_EQ(got.fZoom, 9.0f);
}

// Follows one player through two ways of starting, a stop, a failing start and its deletion. The
// resource is the thread through the test: a start applies for it if the player has none, StopPlay
// and deletion give it back, and iPlayHandle is -1 in between.
TEST_F(PictureFile, RecordFileStartsStopAndDestruction) {
    // An uneven size that is unlikely to turn up by accident; it has to come back as the end time.
    const std::string strPath = MakeFile(4321);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    EXPECT_TRUE(m_pFile->FramePreparePlay(strPath));
    // The prepare step asks the decode process nothing, so both times are still unknown, shown as
    // 0xFFFFFFFF. They are filled by the "get_file_time" at the end of a start.
    EXPECT_EQ(m_pFile->GetFileBeginTime(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pFile->GetFileEndTime(), 0xFFFFFFFFu);
    // StartPlayFile with an instance type sends it before the file.
    m_pFile->SetInstanceType(1, 30);
    std::size_t uMark = Peer().JournalMark("third");
    ASSERT_TRUE(m_pFile->StartPlayFile(strPath, Wnd(0x42), false, 0, "", "", false, 0, 0, 0));
    EXPECT_EQ(Events("third", uMark),
              (std::vector<std::string>{"apply_third_file_resource", "set_instance_type", "play_local_file",
                                        "get_file_time"}));
    EXPECT_EQ(Element(LastOf("third", "set_instance_type", uMark), "fix_time"), "30");
    EXPECT_EQ(Element(LastOf("third", "play_local_file", uMark), "file_path"), strPath);
    EXPECT_TRUE(m_pFile->IsPlay());
    EXPECT_EQ(m_pFile->GetFileBeginTime(), 0u);
    EXPECT_EQ(m_pFile->GetFileEndTime(), 4321u);
    const std::int32_t idResource = m_pFile->iPlayHandle.load();
    // A start without a window reuses the resource and stops nothing.
    uMark = Peer().JournalMark("third");
    // The player still holds its resource, so the list lacks "apply_third_file_resource". The
    // instance type is sent again, since it goes with each start of this kind.
    ASSERT_TRUE(m_pFile->StartPlayFile(strPath, nullptr, false, 0, "", "", false, 0, 0, 0));
    EXPECT_EQ(Events("third", uMark), (std::vector<std::string>{"set_instance_type", "play_local_file", "get_file_time"}));
    // StopPlay: sound off, stop, resource back; a second one only refuses.
    uMark = Peer().JournalMark("third");
    m_pFile->StopPlay();
    // The order matters to the decode process's side: the resource has to exist for the first two
    // requests, so it is freed last.
    EXPECT_EQ(Events("third", uMark), (std::vector<std::string>{"control_sound", "stop", "free_resource"}));
    EXPECT_EQ(Element(LastOf("third", "control_sound", uMark), "iShare"), "0");
    EXPECT_EQ(m_pFile->iPlayHandle.load(), -1);
    EXPECT_FALSE(m_pFile->IsPlay());
    Base::Error::SetLastError(kSentinel);
    m_pFile->StopPlay();
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    SyncJournal("third");
    EXPECT_EQ(Events("third", uMark).size(), 4u);  // the three above and the sync
    // FrameStartPlay stops first (a refusal on an idle player), sends no instance type.
    uMark = Peer().JournalMark("third");
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    // The start succeeded, yet the last error still reads kNotPlaying. Success does not clear it,
    // so a caller has to go by the result and not by the code.
    EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    EXPECT_EQ(Events("third", uMark),
              (std::vector<std::string>{"apply_third_file_resource", "play_local_file", "get_file_time"}));
    EXPECT_NE(m_pFile->iPlayHandle.load(), idResource - 1);
    // A file the decode process cannot open: the start fails, the resource stays.
    m_pFile->StopPlay();
    // Applying for the resource and opening the file are separate steps. The failure is in the
    // second, so the player keeps what the first one gave it and can start again with it.
    EXPECT_FALSE(m_pFile->FrameStartPlay(m_strDir + "/missing.dav", Wnd(0x43)));
    EXPECT_NE(m_pFile->iPlayHandle.load(), -1);
    // Deletion gives the resource back without a "stop".
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    // Set after the start, so that what follows is the deletion's doing alone.
    uMark = Peer().JournalMark("third");
    m_pFile.reset();
    EXPECT_EQ(Events("third", uMark), std::vector<std::string>{"free_resource"});
}

// The table first on a stopped and then on a playing player, followed by the cases that a table
// row cannot express: speed limits, repeated pause, display regions and the fire overlay. They
// build on each other, as the same player goes on playing throughout.
TEST_F(PictureFile, RecordFileControlsTable) {
    const std::string strPath = MakeFile(100);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    vidratest::LogCapture log;
    // Not playing: each guarded row stops with its value, stores kNotPlaying,
    // names itself in its warning and sends nothing.
    std::size_t uMark = Peer().JournalMark("third");
    std::vector<std::string> vecExpected;
    for (const FileRow& row : FileRows()) {
        SCOPED_TRACE(row.szName);
        vidratest::LogCapture log;
        Base::Error::SetLastError(kSentinel);
        const std::int64_t llResult = row.fnCall(*m_pFile);
        // A fixed result has nothing to do with the state, so it is checked before the rows
        // without a guard are left behind.
        if (row.bFixed) {
            EXPECT_EQ(llResult, row.llStop);
        }
        if (!row.bGuarded) {
            // The request has to arrive even though the player is stopped; the list is compared
            // after the sync.
            if (*row.szRequest != '\0') vecExpected.push_back(row.szRequest);
            continue;
        }
        EXPECT_EQ(llResult, row.llStop);
        EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
        // GetPictureSize leaves out the word "fail": its line reads "] GetPictureSize. Current is
        // not play.", the others "] Frame fail. Current is not play." and so on.
        EXPECT_TRUE(log.Contains(std::string("] ") + row.szName +
                                 (std::string(row.szName) == "GetPictureSize" ? ". " : " fail. ") +
                                 "Current is not play."));
    }
    SyncJournal("third");
    std::vector<std::string> vecEvents;
    for (const std::string& s : Requests("third", uMark)) vecEvents.push_back(RequestText(s));
    vecEvents.pop_back();
    EXPECT_EQ(vecEvents, vecExpected);
    // Playing: each row sends its request with its arguments, or nothing.
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    for (const FileRow& row : FileRows()) {
        SCOPED_TRACE(row.szName);
        uMark = Peer().JournalMark("third");
        const std::int64_t llResult = row.fnCall(*m_pFile);
        if (row.bFixed) {
            EXPECT_EQ(llResult, row.llStop);
        }
        SyncJournal("third");
        std::vector<std::string> vecSent = Requests("third", uMark);
        // Removes the sync's refresh, so that an empty vector means a row that sent nothing.
        vecSent.pop_back();
        if (*row.szRequest == '\0') {
            EXPECT_TRUE(vecSent.empty());
        } else {
            ASSERT_FALSE(vecSent.empty());
            // Rows such as SetDisplayRegion send a second request once the first is answered. The
            // table states the first, here "get_pic_size", and the regions below check the second.
            EXPECT_EQ(RequestText(vecSent.front()), row.szRequest);
        }
    }
    // Speed limits, pause dedupe, seconds of SetPlayedTimeEx, region size.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m_pFile->Fast());
    // Seven steps have taken the level from 0 to 7, the highest. With the mark set after them, a
    // request sent by the refused eighth step would show in the list below.
    uMark = Peer().JournalMark("third");
    EXPECT_FALSE(m_pFile->Fast());
    EXPECT_EQ(Base::Error::GetLastError(), kSpeedOutOfRange);
    EXPECT_TRUE(m_pFile->Pause(true));
    // The player is already paused, so the call succeeds without asking: the list holds a single
    // "pause".
    EXPECT_TRUE(m_pFile->Pause(true));
    // Milliseconds become whole seconds by cutting toward zero. -1500 is sent as -1, not as -2,
    // just as the table's 5500 is sent as 5.
    EXPECT_TRUE(m_pFile->SetPlayedTimeEx(-1500, false, false, false));
    // 0.008 * 1920 + 0.5 is 15.86, cut to 15. The width is known only after the size has been
    // asked for, so "get_pic_size" is in the list although the region is refused.
    EXPECT_FALSE(m_pFile->SetDisplayRegion(0.0f, 0.0f, 0.008f, 0.5f));  // 15 pixels of 1920
    // Not a number, so it is refused before the size is asked for. That is why the list has one
    // "get_pic_size" and not two.
    EXPECT_FALSE(m_pFile->SetDisplayRegion(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f));
    EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
    SyncJournal("third");
    EXPECT_EQ(Events("third", uMark),
              (std::vector<std::string>{"pause", "set_play_time_ex", "get_pic_size", "refresh"}));
    EXPECT_EQ(Element(LastOf("third", "set_play_time_ex", uMark), "time"), "-1");
    EXPECT_EQ(m_pFile->GetPlaySpeed(), 7);
    // Display regions in pixels of the picture the decode process reports:
    // each edge the fraction times the size (a float) plus 0.5, truncated
    // toward zero, also beyond the picture's edge, and held within the int
    // range; NaN and infinity are refused before any request.
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct RegionCase {
        const char* szCase;
        bool bEx;
        float fLeft, fTop, fRight, fBottom;
        // Given as text, since it is put into the reply as it is. One width, 3000000000, is beyond
        // the range of a 32-bit int on purpose.
        const char* szWidth;
        const char* szHeight;
        bool bResult;
        // The requests in order, without the sync's refresh. An empty list marks a region that is
        // refused at once, and for those the test also demands kInvalidParam.
        std::vector<std::string> events;
        const char* szRegion;  // the region text sent, "" none
    };
    const std::vector<std::string> sizeAndSet = {"get_pic_size", "set_display_region"};
    // A region has to be more than 16 pixels wide and high: 0.016 * 1000 + 0.5 is cut to 16 and
    // refused, 0.017 gives 17 and passes. Beyond the edge nothing is held back: 1.2 * 1920 gives
    // 2304, and -0.1 * 1920 + 0.5 = -191.5 is cut to -191. At a width of 3e9 the right edge is
    // held at the int limit, printed as 2.14748e+09. An inverted region becomes 0,0,1,1 without
    // asking for the size.
    const std::vector<RegionCase> regions = {
        {"inverted: the whole picture", false, 0.6f, 0.1f, 0.4f, 0.9f, "1920", "1080", true, {"set_display_region"},
         "0,0,1,1"},
        {"13 pixels wide", false, 0.0f, 0.0f, 0.01f, 0.5f, "1280", "720", false, {"get_pic_size"}, ""},
        {"19 pixels wide", false, 0.0f, 0.0f, 0.01f, 0.5f, "1920", "1080", true, sizeAndSet, "0,0,19,540"},
        {"17 pixels wide", false, 0.0f, 0.0f, 0.017f, 0.5f, "1000", "1000", true, sizeAndSet, "0,0,17,500"},
        {"16 pixels wide", false, 0.0f, 0.0f, 0.016f, 0.5f, "1000", "1000", false, {"get_pic_size"}, ""},
        {"Ex 16 pixels high", true, 0.0f, 0.0f, 0.5f, 0.016f, "1000", "1000", false, {"get_pic_size"}, ""},
        {"right 1.2", false, 0.0f, 0.0f, 1.2f, 1.0f, "1920", "1080", true, sizeAndSet, "0,0,2304,1080"},
        {"Ex right 1.2", true, 0.0f, 0.0f, 1.2f, 1.0f, "1920", "1080", true, sizeAndSet, "0,0,2304,1080"},
        {"left -0.1", false, -0.1f, 0.0f, 1.0f, 1.0f, "1920", "1080", true, sizeAndSet, "-191,0,1920,1080"},
        {"Ex left -0.1", true, -0.1f, 0.0f, 1.0f, 1.0f, "1920", "1080", true, sizeAndSet, "-191,0,1920,1080"},
        {"NaN", false, 0.0f, kNan, 1.0f, 1.0f, "1920", "1080", false, {}, ""},
        {"Ex NaN", true, kNan, 0.0f, 1.0f, 1.0f, "1920", "1080", false, {}, ""},
        {"infinite", false, 0.0f, 0.0f, kInf, 1.0f, "1920", "1080", false, {}, ""},
        {"Ex infinite", true, -kInf, 0.0f, 1.0f, 1.0f, "1920", "1080", false, {}, ""},
        {"3e9 wide", false, 0.5f, 0.0f, 1.0f, 1.0f, "3000000000", "1080", true, sizeAndSet,
         "1.5e+09,0,2.14748e+09,1080"},
        {"Ex 3e9 wide", true, 0.5f, 0.0f, 1.0f, 1.0f, "3000000000", "1080", true, sizeAndSet,
         "1.5e+09,0,2.14748e+09,1080"},
        {"3e9 wide from -1", false, -1.0f, 0.0f, 1.0f, 1.0f, "3000000000", "1080", true, sizeAndSet,
         "-2.14748e+09,0,2.14748e+09,1080"},
    };
    for (const RegionCase& c : regions) {
        SCOPED_TRACE(c.szCase);
        // Set for each case, also where no size is asked for, so that no case depends on the size
        // left by the one before.
        ASSERT_TRUE(Peer().SetReply("third", "get_pic_size", "width", c.szWidth));
        ASSERT_TRUE(Peer().SetReply("third", "get_pic_size", "heigh", c.szHeight));
        uMark = Peer().JournalMark("third");
        Base::Error::SetLastError(kSentinel);
        const bool bResult =
            c.bEx ? m_pFile->SetDisplayRegionEx(3, c.fLeft, c.fTop, c.fRight, c.fBottom, Wnd(0x45), 1)
                  : m_pFile->SetDisplayRegion(c.fLeft, c.fTop, c.fRight, c.fBottom);
        EXPECT_EQ(bResult, c.bResult);
        if (c.events.empty()) {
            EXPECT_EQ(Base::Error::GetLastError(), kInvalidParam);
        }
        SyncJournal("third");
        vecEvents = Events("third", uMark);
        vecEvents.pop_back();
        EXPECT_EQ(vecEvents, c.events);
        const std::string strSet = LastOf("third", "set_display_region", uMark);
        // When no region was sent, strSet is empty and Element gives "", which is how the table
        // writes it.
        EXPECT_EQ(Element(strSet, "region"), c.szRegion);
        if (!strSet.empty()) {
            // The Ex form passes on the region number of the caller; the plain form works on
            // region 0.
            EXPECT_EQ(Element(strSet, "region_num"), c.bEx ? "3" : "0");
        }
    }
    // Back to the decode process's own answer, so that the made-up sizes do not go on.
    Peer().Ok("third", "unset get_pic_size");
    // The fire overlay: off is one request, on five; a refused shape 4 ends it before shape 8.
    struct OverlayCase {
        bool bEnable;
        int iRefusedEx;  // the n-th "render_private_data_ex" refused, 0 none
        bool bResult;
        std::size_t uRequests;
    };
    // Switching on sends one request of type 16 and then four "render_private_data_ex" requests, 5
    // in all, the last with shape 8. When the third of the four is refused, 1 + 3 = 4 requests
    // have gone out, the last with shape 4, and the call fails.
    for (const OverlayCase& c : {OverlayCase{false, 0, true, 1}, OverlayCase{true, 0, true, 5},
                                 OverlayCase{true, 3, false, 4}}) {
        SCOPED_TRACE(c.uRequests);
        // Faults of one event are used up in order, one per request. Two entries of "delay 0" let
        // the first two requests through, so that the "fail 9" added next meets the third.
        for (int i = 1; i < c.iRefusedEx; ++i) ASSERT_TRUE(Peer().Fault("third", "render_private_data_ex", "delay 0"));
        if (c.iRefusedEx > 0) {
            ASSERT_TRUE(Peer().Fault("third", "render_private_data_ex", "fail 9"));
        }
        uMark = Peer().JournalMark("third");
        EXPECT_EQ(m_pFile->OpenFireDetcet(c.bEnable), c.bResult);
        SyncJournal("third");
        const std::vector<std::string> vecSent = Requests("third", uMark);
        // One more than the operation's own requests, for the sync's refresh. The last request of
        // the operation is therefore at uRequests - 1.
        ASSERT_EQ(vecSent.size(), c.uRequests + 1);
        EXPECT_EQ(Element(vecSent[0], "type"), "16");
        if (c.uRequests > 1) {
            EXPECT_EQ(Element(vecSent[c.uRequests - 1], "shape"), c.bResult ? "8" : "4");
        }
    }
}

// Notices travel from the decode process through the receiver to the player and on to the
// recorder. They come on other threads at their own time, so each expected sequence of states is
// waited for before the next notice is cued.
TEST_F(PictureFile, RecordFileNoticesThroughTheReceiver) {
    const std::string strPath = MakeFile(100);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    // A cue names the resource that the notice is for, so that it finds its way to this player.
    const long lId = m_pFile->iPlayHandle.load();
    // Stored in the player now, to be handed out when the decode process asks for region 3 further
    // down.
    m_pFile->SetRegion(3, "<region>3</region>");
    const std::size_t uMark = Peer().JournalMark("third");
    // When state 13 arrives, the decode process has already been told to stop its snapshots.
    std::atomic<int> iStopSnapFirst{-1};
    m_recorder.m_hook = [&](const vidratest::Delivery& d) {
        // Looks into the journal at the moment of delivery. A look after the test's own wait could
        // not tell which of the two came first.
        if (d.iState == 13) iStopSnapFirst = LastOf("third", "stopsnap", uMark).empty() ? 0 : 1;
    };
    // A snapshot writes a picture and its notice brings state 14 with the path.
    SnapshotParam param;
    param.system_config_save_path = m_strDir;
    param.custom_filename = "file";
    ASSERT_TRUE(m_pFile->Snapshot(param));
    // No picture type was set, and the file gets the ending .jpg.
    EXPECT_EQ(m_pFile->GetLastSnapshotPath(), m_strDir + "/file.jpg");
    std::ifstream jpeg(m_strDir + "/file.jpg", std::ios::binary);
    unsigned char soi[2] = {};
    // The first two bytes of a JPEG are FF D8. They show that the content matches the ending.
    jpeg.read(reinterpret_cast<char*>(soi), 2);
    EXPECT_TRUE(soi[0] == 0xFF && soi[1] == 0xD8);
    // The notice follows the reply on the other pipe: it comes first, then the cued ones.
    ASSERT_TRUE(WaitFor([&] { return m_recorder.States() == std::vector<std::int32_t>({14}); }));
    ASSERT_TRUE(Peer().Cue("third", "firstFrame_decode", lId, "errModule=114"));
    // Asks the player for a stored region. It brings the caller no state of its own, so the next
    // list grows by the 20 of the first frame alone.
    ASSERT_TRUE(Peer().Cue("third", "get_region", lId, "region_num=3"));
    // Notices pending together go out in key order (13 before 20): the display
    // end is cued once 20 is out, so that they arrive in the order cued.
    ASSERT_TRUE(WaitFor([&] { return m_recorder.States() == std::vector<std::int32_t>({14, 20}); }));
    ASSERT_TRUE(Peer().Cue("third", "on_third_file_display_end", lId));
    ASSERT_TRUE(WaitFor([&] { return m_recorder.States() == std::vector<std::int32_t>({14, 20, 13}); }));
    for (const vidratest::Delivery& d : m_recorder.Deliveries()) {
        // The record-file player reports through this one callback for each of the three states.
        EXPECT_EQ(d.eKind, vidratest::kOnFilePlayState);
        if (d.iState == 14) {
            EXPECT_EQ(d.strPicPath, m_strDir + "/file.jpg");
        }
    }
    ASSERT_TRUE(WaitFor([&] { return iStopSnapFirst.load() != -1; }));  // the hook runs after the record
    EXPECT_EQ(iStopSnapFirst.load(), 1);
    // The hook refers to local variables of this test, while the recorder and the player live on
    // until after it. It is removed before those variables go.
    m_recorder.m_hook = nullptr;
    // "get_region" was answered with the stored text.
    EXPECT_TRUE(Peer().WaitJournal("third", "recv", "dtoc", "<region>3</region>"));
    m_pFile->DelMessageFromMap();
}

// The record-file front takes the other-vendor player for a gateway file and
// drives it: the probe asks the decode process nothing, the start plays the
// file, the seek goes in seconds, and deletion frees the resource.
TEST_F(PictureFile, TheRecordFileFrontPlaysAGatewayFileInTheDecodeProcess) {
    const std::string strPath = m_strDir + "/gateway.dav";
    // 4 + 96 = 100 bytes, which come back below as the end time. The front goes by the first four
    // bytes and not by the ending of the name.
    std::ofstream(strPath, std::ios::binary) << "QZEL" << std::string(96, 'g');
    std::size_t uMark = Peer().JournalMark("third");
    {
        // The front lives in this inner block so that its deletion happens at the closing brace,
        // between the mark and the check.
        CPlayLocalFileImpl front(&m_recorder);
        LOGINFO log;
        log.traceid = "[gw]";
        log.iHandle = 5;
        ASSERT_TRUE(front.FramePrepareSetPosPlay(strPath, log, 0));
        EXPECT_EQ(front.GetDecoderCompany(), DecoderCompany::THIRD);
        ASSERT_NE(front.Player(), nullptr);
        // The handle was given to the prepare step, and the player that the front made there has
        // to carry it already.
        EXPECT_EQ(front.Player()->iHandle.load(), 5);
        ASSERT_TRUE(front.FrameStartSetPosPlay(strPath, Wnd(0x61)));
        // 2999 milliseconds are sent as 2 whole seconds, cut and not rounded.
        ASSERT_TRUE(front.SetPlayedTimeEx(2999));
        EXPECT_EQ(front.Player()->GetEndTime(), 100);
        SyncJournal("third");
        EXPECT_EQ(Element(LastOf("third", "set_play_time_ex", uMark), "time"), "2");
        // The last statement before the front is deleted, so "free_resource" can only come from
        // the deletion.
        uMark = Peer().JournalMark("third");
    }
    SyncJournal("third");
    std::vector<std::string> vecEvents = Events("third", uMark);
    EXPECT_EQ(vecEvents, (std::vector<std::string>{"free_resource", "refresh"}));
}

// The record-file player's speed steps, pause and Normal as the caller sees
// them: Slow stops at -7 with its warning, a refused pause leaves the state it
// was in, Normal ends the pause and frame stepping but keeps the speed level,
// a new start ends them too and Stop also the level, a start without a
// resource fails, and a snapshot, pause or speed step while stopped is
// refused (the snapshot also clears the last path).
TEST_F(PictureFile, RecordFileSlowLimitPauseFailureNormalAndStoppedSnapshot) {
    // One long run on a single player, in which each section starts from the state the last one
    // left. The speed level in particular is carried from the Slow steps to the final stop.
    const std::string strPath = MakeFile(100);
    m_pFile.reset(new CPlayThirdLocalFile(&m_recorder));
    // A snapshot while stopped: refused, nothing sent, the old path gone.
    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    SnapshotParam param;
    param.system_config_save_path = m_strDir;
    param.custom_filename = "before";
    ASSERT_TRUE(m_pFile->Snapshot(param));
    // The old path has to be there first, or its absence after the refused snapshot would prove
    // nothing.
    ASSERT_EQ(m_pFile->GetLastSnapshotPath(), m_strDir + "/before.jpg");
    m_pFile->StopPlay();
    std::size_t uMark = Peer().JournalMark("third");
    {
        vidratest::LogCapture log;
        Base::Error::SetLastError(kSentinel);
        EXPECT_FALSE(m_pFile->Snapshot(param));
        EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
        EXPECT_TRUE(log.Contains("] Snapshot fail. Current is not play."));
    }
    EXPECT_EQ(m_pFile->GetLastSnapshotPath(), "");
    // Pause, Slow and Fast while stopped: refused the same way.
    for (const auto& call : std::vector<std::function<bool()>>{[&] { return m_pFile->Pause(true); },
                                                              [&] { return m_pFile->Slow(); },
                                                              [&] { return m_pFile->Fast(); }}) {
        // Set again in each round, so that the code found afterwards is that of this call and not
        // of the one before.
        Base::Error::SetLastError(kSentinel);
        EXPECT_FALSE(call());
        EXPECT_EQ(Base::Error::GetLastError(), kNotPlaying);
    }
    SyncJournal("third");
    // None of the four refused calls has reached the decode process; the one request is the
    // sync's.
    EXPECT_EQ(Events("third", uMark), std::vector<std::string>{"refresh"});

    ASSERT_TRUE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    // Slow: seven steps down, the eighth is refused with its warning.
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(m_pFile->Slow());
        EXPECT_EQ(m_pFile->GetPlaySpeed(), -i);
    }
    uMark = Peer().JournalMark("third");
    {
        vidratest::LogCapture log;
        EXPECT_FALSE(m_pFile->Slow());
        EXPECT_EQ(Base::Error::GetLastError(), kSpeedOutOfRange);
        // The line states the level and the limit, -7 and 7, so the eighth step was refused at the
        // lower end of the range.
        EXPECT_TRUE(log.Contains("m_iPlaySpeed=-7,rangeSpeed=7] Slow is error.play speed is out limit."));
    }
    EXPECT_EQ(m_pFile->GetPlaySpeed(), -7);
    // A refused step keeps the level.
    ASSERT_TRUE(Peer().Fault("third", "fast", "fail 9"));
    EXPECT_FALSE(m_pFile->Fast());
    EXPECT_EQ(m_pFile->GetPlaySpeed(), -7);
    // The fault is used up, so the same call now passes and takes the level one step up, from -7
    // to -6. The value stays at -6 until the stop.
    ASSERT_TRUE(m_pFile->Fast());
    EXPECT_EQ(m_pFile->GetPlaySpeed(), -6);
    // A refused pause leaves the player running; a refused resume leaves it paused.
    ASSERT_TRUE(Peer().Fault("third", "pause", "fail 9"));
    EXPECT_FALSE(m_pFile->Pause(true));
    // The state follows the answer, not the wish: a player that took the pause for granted would
    // report one here that does not exist.
    EXPECT_FALSE(m_pFile->IsPause());
    ASSERT_TRUE(m_pFile->Pause(true));
    EXPECT_TRUE(m_pFile->IsPause());
    ASSERT_TRUE(Peer().Fault("third", "pause", "fail 9"));
    EXPECT_FALSE(m_pFile->Pause(false));
    EXPECT_TRUE(m_pFile->IsPause());
    // Normal: pause and frame stepping end, the speed level stays; a refused
    // Normal changes neither.
    ASSERT_TRUE(m_pFile->Frame());
    // The player is now paused and stepping at once, so the refused and then the accepted Normal
    // can be checked against both flags.
    ASSERT_TRUE(m_pFile->IsFrame());
    ASSERT_TRUE(Peer().Fault("third", "normal_play", "fail 9"));
    EXPECT_FALSE(m_pFile->Normal());
    EXPECT_TRUE(m_pFile->IsPause());
    EXPECT_TRUE(m_pFile->IsFrame());
    uMark = Peer().JournalMark("third");
    ASSERT_TRUE(m_pFile->Normal());
    EXPECT_FALSE(m_pFile->IsPause());
    EXPECT_FALSE(m_pFile->IsFrame());
    EXPECT_EQ(m_pFile->GetPlaySpeed(), -6);
    SyncJournal("third");
    // One request does it all. The speed level that Normal keeps is not sent again.
    EXPECT_EQ(Events("third", uMark), (std::vector<std::string>{"normal_play", "refresh"}));
    // A start without a window on a paused, stepping player plays on from the start.
    ASSERT_TRUE(m_pFile->Pause(true));
    ASSERT_TRUE(m_pFile->Frame());
    // A null window means that nothing is stopped first, so it is the start itself, and not a stop
    // inside it, that has to end the pause and the stepping.
    ASSERT_TRUE(m_pFile->StartPlayFile(strPath, nullptr, false, 0, "", "", false, 0, 0, 0));
    EXPECT_FALSE(m_pFile->IsPause());
    EXPECT_FALSE(m_pFile->IsFrame());
    // A refused drawing is reported.
    ASSERT_TRUE(Peer().Fault("third", "draw_graph", "fail 9"));
    // Only receives the drawing's id. The point here is the result, which the table leaves
    // unchecked for this operation.
    int iGraph = 0;
    EXPECT_FALSE(m_pFile->DrawGraph(1, iGraph, "<d/>"));
    // Stop resets the level and the pause.
    ASSERT_TRUE(m_pFile->Pause(true));
    m_pFile->StopPlay();
    // The level was -6 before, which shows that StopPlay resets what Normal and a new start leave
    // alone.
    EXPECT_EQ(m_pFile->GetPlaySpeed(), 0);
    EXPECT_FALSE(m_pFile->IsPause());
    // No resource granted: the start fails.
    ASSERT_TRUE(Peer().Fault("third", "apply_third_file_resource", "fail 9"));
    // The stop has given the resource back, so this start has to apply for a new one and meets the
    // fault there. On a player that still held its resource, the fault would not be reached.
    EXPECT_FALSE(m_pFile->FrameStartPlay(strPath, Wnd(0x43)));
    EXPECT_FALSE(m_pFile->IsPlay());
}
