// Overlay drawing, with the context's call log as the oracle and a few pixel
// samples: the per-type calls and objects, grids with display lists and their
// bound, the white closing edges, rule lines with arrows and labels, the text
// shapes' font parameters, GDI+ size, angle, alpha and tiling (both forms and
// the bound), and that no object outlives its shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gdi/WinGdi.h"
#include "overlay/SharpDrawing.h"
#include "overlay/SharpParser.h"
#include "support/DcFixture.h"

namespace {

using VIDRA::DrawSharpList;
using VIDRA::SharpDrawForm;
using VIDRA::SharpInfo;
using VIDRA::SharpPoint;

// The log entry that puts the stock black pen back, expected as a shape's closing step. Where a
// brush was created, kHollow follows it, so the pen goes back before the brush.
const char kBlackPen[] = "SelectObject(pen solid/1/#000000)";
const char kHollow[] = "SelectObject(brush hollow)";

// Builds a shape from its type and points alone. Every other member keeps SharpInfo's own default,
// so a change of those defaults changes what many tests below expect.
SharpInfo Shape(int type, std::vector<SharpPoint> points) {
    SharpInfo info;
    info.type = type;
    info.point = std::move(points);
    return info;
}

// Keeps the entries that begin with the prefix, in log order. Callers pass the opening parenthesis
// too, as in "Rectangle(", so that only calls of that function match. A line shorter than the
// prefix compares unequal and is dropped.
std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// Sends every list through one drawing helper, so the object checks run for each shape a test
// draws and not only in tests about objects. The returned log is what the tests compare.
class SharpDrawingTest : public vidratest::DcFixture {
protected:
    // Draws the list and checks the object protocol: nothing created is left,
    // the original pen and the hollow brush are selected.
    std::vector<std::string> Draw(const std::vector<SharpInfo>& list, SharpDrawForm form = SharpDrawForm::kRecordFile) {
        // The log is emptied first so that the returned entries belong to this list alone; tests
        // draw several times on one context.
        ClearCallLog(m_hdc);
        // The count is taken before drawing and compared as a difference, so objects the test
        // itself holds, such as the brush of the saturated-corner test, do not count as left
        // behind.
        const int live = GdiLiveObjectCount();
        DrawSharpList(m_hdc, list, form);
        EXPECT_EQ(GdiLiveObjectCount(), live) << "objects left behind";
        EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
        // The brush is not put back to whatever was selected earlier. Each shape selects the
        // hollow brush right after its pen and leaves it selected, so this holds once a list has
        // drawn at least one shape.
        EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
        // The text shapes select a font of their own; this fails if one of them does not put the
        // system font back, even when a test looks only at the DrawTextW entries.
        EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
        return GetCallLog(m_hdc);
    }
    std::vector<std::string> Draw(const SharpInfo& info, SharpDrawForm form = SharpDrawForm::kRecordFile) {
        return Draw(std::vector<SharpInfo>{info}, form);
    }
};

// Compares the complete log of one shape, so an extra, missing or reordered call fails. Pen and
// hollow brush are selected before the points are checked, which is why a shape with the wrong
// point count still logs its selections and their undoing but no drawing call.
TEST_F(SharpDrawingTest, EachTypeDrawsWithItsPenAndBrush) {
    struct Case {
        const char* name;
        SharpInfo info;
        std::vector<std::string> log;
    };
    // Takes the shape by value and returns the changed copy. The arguments are, in order, solid,
    // linewidth, color and ovalsolid.
    auto With = [](SharpInfo info, bool solid, int width, int color, bool oval) {
        info.solid = solid;
        info.linewidth = width;
        info.color = color;
        info.ovalsolid = oval;
        return info;
    };
    // The third point of the other list separates two rules: line, rectangle and rule line draw
    // only with exactly two points, while the ellipse uses the first two of three.
    const std::vector<SharpPoint> two = {{10, 20}, {110, 70}};
    const std::vector<SharpPoint> three = {{10, 20}, {110, 70}, {50, 90}};
    // Colours hold red in the low byte: 255 is logged as #ff0000 and 0xff0000 as #0000ff. A solid
    // pen keeps widths up to 99 and 100 falls back to 1; a dotted pen has width 1 even when 5 is
    // asked. A filling brush appears only for types 1 to 3 with ovalsolid, so types -1 and 10 log
    // none although the flag is set.
    const std::vector<Case> cases = {
        {"line, solid width 3", With(Shape(0, two), true, 3, 255, false),
         {"SelectObject(pen solid/3/#ff0000)", kHollow, "MoveToEx(10,20)", "LineTo(110,70) pen=solid/3/#ff0000",
          kBlackPen}},
        {"line, dotted ignores the width", With(Shape(0, two), false, 5, 0xff00, false),
         {"SelectObject(pen dot/1/#00ff00)", kHollow, "MoveToEx(10,20)", "LineTo(110,70) pen=dot/1/#00ff00",
          kBlackPen}},
        {"line, width 99", With(Shape(0, two), true, 99, 0, false),
         {"SelectObject(pen solid/99/#000000)", kHollow, "MoveToEx(10,20)", "LineTo(110,70) pen=solid/99/#000000",
          kBlackPen}},
        {"line, width 100 gives 1", With(Shape(0, two), true, 100, 0, false),
         {"SelectObject(pen solid/1/#000000)", kHollow, "MoveToEx(10,20)", "LineTo(110,70) pen=solid/1/#000000",
          kBlackPen}},
        {"line needs exactly two points", With(Shape(0, three), true, 1, 0, false),
         {"SelectObject(pen solid/1/#000000)", kHollow, kBlackPen}},
        {"filled rectangle", With(Shape(1, two), true, 2, 0xff0000, true),
         {"SelectObject(pen solid/2/#0000ff)", kHollow, "SelectObject(brush solid/#0000ff)",
          "Rectangle(10,20,110,70) pen=solid/2/#0000ff brush=solid/#0000ff", kBlackPen, kHollow}},
        {"rectangle with three points", With(Shape(1, three), true, 1, 255, true),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, "SelectObject(brush solid/#ff0000)", kBlackPen, kHollow}},
        {"polygon", With(Shape(2, three), true, 1, 255, true),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, "SelectObject(brush solid/#ff0000)", "MoveToEx(10,20)",
          "LineTo(110,70) pen=solid/1/#ff0000", "LineTo(50,90) pen=solid/1/#ff0000",
          "LineTo(10,20) pen=solid/1/#ff0000", kBlackPen, kHollow}},
        {"polygon of one point", With(Shape(2, {{1, 1}}), true, 1, 255, false),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, kBlackPen}},
        {"ellipse of the first two points", With(Shape(3, three), true, 1, 255, false),
         {"SelectObject(pen solid/1/#ff0000)", kHollow,
          "Ellipse(10,20,110,70) pen=solid/1/#ff0000 brush=hollow", kBlackPen}},
        {"ellipse of one point", With(Shape(3, {{1, 1}}), true, 1, 255, true),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, "SelectObject(brush solid/#ff0000)", kBlackPen, kHollow}},
        {"rule line needs exactly two points", With(Shape(6, three), true, 1, 255, false),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, kBlackPen}},
        {"rule line in a frame of width 0", With(Shape(4, two), true, 1, 255, false),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, kBlackPen}},
        {"text without text", With(Shape(7, two), true, 1, 255, false),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, kBlackPen}},
        {"type -1", With(Shape(-1, two), true, 1, 255, true),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, kBlackPen}},
        {"type 10", With(Shape(10, two), true, 1, 255, true),
         {"SelectObject(pen solid/1/#ff0000)", kHollow, kBlackPen}},
    };
    for (const Case& c : cases) EXPECT_EQ(Draw(c.info), c.log) << c.name;
}

// Checks that the logged calls reach the surface. The samples lie on known geometry: (60,10) and
// (10,35) are on the top and left edges of the rectangle, (250,150) is the centre of the ellipse
// and (200,150) its leftmost point. The 5-wide line at y 250 covers 248 to 252, so 256 must stay
// black.
TEST_F(SharpDrawingTest, ShapesLeaveTheirPixels) {
    SharpInfo rect = Shape(1, {{10, 10}, {110, 60}});
    rect.solid = true;
    rect.color = 255;
    SharpInfo oval = Shape(3, {{200, 100}, {300, 200}});
    oval.solid = true;
    oval.color = 0xff00;
    oval.ovalsolid = true;
    SharpInfo line = Shape(0, {{20, 250}, {380, 250}});
    line.solid = true;
    line.linewidth = 5;
    line.color = 0xff0000;
    Draw({rect, oval, line});
    EXPECT_EQ(GetPixel(m_hdc, 60, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_hdc, 10, 35), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_hdc, 60, 35), 0u) << "hollow without ovalsolid";
    EXPECT_EQ(GetPixel(m_hdc, 250, 150), RGB(0, 255, 0)) << "filled ellipse";
    EXPECT_EQ(GetPixel(m_hdc, 200, 150), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(m_hdc, 200, 248), RGB(0, 0, 255)) << "a 5-pixel line";
    EXPECT_EQ(GetPixel(m_hdc, 200, 252), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(m_hdc, 200, 256), 0u);
}

// Corners beyond the int range saturate in the parser; the shapes' edges that
// cross the surface are still drawn where they cross it.
TEST_F(SharpDrawingTest, ShapesWithSaturatedCornersDrawTheirVisibleEdges) {
    // The point x, y lies on an edge that crosses the surface although the shape's corners are far
    // outside it.
    struct Case {
        const char* szXml;
        int x, y;
        COLORREF expected;
    };
    // The rectangle's top edge runs along y 10 and so passes x 60. The ellipse is centred near x 0
    // and about two thousand million units wide to each side, so its top is flat at y 10 there.
    // The text box shows its left edge at x 10, drawn in color because hiderect is not given.
    const Case cases[] = {
        {"<sharp><type>1</type><solid>1</solid><color>255</color><point>-99999999999,10;99999999999,60</point></sharp>",
         60, 10, RGB(255, 0, 0)},
        {"<sharp><type>3</type><solid>1</solid><color>255</color><point>-99999999999,10;99999999999,210</point>"
         "</sharp>",
         60, 10, RGB(255, 0, 0)},
        {"<sharp><type>8</type><color>255</color><point>10,-99999999999;99999999999,99999999999</point>"
         "<text>edge</text></sharp>",
         10, 100, RGB(255, 0, 0)},
    };
    const RECT whole = {0, 0, GetMemoryDCWidth(m_hdc), GetMemoryDCHeight(m_hdc)};
    HBRUSH black = CreateSolidBrush(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szXml);
        // The surface is blackened before each case because the first two sample the same point
        // for the same red; a pixel left by the rectangle would otherwise let the ellipse pass
        // undrawn.
        FillRect(m_hdc, &whole, black);
        Draw(VIDRA::ParseSharpText(c.szXml, VIDRA::SharpParseForm::kRecordFile));
        EXPECT_EQ(c.expected, GetPixel(m_hdc, c.x, c.y));
    }
    DeleteObject(black);
}

// The display list holds one flag per cell, row by row from the top left. In a 300 by 200 box with
// 2 rows and 3 columns a cell is 100 by 100, so "1,0,1,0,1,0" draws cells 1, 3 and 5. An empty
// list shows all six, cells past the end of a short list stay hidden, and only the value 1 shows a
// cell, not 2.
TEST_F(SharpDrawingTest, GridCellsFollowTheDisplayList) {
    struct Case {
        const char* display;
        std::vector<std::string> cells;
    };
    const Case kCases[] = {
        {"1,0,1,0,1,0", {"Rectangle(0,0,100,100)", "Rectangle(200,0,300,100)", "Rectangle(100,100,200,200)"}},
        {"", {"Rectangle(0,0,100,100)", "Rectangle(100,0,200,100)", "Rectangle(200,0,300,100)",
              "Rectangle(0,100,100,200)", "Rectangle(100,100,200,200)", "Rectangle(200,100,300,200)"}},
        {"1,1", {"Rectangle(0,0,100,100)", "Rectangle(100,0,200,100)"}},
        {"2,1", {"Rectangle(100,0,200,100)"}},
    };
    for (const Case& c : kCases) {
        const SharpInfo info = VIDRA::ParseSharpText(
            std::string("<sharp><type>1</type><solid>1</solid><point>0,0;300,200</point><row>2</row>"
                        "<column>3</column><display>") + c.display + "</display></sharp>",
            VIDRA::SharpParseForm::kRecordFile);
        std::vector<std::string> cells;
        // Cuts each entry at its first space, which drops the pen and brush and leaves the
        // corners.
        for (const std::string& line : Starting(Draw(info), "Rectangle("))
            cells.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(cells, c.cells) << c.display;
    }
    // Uneven cells: corners truncated from double offsets.
    SharpInfo uneven = Shape(1, {{0, 0}, {10, 10}});
    uneven.row = 1;
    uneven.column = 3;
    const std::vector<std::string> cells = Starting(Draw(uneven), "Rectangle(");
    ASSERT_EQ(cells.size(), 3u);
    // The middle of three cells in a 10-unit box runs from 3.33 to 6.67, which truncates to 3 and
    // 6; rounding would give 7.
    EXPECT_EQ(cells[1].substr(0, cells[1].find(' ')), "Rectangle(3,0,6,10)");
}

// The bound is 10000 cells: 100 by 100 is still drawn cell by cell, while 101 by 100 makes 10100
// and gives one rectangle round the whole box. Negative counts give the outline as well, even -1
// by -1, whose product of 1 would pass a test of the product alone.
TEST_F(SharpDrawingTest, HugeGridsDrawTheirOutlineOnly) {
    struct Case {
        const char* row;
        const char* column;
        std::size_t rectangles;
    };
    const Case kCases[] = {{"-1", "1", 1}, {"-1", "-1", 1}, {"101", "100", 1}, {"100", "100", 10000}};
    for (const Case& c : kCases) {
        // The plain rectangle and the text box both draw grids and have to keep the same bound.
        for (int type : {1, 8}) {
            const SharpInfo info = VIDRA::ParseSharpText(
                "<sharp><type>" + std::to_string(type) + "</type><point>0,0;300,200</point><row>" + c.row +
                    "</row><column>" + c.column + "</column></sharp>",
                VIDRA::SharpParseForm::kInProcess);
            const std::vector<std::string> rects = Starting(Draw(info), "Rectangle(");
            // Must be an ASSERT, since rects[0] is read below and would be out of range on an
            // empty list.
            ASSERT_EQ(rects.size(), c.rectangles) << type << " " << c.row << "x" << c.column;
            if (c.rectangles == 1) {
                EXPECT_EQ(rects[0].substr(0, rects[0].find(' ')), "Rectangle(0,0,300,200)");
            }
        }
    }
}

// With isdifferlastcolor the last two edges of the polygon turn white: the one into the last point
// and the one back to the first. For four points these are 3-4 and 4-1.
TEST_F(SharpDrawingTest, PolygonClosesWithWhiteEdgesWhenAsked) {
    SharpInfo info = Shape(2, {{10, 10}, {200, 10}, {200, 150}, {10, 150}});
    info.solid = true;
    info.color = 255;
    info.isdifferlastcolor = true;
    // The white pen is selected just before the third edge, and the shape's own pen comes back
    // before the stock pen does. The current position carries over the change of pen, so no second
    // MoveToEx is expected.
    const std::vector<std::string> expected = {
        "SelectObject(pen solid/1/#ff0000)", kHollow, "MoveToEx(10,10)", "LineTo(200,10) pen=solid/1/#ff0000",
        "LineTo(200,150) pen=solid/1/#ff0000", "SelectObject(pen solid/1/#ffffff)",
        "LineTo(10,150) pen=solid/1/#ffffff", "LineTo(10,10) pen=solid/1/#ffffff",
        "SelectObject(pen solid/1/#ff0000)", kBlackPen};
    EXPECT_EQ(Draw(info), expected);
    EXPECT_EQ(GetPixel(m_hdc, 100, 10), RGB(255, 0, 0)) << "edge 1-2";
    EXPECT_EQ(GetPixel(m_hdc, 200, 80), RGB(255, 0, 0)) << "edge 2-3";
    EXPECT_EQ(GetPixel(m_hdc, 100, 150), RGB(255, 255, 255)) << "edge 3-4";
    EXPECT_EQ(GetPixel(m_hdc, 10, 80), RGB(255, 255, 255)) << "edge 4-1";
}

// Coordinates of "MoveToEx(x,y)" / "LineTo(x,y) ..." lines.
std::vector<POINT> PathPoints(const std::vector<std::string>& log) {
    std::vector<POINT> points;
    for (const std::string& line : log) {
        int x = 0, y = 0;
        // sscanf returns 2 only when the function name matches and both numbers convert. Other
        // entries match nothing and are skipped, and the pen text after a LineTo is ignored.
        if (std::sscanf(line.c_str(), "MoveToEx(%d,%d)", &x, &y) == 2 || std::sscanf(line.c_str(), "LineTo(%d,%d)", &x, &y) == 2)
            points.push_back({x, y});
    }
    return points;
}

// One label of a rule line as it was passed to DrawTextW: its text and the box it is drawn in.
struct Label {
    std::string text;
    RECT box;
};

// Reads the labels back from the log in drawing order. An entry counts only if all six fields
// convert; a text over seven characters, the most the buffer holds beside its terminator, fails at
// the closing quote and is left out. Flags and red colour are checked here, so each caller gets
// those checks too.
std::vector<Label> Labels(const std::vector<std::string>& log) {
    std::vector<Label> labels;
    for (const std::string& line : log) {
        char text[8] = {};
        RECT rc = {};
        unsigned format = 0;
        if (std::sscanf(line.c_str(), "DrawTextW(\"%7[^\"]\",%d,%d,%d,%d,0x%x)", text, &rc.left, &rc.top, &rc.right,
                        &rc.bottom, &format) == 6) {
            EXPECT_EQ(format, 0x25u);
            EXPECT_NE(line.find("color=#ff0000 bk=transparent"), std::string::npos) << line;
            labels.push_back({text, rc});
        }
    }
    return labels;
}

TEST_F(SharpDrawingTest, RuleLinesDrawArrowsAcrossTheLineAndBothLabels) {
    // Type 6 draws both arrows, type 4 only the first and type 5 only the second; tips also sets
    // how many path points are expected. The tips are at right angles to the line in fractions of
    // the frame, not in pixels: the line runs (0.5, 0.333), its normal (0.333, -0.5) stretched to
    // 30 units is about (16.6, -25), and (200, 150) plus that truncates to (216, 125).
    struct Case {
        int type;
        std::vector<POINT> tips;  // arrow tips, in drawing order
    };
    // Midpoint (200, 150); the arrows are 30 units long, the "B" one up and to
    // the right, the "A" one down and to the left.
    const Case kCases[] = {{6, {{216, 125}, {183, 174}}}, {4, {{216, 125}}}, {5, {{183, 174}}}};
    for (const Case& c : kCases) {
        // A new surface for each case, so the pixel counts at the end cannot be met by what an
        // earlier type drew.
        NewDC(400, 300);
        SharpInfo info = Shape(c.type, {{100, 100}, {300, 200}});
        info.solid = true;
        info.color = 0xff00;
        // For rule lines column and row hold the width and height of the frame the points refer
        // to, not a grid. They match the 400 by 300 surface here, so positions come out unscaled.
        info.column = 400;
        info.row = 300;
        const std::vector<std::string> log = Draw(info);
        const std::vector<POINT> path = PathPoints(log);
        // The body: a closed outline of 5 points, then 9 points per arrow.
        ASSERT_EQ(path.size(), 5 + 9 * c.tips.size()) << c.type;
        EXPECT_NEAR(path[0].x, 100, 1);
        EXPECT_NEAR(path[1].x, 300, 1);
        EXPECT_NEAR(path[2].y, 201, 1);
        for (std::size_t a = 0; a < c.tips.size(); ++a) {
            // An arrow's nine points start and end at the line's midpoint. Index 4 is the tip and
            // index 8 closes the outline; the second arrow starts nine entries after the first.
            const POINT* arrow = &path[5 + 9 * a];
            EXPECT_EQ(arrow[0].x, 200) << c.type;
            EXPECT_EQ(arrow[0].y, 150) << c.type;
            EXPECT_NEAR(arrow[4].x, c.tips[a].x, 1) << c.type << " tip " << a;
            EXPECT_NEAR(arrow[4].y, c.tips[a].y, 1) << c.type << " tip " << a;
            EXPECT_EQ(arrow[8].x, 200) << "closed";
        }
        const std::vector<Label> labels = Labels(log);
        // The labels do not depend on which arrows are drawn: types 4 and 5 have one arrow but
        // still log "B" and then "A".
        ASSERT_EQ(labels.size(), 2u) << "both labels, always";
        EXPECT_EQ(labels[0].text, "B");
        EXPECT_NEAR(labels[0].box.left, 216, 1);
        EXPECT_NEAR(labels[0].box.top, 125, 1);
        // Each label's box has its top left corner at an arrow tip. Its size is a fixed share of
        // the frame: 0.08 of 400 is 32 and 0.06 of 300 is 18.
        EXPECT_EQ(labels[0].box.right - labels[0].box.left, 32);
        EXPECT_EQ(labels[0].box.bottom - labels[0].box.top, 18);
        EXPECT_EQ(labels[1].text, "A");
        EXPECT_NEAR(labels[1].box.left, 183, 1);
        EXPECT_NEAR(labels[1].box.top, 174, 1);
        for (const Label& label : labels) {
            const RECT& b = label.box;
            // Counts red pixels so that a label that was logged but left no glyphs fails. The
            // shape's colour is green here, so the red can come only from the labels.
            EXPECT_GT(CountPixels(b.left, b.top, b.right, b.bottom, RGB(255, 0, 0)), 5) << label.text << " in red";
        }
        // The window is centred on (150, 125), a quarter of the way along the line and clear of
        // the arrows at its middle.
        EXPECT_GT(CountPixels(145, 120, 155, 130, RGB(0, 255, 0)), 5) << "the line body";
    }
}

// Works in fractions of the frame and needs no context. A label starting beyond 0.9 across moves
// left by its own width: 0.95 less 0.08 gives 0.87.
TEST(SharpLabel, BoxesStayInsideTheRightAndBottomEdges) {
    struct Case {
        float x, y, left, top;
    };
    const Case kCases[] = {{0.2f, 0.3f, 0.2f, 0.3f},
                           {0.95f, 0.5f, 0.87f, 0.5f},
                           {0.5f, 0.95f, 0.5f, 0.91f},
                           {0.95f, 0.95f, 0.87f, 0.95f},
                           // 0.9f is below 0.9 as a double: not moved.
                           {0.9f, 0.2f, 0.9f, 0.2f}};
    for (const Case& c : kCases) {
        const VIDRA::LabelRectF box = VIDRA::GetLabelRect({c.x, c.y});
        // The tolerance absorbs float rounding, as 0.95f less 0.08f need not equal 0.87f exactly.
        EXPECT_NEAR(box.left, c.left, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(box.top, c.top, 1e-6) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(box.width, 0.08f);
        EXPECT_FLOAT_EQ(box.height, 0.06f);
    }
}

// A frame with no width or no height, and an arrow whose two ends coincide, draw nothing at all.
// The three calls share one check, so the log has to be empty up to there.
TEST_F(SharpDrawingTest, DirectionLineAndArrowEdges) {
    VIDRA::DrawDirectionLine(m_hdc, 0.1f, 0.1f, 0.5f, 0.5f, 0, 300, 0);
    VIDRA::DrawDirectionLine(m_hdc, 0.1f, 0.1f, 0.5f, 0.5f, 400, 0, 0);
    VIDRA::DrawArrow(m_hdc, {0.5f, 0.5f}, {0.5f, 0.5f}, 400, 300);
    EXPECT_TRUE(GetCallLog(m_hdc).empty());
    // An arrow pointing left and down: the head's base is 18 units back, to
    // the right and above the tip.
    VIDRA::DrawArrow(m_hdc, {0.5f, 0.5f}, {0.25f, 0.5f}, 400, 300);
    const std::vector<POINT> path = PathPoints(GetCallLog(m_hdc));
    ASSERT_EQ(path.size(), 9u);
    // The tip is the second point scaled to the frame: 0.25 of 400 is 100 and 0.5 of 300 is 150.
    EXPECT_EQ(path[4].x, 100);
    EXPECT_EQ(path[4].y, 150);
    // 18 |s| with the arrow's pi constant falls just below 18.
    EXPECT_EQ(path[2].x, 117) << "head base";

    // An exactly horizontal line keeps the arrows along the line, starting one
    // unit beside the midpoint (every other inclination gets them across).
    ClearCallLog(m_hdc);
    VIDRA::DrawDirectionLine(m_hdc, 0.25f, 0.5f, 0.75f, 0.5f, 400, 300, 0);
    const std::vector<POINT> flat = PathPoints(GetCallLog(m_hdc));
    // Five points of the body, then nine for each of two arrows. The tips therefore stand at 5 + 4
    // = 9 and 5 + 9 + 4 = 18, each 30 units from the midpoint at x 200.
    ASSERT_EQ(flat.size(), 5u + 18u);
    EXPECT_EQ(flat[5].x, 201);
    EXPECT_EQ(flat[5].y, 150);
    EXPECT_EQ(flat[9].x, 230) << "tip to the right";
    EXPECT_EQ(flat[9].y, 150);
    EXPECT_EQ(flat[18].x, 170) << "tip to the left";
}

TEST_F(SharpDrawingTest, BoxTextFontAndFlags) {
    struct Case {
        int textsize, textweight, textalign;
        std::string font;
        unsigned format;
    };
    // Sizes 1 to 200 are kept and others, here 0 and 300, become 12. Weights 1 to 9 are multiplied
    // by 100, others become 400. Alignments 1 and 2 set the low bits of the format, while 3, -1
    // and 0 leave them clear. The font height is negative because GDI then takes it as character
    // height and not cell height.
    const Case kCases[] = {{20, 7, 1, "-20/700", 0x2a11}, {0, 0, 2, "-12/400", 0x2a12},
                           {300, 10, 3, "-12/400", 0x2a10}, {200, 9, -1, "-200/900", 0x2a10},
                           {1, 1, 0, "-1/100", 0x2a10}};
    for (const Case& c : kCases) {
        SharpInfo info = Shape(8, {{10, 10}, {210, 60}});
        info.color = 255;
        info.colorex = 0xff00;
        info.text = "ab";
        info.textsize = c.textsize;
        info.textweight = c.textweight;
        info.textalign = c.textalign;
        char drawText[160];
        std::snprintf(drawText, sizeof drawText,
                      "DrawTextW(\"ab\",10,10,210,60,0x%x) font=%s/Microsoft YaHei UI color=#00ff00 bk=transparent",
                      c.format, c.font.c_str());
        // The frame has a pen of its own, solid and 2 wide, although the shape's pen is dotted.
        // That pen is swapped back before the font is selected, and the old font returns before
        // the stock pen. The frame takes color and the text colorex.
        const std::vector<std::string> expected = {
            "SelectObject(pen dot/1/#ff0000)", kHollow, "SelectObject(pen solid/2/#ff0000)",
            "Rectangle(10,10,210,60) pen=solid/2/#ff0000 brush=hollow", "SelectObject(pen dot/1/#ff0000)",
            "SelectObject(font " + c.font + "/Microsoft YaHei UI)", "SetTextColor(#00ff00)",
            "SetBkMode(transparent)", drawText, "SelectObject(font -16/400/Sans)", kBlackPen};
        EXPECT_EQ(Draw(info), expected) << c.textsize << "/" << c.textweight << "/" << c.textalign;
    }
    // The frame pen takes linewidth 2..99; hiderect drops the frame; a single
    // point with hiderect creates the font but draws no text; without hiderect
    // it draws nothing at all.
    SharpInfo wide = Shape(8, {{10, 10}, {210, 60}});
    wide.linewidth = 6;
    EXPECT_EQ(Starting(Draw(wide), "Rectangle(")[0], "Rectangle(10,10,210,60) pen=solid/6/#000000 brush=hollow");
    SharpInfo hidden = wide;
    hidden.hiderect = true;
    hidden.text = "x";
    EXPECT_TRUE(Starting(Draw(hidden), "Rectangle(").empty());
    EXPECT_EQ(Starting(Draw(hidden), "DrawTextW(").size(), 1u);
    hidden.point.resize(1);
    const std::vector<std::string> onePoint = Draw(hidden);
    // Two entries mean the font was selected and then put back, although no text was drawn.
    EXPECT_EQ(Starting(onePoint, "SelectObject(font").size(), 2u);
    EXPECT_TRUE(Starting(onePoint, "DrawTextW(").empty());
    SharpInfo framed = hidden;
    framed.hiderect = false;
    EXPECT_EQ(Draw(framed), (std::vector<std::string>{"SelectObject(pen dot/1/#000000)", kHollow, kBlackPen}));
}

TEST_F(SharpDrawingTest, BoxTextLeavesPixelsInsideItsBoxForCjkAndLatin) {
    const char* const kTexts[] = {"Perimeter zone 4, east gate", "\xe5\x91\xa8\xe7\x95\x8c\xe8\xad\xa6\xe6\x88\x92"};
    for (const char* text : kTexts) {
        // A new surface per text, since the counts outside the box would also pick up anything
        // left from the previous one.
        NewDC(400, 300);
        SharpInfo info = Shape(8, {{50, 50}, {250, 150}});
        // The frame is hidden because its pen would mark pixels on and just outside the box edges
        // and spoil the count outside.
        info.hiderect = true;
        info.colorex = 0xffff;  // yellow
        info.textsize = 24;
        info.text = text;
        Draw(info);
        EXPECT_GT(CountPixels(50, 50, 250, 150, RGB(255, 255, 0)), 50) << text;
        // The four areas, above, below, left and right of the box, together cover the rest of the
        // 400 by 300 surface.
        EXPECT_EQ(CountDrawn(0, 0, 400, 50) + CountDrawn(0, 150, 400, 300) + CountDrawn(0, 50, 50, 150) +
                      CountDrawn(250, 50, 400, 150),
                  0)
            << "nothing outside the box: " << text;
    }
}

TEST_F(SharpDrawingTest, GdiPlusTextSizeAngleAlphaAndPositions) {
    struct Case {
        const char* name;
        int type;
        std::vector<SharpPoint> points;
        int textsize, angle, transparent;
        std::vector<std::string> draws;
    };
    const std::string tail = "/Microsoft YaHei UI argb=#";
    // Sizes are scaled by 0.7, so 20 gives 14pt and 12 gives 8.4pt, while 0 and 300 fall back to
    // 12pt unscaled. Alpha is the percentage of 255, truncated: 50 gives 7f, and 101 gives 257,
    // whose low byte is 01. An angle of -359 is the same as 1. Exactly two points in type 9 mean
    // an area and its column and row counts: 400 by 300 with 2 by 3 steps by 200 and 100, column
    // by column.
    const Case kCases[] = {
        {"type 7 takes the first point, unrotated", 7, {{30, 40}, {50, 60}, {70, 80}}, 20, 45, 50,
         {"DrawString(\"T\") font=14pt/0" + tail + "7fff0000 at=30,40 angle=0"}},
        {"type 9 rotates at each point", 9, {{30, 40}, {50, 60}, {70, 80}}, 0, -359, 101,
         {"DrawString(\"T\") font=12pt/0" + tail + "01ff0000 at=30,40 angle=1",
          "DrawString(\"T\") font=12pt/0" + tail + "01ff0000 at=50,60 angle=1",
          "DrawString(\"T\") font=12pt/0" + tail + "01ff0000 at=70,80 angle=1"}},
        {"angle out of range gives 30", 9, {{30, 40}}, 300, 400, 0,
         {"DrawString(\"T\") font=12pt/0" + tail + "00ff0000 at=30,40 angle=30"}},
        {"tiles", 9, {{400, 300}, {2, 3}}, 12, 0, 100,
         {"DrawString(\"T\") font=8.4pt/0" + tail + "ffff0000 at=0,0 angle=0",
          "DrawString(\"T\") font=8.4pt/0" + tail + "ffff0000 at=0,100 angle=0",
          "DrawString(\"T\") font=8.4pt/0" + tail + "ffff0000 at=0,200 angle=0",
          "DrawString(\"T\") font=8.4pt/0" + tail + "ffff0000 at=200,0 angle=0",
          "DrawString(\"T\") font=8.4pt/0" + tail + "ffff0000 at=200,100 angle=0",
          "DrawString(\"T\") font=8.4pt/0" + tail + "ffff0000 at=200,200 angle=0"}},
        {"60 tiles are too many", 9, {{400, 300}, {2, 30}}, 12, 0, 100, {}},
    };
    for (const Case& c : kCases) {
        SharpInfo info = Shape(c.type, c.points);
        info.text = "T";
        info.colorex = 255;
        info.textsize = c.textsize;
        info.inclinationangle = c.angle;
        info.transparent = c.transparent;
        // Both forms have to agree on all these cases; where they differ is the subject of the
        // tiling test below.
        for (SharpDrawForm form : {SharpDrawForm::kRecordFile, SharpDrawForm::kInProcess}) {
            const std::vector<std::string> log = Draw(info, form);
            EXPECT_EQ(Starting(log, "DrawString("), c.draws) << c.name;
            if (!c.draws.empty()) {
                // One reset for each string drawn, so the rotation of one does not carry over to
                // the next.
                EXPECT_EQ(Starting(log, "ResetTransform").size(), c.draws.size());
                EXPECT_EQ(log.back(), kBlackPen);
            }
        }
    }
    // The text colour is 0xBBGGRR.
    SharpInfo mixed = Shape(7, {{30, 40}});
    mixed.text = "T";
    // Blue is 0x80, green 0x40 and red 0x20, so the logged value is 204080 behind the alpha ff.
    mixed.colorex = 0x804020;
    mixed.textsize = 20;
    mixed.transparent = 100;
    EXPECT_EQ(Starting(Draw(mixed), "DrawString("),
              (std::vector<std::string>{"DrawString(\"T\") font=14pt/0" + tail + "ff204080 at=30,40 angle=0"}));
    // Angles turn clockwise: 90 degrees at (200, 50) runs the text downwards.
    NewDC(400, 300);
    SharpInfo down = Shape(9, {{200, 50}});
    down.text = "HHHHHH";
    down.colorex = 0xffffff;
    down.inclinationangle = 90;
    down.textsize = 30;
    Draw(down);
    // Turned by 90 degrees, the text's height extends to the left of its anchor. The pixels must
    // lie at x 200 or less, and nothing may appear from 201 on.
    EXPECT_GT(CountDrawn(160, 50, 201, 200), 100);
    EXPECT_EQ(CountDrawn(201, 0, 400, 300), 0);
}

TEST_F(SharpDrawingTest, TilingRulesOfTheTwoFormsAndTheBound) {
    struct Case {
        const char* name;
        std::vector<SharpPoint> points;
        std::size_t recordFile, inProcess;
    };
    // The forms differ when the area is smaller than its count in some direction: the record-file
    // form then draws nothing, the in-process form draws the tiles up to 2500. So 20 by 20 gives
    // 400 and 3000 by 1 is cut to 2500. The product 65536 by 65536 is 2 to the 32nd, which would
    // wrap to 0 in 32 bits and draw none. In the other cases neither form draws.
    const Case kCases[] = {
        {"area narrower than the count", {{10, 10}, {20, 20}}, 0, 400},
        {"negative area", {{-10, 300}, {2, 2}}, 0, 4},
        {"no columns", {{400, 300}, {0, 5}}, 0, 0},
        {"bounded", {{1, 1}, {3000, 1}}, 0, 2500},
        {"count product beyond 32 bits", {{1, 1}, {65536, 65536}}, 0, 2500},
        {"area as wide and high as the count", {{100, 100}, {100, 100}}, 0, 0},
    };
    for (const Case& c : kCases) {
        SharpInfo info = Shape(9, c.points);
        info.text = "t";
        EXPECT_EQ(Starting(Draw(info, SharpDrawForm::kRecordFile), "DrawString(").size(), c.recordFile) << c.name;
        EXPECT_EQ(Starting(Draw(info, SharpDrawForm::kInProcess), "DrawString(").size(), c.inProcess) << c.name;
    }
    // Offsets that overflow 32 bits are computed in 64.
    SharpInfo far = Shape(9, {{2000000000, 10}, {3, 1}});
    far.text = "t";
    const std::vector<std::string> draws = Starting(Draw(far), "DrawString(");
    ASSERT_EQ(draws.size(), 3u);
    // The third tile starts at 2 times 2000000000 divided by 3. The product 4000000000 is beyond a
    // signed 32-bit value, so the multiplication has to be done wider before the division.
    EXPECT_NE(draws[2].find("at=1.33333e+09,0"), std::string::npos) << draws[2];
}

// The point (75,75) lies in both filled squares and must show the later one's blue; (30,30) lies
// only in the first and stays red.
TEST_F(SharpDrawingTest, ListIsDrawnInOrderAndLaterShapesCover) {
    SharpInfo first = Shape(1, {{10, 10}, {100, 100}});
    first.ovalsolid = true;
    first.solid = true;
    first.color = 255;
    SharpInfo second = first;
    second.point = {{50, 50}, {150, 150}};
    second.color = 0xff0000;
    Draw({first, second});
    EXPECT_EQ(GetPixel(m_hdc, 75, 75), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(m_hdc, 30, 30), RGB(255, 0, 0));
    // Calls DrawSharpList directly because the Draw helper reads the context's log and selected
    // objects. The test passes if the call returns.
    DrawSharpList(nullptr, {first});  // no context, nothing happens
}

}  // namespace
