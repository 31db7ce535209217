/*
 * Turns a list of parsed shapes into GDI and GDI+ calls on one device context. DrawSharpList hands
 * each shape to DrawOneSharp, which selects a pen and the hollow brush, then picks a drawing
 * function from kShapeTypes by the shape's type and passes it a ShapeContext. The drawing
 * functions rely on that setup and swap in the fill brush only when the shape's ovalsolid is set;
 * destructors undo the selections in reverse order. Rule lines take a detour: their points become
 * fractions of the frame, DrawDirectionLine works in those, and the results are multiplied by the
 * frame size to get pixels again.
 */
#include "overlay/SharpDrawing.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/WideString.h"
#include "gdi/GdiPlus.h"
#include "win/CodePage.h"

namespace VIDRA {

namespace {

const wchar_t kFaceName[] = L"Microsoft YaHei UI";

// Truncation toward zero, clamped to +-2^30 (NaN gives 0): no text can make
// a conversion overflow, and offsets added to a result stay in the int range.
int TruncToInt(double v) {
    constexpr double kLimit = 1 << 30;
    // Tested first because NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (!(v == v)) return 0;
    if (v >= kLimit) return static_cast<int>(kLimit);
    if (v <= -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

// A width outside 2 to 99 gives way to iDefault, so a linewidth of 1 draws the frame of a box text
// 2 wide.
int PenWidth(int iLineWidth, int iDefault) { return iLineWidth >= 2 && iLineWidth <= 99 ? iLineWidth : iDefault; }

// The objects of one shape: its fill brush, selected only where a type says so.
class ShapeBrush {
public:
    ShapeBrush(HDC hdc, COLORREF color) : m_hdc(hdc), m_hBrush(CreateSolidBrush(color)) {}
    ~ShapeBrush() {
        if (m_hOld != nullptr) SelectObject(m_hdc, m_hOld);
        DeleteObject(m_hBrush);
    }
    ShapeBrush(const ShapeBrush&) = delete;
    ShapeBrush& operator=(const ShapeBrush&) = delete;
    // A second call changes nothing, so m_hOld keeps the brush that was selected before the first
    // one. The destructor needs that handle to take m_hBrush out of the context before deleting
    // it.
    void Select() {
        if (m_hOld == nullptr) m_hOld = SelectObject(m_hdc, m_hBrush);
    }

private:
    HDC m_hdc;
    HBRUSH m_hBrush;
    HGDIOBJ m_hOld = nullptr;
};

// A pen selected for a scope: the previous pen is selected again and this one
// deleted when it ends.
class ScopedPen {
public:
    ScopedPen(HDC hdc, int iStyle, int iWidth, COLORREF color)
        : m_hdc(hdc), m_hPen(CreatePen(iStyle, iWidth, color)), m_hOld(SelectObject(hdc, m_hPen)) {}
    ~ScopedPen() {
        if (m_hOld != nullptr) SelectObject(m_hdc, m_hOld);
        DeleteObject(m_hPen);
    }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    HDC m_hdc;
    HPEN m_hPen;
    // Must stay declared after m_hPen: members are initialised in declaration order, and the
    // SelectObject call that sets this one needs the finished pen.
    HGDIOBJ m_hOld;
};

// What a drawing function gets. It holds references to the caller's shape and brush, so it is
// valid only during the call and must not be kept.
struct ShapeContext {
    HDC hdc;
    const SharpInfo& info;
    ShapeBrush& brush;
    SharpDrawForm form;
};

// One rectangle with the two points as corners, or the grid of row x column
// cells of which `display` shows those marked 1 (all when it is empty).
void DrawBoxOrGrid(HDC hdc, const SharpInfo& info) {
    // Both points are read without a check; callers make sure that there are exactly two.
    const SharpPoint& p1 = info.point[0];
    const SharpPoint& p2 = info.point[1];
    // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits and slip under the
    // cell limit.
    const std::uint64_t uCells = static_cast<std::uint64_t>(info.row) * info.column;
    if (info.row == 0 || info.column == 0 || uCells > kMaxGridCells) {
        Rectangle(hdc, p1.x, p1.y, p2.x, p2.y);
        return;
    }
    // Cell size as a fraction, negative when the second point lies left of or above the first.
    // Each edge is computed from the first point and not added up, so rounding does not build up
    // and neighbours share an edge: a width of 10 in 4 columns gives edges at 0, 2, 5, 7 and 10.
    const double cw = (static_cast<double>(p2.x) - p1.x) / info.column;
    const double ch = (static_cast<double>(p2.y) - p1.y) / info.row;
    for (std::uint32_t r = 0; r < info.row; ++r) {
        for (std::uint32_t c = 0; c < info.column; ++c) {
            // Cells are numbered row by row: in a grid of 3 columns, row 1, column 2 is index 5. A
            // non-empty display that is too short hides the cells past its end.
            const std::uint64_t uIndex = static_cast<std::uint64_t>(r) * info.column + c;
            if (!info.display.empty() && (uIndex >= info.display.size() || info.display[uIndex] != 1)) continue;
            Rectangle(hdc, TruncToInt(p1.x + std::trunc(c * cw)), TruncToInt(p1.y + std::trunc(r * ch)),
                      TruncToInt(p1.x + std::trunc((c + 1.0) * cw)), TruncToInt(p1.y + std::trunc((r + 1.0) * ch)));
        }
    }
}

void DrawLine(const ShapeContext& sc) {
    const std::vector<SharpPoint>& pts = sc.info.point;
    if (pts.size() != 2) return;
    MoveToEx(sc.hdc, pts[0].x, pts[0].y, nullptr);
    LineTo(sc.hdc, pts[1].x, pts[1].y);
}

void DrawRectangleShape(const ShapeContext& sc) {
    // Rectangle fills with the selected brush, so this has to come before the drawing; without it
    // the hollow brush leaves just the outline.
    if (sc.info.ovalsolid) sc.brush.Select();
    if (sc.info.point.size() != 2) return;
    DrawBoxOrGrid(sc.hdc, sc.info);
}

void DrawPolygon(const ShapeContext& sc) {
    if (sc.info.ovalsolid) sc.brush.Select();
    const std::vector<SharpPoint>& pts = sc.info.point;
    if (pts.size() < 2) return;
    MoveToEx(sc.hdc, pts[0].x, pts[0].y, nullptr);
    // With one colour, the lines run through the points in order and then back to the first. Two
    // points are enough and give a line drawn there and back.
    if (!sc.info.isdifferlastcolor) {
        for (std::size_t i = 1; i < pts.size(); ++i) LineTo(sc.hdc, pts[i].x, pts[i].y);
        LineTo(sc.hdc, pts[0].x, pts[0].y);
        return;
    }
    // The closing two edges in white mark the polygon's last side.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) LineTo(sc.hdc, pts[i].x, pts[i].y);
    // Changing the pen leaves the current position alone, so the next line goes on from the last
    // but one point. With 4 points, edges 0-1 and 1-2 have the shape's colour, 2-3 and 3-0 are
    // white; with 2 points both lines are white.
    ScopedPen white(sc.hdc, PS_SOLID, 1, 0xFFFFFF);
    LineTo(sc.hdc, pts.back().x, pts.back().y);
    LineTo(sc.hdc, pts[0].x, pts[0].y);
}

void DrawEllipseShape(const ShapeContext& sc) {
    if (sc.info.ovalsolid) sc.brush.Select();
    const std::vector<SharpPoint>& pts = sc.info.point;
    if (pts.size() < 2) return;
    // The first two points are corners of the bounding box; further points are ignored, whereas a
    // rectangle with more than two is not drawn.
    Ellipse(sc.hdc, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
}

void DrawRuleLine(const ShapeContext& sc, int iArrow) {
    const SharpInfo& info = sc.info;
    // Zero sizes are turned away here because the points are divided by them below.
    if (info.point.size() != 2 || info.column == 0 || info.row == 0) return;
    const float w = static_cast<float>(info.column);
    const float h = static_cast<float>(info.row);
    // The frame size as DrawDirectionLine takes it (a size beyond the int range
    // is what the text said, read modulo 2^32).
    DrawDirectionLine(sc.hdc, info.point[0].x / w, info.point[0].y / h, info.point[1].x / w, info.point[1].y / h,
                      static_cast<int>(info.column), static_cast<int>(info.row), iArrow);
}

// The type table holds functions that take just the context, so these three wrappers supply the
// arrow choice.
void DrawRuleLineB(const ShapeContext& sc) { DrawRuleLine(sc, 1); }
void DrawRuleLineA(const ShapeContext& sc) { DrawRuleLine(sc, 2); }
void DrawRuleLineBoth(const ShapeContext& sc) { DrawRuleLine(sc, 0); }

void DrawBoxText(const ShapeContext& sc) {
    const SharpInfo& info = sc.info;
    HDC hdc = sc.hdc;
    if (info.ovalsolid) sc.brush.Select();
    // A shown frame needs exactly two points, and without them the text is dropped too. With
    // hiderect set, the text merely needs two or more.
    if (!info.hiderect) {
        if (info.point.size() != 2) return;
        // The frame has its own solid pen even when the shape is dotted. The block ends its life
        // before the text is drawn.
        ScopedPen frame(hdc, PS_SOLID, PenWidth(info.linewidth, 2), static_cast<COLORREF>(info.color));
        DrawBoxOrGrid(hdc, info);
    }
    // A negative height asks GDI for a character height rather than a cell height. Weights 1 to 9
    // map to 100 to 900, so 7 gives 700, which is bold.
    const int iHeight = info.textsize >= 1 && info.textsize <= 200 ? -info.textsize : -12;
    const int iWeight = info.textweight >= 1 && info.textweight <= 9 ? info.textweight * 100 : FW_NORMAL;
    HFONT hFont = CreateFontW(iHeight, 0, 0, 0, iWeight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_CHARACTER_PRECIS,
                              CLIP_CHARACTER_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_MODERN, kFaceName);
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    if (info.point.size() >= 2 && !info.text.empty() && info.text.size() <= static_cast<std::size_t>(INT_MAX)) {
        RECT rc = {info.point[0].x, info.point[0].y, info.point[1].x, info.point[1].y};
        const int n = static_cast<int>(info.text.size());
        // One wide character per byte is enough room: a UTF-8 sequence of 3 bytes becomes one
        // UTF-16 unit and one of 4 bytes becomes two. The real length comes back in iChars, and a
        // failed conversion gives 0, which draws nothing.
        std::wstring wstrText(info.text.size(), L'\0');
        const int iChars = MultiByteToWideChar(CP_UTF8, 0, info.text.data(), n, &wstrText[0], n);
        SetTextColor(hdc, static_cast<COLORREF>(info.colorex));
        SetBkMode(hdc, TRANSPARENT);
        // The values 0, 1 and 2 are DT_LEFT, DT_CENTER and DT_RIGHT; others fall back to left.
        const UINT uAlign = info.textalign >= 0 && info.textalign <= 2 ? static_cast<UINT>(info.textalign) : 0;
        DrawTextW(hdc, wstrText.c_str(), iChars, &rc,
                  uAlign | DT_WORDBREAK | DT_EXTERNALLEADING | DT_NOPREFIX | DT_EDITCONTROL);
    }
    // The font has to leave the context before it is deleted.
    if (hOldFont != nullptr) SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
}

// The positions of a tiled text: an area (first point) split into columns
// and rows (second point). The record-file player draws a tiling of at most 50
// tiles on a non-negative area; the in-process player also draws one whose
// area is narrower or lower than its counts. Offsets are computed in 64 bits.
std::vector<SharpPointF> TilePositions(const SharpInfo& info, SharpDrawForm form) {
    std::vector<SharpPointF> vecPositions;
    const std::int64_t aw = info.point[0].x;
    const std::int64_t ah = info.point[0].y;
    const std::int64_t nc = info.point[1].x;
    const std::int64_t nr = info.point[1].y;
    const bool bFew = nc * nr <= 50;
    // A zero or negative count in the in-process form may pass this test, but then the loops add
    // no position and never divide by it.
    const bool bDraw = form == SharpDrawForm::kRecordFile ? (aw >= 0 && ah >= 0 && nc > 0 && nr > 0 && bFew)
                                                          : (bFew || aw < nc || ah < nr);
    if (!bDraw) return vecPositions;
    for (std::int64_t i = 0; i < nc; ++i) {
        for (std::int64_t j = 0; j < nr; ++j) {
            // Tiles are filled column by column, so the cap cuts off the right-hand columns: 100 x
            // 100 tiles on a narrower area stop after 25 full columns.
            if (static_cast<int>(vecPositions.size()) >= kMaxTextTiles) return vecPositions;
            SharpPointF pt;
            // Multiplying before the whole-number division spreads the remainder: 1920 in 4
            // columns gives 0, 480, 960 and 1440.
            pt.x = static_cast<float>(i * aw / nc);
            pt.y = static_cast<float>(j * ah / nr);
            vecPositions.push_back(pt);
        }
    }
    return vecPositions;
}

void DrawPlusText(const ShapeContext& sc) {
    const SharpInfo& info = sc.info;
    if (info.point.empty() || info.text.empty()) return;
    std::vector<SharpPointF> vecPositions;
    // Two points on a type 9 mean area and counts, not places. With another number of points, type
    // 9 puts a copy at each one, and type 7 uses the first alone.
    if (info.type == 9 && info.point.size() == 2) {
        vecPositions = TilePositions(info, sc.form);
    } else {
        const std::size_t n = info.type == 7 ? 1 : info.point.size();
        for (std::size_t i = 0; i < n; ++i)
            vecPositions.push_back({static_cast<float>(info.point[i].x), static_cast<float>(info.point[i].y)});
    }
    if (vecPositions.empty()) return;
    // The size is in points here, not pixels as for box text: a textsize of 20 gives 14 points.
    const float fSize = info.textsize >= 1 && info.textsize <= 200 ? static_cast<float>(info.textsize * 0.7) : 12.0f;
    Gdiplus::Font font(kFaceName, fSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    float fAngle = 0;
    if (info.type == 9)
        fAngle = info.inclinationangle >= -359 && info.inclinationangle <= 359 ? static_cast<float>(info.inclinationangle)
                                                                               : 30.0f;
    // The value acts as a percentage of opacity: 0 is invisible, 50 gives 127 and 100 gives 255,
    // fully opaque.
    const BYTE alpha = static_cast<BYTE>(static_cast<std::int64_t>(info.transparent) * 255 / 100);
    const std::uint32_t uColor = static_cast<std::uint32_t>(info.colorex);
    // A COLORREF keeps red in its lowest byte, while Color takes red, green, blue after alpha, so
    // the bytes are picked out one by one.
    Gdiplus::SolidBrush brush(Gdiplus::Color(alpha, static_cast<BYTE>(uColor), static_cast<BYTE>(uColor >> 8),
                                             static_cast<BYTE>(uColor >> 16)));
    const std::wstring wstrText = Base::StringToWString(info.text);
    if (wstrText.size() > static_cast<std::size_t>(INT_MAX)) return;
    Gdiplus::Graphics graphics(sc.hdc);
    for (const SharpPointF& pt : vecPositions) {
        // Transforms add up on the same Graphics, so without the reset each copy would be shifted
        // and turned by those before it. Moving first and rotating second turns the text about its
        // own top left corner, which is why it is drawn at (0, 0).
        graphics.ResetTransform();
        graphics.TranslateTransform(pt.x, pt.y);
        graphics.RotateTransform(fAngle);
        graphics.DrawString(wstrText.c_str(), static_cast<int>(wstrText.size()), &font, Gdiplus::PointF(0, 0), &brush);
    }
}

// A table entry's index is the shape's type, so the order of the entries is part of the text
// format.
typedef void (*ShapeDraw)(const ShapeContext& sc);

// The shape types and what draws them.
constexpr ShapeDraw kShapeTypes[] = {
    DrawLine,          // 0
    DrawRectangleShape,  // 1
    DrawPolygon,       // 2
    DrawEllipseShape,  // 3
    DrawRuleLineB,     // 4
    DrawRuleLineA,     // 5
    DrawRuleLineBoth,  // 6
    DrawPlusText,      // 7
    DrawBoxText,       // 8
    DrawPlusText,      // 9
};

void DrawOneSharp(HDC hdc, const SharpInfo& info, SharpDrawForm form) {
    const COLORREF color = static_cast<COLORREF>(info.color);
    // A dotted pen stays at width 1 because GDI draws PS_DOT solid when it is wider.
    const int iStyle = info.solid ? PS_SOLID : PS_DOT;
    // Declared first so that it is released last: the pen is put back first.
    ShapeBrush brush(hdc, color);
    ScopedPen pen(hdc, iStyle, info.solid ? PenWidth(info.linewidth, 1) : 1, color);
    // Has to precede the drawing function: ShapeBrush::Select remembers this hollow brush and puts
    // it back afterwards. A stock object needs no deletion.
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    const int iTypes = static_cast<int>(sizeof kShapeTypes / sizeof kShapeTypes[0]);
    // The type comes from the parsed shape, so it is checked against the table's size before it is
    // used as an index.
    if (info.type >= 0 && info.type < iTypes) kShapeTypes[info.type](ShapeContext{hdc, info, brush, form});
}

}  // namespace

void DrawSharpList(HDC hdc, const std::vector<SharpInfo>& vecSharps, SharpDrawForm form) {
    if (hdc == nullptr) return;
    for (const SharpInfo& info : vecSharps) DrawOneSharp(hdc, info, form);
}

// The line and arrows use whatever pen is selected in hdc.
void DrawDirectionLine(HDC hdc, float x1, float y1, float x2, float y2, int iWidth, int iHeight, int iArrow) {
    if (iWidth == 0 || iHeight == 0) return;
    const float W = static_cast<float>(iWidth);
    const float H = static_cast<float>(iHeight);
    SharpPointF left{x1, y1};
    SharpPointF right{x2, y2};
    // Ordering the points by x keeps side B on the same side whichever way round the line was
    // given.
    if (x2 < x1) std::swap(left, right);
    const SharpPointF mid{(left.x + right.x) / 2, (left.y + right.y) / 2};

    // The second argument is zero or negative, so the angle lies between 90 and 180 degrees, and
    // taking off 90 leaves the slope. From (0.2, 0.2) to (0.6, 0.6) it is 135 - 90 = 45 degrees,
    // measured in fractions and not in pixels.
    double ang = std::atan2(std::fabs(static_cast<double>(left.x) - right.x),
                            -std::fabs(static_cast<double>(left.y) - right.y));
    const double kHalfPi = 3.141592654 / 2;
    if (ang >= kHalfPi) ang = ang - kHalfPi;
    const float sn = static_cast<float>(std::sin(ang));
    const float cs = static_cast<float>(std::cos(ang));

    const int lw = 2;
    const int wo = 2 * static_cast<int>(sn);
    const float fHalf = static_cast<float>(lw / 2);
    // The line is a thin outline, one pixel above and one below the points; dividing by H turns a
    // pixel into a fraction.
    const SharpPointF corners[4] = {{left.x, left.y - fHalf / H},
                                    {right.x, right.y - fHalf / H},
                                    {right.x, right.y + fHalf / H},
                                    {left.x, left.y + fHalf / H}};
    MoveToEx(hdc, TruncToInt(corners[0].x * W), TruncToInt(corners[0].y * H), nullptr);
    for (int i : {1, 2, 3, 0}) LineTo(hdc, TruncToInt(corners[i].x * W), TruncToInt(corners[i].y * H));

    // Below the left point the arrows' y offsets turn over.
    const float ySign = right.y >= left.y ? 1.0f : -1.0f;
    const float fStart = static_cast<float>(wo / 2);
    const SharpPointF a1Start{mid.x + fStart * sn / W, mid.y - ySign * fStart * cs / H};
    // The arrow tips lie 30 pixels from the middle on opposite sides of the line. At 45 degrees
    // down to the right, B's tip is about 21 pixels right and 21 up, and A's is the mirror image.
    const SharpPointF a1End{mid.x + 30 * sn / W, mid.y - ySign * 30 * cs / H};
    const SharpPointF a2Start{mid.x - fStart * sn / W, mid.y + ySign * fStart * cs / H};
    const SharpPointF a2End{mid.x - 30 * sn / W, mid.y + ySign * 30 * cs / H};
    const LabelRectF b1 = GetLabelRect(a1End);
    const LabelRectF b2 = GetLabelRect(a2End);
    if (iArrow == 0 || iArrow == 1) DrawArrow(hdc, a1Start, a1End, iWidth, iHeight);
    if (iArrow == 0 || iArrow == 2) DrawArrow(hdc, a2Start, a2End, iWidth, iHeight);
    DrawLabelText(hdc, L"B", b1, iWidth, iHeight);
    DrawLabelText(hdc, L"A", b2, iWidth, iHeight);
}

void DrawArrow(HDC hdc, SharpPointF start, SharpPointF end, int iWidth, int iHeight) {
    const float W = static_cast<float>(iWidth);
    const float H = static_cast<float>(iHeight);
    const int sx = TruncToInt(start.x * W);
    const int sy = TruncToInt(start.y * H);
    const int ex = TruncToInt(end.x * W);
    const int ey = TruncToInt(end.y * H);
    // Without two distinct pixels there is no direction to point in.
    if (sx == ex && sy == ey) return;
    // A quarter turn from the arrow's direction, so (c, s) points across the shaft: 4 units to
    // each side for the shaft and 12 for the head.
    const double a = std::atan2(static_cast<double>(ey) - sy, static_cast<double>(ex) - sx) + 3.1415926 / 2;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const int hx = TruncToInt(4 * c), hy = TruncToInt(4 * s);
    const int kx = TruncToInt(12 * c), ky = TruncToInt(12 * s);
    const int dx = TruncToInt(std::fabs(18 * s));
    const int dy = TruncToInt(std::fabs(18 * c));
    // The head's base lies 18 units back from the tip, toward the start.
    const int bx = sx >= ex ? ex + dx : ex - dx;
    const int by = sy > ey ? ey + dy : ey - dy;
    // Goes along one side, round the tip and back down the other. From (100, 100) to (130, 130)
    // the base is (118, 118), and the outline runs (98, 102), (116, 120), (110, 126), (130, 130),
    // (126, 110), (120, 116), (102, 98), (100, 100).
    const POINT outline[] = {{sx + hx, sy + hy}, {bx + hx, by + hy}, {bx + kx, by + ky}, {ex, ey},
                             {bx - kx, by - ky}, {bx - hx, by - hy}, {sx - hx, sy - hy}, {sx, sy}};
    MoveToEx(hdc, sx, sy, nullptr);
    for (const POINT& pt : outline) LineTo(hdc, pt.x, pt.y);
}

LabelRectF GetLabelRect(SharpPointF pt) {
    LabelRectF box;
    box.left = pt.x;
    box.top = pt.y;
    // Near the right edge the box moves left by its own width, so a point at 0.95 gets a box from
    // 0.87 to 0.95.
    if (static_cast<double>(pt.x) >= 0.9) box.left = static_cast<float>(pt.x - 0.08);
    else if (static_cast<double>(pt.y) >= 0.9) box.top = static_cast<float>(pt.y - 0.04);
    box.width = 0.08f;
    box.height = 0.06f;
    return box;
}

void DrawLabelText(HDC hdc, const WCHAR* szLabel, const LabelRectF& box, int iWidth, int iHeight) {
    const float W = static_cast<float>(iWidth);
    const float H = static_cast<float>(iHeight);
    RECT rc;
    rc.left = TruncToInt(box.left * W);
    rc.top = TruncToInt(box.top * H);
    // Added as doubles, since two values clamped to 2^30 would add up to more than an int holds.
    rc.right = TruncToInt(static_cast<double>(rc.left) + TruncToInt(box.width * W));
    rc.bottom = TruncToInt(static_cast<double>(rc.top) + TruncToInt(box.height * H));
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 0, 0));
    // DT_VCENTER takes effect only together with DT_SINGLELINE. The length -1 makes DrawTextW read
    // up to the terminating null, so szLabel must have one.
    DrawTextW(hdc, szLabel, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace VIDRA
