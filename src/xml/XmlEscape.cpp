/*
 * Copies the clean start of the text in one piece, then walks the rest, appending an entity or the
 * plain character.
 */
#include "xml/XmlEscape.h"

#include <cstring>

namespace VIDRA {

namespace {

const char* EntityOf(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        default: return nullptr;
    }
}

}  // namespace

bool EscapeXmlChars(std::string& strText, const char* szChars) {
    std::size_t uAt = strText.find_first_of(szChars);
    if (uAt == std::string::npos) return false;
    std::string out;
    out.reserve(strText.size() + 16);
    out.append(strText, 0, uAt);
    for (; uAt < strText.size(); ++uAt) {
        const char c = strText[uAt];
        // A zero byte in the text matches the list's terminator in strchr, but EntityOf returns
        // null for it, so it is copied unchanged.
        const char* szEntity = std::strchr(szChars, c) != nullptr ? EntityOf(c) : nullptr;
        if (szEntity != nullptr)
            out += szEntity;
        else
            out += c;
    }
    strText.swap(out);
    return true;
}

}  // namespace VIDRA
