// XmlDocument.h — the library's own tolerant, read-only XML reader.
//
// A CXmlDocument takes one complete text, indexes its elements in one pass and
// then offers forward navigation by element name (FindElement, IntoElement,
// OutOfElement) and the data of the current element (GetData), with character
// references decoded. It never rejects a text: malformed markup is skipped,
// stray end tags are ignored and elements without an end tag are closed as
// "unended" (their data is empty and their children become their following
// siblings). Whatever the text holds, no call reads outside it.
//
// Everything the decode processes send is read through this class, so every
// size is checked: tags of any length, nesting of any depth (no recursion, the
// open-element stack lives on the heap) and any number of elements (records
// in fixed segments of 65,536) cost time linear in the text. The first 32
// records live in the object itself (about 1 KiB of it), so that a message is
// read with one allocation, for the copy of its text.
//
// Threads: a document is built, read and destroyed by one thread; it holds no
// shared state (the reference table is constant). Not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VIDRA {

class CXmlDocument {
public:
    // Copies the text up to its first NUL and indexes it. Texts longer than
    // kMaxTextLength bytes are indexed up to that length.
    explicit CXmlDocument(const char* szText);
    explicit CXmlDocument(const std::string& strText);
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Moves forward to the next child of the current parent named `szName`
    // (exact bytes). On failure the position is unchanged.
    bool FindElement(const char* szName);
    // The current element becomes the parent; the child remembered by
    // OutOfElement (normally none) becomes current.
    bool IntoElement();
    // Back to the parent's level; the element that was current is remembered.
    bool OutOfElement();
    // The current element's data: empty without current element, for empty,
    // unended or parent elements; otherwise its text nodes with references
    // decoded plus the raw content of its CDATA sections.
    std::string GetData() const;

    // Offsets are 32-bit signed, with room left for the scanner's look-ahead;
    // a longer text is cut to this length.
    static constexpr std::size_t kMaxTextLength = 0x7FFFFF00;

private:
    struct XmlElementRecord {
        std::int32_t iStart;        // offset of the '<'
        std::int32_t iLength;       // through the end tag; start tag alone when empty or unended
        std::int32_t iStartTagLen;  // full width: a long tag from a peer must still be addressable
        std::int32_t iEndTagLen;    // 0 for empty and unended elements
        std::int32_t iFindNameLen;  // the name up to its first byte that ends it for FindElement
        std::int32_t iParent;
        std::int32_t iFirstChild;
        std::int32_t iNextSibling;
    };
    class CIndexBuilder;
    friend class CIndexBuilder;

    static constexpr int kSegmentShift = 16;
    static constexpr std::int32_t kSegmentSize = 1 << kSegmentShift;

    void Init(const char* szText, std::size_t uLength);
    XmlElementRecord& Record(std::int32_t i) { return m_ppSegments[i >> kSegmentShift][i & (kSegmentSize - 1)]; }
    const XmlElementRecord& Record(std::int32_t i) const {
        return m_ppSegments[i >> kSegmentShift][i & (kSegmentSize - 1)];
    }
    void AddSegment(XmlElementRecord* pSegment);
    std::int32_t NewRecord();
    bool NameIs(const XmlElementRecord& rec, const char* szName) const;

    std::string m_strText;
    // A message has a handful of elements: their records live in the object
    // itself, so that reading one allocates nothing but the copy of its text.
    // Larger documents start their first segment on the heap.
    static constexpr std::int32_t kInlineRecords = 32;
    XmlElementRecord m_aInlineRecords[kInlineRecords];
    // The segment table; the first few entries live in the object itself.
    static constexpr std::int32_t kInlineSegments = 4;
    XmlElementRecord* m_apInlineSegments[kInlineSegments] = {};
    XmlElementRecord** m_ppSegments = m_apInlineSegments;
    std::int32_t m_iSegmentCount = 0;
    std::int32_t m_iSegmentTableSize = kInlineSegments;
    std::int32_t m_iRecordCount = 0;
    std::int32_t m_iLastSegmentCapacity = 0;
    std::int32_t m_iParent = 0;
    std::int32_t m_iCurrent = 0;
    std::int32_t m_iChild = 0;
};

}  // namespace VIDRA
