// What reaches the maker's player library: each slot that hands values on is
// called with values that differ from each other and from the defaults, and
// the player's calls (function and every argument after the port, in order)
// are compared with what the caller asked for, typed out here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FakeVornexTest.h"
#include "base/VpConfig.h"
#include "plugins/PlayOrvPlugin.h"

namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// One row serves both passes of the main test: its call runs once on a plugin whose player accepts
// and once on another whose player refuses, and the names in its expected calls are also the
// functions made to fail for the second pass.
struct ArgumentRow {
    const char* szSlot;
    // A slot that does not return bool is converted here: GetBufferValue counts as a success when
    // its value is not 0.
    std::function<bool(CPlayOrvPlugin&)> call;  // the slot's success
    // Arguments are compared as recorded text. A pointer shows only as "ptr" or "null", so a row
    // proves that one was passed but not which one, while a RECT shows its four numbers. A call
    // with nothing after the port has an empty string.
    Calls expected;  // the player calls, in order: function, arguments after the port
};

// A made-up handle that belongs to no window. It only has to be non-null, so that it is recorded
// as "ptr".
HWND Wnd() { return reinterpret_cast<HWND>(0x51); }

// The table is built on the first call and shared afterwards. Both passes run the same lambdas, so
// a row must leave behind nothing that would change its next run.
const std::vector<ArgumentRow>& Rows() {
    // Output targets for the query rows. Being static, they can be used by the lambdas without a
    // capture and outlive every call; their contents are not checked.
    static UINT s_uDecode = 0;
    static UINT s_uDisplay = 0;
    static KP_ENGINE_SUPPORT_EX s_stSupport{};
    static int s_aiColor[4] = {};
    static const std::vector<ArgumentRow> s_rows = {
        {"SetStreamOpenMode", [](CPlayOrvPlugin& p) { return p.SetStreamOpenMode(1); },
         {{"Vornex_SetStreamOpenMode", "1"}, {"Vornex_SetAutoAdjustDisThreadResetThreshold", "1,0"}}},
        // A configured pool size replaces the caller's.
        {"OpenStream with a configured pool",
         [](CPlayOrvPlugin& p) {
             // The setting is global, so it is put back to -1 before the lambda returns; otherwise
             // 4096 would still apply to later OpenStream calls. With it set, the caller's 777
             // must not appear: the player is expected to get "ptr,8,4096".
             CVpConfig::m_iKavlo_buffer_size = 4096;
             static BYTE s_abyHead[8] = {};
             const bool bDone = p.OpenStream(s_abyHead, 8, 777, "", "");
             CVpConfig::m_iKavlo_buffer_size = -1;
             return bDone;
         },
         {{"Vornex_OpenStream", "ptr,8,4096"}}},
        {"GetBufferValue", [](CPlayOrvPlugin& p) { return p.GetBufferValue(3) != 0; }, {{"Vornex_GetBufferValue", "3"}}},
        {"ResetSourceBuffer", [](CPlayOrvPlugin& p) { return p.ResetSourceBuffer(9); },
         {{"Vornex_ResetBuffer", "1"}, {"Vornex_ResetBuffer", "3"}}},
        {"SetFilePlayPos", [](CPlayOrvPlugin& p) { return p.SetFilePlayPos(0.25f); }, {{"Vornex_SetPlayPos", "0.25"}}},
        {"SetPlayedTimeEx", [](CPlayOrvPlugin& p) { return p.SetPlayedTimeEx(1234); }, {{"Vornex_SetPlayedTimeEx", "1234"}}},
        {"SetDelayPlayTime", [](CPlayOrvPlugin& p) { return p.SetDelayPlayTime(350); }, {{"Vornex_SetDelayPlayTime", "350"}}},
        {"DisplayLostFrames", [](CPlayOrvPlugin& p) { return p.DisplayLostFrames(3, 12, 0); },
         {{"Vornex_DisplayLostFrames", "3,12,0"}}},
        {"Play", [](CPlayOrvPlugin& p) { return p.Play(Wnd()); }, {{"Vornex_Play", "ptr"}}},
        {"GetColorParam",
         [](CPlayOrvPlugin& p) { return p.GetColorParam(&s_aiColor[0], &s_aiColor[1], &s_aiColor[2], &s_aiColor[3]); },
         {{"Vornex_GetColor", "0,ptr,ptr,ptr,ptr"}}},
        {"SetColorParam", [](CPlayOrvPlugin& p) { return p.SetColorParam(1, 10, 20, 30, 40); },
         {{"Vornex_SetColor", "1,10,20,30,40"}}},
        {"SetPlaySound", [](CPlayOrvPlugin& p) { return p.SetPlaySound(); },
         {{"Vornex_IgnoreHeaderAudioDefine", "1"}, {"Vornex_PlaySound", ""}}},
        {"SetPlaySoundShare", [](CPlayOrvPlugin& p) { return p.SetPlaySoundShare(); },
         {{"Vornex_IgnoreHeaderAudioDefine", "1"}, {"Vornex_PlaySoundShare", ""}}},
        {"SetStopSound", [](CPlayOrvPlugin& p) { return p.SetStopSound(); }, {{"Vornex_StopSound", ""}}},
        {"ThrowBFrameNum", [](CPlayOrvPlugin& p) { return p.ThrowBFrameNum(2); }, {{"Vornex_ThrowBFrameNum", "2"}}},
        {"SetDisplayZoom",
         [](CPlayOrvPlugin& p) {
             // The rectangle is passed by address here but by value in the SetDisplayRegion row;
             // both are expected to reach Vornex_SetDisplayRegion with their four numbers
             // unchanged.
             RECT stRect{1, 2, 300, 200};
             return p.SetDisplayZoom(3, &stRect, Wnd(), true);
         },
         {{"Vornex_SetDisplayRegion", "3,{1,2,300,200},ptr,1"}}},
        {"SetDecodeFrameType", [](CPlayOrvPlugin& p) { return p.SetDecodeFrameType(4); },
         {{"Vornex_SetDecodeFrameType", "4"}}},
        {"SkipErrorData", [](CPlayOrvPlugin& p) { return p.SkipErrorData(1); }, {{"Vornex_SkipErrorData", "1"}}},
        {"RenderPrivateData", [](CPlayOrvPlugin& p) { return p.RenderPrivateData(5, true); },
         {{"Vornex_RenderPrivateData", "5,1"}}},
        {"RenderPrivateDataEx", [](CPlayOrvPlugin& p) { return p.RenderPrivateDataEx(5, 6, false); },
         {{"Vornex_RenderPrivateDataEx", "5,6,0"}}},
        {"SetSycGroup", [](CPlayOrvPlugin& p) { return p.SetSycGroup(3); }, {{"Vornex_SetSycGroup", "3"}}},
        {"SetSupplementaryTimeZone", [](CPlayOrvPlugin& p) { return p.SetSupplementaryTimeZone(-480); },
         {{"Vornex_SetSupplementaryTimeZone", "-480"}}},
        {"SetRotateAngle", [](CPlayOrvPlugin& p) { return p.SetRotateAngle(1, 2); }, {{"Vornex_SetRotateAngle", "1,2"}}},
        {"SetDecodeEngineEx", [](CPlayOrvPlugin& p) { return p.SetDecodeEngineEx(1); },
         {{"Vornex_SetDecodeEngineEx", "1"}}},
        {"SetRunTimeInfoCallbackType", [](CPlayOrvPlugin& p) { return p.SetRunTimeInfoCallbackType(3, 4, 5); },
         {{"Vornex_SetRunTimeInfoCallbackType", "3,4,5"}}},
        {"SetDisplayRegion", [](CPlayOrvPlugin& p) { return p.SetDisplayRegion(2, RECT{10, 20, 110, 220}, Wnd(), false); },
         {{"Vornex_SetDisplayRegion", "2,{10,20,110,220},ptr,0"}}},
        {"SetOverlayPriInfoFlag", [](CPlayOrvPlugin& p) { return p.SetOverlayPriInfoFlag(7, false); },
         {{"Vornex_SetOverlayPriInfoFlag", "7,0"}}},
        {"SetPlayHandle", [](CPlayOrvPlugin& p) { return p.SetPlayHandle(Wnd()); }, {{"Vornex_SetVideoWindowEx", "0,ptr,0"}}},
        {"GetDecodeOrDisplayMode", [](CPlayOrvPlugin& p) { return p.GetDecodeOrDisplayMode(&s_uDecode, &s_uDisplay); },
         {{"Vornex_GetDecodeOrDisplayMode", "ptr,ptr"}}},
        {"IdleAutoRefresh", [](CPlayOrvPlugin& p) { return p.IdleAutoRefresh(true, 300); },
         {{"Vornex_IdleAutoRefresh", "1,300"}}},
        {"SetDecodeOrDisplayMode", [](CPlayOrvPlugin& p) { return p.SetDecodeOrDisplayMode(2, 3); },
         {{"Vornex_SetDecodeOrDisplayMode", "2,3"}}},
        {"GetEngineSupportEx", [](CPlayOrvPlugin& p) { return p.GetEngineSupportEx(&s_stSupport); },
         {{"Vornex_GetEngineSupportEx", "ptr"}}},
        // The zoom shows the whole picture (1920x1080 from the player) in region 2.
        {"EnterDigitalZoom", [](CPlayOrvPlugin& p) { return p.EnterDigitalZoom(Wnd(), 2, nullptr, nullptr); },
         {{"Vornex_GetPictureSize", ""},
          {"Vornex_SetDisplayRegion", "2,{0,0,1920,1080},ptr,1"},
          {"Vornex_RegisterDrawFunEx", "2,ptr,ptr"}}},
        {"LeaveDigitalZoom", [](CPlayOrvPlugin& p) { return p.LeaveDigitalZoom(2); },
         {{"Vornex_SetDisplayRegion", "2,null,null,0"}, {"Vornex_RegisterDrawFunEx", "2,null,null"}}},
    };
    return s_rows;
}

// Adds nothing to the base fixture, but gives these tests a suite name of their own.
class PlayOrvPluginArgumentTest : public vidratest::FakeVornexTest {};

// Accepted, each slot reports success; refused (every player function fails),
// it reports failure.
TEST_F(PlayOrvPluginArgumentTest, EverySlotHandsTheCallersValuesToThePlayerInOrder) {
    for (const ArgumentRow& row : Rows()) {
        SCOPED_TRACE(row.szSlot);
        {
            // Each row gets a new plugin, so nothing set through one slot can affect the next. The
            // calls are cleared after construction, which leaves only those made by the slot
            // itself.
            CPlayOrvPlugin plugin;
            Fake().ClearCalls();
            EXPECT_TRUE(row.call(plugin));
            Calls seen;
            for (const vidratest::FakeCall& call : Fake().Calls()) seen.emplace_back(call.strName, call.strArgs);
            // Compares the whole list, so an extra, missing or reordered call fails the row just
            // as a wrong argument does.
            EXPECT_EQ(row.expected, seen);
        }
        // Every function the row expects is refused at once. For LeaveDigitalZoom both
        // Vornex_SetDisplayRegion and Vornex_RegisterDrawFunEx return 0, so the failure seen below
        // is not tied to one of them.
        for (const auto& call : row.expected) Fake().SetResult(call.first, 0);
        {
            // A second plugin, so the refused call cannot succeed on state left by the accepted
            // one.
            CPlayOrvPlugin plugin;
            EXPECT_FALSE(row.call(plugin));
        }
        // Without this the zeros would carry over: SetPlaySound and SetPlaySoundShare both expect
        // Vornex_IgnoreHeaderAudioDefine, and the second row would start with it already refused.
        Fake().Reset();
    }
}

// A null output is refused before the player is asked.
TEST_F(PlayOrvPluginArgumentTest, ColourQueryWithANullOutputFailsWithoutAskingThePlayer) {
    CPlayOrvPlugin plugin;
    int aiColor[4] = {};
    Fake().ClearCalls();
    // The other three pointers are valid, so the null one is the only reason to refuse. The first
    // and the last position are tried, and the count of 0 below covers both calls.
    EXPECT_FALSE(plugin.GetColorParam(nullptr, &aiColor[1], &aiColor[2], &aiColor[3]));
    EXPECT_FALSE(plugin.GetColorParam(&aiColor[0], &aiColor[1], &aiColor[2], nullptr));
    EXPECT_EQ(0, Fake().CountOf("Vornex_GetColor"));
}

// The engine numbers 1..3 name the engines; others leave the names as they were.
TEST_F(PlayOrvPluginArgumentTest, EngineNumbersNameTheirEngines) {
    struct Case {
        int iDecode;
        int iDisplay;
        const char* szDecode;
        const char* szDisplay;
    };
    // Decode and display numbers are looked up separately: 2 is "CUVID-D3D11" for decoding but
    // "D3D9" for display. The last case takes the numbers just outside the range, 0 below and 4
    // above.
    const Case cases[] = {{1, 1, "DXVA-D3D9", "DDRA"}, {2, 2, "CUVID-D3D11", "D3D9"}, {3, 3, "D3D11VA", "D3D11"},
                          {0, 4, "kept", "kept"}};
    CPlayOrvPlugin plugin;
    for (const Case& c : cases) {
        // Both names are set afresh for each case. If they were declared outside the loop, the
        // last case would find "D3D11VA" and "D3D11" from the case before instead of "kept".
        std::string strDecode = "kept";
        std::string strDisplay = "kept";
        plugin.TransDecodeOrDisplayMode(c.iDecode, c.iDisplay, strDecode, strDisplay);
        EXPECT_EQ(c.szDecode, strDecode) << c.iDecode;
        EXPECT_EQ(c.szDisplay, strDisplay) << c.iDisplay;
    }
}

}  // namespace
