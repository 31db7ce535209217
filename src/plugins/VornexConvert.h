// VornexConvert.h — conversions of the maker's player library's values into
// the library's own: its error numbers into library error codes, and its time
// record into milliseconds since 1970. Pure functions, any thread.
#pragma once

#include <cstdint>

#include "plugins/VornexTypes.h"

// 1 to 34 and 100 to 120 give kPlayerErrorBase plus the number, except 101,
// which gives kPlayerError101; every other number (0 included)
// kFunctionNotBound (vidra/ResultCodes.h).
std::uint32_t TransVornexError(std::uint32_t uPlayerError);

// The record read as local time (daylight saving decided by the C runtime),
// in milliseconds since 1970-01-01 00:00:00 UTC, its millisecond field added.
std::int64_t VornexTimeToMs(const KP_SYSTEM_TIME& stTime);
