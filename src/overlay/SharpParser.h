// SharpParser.h — the overlay-shape parser and its text splitters.
//
// A shape text holds a top-level "sharp" element whose children carry the
// values (SharpElementCatalog.h). Children are searched in the fixed list order,
// each search starting behind the child found last, so a child written in
// front of one already found is not seen and keeps its default. Text forms,
// chosen by the field's type: integers as StringToNumber reads them (no hex,
// 0 when no number starts the text), flags true only for the text "1", a
// point list "x,y;x,y" (empty pieces skipped, a piece with fewer than two
// numbers ends the list), an integer list "a,b,c", and text with its
// references decoded.
//
// Two forms, one parser:
// - kRecordFile: the first top-level "sharp" is read (the search for a next
//   one runs among its children); isdifferlastcolor and xml stay unset.
// - kInProcess: every top-level "sharp" is read into the same record (later
//   values replace earlier ones, points are appended, "display" replaced),
//   then "isdifferlastcolor" (true when its number is not 0); xml keeps the
//   whole text. An empty text gives the default record untouched.
//
// The parse never fails. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "overlay/SharpInfo.h"

namespace VIDRA {

enum class SharpParseForm { kRecordFile, kInProcess };

SharpInfo ParseSharpText(const std::string& strText, SharpParseForm form);

// The non-empty pieces of `strText` between separators, in order.
void SplitString(std::vector<std::string>& vecList, const std::string& strText, char cSeparator);
// Each non-empty piece converted by StringToNumber<int>.
void SplitToInts(std::vector<int>& vecList, const std::string& strText, char cSeparator);

}  // namespace VIDRA
