// SharpInfo.h — one parsed overlay shape ("sharp"): the values of its XML
// children, with their defaults. A plain value record that the players copy
// into their lists and maps; any thread, no shared state.
//
// `isdifferlastcolor` and `xml` are only set by the in-process parse; the
// record-file parse leaves them at their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "overlay/SharpPoint.h"

namespace VIDRA {

struct SharpInfo {
    std::int32_t type = 0;
    bool solid = false;
    std::int32_t color = 0;    // pen and fill colour, a GDI colour reference
    std::int32_t colorex = 0;  // text colour of the text shapes
    std::vector<SharpPoint> point;
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::vector<std::int32_t> display;
    std::string text;  // UTF-8
    std::int32_t textsize = 12;
    bool hiderect = false;
    std::int32_t textweight = 4;
    std::int32_t textalign = 0;
    std::int32_t linewidth = 1;
    bool ovalsolid = false;
    std::int32_t inclinationangle = 0;
    bool isdifferlastcolor = false;
    std::int32_t transparent = 100;
    std::string xml;  // the whole shape text
};

}  // namespace VIDRA
