/*
 * Turns a text and a font description into a Pango layout that can be measured and drawn. The
 * constructor takes the text lock and sets font and text; wrapping, alignment and paragraph mode
 * must be set before GetSize, GetInk or Show, since they change the result. The lock is not
 * recursive, so a thread must destroy one layout before it makes another.
 */
#include "gdi/TextLayout.h"

#include <limits>

namespace {

std::mutex& TextLock() {
    static std::mutex* pMutex = new std::mutex;  // outlives every static destructor
    return *pMutex;
}

}  // namespace

// m_lock is the first member, so the lock is already held when the Pango layout is created.
CTextLayout::CTextLayout(cairo_t* pCairo, const std::string& strUtf8, const TextFont& font)
    : m_lock(TextLock()), m_pCairo(pCairo), m_pLayout(pango_cairo_create_layout(pCairo)) {
    PangoFontDescription* pDesc = pango_font_description_new();
    pango_font_description_set_family(pDesc, font.strFamily.empty() ? "Sans" : font.strFamily.c_str());
    // The absolute size is in device units, which keeps Pango from scaling it by a screen
    // resolution as it would a point size.
    pango_font_description_set_absolute_size(pDesc, font.dPixelSize * PANGO_SCALE);
    int iWeight = font.iWeight <= 0 ? 400 : font.iWeight;
    if (iWeight < 100) iWeight = 100;
    if (iWeight > 1000) iWeight = 1000;
    pango_font_description_set_weight(pDesc, static_cast<PangoWeight>(iWeight));
    pango_font_description_set_style(pDesc, font.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(m_pLayout, pDesc);
    pango_font_description_free(pDesc);
    if (font.bUnderline || font.bStrikeOut) {
        PangoAttrList* pAttrs = pango_attr_list_new();
        if (font.bUnderline) pango_attr_list_insert(pAttrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.bStrikeOut) pango_attr_list_insert(pAttrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(m_pLayout, pAttrs);
        // The layout holds its own reference to the list, and the list owns the inserted
        // attributes, so this drops just the local reference.
        pango_attr_list_unref(pAttrs);
    }
    // The text arrives as valid UTF-8 (the callers convert from code points).
    pango_layout_set_text(m_pLayout, strUtf8.data(), static_cast<int>(strUtf8.size()));
}

// The body runs before the members are destroyed, so the layout is released while the lock is
// still held.
CTextLayout::~CTextLayout() { g_object_unref(m_pLayout); }

void CTextLayout::SetWrapWidth(int iWidth, bool bBreakWords) {
    // Pango takes the width in its units (1/1024 pixel) as an int: a box wider
    // than that range wraps as the widest one it can express.
    constexpr int kMaxWidth = std::numeric_limits<int>::max() / PANGO_SCALE;
    // The lower bound keeps the width positive, since Pango reads -1 as no wrapping. The upper
    // bound is 2147483647 / 1024 = 2097151, whose product with PANGO_SCALE still fits an int.
    const int iPixels = iWidth < 1 ? 1 : (iWidth > kMaxWidth ? kMaxWidth : iWidth);
    pango_layout_set_width(m_pLayout, iPixels * PANGO_SCALE);
    pango_layout_set_wrap(m_pLayout, bBreakWords ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
}

void CTextLayout::SetAlignment(PangoAlignment alignment) { pango_layout_set_alignment(m_pLayout, alignment); }

void CTextLayout::SetSingleParagraph() { pango_layout_set_single_paragraph_mode(m_pLayout, TRUE); }

void CTextLayout::GetSize(int& iWidth, int& iHeight) const { pango_layout_get_pixel_size(m_pLayout, &iWidth, &iHeight); }

void CTextLayout::GetInk(int& iX, int& iY, int& iWidth, int& iHeight) const {
    PangoRectangle ink;
    pango_layout_get_pixel_extents(m_pLayout, &ink, nullptr);
    iX = ink.x;
    iY = ink.y;
    iWidth = ink.width;
    iHeight = ink.height;
}

void CTextLayout::Show(double x, double y) {
    cairo_move_to(m_pCairo, x, y);
    pango_cairo_show_layout(m_pCairo, m_pLayout);
}
