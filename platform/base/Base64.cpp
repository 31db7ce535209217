#include "base/Base64.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Base {

int base64_encode(const unsigned char* pData, unsigned int uLength, char** ppszText) {
    if (ppszText == nullptr) return -1;
    *ppszText = nullptr;
    if (pData == nullptr && uLength != 0) return -1;
    const std::uint64_t uTextLength = (static_cast<std::uint64_t>(uLength) + 2) / 3 * 4;
    if (uTextLength > static_cast<std::uint64_t>(INT_MAX)) return -1;
    char* pszText = static_cast<char*>(std::malloc(static_cast<std::size_t>(uTextLength) + 1));
    if (pszText == nullptr) return -1;
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char* out = pszText;
    unsigned int i = 0;
    for (; uLength - i >= 3; i += 3) {
        const std::uint32_t v = (static_cast<std::uint32_t>(pData[i]) << 16) |
                                (static_cast<std::uint32_t>(pData[i + 1]) << 8) | pData[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) *out++ = kAlphabet[(v >> shift) & 0x3F];
    }
    if (uLength - i > 0) {
        const bool bTwo = uLength - i == 2;
        const std::uint32_t v = (static_cast<std::uint32_t>(pData[i]) << 16) |
                                (bTwo ? static_cast<std::uint32_t>(pData[i + 1]) << 8 : 0u);
        *out++ = kAlphabet[(v >> 18) & 0x3F];
        *out++ = kAlphabet[(v >> 12) & 0x3F];
        *out++ = bTwo ? kAlphabet[(v >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    *out = '\0';
    *ppszText = pszText;
    return static_cast<int>(uTextLength);
}

}  // namespace Base
