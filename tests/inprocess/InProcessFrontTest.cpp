// The stream front with the real in-process player: a recorded stream's input
// blocked by a refusing player library is ended by RefusedInput from another
// thread (which takes none of the front's locks), and a deletion waiting
// behind the blocked input goes on once it has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/CallBackManager.h"
#include "fronts/PlayStreamImpl.h"
#include "fronts/StreamPlayerFactory.h"
#include "inprocess/PlayNoProcessStream.h"
#include "inprocess/ScriptedPlugin.h"
#include "support/WaitFor.h"

namespace {

using namespace VIDRA;

// The library's in-process player, playing through a scripted plugin.
class CScriptedInProcessFactory : public CStreamPlayerFactory {
public:
    explicit CScriptedInProcessFactory(CPlayPluginBase& plugin) : m_plugin(plugin) {}
    CPlayStreamBase* Create(StreamPlayerKind eKind, CPlayStateCallBack* pCallBack, bool bDecode) override {
        if (eKind != StreamPlayerKind::kNoProcess) return nullptr;
        auto* pPlayer = new CPlayNoProcessStream(pCallBack, bDecode);
        pPlayer->Wrapper().SetPluginForTest(&m_plugin);
        return pPlayer;
    }
    bool PlayOrv(CPlayStreamBase&, const ORVStreamPlayParam&) override { return false; }
    bool PlayThird(CPlayStreamBase&, const ThirdStreamPlayParam&, SVAC_X509CertInfo) override { return false; }
    bool PlayNoProcess(CPlayStreamBase& player, const PlayStreamParam& param, SVAC_X509CertInfo cert) override {
        return static_cast<CPlayNoProcessStream&>(player).Play(param, cert);
    }
    bool GeneralInterface(int, int, int) override { return false; }

private:
    CPlayPluginBase& m_plugin;
};

TEST(InProcessFront, RefusedInputEndsABlockedInputAndTheDeletionBehindIt) {
    CCallBackManager::Instance().Init();
    vidratest::ScriptedPlugin plugin;
    CScriptedInProcessFactory factory(plugin);
    {
        CPlayStreamImpl front(nullptr, true, &factory);
        unsigned char abyHead[40] = {'W', 'Z', 'T', 'B'};
        PlayStreamParam param;
        param.iProcessMode = 3;
        param.enumType = 1;
        param.head_data = abyHead;
        param.head_data_size = sizeof(abyHead);
        ASSERT_TRUE(front.StartPlayStream(param));
        ASSERT_TRUE(front.IsPlay());
        plugin.Fail("InputStreamData");
        unsigned char aby[16] = {};
        std::atomic<int> iResult{-1};
        std::thread input([&] { iResult = static_cast<int>(front.InputStreamData(aby, sizeof(aby))); });
        ASSERT_TRUE(vidratest::WaitFor([&] { return plugin.Count("InputStreamData") >= 3; }));
        std::atomic<bool> bDeleted{false};
        std::thread deleter([&] {
            front.DelPlayStreamBase();
            bDeleted = true;
        });
        EXPECT_TRUE(vidratest::StaysFalse([&] { return bDeleted.load(); }, std::chrono::milliseconds(60)));
        front.RefusedInput(true);
        input.join();
        deleter.join();
        EXPECT_EQ(2, iResult.load());
        EXPECT_TRUE(bDeleted.load());
        EXPECT_FALSE(front.IsEnable());
    }
    CCallBackManager::Instance().UnInit();
}

}  // namespace
