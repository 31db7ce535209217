// What reaches the maker's stand-in player library (Kavlo.dll) from the
// in-process stream player: the start sequence and every control, each call
// with all its arguments in order, read from the library's call log. The
// expected lines are typed out here from the library's functions; "P" stands
// for the player's port, "*" for a value the library chose (a pointer that is
// not null, a sub-port).
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/LibraryPath.h"
#include "core/CallBackRecorder.h"
#include "inprocess/PlayNoProcessStream.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "vidra/Vidra.h"

namespace {

using namespace VIDRA;
using Lines = std::vector<std::string>;

// Makes a window handle from a plain number. The tests use a different number for nearly every
// call, so a window that ends up in the wrong call shows in the log, for example as 0x77 in place
// of 0x78.
HWND Wnd(std::uintptr_t u) { return reinterpret_cast<HWND>(u); }

// Splits at every c and keeps empty parts, also one at the end: "a,,b" gives three parts and "a,"
// gives two. An empty string gives no parts at all.
std::vector<std::string> Split(const std::string& str, char c) {
    std::vector<std::string> parts;
    std::stringstream in(str);
    for (std::string part; std::getline(in, part, c);) parts.push_back(part);
    // std::getline reports nothing after a final separator, so the empty last part is added by
    // hand. Matches needs it for a call without arguments: "Vornex_StopSound|" must split into two
    // parts, the second one empty.
    if (!str.empty() && str.back() == c) parts.emplace_back();
    return parts;
}

// One logged call "function|arguments" against its expectation.
bool Matches(const std::string& strExpected, const std::string& strActual, const std::string& strPort) {
    // Both sides must have exactly one '|', so the thread number at the end of a raw log line has
    // to be cut off beforehand, which Logged does.
    const std::vector<std::string> exp = Split(strExpected, '|');
    const std::vector<std::string> act = Split(strActual, '|');
    if (exp.size() != 2 || act.size() != 2 || exp[0] != act[0]) return false;
    const std::vector<std::string> ea = Split(exp[1], ',');
    const std::vector<std::string> aa = Split(act[1], ',');
    // A missing or extra argument fails here, and the loop below can then index both lists with
    // one counter.
    if (ea.size() != aa.size()) return false;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        // The condition is true on a mismatch. "P" must equal the port, "*" takes anything but
        // "(nil)" and an empty argument, and everything else is compared as text. So "0.5" does
        // not match "0.500000", and the expected lines have to spell numbers just as the library
        // logs them.
        if (ea[i] == "P" ? aa[i] != strPort : ea[i] == "*" ? (aa[i] == "(nil)" || aa[i].empty()) : ea[i] != aa[i])
            return false;
    }
    return true;
}

// Gives each test an initialised Vidra, access to the library's test functions and a stream header
// to start with. A test clears the log, makes its call, takes this thread's lines with Logged and
// hands them to ExpectLines together with the port that PortOf found.
class InProcessArguments : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VidraInit(VERSION_2));
        // Binds the test functions of the Kavlo.dll found under Vidra.dll's path. The assertions
        // work only if this is the library the player calls too, as the log is read through m_api.
        ASSERT_TRUE(m_api.Bind(Base::GetLibraryPath("Vidra.dll", 0) + "/Kavlo.dll"));
        // Clears what an earlier test may have left in the library. TearDown does the same before
        // it shuts Vidra down.
        m_api.KavloTest_Reset();
        kmedia::MediaSpec spec;
        spec.eHeader = kmedia::HeaderKind::Qzel;
        spec.uFrameCount = 2;
        const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
        // Only the header is kept from the generated stream. The frames are not needed, since the
        // tests look at calls and not at pictures. The start is expected to pass the header on
        // with its length of 40 bytes.
        m_head.assign(data.begin(), data.begin() + kmedia::kHeaderSize);
    }
    void TearDown() override {
        m_api.KavloTest_Reset();
        VidraUninit();
    }
    // Builds the record for a start, with iType 0 for a live and 1 for a recorded stream. Its
    // numbers come back in the expected lines: 5000 in Vornex_OpenStream, 4 in
    // Vornex_SetDisplayBuf, 120 in Vornex_SetDelayPlayTime and 0x77 in Vornex_Play.
    PlayStreamParam Param(int iType) {
        PlayStreamParam param;
        param.iProcessMode = 3;
        param.enumType = iType;
        // This points into m_head and does not copy it, so the vector must stay unchanged while
        // the record is in use.
        param.head_data = m_head.data();
        param.head_data_size = static_cast<std::uint32_t>(m_head.size());
        param.hwnd = Wnd(0x77);
        param.decodebuffer_size = 5000;
        param.displaybuffer_framenum = 4;
        param.DelayPlayTime = 120;
        param.is_GPU_decode = true;
        param.decodeerc = 1;
        param.stLogInfo.iHandle = 5;
        return param;
    }
    // The calls this thread made since the last clear (the player's own
    // threads ask for the picture on their own), without the error queries
    // the plugin makes after a call.
    Lines Logged() {
        // The log ends each line with the kernel's thread number, which std::this_thread::get_id
        // does not promise to give, hence the system call. The leading '|' makes the comparison
        // cover the whole field: "|12" does not match a line that ends in "|112".
        const std::string strThread = "|" + std::to_string(static_cast<long long>(syscall(SYS_gettid)));
        Lines lines;
        for (const std::string& strLine : Split(m_api.CallLogText(), '\n')) {
            // Searches from the end because a raw line is "function|arguments|thread" and the
            // first '|' belongs to the function name.
            const std::size_t uThread = strLine.rfind('|');
            if (uThread == std::string::npos || strLine.compare(uThread, std::string::npos, strThread) != 0) continue;
            // 19 is the length of "Vornex_GetLastError".
            if (strLine.compare(0, 19, "Vornex_GetLastError") == 0) continue;
            // Stores the line without its thread number, which leaves the two-part form that
            // Matches expects.
            lines.push_back(strLine.substr(0, uThread));
        }
        return lines;
    }
    // The port the start took, from its first call on one.
    std::string PortOf(const Lines& lines) {
        // The 25 characters include the '|', so a function whose name merely begins the same way
        // is not taken. The port is the first argument of that call. The earlier Vornex_GetPort
        // line is no source for it: its argument is expected as "*", not as the port.
        for (const std::string& strLine : lines)
            if (strLine.compare(0, 25, "Vornex_SetStreamOpenMode|") == 0) return Split(Split(strLine, '|')[1], ',')[0];
        // "?" equals no port number, so every line with a "P" then fails to match and the failure
        // message shows the "?".
        return "?";
    }
    // Compares line by line, so the order of the calls counts as much as their arguments.
    // Different lengths fail at once, which also keeps the index within both lists. A failure
    // prints the whole log as one message, since a single missing call would otherwise shift and
    // fail all the lines after it.
    void ExpectLines(const Lines& expected, const Lines& actual, const std::string& strPort) {
        bool bSame = expected.size() == actual.size();
        for (std::size_t i = 0; bSame && i < expected.size(); ++i) bSame = Matches(expected[i], actual[i], strPort);
        std::string strActual;
        for (const std::string& s : actual) strActual += "  " + s + "\n";
        EXPECT_TRUE(bSame) << "port " << strPort << ", logged:\n" << strActual;
    }

    kavlotest::KavloTestApi m_api;
    // Owns the header bytes that the records made by Param point to.
    std::vector<std::uint8_t> m_head;
};

// A live and a recorded stream: the open mode, the header and the buffer
// sizes, the delay, the decode engine and the play window reach the library.
TEST_F(InProcessArguments, TheStartHandsItsRecordOnInOrder) {
    for (int iType : {0, 1}) {
        SCOPED_TRACE(iType);
        // Declared before the player, so it is destroyed after it: the player holds a pointer to
        // the recorder for its whole life.
        vidratest::CRecorder rec;
        CPlayNoProcessStream player(&rec, true);
        // Cleared right before the start, so the log holds neither the construction of this player
        // nor anything from the pass before.
        m_api.KavloTest_ClearLog();
        ASSERT_TRUE(player.Play(Param(iType), SVAC_X509CertInfo()));
        const Lines actual = Logged();
        // The first part is the same for both kinds of stream apart from the open mode, which is 0
        // for live and 1 for recorded. The rest is appended below in the order in which the calls
        // are made.
        Lines expected = {"Vornex_GetPort|*",
                          iType == 0 ? "Vornex_SetStreamOpenMode|P,0" : "Vornex_SetStreamOpenMode|P,1",
                          "Vornex_OpenStream|P,*,40,5000",
                          "Vornex_SetDemuxModel|P,1,1",
                          "Vornex_SkipErrorData|P,0",
                          "Vornex_SetDecodeERCEx|P,1,0,0",
                          "Vornex_SetGlobalBaseTime|P,*",
                          "Vornex_SetDisplayBuf|P,4"};
        // Only a recorded stream sets the display thread's reset threshold.
        if (iType == 1) expected.insert(expected.begin() + 2, "Vornex_SetAutoAdjustDisThreadResetThreshold|P,1,0");
        // The function is registered once for each number from 0 to 4, each time with two pointers
        // that must not be null.
        for (const char* sz : {"0", "1", "2", "3", "4"})
            expected.push_back(std::string("Vornex_SetRunTimeInfoCallBackEx|P,") + sz + ",*,*");
        // Each string holds two arguments, so the finished line has four: the port, the pair and a
        // final 1. The pairs must stay in this order even though it looks unsorted, because
        // ExpectLines compares by position.
        for (const char* sz : {"3,520093697", "3,520093698", "4,524288", "1,1048576", "4,2097152", "1,4194304",
                               "3,8388608", "4,262144", "3,8", "2,131072", "1,32", "1,256", "1,1024", "2,64", "2,128"})
            expected.push_back(std::string("Vornex_SetRunTimeInfoCallbackType|P,") + sz + ",1");
        for (const char* sz : {"Vornex_SetDisplayCallBackEx|P,*,*", "Vornex_SetDelayPlayTime|P,120",
                               "Vornex_SetDecodeEngineEx|P,1", "Vornex_Play|P,0x77", "Vornex_GetDecodeOrDisplayMode|P",
                               "Vornex_RegisterDrawFunEx|P,0,*,*"})
            expected.push_back(sz);
        // The port is taken from the same lines that are checked. The library may choose any
        // number, but every call has to use that one.
        ExpectLines(expected, actual, PortOf(actual));
    }
}

// Every control that hands a call to the library, with distinct arguments.
TEST_F(InProcessArguments, EachControlReachesTheLibraryWithItsArguments) {
    vidratest::CRecorder rec;
    CPlayNoProcessStream player(&rec, true);
    m_api.KavloTest_ClearLog();
    // One player serves all the rows below, so whatever a row changes in it is still in force for
    // the rows that follow.
    ASSERT_TRUE(player.Play(Param(1), SVAC_X509CertInfo()));
    // Read now, because each row clears the log and with it the only line PortOf can use.
    const std::string strPort = PortOf(Logged());
    // Gives this port a picture of 1000 by 800, so that Vornex_GetPictureSize, which several of
    // the region rows expect, has a size to report.
    m_api.KavloTest_SetValue(std::stol(strPort), "PictureSize", 1000, 800);

    // Every field gets a value of its own, so two swapped fields change the logged line.
    COLOR_PARAM color;
    color.iRegionNum = 1;
    color.iBrightness = 11;
    color.iContrast = 22;
    color.iSaturation = 33;
    color.iHue = 44;
    VIE_MODULE_PARAM vie;
    // These values return in the long Vornex_VIE_SetParaConfig line: 1 to 4 at the front, then
    // eight zeros, 5 to 7, and three more zeros for what is not set here. The 5 is also expected
    // alone in Vornex_SetImageSharpen.
    vie.modu_flag = 1;
    vie.bright_val = 2;
    vie.contrast_val = 3;
    vie.color_val = 4;
    vie.usm_amount = 5;
    vie.usm_radius = 6;
    vie.usm_threshold = 7;
    RECT rc{1, 2, 30, 40};
    FISHEYEPTZPoint pt;
    // All fractions here are sums of powers of two, so a float holds them exactly and their text
    // in the log has no rounding error.
    pt.fPositionX = 0.25f;
    pt.fPositionY = 0.5f;
    FishEyetagPTZParam ptz1, ptz2, ptz3;
    ptz1.fPTZPositionX = 0.125f;
    ptz2.fPTZPositionY = 0.375f;
    ptz3.fPTZPositionX = 0.625f;
    // These receive results from the getters. Their values are not checked, as the rows are only
    // about the calls.
    unsigned int uValue = 0;
    float fX = 0, fY = 0;
    std::uint64_t ullValue = 0;
    int iLeft = 0;

    // One control: a name for the failure trace, the call itself and the log lines it must cause.
    // A getter that does not return a bool is written as "get(), true" to fit the function type.
    struct Row {
        const char* szCall;
        std::function<bool()> call;
        Lines lines;
    };
    // The order of the rows matters. Fast and Slow near the top cancel out, so SetSpeedTo(1, ...)
    // needs a single Vornex_Fast and Normal a single Vornex_Slow to return; an unpaired speed
    // change in between would alter both. Some arguments are translated on the way: a private data
    // type of 16 arrives as 32, and a volume of 300 as 65500. The lambdas capture the locals above
    // by reference.
    const std::vector<Row> rows = {
        {"Pause(true)", [&] { return player.Pause(true); }, {"Vornex_Pause|P,1"}},
        {"Pause(false)", [&] { return player.Pause(false); }, {"Vornex_Pause|P,0"}},
        {"Fast", [&] { return player.Fast(0, 0); }, {"Vornex_Fast|P"}},
        {"Slow", [&] { return player.Slow(0, 0); }, {"Vornex_Slow|P"}},
        {"Frame", [&] { return player.Frame(); }, {"Vornex_OneByOne|P"}},
        {"ReversePlay(true)", [&] { return player.ReversePlay(true, Wnd(0x78), 2); },
         {"Vornex_SetPlayOrBackSwitchMode|P,2", "Vornex_ReversePlay|P"}},
        {"ReversePlay(false)", [&] { return player.ReversePlay(false, Wnd(0x79), 0); }, {"Vornex_Play|P,0x79"}},
        {"SetPlayedTime", [&] { return player.SetPlayedTime(1234); }, {"Vornex_SetPlayedTimeEx|P,1234"}},
        {"ThrowBFrame", [&] { return player.ThrowBFrame(2); }, {"Vornex_ThrowBFrameNum|P,2"}},
        {"SetDisplayBuf", [&] { return player.SetDisplayBuf(5); }, {"Vornex_SetDisplayBuf|P,5"}},
        {"RefreshPlay", [&] { return player.RefreshPlay(); }, {"Vornex_RefreshPlay|P"}},
        {"AddToSyncGroup", [&] { return player.AddToSyncGroup(7); }, {"Vornex_SetSycGroup|P,7"}},
        {"QuitSyncGroup", [&] { return player.QuitSyncGroup(); }, {"Vornex_SetSycGroup|P,-1"}},
        {"SetSupplementaryTimeZone", [&] { return player.SetSupplementaryTimeZone(8); },
         {"Vornex_SetSupplementaryTimeZone|P,8"}},
        {"SetRotate", [&] { return player.SetRotate(0, 90); }, {"Vornex_SetRotateAngle|P,0,90"}},
        {"SetDisplayLostFrames", [&] { return player.SetDisplayLostFrames(1, 2, 3); }, {"Vornex_DisplayLostFrames|P,1,2,3"}},
        {"SetColorParam", [&] { return player.SetColorParam(color); }, {"Vornex_SetColor|P,1,11,22,33,44"}},
        {"SetVideoEnhance", [&] { return player.SetVideoEnhance(5, true); }, {"Vornex_VIE_SetModuConfig|P,5,1"}},
        {"SetEnhanceParamConfig", [&] { return player.SetEnhanceParamConfig(vie); },
         {"Vornex_SetImageSharpen|P,5", "Vornex_VIE_SetParaConfig|P,1,2,3,4,0,0,0,0,0,0,0,0,5,6,7,0,0,0"}},
        {"SetEnhanceRegion", [&] { return player.SetEnhanceRegion(2, rc); }, {"Vornex_VIE_SetRegion|P,2,1,2,30,40"}},
        {"RenderPrivateData", [&] { return player.RenderPrivateData(2, true); }, {"Vornex_RenderPrivateData|P,2,1"}},
        {"RenderPrivateDataEx", [&] { return player.RenderPrivateDataEx(32, 1, false); },
         {"Vornex_RenderPrivateDataEx|P,32,1,0"}},
        {"ClosePOS", [&] { return player.ClosePOS(); }, {"Vornex_RenderPrivateData|P,4,0"}},
        {"OpenIVS", [&] { return player.OpenIVS(); }, {"Vornex_RenderPrivateData|P,2,1"}},
        {"CloseIVS", [&] { return player.CloseIVS(); }, {"Vornex_RenderPrivateData|P,2,0"}},
        {"OpenSmartAnalyze", [&] { return player.OpenSmartAnalyze(); }, {"Vornex_RenderPrivateData|P,1,1"}},
        {"CloseSmartAnalyze", [&] { return player.CloseSmartAnalyze(); }, {"Vornex_RenderPrivateData|P,1,0"}},
        {"OpenPictureRender", [&] { return player.OpenPictureRender(); }, {"Vornex_RenderPrivateData|P,8,1"}},
        {"ClosePictureRender", [&] { return player.ClosePictureRender(); }, {"Vornex_RenderPrivateData|P,8,0"}},
        {"CloseRenderPrivateData(16)", [&] { return player.CloseRenderPrivateData(16); },
         {"Vornex_RenderPrivateData|P,32,0"}},
        {"OpenPOS", [&] { return player.OpenPOS(); }, {"Vornex_RenderPrivateData|P,4,1"}},
        {"OpenRenderPrivateData(16)", [&] { return player.OpenRenderPrivateData(16); },
         {"Vornex_RenderPrivateData|P,32,1", "Vornex_RenderPrivateDataEx|P,32,1,1", "Vornex_RenderPrivateDataEx|P,32,2,1",
          "Vornex_RenderPrivateDataEx|P,32,4,1"}},
        {"SetShowPrivateDataOnCapture", [&] { return player.SetShowPrivateDataOnCapture(4, true); },
         {"Vornex_SetOverlayPriInfoFlag|P,4,1"}},
        {"OpenSound(false)", [&] { return player.OpenSound(false); },
         {"Vornex_IgnoreHeaderAudioDefine|P,1", "Vornex_PlaySound|P"}},
        {"OpenSound(true)", [&] { return player.OpenSound(true); },
         {"Vornex_IgnoreHeaderAudioDefine|P,1", "Vornex_PlaySoundShare|P"}},
        {"CloseSound(false)", [&] { return player.CloseSound(false); }, {"Vornex_StopSound|"}},
        {"CloseSound(true)", [&] { return player.CloseSound(true); }, {"Vornex_StopSoundShare|P"}},
        {"SetVolume", [&] { return player.SetVolume(300); }, {"Vornex_SetVolume|P,65500"}},
        {"GetVolume", [&] { return player.GetVolume(), true; }, {"Vornex_GetVolume|P"}},
        {"SetDisplayRegion", [&] { return player.SetDisplayRegion(0.25f, 0.5f, 0.75f, 1.0f, Wnd(0x81)); },
         {"Vornex_GetPictureSize|P", "Vornex_SetDisplayRegion|P,0,*,0x81,1"}},
        {"SetDisplayRegionEx", [&] { return player.SetDisplayRegionEx(3, 0, 0.5f, 0.5f, 1, Wnd(0x82), 1); },
         {"Vornex_GetPictureSize|P", "Vornex_SetDisplayRegion|P,3,*,0x82,1"}},
        {"DisplayOnAnotherWindow", [&] { return player.DisplayOnAnotherWindow(2, Wnd(0x83), true); },
         {"Vornex_SetDisplayRegion|P,2,*,0x83,1"}},
        {"EnterDigitalZoom", [&] { return player.EnterDigitalZoom(Wnd(0x84), true); },
         {"Vornex_GetPictureSize|P", "Vornex_SetDisplayRegion|P,1,*,0x84,1", "Vornex_RegisterDrawFunEx|P,1,*,*"}},
        {"LeaveDigitalZoom", [&] { return player.LeaveDigitalZoom(); },
         {"Vornex_SetDisplayRegion|P,1,(null),(nil),0", "Vornex_RegisterDrawFunEx|P,1,(nil),(nil)"}},
        {"SetPlayHandle", [&] { return player.SetPlayHandle(Wnd(0x85), true); }, {"Vornex_SetVideoWindowEx|P,0,0x85,0"}},
        {"StartPlayHandle", [&] { return player.StartPlayHandle(Wnd(0x86)); }, {"Vornex_Play|P,0x86"}},
        {"SetDecodeFrameType", [&] { return player.SetDecodeFrameType(1); }, {"Vornex_SetDecodeFrameType|P,1"}},
        {"SetSpeedTo", [&] { return player.SetSpeedTo(1, 2, -1, nullptr); },
         {"Vornex_Fast|P", "Vornex_SetDecodeFrameType|P,2"}},
        // Back at level 0 with the start's window.
        {"Normal", [&] { return player.Normal(false); },
         {"Vornex_Slow|P", "Vornex_SetDecodeFrameType|P,0", "Vornex_Play|P,0x77", "Vornex_SetVideoWindowEx|P,0,0x77,0"}},
        {"SetStretchPlay", [&] { return player.SetStretchPlay(1, 300, iLeft); }, {"Vornex_SetStretchPlay|P,1500,1.200000"}},
        {"FishEyeEnable", [&] { return player.FishEyeEnable(); }, {"Vornex_FEC_Enable|P"}},
        {"FishEyeDisable", [&] { return player.FishEyeDisable(); }, {"Vornex_FEC_Disable|P"}},
        {"FishEyeDelPort", [&] { return player.FishEyeDelPort(3); }, {"Vornex_FEC_DelPort|P,3"}},
        {"FishEyeSetDecodeType", [&] { return player.FishEyeSetDecodeType(true); }, {"Vornex_FEC_SetConfig|P,1024"}},
        {"FishEyeSetParam", [&] { return player.FishEyeSetParam(FishEyeCorrectType(2), FishEyePlaceType(1), Wnd(0x87), 0); },
         {"Vornex_FEC_GetPort|P,1,2", "Vornex_FEC_SetWnd|P,*,0x87"}},
        {"FishEyeCaptureBySubPort", [&] { return player.FishEyeCaptureBySubPort(3, 1, "f.jpg"); },
         {"Vornex_FEC_Capture|P,3,1,f.jpg"}},
        {"FishEyeSetCurrentPTZPort", [&] { return player.FishEyeSetCurrentPTZPort(3); }, {"Vornex_FEC_SetCurrentPTZPort|P,3"}},
        {"FishEyeGetCurrentPTZPort", [&] { return player.FishEyeGetCurrentPTZPort(pt, uValue); },
         {"Vornex_FEC_GetCurrentPTZPort|P,0.250000,0.500000"}},
        {"FishEyeSetPTZOutLineShowMode", [&] { return player.FishEyeSetPTZOutLineShowMode(FishEyeTagFECShowMode(2)); },
         {"Vornex_FEC_SetPTZOutLineShowMode|P,2"}},
        {"FishEyeGetViewParam", [&] { return player.FishEyeGetViewParam(3, FishEyeHRViewParamType(1), &fX); },
         {"Vornex_FEC_GetViewParam|P,3,1"}},
        {"FishEyeSetViewParam", [&] { return player.FishEyeSetViewParam(3, FishEyeHRViewParamType(2), 0.5f); },
         {"Vornex_FEC_SetViewParam|P,3,2,0.5"}},
        {"FishEyeGetSpecialViewParam",
         [&] { return player.FishEyeGetSpecialViewParam(3, FishEyeSpecialViewType(1), FishEyeHRViewParamType(2), &fX); },
         {"Vornex_FEC_GetSpecialViewParam|P,3,1,2"}},
        {"FishEyeSet3DModelParam", [&] { return player.FishEyeSet3DModelParam(3, FishEys3DModelParam(1), 0.25f); },
         {"Vornex_FEC_Set3DModelParam|P,3,1,0.25"}},
        {"FishEyeSetCorrectEffect", [&] { return player.FishEyeSetCorrectEffect(3, FishEyeCorrectEffect(1), 0.75f); },
         {"Vornex_FEC_SetCorrectEffect|P,3,1,0.75"}},
        {"FishEyeSetDisplayRegion", [&] { return player.FishEyeSetDisplayRegion(3, 1, 2, &rc, Wnd(0x88), 1); },
         {"Vornex_FEC_SetDisplayRegion|P,3,1,2,*,0x88,1"}},
        {"FishEyePTZ2WindowEx", [&] { return player.FishEyePTZ2WindowEx(3, 4, ptz1, ptz2, ptz3, fX, fY); },
         {"Vornex_FEC_PTZ2WindowEx|P,3,4,0.125,0,0,0.375,0.625,0"}},
        {"FishEyeScan", [&] { return player.FishEyeScan(3, 0.5f, fX, fY, FishEyePlaceType(2)); },
         {"Vornex_FEC_Scan|P,3,0.5,2"}},
        {"SetStreamStartTime", [&] { return player.SetStreamStartTime(0, 1700000000, "", false); },
         {"Vornex_SetGlobalBaseTime|P,*"}},
        {"RegisterAudioDataVolumeCallBack",
         [&] { return player.RegisterAudioDataVolumeCallBack(9, [](int, OUT_PUT_DB_INFO*, void*) {}, nullptr, 2, nullptr); },
         {"Vornex_RegisterAudioPlayDBCallBackEx|P,*,*,2,0"}},
        {"SetDecDataCallBack", [&] { return player.SetDecDataCallBack([](const char*, int, FRAME_INFO*, void*) {}, nullptr); },
         {"Vornex_SetDecCallBackExMend|P,*,0,0,*"}},
        {"SetDisplayCallBackYUV", [&] { return player.SetDisplayCallBackYUV([](DISPLAY_INFO_YUV*) {}, true, nullptr); },
         {"Vornex_SetDisplayCallBackYUV|P,*,1,*"}},
        {"SetAdditionDataCallBack",
         [&] { return player.SetAdditionDataCallBack(6, [](ADDITION_INFO*, void*) {}, nullptr); },
         {"Vornex_SetAdditionDataCallBack|P,6,*,*"}},
        {"GetOSDTime", [&] { return player.GetOSDTime(), true; }, {"Vornex_GetSpecialData|P"}},
        {"GetPlayedTime", [&] { return player.GetPlayedTime(), true; }, {"Vornex_GetPlayedTimeEx|P"}},
        {"GetCurPlayTime", [&] { return player.GetCurPlayTime(), true; }, {"Vornex_GetSystemTime|P"}},
        {"GetFrameRate", [&] { return player.GetFrameRate(uValue); }, {"Vornex_GetCurrentFrameRate|P"}},
        {"GetRemainBuffer", [&] { return player.GetRemainBuffer(), true; }, {"Vornex_GetSourceBufferRemain|P"}},
        {"GetBufferValue", [&] { return player.GetBufferValue(2, ullValue); }, {"Vornex_GetBufferValue|P,2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szCall);
        // Each row is judged by its own calls alone, so the log of the previous one has to go
        // first.
        m_api.KavloTest_ClearLog();
        // The result is dropped on purpose: the row is judged by what reached the library. The
        // SetStreamStartTime row can only expect "*" for its time, as a pointer is logged, so the
        // value itself is read back after the loop. No later row expects that function, so the
        // value still stands then.
        row.call();
        ExpectLines(row.lines, Logged(), strPort);
    }
    // The start time in seconds, as the library's local time (TZ=UTC).
    EXPECT_EQ("2023-11-14 22:13:20.000", m_api.Setting(std::stol(strPort), "Vornex_SetGlobalBaseTime"));
}

}  // namespace
