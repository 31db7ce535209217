// TimeUtil.h — the base library's conversions of player times.
//
// VornexTotTime turns the maker's player library's 32-bit special-data value,
// a packed UTC date-time (bits 26-31 year - 2000, 22-25 month, 17-21 day,
// 12-16 hour, 6-11 minute, 0-5 second), into seconds since 1970. A value whose
// month, day or time is out of range gives 0. Pure, any thread.
#pragma once

#include <cstdint>

namespace Base {
namespace TimeUtil {

std::int64_t VornexTotTime(std::uint32_t uSpecialData);

}  // namespace TimeUtil
}  // namespace Base
