/*
 * Draws a frame's test pattern into a memory device context and reads the frame number back from
 * such a picture. Render first makes the surface fit, then paints background, number strip and
 * text in that order, since each lies over the one before. Without a surface it draws nothing, and
 * CopyPixels then gives an empty picture because the size is 0. The strip reader needs no canvas,
 * but its bit order and block size must match Render's.
 */
#include "FrameCanvas.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "gdi/WinGdi.h"

namespace kavlo {
namespace {

void Fill(HDC hDc, int iLeft, int iTop, int iRight, int iBottom, COLORREF color) {
    HBRUSH hBrush = CreateSolidBrush(color);
    const RECT rect = {iLeft, iTop, iRight, iBottom};
    FillRect(hDc, &rect, hBrush);
    DeleteObject(hBrush);
}

}  // namespace

CFrameCanvas::~CFrameCanvas() {
    if (m_hDc != nullptr) DeleteDC(m_hDc);
}

void CFrameCanvas::Resize(int iWidth, int iHeight) {
    if (m_hDc != nullptr && iWidth == m_iWidth && iHeight == m_iHeight) return;
    if (m_hDc != nullptr) DeleteDC(m_hDc);
    m_hDc = CreateMemoryDC(iWidth, iHeight);
    m_iWidth = m_hDc != nullptr ? iWidth : 0;
    m_iHeight = m_hDc != nullptr ? iHeight : 0;
}

void CFrameCanvas::Render(std::uint32_t uNumber, std::int64_t llTimeMs, int iWidth, int iHeight) {
    Resize(iWidth, iHeight);
    if (m_hDc == nullptr) return;
    // Sixteen shades from 50 to 200, repeating: frame 17 gives 17 % 16 = 1 and so 60.
    const int iShade = 50 + static_cast<int>(uNumber % 16) * 10;
    Fill(m_hDc, 0, 0, iWidth, iHeight, RGB(25, iShade / 2, iShade));
    for (int iBit = 0; iBit < 16; ++iBit) {
        // Frame 5 (binary 101) turns blocks 13 and 15 white and leaves the other fourteen black.
        const bool bOne = ((uNumber >> (15 - iBit)) & 1u) != 0;
        Fill(m_hDc, iBit * 8, 0, iBit * 8 + 8, 8, bOne ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
    const std::time_t t = static_cast<std::time_t>(llTimeMs / 1000);
    std::tm tmUtc{};
    gmtime_r(&t, &tmUtc);
    char szText[96];
    std::snprintf(szText, sizeof(szText), "#%u %04d-%02d-%02d %02d:%02d:%02d.%03d", uNumber, tmUtc.tm_year + 1900,
                  tmUtc.tm_mon + 1, tmUtc.tm_mday, tmUtc.tm_hour, tmUtc.tm_min, tmUtc.tm_sec,
                  static_cast<int>(llTimeMs % 1000));
    const std::wstring wstrText(szText, szText + std::strlen(szText));  // ASCII only
    SetBkMode(m_hDc, TRANSPARENT);
    SetTextColor(m_hDc, RGB(255, 255, 0));
    TextOutW(m_hDc, 4, iHeight / 2, wstrText.c_str(), static_cast<int>(wstrText.size()));
}

HDC CFrameCanvas::Dc() const { return m_hDc; }

void CFrameCanvas::CopyPixels(std::vector<std::uint8_t>* pPixels) const {
    pPixels->resize(static_cast<std::size_t>(m_iWidth) * m_iHeight * 4);
    if (m_hDc == nullptr) return;
    int iStride = 0;
    const BYTE* pData = GetMemoryDCBits(m_hDc, &iStride);
    // Copied row by row because the surface's stride need not be width * 4, while the output has
    // no gaps.
    for (int y = 0; y < m_iHeight; ++y)
        std::memcpy(pPixels->data() + static_cast<std::size_t>(y) * m_iWidth * 4,
                    pData + static_cast<std::size_t>(y) * iStride, static_cast<std::size_t>(m_iWidth) * 4);
}

int ReadFrameNumberStrip(const std::uint8_t* pBgra, int iWidth, int iHeight, int iStride) {
    if (pBgra == nullptr || iWidth < 128 || iHeight < 8) return -1;
    int iNumber = 0;
    for (int iBit = 0; iBit < 16; ++iBit) {
        // Samples the middle of each block, row 4 and columns 4, 12 up to 124, so slightly blurred
        // block edges do no harm.
        const std::uint8_t* p = pBgra + 4 * static_cast<std::size_t>(iBit * 8 + 4) + static_cast<std::size_t>(4) * iStride;
        const int iLuma = (p[0] + p[1] + p[2]) / 3;
        iNumber = iNumber << 1 | (iLuma > 128 ? 1 : 0);
    }
    return iNumber;
}

}  // namespace kavlo
