/*
 * Finds tagged parts of an overlay shape text, tests its point list and escapes angle brackets in
 * its display text. PointTextOf and StoredGraphText both locate their part through InnerText,
 * which hands back offsets so that each caller can cut the string its own way. Nothing is shared
 * between calls.
 */
#include "localfile/GraphText.h"

#include <cstdint>

namespace VIDRA {

namespace {

// The text between the first strOpen and the first strClose behind it.
bool InnerText(const std::string& strXml, const char* szOpen, const char* szClose, std::size_t* puBegin,
               std::size_t* puEnd) {
    const std::string strOpen(szOpen);
    const std::size_t uOpen = strXml.find(strOpen);
    if (uOpen == std::string::npos) return false;
    const std::size_t uBegin = uOpen + strOpen.size();
    // Searching from uBegin ignores a closing tag in front: in "</text><text>a</text>" uBegin is
    // 13 and uClose is 14.
    const std::size_t uClose = strXml.find(szClose, uBegin);
    if (uClose == std::string::npos) return false;
    *puBegin = uBegin;
    *puEnd = uClose;
    return true;
}

}  // namespace

bool PointTextOf(const std::string& strXml, std::string* pstrPoint) {
    std::size_t uBegin = 0;
    std::size_t uEnd = 0;
    if (!InnerText(strXml, "<point>", "</point>", &uBegin, &uEnd)) return false;
    *pstrPoint = strXml.substr(uBegin, uEnd - uBegin);
    return true;
}

bool PointTextAccepted(const std::string& strPoint) {
    // Positions as unsigned 64-bit numbers: npos is the largest, and the
    // differences wrap, so a missing separator passes the distance tests
    // that it should.
    const std::uint64_t c1 = strPoint.find(',');
    const std::uint64_t s = strPoint.find(';');
    const std::uint64_t cl = strPoint.rfind(',');
    // For "10,20" c1 and cl are 2 and s is 2^64-1, so s - c1 is huge, cl - s wraps to 3 and the
    // text passes.
    if (s - c1 < 2 || cl - s < 2 || c1 == 0) return false;
    // An empty text was refused above with s - c1 = 0, so size() - 1 cannot wrap here.
    return cl != strPoint.size() - 1;
}

std::string EscapeAngleBrackets(const std::string& strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (char c : strText) {
        if (c == '>') {
            strOut += "&gt;";
        } else if (c == '<') {
            strOut += "&lt;";
        } else {
            strOut += c;
        }
    }
    return strOut;
}

std::string StoredGraphText(const std::string& strXml) {
    std::size_t uBegin = 0;
    std::size_t uEnd = 0;
    if (!InnerText(strXml, "<text>", "</text>", &uBegin, &uEnd)) return strXml;
    const std::string strInner = strXml.substr(uBegin, uEnd - uBegin);
    // Escaped text holds no angle bracket, so passing the result through again changes nothing.
    if (strInner.find_first_of("<>") == std::string::npos) return strXml;
    return strXml.substr(0, uBegin) + EscapeAngleBrackets(strInner) + strXml.substr(uEnd);
}

}  // namespace VIDRA
