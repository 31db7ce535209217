// TimeUtil.h — the base library's conversions of player times.
//
// VornexTotTime turns the maker's player library's 32-bit special-data value,
// a packed UTC date-time (bits 26-31 year - 2000, 22-25 month, 17-21 day,
// 12-16 hour, 6-11 minute, 0-5 second), into seconds since 1970. A value whose
// month, day or time is out of range gives 0.
//
// DVRTime2TimeT turns a recorder's calendar time (year, month, day, hour,
// minute, second of a std::tm, read as local time, daylight saving left to
// the C runtime) into seconds since 1970; -1 when it cannot be represented.
// Pure, any thread.
#pragma once

#include <cstdint>
#include <ctime>

namespace Base {
namespace TimeUtil {

std::int64_t VornexTotTime(std::uint32_t uSpecialData);
std::int64_t DVRTime2TimeT(const std::tm& tmLocal);

}  // namespace TimeUtil
}  // namespace Base
