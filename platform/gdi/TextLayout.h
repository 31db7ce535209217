// TextLayout.h — inside the drawing layer: one Pango layout of one text on a
// cairo context, shared by DrawTextW and Graphics::DrawString.
//
// The layout is made for the calling thread's default Pango font map (Pango's
// font maps are per thread). The font faces and glyph caches below it
// (cairo's, FreeType's) are shared by all threads and not safe to use from
// several at once, so a layout holds one process-wide text lock from its
// construction to its destruction: display threads of several players draw
// their texts one after the other. No other lock is taken while it is held.
// Line breaking, alignment and fallback to installed fonts (fontconfig) are
// Pango's. Owned by its creator; destroyed with it.
// Locks: TextLock, a leaf (see src/core/LockOrder.h).
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <string>

struct TextFont {
    std::string strFamily;  // UTF-8 face name; fontconfig falls back when missing
    double dPixelSize = 16.0;
    int iWeight = 400;
    bool bItalic = false;
    bool bUnderline = false;
    bool bStrikeOut = false;
};

class CTextLayout {
public:
    CTextLayout(cairo_t* pCairo, const std::string& strUtf8, const TextFont& font);
    ~CTextLayout();
    CTextLayout(const CTextLayout&) = delete;
    CTextLayout& operator=(const CTextLayout&) = delete;

    // Breaks lines to `iWidth` pixels: at word boundaries, and inside a word
    // that is wider than the line when bBreakWords.
    void SetWrapWidth(int iWidth, bool bBreakWords);
    void SetAlignment(PangoAlignment alignment);
    void SetSingleParagraph();
    // The logical extents in pixels.
    void GetSize(int& iWidth, int& iHeight) const;
    // The ink extents in pixels, relative to the top-left corner of the layout.
    void GetInk(int& iX, int& iY, int& iWidth, int& iHeight) const;
    // Draws with the top-left corner of the layout at (x, y) in user space,
    // with the source already set on the context.
    void Show(double x, double y);

private:
    std::unique_lock<std::mutex> m_lock;
    cairo_t* m_pCairo;
    PangoLayout* m_pLayout;
};
