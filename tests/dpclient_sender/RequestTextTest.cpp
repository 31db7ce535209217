// The value formats of the request text, the escaping and the safe log form.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <set>
#include <string>

#include "dpclient/RequestCatalog.h"
#include "dpclient/RequestText.h"

using VIDRA::CRequestText;

namespace {

// Lets the rows state only their own fields. A text without its closing tag is returned up to its
// end.
std::string Body(const CRequestText& r) {
    // The text between </event> and </request>.
    const std::string& s = r.Str();
    // The 8 is the length of "</event>", so the result starts right after the tag.
    std::size_t b = s.find("</event>") + 8;
    // Searches from the end, so that the last closing tag counts even if a field's content held
    // the same text.
    std::size_t e = s.rfind("</request>");
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

}  // namespace

// Each row builds one request through chained calls and compares its fields as text. The buffer of
// 500 is far above what any row needs, so only the format is tested.
TEST(RequestText, ValueFormats) {
    struct Row {
        const char* name;
        CRequestText req;
        const char* expected;
    };
    // The signed forms keep the 32 bits and reinterpret them: 0x80000000 becomes -2147483648. For
    // the window handle only the low half, 0x80001234, counts: 2147488308 - 4294967296 =
    // -2147478988. Unsigned keeps 0xFFFFFFFF as 4294967295.
    Row rows[] = {
        {"id as signed 32-bit", CRequestText("e", 500).ResourceId(0x80000000u),
         "<resource_id>-2147483648</resource_id>"},
        {"id all bits", CRequestText("e", 500).ResourceId(0xFFFFFFFFu), "<resource_id>-1</resource_id>"},
        {"fixed id text", CRequestText("e", 500).ResourceIdText("0"), "<resource_id>0</resource_id>"},
        {"int", CRequestText("e", 500).Int("a", -7).Int("b", true), "<a>-7</a><b>1</b>"},
        {"unsigned above int max as int", CRequestText("e", 500).Int("a", static_cast<std::int32_t>(0xFFFFFFFEu)),
         "<a>-2</a>"},
        {"unsigned", CRequestText("e", 500).Unsigned("DelayPlayTime", 0xFFFFFFFFu),
         "<DelayPlayTime>4294967295</DelayPlayTime>"},
        {"int64", CRequestText("e", 500).Int64("tmStartTime", -5000000000LL),
         "<tmStartTime>-5000000000</tmStartTime>"},
        {"hwnd low 32 bits", CRequestText("e", 500).Hwnd("hwnd", reinterpret_cast<HWND>(0xFFFFFFFF80001234ull)),
         "<hwnd>-2147478988</hwnd>"},
        {"null hwnd", CRequestText("e", 500).Hwnd("hwnd", nullptr), "<hwnd>0</hwnd>"},
        {"float six digits", CRequestText("e", 500).Float("f", 0.5f).Float("g", -2.0f),
         "<f>0.500000</f><g>-2.000000</g>"},
        {"float list %g", CRequestText("e", 500).FloatList("region", {0.f, 0.25f, 1.f, 1.f / 3.f}),
         "<region>0,0.25,1,0.333333</region>"},
        {"float list big", CRequestText("e", 500).FloatList("shape", {10.f, 20.f, 330.f, 1000000.f}),
         "<shape>10,20,330,1e+06</shape>"},
        {"fixed list", CRequestText("e", 500).FixedList("ptzparam", {1.5f, 2.f}),
         "<ptzparam>1.500000,2.000000</ptzparam>"},
        {"int list", CRequestText("e", 500).IntList("ptzcolor", {4, 3, 2, -1}), "<ptzcolor>4,3,2,-1</ptzcolor>"},
        {"text escaped", CRequestText("e", 500).Text("file_path", "a&b<c>d\"'"),
         "<file_path>a&amp;b&lt;c&gt;d\"'</file_path>"},
        {"text injection stays inside", CRequestText("e", 500).Text("traceid", "x</traceid><hwnd>9</hwnd>"),
         "<traceid>x&lt;/traceid&gt;&lt;hwnd&gt;9&lt;/hwnd&gt;</traceid>"},
        {"markup as it is", CRequestText("e", 500).Markup("<graph><text>a</text></graph>"),
         "<graph><text>a</text></graph>"},
        {"nested", CRequestText("e", 500).Open("src_rect").Int("left", 1).Close("src_rect"),
         "<src_rect><left>1</left></src_rect>"},
    };
    // Not const, because Finish() changes the request held in the row.
    for (Row& row : rows) {
        row.req.Finish();
        EXPECT_EQ(Body(row.req), row.expected) << row.name;
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(row.req.Str().rfind("<request><event>e</event>", 0), 0u) << row.name;
    }
}

TEST(RequestText, NumbersIgnoreTheClientLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    std::string saved = old != nullptr ? old : "C";
    // The German locale writes a decimal comma, which would show up as 0,500000. Where it isn't
    // installed, the test runs with C.UTF-8, which uses a point.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "C.UTF-8");
    CRequestText r("e", 500);
    r.Float("f", 0.5f).FloatList("l", {0.25f});
    // The locale belongs to the whole process, so it is restored before anything is checked. Both
    // numbers were added while the other one was active.
    std::setlocale(LC_NUMERIC, saved.c_str());
    r.Finish();
    EXPECT_EQ(Body(r), "<f>0.500000</f><l>0.25</l>");
}

// The buffer size counts one character more than the text may have: 35 characters pass with 36 and
// are refused with 35.
TEST(RequestText, BufferLimit) {
    // "<request><event>e</event></request>" is 35 characters.
    CRequestText exact("e", 36);
    EXPECT_TRUE(exact.Finish());
    CRequestText over("e", 35);
    EXPECT_FALSE(over.Finish());
    CRequestText big("e", 500);
    // Here a field, not the closing tag, exceeds the buffer; Finish() must report that too.
    big.Text("t", std::string(600, 'x'));
    EXPECT_FALSE(big.Finish());
}

// Only the contents of streamkey and strvkekvalue vanish; their tags stay, so the log still shows
// that the fields were sent. strkeyVersion keeps its value.
TEST(RequestText, SafeLogFormEmptiesTheKeys) {
    const std::string req =
        "<request><event>start_play</event><resource_id>3</resource_id><streamkey>c2VjcmV0</streamkey>"
        "<strvkekvalue>vkek&amp;1</strvkekvalue><strkeyVersion>2</strkeyVersion></request>";
    EXPECT_EQ(CRequestText::SafeLogForm(req),
              "<request><event>start_play</event><resource_id>3</resource_id><streamkey></streamkey>"
              "<strvkekvalue></strvkekvalue><strkeyVersion>2</strkeyVersion></request>");
    const std::string other = "<request><event>stop</event><resource_id>3</resource_id></request>";
    EXPECT_EQ(CRequestText::SafeLogForm(other), other);
    // A cut-off key element loses everything after its tag.
    EXPECT_EQ(CRequestText::SafeLogForm("<streamkey>abc"), "<streamkey>");
    // Either key alone is emptied too.
    EXPECT_EQ(CRequestText::SafeLogForm("<a><strvkekvalue>v1</strvkekvalue></a>"), "<a><strvkekvalue></strvkekvalue></a>");
    EXPECT_EQ(CRequestText::SafeLogForm("<a><streamkey>k1</streamkey></a>"), "<a><streamkey></streamkey></a>");
}

TEST(RequestCatalog, EveryRowIsUsable) {
    std::set<std::string> events;
    for (const VIDRA::RequestRow& row : VIDRA::kRequestRows) {
        // insert().second is false for a name already in the set, so two rows with the same event
        // fail here.
        EXPECT_TRUE(events.insert(row.szEvent).second) << row.szEvent;
        // A new row with another buffer size has to be added to this list as well.
        EXPECT_TRUE(row.uBufferSize == 500 || row.uBufferSize == 1000 || row.uBufferSize == 1024 ||
                    row.uBufferSize == 2000 || row.uBufferSize == 2048)
            << row.szOperation;
        EXPECT_NE(std::string(row.szReplyEvent), "") << row.szOperation;
    }
    // Spot check that RowOf leads from the enum value to the matching row.
    EXPECT_STREQ(VIDRA::RowOf(VIDRA::DpRequest::stGeneralInterface).szReplyEvent, "stGeneralInterface");
    EXPECT_EQ(VIDRA::RowOf(VIDRA::DpRequest::stGeneralInterface).enumWait, VIDRA::RequestWait::kNoResource);
}

// Every row's buffer bounds its text: with the longest resource id, a text of
// one character less than the buffer is whole, one of the buffer's size is
// refused.
TEST(RequestText, EveryRowsTextFitsUpToOneCharacterBelowItsBuffer) {
    // Casting the index relies on the DpRequest values running without gaps from 0 up to kCount.
    for (std::size_t i = 0; i < static_cast<std::size_t>(VIDRA::DpRequest::kCount); ++i) {
        const auto op = static_cast<VIDRA::DpRequest>(i);
        SCOPED_TRACE(VIDRA::RowOf(op).szOperation);
        const std::size_t uBuffer = VIDRA::RowOf(op).uBufferSize;
        // As signed text this id is -2147483648, 11 characters, the longest a 32-bit number can
        // have.
        VIDRA::CRequestText bare(op, 0x80000000u);
        ASSERT_TRUE(bare.Finish());
        const std::size_t uBare = bare.Str().size();
        for (const std::size_t uLength : {uBuffer - 1, uBuffer}) {
            VIDRA::CRequestText text(op, 0x80000000u);
            // Fills the text up to exactly uLength. The subtraction is unsigned and can't wrap,
            // since the ASSERT above has shown that the bare text fits its buffer.
            text.Markup(std::string(uLength - uBare, 'm'));
            EXPECT_EQ(text.Finish(), uLength < uBuffer) << uLength;
            // Holds for the refused length too: with a buffer of 500, a text of 500 characters
            // fails Finish() but is still kept whole.
            EXPECT_EQ(text.Str().size(), uLength);
        }
    }
}
