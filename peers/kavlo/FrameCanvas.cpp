/*
 * Draws numbered test frames with Cairo and reads a frame's number back from pixels. Render sizes
 * the surface, paints it and flushes it; CopyPixels then hands the result out as rows without
 * padding, four bytes a pixel. Render and ReadFrameNumberStrip share one layout that must change
 * in both together: sixteen 8 by 8 cells along the top edge, highest bit first.
 */
#include "FrameCanvas.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace kavlo {

CFrameCanvas::~CFrameCanvas() {
    if (m_pSurface != nullptr) cairo_surface_destroy(m_pSurface);
}

void CFrameCanvas::Resize(int iWidth, int iHeight) {
    if (m_pSurface != nullptr && iWidth == m_iWidth && iHeight == m_iHeight) return;
    if (m_pSurface != nullptr) cairo_surface_destroy(m_pSurface);
    m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iWidth, iHeight);
    m_iWidth = iWidth;
    m_iHeight = iHeight;
}

void CFrameCanvas::Render(std::uint32_t uNumber, std::int64_t llTimeMs, int iWidth, int iHeight) {
    Resize(iWidth, iHeight);
    cairo_t* cr = cairo_create(m_pSurface);
    // The shade repeats every 16 frames: 0 gives 0.2 and 15 gives 0.8.
    const double dShade = 0.2 + 0.6 * static_cast<double>(uNumber % 16) / 15.0;
    cairo_set_source_rgb(cr, 0.1, dShade * 0.5, dShade);
    cairo_paint(cr);
    for (int iBit = 0; iBit < 16; ++iBit) {
        // Just the low 16 bits are drawn, so frame 65537 carries the strip of frame 1.
        const bool bOne = ((uNumber >> (15 - iBit)) & 1u) != 0;
        cairo_set_source_rgb(cr, bOne ? 1.0 : 0.0, bOne ? 1.0 : 0.0, bOne ? 1.0 : 0.0);
        cairo_rectangle(cr, iBit * 8, 0, 8, 8);
        cairo_fill(cr);
    }
    const std::time_t t = static_cast<std::time_t>(llTimeMs / 1000);
    std::tm tmUtc{};
    gmtime_r(&t, &tmUtc);
    char szText[96];
    std::snprintf(szText, sizeof(szText), "#%u %04d-%02d-%02d %02d:%02d:%02d.%03d", uNumber, tmUtc.tm_year + 1900,
                  tmUtc.tm_mon + 1, tmUtc.tm_mday, tmUtc.tm_hour, tmUtc.tm_min, tmUtc.tm_sec,
                  static_cast<int>(llTimeMs % 1000));
    cairo_set_source_rgb(cr, 1.0, 1.0, 0.0);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, iHeight >= 64 ? 16.0 : 8.0);
    cairo_move_to(cr, 4, iHeight / 2.0);
    cairo_show_text(cr, szText);
    cairo_destroy(cr);
    // Cairo may hold drawing back; CopyPixels reads the memory directly and needs it finished.
    cairo_surface_flush(m_pSurface);
}

HDC CFrameCanvas::Dc() const { return reinterpret_cast<HDC>(m_pSurface); }

void CFrameCanvas::CopyPixels(std::vector<std::uint8_t>* pPixels) const {
    pPixels->resize(static_cast<std::size_t>(m_iWidth) * m_iHeight * 4);
    if (m_pSurface == nullptr) return;
    const int iStride = cairo_image_surface_get_stride(m_pSurface);
    const unsigned char* pData = cairo_image_surface_get_data(m_pSurface);
    // Cairo may pad its rows, so the source advances by the stride and the target by the bare
    // width.
    for (int y = 0; y < m_iHeight; ++y)
        std::memcpy(pPixels->data() + static_cast<std::size_t>(y) * m_iWidth * 4, pData + static_cast<std::size_t>(y) * iStride,
                    static_cast<std::size_t>(m_iWidth) * 4);
}

int ReadFrameNumberStrip(const std::uint8_t* pBgra, int iWidth, int iHeight, int iStride) {
    if (pBgra == nullptr || iWidth < 128 || iHeight < 8) return -1;
    int iNumber = 0;
    for (int iBit = 0; iBit < 16; ++iBit) {
        // Samples the middle of each cell, where blurred edges matter least: bit 2 is read at
        // column 20, row 4.
        const std::uint8_t* p = pBgra + 4 * static_cast<std::size_t>(iBit * 8 + 4) + static_cast<std::size_t>(4) * iStride;
        const int iLuma = (p[0] + p[1] + p[2]) / 3;
        iNumber = iNumber << 1 | (iLuma > 128 ? 1 : 0);
    }
    return iNumber;
}

}  // namespace kavlo
