// CPlayORVLocalFile's overlay store and its draw callback: the point-text
// test and the text escape, DrawGraph ids, ModGraph, cancels and counts, and
// the shapes the callback draws on a memory device context (region under
// graphs, graphs by id, each key on its own window), also on frames the
// stand-in shows while clients change the store and stop the play.
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "gdi/WinGdi.h"
#include "localfile/GraphText.h"
#include "localfile/PlayingFixture.h"
#include "overlay/SharpParser.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace vidratest;
using VIDRA::CPlayORVLocalFile;

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;

// A filled rectangle from (l, t) to (r, b) in a GDI colour.
std::string Box(COLORREF color, int l, int t, int r, int b) {
    return "<sharp><type>1</type><solid>1</solid><color>" + std::to_string(color) + "</color><point>" +
           std::to_string(l) + "," + std::to_string(t) + ";" + std::to_string(r) + "," + std::to_string(b) +
           "</point><ovalsolid>1</ovalsolid></sharp>";
}

TEST(GraphText, PointTextTest) {
    struct Case {
        const char* szXml;
        bool bFound;
        bool bAccepted;
    };
    const Case cases[] = {
        {"<point>10,20;30,40</point>", true, true},
        {"<point>10,20</point>", true, true},
        {"<point>10;20</point>", true, true},
        {"<a><point>1,2;3,4;5,6</point></a>", true, true},
        {"<point></point>", true, false},
        {"<point>10,;20,30</point>", true, false},
        {"<point>,10;20,30</point>", true, false},
        {"<point>10,20;,30</point>", true, false},
        {"<point>10,20;30,</point>", true, false},
        {"<point>10</point>", true, false},
        {"<point>10,20;30,40", false, false},
        {"10,20;30,40</point>", false, false},
        {"</point><point>10,20;30,40", false, false},  // the closing tag first: missing
        {"</point>x<point>10,20;30,40</point>", true, true},
    };
    for (const Case& c : cases) {
        std::string strPoint;
        const bool bFound = VIDRA::PointTextOf(c.szXml, &strPoint);
        EXPECT_EQ(c.bFound, bFound) << c.szXml;
        EXPECT_EQ(c.bAccepted, bFound && VIDRA::PointTextAccepted(strPoint)) << c.szXml;
    }
}

TEST(GraphText, TextPartIsEscapedOnlyWhereNeeded) {
    EXPECT_EQ("a&lt;b&gt;&gt;", VIDRA::EscapeAngleBrackets("a<b>>"));
    const struct {
        const char* szIn;
        const char* szStored;
    } cases[] = {
        {"<sharp><text>a<b</text></sharp>", "<sharp><text>a&lt;b</text></sharp>"},
        {"<sharp><text>x>y</text><text>1<2</text></sharp>", "<sharp><text>x&gt;y</text><text>1<2</text></sharp>"},
        {"<sharp><text>plain &amp; fine</text></sharp>", "<sharp><text>plain &amp; fine</text></sharp>"},
        {"<sharp><text>open</sharp>", "<sharp><text>open</sharp>"},
        {"<sharp></text><text>a<b</sharp>", "<sharp></text><text>a<b</sharp>"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.szStored, VIDRA::StoredGraphText(c.szIn)) << c.szIn;
    const std::string strStored = VIDRA::StoredGraphText("<sharp><type>7</type><point>1,1</point><text>a<b</text></sharp>");
    EXPECT_EQ("a<b", VIDRA::ParseSharpText(strStored, VIDRA::SharpParseForm::kRecordFile).text) << "drawn with the sign";
}

class OrvLocalFileOverlayTest : public PlayingFixture {
protected:
    void TearDown() override {
        if (m_hdc != nullptr) DeleteDC(m_hdc);
        PlayingFixture::TearDown();
    }
    // The player's key drawn by the draw callback on a fresh 200 x 150 context.
    HDC DrawKey(CPlayORVLocalFile* pPlayer, std::uint32_t uKey) {
        if (m_hdc != nullptr) DeleteDC(m_hdc);
        m_hdc = CreateMemoryDC(200, 150);
        VIDRA::DrawFunUserData stRecord;
        stRecord.Publish(pPlayer, uKey);
        CPlayORVLocalFile::DrawFunCallBack(0, m_hdc, &stRecord);
        return m_hdc;
    }
    // A region and shapes on a playing file, started directly or prepared,
    // seen in a presented frame.
    void ShapesAreDrawn(bool bPrepared);
    HDC m_hdc = nullptr;
};

TEST_F(OrvLocalFileOverlayTest, DrawGraphHandsOutIdsForAcceptedTexts) {
    CRecorder recorder;
    auto pIdle = MakePlayer(&recorder);
    int iId = -5;
    EXPECT_FALSE(pIdle->DrawGraph(0, iId, Box(kRed, 1, 1, 9, 9)));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());
    EXPECT_EQ(-1, pIdle->GetGraphNum(0));
    EXPECT_TRUE(pIdle->SetRegion(0, "r")) << "regions work in every state";
    EXPECT_EQ("r", pIdle->GetRegion(0));

    auto pPlayer = Playing(&recorder);
    const struct {
        const char* szPoint;
        int iId;  // 0: refused
    } cases[] = {
        {"<point>10,20;30,40</point>", 1}, {"<point>10,20;30,40</point>", 2}, {"<point>10,20", 0},
        {"<point>10,;20,30</point>", 0},   {"<point>10,20</point>", 3},      {"<point>10;20</point>", 4},
        {"<point>,1;2,3</point>", 0},      {"</point><point>1,2;3,4", 0},   {"<point>1,2;3,4</point>", 5},
    };
    for (const auto& c : cases) {
        iId = -5;
        Base::Error::SetLastError(0);
        const bool bOk = pPlayer->DrawGraph(2, iId, std::string("<sharp><type>0</type>") + c.szPoint + "</sharp>");
        EXPECT_EQ(c.iId != 0, bOk) << c.szPoint;
        EXPECT_EQ(c.iId != 0 ? c.iId : -5, iId) << c.szPoint;
        EXPECT_EQ(c.iId != 0 ? 0u : VIDRA::kShapeNoPoint, Base::Error::GetLastError()) << c.szPoint;
    }
    EXPECT_EQ(5u, pPlayer->GetGraphList(2).size());
    EXPECT_TRUE(pPlayer->GetGraphList(0).empty());

    // A raw '<' in the text is stored escaped.
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, "<sharp><type>7</type><point>5,5</point><text>a<b</text></sharp>"));
    EXPECT_EQ("<sharp><type>7</type><point>5,5</point><text>a&lt;b</text></sharp>",
              pPlayer->GetGraphList(0).begin()->second);
    EXPECT_EQ(6, pPlayer->GetGraphNum(0)) << "graphs of every key";
}

TEST_F(OrvLocalFileOverlayTest, ModGraphChangesRemovesAndRecreates) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    int iId = 0;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kRed, 1, 1, 9, 9)));
    const std::string strNew = Box(kBlue, 2, 2, 8, 8);
    struct Case {
        int iId;
        std::string strText;
        bool bAdd, bRecreate, bResult;
        std::size_t uGraphs;
    };
    const Case cases[] = {
        {1, strNew, true, false, true, 2},                      // replaced
        {1, "", true, false, false, 2},                         // an empty text changes nothing
        {2, "", false, false, true, 1},                         // removed, text not looked at
        {2, strNew, true, false, false, 1},                     // not stored
        {7, strNew, true, true, false, 2},                      // re-created under id 7
        {8, "<sharp><point>1</point></sharp>", true, true, false, 2},  // a refused text re-creates nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bResult, pPlayer->ModGraph(0, c.iId, c.strText, c.bAdd, c.bRecreate)) << c.iId;
        EXPECT_EQ(c.uGraphs, pPlayer->GetGraphList(0).size()) << c.iId;
    }
    EXPECT_EQ(strNew, pPlayer->GetGraphList(0).begin()->second);
    EXPECT_EQ(strNew, pPlayer->GetGraphList(0).rbegin()->second);
    EXPECT_EQ(7, pPlayer->GetGraphList(0).rbegin()->first.graph_id);
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kGreen, 1, 1, 2, 2)));
    EXPECT_EQ(8, iId) << "ids go on above a re-created graph";
    // Re-created below the counter: the counter stays, no id is handed out twice.
    EXPECT_FALSE(pPlayer->ModGraph(0, 2, strNew, true, true));
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kGreen, 1, 1, 2, 2)));
    EXPECT_EQ(9, iId);
    EXPECT_EQ(5u, pPlayer->GetGraphList(0).size());

    pPlayer->StopPlay();
    EXPECT_FALSE(pPlayer->ModGraph(0, 1, strNew, true, false));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());
}

// Graph ids are ordered unsigned: a graph re-created under id -1 comes after
// graph 1 in the list and is drawn over it.
TEST_F(OrvLocalFileOverlayTest, AGraphReCreatedUnderMinusOneIsDrawnOverGraphOne) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    int iId = 0;
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kRed, 10, 10, 100, 100)));
    ASSERT_EQ(1, iId);
    EXPECT_FALSE(pPlayer->ModGraph(0, -1, Box(kBlue, 50, 50, 150, 120), true, true));  // re-created
    const VIDRA::GraphMap mapGraphs = pPlayer->GetGraphList(0);
    std::vector<int> vecIds;
    for (const auto& entry : mapGraphs) vecIds.push_back(entry.first.graph_id);
    EXPECT_EQ((std::vector<int>{1, -1}), vecIds);
    HDC hdc = DrawKey(pPlayer.get(), 0);
    EXPECT_EQ(kRed, GetPixel(hdc, 20, 20));
    EXPECT_EQ(kBlue, GetPixel(hdc, 60, 60)) << "graph -1 over graph 1";
}

TEST_F(OrvLocalFileOverlayTest, CancelsClearTheirStore) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    int iId = 0;
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kRed, 1, 1, 9, 9)));
    ASSERT_TRUE(pPlayer->DrawGraph(1, iId, Box(kRed, 1, 1, 9, 9)));
    ASSERT_TRUE(pPlayer->SetRegion(0, "region0"));
    ASSERT_TRUE(pPlayer->SetRegion(1, "region1"));
    EXPECT_TRUE(pPlayer->RegisterDrawFun(false, 0, false, kWindow));
    EXPECT_EQ(2, pPlayer->GetGraphNum(7));
    EXPECT_TRUE(pPlayer->RegisterDrawFun(true, 0, true, kWindow));
    EXPECT_TRUE(pPlayer->GetRegion(0).empty() && pPlayer->GetRegion(1).empty());
    EXPECT_EQ(2, pPlayer->GetGraphNum(0)) << "graphs stay";
    EXPECT_TRUE(pPlayer->RegisterDrawFun(true, 0, false, kWindow));
    EXPECT_EQ(0, pPlayer->GetGraphNum(0));
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kRed, 1, 1, 9, 9)));
    EXPECT_EQ(1, iId);
    // A new start empties both stores; ids go on.
    ASSERT_TRUE(pPlayer->SetRegion(0, "region0"));
    ASSERT_TRUE(Start(*pPlayer, WriteFile(Spec(50))));
    EXPECT_EQ(0, pPlayer->GetGraphNum(0));
    EXPECT_TRUE(pPlayer->GetRegion(0).empty());
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kRed, 1, 1, 9, 9)));
    EXPECT_EQ(2, iId);
    pPlayer->StopPlay();
    EXPECT_FALSE(pPlayer->RegisterDrawFun(true, 0, false, kWindow));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileOverlayTest, RegionUnderGraphsByIdEachKeyOnItsWindow) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    ASSERT_TRUE(pPlayer->SetRegion(0, Box(kRed, 10, 10, 100, 100)));
    int iId = 0;
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kGreen, 50, 50, 150, 120)));
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kBlue, 80, 80, 190, 140)));
    ASSERT_TRUE(pPlayer->DrawGraph(1, iId, Box(kBlue, 0, 0, 30, 30)));
    ASSERT_TRUE(pPlayer->SetRegion(1, Box(kGreen, 150, 0, 199, 40)));

    HDC hdc = DrawKey(pPlayer.get(), 0);
    EXPECT_EQ(kRed, GetPixel(hdc, 20, 20));     // region alone
    EXPECT_EQ(kGreen, GetPixel(hdc, 60, 60));   // graph 1 over the region
    EXPECT_EQ(kBlue, GetPixel(hdc, 90, 90));    // graph 2 over graph 1 and the region
    EXPECT_EQ(kGreen, GetPixel(hdc, 120, 70));  // graph 1 alone
    EXPECT_EQ(0u, GetPixel(hdc, 5, 5)) << "key 1's graph is not on the play window";
    EXPECT_EQ(0u, GetPixel(hdc, 170, 20)) << "key 1's region is not on the play window";

    hdc = DrawKey(pPlayer.get(), 1);
    EXPECT_EQ(kBlue, GetPixel(hdc, 5, 5));
    EXPECT_EQ(kGreen, GetPixel(hdc, 170, 20));
    EXPECT_EQ(0u, GetPixel(hdc, 40, 40)) << "key 0's region is not on the zoom window";
    EXPECT_EQ(0u, GetPixel(hdc, 90, 90));

    hdc = DrawKey(nullptr, 0);  // a cleared record draws nothing
    EXPECT_EQ(0u, GetPixel(hdc, 20, 20));
    CPlayORVLocalFile::DrawFunCallBack(0, hdc, nullptr);
    EXPECT_EQ(0u, GetPixel(hdc, 20, 20));
}

// The zoom window's draw callback, as registered with the player, draws the
// zoom key's shapes and not the play window's.
TEST_F(OrvLocalFileOverlayTest, TheZoomWindowDrawsTheZoomKeysShapes) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    int iId = 0;
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kRed, 10, 10, 40, 40)));
    ASSERT_TRUE(pPlayer->DrawGraph(1, iId, Box(kGreen, 100, 100, 140, 140)));
    ASSERT_TRUE(pPlayer->EnterDigitalZoom(reinterpret_cast<HWND>(0x7001), false));
    const std::vector<std::string> vecDraw = ArgsOf("Vornex_RegisterDrawFunEx");  // "region,function,user"
    ASSERT_EQ(1u, vecDraw.size());
    void* pUser = reinterpret_cast<void*>(std::stoull(vecDraw[0].substr(vecDraw[0].rfind(',') + 1), nullptr, 16));
    if (m_hdc != nullptr) DeleteDC(m_hdc);
    m_hdc = CreateMemoryDC(200, 150);
    CPlayORVLocalFile::DrawFunCallBack(0, m_hdc, pUser);
    EXPECT_EQ(kGreen, GetPixel(m_hdc, 120, 120));
    EXPECT_EQ(0u, GetPixel(m_hdc, 20, 20));
    ASSERT_TRUE(pPlayer->LeaveDigtalZoom());
}

// The pixel at (x, y) of a PNG file as a GDI colour; CLR_INVALID when unreadable.
COLORREF PngPixel(const std::string& strPath, int x, int y) {
    cairo_surface_t* pSurface = cairo_image_surface_create_from_png(strPath.c_str());
    COLORREF color = CLR_INVALID;
    if (cairo_surface_status(pSurface) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(pSurface) &&
        y < cairo_image_surface_get_height(pSurface)) {
        cairo_surface_flush(pSurface);
        const unsigned char* p =
            cairo_image_surface_get_data(pSurface) + y * cairo_image_surface_get_stride(pSurface) + 4 * x;
        color = static_cast<COLORREF>(p[2]) | static_cast<COLORREF>(p[1]) << 8 | static_cast<COLORREF>(p[0]) << 16;
    }
    cairo_surface_destroy(pSurface);
    return color;
}

// By either start: the prepared one draws the play window's shapes too.
TEST_F(OrvLocalFileOverlayTest, ShapesAreDrawnOnThePlayingFile) {
    for (bool bPrepared : {false, true}) {
        SCOPED_TRACE(bPrepared ? "prepared start" : "start");
        ShapesAreDrawn(bPrepared);
    }
}

void OrvLocalFileOverlayTest::ShapesAreDrawn(bool bPrepared) {
    CRecorder recorder;
    std::unique_ptr<CPlayORVLocalFile> pPlayer;  // 160 x 120
    if (bPrepared) {
        pPlayer = MakePlayer(&recorder);
        const std::string strFile = WriteFile(Spec(250));
        ASSERT_TRUE(pPlayer->FramePreparePlay(strFile));
        ASSERT_TRUE(pPlayer->FrameGetLocalFileTime(strFile));
        ASSERT_TRUE(pPlayer->FrameStartPlay(strFile, kWindow));
    } else {
        pPlayer = Playing(&recorder);
    }
    ASSERT_TRUE(pPlayer->SetRegion(0, Box(kRed, 20, 30, 100, 100)));
    int iId = 0;
    ASSERT_TRUE(pPlayer->DrawGraph(0, iId, Box(kBlue, 60, 60, 140, 110)));
    ASSERT_TRUE(pPlayer->DrawGraph(1, iId, Box(kGreen, 0, 0, 159, 119)));  // the zoom window's only
    const std::string strPng = ::testing::TempDir() + "/vidra_overlay_" + std::to_string(getpid()) + ".png";
    m_vecFiles.push_back(strPng);
    auto written = std::async(std::launch::async,
                              [&] { return m_api.KavloTest_WritePresentedPng(Port(*pPlayer), strPng.c_str(), 5000); });
    // Frames until one has been presented to the PNG (the request may come
    // after the first of them).
    ASSERT_TRUE(WaitFor([&] {
        Deliver(*pPlayer, 1);
        return written.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    ASSERT_TRUE(written.get());
    EXPECT_EQ(kRed, PngPixel(strPng, 30, 40));
    EXPECT_EQ(kBlue, PngPixel(strPng, 80, 80));
    EXPECT_EQ(kBlue, PngPixel(strPng, 130, 105));
    EXPECT_NE(kGreen, PngPixel(strPng, 150, 20));
}

TEST_F(OrvLocalFileOverlayTest, StoreChangesAndStopsAgainstShownFrames) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder, 2000);
    ASSERT_TRUE(pPlayer->SetRegion(0, Box(kRed, 1, 1, 50, 50)));
    ASSERT_TRUE(pPlayer->EnterDigitalZoom(kWindow, false));
    std::atomic<bool> bStop{false};
    std::vector<std::thread> vecThreads;
    for (std::uint32_t uKey = 0; uKey < 2; ++uKey) {
        vecThreads.emplace_back([&, uKey] {
            while (!bStop.load()) {
                int iId = 0;
                if (pPlayer->DrawGraph(uKey, iId, Box(kGreen, 5, 5, 20, 20))) {
                    pPlayer->ModGraph(uKey, iId, Box(kBlue, 1, 1, 9, 9), true, false);
                    pPlayer->ModGraph(uKey, iId, "", false, false);  // the store stays small
                }
                pPlayer->GetGraphNum(uKey);
            }
        });
    }
    // Frames drawn (both windows) while the store changes, then a stop and a
    // new start in the middle of it.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Deliver(*pPlayer, 1));
    pPlayer->StopPlay();
    ASSERT_TRUE(Start(*pPlayer, WriteFile(Spec(2000))));
    ASSERT_TRUE(pPlayer->EnterDigitalZoom(kWindow, false));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Deliver(*pPlayer, 1));
    bStop = true;
    for (std::thread& t : vecThreads) t.join();
    pPlayer.reset();
}

}  // namespace
