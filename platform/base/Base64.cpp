/*
 * Turns bytes into base64 text, three input bytes to four characters. base64_encode checks the
 * arguments, computes the exact text size and allocates it, then leaves the writing to
 * Base64EncodeInto, which does no bounds check. Two tables built at compile time give the first
 * and last character of a full group from one byte each; the middle two mix bits of neighbouring
 * bytes.
 */
#include "base/Base64.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Base {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// kHigh[b]: the character of b's high six bits; kLow[b]: of its low six bits.
struct Tables {
    std::array<char, 256> kHigh;
    std::array<char, 256> kLow;
    constexpr Tables() : kHigh(), kLow() {
        for (int b = 0; b < 256; ++b) {
            kHigh[b] = kAlphabet[b >> 2];
            kLow[b] = kAlphabet[b & 0x3F];
        }
    }
};
constexpr Tables kTables;

}  // namespace

unsigned int Base64EncodeInto(char* pszOutput, const unsigned char* pInput, unsigned int uLength) {
    char* out = pszOutput;
    unsigned int i = 0;
    // Subtracting avoids the overflow that i + 3 could have near the top of the range. Bytes 4D 61
    // 6E give indexes 19, 22, 5, 46: TWFu.
    for (; uLength - i >= 3; i += 3) {
        const unsigned char b0 = pInput[i], b1 = pInput[i + 1], b2 = pInput[i + 2];
        out[0] = kTables.kHigh[b0];
        out[1] = kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out[2] = kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
        out[3] = kTables.kLow[b2];
        out += 4;
    }
    const unsigned int uRest = uLength - i;
    if (uRest != 0) {
        const unsigned char b0 = pInput[i];
        const unsigned char b1 = uRest == 2 ? pInput[i + 1] : 0;
        out[0] = kTables.kHigh[b0];
        out[1] = kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        // One byte left, 4D, gives TQ==; two, 4D 61, give TWE=.
        out[2] = uRest == 2 ? kAlphabet[(b1 & 0x0F) << 2] : '=';
        out[3] = '=';
        out += 4;
    }
    *out = '\0';
    return static_cast<unsigned int>(out - pszOutput);
}

int base64_encode(const unsigned char* pData, unsigned int uLength, char** ppszText) {
    if (ppszText == nullptr) return -1;
    *ppszText = nullptr;
    if (pData == nullptr && uLength != 0) return -1;
    // Widened to 64 bits so that adding 2 cannot wrap.
    const std::uint64_t uTextLength = (static_cast<std::uint64_t>(uLength) + 2) / 3 * 4;
    if (uTextLength > static_cast<std::uint64_t>(INT_MAX)) return -1;
    char* pszText = static_cast<char*>(std::malloc(static_cast<std::size_t>(uTextLength) + 1));
    if (pszText == nullptr) return -1;
    const unsigned int uWritten = Base64EncodeInto(pszText, pData, uLength);
    *ppszText = pszText;
    return static_cast<int>(uWritten);
}

}  // namespace Base
