// The in-process player's draw callbacks on a real device context: the region
// shape lies above the graphs of its key, and each callback draws its own key.
#include <gtest/gtest.h>

#include <string>

#include "inprocess/PlayNoProcessStream.h"
#include "support/DcFixture.h"

namespace {

using namespace VIDRA;

std::string Rect(const char* szColor, const char* szPoints) {
    return std::string("<sharp><type>1</type><solid>1</solid><color>") + szColor + "</color><point>" + szPoints +
           "</point><ovalsolid>1</ovalsolid></sharp>";
}

class PlayNoProcessStreamDraw : public vidratest::DcFixture {};

TEST_F(PlayNoProcessStreamDraw, RegionShapeOnTopAndKeysApart) {
    CPlayNoProcessStream player(nullptr, true);
    int iId = 0;
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    const COLORREF green = RGB(0, 255, 0);
    // The region shape is stored first but still drawn over the later graph.
    player.SetRegion(0, Rect("16711680", "100,100;200,200"));   // blue (0x00BBGGRR)
    player.DrawGraph(0, iId, Rect("255", "50,50;150,150"));     // red
    player.DrawGraph(1, iId, Rect("65280", "250,20;350,80"));   // green, zoom window only
    CPlayNoProcessStream::DrawCallBackFun0(m_hdc, &player);
    EXPECT_EQ(blue, GetPixel(m_hdc, 120, 120));  // the overlap
    EXPECT_EQ(red, GetPixel(m_hdc, 70, 70));
    EXPECT_EQ(0, CountPixels(250, 20, 350, 80, green));
    CPlayNoProcessStream::DrawCallBackFun1(m_hdc, &player);
    EXPECT_EQ(green, GetPixel(m_hdc, 300, 50));
    // A changed graph is drawn as its new text says.
    NewDC(400, 300);
    player.DrawGraph(0, iId, Rect("255", "300,200;380,280"));  // red
    ASSERT_TRUE(player.ModGraph(0, iId, Rect("65280", "300,200;380,280"), true));
    CPlayNoProcessStream::DrawCallBackFun0(m_hdc, &player);
    EXPECT_EQ(green, GetPixel(m_hdc, 340, 240));
    // A null user value draws nothing.
    NewDC(400, 300);
    CPlayNoProcessStream::DrawCallBackFun0(m_hdc, nullptr);
    EXPECT_EQ(0, CountDrawn(0, 0, 400, 300));
}

}  // namespace

// The store under load: display threads draw frames while the client adds,
// changes and removes shapes and stops and restarts the player. Run under
// ThreadSanitizer, it shows that the store's lock covers every reader.
#include <atomic>
#include <thread>

#include "core/CallBackManager.h"
#include "inprocess/ScriptedPlugin.h"

namespace {

TEST_F(PlayNoProcessStreamDraw, StoreChangesAgainstFramesStayConsistent) {
    VIDRA::CCallBackManager::Instance().Init();
    vidratest::ScriptedPlugin plugin;
    {
        VIDRA::CPlayNoProcessStream player(nullptr, true);
        player.Wrapper().SetPluginForTest(&plugin);
        unsigned char abyHead[40] = {'W', 'Z', 'T', 'B'};
        VIDRA::PlayStreamParam param;
        param.head_data = abyHead;
        param.head_data_size = sizeof(abyHead);
        ASSERT_TRUE(player.Play(param, VIDRA::SVAC_X509CertInfo()));
        std::atomic<bool> bStop{false};
        std::vector<std::thread> vecFrames;
        for (int t = 0; t < 2; ++t) {
            vecFrames.emplace_back([&, t] {
                HDC hdc = CreateMemoryDC(64, 48);
                while (!bStop) {
                    if (t == 0) VIDRA::CPlayNoProcessStream::DrawCallBackFun0(hdc, &player);
                    else VIDRA::CPlayNoProcessStream::DrawCallBackFun1(hdc, &player);
                }
                DeleteDC(hdc);
            });
        }
        for (int i = 0; i < 300; ++i) {
            int iId = 0;
            player.DrawGraph(i % 2, iId, Rect("255", ("1,1;" + std::to_string(10 + i % 40) + ",20").c_str()));
            player.ModGraph(i % 2, iId, Rect("65280", "2,2;30,30"), true);
            if (i % 3 == 0) player.ModGraph(i % 2, iId, "", false);
            player.SetRegion(i % 2, Rect("16711680", "5,5;9,9"));
            if (i % 50 == 0) {
                player.Stop();
                ASSERT_TRUE(player.Play(param, VIDRA::SVAC_X509CertInfo()));
            }
        }
        bStop = true;
        for (std::thread& th : vecFrames) th.join();
    }
    VIDRA::CCallBackManager::Instance().UnInit();
}

}  // namespace
