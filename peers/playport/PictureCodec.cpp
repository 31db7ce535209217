/*
 * Converts 32-bit pictures to I420 and back, cuts rectangles out of them, and encodes them as BMP
 * or JPEG file images. Results go into vectors that the caller owns, and no state is kept between
 * calls. Raw pixel pointers come without a length, so the caller must make sure the buffer holds
 * what the width and height imply.
 */
#include "PictureCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace kavlo {
namespace {

// The fixed-point sums can leave the byte range: Y = 0 with neutral chroma gives -19, stored as 0.
std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void PutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void BgraToI420(const std::uint8_t* pBgra, int iWidth, int iHeight, std::vector<std::uint8_t>* pYuv) {
    // Rounding up keeps a chroma sample for an odd last column or row: 5x3 has 3x2 chroma planes
    // and 15 + 2 * 6 = 27 bytes.
    const int iChromaW = (iWidth + 1) / 2, iChromaH = (iHeight + 1) / 2;
    pYuv->assign(static_cast<std::size_t>(iWidth) * iHeight + 2 * static_cast<std::size_t>(iChromaW) * iChromaH, 0);
    std::uint8_t* pY = pYuv->data();
    std::uint8_t* pU = pY + static_cast<std::size_t>(iWidth) * iHeight;
    std::uint8_t* pV = pU + static_cast<std::size_t>(iChromaW) * iChromaH;
    for (int y = 0; y < iHeight; ++y) {
        for (int x = 0; x < iWidth; ++x) {
            const std::uint8_t* p = pBgra + 4 * (static_cast<std::size_t>(y) * iWidth + x);
            const int b = p[0], g = p[1], r = p[2];
            // Weights are scaled by 256 and 128 is added to round; white gives 219 + 16 = 235.
            pY[static_cast<std::size_t>(y) * iWidth + x] = Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
            // Chroma is taken from the top left pixel of each 2x2 block, not averaged over the
            // four.
            if ((x & 1) == 0 && (y & 1) == 0) {
                const std::size_t uC = static_cast<std::size_t>(y / 2) * iChromaW + x / 2;
                pU[uC] = Clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
                pV[uC] = Clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
            }
        }
    }
}

void I420ToBgra(const std::uint8_t* pYuv, int iWidth, int iHeight, std::vector<std::uint8_t>* pBgra) {
    const int iChromaW = (iWidth + 1) / 2, iChromaH = (iHeight + 1) / 2;
    // The fill supplies the alpha of 255, as the loop writes only the three colour bytes.
    pBgra->assign(static_cast<std::size_t>(iWidth) * iHeight * 4, 255);
    const std::uint8_t* pY = pYuv;
    const std::uint8_t* pU = pY + static_cast<std::size_t>(iWidth) * iHeight;
    const std::uint8_t* pV = pU + static_cast<std::size_t>(iChromaW) * iChromaH;
    for (int y = 0; y < iHeight; ++y) {
        for (int x = 0; x < iWidth; ++x) {
            const std::size_t uC = static_cast<std::size_t>(y / 2) * iChromaW + x / 2;
            const int c = pY[static_cast<std::size_t>(y) * iWidth + x] - 16, d = pU[uC] - 128, e = pV[uC] - 128;
            std::uint8_t* p = pBgra->data() + 4 * (static_cast<std::size_t>(y) * iWidth + x);
            p[2] = Clamp((298 * c + 409 * e + 128) >> 8);
            p[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
            p[0] = Clamp((298 * c + 516 * d + 128) >> 8);
        }
    }
}

bool CropBgra(const std::vector<std::uint8_t>& vecBgra, int iWidth, int iHeight, const RECT& rect,
              std::vector<std::uint8_t>* pOut, int* piWidth, int* piHeight) {
    // On a 100x80 picture, left -10, top 70, right 20, bottom 200 clips to a 20x10 crop starting
    // at (0, 70).
    const int iLeft = std::max<int>(0, rect.left), iTop = std::max<int>(0, rect.top);
    const int iRight = std::min<int>(iWidth, rect.right), iBottom = std::min<int>(iHeight, rect.bottom);
    // The outputs are still untouched here, so a failed crop leaves the caller's size as it was.
    if (iRight <= iLeft || iBottom <= iTop) return false;
    *piWidth = iRight - iLeft;
    *piHeight = iBottom - iTop;
    pOut->resize(static_cast<std::size_t>(*piWidth) * *piHeight * 4);
    for (int y = 0; y < *piHeight; ++y)
        std::memcpy(pOut->data() + static_cast<std::size_t>(y) * *piWidth * 4,
                    vecBgra.data() + (static_cast<std::size_t>(iTop + y) * iWidth + iLeft) * 4,
                    static_cast<std::size_t>(*piWidth) * 4);
    return true;
}

void EncodeBmp(const std::uint8_t* pBgra, int iWidth, int iHeight, std::vector<std::uint8_t>* pFile) {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const std::uint32_t uRow = (static_cast<std::uint32_t>(iWidth) * 3 + 3) & ~3u;
    const std::uint32_t uImage = uRow * static_cast<std::uint32_t>(iHeight);
    pFile->assign(54 + uImage, 0);
    std::uint8_t* p = pFile->data();
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, 54 + uImage);
    PutLe32(p + 10, 54);
    PutLe32(p + 14, 40);
    PutLe32(p + 18, static_cast<std::uint32_t>(iWidth));
    // A positive height marks the rows as bottom-up, which the flipped row index in the loop below
    // must match.
    PutLe32(p + 22, static_cast<std::uint32_t>(iHeight));
    PutLe16(p + 26, 1);
    PutLe16(p + 28, 24);
    PutLe32(p + 34, uImage);
    for (int y = 0; y < iHeight; ++y) {
        std::uint8_t* pDst = p + 54 + static_cast<std::size_t>(iHeight - 1 - y) * uRow;
        const std::uint8_t* pSrc = pBgra + static_cast<std::size_t>(y) * iWidth * 4;
        for (int x = 0; x < iWidth; ++x) {
            pDst[3 * x] = pSrc[4 * x];
            pDst[3 * x + 1] = pSrc[4 * x + 1];
            pDst[3 * x + 2] = pSrc[4 * x + 2];
        }
    }
}

bool EncodeJpeg(const std::uint8_t* pBgra, int iWidth, int iHeight, int iQuality, std::vector<std::uint8_t>* pFile) {
    tjhandle hCompress = tjInitCompress();
    if (hCompress == nullptr) return false;
    unsigned char* pJpeg = nullptr;
    unsigned long ulSize = 0;
    // The null pJpeg makes the library allocate the output, so it must be freed with tjFree; pitch
    // 0 means tightly packed rows.
    const int iResult = tjCompress2(hCompress, pBgra, iWidth, 0, iHeight, TJPF_BGRA, &pJpeg, &ulSize, TJSAMP_420,
                                    std::clamp(iQuality, 1, 100), 0);
    const bool bOk = iResult == 0 && pJpeg != nullptr;
    if (bOk) pFile->assign(pJpeg, pJpeg + ulSize);
    tjFree(pJpeg);
    tjDestroy(hCompress);
    return bOk;
}

}  // namespace kavlo
