// The XML reader: repair rules, GetData over references, comments, CDATA and
// white space, forward-only navigation, and texts a peer could use to make a
// careless reader read outside its input or take quadratic time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "xml/XmlDocument.h"

using VIDRA::CXmlDocument;

namespace {

// Finds each '/'-separated name in turn, stepping into every element but the
// last; returns whether the whole path was found and, in `data`, the data of
// the last element.
bool FindPath(CXmlDocument& doc, const std::string& path, std::string& data) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!doc.FindElement(name.c_str())) return false;
        if (slash == std::string::npos) break;
        if (!doc.IntoElement()) return false;
        start = slash + 1;
    }
    data = doc.GetData();
    return true;
}

struct PathCase {
    const char* text;
    const char* path;
    bool found;
    const char* data;
};

const PathCase kPathCases[] = {
    // Plain reading, order and case.
    {"", "a", false, ""},
    {"<reply><event>x</event></reply>", "reply/event", true, "x"},
    {"<r><b>1</b><a>2</a></r>", "r/a", true, "2"},
    {"<Event>1</Event>", "event", false, ""},
    {"<Event>1</Event>", "Event", true, "1"},
    {"<a b='1'>v</a>", "a", true, "v"},
    {"<a\tb=\"1\">v</a >", "a", true, "v"},
    {"<x/><reply></reply>", "reply", true, ""},
    {"<?xml version='1.0'?><!-- c --> <!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e \"a>b\">]>\n"
     "<reply><event>e</event></reply>", "reply/event", true, "e"},
    // Repair: stray, unended and cut-off tags.
    {"<a>1</A></a>", "a", true, "1"},
    {"<r><a>5</r>", "r/a", true, ""},
    {"<r><a><b>1</b></r>", "r/b", true, "1"},
    {"<r><a><b>1</b></r>", "r/a", true, ""},
    {"<r></x><a>1</a></r>", "r/a", true, "1"},
    {"<r><a>1</a><b", "r/a", false, ""},
    {"<r><a>1</a><b", "a", true, "1"},
    {"<r><a>1</a><b", "r", true, ""},
    {"<r><a>1<b>2</r>", "b", false, ""},
    {"<r><a>1<b>2</r>", "r/b", true, ""},
    {"<a>1<2</a>", "a", true, "1"},
    {"<a>1< 2</a>", "a", true, "1"},
    {"<a>x</a", "a", true, ""},
    // Data of parents, comments, CDATA, white space, '>' in text and values.
    {"<r>t<a>1</a>u</r>", "r", true, ""},
    {"<a>x<!-- c -->y</a>", "a", true, "xy"},
    {"<a>1 <!--c--> 2</a>", "a", true, "1  2"},
    {"<a>x <!--c--> </a>", "a", true, "x "},
    {"<a> <![CDATA[<b>&amp;]]> </a>", "a", true, "<b>&amp;"},
    {"<a><![CDATA[a]]b]]></a>", "a", true, "a]]b"},
    {"<a>x> <!--c--></a>", "a", true, "x> "},
    {"<a>x<!-->y</a>", "a", true, "xy"},
    {"<a>x<?>y<?pi ?>z</a>", "a", true, "xyz"},
    {"<a> x </a>", "a", true, " x "},
    {"<a t='x>y'>5</a>", "a", true, "5"},
    {"<a/>", "a", true, ""},
    {"<a b='c'/>", "a", true, ""},
    {"<a href=x/>v</a>", "a", true, "v"},
    {"<a>x<![CDATA[short]]>y</a>", "a", true, "xshorty"},
    {"<a>x<![C]]>y</a>", "a", true, "xy"},
    // References.
    {"<a>a&lt;b&amp;c</a>", "a", true, "a<b&c"},
    {"<a>&#65;&#x42;&#X43;</a>", "a", true, "ABC"},
    {"<a>&LT;&quot;&apos;&gt;</a>", "a", true, "<\"'>"},
    {"<a>&nosuch;&amp&#0;</a>", "a", true, "&nosuch;&amp&#0;"},
    {"<a>&amp</a>", "a", true, "&amp"},
    {"<a>&amp;<!--c-->x&amp</a>", "a", true, "&x&amp"},
    {"<a>&abcdefghij;</a>", "a", true, "&abcdefghij;"},
    {"<a>&#65abc;</a>", "a", true, "A"},
    {"<a>&#x;&#;&a&lt;</a>", "a", true, "&#x;&#;&a<"},
    {"<a>&nbsp;&euro;</a>", "a", true, "\xC2\xA0\xE2\x82\xAC"},
    {"<a>&eacute;&Eacute;&EACUTE;</a>", "a", true, "\xC3\xA9\xC3\x89\xC3\xA9"},
    {"<a>&#1114111;&#x10000;&#x7FF;</a>", "a", true, "\xF4\x8F\xBF\xBF\xF0\x90\x80\x80\xDF\xBF"},
    // No UTF-8 form: left as written.
    {"<a>&#x110000;&#xD800;&#57343;&#99999999;</a>", "a", true, "&#x110000;&#xD800;&#57343;&#99999999;"},
};

}  // namespace

TEST(XmlDocument, PathsAndDataTable) {
    for (const PathCase& c : kPathCases) {
        CXmlDocument doc(c.text);
        std::string data;
        const bool found = FindPath(doc, c.path, data);
        EXPECT_EQ(found, c.found) << c.text << " path " << c.path;
        if (found && c.found) {
            EXPECT_EQ(data, c.data) << c.text << " path " << c.path;
        }
    }
}

TEST(XmlDocument, EmptyTextAndFailedMovesKeepThePosition) {
    CXmlDocument empty("");
    EXPECT_FALSE(empty.FindElement("a"));
    EXPECT_EQ(empty.GetData(), "");
    EXPECT_FALSE(empty.IntoElement());
    EXPECT_FALSE(empty.OutOfElement());
    CXmlDocument null(static_cast<const char*>(nullptr));
    EXPECT_FALSE(null.FindElement("a"));

    CXmlDocument doc("<r><a>1</a><b>2</b></r>");
    EXPECT_FALSE(doc.IntoElement());  // no current element yet
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.IntoElement());
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_FALSE(doc.FindElement("zz"));
    EXPECT_EQ(doc.GetData(), "1");      // still on a
    EXPECT_TRUE(doc.FindElement("b"));  // and the search goes on from a
    EXPECT_FALSE(doc.FindElement(""));
}

TEST(XmlDocument, SearchIsForwardOnlyAndNeverDescends) {
    CXmlDocument doc("<r><b>1</b><a>2</a><c><d>3</d></c><a>4</a></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.IntoElement());
    EXPECT_TRUE(doc.FindElement("a"));
    EXPECT_FALSE(doc.FindElement("b"));  // behind the current element
    EXPECT_FALSE(doc.FindElement("d"));  // a grandchild
    EXPECT_EQ(doc.GetData(), "2");
    EXPECT_TRUE(doc.FindElement("a"));  // a name found once per lookup, in order
    EXPECT_EQ(doc.GetData(), "4");
    EXPECT_FALSE(doc.FindElement("a"));
}

TEST(XmlDocument, OutOfElementRemembersTheChild) {
    CXmlDocument doc("<r><a>1</a><b>2</b></r><r><a>3</a></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.IntoElement());
    ASSERT_TRUE(doc.FindElement("a"));
    ASSERT_TRUE(doc.OutOfElement());
    EXPECT_FALSE(doc.OutOfElement());  // already at the top level
    ASSERT_TRUE(doc.IntoElement());
    EXPECT_EQ(doc.GetData(), "1");  // back on a
    EXPECT_TRUE(doc.FindElement("b"));
    ASSERT_TRUE(doc.OutOfElement());
    ASSERT_TRUE(doc.FindElement("r"));  // the second r: the remembered child is dropped
    ASSERT_TRUE(doc.IntoElement());
    EXPECT_EQ(doc.GetData(), "");  // before the first child
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetData(), "3");
}

TEST(XmlDocument, StopsAtTheFirstNul) {
    const std::string text("<a>1</a>\0<b>2</b>", 17);
    CXmlDocument doc(text);
    EXPECT_TRUE(doc.FindElement("a"));
    EXPECT_FALSE(doc.FindElement("b"));
}

// The record fields are full width: tags far longer than 2^22 and 2^10 bytes
// keep their data exact and every read inside the text.
TEST(XmlDocument, VeryLongTagsKeepExactBounds) {
    std::string text = "<r><a x='" + std::string(5 << 20, 'v') + "'>data</a" + std::string(3000, ' ') + ">";
    text += "<b>" + std::string(2000, 'y') + "</b" + std::string(2000, '\t') + "></r>";
    CXmlDocument doc(text);
    std::string data;
    ASSERT_TRUE(FindPath(doc, "r/a", data));
    EXPECT_EQ(data, "data");
    ASSERT_TRUE(doc.FindElement("b"));
    EXPECT_EQ(doc.GetData(), std::string(2000, 'y'));
    ASSERT_TRUE(doc.OutOfElement());
    EXPECT_EQ(doc.GetData(), "");  // r has children
}

namespace {
double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

TEST(XmlDocument, DeepNestingWorksWithoutRecursion) {
    const int kDepth = 100000;
    CXmlDocument doc(Repeat("<a>", kDepth) + "x" + Repeat("</a>", kDepth));
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_TRUE(doc.FindElement("a")) << i;
        if (i + 1 < kDepth) {
            ASSERT_TRUE(doc.IntoElement());
        }
    }
    EXPECT_EQ(doc.GetData(), "x");
    int outs = 0;
    while (doc.OutOfElement()) ++outs;
    EXPECT_EQ(outs, kDepth - 1);
}

// 100,000 unended elements, each holding the next, with as many stray end
// tags: all become siblings, and neither the repair nor the stray tags cost
// quadratic time (that would be ~10^10 steps here).
TEST(XmlDocument, DeepUnendedRunsAndStrayEndTagsStayLinear) {
    const int kDepth = 100000;
    const auto t0 = std::chrono::steady_clock::now();
    CXmlDocument doc("<r>" + Repeat("<a>", kDepth) + Repeat("</b>", kDepth) + "</r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.IntoElement());
    int count = 0;
    while (doc.FindElement("a")) ++count;
    EXPECT_EQ(count, kDepth);
    ASSERT_TRUE(doc.OutOfElement());  // parents were fixed after the move
    EXPECT_FALSE(doc.OutOfElement());
    EXPECT_LT(SecondsSince(t0), 5.0);
}

// Many open elements with distinct names, then many end tags that match none
// of them: each lookup must stay short however deep the nesting, so the
// whole text costs about as much as one of the same size without strays.
TEST(XmlDocument, StrayEndTagsUnderManyDistinctOpenNamesStayLinear) {
    const int kDepth = 1000000;
    std::string opens;
    for (int i = 0; i < kDepth; ++i) opens += "<a" + std::to_string(i) + ">";
    const std::string strays = opens + Repeat("</b>", kDepth);
    const std::string empties = opens + Repeat("<b/>", kDepth);  // same size, no end-tag lookups
    auto best = [](const std::string& text) {
        double dBest = 1e9;
        // Best of three: a run slowed by the machine's other work does not count.
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            CXmlDocument doc(text);
            dBest = std::min(dBest, SecondsSince(t0));
        }
        return dBest;
    };
    const double dEmpties = best(empties);
    const double dStrays = best(strays);
    // The quadratic lookup this guards against measured about 11 times the empties.
    EXPECT_LT(dStrays, 6 * dEmpties + 0.1) << dStrays << " s against " << dEmpties << " s";
    CXmlDocument doc(strays);
    ASSERT_TRUE(doc.FindElement("a0"));
    ASSERT_TRUE(doc.FindElement("a1"));  // unended at the end: all siblings
}

TEST(XmlDocument, ManyElementsAcrossSegments) {
    const int kCount = 200000;  // more than three segments of records
    std::string text = "<r>";
    for (int i = 0; i < kCount; ++i) text += "<e>" + std::to_string(i) + "</e>";
    text += "</r><last>end</last>";
    CXmlDocument doc(text);
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.IntoElement());
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(doc.FindElement("e"));
        if (i % 65536 == 65535 || i == kCount - 1) {
            ASSERT_EQ(doc.GetData(), std::to_string(i));
        }
    }
    ASSERT_TRUE(doc.OutOfElement());
    ASSERT_TRUE(doc.FindElement("last"));
    EXPECT_EQ(doc.GetData(), "end");
}

// Texts cut at every byte, and odd markup, never fail and never read outside
// the text (the sanitizer build checks the reads).
TEST(XmlDocument, EveryPrefixOfAMessageIsSafe) {
    const std::string text =
        "<?xml version=\"1.0\"?><!DOCTYPE reply [<!ENTITY x 'y'><!-- c -->]><reply><event>snapshot</event>"
        "<result_value>1</result_value><picture_name a=b/>&#x41;&lt;<![CDATA[raw]]></picture_name>"
        "<picture_path>C:\\p&amp;q</picture_path></reply>";
    // A cut message yields no element at all (so that it is never taken for a
    // whole one with fewer fields); only the whole text gives both values.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        SCOPED_TRACE("first " + std::to_string(n) + " bytes");
        CXmlDocument doc(text.substr(0, n));
        std::string strName = "-", strPath = "-";
        if (doc.FindElement("reply") && doc.IntoElement()) {
            if (doc.FindElement("picture_name")) strName = doc.GetData();
            if (doc.FindElement("picture_path")) strPath = doc.GetData();
        }
        EXPECT_EQ(strName, n == text.size() ? "A<raw" : "-");
        EXPECT_EQ(strPath, n == text.size() ? "C:\\p&q" : "-");
    }
}
