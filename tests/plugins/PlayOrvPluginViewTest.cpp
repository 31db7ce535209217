// The hand-through slots of CPlayOrvPlugin (3D view, enhancement, fisheye)
// against a scripted player library: one table walked four ways (success,
// player failure, unbound function, missing pointer argument), and the slots
// that do more than hand through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeVornex.h"
#include "FakeVornexTest.h"
#include "KavloPluginFixture.h"
#include "base/Error.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "kavlo/KavloTest.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/LogCapture.h"

namespace {

using vidratest::FakeVornex;

// One slot of the plugin and what the walks need to know about it. Each row is called up to four
// times, so its call must give the same arguments each time and must not lean on state left by an
// earlier walk.
struct ViewRow {
    // The plugin's own name for the slot, which the warning for an unbound function uses. It can
    // differ from the player's name: FishEyeGetSubPort calls Vornex_FEC_GetPort.
    const char* szSlot;
    std::function<void()> unbind;  // empties the table entry of the function called
    const char* szFunction;        // the player function called
    // Calls the slot with the row's arguments; bNull: with its pointer
    // arguments null (rows without a null check have none).
    std::function<bool(CPlayOrvPlugin&, bool bNull)> call;
    // False skips the fourth walk. That covers slots without pointers and also slots such as
    // VIE_SetRegion and FishEyeSetCallBack, whose pointers are not tested for null here.
    bool bNullCheck;
    // Joined by commas in call order. A pointer is written as ptr or null, a bool as 1, a
    // rectangle with its values and a PTZ point just as {}.
    const char* szArgs;  // the arguments the player records after the port
};

// The arguments live at namespace scope because the CALL lambdas capture nothing and outlive
// Rows(). Four different edges make a swapped pair visible in the recorded {1,2,3,4}.
RECT g_rect{1, 2, 3, 4};
KP_SR_TRANSFORM g_transform{1.0f, 0.0f, 0.0f, 0.5f};
KP_SR_TRANSFORM_LIST g_transforms{&g_transform, 1};
VIDRA::VIE_MODULE_PARAM g_vie;
VIDRA::FishEyeFecParam g_fec;
int g_iOut = 0;
UINT g_uOut = 0;
float g_fOut = 0.0f;
float g_fOut2 = 0.0f;
char g_szConfig[4] = {};
const VIDRA::FishEyetagPTZParam kPoint{0.25f, 0.75f};

// Taking p by value lets arrays and literals decay, so T is char for g_szConfig and const char for
// a path.
template <typename T>
T* Or(bool bNull, T* p) {
    return bNull ? nullptr : p;
}

// Expands to two initializers, unbind and szFunction, so the emptied table entry and the name
// looked up in the records come from one token and cannot drift apart.
#define UNBIND(fn) [] { Orv_##fn.store(nullptr); }, #fn
// The commas of a call sit inside its own parentheses, so the whole call passes as one macro
// argument. The cast to void keeps rows without Or() from warning about an unused parameter.
#define CALL(expr) [](CPlayOrvPlugin & p, bool bNull) { (void)bNull; return p.expr; }

// The order inside a row must follow ViewRow, with UNBIND filling two members. Where a slot takes
// two pointers, only the one wrapped in Or() becomes null in the fourth walk: the second output of
// FishEyePTZ2WindowEx, but the first of FishEyeScan. FishEyeSetConfig is the row whose argument
// changes on the way: true reaches the player as 1024.
std::vector<ViewRow> Rows() {
    return {
        {"SR_SetConfig", UNBIND(Vornex_SR_SetConfig), CALL(SR_SetConfig(7, Or(bNull, g_szConfig))), true, "7,ptr"},
        {"SR_Capture", UNBIND(Vornex_SR_Capture), CALL(SR_Capture(1, Or(bNull, "/tmp/x.jpg"))), true, "1,ptr"},
        {"SR_Rotate", UNBIND(Vornex_SR_Rotate), CALL(SR_Rotate(Or(bNull, &g_transforms))), true, "ptr"},
        {"VIE_SetModuConfig", UNBIND(Vornex_VIE_SetModuConfig), CALL(VIE_SetModuConfig(6, true)), false, "6,1"},
        {"VIE_SetRegion", UNBIND(Vornex_VIE_SetRegion), CALL(VIE_SetRegion(2, &g_rect)), false, "2,{1,2,3,4}"},
        {"VIE_GetModuConfig", UNBIND(Vornex_VIE_GetModuConfig), CALL(VIE_GetModuConfig(Or(bNull, &g_iOut))), true,
         "ptr"},
        {"VIE_SetParaConfig", UNBIND(Vornex_VIE_SetParaConfig), CALL(VIE_SetParaConfig(Or(bNull, &g_vie))), true,
         "ptr"},
        {"FishEyeGetSubPort", UNBIND(Vornex_FEC_GetPort), CALL(FishEyeGetSubPort(Or(bNull, &g_uOut), 2, 3)), true,
         "ptr,2,3"},
        {"FishEyeSetCallBack", UNBIND(Vornex_FEC_SetCallBack), CALL(FishEyeSetCallBack(4, nullptr, &g_iOut)), false,
         "4,null,ptr"},
        {"FishEyeEnable", UNBIND(Vornex_FEC_Enable), CALL(FishEyeEnable()), false, ""},
        {"FishEyeDisable", UNBIND(Vornex_FEC_Disable), CALL(FishEyeDisable()), false, ""},
        {"FishEyeDelPort", UNBIND(Vornex_FEC_DelPort), CALL(FishEyeDelPort(5)), false, "5"},
        {"FishEyeSetConfig", UNBIND(Vornex_FEC_SetConfig), CALL(FishEyeSetConfig(true)), false, "1024"},
        {"FishEyeSetParam", UNBIND(Vornex_FEC_SetParam), CALL(FishEyeSetParam(5, Or(bNull, &g_fec))), true, "5,ptr"},
        {"FishEyeGetParam", UNBIND(Vornex_FEC_GetParam), CALL(FishEyeGetParam(5, Or(bNull, &g_fec))), true, "5,ptr"},
        {"FishEyeCapture", UNBIND(Vornex_FEC_Capture), CALL(FishEyeCapture(5, 1, Or(bNull, "/tmp/f.bmp"))), true,
         "5,1,ptr"},
        {"FishEyeSetCurrentPTZPort", UNBIND(Vornex_FEC_SetCurrentPTZPort), CALL(FishEyeSetCurrentPTZPort(6)), false,
         "6"},
        {"FishEyeGetCurrentPTZPort", UNBIND(Vornex_FEC_GetCurrentPTZPort),
         CALL(FishEyeGetCurrentPTZPort(0.5f, 1.5f, Or(bNull, &g_uOut))), true, "0.5,1.5,ptr"},
        {"FishEyeSetPTZOutLineShowMode", UNBIND(Vornex_FEC_SetPTZOutLineShowMode),
         CALL(FishEyeSetPTZOutLineShowMode(3)), false, "3"},
        {"FishEyeGetViewParam", UNBIND(Vornex_FEC_GetViewParam), CALL(FishEyeGetViewParam(5, 8, Or(bNull, &g_fOut))),
         true, "5,8,ptr"},
        {"FishEyeSetViewParam", UNBIND(Vornex_FEC_SetViewParam), CALL(FishEyeSetViewParam(5, 8, 2.5f)), false,
         "5,8,2.5"},
        {"FishEyeGetSpecialViewParam", UNBIND(Vornex_FEC_GetSpecialViewParam),
         CALL(FishEyeGetSpecialViewParam(5, 1, 2, Or(bNull, &g_fOut))), true, "5,1,2,ptr"},
        {"FishEyeSet3DModelParam", UNBIND(Vornex_FEC_Set3DModelParam), CALL(FishEyeSet3DModelParam(5, 4, 0.25f)),
         false, "5,4,0.25"},
        {"FishEyeSetCorrectEffect", UNBIND(Vornex_FEC_SetCorrectEffect), CALL(FishEyeSetCorrectEffect(5, 9, 0.75f)),
         false, "5,9,0.75"},
        // The region and window are handed through unchecked.
        {"FishEyeSetDisplayRegion", UNBIND(Vornex_FEC_SetDisplayRegion),
         CALL(FishEyeSetDisplayRegion(5, 1, 2, nullptr, nullptr, true)), false, "5,1,2,null,null,1"},
        {"FishEyePTZ2WindowEx", UNBIND(Vornex_FEC_PTZ2WindowEx),
         CALL(FishEyePTZ2WindowEx(1, 2, kPoint, kPoint, kPoint, &g_fOut, Or(bNull, &g_fOut2))), true,
         "1,2,{},{},{},ptr,ptr"},
        {"FishEyeScan", UNBIND(Vornex_FEC_Scan), CALL(FishEyeScan(5, 1.5f, Or(bNull, &g_fOut), &g_fOut2, 2)), true,
         "5,1.5,ptr,ptr,2"},
        {"FishEyeSetWnd", UNBIND(Vornex_FEC_SetWnd), CALL(FishEyeSetWnd(5, nullptr)), false, "5,null"},
    };
}

class PlayOrvPluginViewTest : public vidratest::FakeVornexTest {};

// Each walk resets the fake and builds its own plugin, so a result or record from one walk cannot
// decide the next. SCOPED_TRACE names the slot when a row fails.
TEST_F(PlayOrvPluginViewTest, EveryHandThroughSlotPassesItsArgumentsAndMapsFailures) {
    for (const ViewRow& row : Rows()) {
        SCOPED_TRACE(row.szSlot);
        const std::string strFunction = row.szFunction;
        {
            Fake().Reset();
            Fake().Install();
            CPlayOrvPlugin plugin;
            EXPECT_TRUE(row.call(plugin, false));
            // Comparing with a one-element vector also proves that the function was called exactly
            // once.
            EXPECT_EQ((std::vector<std::string>{row.szArgs}), Fake().ArgsOf(strFunction));
        }
        {
            Fake().Reset();
            Fake().SetResult(strFunction, 0);
            // 101 has a mapping of its own. Adding it to 0x0E480000 would give 0x0E480065, so the
            // expected 0x0E483001 shows that the slot goes through the error mapping.
            Fake().SetLastError(101);
            CPlayOrvPlugin plugin;
            vidratest::LogCapture log;
            EXPECT_FALSE(row.call(plugin, false));
            EXPECT_EQ(0x0E483001u, Base::Error::GetLastError());
            EXPECT_TRUE(log.Contains("Orv_" + strFunction + " is failed. errcode=0x0e483001")) << log.All();
        }
        {
            Fake().Reset();
            CPlayOrvPlugin plugin;
            // Emptied only after the plugin is built, so construction still meets the full table
            // and the slot has to look at the entry at the time of the call.
            row.unbind();
            vidratest::LogCapture log;
            EXPECT_FALSE(row.call(plugin, false));
            EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
            // Only the warning: no call line, no call.
            ASSERT_EQ(1u, log.Lines().size()) << log.All();
            EXPECT_TRUE(log.Contains(std::string("] ") + row.szSlot + " is failed. errcode=0x0e480001")) << log.All();
            EXPECT_EQ(0, Fake().CountOf(strFunction));
            // Binds the emptied entry again before the null walk. That walk expects the same
            // 0x0E480001 and could otherwise pass because of the missing function instead of the
            // null pointer.
            Fake().Install();
        }
        if (row.bNullCheck) {
            Fake().Reset();
            CPlayOrvPlugin plugin;
            vidratest::LogCapture log;
            // The unbound walk left the very code expected below, so it is cleared first.
            // Otherwise a slot that returned false without storing an error would pass.
            Base::Error::SetLastError(0);
            EXPECT_FALSE(row.call(plugin, true));
            EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
            EXPECT_EQ(1u, log.Lines().size()) << log.All();
            EXPECT_EQ(0, Fake().CountOf(strFunction));
        }
    }
}

// The sharpening is a step of its own: its refusal is logged and stored but
// the slot's result is the parameter call's; the eighteen values go through in
// order, the sharpening level being the thirteenth.
TEST_F(PlayOrvPluginViewTest, EnhancementParametersSharpenFirstAndAFailedSharpeningDoesNotFail) {
    VIDRA::VIE_MODULE_PARAM stParam;
    // Reads the record from modu_flag on as eighteen 32-bit values in a row, so the loop depends
    // on those fields following each other without gaps. The values 1 to 18 tell each position
    // apart.
    std::uint32_t* puField = &stParam.modu_flag;
    for (int i = 0; i < 18; ++i) puField[i] = static_cast<std::uint32_t>(i + 1);
    KP_VIE_PARA_CONFIG stSeen{};
    // The table holds plain function pointers, so the replacement lambda cannot capture stSeen and
    // reaches it through this static. It points to a local and is of use only during this test.
    static KP_VIE_PARA_CONFIG* s_pSeen = nullptr;
    s_pSeen = &stSeen;
    Orv_Vornex_VIE_SetParaConfig.store([](LONG, KP_VIE_PARA_CONFIG* p) -> BOOL {
        *s_pSeen = *p;
        // The replacement takes the place of the fake's own function, so it has to record the call
        // itself for the order check on Names().
        FakeVornex::Instance().Record("Vornex_VIE_SetParaConfig", "");
        return 1;
    });
    Fake().SetResult("Vornex_SetImageSharpen", 0);
    Fake().SetLastError(7);
    CPlayOrvPlugin plugin;
    // Drops the calls recorded while the plugin was built, leaving just the two of the slot.
    Fake().ClearCalls();
    vidratest::LogCapture log;
    EXPECT_TRUE(plugin.VIE_SetParaConfig(&stParam));
    EXPECT_EQ((std::vector<std::string>{"Vornex_SetImageSharpen", "Vornex_VIE_SetParaConfig"}), Fake().Names());
    // Index 12 of the filled values holds 13, so the sharpening takes its level from the
    // thirteenth field.
    EXPECT_EQ((std::vector<std::string>{"13"}), Fake().ArgsOf("Vornex_SetImageSharpen"));
    const int* piSeen = &stSeen.moduFlag;
    for (int i = 0; i < 18; ++i) EXPECT_EQ(i + 1, piSeen[i]) << i;
    // The slot returned true, yet the code of the refused sharpening (7, so 0x0E480007) is still
    // stored: a successful parameter call does not clear it.
    EXPECT_EQ(0x0E480007u, Base::Error::GetLastError());
    EXPECT_TRUE(log.Contains("[iHandle=0,iRealError=7,iPort=7,iLevel=13] Vornex_SetImageSharpen failed. "
                             "errcode=0x0e480007"))
        << log.All();
    EXPECT_TRUE(log.Contains("Orv_Vornex_VIE_SetParaConfig is succeed.")) << log.All();

    // Then the parameter call fails too: its code replaces the sharpening's.
    Fake().SetResult("Vornex_SetImageSharpen", 1);
    Orv_Vornex_VIE_SetParaConfig.store([](LONG, KP_VIE_PARA_CONFIG*) -> BOOL { return 0; });
    // Different from the 7 used before, so 0x0E480003 cannot be left over from the first call.
    Fake().SetLastError(3);
    EXPECT_FALSE(plugin.VIE_SetParaConfig(&stParam));
    EXPECT_EQ(0x0E480003u, Base::Error::GetLastError());
}

TEST_F(PlayOrvPluginViewTest, FishEyeSetConfigWithoutGpuDecodingCallsNothing) {
    CPlayOrvPlugin plugin;
    Fake().ClearCalls();
    vidratest::LogCapture log;
    // Set before the call with false: had that call reached the player, the slot would have
    // returned false. Its true therefore comes from the plugin alone.
    Fake().SetResult("Vornex_FEC_SetConfig", 0);
    EXPECT_TRUE(plugin.FishEyeSetConfig(false));
    EXPECT_EQ(0, Fake().CountOf("Vornex_FEC_SetConfig"));
    EXPECT_EQ(1u, log.Lines().size());
    // The same slot with true does reach the player, and the prepared refusal becomes its result.
    EXPECT_FALSE(plugin.FishEyeSetConfig(true));
    EXPECT_EQ((std::vector<std::string>{"1024"}), Fake().ArgsOf("Vornex_FEC_SetConfig"));
}

// The rotation list is logged entry by entry and handed through as given.
TEST_F(PlayOrvPluginViewTest, RotationListIsLoggedPerEntryAndHandedThrough) {
    // The entries differ in axis and value, so the line expected for i:1 can only come from the
    // second one.
    KP_SR_TRANSFORM aEntries[2] = {{1.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f, -2.0f}};
    KP_SR_TRANSFORM_LIST stList{aEntries, 2};
    static KP_SR_TRANSFORM_LIST* s_pSeen = nullptr;
    Orv_Vornex_SR_Rotate.store([](LONG, KP_SR_TRANSFORM_LIST* p) -> BOOL {
        s_pSeen = p;
        return 1;
    });
    CPlayOrvPlugin plugin;
    vidratest::LogCapture log;
    EXPECT_TRUE(plugin.SR_Rotate(&stList));
    // Compares addresses: the player gets the caller's own list, not a copy, and the list has to
    // stay alive for the length of the call.
    EXPECT_EQ(&stList, s_pSeen);
    EXPECT_TRUE(log.Contains("[Handle:0, m_lPlayPort:7, nTransformCount:2] SR_Rotate is Called.")) << log.All();
    EXPECT_TRUE(log.Contains("i:1, fAxisX:0.000000, fAxisY:1.000000, fAxisZ:0.000000, fValue:-2.000000] SR_Rotate is "
                             "Called."))
        << log.All();
    // The count decides how many entries are logged, even though the entry pointer is still set.
    // With zero, two lines remain for the whole call and the slot still succeeds.
    stList.nTransformCount = 0;
    log.Clear();
    EXPECT_TRUE(plugin.SR_Rotate(&stList));
    EXPECT_EQ(2u, log.Lines().size()) << log.All();
}

}  // namespace

// ------------------------------------------------------ stand-in library

namespace {

using PlayOrvPluginViewKavloTest = vidratest::KavloPluginFixture;

// Sub-ports come from the library, their parameters go there and back, the
// three PTZ points arrive in their order (the stand-in adds the first point's
// x and the second's y to the third's), and the getters pass on its values.
TEST_F(PlayOrvPluginViewKavloTest, FisheyeSubPortsParametersAndPointsGoThroughTheLibrary) {
    CPlayOrvPlugin plugin;
    UINT uFirst = 0;
    UINT uSecond = 0;
    ASSERT_TRUE(plugin.FishEyeGetSubPort(&uFirst, 1, 2));
    ASSERT_TRUE(plugin.FishEyeGetSubPort(&uSecond, 1, 3));
    EXPECT_NE(uFirst, uSecond);

    // The plugin hands the player library its own 128-byte record: the
    // client's 104 bytes, then 24 more, all of which come back.
    struct LibraryRecord {
        // Has to stay the first member. The slots are given &set.st, and the library works on 128
        // bytes from that address, so the tail must follow directly.
        VIDRA::FishEyeFecParam st;
        unsigned char abyTail[24] = {};
    };
    LibraryRecord set;
    set.st.nUpDateType = 3;
    set.st.fZoom = 2.5f;
    set.st.nAlpha = 200;
    set.st.nCut = 9;
    // The very last byte, 104 + 23 = 127 from the start. Getting it back shows that the record
    // travels at its full length.
    set.abyTail[23] = 0x77;
    static_assert(sizeof(LibraryRecord) == 128, "the player library's record");
    ASSERT_TRUE(plugin.FishEyeSetParam(uSecond, &set.st));
    LibraryRecord got;
    ASSERT_TRUE(plugin.FishEyeGetParam(uSecond, &got.st));
    EXPECT_EQ(3u, got.st.nUpDateType);
    EXPECT_FLOAT_EQ(2.5f, got.st.fZoom);
    EXPECT_EQ(200, got.st.nAlpha);
    EXPECT_EQ(9u, got.st.nCut);
    EXPECT_EQ(0x77, got.abyTail[23]);

    // Start values that the expected sums cannot produce, so an output left unwritten would show.
    float fX = -1.0f;
    float fY = -1.0f;
    // x is 1.0 + 0.1 = 1.1 and y is 2.0 + 0.4 = 2.4. With the first two points swapped the results
    // would be 1.3 and 2.2.
    ASSERT_TRUE(plugin.FishEyePTZ2WindowEx(uFirst, uSecond, {0.1f, 0.2f}, {0.3f, 0.4f}, {1.0f, 2.0f}, &fX, &fY));
    EXPECT_FLOAT_EQ(1.1f, fX);
    EXPECT_FLOAT_EQ(2.4f, fY);

    ASSERT_TRUE(plugin.FishEyeSetCurrentPTZPort(uSecond));
    UINT uCurrent = 0;
    ASSERT_TRUE(plugin.FishEyeGetCurrentPTZPort(0.5f, 0.5f, &uCurrent));
    EXPECT_EQ(uSecond, uCurrent);

    // The value is given in thousandths: 1250 is read back as 1.25.
    m_api.KavloTest_SetValue(0, "FecViewParam", 1250, 0);
    float fValue = 0.0f;
    vidratest::LogCapture log;
    ASSERT_TRUE(plugin.FishEyeGetViewParam(uFirst, 4, &fValue));
    EXPECT_FLOAT_EQ(1.25f, fValue);
    EXPECT_TRUE(log.Contains(", fValue:1.250000] Orv_Vornex_FEC_GetViewParam is succeed.")) << log.All();

    // A deleted sub-port is gone for the library: its refusal maps as usual.
    ASSERT_TRUE(plugin.FishEyeDelPort(uFirst));
    // The first deletion succeeded, so this refusal comes from the library no longer knowing the
    // port. Its code 2 becomes 0x0E480002.
    EXPECT_FALSE(plugin.FishEyeDelPort(uFirst));
    EXPECT_EQ(0x0E480002u, Base::Error::GetLastError());
}

}  // namespace
