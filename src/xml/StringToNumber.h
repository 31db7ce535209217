// StringToNumber.h — the text conversions of the decode-process messages.
//
// StringToNumber<T> reads one decimal number of type T from the start of a
// text the way formatted input does: leading white space is skipped, an
// optional sign and digits (for floating types also a fraction and an
// exponent) are read, and reading stops at the first character that cannot
// continue the number. An empty text, or one without a number at its start,
// gives 0. Out-of-range integers saturate at the type's largest (or, for a
// too negative signed text, smallest) value; an unsigned type reads a negative
// text modulo 2^bits, so "-1" gives the largest value (all bits set). There is
// no hexadecimal form ("0x1F" gives 0). Independent of the C locale.
//
// SplitToFloats cuts a text at each separator and converts every non-empty
// piece with the float form.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace VIDRA {

namespace textconv {
// Reads an integer: its sign and its magnitude; bOverflow when the magnitude
// is beyond 2^64-1. Returns false when the text holds no number at its start.
bool ScanInteger(const std::string& strText, bool& bNegative, std::uint64_t& uMagnitude, bool& bOverflow);
float ScanFloat(const std::string& strText);
double ScanDouble(const std::string& strText);
}  // namespace textconv

template <typename T>
T StringToNumber(const std::string& strText) {
    static_assert(std::is_arithmetic<T>::value && !std::is_same<T, bool>::value, "a number type");
    if constexpr (std::is_floating_point<T>::value) {
        if constexpr (std::is_same<T, float>::value) {
            return textconv::ScanFloat(strText);
        } else {
            return static_cast<T>(textconv::ScanDouble(strText));
        }
    } else {
        bool bNegative = false;
        bool bOverflow = false;
        std::uint64_t uMagnitude = 0;
        if (!textconv::ScanInteger(strText, bNegative, uMagnitude, bOverflow)) return 0;
        typedef typename std::make_unsigned<T>::type U;
        const U uMax = std::numeric_limits<U>::max();
        if constexpr (std::is_unsigned<T>::value) {
            if (bOverflow || uMagnitude > uMax) return std::numeric_limits<T>::max();
            const U u = static_cast<U>(uMagnitude);
            return bNegative ? static_cast<T>(static_cast<U>(0) - u) : static_cast<T>(u);
        } else {
            const std::uint64_t uLimit = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            if (bOverflow) return bNegative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
            if (!bNegative) return uMagnitude > uLimit ? std::numeric_limits<T>::max() : static_cast<T>(uMagnitude);
            if (uMagnitude > uLimit) return std::numeric_limits<T>::min();
            return static_cast<T>(-static_cast<T>(uMagnitude));
        }
    }
}

// Replaces `vecList` with the float values of the non-empty pieces of `strText`.
void SplitToFloats(std::vector<float>& vecList, const std::string& strText, char cSeparator);

}  // namespace VIDRA
