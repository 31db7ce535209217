// The watermark settings parser under libFuzzer: any text, on a record and a
// list that start empty; the record's count must match the list and its
// clamped fields stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/WatermarkFontCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    CheckWatermarkFont(std::string(reinterpret_cast<const char*>(pData), uSize));
    return 0;
}
