// WatermarkFontCheck.h — the fuzz programs' check of the watermark settings
// parser: any text, on a record and a list that start empty; a parse that
// succeeds must leave a record that matches its list, owns no pointers and
// holds its values in their ranges (abort otherwise, for libFuzzer to catch).
// Single-threaded, as libFuzzer calls its input function.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/WatermarkFontParser.h"

inline void CheckWatermarkFont(const std::string& strText) {
    KP_WATERMARK_FONT stFont;
    std::memset(&stFont, 0, sizeof(stFont));
    std::vector<std::string> vecNames;
    if (ParseWatermarkFontJson(strText, &stFont, &vecNames)) {
        if (stFont.count != vecNames.size()) std::abort();
        if (stFont.ppStrings != nullptr || stFont.pnLengths != nullptr) std::abort();
        if (stFont.FontSpace < 1.0f || stFont.FontSpace > 2.0f) std::abort();
        if (stFont.FontAlign < -1 || stFont.FontAlign > 1) std::abort();
        if (stFont.ColorAdapt != 0 && stFont.ColorAdapt != 1) std::abort();
    }
}
