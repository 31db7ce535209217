// The overlay-shape parser: the forward search order, the text form of every
// element, the two parse forms over several and wrapped "sharp" elements, the
// splitters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "overlay/SharpElementCatalog.h"
#include "overlay/SharpParser.h"

namespace {

using VIDRA::ParseSharpText;
using VIDRA::SharpInfo;
using VIDRA::SharpParseForm;

// Feeds small overlay texts, put together by El and Sharp, to ParseSharpText and compares the
// SharpInfo it returns field by field. Behaviour that both parse forms share is checked in a loop
// over kForms; where the forms differ, the test names the one it means. Tests with many inputs run
// a table through one call and print the failing input. The last test calls the two splitters
// directly, without any overlay text.
const SharpParseForm kForms[] = {SharpParseForm::kRecordFile, SharpParseForm::kInProcess};

// The text goes in unescaped, so a case that needs a markup character as plain text must pass it
// as an entity, as the text row in TextForms does.
std::string El(const std::string& name, const std::string& text) { return "<" + name + ">" + text + "</" + name + ">"; }
std::string Sharp(const std::string& children) { return "<sharp>" + children + "</sharp>"; }

// Pairs can be compared and printed by gtest, so one EXPECT_EQ checks the number, the order and
// the values of the points.
std::vector<std::pair<int, int>> Points(const SharpInfo& info) {
    std::vector<std::pair<int, int>> v;
    for (const auto& p : info.point) v.emplace_back(p.x, p.y);
    return v;
}

TEST(SharpParser, ChildrenInOrderGiveTheirValuesAndTheRestDefaults) {
    for (SharpParseForm form : kForms) {
        const SharpInfo info =
            ParseSharpText(Sharp(El("type", "1") + El("color", "255") + El("point", "10,10;110,60")), form);
        EXPECT_EQ(info.type, 1);
        EXPECT_EQ(info.color, 255);
        EXPECT_EQ(Points(info), (std::vector<std::pair<int, int>>{{10, 10}, {110, 60}}));
        // From here on the elements are absent from the text, so these are the defaults. An
        // element that is present but empty is another matter: TextForms expects 0, not 12, for an
        // empty textsize.
        EXPECT_EQ(info.textsize, 12);
        EXPECT_EQ(info.textweight, 4);
        EXPECT_EQ(info.linewidth, 1);
        EXPECT_EQ(info.transparent, 100);
        EXPECT_FALSE(info.solid);
        EXPECT_TRUE(info.display.empty());
        EXPECT_TRUE(info.text.empty());
    }
}

TEST(SharpParser, AChildInFrontOfOneAlreadyFoundIsMissed) {
    for (SharpParseForm form : kForms) {
        // The search takes type first and moves past it. The color of 255 now lies in front of the
        // position and keeps its default 0, while point, behind type, is still found.
        const SharpInfo info =
            ParseSharpText(Sharp(El("color", "255") + El("type", "1") + El("point", "10,10;110,60")), form);
        EXPECT_EQ(info.type, 1);
        EXPECT_EQ(info.color, 0) << "the search for color starts behind type";
        EXPECT_EQ(info.point.size(), 2u);
        // A repeated element: the first one behind the position counts.
        const SharpInfo twice = ParseSharpText(Sharp(El("type", "3") + El("type", "4") + El("solid", "1")), form);
        EXPECT_EQ(twice.type, 3);
        // The second type is left unread but does not stop the search, which still reaches solid
        // behind it.
        EXPECT_TRUE(twice.solid);
    }
}

// Every element of the list, found in the list order, fills its field.
TEST(SharpParser, EveryElementOfTheListIsRead) {
    std::string children;
    int n = 0;
// "1" suits every number, flag and list element, but point needs an x,y pair, and text gets a
// letter so that a mix-up with another field would show. The comma operator makes the append and
// the count one statement.
#define VIDRA_TEST_ELEMENT(name, field) children += El(name, std::string(name) == "point" ? "7,8" : std::string(name) == "text" ? "t" : "1"), ++n;
    VIDRA_SHARP_ELEMENTS(VIDRA_TEST_ELEMENT)
#undef VIDRA_TEST_ELEMENT
    EXPECT_EQ(n, 17);
    // isdifferlastcolor is added by hand because it is not among the 17 elements of the list. It
    // goes last, behind all the others, so the forward search can still reach it.
    const SharpInfo info = ParseSharpText(Sharp(children + El("isdifferlastcolor", "1")), SharpParseForm::kInProcess);
    EXPECT_EQ(info.type, 1);
    EXPECT_TRUE(info.solid);
    EXPECT_EQ(info.color, 1);
    EXPECT_EQ(info.colorex, 1);
    EXPECT_EQ(Points(info), (std::vector<std::pair<int, int>>{{7, 8}}));
    EXPECT_EQ(info.row, 1u);
    EXPECT_EQ(info.column, 1u);
    EXPECT_EQ(info.display, std::vector<int>{1});
    EXPECT_EQ(info.text, "t");
    EXPECT_EQ(info.textsize, 1);
    EXPECT_TRUE(info.hiderect);
    EXPECT_EQ(info.textweight, 1);
    EXPECT_EQ(info.textalign, 1);
    EXPECT_EQ(info.linewidth, 1);
    EXPECT_TRUE(info.ovalsolid);
    EXPECT_EQ(info.inclinationangle, 1);
    EXPECT_EQ(info.transparent, 1);
    EXPECT_TRUE(info.isdifferlastcolor);
    // The record-file form has no isdifferlastcolor and no xml.
    const SharpInfo file = ParseSharpText(Sharp(children + El("isdifferlastcolor", "1")), SharpParseForm::kRecordFile);
    EXPECT_FALSE(file.isdifferlastcolor);
    EXPECT_TRUE(file.xml.empty());
}

TEST(SharpParser, TextForms) {
    struct Case {
        const char* element;
        const char* text;
        const char* expected;  // the field's value, written as a text
    };
    // The flags solid, hiderect and ovalsolid are set by the exact text "1" alone, so " 1" and
    // "01" leave them off, while isdifferlastcolor is converted as a number and any of its nonzero
    // values, such as 5, sets it. Numbers skip leading blanks and stop at the first character that
    // does not fit: " 20px" gives 20 and "0x10" gives 0. Too large a value is held at 2147483647.
    // Row and column are unsigned, so -1 wraps to 4294967295. Text keeps its blanks and has its
    // entities decoded.
    const Case kCases[] = {
        {"solid", "1", "1"},        {"solid", "true", "0"},        {"solid", " 1", "0"},
        {"solid", "2", "0"},        {"hiderect", "1", "1"},       {"ovalsolid", "01", "0"},
        {"textsize", "", "0"},      {"textsize", " 20px", "20"},  {"color", "0x10", "0"},
        {"color", "16711680", "16711680"}, {"type", "-1", "-1"},  {"type", "abc", "0"},
        {"transparent", "99999999999", "2147483647"},
        {"row", "-1", "4294967295"}, {"column", "7", "7"},        {"column", "-2", "4294967294"},
        {"isdifferlastcolor", "5", "1"}, {"isdifferlastcolor", "0", "0"}, {"isdifferlastcolor", "x", "0"},
        {"text", "a &lt;b&gt; &amp; &#x4e2d;", "a <b> & \xe4\xb8\xad"}, {"text", "  kept  ", "  kept  "},
    };
    for (const Case& c : kCases) {
        // The in-process form is used for all rows because the record-file form does not read
        // isdifferlastcolor.
        const SharpInfo info = ParseSharpText(Sharp(El(c.element, c.text)), SharpParseForm::kInProcess);
        // Writing each field as text lets one table cover flags, signed and unsigned numbers and
        // strings. A new element in kCases needs an entry here too, since at() throws on a missing
        // key.
        const std::map<std::string, std::string> values = {
            {"solid", std::to_string(info.solid)},       {"hiderect", std::to_string(info.hiderect)},
            {"ovalsolid", std::to_string(info.ovalsolid)}, {"textsize", std::to_string(info.textsize)},
            {"color", std::to_string(info.color)},       {"type", std::to_string(info.type)},
            {"transparent", std::to_string(info.transparent)}, {"row", std::to_string(info.row)},
            {"column", std::to_string(info.column)},     {"isdifferlastcolor", std::to_string(info.isdifferlastcolor)},
            {"text", info.text},
        };
        EXPECT_EQ(values.at(c.element), c.expected) << c.element << " '" << c.text << "'";
    }
}

TEST(SharpParser, PointAndDisplayLists) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> points;
    };
    // A piece with fewer than two numbers ends the list: in "10,20;5;30,40" the 5 has no y, so
    // 30,40 is dropped as well. An empty piece, as in ";;", is merely skipped. Numbers after the
    // second are ignored, and an empty number is dropped before counting, so ",1,2" gives 1,2.
    const Case kCases[] = {
        {"10,20;5;30,40", {{10, 20}}},
        {"10,20;30,40;", {{10, 20}, {30, 40}}},
        {"10,20;;30,40", {{10, 20}, {30, 40}}},
        {" 10, 20; 30,  40", {{10, 20}, {30, 40}}},
        {"1,2,3;4,5,6", {{1, 2}, {4, 5}}},
        {";;", {}},
        {"5;10,20", {}},
        {",1,2", {{1, 2}}},
        {"a,b;1,2", {{0, 0}, {1, 2}}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Points(ParseSharpText(Sharp(El("point", c.text)), SharpParseForm::kRecordFile)), c.points) << c.text;

    // Empty pieces are dropped and not read as 0, so these five pieces give three values.
    EXPECT_EQ(ParseSharpText(Sharp(El("display", "1,0,,1,")), SharpParseForm::kRecordFile).display,
              (std::vector<int>{1, 0, 1}));
}

TEST(SharpParser, SeveralSharpElements) {
    const std::string text = Sharp(El("type", "1") + El("point", "1,2") + El("display", "1,1")) +
                             Sharp(El("type", "3") + El("point", "3,4") + El("display", "0"));
    const SharpInfo file = ParseSharpText(text, SharpParseForm::kRecordFile);
    EXPECT_EQ(file.type, 1) << "the record-file form reads the first only";
    EXPECT_EQ(Points(file), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(file.display, (std::vector<int>{1, 1}));

    // Merging depends on the field: type and display are replaced by those of the second element,
    // while its points are appended to those of the first.
    const SharpInfo merged = ParseSharpText(text, SharpParseForm::kInProcess);
    EXPECT_EQ(merged.type, 3) << "the in-process form merges, the later wins";
    EXPECT_EQ(Points(merged), (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
    EXPECT_EQ(merged.display, (std::vector<int>{0}));
    // xml holds the whole input, not just one element, and is filled even when the text is not
    // XML, as checked below.
    EXPECT_EQ(merged.xml, text);

    // A wrapped sharp is not at the top level: the default record.
    for (SharpParseForm form : kForms) {
        const SharpInfo wrapped = ParseSharpText("<graph>" + Sharp(El("type", "1")) + "</graph>", form);
        EXPECT_EQ(wrapped.type, 0);
        EXPECT_TRUE(wrapped.point.empty());
    }
    const SharpInfo empty = ParseSharpText("", SharpParseForm::kInProcess);
    EXPECT_TRUE(empty.xml.empty());
    EXPECT_EQ(empty.transparent, 100);
    EXPECT_EQ(ParseSharpText("not xml <", SharpParseForm::kInProcess).xml, "not xml <");
    // Cut short: the reader closes the unended "sharp" without children, so the
    // values behind it are not the shape's.
    const SharpInfo cut = ParseSharpText("<sharp><type>6</type><point>1,2;3,4</point>", SharpParseForm::kInProcess);
    EXPECT_EQ(cut.type, 0);
    EXPECT_TRUE(cut.point.empty());
}

TEST(SharpSplit, PiecesAndNumbers) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case kCases[] = {{"", {}}, {";", {}}, {"a", {"a"}}, {";a;;b;", {"a", "b"}}, {"a b;c", {"a b", "c"}}};
    // Starts filled so that the first case, an empty text, shows that the splitter clears the
    // vector. Reusing it for all cases would also reveal pieces left over from the case before.
    std::vector<std::string> pieces = {"stale"};
    for (const Case& c : kCases) {
        VIDRA::SplitString(pieces, c.text, ';');
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    std::vector<int> numbers = {9};
    // The empty piece is skipped, but x still counts as a number and gives 0. 0x5 also gives 0, as
    // reading stops at the x. The 9 from before is gone.
    VIDRA::SplitToInts(numbers, "3,,-4,x,0x5", ',');
    EXPECT_EQ(numbers, (std::vector<int>{3, -4, 0, 0}));
}

}  // namespace
