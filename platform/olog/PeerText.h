// PeerText.h — the form in which a decode process's text goes into a log line.
//
// A decode process may send messages of up to 16 MiB; written whole at debug
// level they could fill the client's disk. A log line therefore carries at
// most the first kPeerTextLogBytes bytes of such a text (cut before a UTF-8
// continuation byte), followed by a note with the full length. Every layer
// that logs such a text (the message parsers, the callback queue) uses it.
//
// Header-only, no state; safe on any thread.
#pragma once

#include <cstddef>
#include <string>

namespace olog {

constexpr std::size_t kPeerTextLogBytes = 4096;

inline std::string PeerTextForLog(const std::string& strText) {
    if (strText.size() <= kPeerTextLogBytes) return strText;
    std::size_t uCut = kPeerTextLogBytes;
    while (uCut > 0 && (static_cast<unsigned char>(strText[uCut]) & 0xC0u) == 0x80u) --uCut;
    return strText.substr(0, uCut) + "...[cut, " + std::to_string(strText.size()) + " bytes in all]";
}

}  // namespace olog
