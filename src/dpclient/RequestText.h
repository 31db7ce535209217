// RequestText.h — builds the XML text of one client request to a decode process.
//
// A request is "<request><event>E</event><resource_id>R</resource_id>" followed
// by the operation's elements and "</request>", with no declaration, no
// attributes and no blanks. CRequestText appends one typed element per call, so
// every value format lives here once:
//   Int       signed 32-bit decimal ("%d"); bools give 0/1, unsigned values
//             above 0x7FFFFFFF come out negative
//   Unsigned  "%u"
//   Int64     "%lld"
//   Hwnd      the low 32 bits of the handle as a signed decimal (null: 0)
//   Float     six digits after the point ("%f")
//   FloatList values joined by ',' in the "%g" form of a default output stream
//   FixedList values joined by ',' in the "%f" form
//   IntList   decimals joined by ','
//   Text      the caller's text with '&', '<' and '>' written as entities, so
//             that no caller or device text can open or close an element the
//             decode process reads
//   Markup    text put in as it is (markup the protocol sends as markup)
// Numbers are formatted without the C locale, so a client's LC_NUMERIC never
// changes the wire text.
//
// Each request has a buffer size (500, 1000, 1024, 2000 or 2048 bytes): the
// finished text must be shorter than it. Finish() says whether it is; an
// overlong request is never sent.
//
// A CRequestText is a plain value used on one thread; no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "dpclient/RequestCatalog.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CRequestText {
public:
    // Starts "<request><event>szEvent</event>". uBufferSize: the operation's buffer.
    CRequestText(const char* szEvent, std::size_t uBufferSize);
    // Starts a catalogue request: its event and buffer size from the table,
    // then the resource id (or, when szFixedId is given, that text in its place).
    static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
    CRequestText(DpRequest enumRequest, std::uint32_t idResource, const char* szFixedId = nullptr);

    // "<resource_id>%d</resource_id>": the id as a signed 32-bit decimal.
    CRequestText& ResourceId(std::uint32_t idResource);
    // "<resource_id>" + the fixed text + "</resource_id>".
    CRequestText& ResourceIdText(const char* szFixed);

    CRequestText& Int(const char* szTag, std::int32_t iValue);
    CRequestText& Unsigned(const char* szTag, std::uint32_t uValue);
    CRequestText& Int64(const char* szTag, std::int64_t llValue);
    CRequestText& Hwnd(const char* szTag, HWND hWnd);
    CRequestText& Float(const char* szTag, float fValue);
    CRequestText& FloatList(const char* szTag, std::initializer_list<float> values);
    CRequestText& FixedList(const char* szTag, std::initializer_list<float> values);
    CRequestText& IntList(const char* szTag, std::initializer_list<std::int32_t> values);
    CRequestText& Text(const char* szTag, const std::string& strValue);
    CRequestText& Markup(const std::string& strMarkup);
    // "<tag>" and "</tag>" of an element that holds elements.
    CRequestText& Open(const char* szTag);
    CRequestText& Close(const char* szTag);

    // Appends "</request>"; true when the whole text fits the buffer
    // (at most uBufferSize - 1 characters).
    bool Finish();
    bool Fits() const { return m_strText.size() < m_uBufferSize; }

    const std::string& Str() const { return m_strText; }
    DpRequest Request() const { return m_enumRequest; }
    const RequestRow& Row() const { return RowOf(m_enumRequest); }
    std::uint32_t IdResource() const { return m_idResource; }
    std::size_t BufferSize() const { return m_uBufferSize; }

    // The text with '&', '<' and '>' replaced by "&amp;", "&lt;" and "&gt;".
    // All three: the decode process reads element texts with an XML reader
    // that decodes every entity, so an '&' of a caller's or device's text must
    // be escaped too, or "&lt;" in a camera name would arrive as '<'.
    static std::string EscapeText(const std::string& strText);
    // The text of a request as it may be logged: the contents of its
    // "streamkey" and "strvkekvalue" elements left out, the tags kept.
    static std::string SafeLogForm(const std::string& strRequest);

private:
    void AppendOpen(const char* szTag);
    void AppendClose(const char* szTag);
    void AppendFloat(float fValue, bool bFixed);
    template <typename T>
    CRequestText& NumberElement(const char* szTag, T value);
    CRequestText& AppendFloats(const char* szTag, std::initializer_list<float> values, bool bFixed);

    std::string m_strText;
    std::size_t m_uBufferSize;
    DpRequest m_enumRequest = DpRequest::kCount;
    std::uint32_t m_idResource = kNoId;
};

}  // namespace VIDRA
