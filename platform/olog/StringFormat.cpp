/*
 * Formats printf-style text into a std::string: one pass into a 512-byte stack buffer, and for
 * longer text a second pass into a heap buffer of the size that the first pass measured.
 */
#include "olog/StringFormat.h"

#include <cstdio>
#include <vector>

namespace olog {

std::string MakeStringFormatV(const char* szFormat, va_list args) {
    if (szFormat == nullptr) return std::string();
    char stackBuf[512];
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass works on a copy and args is still fresh
    // for the second one.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof(stackBuf), szFormat, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminator: 511 characters still fit the stack buffer, while 512 need a
    // heap buffer of 513 bytes.
    if (static_cast<size_t>(n) < sizeof(stackBuf)) return std::string(stackBuf, static_cast<size_t>(n));
    std::vector<char> heap(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(heap.data(), heap.size(), szFormat, copy);
    va_end(copy);
    return std::string(heap.data(), static_cast<size_t>(n));
}

std::string MakeStringFormat(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    std::string out = MakeStringFormatV(szFormat, args);
    va_end(args);
    return out;
}

}  // namespace olog
