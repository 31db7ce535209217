// CPlayOrvPlugin on the stand-in player library Kavlo.dll, loaded as the
// library loads it; and the interface's slot order seen through a double.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>

#include "base/Error.h"
#include "base/LibraryPath.h"
#include "plugins/ORV_Dll_Loader.h"
#include "plugins/PlayOrvPlugin.h"
#include "support/LogCapture.h"
#include "support/RecordingPlugin.h"

namespace {

class PlayOrvPluginKavloTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORV_Dll_Loader::unloadDll();
        ASSERT_TRUE(ORV_Dll_Loader::loadDll());
    }
    void TearDown() override { ORV_Dll_Loader::unloadDll(); }
};

TEST_F(PlayOrvPluginKavloTest, PortsComeFromTheLibraryAndItsErrorsAreMapped) {
    LONG nFirst = 0;
    {
        CPlayOrvPlugin plugin;
        CPlayOrvPlugin second;
        vidratest::LogCapture log;
        // The stand-in does not play yet: its error 34 maps to 0x0E480022.
        EXPECT_FALSE(plugin.Play(nullptr));
        EXPECT_EQ(0x0E480022u, Base::Error::GetLastError());
        EXPECT_TRUE(log.Contains("] Orv_Vornex_Play is failed. errcode=0x0e480022")) << log.All();
        // Both ports are taken; the lowest free one goes next.
        ASSERT_TRUE(Orv_Vornex_GetPort(&nFirst));
        EXPECT_GT(nFirst, 2);
        Orv_Vornex_FreePort(nFirst);
    }
    // Destruction gave both ports back.
    LONG nAfter = 0;
    ASSERT_TRUE(Orv_Vornex_GetPort(&nAfter));
    EXPECT_LT(nAfter, nFirst);
    Orv_Vornex_FreePort(nAfter);
}

TEST_F(PlayOrvPluginKavloTest, UnloadWaitsForTheLastPluginAndALoadInBetweenReusesTheLibrary) {
    auto* pPlugin = new CPlayOrvPlugin();
    {
        vidratest::LogCapture log;
        ORV_Dll_Loader::unloadDll();
        EXPECT_TRUE(log.Contains("unloadDll is deferred, iPlayerObjects:1.")) << log.All();
    }
    EXPECT_NE(nullptr, Orv_Vornex_FreePort.load());
    EXPECT_FALSE(Base::GetLibraryPath("Kavlo.dll", 0).empty());

    // Init again while the plugin lives: the loaded library is reused and the
    // unload is no longer due.
    EXPECT_TRUE(ORV_Dll_Loader::loadDll());
    auto* pSecond = new CPlayOrvPlugin();
    delete pPlugin;
    EXPECT_NE(nullptr, Orv_Vornex_GetPort.load());

    ORV_Dll_Loader::unloadDll();
    EXPECT_NE(nullptr, Orv_Vornex_GetPort.load());
    delete pSecond;  // the last one: now the library goes
    EXPECT_EQ(nullptr, Orv_Vornex_GetPort.load());
    EXPECT_TRUE(Base::GetLibraryPath("Kavlo.dll", 0).empty());
}

template <typename R, typename... A>
void CallWithDefaults(CPlayPluginBase* pPlugin, R (CPlayPluginBase::*pmf)(A...)) {
    std::tuple<std::decay_t<A>...> args{};
    std::apply([&](auto&... a) { (pPlugin->*pmf)(a...); }, args);
}

TEST(PlayPluginInterfaceTest, EverySlotReachesItsOwnOperationInSlotOrder) {
    vidratest::RecordingPlugin plugin;
    CPlayPluginBase* pBase = &plugin;
#define CALL_SLOT(slot, result, name, params) CallWithDefaults(pBase, &CPlayPluginBase::name);
    PLAY_PLUGIN_SLOTS(CALL_SLOT)
#undef CALL_SLOT
    const auto calls = plugin.Calls();
    ASSERT_EQ(109u, calls.size());
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(static_cast<int>(i), calls[i].first) << calls[i].second;
    EXPECT_EQ("SetWatermarkFont", calls.back().second);
    static_assert(!std::is_destructible<CPlayPluginBase>::value, "plugins are deleted through their own type");
    static_assert(std::is_final<CPlayOrvPlugin>::value, "the maker's plugin is final");
}

}  // namespace
