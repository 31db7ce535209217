/*
 * Values reported by the player library are mapped to the library's own forms, error numbers by
 * range and time records through the C runtime's local calendar. The two functions are independent
 * of each other and keep no state of their own.
 */
#include "plugins/VornexConvert.h"

#include <ctime>

#include "vidra/ResultCodes.h"


std::uint32_t TransVornexError(std::uint32_t uPlayerError) {
    // Has to come before the range test, because 101 also lies within 100 to 120 and would
    // otherwise get the base-plus-number code.
    if (uPlayerError == 101) return VIDRA::kPlayerError101;
    // Both ranges include their ends: 34 gives kPlayerErrorBase + 34, while 35 falls in the gap up
    // to 99 and gets kFunctionNotBound. Several numbers share that last code, so a caller that
    // needs the exact number must keep it beside the code.
    if ((uPlayerError >= 1 && uPlayerError <= 34) || (uPlayerError >= 100 && uPlayerError <= 120))
        return VIDRA::kPlayerErrorBase + uPlayerError;
    return VIDRA::kFunctionNotBound;
}

// The result depends on the time zone of the machine it runs on, so the same record gives
// different milliseconds in different zones.
std::int64_t VornexTimeToMs(const KP_SYSTEM_TIME& stTime) {
    std::tm tmLocal{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. The
    // fields are not range-checked here; mktime carries an excess over, so minute 60 becomes the
    // start of the next hour.
    tmLocal.tm_year = static_cast<int>(stTime.dwYear) - 1900;
    tmLocal.tm_mon = static_cast<int>(stTime.dwMonth) - 1;
    tmLocal.tm_mday = static_cast<int>(stTime.dwDay);
    tmLocal.tm_hour = static_cast<int>(stTime.dwHour);
    tmLocal.tm_min = static_cast<int>(stTime.dwMinute);
    tmLocal.tm_sec = static_cast<int>(stTime.dwSecond);
    // The zeroed structure would claim standard time, and a summer record would then come out
    // shifted where daylight saving applies. A negative value leaves the choice to mktime.
    tmLocal.tm_isdst = -1;
    const std::time_t tSeconds = std::mktime(&tmLocal);
    // The seconds are widened before the multiplication so that it is done in 64 bits whatever the
    // size of time_t. mktime returns -1 for a time it cannot represent, which gives -1000 plus the
    // millisecond field here; there is no separate failure result.
    return static_cast<std::int64_t>(tSeconds) * 1000 + static_cast<std::int64_t>(stTime.dwMilliseconds);
}
