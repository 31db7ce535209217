// PictureCodec.h — the picture formats of the simulated player library: the
// I420 frames that the display callbacks receive, and the BMP and JPEG files
// of its snapshot functions (BMP written by hand, JPEG by libjpeg-turbo).
//
// Pure functions over pixel buffers (32-bit B, G, R, A rows, top down); safe
// from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/VornexTypes.h"

namespace kavlo {

// The frame type code that the display callbacks carry for I420 data.
constexpr LONG kFrameTypeI420 = 3;

void BgraToI420(const std::uint8_t* pBgra, int iWidth, int iHeight, std::vector<std::uint8_t>* pYuv);
void I420ToBgra(const std::uint8_t* pYuv, int iWidth, int iHeight, std::vector<std::uint8_t>* pBgra);
// The part of the picture inside the rectangle (clipped to the picture);
// false when nothing of it is left.
bool CropBgra(const std::vector<std::uint8_t>& vecBgra, int iWidth, int iHeight, const RECT& rect,
              std::vector<std::uint8_t>* pOut, int* piWidth, int* piHeight);
// A 24-bit bottom-up BMP file.
void EncodeBmp(const std::uint8_t* pBgra, int iWidth, int iHeight, std::vector<std::uint8_t>* pFile);
// A baseline JPEG file; false when the encoder fails.
bool EncodeJpeg(const std::uint8_t* pBgra, int iWidth, int iHeight, int iQuality, std::vector<std::uint8_t>* pFile);

}  // namespace kavlo
