// The eight registrations of CPlayOrvPlugin and their relays, against a
// scripted player library: what the library is given (relay or null, user
// value), which client function the relay calls after a refused
// re-registration, the draw setting, and the YUV relay's order of work.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeVornex.h"
#include "FakeVornexTest.h"
#include "base/Error.h"
#include "base/VpConfig.h"
#include "plugins/PlayOrvPlugin.h"
#include "support/LogCapture.h"

namespace {

using vidratest::FakeVornex;

// What the last client function saw: which one (1 or 2) and its user value.
int g_iCalled = 0;
void* g_pUser = nullptr;
// 1: the client function throws a std::exception after it has seen the call, 2: something else.
int g_iThrow = 0;
void Seen(int iWhich, void* pUser) {
    g_iCalled = iWhich;
    g_pUser = pUser;
    if (g_iThrow == 1) throw std::runtime_error("client function refused the call");
    if (g_iThrow == 2) throw 5;
}

template <int N>
void ClientYuv(KP_DISPLAY_INFO_YUV* p) {
    FakeVornex::Instance().Record("client YUV", "");
    Seen(N, p->pUser);
}
template <int N>
void ClientDraw(HDC, void* pUser) { Seen(N, pUser); }
template <int N>
void ClientEncType(void* pUser) { Seen(N, pUser); }
template <int N>
void ClientDecode(const char*, int, KP_FRAME_INFO*, void* pUser) { Seen(N, pUser); }
template <int N>
void ClientRunTime(KP_RUNTIME_INFO*, void* pUser) { Seen(N, pUser); }
template <int N>
void ClientAddition(KP_ADDITION_DATA_INFO*, void* pUser) { Seen(N, pUser); }
template <int N>
void ClientDisplay(KP_DISPLAY_INFO* p, void* pUser) { Seen(p->pUser == pUser ? N : -N, pUser); }
template <int N>
void ClientAudio(KP_AUDIO_DB_INFO*, void* pUser) { Seen(N, pUser); }

// Picks client function 1, 2 or none (0).
template <typename F>
F Pick(int iWhich, F f1, F f2) {
    return iWhich == 1 ? f1 : iWhich == 2 ? f2 : nullptr;
}

int g_aUsers[3];

struct Registration {
    const char* szName;
    const char* szFunction;
    std::function<void()> unbind;
    std::function<bool(CPlayOrvPlugin&, int iWhich)> reg;
    // Calls the relay as the player library would, with the plugin as user.
    std::function<void(std::uintptr_t relay, void* pPlugin)> fire;
    bool bStoredBefore;      // the pair is kept before the call (a refusal keeps the new pair)
    bool bRelayForNull;      // the null form registers the relay too
    bool bPluginForNull;     // the null form passes the plugin as user value
};

#define UNBIND(fn) [] { Orv_##fn.store(nullptr); }
template <typename Relay>
Relay As(std::uintptr_t relay) {
    return reinterpret_cast<Relay>(relay);
}

std::vector<Registration> Registrations() {
    return {
        {"SetDisplayCallBackYUV", "Vornex_SetDisplayCallBackYUV", UNBIND(Vornex_SetDisplayCallBackYUV),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetDisplayCallBackYUV(Pick<PluginDisplayYUVCB>(w, &ClientYuv<1>, &ClientYuv<2>), true,
                                            &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) {
             KP_DISPLAY_INFO_YUV stFrame{};
             stFrame.pUser = pPlugin;
             As<VORNEX_DISPLAY_YUV_CB>(r)(&stFrame);
         },
         true, false, true},
        {"SetDrawCallback", "Vornex_RegisterDrawFunEx", UNBIND(Vornex_RegisterDrawFunEx),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetDrawCallback(0, Pick<PluginDrawCB>(w, &ClientDraw<1>, &ClientDraw<2>), &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) { As<VORNEX_DRAW_CB>(r)(7, nullptr, pPlugin); }, false, false, false},
        {"SetEncTypeChangeCallBack", "Vornex_SetEncTypeChangeCallBack", UNBIND(Vornex_SetEncTypeChangeCallBack),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetEncTypeChangeCallBack(Pick<PluginEncTypeChangeCB>(w, &ClientEncType<1>, &ClientEncType<2>),
                                               &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) { As<VORNEX_PORT_CB>(r)(7, pPlugin); }, true, true, true},
        {"SetDecodeDataCallBack", "Vornex_SetDecCallBackExMend", UNBIND(Vornex_SetDecCallBackExMend),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetDecodeDataCallBack(Pick<PluginDecodeDataCB>(w, &ClientDecode<1>, &ClientDecode<2>),
                                            &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) { As<VORNEX_DEC_CB>(r)(7, nullptr, 0, nullptr, pPlugin, 0, 0); }, true,
         false, true},
        {"SetRunTimeInfoCallBackEx", "Vornex_SetRunTimeInfoCallBackEx", UNBIND(Vornex_SetRunTimeInfoCallBackEx),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetRunTimeInfoCallBackEx(2, Pick<PluginRunTimeInfoCB>(w, &ClientRunTime<1>, &ClientRunTime<2>),
                                               &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) { As<VORNEX_RUNTIME_INFO_CB>(r)(7, nullptr, pPlugin); }, false, true,
         true},
        {"SetAdditionDataCallBack", "Vornex_SetAdditionDataCallBack", UNBIND(Vornex_SetAdditionDataCallBack),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetAdditionDataCallBack(
                 1, Pick<PluginAdditionDataCB>(w, &ClientAddition<1>, &ClientAddition<2>), &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) { As<VORNEX_ADDITION_DATA_CB>(r)(7, nullptr, pPlugin); }, true, false,
         false},
        {"SetDisplayCallBack", "Vornex_SetDisplayCallBackEx", UNBIND(Vornex_SetDisplayCallBackEx),
         [](CPlayOrvPlugin& p, int w) {
             return p.SetDisplayCallBack(Pick<PluginDisplayCB>(w, &ClientDisplay<1>, &ClientDisplay<2>),
                                         &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) {
             KP_DISPLAY_INFO stFrame{};
             stFrame.pUser = pPlugin;
             As<VORNEX_DISPLAY_EX_CB>(r)(&stFrame);
         },
         true, false, true},
        {"RegisterAudioPlayDBCallBack", "Vornex_RegisterAudioPlayDBCallBackEx",
         UNBIND(Vornex_RegisterAudioPlayDBCallBackEx),
         [](CPlayOrvPlugin& p, int w) {
             return p.RegisterAudioPlayDBCallBack(3, Pick<PluginAudioPlayDBCB>(w, &ClientAudio<1>, &ClientAudio<2>),
                                                  &g_aUsers[w]);
         },
         [](std::uintptr_t r, void* pPlugin) { As<VORNEX_AUDIO_DB_CB>(r)(7, nullptr, pPlugin); }, false, false,
         true},
    };
}

class PlayOrvPluginCallbackTest : public vidratest::FakeVornexTest {
protected:
    void SetUp() override {
        FakeVornexTest::SetUp();
        g_iCalled = 0;
        g_pUser = nullptr;
    }
    // The relay and user value of the last registration through szFunction.
    static std::pair<std::uintptr_t, std::uintptr_t> Registered(const std::string& strFunction) {
        std::pair<std::uintptr_t, std::uintptr_t> seen{0, 0};
        for (const vidratest::FakeCall& call : Fake().Calls()) {
            if (call.strName != strFunction) continue;
            EXPECT_EQ(2u, call.vecPointers.size()) << strFunction;
            if (call.vecPointers.size() == 2) seen = {call.vecPointers[0], call.vecPointers[1]};
        }
        return seen;
    }
};

TEST_F(PlayOrvPluginCallbackTest, EachRegistrationHandsARelayAndKeepsItsPairAsItsKindDoes) {
    for (const Registration& row : Registrations()) {
        SCOPED_TRACE(row.szName);
        Fake().Reset();
        CPlayOrvPlugin plugin;
        const auto uPlugin = reinterpret_cast<std::uintptr_t>(&plugin);

        // Success: the library holds a relay and the plugin, never the client's function.
        ASSERT_TRUE(row.reg(plugin, 1));
        const auto registered = Registered(row.szFunction);
        ASSERT_NE(0u, registered.first);
        EXPECT_NE(reinterpret_cast<std::uintptr_t>(&ClientDraw<1>), registered.first);
        EXPECT_EQ(uPlugin, registered.second);
        g_iCalled = 0;
        row.fire(registered.first, &plugin);
        EXPECT_EQ(1, g_iCalled);
        EXPECT_EQ(&g_aUsers[1], g_pUser);
        // A null user value in the call reaches nobody.
        g_iCalled = 0;
        row.fire(registered.first, nullptr);
        EXPECT_EQ(0, g_iCalled);

        // A refused re-registration: false with the mapped code; the relay
        // then calls the new function where the pair is kept before the call.
        Fake().SetResult(row.szFunction, 0);
        Fake().SetLastError(9);
        EXPECT_FALSE(row.reg(plugin, 2));
        EXPECT_EQ(0x0E480009u, Base::Error::GetLastError());
        row.fire(registered.first, &plugin);
        EXPECT_EQ(row.bStoredBefore ? 2 : 1, g_iCalled);
        EXPECT_EQ(row.bStoredBefore ? &g_aUsers[2] : &g_aUsers[1], g_pUser);

        // The null form.
        Fake().SetResult(row.szFunction, 1);
        EXPECT_TRUE(row.reg(plugin, 0));
        const auto removed = Registered(row.szFunction);
        EXPECT_EQ(row.bRelayForNull, removed.first != 0);
        EXPECT_EQ(row.bPluginForNull ? uPlugin : 0u, removed.second);

        // Unbound: no call, the missing-function code.
        row.unbind();
        Fake().ClearCalls();
        EXPECT_FALSE(row.reg(plugin, 1));
        EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
        EXPECT_EQ(0, Fake().CountOf(row.szFunction));
        Fake().Install();
    }
}

// A client function that throws inside a relay (on the player library's
// thread) is caught there: the exception's text is logged at error, the relay
// returns to the library, and the next call reaches the function again.
TEST_F(PlayOrvPluginCallbackTest, AClientFunctionThatThrowsIsLoggedAndTheRelayReturns) {
    const std::pair<int, const char*> throws[] = {
        {1, "a callback threw: client function refused the call"},
        {2, "a callback threw an exception that is not a std::exception."}};
    for (const Registration& row : Registrations()) {
        for (const auto& kind : throws) {
            SCOPED_TRACE(std::string(row.szName) + " " + kind.second);
            Fake().Reset();
            CPlayOrvPlugin plugin;
            ASSERT_TRUE(row.reg(plugin, 1));
            const auto registered = Registered(row.szFunction);
            vidratest::LogCapture log;
            g_iCalled = 0;
            g_iThrow = kind.first;
            EXPECT_NO_THROW(row.fire(registered.first, &plugin));
            g_iThrow = 0;
            EXPECT_EQ(1, g_iCalled);
            bool bLogged = false;
            for (const vidratest::LogLine& line : log.Lines()) {
                if (line.text.find(kind.second) == std::string::npos) continue;
                bLogged = true;
                EXPECT_EQ(5, line.level) << line.text;  // error
            }
            EXPECT_TRUE(bLogged) << log.All();
            g_iCalled = 0;
            row.fire(registered.first, &plugin);
            EXPECT_EQ(1, g_iCalled);
        }
    }
}

// The draw setting: 0 registers the null callback and still succeeds; -1 (not
// configured) and 1 let the function through.
TEST_F(PlayOrvPluginCallbackTest, DrawSettingZeroRegistersNothingButSucceeds) {
    for (int iSetting : {0, -1, 1}) {
        SCOPED_TRACE(iSetting);
        Fake().Reset();
        CVpConfig::m_iIsOpenDrawCallbak = iSetting;
        CPlayOrvPlugin plugin;
        vidratest::LogCapture log;
        EXPECT_TRUE(plugin.SetDrawCallback(2, &ClientDraw<1>, &g_aUsers[1]));
        EXPECT_TRUE(log.Contains("[Handle:0, m_lPlayPort:7, nRegionNum:2, CVpConfig::m_iIsOpenDrawCallbak:" +
                                 std::to_string(iSetting) + "] SetDrawCallback is Called."))
            << log.All();
        const auto registered = Registered("Vornex_RegisterDrawFunEx");
        EXPECT_EQ(iSetting != 0, registered.first != 0);
        EXPECT_EQ((std::vector<std::string>{iSetting != 0 ? "2,ptr,ptr" : "2,null,null"}),
                  Fake().ArgsOf("Vornex_RegisterDrawFunEx"));
        if (registered.first != 0) {
            g_iCalled = 0;
            As<VORNEX_DRAW_CB>(registered.first)(7, nullptr, &plugin);
            EXPECT_EQ(1, g_iCalled);
        }
    }
}

// The YUV relay: a frame with no caller's function and no pending snapshot
// goes to nobody; with a pending snapshot its pictures come first, then the
// caller's function gets the frame with its own user value.
TEST_F(PlayOrvPluginCallbackTest, YuvRelayTakesPendingPicturesBeforeTheCallerSeesTheFrame) {
    CPlayOrvPlugin plugin;
    PluginSnapshotParam stParam;
    stParam.stModeParam.enumSnapMode = 2;
    stParam.stModeParam.iSnapTimes = 2;
    ASSERT_TRUE(plugin.SnapShot(&stParam, nullptr, nullptr));
    const auto registered = Registered("Vornex_SetDisplayCallBackYUV");
    ASSERT_NE(0u, registered.first);
    const auto relay = As<VORNEX_DISPLAY_YUV_CB>(registered.first);

    Fake().ClearCalls();
    KP_DISPLAY_INFO_YUV stFrame{};
    stFrame.pUser = &plugin;
    relay(&stFrame);  // the pending snapshot: two pictures, nobody else
    EXPECT_EQ((std::vector<std::string>{"Vornex_ConvertToJpegFile", "Vornex_ConvertToJpegFile"}), Fake().Names());
    Fake().ClearCalls();
    stFrame.pUser = &plugin;
    relay(&stFrame);  // no flag, no snapshot: dropped
    EXPECT_TRUE(Fake().Names().empty());

    // The caller's own function, then a snapshot of the next frame.
    ASSERT_TRUE(plugin.SetDisplayCallBackYUV(&ClientYuv<1>, true, &g_aUsers[1]));
    stParam.stModeParam.iSnapTimes = 1;
    ASSERT_TRUE(plugin.SnapShot(&stParam, nullptr, nullptr));
    Fake().ClearCalls();
    stFrame.pUser = &plugin;
    relay(&stFrame);
    EXPECT_EQ((std::vector<std::string>{"Vornex_ConvertToJpegFile", "client YUV"}), Fake().Names());
    EXPECT_EQ(&g_aUsers[1], g_pUser);

    // The two warnings of a frame without record or plugin.
    vidratest::LogCapture log;
    relay(nullptr);
    stFrame.pUser = nullptr;
    relay(&stFrame);
    EXPECT_TRUE(log.Contains("SnapDisplayCallBackYUV is failed, pstDisplayInfo is NULL. errcode=0x0e480063"));
    EXPECT_TRUE(log.Contains("SnapDisplayCallBackYUV is failed, pPlayOrvPlugin is NULL. errcode=0x0e480063"));
}

}  // namespace
