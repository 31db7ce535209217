// GraphText.h — the checks and the one rewrite that the record-file player
// applies to an overlay shape text (XML from the client) before it stores it.
//
// - PointTextOf: the text between the first "<point>" and the first
//   "</point>" behind it; false when either tag is missing (a closing tag in
//   front of the opening one counts as missing).
// - PointTextAccepted: the store's test of a point text "x,y;x,y...": with
//   c1 the first ',', s the first ';' and cl the last ',' (a missing one
//   counts as the largest position, differences modulo 2^64), the text is
//   refused when s - c1 < 2, cl - s < 2, c1 is 0, or cl ends the text. So
//   "10,20;30,40", "10,20" and "10;20" pass, "" , "10,;20,30", ",1;2,3",
//   "10,20;,30" and "10,20," do not.
// - EscapeAngleBrackets: every '>' as "&gt;" and every '<' as "&lt;".
// - StoredGraphText: the text with the part between "<text>" and the next
//   "</text>" escaped when it holds a '<' or '>', so the stored shape stays
//   well-formed XML and is drawn with the signs themselves.
//
// Pure functions; any thread.
#pragma once

#include <string>

namespace VIDRA {

bool PointTextOf(const std::string& strXml, std::string* pstrPoint);
bool PointTextAccepted(const std::string& strPoint);
std::string EscapeAngleBrackets(const std::string& strText);
std::string StoredGraphText(const std::string& strXml);

}  // namespace VIDRA
