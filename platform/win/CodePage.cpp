/*
 * Converts UTF-8 to wide characters, one code point at a time. The same loop serves for measuring
 * and for writing, so the size asked for with cchWideChar 0 matches what a later call with the
 * same input writes. The decoder takes at least one byte per call, so the loop ends on any input.
 */
#include "win/CodePage.h"

#include <cstddef>
#include <cstdint>

namespace {

// Decodes one code point at p (n bytes left); returns the bytes it took and
// U+FFFD for a bad sequence (one byte taken).
std::size_t DecodeOne(const unsigned char* p, std::size_t n, std::uint32_t& c) {
    const unsigned char b = p[0];
    std::size_t len = 0;
    std::uint32_t minimum = 0;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // Lead bytes start at C2 because C0 and C1 could only begin overlong forms. minimum is the
        // smallest value that really needs this length.
        len = 2, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07, minimum = 0x10000;
    } else {
        c = 0xFFFD;
        return 1;
    }
    // A sequence cut off by the end of the input costs one byte per step: 61 E2 82 gives 'a' and
    // two U+FFFD.
    if (n < len) {
        c = 0xFFFD;
        return 1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            c = 0xFFFD;
            return 1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 would give 0, below 0x800), values past the Unicode range
    // and surrogates.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = 0xFFFD;
        return 1;
    }
    return len;
}

}  // namespace

int MultiByteToWideChar(UINT /*uCodePage*/, DWORD /*dwFlags*/, const char* lpMultiByteStr, int cbMultiByte,
                        wchar_t* lpWideCharStr, int cchWideChar) {
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cchWideChar < 0 || cbMultiByte < -1) return 0;
    std::size_t n = 0;
    if (cbMultiByte < 0) {
        while (lpMultiByteStr[n] != '\0') ++n;
        // With an explicit length no terminator is added; the output has one only if the counted
        // bytes include it.
        ++n;  // the terminator is converted too
    } else {
        n = static_cast<std::size_t>(cbMultiByte);
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    std::size_t written = 0;
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = 0;
        i += DecodeOne(p + i, n - i, c);
        if (cchWideChar != 0) {
            // A buffer that is too small returns 0, but the characters written so far stay in it.
            if (written >= static_cast<std::size_t>(cchWideChar)) return 0;
            lpWideCharStr[written] = static_cast<wchar_t>(c);
        }
        ++written;
        // Keeps the count within what the int result can hold.
        if (written > 0x7FFFFFFF) return 0;
    }
    return static_cast<int>(written);
}
