/*
 * Implements a set of GDI calls on cairo image surfaces. A call first looks its handles up in the
 * process-wide registry and gives a failure value for a dead one; it then logs itself if logging
 * is on, and draws through the context's cairo state. LineTo leaves its path unstroked, so code
 * that draws something else, changes the pen or reads pixels has to call FlushPath first. The
 * registry mutex covers the lookup and not the use that follows, so a context must not be deleted
 * while another thread draws on it.
 */
#include "gdi/WinGdi.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "gdi/DeviceContext.h"
#include "gdi/TextLayout.h"

namespace {

constexpr int kMaxSide = 16384;
// How far outside the surface a coordinate handed to cairo may lie: its
// fixed-point device space holds about 8 million either way, and an edge this
// far out draws nothing on the largest surface, so clamping one there changes
// no pixel of a rectangle (an ellipse beyond it is drawn as one of this size).
constexpr std::int64_t kFar = std::int64_t{1} << 22;

double Clamped(std::int64_t llValue) { return static_cast<double>(std::clamp(llValue, -kFar, kFar)); }

// a + b without leaving the LONG range.
LONG SaturatedAdd(LONG a, int b) {
    const std::int64_t llSum = static_cast<std::int64_t>(a) + b;
    return static_cast<LONG>(std::clamp<std::int64_t>(llSum, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}
constexpr double kDefaultFontPixels = 16.0;

// Every live object and context; a handle is looked up here before it is used.
struct GdiRegistry {
    std::mutex mutex;
    std::unordered_set<const GdiObject*> objects;
    std::unordered_set<const HDC__*> contexts;
    // Counts created pens, brushes and fonts; stock objects and contexts are left out.
    int iLive = 0;
};

GdiRegistry& Registry() {
    static GdiRegistry* pRegistry = new GdiRegistry;  // outlives every static destructor
    return *pRegistry;
}

// Stock objects bypass Register, so they do not count as live, and bStock makes DeleteObject leave
// them alone.
GdiObject* MakeStock(GdiKind kind, bool bHollow, int iPenStyle, COLORREF color) {
    GdiObject* p = new GdiObject;
    p->kind = kind;
    p->bStock = true;
    p->bHollow = bHollow;
    p->iPenStyle = iPenStyle;
    p->color = color;
    if (kind == GdiKind::kFont) {
        // The height is negative in the GDI manner; FontOf takes its absolute value, giving 16
        // pixels.
        p->iHeight = -static_cast<int>(kDefaultFontPixels);
        p->strFace = "Sans";
    }
    return p;
}

// The stock objects, indexed by their GetStockObject number (gaps are NULL).
struct StockTable {
    GdiObject* apObjects[DEFAULT_GUI_FONT + 1] = {};
    StockTable() {
        apObjects[WHITE_BRUSH] = MakeStock(GdiKind::kBrush, false, PS_SOLID, 0xFFFFFF);
        apObjects[LTGRAY_BRUSH] = MakeStock(GdiKind::kBrush, false, PS_SOLID, 0xC0C0C0);
        apObjects[GRAY_BRUSH] = MakeStock(GdiKind::kBrush, false, PS_SOLID, 0x808080);
        apObjects[DKGRAY_BRUSH] = MakeStock(GdiKind::kBrush, false, PS_SOLID, 0x404040);
        apObjects[BLACK_BRUSH] = MakeStock(GdiKind::kBrush, false, PS_SOLID, 0);
        apObjects[NULL_BRUSH] = MakeStock(GdiKind::kBrush, true, PS_SOLID, 0);
        apObjects[WHITE_PEN] = MakeStock(GdiKind::kPen, false, PS_SOLID, 0xFFFFFF);
        apObjects[BLACK_PEN] = MakeStock(GdiKind::kPen, false, PS_SOLID, 0);
        apObjects[NULL_PEN] = MakeStock(GdiKind::kPen, false, PS_NULL, 0);
        apObjects[SYSTEM_FONT] = MakeStock(GdiKind::kFont, false, PS_SOLID, 0);
        apObjects[DEFAULT_GUI_FONT] = MakeStock(GdiKind::kFont, false, PS_SOLID, 0);
        // The constructor takes the registry mutex itself. The first call of Stock() must
        // therefore come from code that does not hold that mutex, or it would deadlock.
        GdiRegistry& reg = Registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (GdiObject* p : apObjects)
            if (p != nullptr) reg.objects.insert(p);
    }
};

const StockTable& Stock() {
    static const StockTable* pTable = new StockTable;
    return *pTable;
}

// Turns a handle into a usable object, or null when it is unknown or deleted. The pointer is
// compared with the registered ones and not dereferenced, so a stale handle can be passed in.
GdiObject* Live(HGDIOBJ h) {
    if (h == nullptr) return nullptr;
    // Fills the registry with the stock objects before the lookup, and does so before the lock is
    // taken.
    Stock();
    GdiRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.objects.count(h) != 0 ? h : nullptr;
}

GdiObject* Register(GdiObject* p) {
    Stock();
    GdiRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.objects.insert(p);
    ++reg.iLive;
    return p;
}

void SetSourceColor(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Sets the selected pen on the context; false for the null pen.
bool UsePen(HDC hdc) {
    const GdiObject& pen = *hdc->hPen;
    // The null pen returns before the cairo state is touched; callers then skip the stroke.
    if (pen.iPenStyle == PS_NULL) return false;
    cairo_t* cr = hdc->pCairo;
    SetSourceColor(cr, pen.color);
    const int iWidth = pen.iPenWidth < 1 ? 1 : pen.iPenWidth;
    cairo_set_line_width(cr, iWidth);
    // Wide pens get round ends and joins, while a one-pixel pen gets butt caps so that it does not
    // grow past its end points.
    cairo_set_line_cap(cr, iWidth > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, iWidth > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    // Styled pens are cosmetic: wider ones draw solid, as in GDI.
    static const double kDash[] = {18, 6};
    static const double kDot[] = {3, 3};
    static const double kDashDot[] = {9, 6, 3, 6};
    static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    const double* pDashes = nullptr;
    int iCount = 0;
    // The pattern lengths are in pixels, on and off in turn: a dash pen draws 18 and skips 6.
    if (iWidth <= 1) {
        switch (pen.iPenStyle) {
            case PS_DASH: pDashes = kDash; iCount = 2; break;
            case PS_DOT: pDashes = kDot; iCount = 2; break;
            case PS_DASHDOT: pDashes = kDashDot; iCount = 4; break;
            case PS_DASHDOTDOT: pDashes = kDashDotDot; iCount = 6; break;
            default: break;
        }
    }
    // Called for solid pens too: a count of 0 switches off the dashes that an earlier pen left on
    // the context.
    cairo_set_dash(cr, pDashes, iCount, 0);
    return true;
}

// The cut lengths match the prefixes that Describe writes, "pen " and "brush "; changing those
// words means changing these numbers.
std::string PenText(HDC hdc) { return "pen=" + hdc->hPen->Describe().substr(4); }
std::string BrushText(HDC hdc) { return "brush=" + hdc->hBrush->Describe().substr(6); }

std::string BoxCall(const char* szName, int l, int t, int r, int b) {
    char sz[96];
    std::snprintf(sz, sizeof sz, "%s(%d,%d,%d,%d)", szName, l, t, r, b);
    return sz;
}

// Outline and fill of a box shape: the brush fills [l, r) x [t, b), the pen
// strokes through the centres of the edge pixels. The corners may lie anywhere
// in the int range: spans are taken in 64 bits, and the box is clamped to
// kFar around the surface before cairo sees it.
template <typename Path>
void DrawBoxShape(HDC hdc, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, Path path) {
    gdi::FlushPath(hdc);
    // Corners may come in either order. Swapping them first keeps the spans below from being
    // negative.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    cairo_t* cr = hdc->pCairo;
    // A box without width or height draws nothing, not even its outline.
    if (r - l < 1 || b - t < 1) return;
    const double x0 = Clamped(l), y0 = Clamped(t), x1 = Clamped(r), y1 = Clamped(b);
    if (!hdc->hBrush->bHollow) {
        path(cr, x0, y0, x1 - x0, y1 - y0);
        SetSourceColor(cr, hdc->hBrush->color);
        cairo_fill(cr);
    }
    if (UsePen(hdc)) {
        // Rectangle(10,10,20,20) fills pixels 10 to 19, and this path runs from 10.5 to 19.5, so a
        // one-pixel outline covers pixels 10 and 19 and stays inside the box.
        path(cr, x0 + 0.5, y0 + 0.5, x1 - x0 - 1.0, y1 - y0 - 1.0);
        cairo_stroke(cr);
    }
}

void RectanglePath(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }

void EllipsePath(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    // A box one pixel wide has an outline of width 0. A scale of 0 cannot be inverted and would
    // put the cairo context into an error state, so a tiny radius is used.
    cairo_scale(cr, w > 0 ? w / 2 : 0.01, h > 0 ? h / 2 : 0.01);
    // Without this the arc would be joined by a line to a current point left by earlier drawing.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The scale is undone before the caller strokes, so the path keeps its elliptical shape while
    // the pen keeps an even width.
    cairo_restore(cr);
}

// The text of a DrawTextW call: prefix characters removed unless DT_NOPREFIX.
std::wstring DrawnText(LPCWSTR pText, int cchText, UINT format) {
    std::size_t uLength = 0;
    if (cchText < 0) {
        while (pText[uLength] != 0) ++uLength;
    } else {
        uLength = static_cast<std::size_t>(cchText);
    }
    std::wstring wstr(pText, uLength);
    if ((format & DT_NOPREFIX) != 0) return wstr;
    std::wstring wstrOut;
    for (std::size_t i = 0; i < wstr.size(); ++i) {
        // An ampersand is dropped and the character after it is taken as it is: "a&b" gives "ab"
        // and "a&&b" gives "a&b". One at the very end has nothing to mark and stays.
        if (wstr[i] == L'&' && i + 1 < wstr.size()) ++i;
        wstrOut.push_back(wstr[i]);
    }
    return wstrOut;
}

TextFont FontOf(const GdiObject& font) {
    TextFont tf;
    tf.strFamily = font.strFace;
    // Converted to double before the absolute value is taken, because the smallest int has no
    // positive counterpart.
    tf.dPixelSize = font.iHeight == 0 ? kDefaultFontPixels : std::abs(static_cast<double>(font.iHeight));
    tf.iWeight = font.iWeight;
    tf.bItalic = font.bItalic;
    tf.bUnderline = font.bUnderline;
    tf.bStrikeOut = font.bStrikeOut;
    return tf;
}

}  // namespace

// Gives the short text used in the call log, such as "pen solid/1/#000000". The style names are
// indexed by the PS_ number, so their order must follow those constants.
std::string GdiObject::Describe() const {
    char sz[96];
    switch (kind) {
        case GdiKind::kPen: {
            static const char* const kStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null"};
            const char* szStyle = iPenStyle >= 0 && iPenStyle <= PS_NULL ? kStyles[iPenStyle] : "solid";
            if (iPenStyle == PS_NULL) return "pen null";
            std::snprintf(sz, sizeof sz, "pen %s/%d/", szStyle, iPenWidth);
            return sz + gdi::ColorText(color);
        }
        case GdiKind::kBrush:
            return bHollow ? "brush hollow" : "brush solid/" + gdi::ColorText(color);
        case GdiKind::kFont:
            std::snprintf(sz, sizeof sz, "font %d/%d/", iHeight, iWeight);
            return sz + strFace;
    }
    return std::string();
}

namespace gdi {

// Strokes with the pen settings that UsePen put on the cairo context when the path was opened. The
// caller must pass a live context, as nothing is looked up here.
void FlushPath(HDC hdc) {
    if (!hdc->bPathOpen) return;
    hdc->bPathOpen = false;
    cairo_stroke(hdc->pCairo);
}

bool IsLiveDC(HDC hdc) {
    if (hdc == nullptr) return false;
    GdiRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.contexts.count(hdc) != 0;
}

std::string ColorText(COLORREF color) {
    char sz[16];
    // Red is the low byte of a COLORREF, so 0x0000FF is written as #ff0000. The top byte is
    // ignored.
    std::snprintf(sz, sizeof sz, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return sz;
}

// Treats each wide character as one code point and writes one to four bytes for it. U+20AC, for
// example, becomes E2 82 AC.
std::string ToUtf8(const WCHAR* pText, std::size_t uLength) {
    std::string str;
    str.reserve(uLength);
    for (std::size_t i = 0; i < uLength; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(pText[i]);
        // Surrogates, values beyond Unicode and zero become U+FFFD, so the result is valid UTF-8
        // without embedded terminators, as Pango needs.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0) c = 0xFFFD;
        if (c < 0x80) {
            str.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            str.push_back(static_cast<char>(0xC0 | (c >> 6)));
            str.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            str.push_back(static_cast<char>(0xE0 | (c >> 12)));
            str.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            str.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            str.push_back(static_cast<char>(0xF0 | (c >> 18)));
            str.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            str.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            str.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return str;
}

std::string QuotedText(const std::wstring& wstrText) { return "\"" + ToUtf8(wstrText.data(), wstrText.size()) + "\""; }

}  // namespace gdi

HDC CreateMemoryDC(int iWidth, int iHeight) {
    if (iWidth < 1 || iHeight < 1 || iWidth > kMaxSide || iHeight > kMaxSide) return nullptr;
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iWidth, iHeight);
    // cairo reports a failed creation through the status of a non-null surface, which still has to
    // be destroyed.
    if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pSurface);
        return nullptr;
    }
    HDC hdc = new HDC__;
    hdc->iWidth = iWidth;
    hdc->iHeight = iHeight;
    hdc->pSurface = pSurface;
    hdc->pCairo = cairo_create(pSurface);
    // Lines and shapes get hard pixel edges; DrawTextW switches smoothing on for its glyphs alone.
    cairo_set_antialias(hdc->pCairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(hdc->pCairo, 0, 0, 0);
    // A new ARGB32 surface is fully transparent. Painting it makes it opaque black, so GetPixel
    // can read the colour bytes without regard to alpha.
    cairo_paint(hdc->pCairo);
    // Fetched before the registry is locked below, since building the table takes the same mutex.
    const StockTable& stock = Stock();
    hdc->hPen = stock.apObjects[BLACK_PEN];
    hdc->hBrush = stock.apObjects[WHITE_BRUSH];
    hdc->hFont = stock.apObjects[SYSTEM_FONT];
    GdiRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.contexts.insert(hdc);
    return hdc;
}

// Removes the handle from the registry before anything is freed, so later lookups fail and a
// second deletion returns FALSE. The selected objects are not deleted with the context.
BOOL DeleteDC(HDC hdc) {
    {
        GdiRegistry& reg = Registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        if (hdc == nullptr || reg.contexts.erase(hdc) == 0) return FALSE;
    }
    // Ends this context's selections, so that DeleteObject accepts a created object that is no
    // longer selected elsewhere.
    for (HGDIOBJ h : {hdc->hPen, hdc->hBrush, hdc->hFont}) h->iSelected.fetch_sub(1);
    gdi::FlushPath(hdc);
    cairo_destroy(hdc->pCairo);
    cairo_surface_destroy(hdc->pSurface);
    delete hdc;
    return TRUE;
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_NULL) return nullptr;
    GdiObject* p = new GdiObject;
    p->kind = GdiKind::kPen;
    p->iPenStyle = iStyle;
    // A width of 0 or less is stored as 1, so the log shows the width that is drawn.
    p->iPenWidth = cWidth < 1 ? 1 : cWidth;
    p->color = color & 0xFFFFFF;
    return Register(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject* p = new GdiObject;
    p->kind = GdiKind::kBrush;
    p->color = color & 0xFFFFFF;
    return Register(p);
}

// Stores the request without looking for a face; that happens when text is laid out. Width, angles
// and the two precision values are ignored, and character set, quality and pitch are kept but not
// passed on by FontOf.
HFONT CreateFontW(int cHeight, int /*cWidth*/, int /*cEscapement*/, int /*cOrientation*/, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD /*iOutPrecision*/,
                  DWORD /*iClipPrecision*/, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    GdiObject* p = new GdiObject;
    p->kind = GdiKind::kFont;
    p->iHeight = cHeight;
    p->iWeight = cWeight <= 0 ? FW_NORMAL : cWeight;
    p->bItalic = bItalic != 0;
    p->bUnderline = bUnderline != 0;
    p->bStrikeOut = bStrikeOut != 0;
    p->uCharSet = iCharSet;
    p->uQuality = iQuality;
    p->uPitchAndFamily = iPitchAndFamily;
    if (pszFaceName != nullptr) {
        std::size_t n = 0;
        while (n < 32 && pszFaceName[n] != 0) ++n;  // a face name has at most 32 characters
        p->strFace = gdi::ToUtf8(pszFaceName, n);
    }
    return Register(p);
}

HGDIOBJ GetStockObject(int i) {
    // A number inside the range may still give null where the table has a gap.
    if (i < 0 || i > DEFAULT_GUI_FONT) return nullptr;
    return Stock().apObjects[i];
}

// The object's kind decides which of the three slots it takes. The previous occupant is returned
// so that the caller can select it back; on a dead object or context the result is null and
// nothing changes.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    GdiObject* p = Live(h);
    if (p == nullptr || !gdi::IsLiveDC(hdc)) return nullptr;
    HGDIOBJ* pSlot = p->kind == GdiKind::kPen ? &hdc->hPen : p->kind == GdiKind::kBrush ? &hdc->hBrush : &hdc->hFont;
    HGDIOBJ hOld = *pSlot;
    // Segments already queued belong to the old pen. They are stroked now, and the next LineTo
    // loads the new one.
    if (p->kind == GdiKind::kPen) gdi::FlushPath(hdc);
    // Counting up before counting down keeps the count above zero when an object that is already
    // selected is selected again.
    p->iSelected.fetch_add(1);
    hOld->iSelected.fetch_sub(1);
    *pSlot = p;
    if (hdc->bLog) hdc->Log("SelectObject(" + p->Describe() + ")");
    return hOld;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    if (!gdi::IsLiveDC(hdc)) return nullptr;
    switch (type) {
        case OBJ_PEN: return hdc->hPen;
        case OBJ_BRUSH: return hdc->hBrush;
        case OBJ_FONT: return hdc->hFont;
        default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ h) {
    GdiRegistry& reg = Registry();
    // Called outside the lock for the same reason as in Live: the first call locks the registry.
    Stock();
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        if (h == nullptr || reg.objects.count(h) == 0) return FALSE;
        if (h->bStock) return TRUE;  // GDI ignores the deletion of a stock object
        // A context still points at a selected object, so it stays alive and the caller must
        // select something else first.
        if (h->iSelected.load() > 0) return FALSE;
        reg.objects.erase(h);
        --reg.iLive;
    }
    // Once erased, the handle can no longer be found, so the memory is released outside the lock.
    delete h;
    return TRUE;
}

namespace {

// SetTextColor and SetBkColor: one color of the context, logged under the
// call's name; the old color back, CLR_INVALID for a context that is gone.
COLORREF SwapColor(HDC hdc, COLORREF HDC__::*pColor, const char* szCall, COLORREF color) {
    if (!gdi::IsLiveDC(hdc)) return CLR_INVALID;
    const COLORREF old = hdc->*pColor;
    hdc->*pColor = color & 0xFFFFFF;
    // The colour is logged as it was passed in; ColorText ignores the top byte, so the text
    // matches the masked value that was stored.
    if (hdc->bLog) hdc->Log(std::string(szCall) + "(" + gdi::ColorText(color) + ")");
    return old;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return SwapColor(hdc, &HDC__::textColor, "SetTextColor", color); }

COLORREF SetBkColor(HDC hdc, COLORREF color) { return SwapColor(hdc, &HDC__::bkColor, "SetBkColor", color); }

int SetBkMode(HDC hdc, int iMode) {
    // 0 signals failure and cannot be mistaken for an old mode, since both modes are non-zero.
    if (!gdi::IsLiveDC(hdc) || (iMode != TRANSPARENT && iMode != OPAQUE)) return 0;
    const int old = hdc->iBkMode;
    hdc->iBkMode = iMode;
    if (hdc->bLog) hdc->Log(iMode == TRANSPARENT ? "SetBkMode(transparent)" : "SetBkMode(opaque)");
    return old;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    if (!gdi::IsLiveDC(hdc)) return FALSE;
    if (lppt != nullptr) *lppt = hdc->position;
    hdc->position = {x, y};
    // With a path open, the move starts a new piece of the same path, so separate polylines of one
    // pen share a stroke. Otherwise LineTo starts from the stored position.
    if (hdc->bPathOpen) cairo_move_to(hdc->pCairo, x + 0.5, y + 0.5);
    if (hdc->bLog) hdc->Log("MoveToEx(" + std::to_string(x) + "," + std::to_string(y) + ")");
    return TRUE;
}

// Adds a segment from the current position and makes its end the new position. The line may not
// reach the pixels until a later call flushes the path.
BOOL LineTo(HDC hdc, int x, int y) {
    if (!gdi::IsLiveDC(hdc)) return FALSE;
    if (hdc->bLog) hdc->Log("LineTo(" + std::to_string(x) + "," + std::to_string(y) + ") " + PenText(hdc));
    cairo_t* cr = hdc->pCairo;
    // The pen is loaded just when a path is opened; this is enough because SelectObject flushes
    // before it changes the pen. With a null pen no path opens, but the position still moves.
    if (!hdc->bPathOpen && UsePen(hdc)) {
        // Half a pixel is added so that the line runs through pixel centres; on whole coordinates
        // a one-pixel line would lie on the border between two pixels.
        cairo_move_to(cr, hdc->position.x + 0.5, hdc->position.y + 0.5);
        hdc->bPathOpen = true;
    }
    if (hdc->bPathOpen) cairo_line_to(cr, x + 0.5, y + 0.5);
    hdc->position = {x, y};
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!gdi::IsLiveDC(hdc)) return FALSE;
    if (hdc->bLog) hdc->Log(BoxCall("Rectangle", left, top, right, bottom) + " " + PenText(hdc) + " " + BrushText(hdc));
    DrawBoxShape(hdc, left, top, right, bottom, RectanglePath);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (!gdi::IsLiveDC(hdc)) return FALSE;
    if (hdc->bLog) hdc->Log(BoxCall("Ellipse", left, top, right, bottom) + " " + PenText(hdc) + " " + BrushText(hdc));
    DrawBoxShape(hdc, left, top, right, bottom, EllipsePath);
    return TRUE;
}

// Uses the brush it is given and leaves the selected brush and pen out of it. A hollow brush or an
// empty rectangle counts as success and paints nothing.
int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    GdiObject* pBrush = Live(hbr);
    if (!gdi::IsLiveDC(hdc) || lprc == nullptr || pBrush == nullptr || pBrush->kind != GdiKind::kBrush) return 0;
    if (hdc->bLog)
        hdc->Log(BoxCall("FillRect", lprc->left, lprc->top, lprc->right, lprc->bottom) + " " + pBrush->Describe());
    gdi::FlushPath(hdc);
    if (pBrush->bHollow || lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
    cairo_t* cr = hdc->pCairo;
    // The subtraction is done in double, so a rectangle that spans most of the integer range does
    // not overflow.
    cairo_rectangle(cr, lprc->left, lprc->top, static_cast<double>(lprc->right) - lprc->left,
                    static_cast<double>(lprc->bottom) - lprc->top);
    SetSourceColor(cr, pBrush->color);
    cairo_fill(cr);
    return 1;
}

// Lays the text out, places it in the box and draws its background and glyphs. It returns the text
// height, also when the text lies off the surface or is just measured, and 0 for bad arguments.
// The layout holds the text lock until the return.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    if (!gdi::IsLiveDC(hdc) || lpchText == nullptr || lprc == nullptr) return 0;
    const std::wstring wstrText = DrawnText(lpchText, cchText, format);
    const GdiObject& font = *hdc->hFont;
    if (hdc->bLog) {
        char sz[96];
        std::snprintf(sz, sizeof sz, ",%d,%d,%d,%d,0x%x) ", static_cast<int>(lprc->left), static_cast<int>(lprc->top),
                      static_cast<int>(lprc->right), static_cast<int>(lprc->bottom), format);
        hdc->Log("DrawTextW(" + gdi::QuotedText(wstrText) + sz + "font=" + font.Describe().substr(5) +
                 " color=" + gdi::ColorText(hdc->textColor) +
                 (hdc->iBkMode == TRANSPARENT ? " bk=transparent" : " bk=" + gdi::ColorText(hdc->bkColor)));
    }
    gdi::FlushPath(hdc);
    cairo_t* cr = hdc->pCairo;
    // The box's corners may lie anywhere in the int range: its spans are 64-bit.
    const std::int64_t llBoxWidth = static_cast<std::int64_t>(lprc->right) - lprc->left;
    const std::int64_t llBoxHeight = static_cast<std::int64_t>(lprc->bottom) - lprc->top;
    CTextLayout layout(cr, gdi::ToUtf8(wstrText.data(), wstrText.size()), FontOf(font));
    const bool bSingle = (format & DT_SINGLELINE) != 0;
    // Single-line mode wins over word breaking when both flags are set.
    const bool bWrap = !bSingle && (format & DT_WORDBREAK) != 0;
    if (bSingle) layout.SetSingleParagraph();
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if ((format & DT_CENTER) != 0) alignment = PANGO_ALIGN_CENTER;
    else if ((format & DT_RIGHT) != 0) alignment = PANGO_ALIGN_RIGHT;
    if (bWrap) {
        // The 64-bit width is narrowed by clamping, since a plain cast could turn a very wide box
        // into a negative one.
        layout.SetWrapWidth(static_cast<int>(std::clamp<std::int64_t>(llBoxWidth, std::numeric_limits<int>::min(),
                                                                       std::numeric_limits<int>::max())),
                            (format & DT_EDITCONTROL) != 0);
        layout.SetAlignment(alignment);
    }
    int iTextWidth = 0;
    int iTextHeight = 0;
    layout.GetSize(iTextWidth, iTextHeight);
    // Measuring stops here: right and bottom are rewritten to fit the text, left and top stay, and
    // nothing is drawn.
    if ((format & DT_CALCRECT) != 0) {
        lprc->right = SaturatedAdd(lprc->left, iTextWidth);
        lprc->bottom = SaturatedAdd(lprc->top, iTextHeight);
        return iTextHeight;
    }
    std::int64_t llX = lprc->left;
    std::int64_t llY = lprc->top;
    std::int64_t llTextWidth = iTextWidth;
    // Without wrapping the layout has no width to align in, so the start is shifted by hand. A
    // text 40 wide in a box from 100 to 200 is centred at 100 + (100 - 40) / 2 = 130. Wrapped text
    // is aligned by Pango inside the box width.
    if (!bWrap) {
        if (alignment == PANGO_ALIGN_CENTER) llX += (llBoxWidth - iTextWidth) / 2;
        else if (alignment == PANGO_ALIGN_RIGHT) llX += llBoxWidth - iTextWidth;
    } else {
        llTextWidth = llBoxWidth;
    }
    // Vertical placement applies to single-line text; other text starts at the top of the box.
    if (bSingle) {
        if ((format & DT_VCENTER) != 0) llY += (llBoxHeight - iTextHeight) / 2;
        else if ((format & DT_BOTTOM) != 0) llY += llBoxHeight - iTextHeight;
    }
    // A text that lies wholly off the surface (with a margin for its ink)
    // draws nothing; one that does not starts within kFar of it.
    const std::int64_t llMargin = iTextHeight + 2;
    if (llX > hdc->iWidth + llMargin || llY > hdc->iHeight + llMargin || llX + llTextWidth + llMargin < 0 ||
        llY + iTextHeight + llMargin < 0 || llX < -kFar || llY < -kFar)
        return iTextHeight;
    const double x = static_cast<double>(llX);
    const double y = static_cast<double>(llY);
    cairo_save(cr);
    // Glyphs are drawn through a group only when their ink leaves the box:
    // cairo's glyph path lets edge pixels through a plain clip.
    bool bGroup = false;
    if ((format & DT_NOCLIP) == 0) {
        const double dLeft = Clamped(lprc->left), dTop = Clamped(lprc->top);
        // A box with its corners reversed gets a size of 0, so the clip hides the whole text.
        cairo_rectangle(cr, dLeft, dTop, std::max(0.0, Clamped(lprc->right) - dLeft),
                        std::max(0.0, Clamped(lprc->bottom) - dTop));
        cairo_clip(cr);
        int iInkX = 0, iInkY = 0, iInkWidth = 0, iInkHeight = 0;
        layout.GetInk(iInkX, iInkY, iInkWidth, iInkHeight);
        // Anti-aliased edges reach a pixel beyond the ink that Pango reports.
        bGroup = x + iInkX - 1 < lprc->left || y + iInkY - 1 < lprc->top ||
                 x + iInkX + iInkWidth + 1 > lprc->right || y + iInkY + iInkHeight + 1 > lprc->bottom;
    }
    // Painted before the glyphs and while antialiasing is still off, so the background has sharp
    // edges. For wrapped text it spans the box width, otherwise the text width.
    if (hdc->iBkMode == OPAQUE) {
        cairo_rectangle(cr, x, y, Clamped(llX + llTextWidth) - x, iTextHeight);
        SetSourceColor(cr, hdc->bkColor);
        cairo_fill(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    if (bGroup) cairo_push_group(cr);
    SetSourceColor(cr, hdc->textColor);
    layout.Show(x, y);
    if (bGroup) {
        // The finished group is painted as one image through the box clip, so glyph edges outside
        // the box are cut off.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    // Takes back the clip, the source and the antialiasing mode, so later lines and shapes are
    // drawn with hard edges again.
    cairo_restore(cr);
    return iTextHeight;
}

// The count is passed on explicitly and prefix handling is switched off, so an ampersand is drawn
// as a character. Two DrawTextW calls run one after the other, each taking and releasing the text
// lock.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    if (!gdi::IsLiveDC(hdc) || lpString == nullptr || c < 0) return FALSE;
    RECT rc = {x, y, x, y};
    const std::wstring wstrText(lpString, static_cast<std::size_t>(c));
    // Measured first, then drawn unclipped at the measured box.
    DrawTextW(hdc, wstrText.c_str(), c, &rc, DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT);
    const bool bLog = hdc->bLog;
    // Logging is paused for the second pass, so one TextOutW leaves one DrawTextW line in the log,
    // that of the measuring pass.
    hdc->bLog = false;
    DrawTextW(hdc, wstrText.c_str(), c, &rc, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    hdc->bLog = bLog;
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    if (!gdi::IsLiveDC(hdc) || x < 0 || y < 0 || x >= hdc->iWidth || y >= hdc->iHeight) return CLR_INVALID;
    gdi::FlushPath(hdc);
    // Makes cairo finish pending drawing before its memory is read directly.
    cairo_surface_flush(hdc->pSurface);
    const unsigned char* pRow =
        cairo_image_surface_get_data(hdc->pSurface) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(hdc->pSurface);
    std::uint32_t argb = 0;
    // An ARGB32 pixel is a 32-bit number in native byte order with red in bits 16 to 23, while a
    // COLORREF has red lowest, so the channels are taken apart and packed again.
    std::memcpy(&argb, pRow + 4 * x, 4);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

int GetMemoryDCWidth(HDC hdc) { return gdi::IsLiveDC(hdc) ? hdc->iWidth : 0; }
int GetMemoryDCHeight(HDC hdc) { return gdi::IsLiveDC(hdc) ? hdc->iHeight : 0; }

// The returned memory belongs to the surface and ends with DeleteDC. Call this again after further
// drawing, because a new LineTo path is not in the pixels until it is flushed.
const BYTE* GetMemoryDCBits(HDC hdc, int* piStride) {
    if (!gdi::IsLiveDC(hdc)) return nullptr;
    gdi::FlushPath(hdc);
    cairo_surface_flush(hdc->pSurface);
    if (piStride != nullptr) *piStride = cairo_image_surface_get_stride(hdc->pSurface);
    return cairo_image_surface_get_data(hdc->pSurface);
}

bool WritePng(HDC hdc, const char* szPath) {
    if (!gdi::IsLiveDC(hdc) || szPath == nullptr) return false;
    gdi::FlushPath(hdc);
    cairo_surface_flush(hdc->pSurface);
    return cairo_surface_write_to_png(hdc->pSurface, szPath) == CAIRO_STATUS_SUCCESS;
}

void EnableCallLog(HDC hdc, bool bEnable) {
    // Switching the log off keeps the lines gathered so far; ClearCallLog removes them without
    // changing the switch.
    if (gdi::IsLiveDC(hdc)) hdc->bLog = bEnable;
}

// Returns a copy, so later drawing does not change a log already fetched.
std::vector<std::string> GetCallLog(HDC hdc) { return gdi::IsLiveDC(hdc) ? hdc->vecLog : std::vector<std::string>(); }

void ClearCallLog(HDC hdc) {
    if (gdi::IsLiveDC(hdc)) hdc->vecLog.clear();
}

// Comparing this number before and after a piece of drawing shows whether it left created objects
// undeleted.
int GdiLiveObjectCount() {
    GdiRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.iLive;
}

std::string DescribeGdiObject(HGDIOBJ h) {
    GdiObject* p = Live(h);
    return p != nullptr ? p->Describe() : std::string();
}
