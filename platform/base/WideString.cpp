/*
 * Decodes UTF-8 into a wide string in one pass, by sizing the buffer for the longest possible
 * result and trimming it to the count actually written.
 */
#include "base/WideString.h"

#include <climits>

#include "win/CodePage.h"

namespace Base {

std::wstring StringToWString(const std::string& str) {
    if (str.empty() || str.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
    const int n = static_cast<int>(str.size());
    // Each byte gives at most one character.
    std::wstring wstr(str.size(), L'\0');
    const int written = MultiByteToWideChar(CP_UTF8, 0, str.data(), n, &wstr[0], n);
    wstr.resize(static_cast<std::size_t>(written));
    return wstr;
}

}  // namespace Base
