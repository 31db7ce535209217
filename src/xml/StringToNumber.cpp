/*
 * Reads numbers from text by hand-written scans. ScanInteger yields a sign and a 64-bit magnitude,
 * which StringToNumber narrows to its type; the floating forms let FindFloat mark the number's
 * extent and std::from_chars compute the value. SplitToFloats sends each piece of a list through
 * the float form.
 */
#include "xml/StringToNumber.h"

#include <charconv>
#include <cfloat>

namespace VIDRA {
namespace textconv {

namespace {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The extent of the number at the start of the text: [iBegin, iEnd) without
// a leading '+'; bNegative for '-'. False when there is none.
struct FloatSpan {
    std::size_t iBegin = 0;
    std::size_t iEnd = 0;
    bool bNegative = false;
    bool bExponentNegative = false;
    bool bHasExponent = false;
    // Stays true while no digit before the '.' is other than 0, as in "0.001" or ".5".
    bool bIntegerZero = true;
};

bool FindFloat(const std::string& s, FloatSpan& span) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && IsSpace(s[i])) ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        span.bNegative = s[i] == '-';
        ++i;
    }
    span.iBegin = i;
    std::size_t uDigits = 0;
    while (i < n && IsDigit(s[i])) {
        if (s[i] != '0') span.bIntegerZero = false;
        ++i;
        ++uDigits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) {
            ++i;
            ++uDigits;
        }
    }
    // Digits on either side of the '.' count, so "5." and ".5" pass while "-" and "." do not.
    if (uDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        // Looks ahead with j and moves i only once an exponent digit is found: "2e+" ends before
        // the 'e' and reads as 2.
        std::size_t j = i + 1;
        bool bNeg = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            bNeg = s[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j])) ++j;
            i = j;
            span.bHasExponent = true;
            span.bExponentNegative = bNeg;
        }
    }
    span.iEnd = i;
    return true;
}

template <typename F>
F ScanFloating(const std::string& s) {
    FloatSpan span;
    if (!FindFloat(s, span)) return 0;
    std::string strNumber = s.substr(span.iBegin, span.iEnd - span.iBegin);
    if (strNumber[0] == '.') strNumber.insert(strNumber.begin(), '0');
    F value = 0;
    const std::from_chars_result r =
        std::from_chars(strNumber.data(), strNumber.data() + strNumber.size(), value, std::chars_format::general);
    // from_chars leaves the value unset here, so the text tells the direction: as a double,
    // "1e400" becomes the largest value and "1e-400" becomes 0. Without an exponent, a zero
    // integer part means too small.
    if (r.ec == std::errc::result_out_of_range) {
        // Too large saturates like formatted input; too small is 0.
        const bool bTooSmall = span.bHasExponent ? span.bExponentNegative : span.bIntegerZero;
        value = bTooSmall ? F(0) : std::numeric_limits<F>::max();
    } else if (r.ec != std::errc()) {
        value = 0;
    }
    return span.bNegative ? -value : value;
}

}  // namespace

bool ScanInteger(const std::string& s, bool& bNegative, std::uint64_t& uMagnitude, bool& bOverflow) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && IsSpace(s[i])) ++i;
    bNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        bNegative = s[i] == '-';
        ++i;
    }
    // On false, uMagnitude and bOverflow are left as the caller set them.
    if (i >= n || !IsDigit(s[i])) return false;
    std::uint64_t u = 0;
    const std::uint64_t uMax = std::numeric_limits<std::uint64_t>::max();
    bOverflow = false;
    for (; i < n && IsDigit(s[i]); ++i) {
        const std::uint64_t d = static_cast<std::uint64_t>(s[i] - '0');
        // Tests before multiplying, so u never wraps. With u = 1844674407370955161 a next digit 5
        // still fits and gives 2^64-1, while 6 overflows. Later digits are then skipped.
        if (bOverflow || u > (uMax - d) / 10) {
            bOverflow = true;
        } else {
            u = u * 10 + d;
        }
    }
    uMagnitude = u;
    return true;
}

float ScanFloat(const std::string& s) { return ScanFloating<float>(s); }
double ScanDouble(const std::string& s) { return ScanFloating<double>(s); }

}  // namespace textconv

void SplitToFloats(std::vector<float>& vecList, const std::string& strText, char cSeparator) {
    vecList.clear();
    std::size_t iStart = 0;
    // iStart may equal the size after a trailing separator; that last piece is empty and skipped.
    // "1,,2," with ',' gives 1 and 2, but "1,x,2" gives 1, 0 and 2.
    while (iStart <= strText.size()) {
        std::size_t iSep = strText.find(cSeparator, iStart);
        if (iSep == std::string::npos) iSep = strText.size();
        if (iSep > iStart) vecList.push_back(StringToNumber<float>(strText.substr(iStart, iSep - iStart)));
        iStart = iSep + 1;
    }
}

}  // namespace VIDRA
