// CPlayORVLocalFile's display options on the stand-in player library: display
// regions in fractions, digital zoom in and out with its draw callbacks and
// states, the hand-through options, picture size, rotation, stretch and the
// JSON pass-through.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "localfile/PlayingFixture.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace vidratest;
using VIDRA::CPlayORVLocalFile;

// A player call that fails with error 5 surfaces as the base plus 5. The base is 0x0E480000 (see
// the rotation checks), so this is 0x0E480005.
constexpr std::uint32_t kPlayerError5 = VIDRA::kPlayerErrorBase + 5;
// Made-up handle values, not real windows. They serve as markers that differ from each other, so
// the call log shows which window went with which region.
const HWND kZoomWindow1 = reinterpret_cast<HWND>(0x7001);
const HWND kZoomWindow2 = reinterpret_cast<HWND>(0x7002);

// A window as the stand-in's call log prints it.
std::string Ptr(HWND hWnd) {
    // %p has to give the same text as the log, since the result is joined into expected argument
    // strings and compared whole.
    char szText[32] = {};
    std::snprintf(szText, sizeof(szText), "%p", static_cast<void*>(hWnd));
    return szText;
}
// Used both as a graph for DrawGraph and as a region text for SetRegion, so a leave from zoom can
// be seen to treat the two differently.
const char kGraph[] = "<sharp><type>0</type><point>1,1;20,20</point></sharp>";

class OrvLocalFileDisplayTest : public PlayingFixture {};

TEST_F(OrvLocalFileDisplayTest, DisplayRegionsInFractions) {
    // Declared before the player because locals are destroyed in reverse order: the recorder is
    // still there while the player is torn down.
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);  // 160 x 120
    struct Case {
        float l, t, r, b;
        bool bResult;
        // 0 where the answer is settled before the size matters: a fraction out of range, or a
        // reversed region that only resets.
        int iSizeCalls;     // Vornex_GetPictureSize
        const char* szSet;  // the region call's region and rectangle; null: no call
        std::uint32_t uCode;
    };
    // Pixels are the fraction times the picture side: 0.25 and 0.75 of 160 give 40 and 120, 0.5
    // and 1.0 of 120 give 60 and 120. A width of 16 is refused and 17 is accepted. Regions that
    // are too small return false but leave the last error at 0, while fractions outside 0 to 1 set
    // kInvalidParam.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, true, 1, "0,0:0:160:120", 0},   // the full picture as a rectangle
        {0.25f, 0.5f, 0.75f, 1.0f, true, 1, "0,40:60:120:120", 0},
        {0.6f, 0.0f, 0.4f, 1.0f, true, 0, "0,(null)", 0},        // reversed: reset without the size
        {0.5f, 0.0f, 0.5f, 1.0f, false, 1, nullptr, 0},          // left on right: no width, not reversed
        {0.0f, 0.5f, 1.0f, 0.5f, false, 1, nullptr, 0},          // top on bottom: no height, not reversed
        {0.0f, 0.0f, 1.01f, 1.0f, false, 0, nullptr, VIDRA::kInvalidParam},
        {-0.1f, 0.0f, 1.0f, 1.0f, false, 0, nullptr, VIDRA::kInvalidParam},
        {0.0f, 0.0f, 0.1f, 0.5f, false, 1, nullptr, 0},          // 16 pixels wide
        {0.0f, 0.0f, 0.10625f, 0.5f, true, 1, "0,0:0:17:60", 0}, // 17 wide, 60 high
        {0.0f, 0.0f, 0.5f, 0.1333f, false, 1, nullptr, 0},       // 16 high
    };
    for (const Case& c : cases) {
        m_api.KavloTest_ClearLog();
        // The rows for too small regions expect code 0, and they follow rows that set
        // kInvalidParam. Without this reset the older code would still be there.
        Base::Error::SetLastError(0);
        EXPECT_EQ(c.bResult, pPlayer->SetDisplayRegion(c.l, c.t, c.r, c.b)) << c.r << "," << c.b;
        EXPECT_EQ(static_cast<std::size_t>(c.iSizeCalls), Calls("Vornex_GetPictureSize").size()) << c.r;
        const std::vector<std::string> vecSet = ArgsOf("Vornex_SetDisplayRegion");
        if (c.szSet == nullptr) {
            EXPECT_TRUE(vecSet.empty()) << c.r << "," << c.b;
        } else {
            // Has to be an ASSERT: with no call logged, vecSet[0] below would read past the end.
            ASSERT_EQ(1u, vecSet.size());
            EXPECT_EQ(std::string(c.szSet) + ",(nil),1", vecSet[0]) << "no window, enabled";
        }
        EXPECT_EQ(c.uCode, Base::Error::GetLastError()) << c.r;
    }
    m_api.KavloTest_ClearLog();
    // The Ex form passes on the region number, window and enable flag that the plain form fixes at
    // 0, null and 1. Half of 160 x 120 gives 80:60. The same size limit holds: 0.05 of 160 is 8
    // pixels, so the next call is refused.
    ASSERT_TRUE(pPlayer->SetDisplayRegionEx(3, 0.0f, 0.0f, 0.5f, 0.5f, kZoomWindow1, 1));
    EXPECT_EQ("3,0:0:80:60," + Ptr(kZoomWindow1) + ",1", ArgsOf("Vornex_SetDisplayRegion")[0]);
    EXPECT_FALSE(pPlayer->SetDisplayRegionEx(3, 0.0f, 0.0f, 0.05f, 0.5f, kZoomWindow1, 1));
    m_api.KavloTest_ScriptResult("Vornex_SetDisplayRegion", Port(*pPlayer), 1, 0, 5);
    EXPECT_FALSE(pPlayer->SetDisplayRegion(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(kPlayerError5, Base::Error::GetLastError());

    // The full picture is a valid region, as the first table row shows, so only the missing
    // playback can refuse it here.
    CRecorder idle;
    EXPECT_FALSE(MakePlayer(&idle)->SetDisplayRegion(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileDisplayTest, ZoomTwiceThenLeave) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    int iId = 0;
    // One graph each under 0 and 1, plus a region text, set before zooming so the leave below has
    // something to drop and something to keep.
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, kGraph));
    ASSERT_TRUE(pPlayer->DrawGraph(1, iId, kGraph));
    ASSERT_TRUE(pPlayer->SetRegion(0, kGraph));

    ASSERT_TRUE(pPlayer->EnterDigitalZoom(kZoomWindow1, false));
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_DIGITAL_ZOOM_ENTERED, 1));
    ASSERT_TRUE(pPlayer->EnterDigitalZoom(kZoomWindow2, false));
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_DIGITAL_ZOOM_ENTERED, 2));
    // The log has not been cleared in this test, so a size of 2 also shows that the graph and
    // region calls above set no display region. Each zoom takes the next region number, starting
    // at 1, and shows the full picture in its own window.
    const std::vector<std::string> vecRegions = ArgsOf("Vornex_SetDisplayRegion");
    ASSERT_EQ(2u, vecRegions.size());
    EXPECT_EQ("1,0:0:160:120," + Ptr(kZoomWindow1) + ",1", vecRegions[0]);
    EXPECT_EQ("2,0:0:160:120," + Ptr(kZoomWindow2) + ",1", vecRegions[1]);
    const std::vector<std::string> vecDraw = ArgsOf("Vornex_RegisterDrawFunEx");
    ASSERT_EQ(2u, vecDraw.size());
    // Only the start is compared, because the callback's address is not known here. The 0x shows
    // that it is not null.
    EXPECT_EQ(0u, vecDraw[0].find("1,0x"));
    EXPECT_EQ(0u, vecDraw[1].find("2,0x"));

    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(pPlayer->LeaveDigtalZoom());
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_DIGITAL_ZOOM_LEFT));
    // Each zoom region is switched off in the order it was entered, and each switch-off is
    // followed by a call for region 0 with no rectangle, enabled. Two zooms therefore make four
    // calls.
    const std::vector<std::string> vecOff = ArgsOf("Vornex_SetDisplayRegion");
    EXPECT_EQ((std::vector<std::string>{"1,(null),(nil),0", "0,(null),(nil),1", "2,(null),(nil),0", "0,(null),(nil),1"}),
              vecOff);
    EXPECT_EQ((std::vector<std::string>{"1,(nil),(nil)", "2,(nil),(nil)"}), ArgsOf("Vornex_RegisterDrawFunEx"));
    EXPECT_TRUE(pPlayer->GetGraphList(0).empty() && pPlayer->GetGraphList(1).empty());
    EXPECT_EQ(kGraph, pPlayer->GetRegion(0)) << "region texts stay";
    // Leaving emptied the graph lists, and the first graph drawn afterwards gets id 1.
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, kGraph));
    EXPECT_EQ(1, iId);

    // The next zoom begins at region 1 again; a leave whose call fails still
    // switches everything off, and tells of the failure.
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(pPlayer->EnterDigitalZoom(kZoomWindow1, false));
    EXPECT_EQ("1,0:0:160:120," + Ptr(kZoomWindow1) + ",1", ArgsOf("Vornex_SetDisplayRegion")[0]);
    // Scripted only after the zoom is entered, since entering makes a Vornex_SetDisplayRegion call
    // itself and would meet the failure first.
    m_api.KavloTest_ScriptResult("Vornex_SetDisplayRegion", Port(*pPlayer), 1, 0, 5);
    m_api.KavloTest_ClearLog();
    EXPECT_FALSE(pPlayer->LeaveDigtalZoom());
    // Switching region 1 off and the call for region 0 are both made although one was scripted to
    // fail, and the draw callback is removed as well. The failure shows only in the return value.
    EXPECT_EQ(2u, ArgsOf("Vornex_SetDisplayRegion").size());
    EXPECT_EQ(1u, ArgsOf("Vornex_RegisterDrawFunEx").size());
    m_api.KavloTest_ClearLog();
    EXPECT_TRUE(pPlayer->LeaveDigtalZoom());
    EXPECT_TRUE(Calls("Vornex_SetDisplayRegion").empty()) << "no zoom left: no region calls";

    m_api.KavloTest_ScriptResult("Vornex_RegisterDrawFunEx", Port(*pPlayer), 1, 0, 5);
    EXPECT_FALSE(pPlayer->EnterDigitalZoom(kZoomWindow1, false));
    EXPECT_EQ(kPlayerError5, Base::Error::GetLastError());
    // A refused zoom region, or no picture size: no zoom, and no region of a size.
    m_api.KavloTest_ScriptResult("Vornex_SetDisplayRegion", Port(*pPlayer), 1, 0, 5);
    EXPECT_FALSE(pPlayer->EnterDigitalZoom(kZoomWindow1, false));
    // Scripted for two calls because both checks below ask for the size: the zoom for its full
    // rectangle, SetDisplayRegion to turn fractions into pixels.
    m_api.KavloTest_ScriptResult("Vornex_GetPictureSize", Port(*pPlayer), 2, 0, 5);
    EXPECT_FALSE(pPlayer->EnterDigitalZoom(kZoomWindow1, false));
    EXPECT_FALSE(pPlayer->SetDisplayRegion(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(OrvLocalFileDisplayTest, HandThroughOptions) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    CRecorder idleRecorder;
    auto pIdle = MakePlayer(&idleRecorder);
    VIDRA::COLOR_PARAM stColor;
    // Five different values, so that fields passed in the wrong order would show in the logged
    // "1,64,65,66,67".
    stColor.iRegionNum = 1;
    stColor.iBrightness = 64;
    stColor.iContrast = 65;
    stColor.iSaturation = 66;
    stColor.iHue = 67;
    VIDRA::VIE_MODULE_PARAM stVie;
    stVie.modu_flag = 4;
    RECT rcEnhance{1, 2, 30, 40};
    struct Row {
        const char* szFunction;
        // True where the player itself refuses with kNotPlaying before calling the library. Rows
        // with false are not tried on the idle player.
        bool bPlayingCheck;
        std::function<bool(CPlayORVLocalFile&)> call;
        // The start of the logged arguments. An empty string matches any arguments, so that row
        // checks just that the call was made.
        const char* szArgs;
    };
    const std::vector<Row> rows = {
        {"Vornex_SetColor", false, [&](CPlayORVLocalFile& p) { return p.SetColorParam(stColor) != 0; }, "1,64,65,66,67"},
        {"Vornex_VIE_SetModuConfig", true, [](CPlayORVLocalFile& p) { return p.SetVideoEnhance(4, true); }, "4,1"},
        {"Vornex_VIE_SetParaConfig", true, [&](CPlayORVLocalFile& p) { return p.SetEnhanceParamConfig(stVie); }, ""},
        {"Vornex_VIE_SetRegion", true, [&](CPlayORVLocalFile& p) { return p.SetEnhanceRegion(2, rcEnhance); }, "2,"},
        {"Vornex_RenderPrivateDataEx", false, [](CPlayORVLocalFile& p) { return p.RenderPrivateDataEx(16, 15, true); },
         "16,15,1"},
    };
    // Each row runs the same call up to three times: once to succeed, once with a scripted error
    // 5, and once on the idle player, where the library must not be reached.
    for (const Row& row : rows) {
        m_api.KavloTest_ClearLog();
        EXPECT_TRUE(row.call(*pPlayer)) << row.szFunction;
        ASSERT_EQ(1u, Calls(row.szFunction).size()) << row.szFunction;
        EXPECT_EQ(0u, ArgsOf(row.szFunction)[0].find(row.szArgs)) << ArgsOf(row.szFunction)[0];
        m_api.KavloTest_ScriptResult(row.szFunction, Port(*pPlayer), 1, 0, 5);
        EXPECT_FALSE(row.call(*pPlayer)) << row.szFunction;
        EXPECT_EQ(kPlayerError5, Base::Error::GetLastError()) << row.szFunction;
        if (row.bPlayingCheck) {
            m_api.KavloTest_ClearLog();
            EXPECT_FALSE(row.call(*pIdle));
            EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError()) << row.szFunction;
            EXPECT_TRUE(Calls(row.szFunction).empty());
        }
    }

    unsigned int uWidth = 0, uHeight = 0;
    // Width and height differ, so swapped outputs would fail.
    ASSERT_TRUE(pPlayer->GetPictureSize(uWidth, uHeight));
    EXPECT_EQ(160u, uWidth);
    EXPECT_EQ(120u, uHeight);
    EXPECT_FALSE(pIdle->GetPictureSize(uWidth, uHeight));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());

    // SetRotate returns a code and not a truth value: the base plus the player's error, with error
    // 0 for success. A caller that tests for zero or non-zero would misread it.
    EXPECT_EQ(static_cast<int>(VIDRA::kPlayerErrorBase), pPlayer->SetRotate(0, 2)) << "success is 0x0E480000";
    m_api.KavloTest_ScriptResult("Vornex_SetRotateAngle", Port(*pPlayer), 1, 0, 5);
    EXPECT_EQ(static_cast<int>(kPlayerError5), pPlayer->SetRotate(0, 2));
    // The function pointer is shared beyond this player, so it has to be put back below. The check
    // in between is an EXPECT, which carries on after a failure and so still reaches the restore.
    auto pfnRotate = Orv_Vornex_SetRotateAngle.exchange(nullptr);
    EXPECT_EQ(static_cast<int>(VIDRA::kFunctionNotBound), pPlayer->SetRotate(0, 2));
    Orv_Vornex_SetRotateAngle = pfnRotate;

    m_api.KavloTest_ClearLog();
    // A first argument of 1 gives 0 without any library call. With 3 the second argument is handed
    // on, as "5,0", and the result is 1.
    EXPECT_EQ(0, pPlayer->SetStretchPlay(1, 5));
    EXPECT_TRUE(Calls("Vornex_SetRenderDrawMode").empty());
    EXPECT_EQ(1, pPlayer->SetStretchPlay(3, 5));
    EXPECT_EQ((std::vector<std::string>{"5,0"}), ArgsOf("Vornex_SetRenderDrawMode"));
    m_api.KavloTest_ScriptResult("Vornex_SetRenderDrawMode", Port(*pPlayer), 1, 0, 5);
    EXPECT_EQ(0, pPlayer->SetStretchPlay(3, 5));
}

TEST_F(OrvLocalFileDisplayTest, PassThroughAnswersWithThePlayersOwnResult) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    m_api.KavloTest_SetValue(Port(*pPlayer), "PanoramaSphereViewParam", 1500, 0);  // thousandths
    // strParam is pasted in as raw JSON, which lets the cases below send a bare number or wrongly
    // typed values.
    auto request = [](const std::string& strName, const std::string& strParam) {
        return "{\"FunctionInfo\":{\"FuncName\":\"" + strName + "\",\"Param\":" + strParam + "}}";
    };
    struct Case {
        std::string strRequest;
        int iResult;
        const char* szReply;  // null: nothing written
    };
    // The return value tells only whether the request could be read. A well-formed request for a
    // function not handled here still returns 0, with "null" as its reply. A paramvalue has to be
    // a JSON number: the string "2" and true are both refused.
    const Case cases[] = {
        {request("Vornex_GetPanoramaSphereViewParam", "[{\"paramtype\":1,\"paramvalue\":2}]"), 0,
         "{\"resultInfo\":{\"result_code\":1,\"result_value\":[{\"paramtype\":3,\"paramvalue\":\"1.500000\"}]}}\n"},
        {request("Vornex_SetPanoramaDisplayEffect", "[{\"paramtype\":1,\"paramvalue\":2}]"), 0,
         "{\"resultInfo\":{\"result_code\":1}}\n"},
        {request("Vornex_SetPanoramaSphereViewParam", "[{\"paramvalue\":1},{\"paramvalue\":0.25}]"), 0,
         "{\"resultInfo\":{\"result_code\":1}}\n"},
        {request("Vornex_GetStreamInfo", "[]"), 0, "null\n"},  // served by the plugin, not here
        {request("Vornex_SetPanoramaDisplayEffect", "5"), static_cast<int>(VIDRA::kTptmBadText), nullptr},
        {request("Vornex_SetPanoramaDisplayEffect", "[{\"paramvalue\":\"2\"}]"), static_cast<int>(VIDRA::kTptmBadText),
         nullptr},
        {request("Vornex_SetPanoramaDisplayEffect", "[{\"paramvalue\":true}]"), static_cast<int>(VIDRA::kTptmBadText),
         nullptr},
        {"{\"FunctionInfo\":", static_cast<int>(VIDRA::kTptmBadText), nullptr},
        {"/* c */ {}", static_cast<int>(VIDRA::kTptmBadText), nullptr},
        {"[]", static_cast<int>(VIDRA::kTptmBadText), nullptr},
    };
    for (const Case& c : cases) {
        // Marker values, so that a refused request can be shown to leave both outputs alone.
        std::string strOut = "untouched";
        int iOutLen = -7;
        EXPECT_EQ(c.iResult, pPlayer->Tptm_Interface(c.strRequest.c_str(), static_cast<int>(c.strRequest.size()), strOut,
                                                     iOutLen))
            << c.strRequest;
        if (c.szReply == nullptr) {
            EXPECT_EQ("untouched", strOut);
            EXPECT_EQ(-7, iOutLen);
        } else {
            EXPECT_EQ(c.szReply, strOut) << c.strRequest;
            // The length counts the closing newline of the reply.
            EXPECT_EQ(static_cast<int>(strOut.size()), iOutLen);
        }
    }
    // Exactly one call although four requests named this function: the three with bad parameters
    // never reached the player. The paramvalue 2 is what arrives, not the paramtype 1.
    EXPECT_EQ((std::vector<std::string>{"2,0"}), ArgsOf("Vornex_SetPanoramaDisplayEffect"));
    EXPECT_EQ((std::vector<std::string>{"2,(nil)"}), ArgsOf("Vornex_GetPanoramaSphereViewParam"));  // reserved: null
    // The two array entries become the first two arguments, in order.
    EXPECT_EQ((std::vector<std::string>{"1,0.25,0"}), ArgsOf("Vornex_SetPanoramaSphereViewParam"));

    // A player call that fails is answered with its 0, unmapped; one that is
    // not bound with 0x0E410003.
    Base::Error::SetLastError(VIDRA::kInvalidParam);
    m_api.KavloTest_ScriptResult("Vornex_SetPanoramaDisplayEffect", Port(*pPlayer), 1, 0, 5);
    std::string strOut;
    int iOutLen = 0;
    const std::string strEffect = request("Vornex_SetPanoramaDisplayEffect", "[{\"paramvalue\":2}]");
    // Length 0 is passed with a full text, and the request is still carried out. The return value
    // is 0 even though the player call fails, so the outcome has to be read from result_code.
    EXPECT_EQ(0, pPlayer->Tptm_Interface(strEffect.c_str(), 0, strOut, iOutLen));
    EXPECT_EQ("{\"resultInfo\":{\"result_code\":0}}\n", strOut);
    EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError()) << "the last error stays";
    auto pfnEffect = Orv_Vornex_SetPanoramaDisplayEffect.exchange(nullptr);
    EXPECT_EQ(0, pPlayer->Tptm_Interface(strEffect.c_str(), 0, strOut, iOutLen));
    // 239140867 is 0x0E410003 in decimal, the form in which the JSON reply carries it.
    EXPECT_EQ("{\"resultInfo\":{\"result_code\":239140867}}\n", strOut);
    Orv_Vornex_SetPanoramaDisplayEffect = pfnEffect;
}

}  // namespace
