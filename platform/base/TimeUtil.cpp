/*
 * Both conversions fill a std::tm and let the C library count the seconds, timegm for UTC fields
 * and mktime for local ones.
 */
#include "base/TimeUtil.h"

#include <ctime>

namespace Base {
namespace TimeUtil {

std::int64_t VornexTotTime(std::uint32_t uSpecialData) {
    std::tm tmUtc{};
    tmUtc.tm_year = static_cast<int>(uSpecialData >> 26) + 100;
    // A std::tm counts months from 0, so a packed 1 becomes 0, while a packed 0 becomes -1 and
    // makes the check below return 0.
    tmUtc.tm_mon = static_cast<int>((uSpecialData >> 22) & 0x0F) - 1;
    tmUtc.tm_mday = static_cast<int>((uSpecialData >> 17) & 0x1F);
    tmUtc.tm_hour = static_cast<int>((uSpecialData >> 12) & 0x1F);
    tmUtc.tm_min = static_cast<int>((uSpecialData >> 6) & 0x3F);
    tmUtc.tm_sec = static_cast<int>(uSpecialData & 0x3F);
    if (tmUtc.tm_mon < 0 || tmUtc.tm_mon > 11 || tmUtc.tm_mday < 1 || tmUtc.tm_hour > 23 || tmUtc.tm_min > 59 ||
        tmUtc.tm_sec > 59)
        return 0;
    return static_cast<std::int64_t>(timegm(&tmUtc));
}

std::int64_t DVRTime2TimeT(const std::tm& tmLocal) {
    std::tm tmCopy = tmLocal;
    tmCopy.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tmCopy));
}

}  // namespace TimeUtil
}  // namespace Base
