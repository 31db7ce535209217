/*
 * Takes small text formats apart with plain searches and makes text fit one journal line. The
 * functions share no state, and apart from the hex parser, which gets each digit's value from a
 * local helper, none calls another. Those that can fail return false: the tag search and the
 * number parser then leave the output as it was, while the hex parser may leave some bytes in it.
 */
#include "TextUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace mediahost {

bool FindElementText(const std::string& strXml, const std::string& strName, std::string& strText) {
    const std::string strOpen = "<" + strName + ">";
    const std::string strClose = "</" + strName + ">";
    std::size_t uBegin = strXml.find(strOpen);
    if (uBegin == std::string::npos) return false;
    uBegin += strOpen.size();
    std::size_t uEnd = strXml.find(strClose, uBegin);
    if (uEnd == std::string::npos) return false;
    strText = strXml.substr(uBegin, uEnd - uBegin);
    return true;
}

// A null payload gives no pairs. Only the first '=' splits an item, so a value may hold more of
// them. "a=1;;b" gives a/1, an empty pair and b with an empty value; a ';' at the very end adds
// nothing.
std::vector<std::pair<std::string, std::string>> ParsePayload(const char* szPayload) {
    std::vector<std::pair<std::string, std::string>> vecItems;
    std::string strRest = szPayload == nullptr ? "" : szPayload;
    while (!strRest.empty()) {
        std::size_t uEnd = strRest.find(';');
        std::string strItem = strRest.substr(0, uEnd);
        strRest = uEnd == std::string::npos ? "" : strRest.substr(uEnd + 1);
        std::size_t uEq = strItem.find('=');
        if (uEq == std::string::npos) {
            vecItems.emplace_back(strItem, "");
        } else {
            vecItems.emplace_back(strItem.substr(0, uEq), strItem.substr(uEq + 1));
        }
    }
    return vecItems;
}

std::string EscapeForJournal(const std::string& strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    // Read as unsigned, so bytes from 0x80 up are not negative and do not fall under the
    // control-character test below.
    for (unsigned char c : strText) {
        switch (c) {
            case '\\': strOut += "\\\\"; break;
            case '\n': strOut += "\\n"; break;
            case '\r': strOut += "\\r"; break;
            case '\t': strOut += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char szHex[5];
                    std::snprintf(szHex, sizeof(szHex), "\\x%02x", c);
                    strOut += szHex;
                } else {
                    strOut += static_cast<char>(c);
                }
        }
    }
    return strOut;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseInt64(const std::string& strText, std::int64_t& iValue) {
    if (strText.empty()) return false;
    errno = 0;
    char* pEnd = nullptr;
    long long llValue = 0;
    if (strText.size() > 2 && strText[0] == '0' && (strText[1] == 'x' || strText[1] == 'X')) {
        // Parsed unsigned so that the full 64-bit range fits: 0xFFFFFFFFFFFFFFFF becomes -1
        // instead of an overflow.
        llValue = static_cast<long long>(std::strtoull(strText.c_str() + 2, &pEnd, 16));
    } else {
        llValue = std::strtoll(strText.c_str(), &pEnd, 10);
    }
    // errno catches a value out of range, the end pointer any characters left over, as in "12x".
    if (errno != 0 || pEnd == nullptr || *pEnd != '\0') return false;
    iValue = llValue;
    return true;
}

bool ParseHexBytes(const std::string& strText, std::string& strBytes) {
    strBytes.clear();
    // The first digit of a pair waits here; -1 means none is waiting, so a digit still here at the
    // end means an odd count.
    int iHigh = -1;
    for (char c : strText) {
        if (c == ' ') continue;
        int iDigit = HexDigit(c);
        if (iDigit < 0) return false;
        if (iHigh < 0) {
            iHigh = iDigit;
        } else {
            strBytes += static_cast<char>(iHigh * 16 + iDigit);
            iHigh = -1;
        }
    }
    return iHigh < 0;
}

std::vector<std::string> SplitWords(const std::string& strLine, std::size_t uMaxParts) {
    std::vector<std::string> vecParts;
    std::size_t uPos = 0;
    while (uPos < strLine.size() && vecParts.size() + 1 < uMaxParts) {
        while (uPos < strLine.size() && strLine[uPos] == ' ') ++uPos;
        if (uPos >= strLine.size()) break;
        std::size_t uEnd = strLine.find(' ', uPos);
        if (uEnd == std::string::npos) uEnd = strLine.size();
        vecParts.push_back(strLine.substr(uPos, uEnd - uPos));
        uPos = uEnd;
    }
    // "set a  b c" with three parts gives "set", "a" and " b c": one blank separates, the second
    // belongs to the value.
    if (uPos < strLine.size() && vecParts.size() + 1 == uMaxParts) {
        // The last part is the rest of the line after one separating blank.
        if (strLine[uPos] == ' ') ++uPos;
        vecParts.push_back(strLine.substr(uPos));
    }
    return vecParts;
}

}  // namespace mediahost
