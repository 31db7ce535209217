// The watermark settings parser under libFuzzer: any text, on a record and a
// list that start empty; the record's count must match the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/WatermarkFontParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), uSize);
    KP_WATERMARK_FONT stFont;
    std::memset(&stFont, 0, sizeof(stFont));
    std::vector<std::string> vecNames;
    if (ParseWatermarkFontJson(strText, &stFont, &vecNames)) {
        if (stFont.count != vecNames.size()) std::abort();
        if (stFont.ppStrings != nullptr || stFont.pnLengths != nullptr) std::abort();
        if (stFont.FontSpace < 1.0f || stFont.FontSpace > 2.0f) std::abort();
    }
    return 0;
}
