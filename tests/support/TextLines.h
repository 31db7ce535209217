// TextLines.h — test helper: a text cut at its newlines, as the stand-in
// libraries' call logs are read. Header only; any thread.
#pragma once

#include <string>
#include <vector>

namespace vidratest {

// The lines of strText without their '\n'; a last line without one counts,
// an empty text has none.
inline std::vector<std::string> TextLines(const std::string& strText) {
    std::vector<std::string> vecLines;
    size_t uStart = 0;
    while (uStart < strText.size()) {
        size_t uEnd = strText.find('\n', uStart);
        if (uEnd == std::string::npos) uEnd = strText.size();
        vecLines.push_back(strText.substr(uStart, uEnd - uStart));
        uStart = uEnd + 1;
    }
    return vecLines;
}

}  // namespace vidratest
