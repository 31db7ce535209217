// FrameCanvas.h — the device context that a port renders its shown frames into.
//
// "Decoding" a synthetic frame means drawing its test pattern: a background
// whose shade follows the frame number, the frame number in binary as a strip
// of 16 blocks along the top edge (white = 1, bit 15 first, each block 8 x 8
// pixels, so a test can read the number back from any picture of the frame),
// and the frame number and time as text. The draw callbacks get the canvas's
// device context to draw over that picture before it is handed on.
//
// The device context is one of the drawing layer (platform/gdi), the same kind
// that the library's own drawing code draws on. Used by one thread at a time
// (the port serialises its display threads and draw callbacks on it); the port
// copies the finished picture out under its own lock for the snapshot functions.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/VornexTypes.h"

namespace kavlo {

class CFrameCanvas {
public:
    CFrameCanvas() = default;
    ~CFrameCanvas();
    CFrameCanvas(const CFrameCanvas&) = delete;
    CFrameCanvas& operator=(const CFrameCanvas&) = delete;

    // Draws frame uNumber of media time llTimeMs (ms since the epoch) at the
    // given size, making the surface anew when the size changed.
    void Render(std::uint32_t uNumber, std::int64_t llTimeMs, int iWidth, int iHeight);
    // The device context of the rendered picture (valid until the next Render
    // with another size or the canvas's end).
    HDC Dc() const;
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    // The picture as 32-bit pixels (B, G, R, A in memory), rows top down.
    void CopyPixels(std::vector<std::uint8_t>* pPixels) const;

private:
    void Resize(int iWidth, int iHeight);

    HDC m_hDc = nullptr;
    int m_iWidth = 0;
    int m_iHeight = 0;
};

// The frame number that a picture's top strip shows, -1 when the strip is not
// readable (picture narrower than 128 or lower than 8 pixels).
int ReadFrameNumberStrip(const std::uint8_t* pBgra, int iWidth, int iHeight, int iStride);

}  // namespace kavlo
