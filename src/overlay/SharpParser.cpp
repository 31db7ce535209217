/*
 * Turns a shape's text into a SharpInfo record. ParseSharpText moves one document cursor from
 * "sharp" element to "sharp" element, and ReadChildren runs the catalogue's searches inside each;
 * the type of the record's field picks the Store overload that converts the child's text. The list
 * forms of Store cut that text with the two splitters, which both rest on ForEachPiece. A child
 * that is not found leaves its field as it was.
 */
#include "overlay/SharpParser.h"

#include <cstdint>

#include "overlay/SharpElementCatalog.h"
#include "xml/StringToNumber.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

namespace {

// Calls f(piece begin, piece length) for each non-empty piece.
template <typename F>
void ForEachPiece(const std::string& strText, char cSeparator, F f) {
    // p is the start of the current piece. For "a;;b;" the calls are (0, 1) and (3, 1): the empty
    // middle piece fails q > p, and behind the last separator p equals the size, so no empty tail
    // is passed on.
    std::size_t p = 0;
    for (;;) {
        const std::size_t q = strText.find(cSeparator, p);
        if (q == std::string::npos) {
            if (p < strText.size()) f(p, strText.size() - p);
            return;
        }
        if (q > p) f(p, q - p);
        p = q + 1;
    }
}

// One overload per field type: the type is the text form.
void Store(std::int32_t& field, const std::string& strData) { field = StringToNumber<int>(strData); }
void Store(std::uint32_t& field, const std::string& strData) { field = StringToNumber<unsigned int>(strData); }
void Store(bool& field, const std::string& strData) { field = strData == "1"; }
void Store(std::string& field, const std::string& strData) { field = strData; }
void Store(std::vector<std::int32_t>& field, const std::string& strData) { SplitToInts(field, strData, ','); }

// Appends without clearing, so points add up when several elements fill one record. "1,2;3;4,5"
// stores only (1,2), because "3" ends the list; in "1,2,9" the third number is ignored.
void Store(std::vector<SharpPoint>& field, const std::string& strData) {
    std::vector<std::string> vecPieces;
    SplitString(vecPieces, strData, ';');
    std::vector<int> vecNumbers;
    for (const std::string& strPiece : vecPieces) {
        SplitToInts(vecNumbers, strPiece, ',');
        if (vecNumbers.size() < 2) return;
        SharpPoint pt;
        pt.x = vecNumbers[0];
        pt.y = vecNumbers[1];
        field.push_back(pt);
    }
}

void ReadChildren(CXmlDocument& doc, SharpInfo& info) {
// One search and one Store per catalogue entry, so a new entry needs a SharpInfo field whose type
// has a Store overload.
#define VIDRA_READ_SHARP_ELEMENT(name, field) \
    if (doc.FindElement(name)) Store(info.field, doc.GetData());
    VIDRA_SHARP_ELEMENTS(VIDRA_READ_SHARP_ELEMENT)
#undef VIDRA_READ_SHARP_ELEMENT
}

}  // namespace

void SplitString(std::vector<std::string>& vecList, const std::string& strText, char cSeparator) {
    vecList.clear();
    ForEachPiece(strText, cSeparator,
                 [&](std::size_t p, std::size_t n) { vecList.push_back(strText.substr(p, n)); });
}

void SplitToInts(std::vector<int>& vecList, const std::string& strText, char cSeparator) {
    vecList.clear();
    ForEachPiece(strText, cSeparator, [&](std::size_t p, std::size_t n) {
        vecList.push_back(StringToNumber<int>(strText.substr(p, n)));
    });
}

SharpInfo ParseSharpText(const std::string& strText, SharpParseForm form) {
    SharpInfo info;
    const bool bInProcess = form == SharpParseForm::kInProcess;
    if (bInProcess && strText.empty()) return info;
    CXmlDocument doc(strText);
    while (doc.FindElement("sharp")) {
        doc.IntoElement();
        ReadChildren(doc, info);
        if (bInProcess) {
            if (doc.FindElement("isdifferlastcolor")) info.isdifferlastcolor = StringToNumber<int>(doc.GetData()) != 0;
            // Leaves the children, so that the loop's next search runs among the siblings of this
            // element.
            doc.OutOfElement();
        }
        // The record-file form stays inside: its next search runs among the
        // children of the element just read.
    }
    if (bInProcess) info.xml = strText;
    return info;
}

}  // namespace VIDRA
