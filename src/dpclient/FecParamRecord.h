// FecParamRecord.h — the fish-eye parameter record of an "fec_get_param"
// reply, byte for byte the layout of the exported fish-eye parameter record
// (104 bytes), so that the request sender can hand it to its caller whole.
// Plain data.
#pragma once

#include <cstdint>

namespace VIDRA {

struct FecParamRecord {
    std::uint32_t nUpDateType;
    std::uint32_t nPlaceAndCorrect;
    float fPTZPositionX;
    float fPTZPositionY;
    float fRadiusLeft;
    float fRadiusRight;
    float fRadiusTop;
    float fRadiusBottom;
    float fZoom;
    float fWideScanOffset;
    std::uint8_t nR;
    std::uint8_t nG;
    std::uint8_t nB;
    std::uint8_t nAlpha;
    float fTop;
    float fBottom;
    float fLeft;
    float fRight;
    std::uint32_t nCut;
    std::uint8_t aucReserved[40];  // the decode process's, copied unread
};
static_assert(sizeof(FecParamRecord) == 104, "the exported record's size");

}  // namespace VIDRA
