// XmlEscape.h — the one loop under the library's two XML text escapers.
//
// EscapeXmlChars replaces, in place, each character of strText that is listed
// in szChars (any of '&', '<', '>') by its entity ("&amp;", "&lt;", "&gt;"),
// and returns whether it replaced anything. The escapers differ only in the
// characters they list, and say why where they are declared:
// CRequestText::EscapeText (every element text of a request) and
// CSendMessageToDP::EscapeXmlText (an overlay shape's text and the snapshot
// texts). Pure; any thread.
#pragma once

#include <string>

namespace VIDRA {

bool EscapeXmlChars(std::string& strText, const char* szChars);

}  // namespace VIDRA
