#include "xml/XmlDocument.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

namespace VIDRA {

namespace {

typedef std::int32_t Pos;

// Character classes, one table lookup each.
enum : unsigned char {
    kWhite = 1,        // tab, line feed, carriage return, space
    kNameStart = 2,    // may follow '<' in a start tag
    kFindNameEnd = 4,  // ends FindElement's view of a name
    kTagNameEnd = 8,   // ends a tag name: white space, '/', '>'
    kTagSpecial = 16,  // '>' or '=' inside a start tag
    kRefNameEnd = 32,  // ends a reference's name: ';' or a byte outside ASCII
    kDataSpecial = 64, // '<' or '&' in an element's data
};
struct CharClasses {
    unsigned char a[256];
    constexpr CharClasses() : a() {
        for (int c = 0; c < 256; ++c) {
            unsigned char v = 0;
            const bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (white) v |= kWhite | kTagNameEnd | kFindNameEnd;
            if ((c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x61) v |= kNameStart;
            switch (c) {
                case '!': case '\'': case ';': case '<': case '=': case '?': case '\\': case '"':
                    v |= kFindNameEnd;
                    break;
                case '/':
                    v |= kFindNameEnd | kTagNameEnd;
                    break;
                case '>':
                    v |= kFindNameEnd | kTagNameEnd | kTagSpecial;
                    break;
                default:
                    break;
            }
            if (c == '=') v |= kTagSpecial;
            if (c == ';' || c >= 0x80) v |= kRefNameEnd;
            if (c == '<' || c == '&') v |= kDataSpecial;
            a[c] = v;
        }
    }
};
constexpr CharClasses kClasses;

inline bool Is(char c, unsigned char cls) { return (kClasses.a[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool IsWhite(unsigned char c) { return (kClasses.a[c] & kWhite) != 0; }
inline bool IsNameStart(unsigned char c) { return (kClasses.a[c] & kNameStart) != 0; }

// memchr for the usually short runs between tags: a few bytes inline first.
inline const char* FindChar(const char* p, const char* e, char c) {
    for (int i = 0; i < 16; ++i, ++p) {
        if (p >= e) return nullptr;
        if (*p == c) return p;
    }
    return p >= e ? nullptr : static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(e - p)));
}

// The first byte at or after p of class `cls`, else e.
inline const char* SkipUntil(const char* p, const char* e, unsigned char cls) {
    while (p < e && !Is(*p, cls)) ++p;
    return p;
}

enum NodeKind { kNodeStartTag, kNodeEndTag, kNodeCData, kNodeOther };

struct Node {
    NodeKind eKind;
    Pos iEnd;       // one past the node's last byte
    Pos iNameLen;   // tags: the length of the name after '<' or "</"
    bool bEmpty;    // start tags: "/>"
    Pos iFindNameLen = 0;  // start tags: the name as FindElement compares it
};

// Finds the first '>' at or after `from` whose preceding `n` bytes all equal
// `c` (they may lie before `from`; callers start far enough into the node).
// Returns -1 when none.
Pos FindClose(const char* t, Pos len, Pos from, char c, int n) {
    while (from < len) {
        const void* p = std::memchr(t + from, '>', static_cast<std::size_t>(len - from));
        if (p == nullptr) return -1;
        Pos q = static_cast<Pos>(static_cast<const char*>(p) - t);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (t[q - k] != c) { ok = false; break; }
        }
        if (ok) return q;
        from = q + 1;
    }
    return -1;
}

Node Malformed(const char* t, Pos len, Pos pos) {
    for (Pos q = pos + 1; q < len; ++q) {
        if (t[q] == '>') return Node{kNodeOther, q + 1, 0, false};
        if (t[q] == '<') return Node{kNodeOther, q, 0, false};
    }
    return Node{kNodeOther, len, 0, false};
}

Node ToEnd(Pos len) { return Node{kNodeOther, len, 0, false}; }

Node ScanStartTag(const char* t, Pos len, Pos pos) {
    // The name first, in one pass: FindElement's view of it ends at its first
    // kFindNameEnd byte (the first character, a name start, never is one);
    // the tag's own name runs on to white space, '/' or '>', which are such
    // bytes too. The value rule applies from the second character on, so the
    // tag content is scanned from the name's first '=' when it holds one (a
    // name holds no '>'), else from the name's end.
    const char* const e = t + len;
    const char* const f = SkipUntil(t + pos + 2, e, kFindNameEnd);
    const char* n = SkipUntil(f, e, kTagNameEnd | kTagSpecial);
    Pos q = static_cast<Pos>(n - t);
    if (n < e && *n == '=') n = SkipUntil(n, e, kTagNameEnd);
    const Pos iNameEnd = static_cast<Pos>(n - t);
    Pos iUnquotedEnd = -1;  // where the last unquoted value stopped
    while (q < len) {
        if (!Is(t[q], kTagSpecial)) { ++q; continue; }
        if (t[q] == '>') {
            const bool bEmpty = t[q - 1] == '/' && iUnquotedEnd != q;
            return Node{kNodeStartTag, q + 1, std::min(iNameEnd, q) - (pos + 1), bEmpty,
                        static_cast<Pos>(f - t) - (pos + 1)};
        }
        ++q;  // '=': a value follows
        while (q < len && IsWhite(static_cast<unsigned char>(t[q]))) ++q;
        if (q >= len) break;
        if (t[q] == '"' || t[q] == '\'') {
            const void* p = std::memchr(t + q + 1, t[q], static_cast<std::size_t>(len - q - 1));
            if (p == nullptr) break;
            q = static_cast<Pos>(static_cast<const char*>(p) - t) + 1;
        } else {
            while (q < len && !IsWhite(static_cast<unsigned char>(t[q])) && t[q] != '>') ++q;
            iUnquotedEnd = q;
        }
    }
    return ToEnd(len);
}

// A markup declaration inside a document type declaration: to the first '>'
// outside a quoted string.
Node ScanMarkupDecl(const char* t, Pos len, Pos pos) {
    char cQuote = 0;
    for (Pos q = pos + 2; q < len; ++q) {
        const char c = t[q];
        if (cQuote != 0) {
            if (c == cQuote) cQuote = 0;
        } else if (c == '"' || c == '\'') {
            cQuote = c;
        } else if (c == '>') {
            return Node{kNodeOther, q + 1, 0, false};
        }
    }
    return ToEnd(len);
}

Node ScanNode(const char* t, Pos len, Pos pos, bool bInDoctype);

// The document type declaration ends at the first '>' of its own level; what
// is nested in it is scanned as one node each (one level deep: a declaration
// inside it is malformed markup, so this never nests further).
Node ScanDoctype(const char* t, Pos len, Pos pos) {
    Pos q = pos + 2;
    while (q < len) {
        const unsigned char c = static_cast<unsigned char>(t[q]);
        if (c == '>') return Node{kNodeOther, q + 1, 0, false};
        if (c != '<') { ++q; continue; }
        const Node inner = ScanNode(t, len, q, true);
        q = inner.iEnd;
    }
    return ToEnd(len);
}

Node ScanNode(const char* t, Pos len, Pos pos, bool bInDoctype) {
    const Pos p = pos + 1;
    if (p >= len) return ToEnd(len);
    const unsigned char c = static_cast<unsigned char>(t[p]);
    if (IsNameStart(c)) return ScanStartTag(t, len, pos);
    if (c == '/') {
        // The name ends at white space, '/' or the tag's first '>'.
        const char* n = SkipUntil(t + p + 1, t + len, kTagNameEnd);
        const char* gt = n < t + len && *n == '>' ? n : FindChar(n, t + len, '>');
        if (gt == nullptr) return ToEnd(len);
        return Node{kNodeEndTag, static_cast<Pos>(gt - t) + 1, static_cast<Pos>(n - t) - (p + 1), false};
    }
    if (c == '?') {
        const Pos q = FindClose(t, len, pos + 2, '?', 1);
        return q < 0 ? ToEnd(len) : Node{kNodeOther, q + 1, 0, false};
    }
    if (c != '!' || p + 1 >= len) return Malformed(t, len, pos);
    const char c2 = t[p + 1];
    const char c3 = p + 2 < len ? t[p + 2] : '\0';
    if (c2 == '-' && c3 == '-') {
        const Pos q = FindClose(t, len, pos + 4, '-', 2);
        return q < 0 ? ToEnd(len) : Node{kNodeOther, q + 1, 0, false};
    }
    if (c2 == '[' && c3 == 'C') {
        const Pos q = FindClose(t, len, pos + 6, ']', 2);
        return q < 0 ? ToEnd(len) : Node{kNodeCData, q + 1, 0, false};
    }
    if (!bInDoctype && c2 == 'D') return ScanDoctype(t, len, pos);
    if (bInDoctype && (c2 == 'A' || c2 == 'E' || c2 == 'N')) return ScanMarkupDecl(t, len, pos);
    return Malformed(t, len, pos);
}

// Named references, exact names first, then with letters folded to lower case
// (so "&LT;" works while "&Eacute;" and "&eacute;" keep their own letters).
struct EntityEntry {
    const char* szName;
    std::uint32_t uCodePoint;
};
const EntityEntry kXmlEntityTable[] = {
#include "xml/XmlEntityTable.inc"
};

// The key is a length-bounded text, not NUL-terminated.
std::uint32_t SearchEntityTable(const char* p, std::size_t n) {
    const EntityEntry* pBegin = std::begin(kXmlEntityTable);
    const EntityEntry* pEnd = std::end(kXmlEntityTable);
    const EntityEntry* it = std::lower_bound(pBegin, pEnd, 0, [p, n](const EntityEntry& e, int) {
        const std::size_t m = std::strlen(e.szName);
        const int r = std::memcmp(e.szName, p, std::min(m, n));
        return r < 0 || (r == 0 && m < n);
    });
    if (it != pEnd && std::strlen(it->szName) == n && std::memcmp(it->szName, p, n) == 0) return it->uCodePoint;
    return 0;
}

// Inline, since nearly every reference a text holds is one of the five of XML
// itself: those need neither a search nor a call.
inline std::uint32_t LookUpEntity(const char* p, std::size_t n) {
    if (n == 2 && p[1] == 't') {
        if (p[0] == 'l') return '<';
        if (p[0] == 'g') return '>';
    } else if (n == 3 && p[0] == 'a' && p[1] == 'm' && p[2] == 'p') {
        return '&';
    } else if (n == 4 && std::memcmp(p, "quot", 4) == 0) {
        return '"';
    } else if (n == 4 && std::memcmp(p, "apos", 4) == 0) {
        return '\'';
    }
    return SearchEntityTable(p, n);
}

std::uint32_t ResolveReference(const char* p, std::size_t n) {
    if (n == 0) return 0;
    if (p[0] == '#') {
        std::uint32_t uValue = 0;  // at most 8 digits: cannot overflow
        if (n >= 2 && (p[1] == 'x' || p[1] == 'X')) {
            for (std::size_t i = 2; i < n; ++i) {
                const char c = p[i];
                int d;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
                else break;
                uValue = uValue * 16 + static_cast<std::uint32_t>(d);
            }
        } else {
            for (std::size_t i = 1; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
                uValue = uValue * 10 + static_cast<std::uint32_t>(p[i] - '0');
        }
        // Values that have no UTF-8 form stay as written.
        if (uValue > 0x10FFFF || (uValue >= 0xD800 && uValue <= 0xDFFF)) return 0;
        return uValue;
    }
    std::uint32_t uValue = LookUpEntity(p, n);
    if (uValue != 0) return uValue;
    char szFolded[16];
    bool bChanged = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        szFolded[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        bChanged = bChanged || szFolded[i] != c;
    }
    return bChanged ? LookUpEntity(szFolded, n) : 0;
}

// Writes u in UTF-8 at w; returns the end.
char* EncodeUtf8(std::uint32_t u, char* w) {
    if (u < 0x80) {
        *w++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *w++ = static_cast<char>(0xC0 | (u >> 6));
        *w++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (u >> 12));
        *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (u >> 18));
        *w++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return w;
}

// Appends [p, e) with its character references decoded. A reference never
// reaches beyond `e`. A reference is never shorter than its UTF-8 (the
// shortest, "&lt;", gives one byte; four bytes need "&#x10000;"), so the
// output fits in the input's length.
void DecodeXmlReferences(const char* p, const char* e, std::string& out) {
    const std::size_t uBase = out.size();
    out.resize(uBase + static_cast<std::size_t>(e - p));
    char* const pOut = &out[0];
    char* w = pOut + uBase;
    while (p < e) {
        // The runs between references are a few bytes: copying as we go costs
        // less than a search and a memcpy call per run.
        if (*p != '&') {
            *w++ = *p++;
            continue;
        }
        // A reference's name is at most 9 ASCII bytes before its ';'.
        const char* const q = p + 1;
        const char* const pName = SkipUntil(q, q + std::min<std::ptrdiff_t>(9, e - q), kRefNameEnd);
        if (pName < e && *pName == ';') {
            const std::uint32_t u = ResolveReference(q, static_cast<std::size_t>(pName - q));
            if (u != 0) {
                w = EncodeUtf8(u, w);
                p = pName + 1;
                continue;
            }
        }
        *w++ = '&';
        p = q;
    }
    out.resize(static_cast<std::size_t>(w - pOut));
}

bool AllWhite(const char* p, const char* e) {
    for (; p < e; ++p)
        if (!IsWhite(static_cast<unsigned char>(*p))) return false;
    return true;
}

std::uint32_t HashSeed() {
    static const std::uint32_t s_uSeed = [] {
        std::uint32_t u = static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device rd;
            u ^= rd();
        } catch (...) {
        }
        return u | 1u;
    }();
    return s_uSeed;
}

// A stack whose first entries live inline (messages nest a few levels); deeper
// documents move it to the heap, doubling its room.
template <class T, std::size_t N>
class CSmallStack {
public:
    CSmallStack() = default;
    CSmallStack(const CSmallStack&) = delete;
    CSmallStack& operator=(const CSmallStack&) = delete;
    ~CSmallStack() {
        if (m_p != m_aInline) std::free(m_p);
    }
    void push_back(const T& v) {
        if (m_uSize == m_uCapacity) Grow();
        m_p[m_uSize++] = v;
    }
    void pop_back() { --m_uSize; }
    T& back() { return m_p[m_uSize - 1]; }
    const T& back() const { return m_p[m_uSize - 1]; }
    T& operator[](std::size_t i) { return m_p[i]; }
    std::size_t size() const { return m_uSize; }

private:
    void Grow() {
        const std::size_t uNew = m_uCapacity * 2;
        void* p = std::malloc(uNew * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        std::memcpy(p, m_p, m_uSize * sizeof(T));
        if (m_p != m_aInline) std::free(m_p);
        m_p = static_cast<T*>(p);
        m_uCapacity = uNew;
    }
    T m_aInline[N];
    T* m_p = m_aInline;
    std::size_t m_uSize = 0;
    std::size_t m_uCapacity = N;
};

}  // namespace

// Builds the index in one pass. Keeps the open elements on a stack of its own
// (inline for a few levels, then on the heap: no recursion at any depth); when
// an end tag does not close the innermost element, a name-hash chain over
// the stack (set up at the first such tag) finds the matching one without
// walking the whole stack, so stray end tags under deep nesting stay cheap.
class CXmlDocument::CIndexBuilder {
public:
    explicit CIndexBuilder(CXmlDocument& doc)
        : m_doc(doc), m_t(doc.m_strText.data()), m_len(static_cast<Pos>(doc.m_strText.size())) {}

    void Run() {
        m_vecOpen.push_back(Open{0, 0, -1, 0, -1, 0});  // the document; matches no name
        Pos pos = 0;
        while (pos < m_len) {
            if (m_t[pos] != '<') {
                const char* lt = FindChar(m_t + pos, m_t + m_len, '<');
                if (lt == nullptr) break;
                pos = static_cast<Pos>(lt - m_t);
            }
            const Node node = ScanNode(m_t, m_len, pos, false);
            if (node.eKind == kNodeStartTag) {
                OnStartTag(pos, node);
            } else if (node.eKind == kNodeEndTag) {
                OnEndTag(pos, node);
            }
            pos = node.iEnd;
        }
        while (m_vecOpen.size() > 1) CloseUnended();
        if (m_bParentsStale) FixParents();
    }

private:
    struct Open {
        Pos iRecord;
        Pos iNameOff;
        Pos iNameLen;
        Pos iLastChild;       // appending needs no walk and no read of the first child
        Pos iPrevSameBucket;  // chains: the next outer open element in this bucket
        std::uint32_t uHash;
    };
    // The table keeps at least two buckets per open element, so a name that
    // no open element has meets less than one entry on average at any depth.
    static constexpr std::size_t kMinBuckets = 4096;

    std::uint32_t Hash(Pos off, Pos len) const {
        std::uint32_t h = HashSeed();
        for (Pos i = 0; i < len; ++i) {
            h ^= static_cast<unsigned char>(m_t[off + i]);
            h *= 16777619u;
        }
        return h ^ (h >> 15);
    }
    void Link(Pos iDepth) {
        Open& o = m_vecOpen[static_cast<std::size_t>(iDepth)];
        Pos& head = m_vecHeads[o.uHash & m_uBucketMask];
        o.iPrevSameBucket = head;
        head = iDepth;
    }
    // Relinks every open element, innermost last, so each chain runs from
    // the innermost element outward; the hashes are kept from before.
    void Rehash(std::size_t uBuckets) {
        m_vecHeads.assign(uBuckets, -1);
        m_uBucketMask = static_cast<std::uint32_t>(uBuckets - 1);
        for (std::size_t i = 1; i < m_vecOpen.size(); ++i) Link(static_cast<Pos>(i));
    }
    // The innermost element was just pushed and is hashed into the table,
    // which doubles when the open elements outgrow half of it.
    void LinkInnermost() {
        Open& o = m_vecOpen.back();
        o.uHash = Hash(o.iNameOff, o.iNameLen);
        if (m_vecOpen.size() * 2 > m_vecHeads.size()) {
            Rehash(m_vecHeads.size() * 2);
        } else {
            Link(static_cast<Pos>(m_vecOpen.size() - 1));
        }
    }
    void Pop() {
        if (!m_vecHeads.empty()) m_vecHeads[m_vecOpen.back().uHash & m_uBucketMask] = m_vecOpen.back().iPrevSameBucket;
        m_vecOpen.pop_back();
    }

    void OnStartTag(Pos pos, const Node& node) {
        const Pos idx = m_doc.NewRecord();
        XmlElementRecord& rec = m_doc.Record(idx);
        const Pos iParent = m_vecOpen.back().iRecord;
        rec.iStart = pos;
        rec.iStartTagLen = node.iEnd - pos;
        rec.iLength = rec.iStartTagLen;
        rec.iEndTagLen = 0;
        rec.iFindNameLen = node.iFindNameLen;
        rec.iParent = iParent;
        rec.iFirstChild = 0;
        rec.iNextSibling = 0;
        Open& parent = m_vecOpen.back();
        if (parent.iLastChild == 0) {
            m_doc.Record(iParent).iFirstChild = idx;
        } else {
            m_doc.Record(parent.iLastChild).iNextSibling = idx;
        }
        parent.iLastChild = idx;
        if (!node.bEmpty) {
            m_vecOpen.push_back(Open{idx, pos + 1, node.iNameLen, 0, -1, 0});
            if (!m_vecHeads.empty()) LinkInnermost();
        }
    }

    bool SameName(const Open& o, Pos off, Pos len) const {
        if (o.iNameLen != len) return false;
        return std::memcmp(m_t + o.iNameOff, m_t + off, static_cast<std::size_t>(len)) == 0;
    }

    void OnEndTag(Pos pos, const Node& node) {
        const Pos off = pos + 2;
        const Pos len = node.iNameLen;
        Pos iDepth = -1;
        if (SameName(m_vecOpen.back(), off, len)) {
            iDepth = static_cast<Pos>(m_vecOpen.size() - 1);
        } else {
            if (m_vecHeads.empty()) {
                std::size_t uBuckets = kMinBuckets;
                while (uBuckets < m_vecOpen.size() * 2) uBuckets *= 2;
                for (std::size_t i = 1; i < m_vecOpen.size(); ++i)
                    m_vecOpen[i].uHash = Hash(m_vecOpen[i].iNameOff, m_vecOpen[i].iNameLen);
                Rehash(uBuckets);
            }
            const std::uint32_t h = Hash(off, len);
            for (Pos i = m_vecHeads[h & m_uBucketMask]; i > 0; i = m_vecOpen[static_cast<std::size_t>(i)].iPrevSameBucket) {
                const Open& o = m_vecOpen[static_cast<std::size_t>(i)];
                if (o.uHash == h && SameName(o, off, len)) {
                    iDepth = i;
                    break;
                }
            }
        }
        if (iDepth <= 0) return;  // no open element of that name: ignored
        while (static_cast<Pos>(m_vecOpen.size()) - 1 > iDepth) CloseUnended();
        XmlElementRecord& rec = m_doc.Record(m_vecOpen.back().iRecord);
        rec.iLength = node.iEnd - rec.iStart;
        rec.iEndTagLen = node.iEnd - pos;
        Pop();
    }

    // The innermost open element ends without an end tag: its children move
    // behind it under its parent. It is the parent's last child and the stack
    // knows both last children, so this is a constant-time splice; the
    // children's parent fields are fixed once at the end (FixParents), which
    // keeps long runs of unended elements linear.
    void CloseUnended() {
        const Pos idx = m_vecOpen.back().iRecord;
        const Pos iLast = m_vecOpen.back().iLastChild;
        Pop();
        XmlElementRecord& rec = m_doc.Record(idx);
        rec.iLength = rec.iStartTagLen;
        rec.iEndTagLen = 0;
        if (rec.iFirstChild == 0) return;
        rec.iNextSibling = rec.iFirstChild;
        rec.iFirstChild = 0;
        m_vecOpen.back().iLastChild = iLast;
        m_bParentsStale = true;
    }

    void FixParents() {
        for (Pos i = 0; i < m_doc.m_iRecordCount; ++i) {
            for (Pos c = m_doc.Record(i).iFirstChild; c != 0; c = m_doc.Record(c).iNextSibling)
                m_doc.Record(c).iParent = i;
        }
    }

    CXmlDocument& m_doc;
    const char* m_t;
    Pos m_len;
    CSmallStack<Open, 16> m_vecOpen;
    std::vector<Pos> m_vecHeads;  // empty until the first end tag that misses the innermost element
    std::uint32_t m_uBucketMask = 0;
    bool m_bParentsStale = false;
};

CXmlDocument::CXmlDocument(const char* szText) {
    Init(szText, szText == nullptr ? 0 : std::strlen(szText));
}

CXmlDocument::CXmlDocument(const std::string& strText) {
    const void* nul = std::memchr(strText.data(), '\0', strText.size());
    Init(strText.data(), nul == nullptr ? strText.size() : static_cast<std::size_t>(static_cast<const char*>(nul) - strText.data()));
}

CXmlDocument::~CXmlDocument() {
    for (std::int32_t i = 0; i < m_iSegmentCount; ++i)
        if (m_ppSegments[i] != m_aInlineRecords) std::free(m_ppSegments[i]);
    if (m_ppSegments != m_apInlineSegments) std::free(m_ppSegments);
}

void CXmlDocument::AddSegment(XmlElementRecord* pSegment) {
    if (m_iSegmentCount == m_iSegmentTableSize) {
        const std::int32_t iNewSize = m_iSegmentTableSize * 2;
        void* p = std::malloc(static_cast<std::size_t>(iNewSize) * sizeof(XmlElementRecord*));
        if (p == nullptr) {
            std::free(pSegment);
            throw std::bad_alloc();
        }
        std::memcpy(p, m_ppSegments, static_cast<std::size_t>(m_iSegmentCount) * sizeof(XmlElementRecord*));
        if (m_ppSegments != m_apInlineSegments) std::free(m_ppSegments);
        m_ppSegments = static_cast<XmlElementRecord**>(p);
        m_iSegmentTableSize = iNewSize;
    }
    m_ppSegments[m_iSegmentCount++] = pSegment;
}

void CXmlDocument::Init(const char* szText, std::size_t uLength) {
    if (uLength > kMaxTextLength) uLength = kMaxTextLength;
    if (uLength > 0) m_strText.assign(szText, uLength);
    const std::size_t uFirst = std::min<std::size_t>(uLength / 64 + 8, kSegmentSize);
    if (uFirst <= static_cast<std::size_t>(kInlineRecords)) {
        m_iLastSegmentCapacity = kInlineRecords;
        AddSegment(m_aInlineRecords);
    } else {
        m_iLastSegmentCapacity = static_cast<std::int32_t>(uFirst);
        void* p = std::malloc(uFirst * sizeof(XmlElementRecord));
        if (p == nullptr) throw std::bad_alloc();
        AddSegment(static_cast<XmlElementRecord*>(p));
    }
    const std::int32_t iDoc = NewRecord();
    XmlElementRecord& doc = Record(iDoc);
    doc = XmlElementRecord{0, static_cast<std::int32_t>(uLength), 0, 0, 0, 0, 0, 0};
    CIndexBuilder(*this).Run();
}

// Grows the last segment by half of the records in use (never past a full
// segment); a full segment stays where it is and a new one is started.
std::int32_t CXmlDocument::NewRecord() {
    const std::int32_t iCapacity = (m_iSegmentCount - 1) * kSegmentSize + m_iLastSegmentCapacity;
    if (m_iRecordCount == iCapacity) {
        const std::int32_t iGrow = std::max<std::int32_t>(m_iRecordCount / 2, 8);
        if (m_iLastSegmentCapacity < kSegmentSize) {
            const std::int32_t iNew = std::min(m_iLastSegmentCapacity + iGrow, kSegmentSize);
            XmlElementRecord* pLast = m_ppSegments[m_iSegmentCount - 1];
            const std::size_t uBytes = static_cast<std::size_t>(iNew) * sizeof(XmlElementRecord);
            // The inline records are the first segment: they move to the heap whole.
            void* p = pLast == m_aInlineRecords ? std::malloc(uBytes) : std::realloc(pLast, uBytes);
            if (p == nullptr) throw std::bad_alloc();
            if (pLast == m_aInlineRecords) std::memcpy(p, pLast, sizeof m_aInlineRecords);
            m_ppSegments[m_iSegmentCount - 1] = static_cast<XmlElementRecord*>(p);
            m_iLastSegmentCapacity = iNew;
        } else {
            const std::int32_t iNew = std::min(iGrow, kSegmentSize);
            void* p = std::malloc(static_cast<std::size_t>(iNew) * sizeof(XmlElementRecord));
            if (p == nullptr) throw std::bad_alloc();
            AddSegment(static_cast<XmlElementRecord*>(p));
            m_iLastSegmentCapacity = iNew;
        }
    }
    return m_iRecordCount++;
}

// The record knows where FindElement's view of its name ends; the text holds
// no NUL, so a shorter szName differs from it at its terminator.
bool CXmlDocument::NameIs(const XmlElementRecord& rec, const char* szName) const {
    const char* p = m_strText.data() + rec.iStart + 1;
    for (std::int32_t i = 0; i < rec.iFindNameLen; ++i)
        if (szName[i] != p[i]) return false;
    return szName[rec.iFindNameLen] == '\0';
}

bool CXmlDocument::FindElement(const char* szName) {
    if (szName == nullptr) return false;
    std::int32_t i = m_iCurrent != 0 ? Record(m_iCurrent).iNextSibling : Record(m_iParent).iFirstChild;
    for (; i != 0; i = Record(i).iNextSibling) {
        if (NameIs(Record(i), szName)) {
            m_iCurrent = i;
            m_iChild = 0;
            return true;
        }
    }
    return false;
}

bool CXmlDocument::IntoElement() {
    if (m_iCurrent == 0) return false;
    m_iParent = m_iCurrent;
    m_iCurrent = m_iChild;
    m_iChild = 0;
    return true;
}

bool CXmlDocument::OutOfElement() {
    if (m_iParent == 0) return false;
    m_iChild = m_iCurrent;
    m_iCurrent = m_iParent;
    m_iParent = Record(m_iParent).iParent;
    return true;
}

std::string CXmlDocument::GetData() const {
    if (m_iCurrent == 0) return std::string();
    const XmlElementRecord& rec = Record(m_iCurrent);
    if (rec.iLength == rec.iStartTagLen || rec.iFirstChild != 0) return std::string();
    const char* t = m_strText.data();
    const Pos iBegin = rec.iStart + rec.iStartTagLen;
    const Pos iEnd = rec.iStart + rec.iLength - rec.iEndTagLen;
    if (iEnd <= iBegin) return std::string();
    const Pos iSpecial = static_cast<Pos>(SkipUntil(t + iBegin, t + iEnd, kDataSpecial) - t);  // first '<' or '&'
    if (iSpecial == iEnd) return std::string(t + iBegin, t + iEnd);
    std::string strData;
    strData.reserve(static_cast<std::size_t>(iEnd - iBegin));
    if (std::memchr(t + iSpecial, '<', static_cast<std::size_t>(iEnd - iSpecial)) == nullptr) {
        DecodeXmlReferences(t + iBegin, t + iEnd, strData);
        return strData;
    }
    Pos pos = iBegin;
    while (pos < iEnd) {
        if (t[pos] != '<') {
            const void* lt = std::memchr(t + pos, '<', static_cast<std::size_t>(iEnd - pos));
            const Pos q = lt == nullptr ? iEnd : static_cast<Pos>(static_cast<const char*>(lt) - t);
            if (!AllWhite(t + pos, t + q)) DecodeXmlReferences(t + pos, t + q, strData);
            pos = q;
            continue;
        }
        // Content nodes never reach past the end tag; clamp all the same.
        const Node node = ScanNode(t, iEnd, pos, false);
        if (node.eKind == kNodeCData && node.iEnd - pos >= 12) strData.append(t + pos + 9, t + node.iEnd - 3);
        pos = std::max(node.iEnd, pos + 1);
    }
    return strData;
}

}  // namespace VIDRA
