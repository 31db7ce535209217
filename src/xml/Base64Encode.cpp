#include "xml/Base64Encode.h"

#include <array>

namespace VIDRA {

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

unsigned int Base64Encode(char* pszOutput, const unsigned char* pInput, unsigned int uLength) {
    char* out = pszOutput;
    unsigned int i = 0;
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
        out[2] = uRest == 2 ? kAlphabet[(b1 & 0x0F) << 2] : '=';
        out[3] = '=';
        out += 4;
    }
    *out = '\0';
    return static_cast<unsigned int>(out - pszOutput);
}

}  // namespace VIDRA
