// SharpPoint.h — one point of an overlay shape, in the device units (pixels)
// of the context the shape is drawn on. A plain value; any thread.
#pragma once

#include <cstdint>

namespace VIDRA {

struct SharpPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace VIDRA
