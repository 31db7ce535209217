// TextUtil.h — the peer's string handling: it reads the client's XML with
// plain searches (it is a peer, not a user of the library's XML reader),
// escapes journal lines and parses its own tables and commands.
//
// Free functions without state; safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mediahost {

// The text between the first "<name>" and the next "</name>"; false when
// either tag is missing.
bool FindElementText(const std::string& strXml, const std::string& strName, std::string& strText);

// "name=value;name=value" -> pairs in order (a value runs to the next ';').
std::vector<std::pair<std::string, std::string>> ParsePayload(const char* szPayload);

// One journal field: '\\' -> "\\\\", newline -> "\\n", CR -> "\\r", tab -> "\\t",
// other bytes below 0x20 and 0x7f -> "\\xHH". Bytes from 0x80 up stay.
std::string EscapeForJournal(const std::string& strText);

// Decimal (optionally signed) or 0x-prefixed hex; false on anything else.
bool ParseInt64(const std::string& strText, std::int64_t& iValue);

// Hex digits (pairs, blanks ignored) -> bytes; false on an odd count or a
// character that is no hex digit.
bool ParseHexBytes(const std::string& strText, std::string& strBytes);

// Splits at blanks; at most iMaxParts parts, the last one holding the rest
// of the line unchanged (so a value may contain blanks).
std::vector<std::string> SplitWords(const std::string& strLine, std::size_t uMaxParts);

// FNV-1a, 64 bits, over the bytes in order; start with kFnvOffset.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
inline std::uint64_t Fnv1a64(std::uint64_t uHash, const unsigned char* pData, std::size_t uLen) {
    for (std::size_t i = 0; i < uLen; ++i) {
        uHash ^= pData[i];
        uHash *= 1099511628211ull;
    }
    return uHash;
}

}  // namespace mediahost
