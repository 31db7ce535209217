// SmallStream.h — test helper: the short synthetic stream the stand-in player
// tests play, so that each of them feeds the same frames and reads the same
// times. Header only; any thread.
#pragma once

#include <cstdint>

#include "media/SyntheticMedia.h"

namespace vidratest {

// The time of the first frame: 2023-11-14 22:13:20 UTC.
constexpr std::int64_t kSmallStreamStartMs = 1700000000000LL;

// uFrames frames of 320x240 at 25 fps, a key frame every fourth, the first at
// kSmallStreamStartMs, behind a header of eHeader.
inline kmedia::MediaSpec SmallStreamSpec(std::uint32_t uFrames, kmedia::HeaderKind eHeader = kmedia::HeaderKind::Wztb) {
    kmedia::MediaSpec spec;
    spec.uFrameCount = uFrames;
    spec.uFrameRate = 25;
    spec.uWidth = 320;
    spec.uHeight = 240;
    spec.llStartTimeMs = kSmallStreamStartMs;
    spec.uKeyFrameInterval = 4;
    spec.eHeader = eHeader;
    return spec;
}

}  // namespace vidratest
