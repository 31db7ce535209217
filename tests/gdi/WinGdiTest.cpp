// The drawing layer: object life (selection, refused deletions, stale
// handles), where shapes put their pixels, text laid out by Pango inside its
// box (Latin and CJK, clipped, aligned), the GDI+ transform and alpha, and the
// call log that the overlay tests use as their oracle.
#include <limits>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gdi/GdiPlus.h"
#include "gdi/WinGdi.h"
#include "support/DcFixture.h"

namespace {

using vidratest::DcFixture;

// The m_hdc handle and the helpers NewDC, CountPixels and CountDrawn come from the base. Tests
// that make and delete contexts of their own use plain TEST instead.
class WinGdiTest : public DcFixture {};

TEST(WinGdiContext, SizesOutsideTheRangeGiveNoContext) {
    // Zero and 16385 are tried in each dimension, while the negative size is tried for the width
    // alone.
    const int kSizes[][2] = {{0, 10}, {10, 0}, {-1, 10}, {16385, 10}, {10, 16385}};
    for (const auto& size : kSizes) EXPECT_EQ(CreateMemoryDC(size[0], size[1]), nullptr) << size[0] << "x" << size[1];
    HDC hdc = CreateMemoryDC(3, 2);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetMemoryDCWidth(hdc), 3);
    EXPECT_EQ(GetMemoryDCHeight(hdc), 2);
    EXPECT_EQ(GetPixel(hdc, 2, 1), 0u);  // a fresh context is black
    // The context is 3 pixels wide, so its columns run from 0 to 2 and x = 3 is the first one
    // outside.
    EXPECT_EQ(GetPixel(hdc, 3, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(hdc, -1, 0), CLR_INVALID);
    EXPECT_TRUE(DeleteDC(hdc));
    // The handle is dead after the first delete. The second delete and the pixel read below must
    // notice that and refuse, not work on a context that is gone.
    EXPECT_FALSE(DeleteDC(hdc));
    EXPECT_EQ(GetPixel(hdc, 0, 0), CLR_INVALID);
}

TEST_F(WinGdiTest, SelectedAndStockObjectsAreNotDeleted) {
    // A baseline, so that objects which are live before the test do not matter: later counts are
    // compared with this number, not with fixed ones.
    const int live = GdiLiveObjectCount();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    EXPECT_EQ(GdiLiveObjectCount(), live + 2);

    // SelectObject returns the object it replaces, of the same kind. A context that nobody has
    // touched therefore reveals its defaults here, and the returned handle is what puts the old
    // state back later.
    HGDIOBJ oldPen = SelectObject(m_hdc, pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(m_hdc, brush);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_PEN), pen);

    // The refusal must also leave the pen unharmed, so the next line reads back its style, width
    // and colour.
    EXPECT_FALSE(DeleteObject(pen)) << "a selected pen stays";
    EXPECT_EQ(DescribeGdiObject(pen), "pen solid/3/#ff0000");
    // The order matters: the pen has to leave the context before DeleteObject accepts it.
    EXPECT_EQ(SelectObject(m_hdc, oldPen), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(DescribeGdiObject(pen), "") << "deleted handles are not live";
    EXPECT_EQ(SelectObject(m_hdc, pen), nullptr) << "a stale handle is refused";
    EXPECT_FALSE(DeleteObject(pen));

    // Deleting a stock object reports success but has no effect, which the description read
    // afterwards shows.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(DescribeGdiObject(GetStockObject(NULL_BRUSH)), "brush hollow") << "stock objects survive";
    // The brush is still selected when the context goes: DeleteDC lets go of it.
    DeleteDC(m_hdc);
    // The handle names a deleted context from here on, so it is cleared and not left behind in the
    // fixture.
    m_hdc = nullptr;
    EXPECT_TRUE(DeleteObject(brush));
    // Both objects made here are gone and the stock brush "deleted" above was not counted off, so
    // the count is back at the baseline.
    EXPECT_EQ(GdiLiveObjectCount(), live);
    int garbage = 0;
    // A size of 0 by 0 yields no context, so this selects a valid object into a null handle.
    EXPECT_EQ(SelectObject(CreateMemoryDC(0, 0), GetStockObject(BLACK_PEN)), nullptr);
    // The address of a local variable is not null, yet it was never handed out as a handle, so it
    // has to be refused as well.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&garbage)));
}

TEST_F(WinGdiTest, ShapesCoverTheirBoxWithPenAndBrush) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(m_hdc, pen);
    HGDIOBJ oldBrush = SelectObject(m_hdc, brush);
    // Right and bottom are exclusive: this box ends at column 109 and row 59. The probes take the
    // middle of each edge, the centre, and the first pixel beyond the right and bottom edges.
    Rectangle(m_hdc, 10, 10, 110, 60);
    EXPECT_EQ(GetPixel(m_hdc, 60, 10), RGB(255, 0, 0)) << "top edge";
    EXPECT_EQ(GetPixel(m_hdc, 60, 59), RGB(255, 0, 0)) << "bottom edge, inside the box";
    EXPECT_EQ(GetPixel(m_hdc, 10, 35), RGB(255, 0, 0)) << "left edge";
    EXPECT_EQ(GetPixel(m_hdc, 109, 35), RGB(255, 0, 0)) << "right edge, inside the box";
    EXPECT_EQ(GetPixel(m_hdc, 60, 35), RGB(0, 0, 255)) << "filled";
    EXPECT_EQ(GetPixel(m_hdc, 110, 35), 0u) << "right is exclusive";
    EXPECT_EQ(GetPixel(m_hdc, 60, 60), 0u) << "bottom is exclusive";

    // With a hollow brush the inside keeps the black of the context, so the centre of the ellipse
    // must read 0 although the outline is drawn.
    SelectObject(m_hdc, GetStockObject(HOLLOW_BRUSH));
    Ellipse(m_hdc, 200, 100, 300, 200);
    EXPECT_EQ(GetPixel(m_hdc, 250, 100), RGB(255, 0, 0)) << "top of the ellipse";
    EXPECT_EQ(GetPixel(m_hdc, 200, 150), RGB(255, 0, 0)) << "left of the ellipse";
    EXPECT_EQ(GetPixel(m_hdc, 250, 150), 0u) << "hollow";
    // The centre is (250, 150) and the radius about 50. This pixel is 48 away in both directions,
    // roughly 68 in a straight line, and so clearly outside the curve.
    EXPECT_EQ(GetPixel(m_hdc, 202, 102), 0u) << "the corner of the box is outside the ellipse";

    MoveToEx(m_hdc, 20, 250, nullptr);
    LineTo(m_hdc, 120, 250);
    EXPECT_EQ(GetPixel(m_hdc, 70, 250), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_hdc, 70, 251), 0u) << "a 1-pixel pen";
    POINT pos = {};
    // MoveToEx hands back the position it replaces, which is the way to read where LineTo left
    // off.
    MoveToEx(m_hdc, 0, 0, &pos);
    EXPECT_EQ(pos.x, 120) << "LineTo moves the current position";

    // Both objects are swapped out first, because DeleteObject refuses whatever is still selected.
    SelectObject(m_hdc, oldPen);
    SelectObject(m_hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(WinGdiTest, PenStylesAndWidths) {
    struct Case {
        int style;
        int width;
        int expectedRows;  // rows of a horizontal line that are drawn
        bool gaps;         // whether the line has gaps
    };
    // A dotted pen shows gaps only at width 1: at width 4 it is expected to draw a solid line.
    // PS_NULL draws no row at all, even with a width of 1.
    const Case kCases[] = {{PS_SOLID, 1, 1, false}, {PS_SOLID, 5, 5, false}, {PS_DOT, 1, 1, true},
                           {PS_DOT, 4, 4, false}, {PS_NULL, 1, 0, false}};
    for (const Case& c : kCases) {
        // Each case gets its own context, so no line from an earlier pen can be counted.
        NewDC(200, 40);
        HPEN pen = CreatePen(c.style, c.width, RGB(0, 255, 0));
        HGDIOBJ old = SelectObject(m_hdc, pen);
        MoveToEx(m_hdc, 20, 20, nullptr);
        LineTo(m_hdc, 180, 20);
        int rows = 0;
        // Two neighbouring columns are probed because column 100 alone could fall into a gap of
        // the dotted line. Rows 10 to 29 leave room for the 5-pixel pen around y = 20.
        for (int y = 10; y < 30; ++y)
            if (GetPixel(m_hdc, 100, y) == RGB(0, 255, 0) || GetPixel(m_hdc, 101, y) == RGB(0, 255, 0)) ++rows;
        // Looks at 120 pixels of row 20, from x = 40 to 159, well clear of the line's ends at 20
        // and 180. An unbroken line gives exactly 120, so a lower count means gaps.
        const int along = CountPixels(40, 20, 160, 21, RGB(0, 255, 0));
        EXPECT_EQ(rows, c.expectedRows) << c.style << "/" << c.width;
        // The null pen leaves no pixels, so its count of 0 would look like a line with gaps. That
        // case is left out.
        if (c.expectedRows > 0) {
            EXPECT_EQ(along < 120, c.gaps) << c.style << "/" << c.width << " along " << along;
        }
        SelectObject(m_hdc, old);
        DeleteObject(pen);
    }
}

// Bounding box of the pixels that are not black in the whole context.
RECT DrawnBox(HDC hdc) {
    // The box starts inverted, with left and top beyond any context size and right and bottom at
    // -1, so the first drawn pixel sets all four sides. If nothing is drawn, it is returned in
    // this inverted form.
    RECT box = {1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < GetMemoryDCHeight(hdc); ++y)
        for (int x = 0; x < GetMemoryDCWidth(hdc); ++x)
            if (GetPixel(hdc, x, y) != 0) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Adding 1 keeps right and bottom exclusive, as RECT has them: a single pixel at x
                // = 5 gives left 5 and right 6.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST_F(WinGdiTest, TextLeavesPixelsInsideItsBoxForLatinAndCjk) {
    const wchar_t* const kTexts[] = {L"Gate 3 entry", L"\u5317\u95e8\u5165\u53e3\u8b66\u6212\u533a"};
    for (const wchar_t* text : kTexts) {
        NewDC(400, 300);
        // A negative height asks for the character height, here 24 pixels, and not for the height
        // of the whole cell. 700 is the bold weight.
        HFONT font = CreateFontW(-24, 0, 0, 0, 700, 0, 0, 0, GB2312_CHARSET, 2, 1, 2, 48, L"Microsoft YaHei UI");
        HGDIOBJ old = SelectObject(m_hdc, font);
        SetTextColor(m_hdc, RGB(255, 255, 0));
        // In opaque mode GDI also fills the background behind the text, which DrawnBox could take
        // for ink.
        SetBkMode(m_hdc, TRANSPARENT);
        RECT rc = {50, 50, 350, 150};
        // DrawTextW returns the height of the text it laid out. More than 20 pixels for a 24-pixel
        // font means that at least one line was really set.
        const int height = DrawTextW(m_hdc, text, -1, &rc, DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_GT(height, 20);
        // An all-black picture would pass the four checks below, since DrawnBox then returns its
        // inverted start values. The ink count after them is what proves that something was drawn.
        const RECT box = DrawnBox(m_hdc);
        EXPECT_GE(box.left, 50);
        EXPECT_GE(box.top, 50);
        EXPECT_LE(box.right, 350);
        EXPECT_LE(box.bottom, 150);
        // Enough ink that the glyphs are real ones, not fallback boxes of one colour.
        EXPECT_GT(CountPixels(50, 50, 350, 150, RGB(255, 255, 0)), 100);
        SelectObject(m_hdc, old);
        DeleteObject(font);
    }
}

TEST_F(WinGdiTest, TextIsClippedToItsBoxAndAligned) {
    HFONT font = CreateFontW(-20, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, L"DejaVu Sans");
    HGDIOBJ old = SelectObject(m_hdc, font);
    SetTextColor(m_hdc, RGB(255, 255, 255));
    SetBkMode(m_hdc, TRANSPARENT);
    // The box is 50 pixels wide and DT_SINGLELINE forbids wrapping, so the text has to be cut at x
    // = 60. The count below makes sure the visible part is still drawn.
    RECT narrow = {10, 10, 60, 30};
    DrawTextW(m_hdc, L"a much longer text than fits", -1, &narrow, DT_SINGLELINE);
    RECT box = DrawnBox(m_hdc);
    EXPECT_LE(box.right, 60);
    EXPECT_LE(box.bottom, 30);
    EXPECT_GT(CountDrawn(10, 10, 60, 30), 20);

    struct Case {
        UINT format;
        int minLeft, maxRight;  // where the ink of "X" must lie in a box 100..300
    };
    // The middle of the box is x = 200, so the centred "X" may lie within 15 pixels of it, from
    // 185 to 215. The outer rows allow 30 pixels from their edge. Every row carries DT_SINGLELINE
    // because DT_VCENTER has no effect without it.
    const Case kCases[] = {{DT_LEFT | DT_SINGLELINE, 100, 130}, {DT_CENTER | DT_SINGLELINE, 185, 215},
                           {DT_RIGHT | DT_SINGLELINE, 270, 300}};
    for (const Case& c : kCases) {
        // The font and the text colour belong to the context, so both are set again after each
        // replacement.
        NewDC(400, 300);
        SelectObject(m_hdc, font);
        SetTextColor(m_hdc, RGB(255, 255, 255));
        RECT rc = {100, 100, 300, 200};
        DrawTextW(m_hdc, L"X", 1, &rc, c.format | DT_VCENTER);
        box = DrawnBox(m_hdc);
        EXPECT_GE(box.left, c.minLeft) << c.format;
        EXPECT_LE(box.right, c.maxRight) << c.format;
        // The box runs from y = 100 to 200 with its middle at 150, and the ink of a 20-pixel font
        // must stay within 20 pixels of that.
        EXPECT_GE(box.top, 130) << "vertically centred";
        EXPECT_LE(box.bottom, 170);
    }
    // The font is still selected in the last context of the loop and has to leave it before it can
    // be deleted.
    SelectObject(m_hdc, old);
    DeleteObject(font);
}

// A box wider than the layout's unit range (an overlay text's coordinates come
// from outside) is laid out without overflowing that range (the sanitizer
// build checks the arithmetic), and the context goes on drawing.
TEST_F(WinGdiTest, TextInABoxWiderThanTheLayoutRangeIsSafe) {
    SetTextColor(m_hdc, RGB(255, 255, 255));
    SetBkMode(m_hdc, TRANSPARENT);
    // Pango counts 1024 units to the pixel, so an int holds at most 2,097,151 whole pixels in its
    // units. This box is 2,147,483,645 pixels wide.
    RECT wide = {0, 0, std::numeric_limits<int>::max() - 2, 40};
    DrawTextW(m_hdc, L"wide", -1, &wide, DT_WORDBREAK | DT_NOPREFIX);
    // This box starts at y = 50, below the wide one that ends at 40, so the count cannot pick up
    // ink from the first text.
    RECT rc = {0, 50, 100, 90};
    DrawTextW(m_hdc, L"wide", -1, &rc, DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_GT(CountDrawn(0, 50, 100, 90), 10);
}

// Boxes whose corners lie at the ends of the int range (overlay coordinates
// come from outside, and their parser saturates): the spans do not overflow
// and an edge that crosses the surface is drawn where it crosses it.
TEST_F(WinGdiTest, BoxesWithCornersAtTheEndsOfTheIntRangeDrawTheirVisibleEdges) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // Pen, fill and the cleared surface have three different colours, so a single probed pixel
    // tells edge, inside and outside apart.
    constexpr COLORREF kPen = RGB(255, 0, 0);
    constexpr COLORREF kFill = RGB(0, 0, 255);
    struct Case {
        const char* szName;
        bool bEllipse;
        int l, t, r, b;
        int x, y;  // the pixel probed
        COLORREF expected;
    };
    // In the swapped rows right is less than left, and the box is read as kMin to 110, which makes
    // 109 its last column and leaves 110 black. The ellipses span the whole int range in width, so
    // their centre lies near x = 0. At x = 60 the curve has hardly dropped from its top: row 10 is
    // still outline and row 12 is already fill.
    const Case cases[] = {
        {"whole range, inside", false, kMin, kMin, kMax, kMax, 60, 35, kFill},
        {"top edge crosses", false, kMin, 10, kMax, 60, 60, 10, kPen},
        {"below the top edge", false, kMin, 10, kMax, 60, 60, 11, kFill},
        {"bottom edge crosses", false, kMin, 10, kMax, 60, 60, 59, kPen},
        {"left edge crosses", false, 10, kMin, kMax, kMax, 10, 35, kPen},
        {"right edge crosses, corners swapped", false, 110, kMax, kMin, kMin, 109, 35, kPen},
        {"beyond the right edge", false, 110, kMax, kMin, kMin, 110, 35, 0},
        {"ellipse over the whole range, inside", true, kMin, kMin, kMax, kMax, 60, 35, kFill},
        {"ellipse, flat top crosses", true, kMin, 10, kMax, 210, 60, 10, kPen},
        {"ellipse, below its top", true, kMin, 10, kMax, 210, 60, 12, kFill},
    };
    HPEN pen = CreatePen(PS_SOLID, 1, kPen);
    HBRUSH brush = CreateSolidBrush(kFill);
    HGDIOBJ oldPen = SelectObject(m_hdc, pen);
    HGDIOBJ oldBrush = SelectObject(m_hdc, brush);
    HBRUSH black = CreateSolidBrush(0);
    const RECT whole = {0, 0, GetMemoryDCWidth(m_hdc), GetMemoryDCHeight(m_hdc)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // All cases share one context. Without this a pixel from the previous shape could satisfy
        // the next probe. FillRect takes its brush as an argument, so the selected pen and brush
        // stay in place.
        FillRect(m_hdc, &whole, black);
        if (c.bEllipse) {
            EXPECT_TRUE(Ellipse(m_hdc, c.l, c.t, c.r, c.b));
        } else {
            EXPECT_TRUE(Rectangle(m_hdc, c.l, c.t, c.r, c.b));
        }
        EXPECT_EQ(c.expected, GetPixel(m_hdc, c.x, c.y));
    }
    // A text centred in a box as wide as the int range is centred at x = 0:
    // its right half shows at the left of the surface.
    FillRect(m_hdc, &whole, black);
    SetTextColor(m_hdc, RGB(255, 255, 255));
    SetBkMode(m_hdc, TRANSPARENT);
    // The width, kMax - kMin, is 4,294,967,295 and does not fit in an int.
    RECT wide = {kMin, 0, kMax, 40};
    DrawTextW(m_hdc, L"WWWWWW", -1, &wide, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(CountDrawn(0, 0, 60, 40), 10);
    // DT_CALCRECT draws nothing and rewrites the rectangle to fit the text. Only 10 pixels are
    // left before the end of the range, fewer than "far" needs.
    RECT far = {kMax - 10, kMax - 10, kMax, kMax};
    DrawTextW(m_hdc, L"far", -1, &far, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(kMax, far.right);  // measured, saturated at the end of the range
    // Text that starts far outside the surface still counts as drawn: the call reports success.
    EXPECT_TRUE(TextOutW(m_hdc, kMax, kMax, L"far", 3));
    SelectObject(m_hdc, oldPen);
    SelectObject(m_hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(black);
}

TEST_F(WinGdiTest, CallLogRecordsCallsWithTheirState) {
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    SelectObject(m_hdc, pen);
    SelectObject(m_hdc, GetStockObject(NULL_BRUSH));
    MoveToEx(m_hdc, 1, 2, nullptr);
    LineTo(m_hdc, 3, 4);
    Rectangle(m_hdc, 5, 6, 7, 8);
    SetTextColor(m_hdc, RGB(0, 255, 0));
    SetBkMode(m_hdc, TRANSPARENT);
    RECT rc = {0, 0, 100, 20};
    DrawTextW(m_hdc, L"&A", -1, &rc, DT_CENTER);
    // Drawing calls carry the state they used, while MoveToEx has only its coordinates. CreatePen
    // is absent, as it names no context. The text "&A" is logged as "A" because without
    // DT_NOPREFIX the ampersand is a prefix mark, 0x1 is DT_CENTER, and the font is the context's
    // default since none was selected.
    const std::vector<std::string> expected = {
        "SelectObject(pen dot/1/#ff0000)",
        "SelectObject(brush hollow)",
        "MoveToEx(1,2)",
        "LineTo(3,4) pen=dot/1/#ff0000",
        "Rectangle(5,6,7,8) pen=dot/1/#ff0000 brush=hollow",
        "SetTextColor(#00ff00)",
        "SetBkMode(transparent)",
        "DrawTextW(\"A\",0,0,100,20,0x1) font=-16/400/Sans color=#00ff00 bk=transparent",
    };
    EXPECT_EQ(GetCallLog(m_hdc), expected);
    // The log is emptied before it is switched off, so an empty log after LineTo can only mean
    // that the call was not recorded.
    ClearCallLog(m_hdc);
    EnableCallLog(m_hdc, false);
    LineTo(m_hdc, 0, 0);
    EXPECT_TRUE(GetCallLog(m_hdc).empty());
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(WinGdiTest, GdiPlusTextFollowsTheTransformAndAlpha) {
    Gdiplus::Font font(L"Microsoft YaHei UI", 14.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    // A point is 1/72 inch, so at 96 pixels to the inch 14 points make about 18.67 pixels.
    EXPECT_NEAR(font.PixelSize(), 14.0 * 96 / 72, 1e-9);
    {
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 255, 0, 0));
        Gdiplus::Graphics graphics(m_hdc);
        graphics.ResetTransform();
        // GDI+ puts each new transform in front of the earlier ones, so the text is rotated first
        // and then moved, and its origin lands on (200, 100). With the two calls swapped the
        // origin would be rotated to (-100, 200), off the surface.
        graphics.TranslateTransform(200, 100);
        graphics.RotateTransform(90);
        EXPECT_EQ(graphics.DrawString(L"HHHH", -1, &font, Gdiplus::PointF(0, 0), &brush), Gdiplus::Ok);
    }
    // Rotated clockwise by 90 degrees about (200, 100): the text runs downwards
    // and lies to the left of x = 200.
    RECT box = DrawnBox(m_hdc);
    EXPECT_LE(box.right, 201);
    EXPECT_GE(box.left, 170);
    EXPECT_GE(box.top, 99);
    // Four letters in a row are much longer than they are high. Only text that really runs
    // downwards is more than twice as tall as it is wide.
    EXPECT_GT(box.bottom - box.top, 2 * (box.right - box.left));
    const std::vector<std::string> log = GetCallLog(m_hdc);
    // An ASSERT, because the next line indexes the log. The position logged there is the origin
    // after the transform, not the (0, 0) passed in.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "DrawString(\"HHHH\") font=14pt/0/Microsoft YaHei UI argb=#ffff0000 at=200,100 angle=90");

    // Half transparent red over black: the strongest pixel is about half red.
    NewDC(200, 100);
    {
        Gdiplus::SolidBrush brush(Gdiplus::Color(127, 255, 0, 0));
        Gdiplus::Graphics graphics(m_hdc);
        // Full block characters cover whole pixels. Thin strokes might leave only partly covered
        // ones, whose red would be weaker than the alpha of 127 gives.
        graphics.DrawString(L"\u2588\u2588", -1, &font, Gdiplus::PointF(10, 10), &brush);
    }
    int strongest = 0;
    // Takes the maximum over the picture and not one fixed pixel, so the check does not depend on
    // where the font places the blocks.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) strongest = std::max<int>(strongest, GetRValue(GetPixel(m_hdc, x, y)));
    EXPECT_GE(strongest, 120);
    EXPECT_LE(strongest, 135);
    // A Graphics without a live context refuses every call.
    Gdiplus::Graphics stale(nullptr);
    // A constructor has no return value, so its failure is read from GetLastStatus.
    EXPECT_EQ(stale.GetLastStatus(), Gdiplus::InvalidParameter);
    EXPECT_EQ(stale.TranslateTransform(1, 1), Gdiplus::InvalidParameter);
    EXPECT_EQ(stale.RotateTransform(1), Gdiplus::InvalidParameter);
    EXPECT_EQ(stale.ResetTransform(), Gdiplus::InvalidParameter);
    // Brush and font are both valid, so the refusal can only come from the missing context.
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 1, 2, 3));
    EXPECT_EQ(stale.DrawString(L"x", 1, &font, Gdiplus::PointF(0, 0), &brush), Gdiplus::InvalidParameter);
}

TEST_F(WinGdiTest, PictureIsWrittenAsPng) {
    // Three different channel values, so the raw bytes checked at the end also reveal the channel
    // order.
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT rc = {0, 0, 400, 300};
    FillRect(m_hdc, &rc, brush);
    DeleteObject(brush);
    const std::string path = ::testing::TempDir() + "vidra_gdi_png_test.png";
    ASSERT_TRUE(WritePng(m_hdc, path.c_str()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    std::remove(path.c_str());
    // A PNG file starts with an 8-byte signature that holds the letters "PNG" in bytes 1 to 3.
    EXPECT_EQ(magic[1], 'P');
    EXPECT_EQ(magic[2], 'N');
    EXPECT_FALSE(WritePng(m_hdc, "/nonexistent-folder/x.png"));
    int stride = 0;
    const BYTE* bits = GetMemoryDCBits(m_hdc, &stride);
    ASSERT_NE(bits, nullptr);
    // 400 pixels of 4 bytes each make 1600 bytes a row, without padding.
    EXPECT_EQ(stride, 1600);
    EXPECT_EQ(bits[0], 30);  // B, G, R, A
    EXPECT_EQ(bits[2], 10);
    EXPECT_EQ(bits[3], 255);
}

TEST(WinGdiThreads, ContextsOnSeveralThreadsShareObjects) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    std::vector<std::thread> threads;
    // One int for each thread. A vector<bool> packs its elements into shared words, so threads
    // writing neighbouring elements would race.
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The index t is copied because the loop goes on changing it, while ok is shared by
        // reference and each thread writes only its own element.
        threads.emplace_back([pen, t, &ok] {
            HDC hdc = CreateMemoryDC(64, 64);
            for (int i = 0; i < 50; ++i) {
                // The same pen may be selected in all four contexts at once, while each pass also
                // creates and deletes a brush of its own.
                HGDIOBJ old = SelectObject(hdc, pen);
                HBRUSH brush = CreateSolidBrush(RGB(i, t, 0));
                HGDIOBJ oldBrush = SelectObject(hdc, brush);
                Rectangle(hdc, 4, 4, 60, 60);
                RECT rc = {0, 0, 64, 64};
                DrawTextW(hdc, L"\u4e2d", -1, &rc, DT_CENTER);
                SelectObject(hdc, oldBrush);
                SelectObject(hdc, old);
                DeleteObject(brush);
            }
            // (10, 4) lies on the top edge of the rectangle, so it shows the shared pen's colour.
            // The result is only stored here and checked after the join.
            ok[t] = GetPixel(hdc, 10, 4) == RGB(0, 0, 255);
            DeleteDC(hdc);
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(ok, std::vector<int>(4, 1));
    // This succeeds only if every context has let go of the pen.
    EXPECT_TRUE(DeleteObject(pen));
}

}  // namespace
