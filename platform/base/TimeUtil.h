// TimeUtil.h — the base library's conversions of player times.
//
// VornexTotTime turns the maker's player library's 32-bit special-data value
// (the shown frame's time, in seconds since 1970) into the library's signed
// 64-bit time in seconds. Pure, any thread.
#pragma once

#include <cstdint>

namespace Base {
namespace TimeUtil {

std::int64_t VornexTotTime(std::uint32_t uSpecialData);

}  // namespace TimeUtil
}  // namespace Base
