/*
 * Bounded memory and string functions that check pointers and sizes first and report failure by
 * result code. The copy and fill functions refuse a destMax above SECUREC_STRING_MAX_LEN before
 * touching the destination. The print functions let vsnprintf do the bounding and work out from
 * its return value whether the text was cut.
 */
#include "securec/Securec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

errno_t strcpy_s(char* strDest, size_t destMax, const char* strSrc) {
    if (strDest == nullptr || destMax == 0 || destMax > SECUREC_STRING_MAX_LEN) return ERANGE_AND_RESET;
    if (strSrc == nullptr) {
        strDest[0] = '\0';
        return EINVAL_AND_RESET;
    }
    // The scan stops at destMax, so a long or unterminated source is not read beyond that. With
    // destMax 4, "abc" gives 3 and fits with its terminator; "abcd" gives 4 and is refused.
    size_t len = strnlen(strSrc, destMax);
    if (len >= destMax) {
        strDest[0] = '\0';
        return ERANGE_AND_RESET;
    }
    std::memmove(strDest, strSrc, len + 1);
    return EOK;
}

errno_t memcpy_s(void* dest, size_t destMax, const void* src, size_t count) {
    if (dest == nullptr || destMax > SECUREC_STRING_MAX_LEN) return ERANGE_AND_RESET;
    // Tested before src, so a null source is fine when there is nothing to copy.
    if (count == 0) return EOK;
    if (src == nullptr) {
        std::memset(dest, 0, destMax);
        return EINVAL_AND_RESET;
    }
    if (count > destMax) {
        // Nothing is copied in part: the whole destination is zeroed, so no stale bytes pass for a
        // result.
        std::memset(dest, 0, destMax);
        return ERANGE_AND_RESET;
    }
    // memmove, so source and destination may overlap.
    std::memmove(dest, src, count);
    return EOK;
}

errno_t memset_s(void* dest, size_t destMax, int c, size_t count) {
    if (dest == nullptr || destMax > SECUREC_STRING_MAX_LEN) return ERANGE_AND_RESET;
    // An oversized count still fills the whole destination, but the result reports the failure.
    if (count > destMax) {
        std::memset(dest, c, destMax);
        return ERANGE_AND_RESET;
    }
    std::memset(dest, c, count);
    return EOK;
}

int sprintf_s(char* strDest, size_t destMax, const char* format, ...) {
    if (strDest == nullptr || destMax == 0 || format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(strDest, destMax, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have, so a value of destMax or more means
    // it was cut.
    if (n < 0 || static_cast<size_t>(n) >= destMax) {
        strDest[0] = '\0';
        return -1;
    }
    return n;
}

int snprintf_s(char* strDest, size_t destMax, size_t count, const char* format, ...) {
    if (strDest == nullptr || destMax == 0 || format == nullptr) return -1;
    // The limit includes the terminator. With destMax 8 and count 3 it is 4, so "abcdef" leaves
    // "abc" and returns -1. Comparing before adding 1 keeps a huge count from wrapping to 0.
    size_t limit = count < destMax ? count + 1 : destMax;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(strDest, limit, format, args);
    va_end(args);
    if (n < 0) {
        strDest[0] = '\0';
        return -1;
    }
    if (static_cast<size_t>(n) >= limit) return -1;
    return n;
}

int sscanf_s(const char* buffer, const char* format, ...) {
    if (buffer == nullptr || format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vsscanf(buffer, format, args);
    va_end(args);
    return n;
}
