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
    // A null user value draws nothing.
    NewDC(400, 300);
    CPlayNoProcessStream::DrawCallBackFun0(m_hdc, nullptr);
    EXPECT_EQ(0, CountDrawn(0, 0, 400, 300));
}

}  // namespace
