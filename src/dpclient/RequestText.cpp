/*
 * Builds the text of one request as a growing string. The constructor writes the root, the event
 * and usually the resource id; the element methods append in call order and return the object, so
 * calls can be chained. Finish closes the root and comes last, and its result tells whether the
 * text fits its row's buffer. Numbers go through std::to_chars, which ignores the locale.
 */
#include "dpclient/RequestText.h"

#include <charconv>
#include <cstring>

#include "xml/XmlEscape.h"

namespace VIDRA {

namespace {

template <typename T>
void AppendNumber(std::string& out, T value) {
    char buf[32];
    std::to_chars_result res = std::to_chars(buf, buf + sizeof(buf), value);
    out.append(buf, res.ptr);
}

// Empties each element of this name but keeps its tags: <a>xyz</a> becomes <a></a>. The tag has to
// match exactly.
void EmptyElement(std::string& text, const char* szTag) {
    const std::string strOpen = std::string("<") + szTag + ">";
    const std::string strClose = std::string("</") + szTag + ">";
    std::size_t pos = 0;
    while ((pos = text.find(strOpen, pos)) != std::string::npos) {
        const std::size_t begin = pos + strOpen.size();
        const std::size_t end = text.find(strClose, begin);
        if (end == std::string::npos) {
            // No closing tag: drop everything after the opening one.
            text.erase(begin);
            return;
        }
        text.erase(begin, end - begin);
        // After the erase the closing tag starts at begin, so this continues just behind it.
        pos = begin + strClose.size();
    }
}

}  // namespace

CRequestText::CRequestText(const char* szEvent, std::size_t uBufferSize) : m_uBufferSize(uBufferSize) {
    m_strText.reserve(uBufferSize < 512 ? 512 : uBufferSize);
    m_strText += "<request><event>";
    m_strText += szEvent;
    m_strText += "</event>";
}

// The delegated constructor runs first, so "event" precedes "resource_id". A non-null szFixedId
// replaces the number in the text only; m_idResource still keeps idResource.
CRequestText::CRequestText(DpRequest enumRequest, std::uint32_t idResource, const char* szFixedId)
    : CRequestText(RowOf(enumRequest).szEvent, RowOf(enumRequest).uBufferSize) {
    m_enumRequest = enumRequest;
    m_idResource = idResource;
    if (szFixedId != nullptr)
        ResourceIdText(szFixedId);
    else
        ResourceId(idResource);
}

void CRequestText::AppendOpen(const char* szTag) {
    m_strText += '<';
    m_strText += szTag;
    m_strText += '>';
}

void CRequestText::AppendClose(const char* szTag) {
    m_strText += "</";
    m_strText += szTag;
    m_strText += '>';
}

// With bFixed, 1.5 becomes "1.500000"; otherwise six significant digits give "1.5", and 1234567
// gives "1.23457e+06". The decimal mark is a point in any locale, so it cannot be mistaken for the
// comma of a list.
void CRequestText::AppendFloat(float fValue, bool bFixed) {
    char buf[64];
    std::to_chars_result res = bFixed ? std::to_chars(buf, buf + sizeof(buf), fValue, std::chars_format::fixed, 6)
                                      : std::to_chars(buf, buf + sizeof(buf), fValue, std::chars_format::general, 6);
    if (res.ec != std::errc()) {
        // Only a value too wide for the buffer gets here (a huge fixed value).
        m_strText += bFixed ? "0.000000" : "0";
        return;
    }
    m_strText.append(buf, res.ptr);
}

template <typename T>
CRequestText& CRequestText::NumberElement(const char* szTag, T value) {
    AppendOpen(szTag);
    AppendNumber(m_strText, value);
    AppendClose(szTag);
    return *this;
}

CRequestText& CRequestText::ResourceId(std::uint32_t idResource) {
    // Sent as a signed number, so 0xFFFFFFFF appears as -1.
    return Int("resource_id", static_cast<std::int32_t>(idResource));
}

CRequestText& CRequestText::ResourceIdText(const char* szFixed) {
    AppendOpen("resource_id");
    m_strText += szFixed;
    AppendClose("resource_id");
    return *this;
}

CRequestText& CRequestText::Int(const char* szTag, std::int32_t iValue) {
    return NumberElement(szTag, iValue);
}

CRequestText& CRequestText::Unsigned(const char* szTag, std::uint32_t uValue) {
    return NumberElement(szTag, uValue);
}

CRequestText& CRequestText::Int64(const char* szTag, std::int64_t llValue) {
    return NumberElement(szTag, llValue);
}

CRequestText& CRequestText::Hwnd(const char* szTag, HWND hWnd) {
    const std::uint64_t uValue = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hWnd));
    // Keeps the low 32 bits, which are the significant ones of a window handle even in a 64-bit
    // process. Bit 31 becomes the sign: 0x80001234 is written as -2147478988.
    return Int(szTag, static_cast<std::int32_t>(static_cast<std::uint32_t>(uValue & 0xFFFFFFFFu)));
}

CRequestText& CRequestText::Float(const char* szTag, float fValue) {
    AppendOpen(szTag);
    AppendFloat(fValue, true);
    AppendClose(szTag);
    return *this;
}

CRequestText& CRequestText::FloatList(const char* szTag, std::initializer_list<float> values) {
    return AppendFloats(szTag, values, false);
}

CRequestText& CRequestText::FixedList(const char* szTag, std::initializer_list<float> values) {
    return AppendFloats(szTag, values, true);
}

CRequestText& CRequestText::AppendFloats(const char* szTag, std::initializer_list<float> values, bool bFixed) {
    AppendOpen(szTag);
    bool bFirst = true;
    for (float f : values) {
        // The comma goes before each value but the first, so an empty list gives an empty element.
        if (!bFirst) m_strText += ',';
        bFirst = false;
        AppendFloat(f, bFixed);
    }
    AppendClose(szTag);
    return *this;
}

CRequestText& CRequestText::IntList(const char* szTag, std::initializer_list<std::int32_t> values) {
    AppendOpen(szTag);
    bool bFirst = true;
    for (std::int32_t i : values) {
        if (!bFirst) m_strText += ',';
        bFirst = false;
        AppendNumber(m_strText, i);
    }
    AppendClose(szTag);
    return *this;
}

CRequestText& CRequestText::Text(const char* szTag, const std::string& strValue) {
    AppendOpen(szTag);
    // Escaping lengthens the text: "a&b" takes 7 bytes as "a&amp;b", which counts towards the
    // buffer size.
    m_strText += EscapeText(strValue);
    AppendClose(szTag);
    return *this;
}

// Appends without escaping, so the caller must pass complete markup and escape the values in it
// with EscapeText.
CRequestText& CRequestText::Markup(const std::string& strMarkup) {
    m_strText += strMarkup;
    return *this;
}

CRequestText& CRequestText::Open(const char* szTag) {
    AppendOpen(szTag);
    return *this;
}

// Nothing tracks open elements; each Open needs its Close with the same tag, innermost first.
CRequestText& CRequestText::Close(const char* szTag) {
    AppendClose(szTag);
    return *this;
}

bool CRequestText::Finish() {
    // Appended before the size check, so that Fits judges the complete text. A second call would
    // add a second closing tag.
    m_strText += "</request>";
    return Fits();
}

std::string CRequestText::EscapeText(const std::string& strText) {
    std::string out = strText;
    EscapeXmlChars(out, "&<>");
    return out;
}

// Gives the request text with the contents of two elements removed. It works on a copy, so the
// request to be sent keeps its values.
std::string CRequestText::SafeLogForm(const std::string& strRequest) {
    if (strRequest.find("<streamkey>") == std::string::npos && strRequest.find("<strvkekvalue>") == std::string::npos)
        return strRequest;
    std::string text = strRequest;
    EmptyElement(text, "streamkey");
    EmptyElement(text, "strvkekvalue");
    return text;
}

}  // namespace VIDRA
