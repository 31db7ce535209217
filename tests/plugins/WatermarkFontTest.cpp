// The watermark settings as the player library receives them: the record's
// bytes and its strings after SetWatermarkFont, for the edge cases of the
// settings text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeVornex.h"
#include "base/Error.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/WatermarkFontParser.h"
#include "support/LogCapture.h"

namespace {

using vidratest::FakeVornex;

// The record the parser fills for {} on a zeroed record.
KP_WATERMARK_FONT Defaults() {
    // Zeroing by memset also clears any padding, which the memcmp of whole records needs.
    KP_WATERMARK_FONT stFont;
    std::memset(&stFont, 0, sizeof(stFont));
    stFont.FontSpace = 1.2f;
    stFont.FontAlign = 1;
    return stFont;
}

// The function table is shared by the process, so each test installs the fake afresh and takes it
// out again at the end.
class WatermarkFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeVornex::Instance().Reset();
        FakeVornex::Instance().Install();
    }
    void TearDown() override { FakeVornex::Uninstall(); }
};

TEST_F(WatermarkFontTest, RecordBytesTheLibraryReceives) {
    struct Case {
        const char* szJson;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*expect)(KP_WATERMARK_FONT*);  // turns the defaults into the expected record
    };
    // A value out of range or of the wrong kind at the top level is skipped: the default stays and
    // the call still succeeds. The kind depends on how the number is written. FontSpace takes 2.0
    // and 1e0 but not 2, ColorAdapt takes 1 but not 1.0. Text that is null counts as empty
    // settings.
    const Case cases[] = {
        {"{}", [](KP_WATERMARK_FONT*) {}},
        {"null", [](KP_WATERMARK_FONT*) {}},
        {"// comment\n{ /* also */ }", [](KP_WATERMARK_FONT*) {}},
        {R"({"FontSpace": 1.5})", [](KP_WATERMARK_FONT* p) { p->FontSpace = 1.5f; }},
        {R"({"FontSpace": 2.5})", [](KP_WATERMARK_FONT*) {}},
        {R"({"FontSpace": 0.99})", [](KP_WATERMARK_FONT*) {}},
        {R"({"FontSpace": 2})", [](KP_WATERMARK_FONT*) {}},
        {R"({"FontSpace": 2.0})", [](KP_WATERMARK_FONT* p) { p->FontSpace = 2.0f; }},
        {R"({"FontSpace": 1e0})", [](KP_WATERMARK_FONT* p) { p->FontSpace = 1.0f; }},
        {R"({"FontSpace": "1.5"})", [](KP_WATERMARK_FONT*) {}},
        {R"({"ColorAdapt": 1})", [](KP_WATERMARK_FONT* p) { p->ColorAdapt = 1; }},
        {R"({"ColorAdapt": 2})", [](KP_WATERMARK_FONT*) {}},
        {R"({"ColorAdapt": -1})", [](KP_WATERMARK_FONT*) {}},
        {R"({"ColorAdapt": 1.0})", [](KP_WATERMARK_FONT*) {}},
        {R"({"FontAlign": -1})", [](KP_WATERMARK_FONT* p) { p->FontAlign = -1; }},
        {R"({"FontAlign": 0})", [](KP_WATERMARK_FONT* p) { p->FontAlign = 0; }},
        {R"({"FontAlign": 5})", [](KP_WATERMARK_FONT*) {}},
        {R"({"FontAlign": 3000000000})", [](KP_WATERMARK_FONT*) {}},
        {R"({"WatermarkColor": {"colorR": 300, "colorG": -1, "colorB": 7, "colorAlpha": 128}})",
         [](KP_WATERMARK_FONT* p) {
             // Colours are not checked for range but cut to one byte: 300 - 256 = 44, and -1
             // becomes 255.
             p->colorR = 44;
             p->colorG = 255;
             p->colorB = 7;
             p->colorAlpha = 128;
         }},
        {R"({"WatermarkColor": 5})", [](KP_WATERMARK_FONT*) {}},
        {R"({"WatermarkStartPos": {"offsetX": 0.25, "offsetY": 3}})",
         [](KP_WATERMARK_FONT* p) {
             p->offsetX = 0.25f;
             // Unlike FontSpace, the offsets also accept a number written as an integer.
             p->offsetY = 3.0f;
         }},
        {R"({"WatermarkFontSize": {"FontWidth": 16, "FontHeight": 24}, "WatermarkRotateInfo": 45,
             "WatermarkNumber": {"RowNumber": 3, "ColNumber": 4}})",
         [](KP_WATERMARK_FONT* p) {
             p->FontWidth = 16;
             p->FontHeight = 24;
             // The angle is a float in the record but is taken only from an integer; the next
             // row's 45.5 leaves it at 0.
             p->RotateInfo = 45.0f;
             p->RowNumber = 3;
             p->ColNumber = 4;
         }},
        {R"({"WatermarkRotateInfo": 45.5})", [](KP_WATERMARK_FONT*) {}},
        {R"({"WatermarkFillFullScreen": 1})", [](KP_WATERMARK_FONT* p) { p->FillFullScreen = 1; }},
        {R"({"WatermarkFillFullScreen": 2})", [](KP_WATERMARK_FONT*) {}},
        {R"({"WatermarkWindowAdapt": {"WindowAdaptMode": 1, "RowSpace": 2, "ColSpace": 3, "BaseWindowWidth": 640,
             "BaseWindowHeight": 480}})",
         [](KP_WATERMARK_FONT* p) {
             p->WindowAdaptMode = 1;
             p->RowSpace = 2;
             p->ColSpace = 3;
             p->BaseWindowWidth = 640;
             p->BaseWindowHeight = 480;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szJson);
        CPlayOrvPlugin plugin;
        ASSERT_TRUE(plugin.SetWatermarkFont(c.szJson));
        KP_WATERMARK_FONT stSeen;
        std::vector<std::string> vecNames;
        std::vector<int> vecLengths;
        ASSERT_TRUE(FakeVornex::Instance().WatermarkSeen(&stSeen, &vecNames, &vecLengths));
        // Starting from the defaults, a case names only the fields it changes, and a stray change
        // in any other field fails the comparison.
        KP_WATERMARK_FONT stExpected = Defaults();
        c.expect(&stExpected);
        // No names: both arrays are absent, so the whole record compares.
        EXPECT_EQ(0, std::memcmp(&stExpected, &stSeen, sizeof(stSeen)));
        EXPECT_TRUE(vecNames.empty());
        // Clears the fake between cases, so a record from this case cannot stand in for the next.
        FakeVornex::Instance().Reset();
    }
}

TEST_F(WatermarkFontTest, FontNamesReachTheLibraryInOrderWithTheirLengths) {
    CPlayOrvPlugin plugin;
    // The empty name in the middle is kept as an entry with length 0. Dropping it would shift the
    // names after it against their lengths.
    ASSERT_TRUE(plugin.SetWatermarkFont(R"({"WatermarkFontArray": ["DejaVu Sans", "", "WenQuanYi Zen Hei"]})"));
    KP_WATERMARK_FONT stSeen;
    std::vector<std::string> vecNames;
    std::vector<int> vecLengths;
    ASSERT_TRUE(FakeVornex::Instance().WatermarkSeen(&stSeen, &vecNames, &vecLengths));
    EXPECT_EQ(3u, stSeen.count);
    EXPECT_EQ((std::vector<std::string>{"DejaVu Sans", "", "WenQuanYi Zen Hei"}), vecNames);
    // The lengths leave out the terminating zero: DejaVu Sans has 11 characters.
    EXPECT_EQ((std::vector<int>{11, 0, 17}), vecLengths);
    // Bytes past the last field stay zero.
    const BYTE abyZero[24] = {};
    EXPECT_EQ(0, std::memcmp(abyZero, stSeen.abyReserved, sizeof(abyZero)));
}

// Where a skipped value keeps its default, these refuse the whole text: a root that is neither an
// object nor null, a font list of the wrong shape, and a wrong value inside a group. FontWidth
// 3000000000 does not fit an int and is refused, while the same number for the top-level FontAlign
// is only skipped.
TEST_F(WatermarkFontTest, TextsThatAreNotTheSettingsAreRefused) {
    const char* const texts[] = {
        "",
        "{",
        "[1, 2]",
        "\"text\"",
        R"({"WatermarkFontArray": [1]})",
        R"({"WatermarkFontArray": [["a"]]})",
        R"({"WatermarkFontArray": "a"})",
        R"({"WatermarkColor": {"colorR": "red"}})",
        R"({"WatermarkFontSize": {"FontWidth": 3000000000}})",
        R"({"WatermarkNumber": {"RowNumber": [1]}})",
    };
    for (const char* szText : texts) {
        SCOPED_TRACE(szText);
        CPlayOrvPlugin plugin;
        EXPECT_FALSE(plugin.SetWatermarkFont(szText));
        EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
        // The refusal comes before the player call, so a half-filled record does not reach the
        // library.
        EXPECT_EQ(0, FakeVornex::Instance().CountOf("Vornex_SetWatermarkFont"));
    }
}

TEST_F(WatermarkFontTest, ParserKeepsRecordAndListOnATextThatDoesNotParseAndStopsOnABadValue) {
    KP_WATERMARK_FONT stFont;
    // A pattern that is neither zero nor a default, so any write by the parser would show.
    std::memset(&stFont, 0x5A, sizeof(stFont));
    std::vector<std::string> vecNames{"kept"};
    EXPECT_FALSE(ParseWatermarkFontJson("{\"FontSpace\": ", &stFont, &vecNames));
    // Byte 20 is where FontSpace starts, the field named in the broken text and one that has a
    // default. It is untouched, so not even the defaults were written.
    EXPECT_EQ(0x5A, reinterpret_cast<BYTE*>(&stFont)[20]);
    EXPECT_EQ(1u, vecNames.size());

    // Fields read before the bad value keep what was read.
    std::memset(&stFont, 0, sizeof(stFont));
    EXPECT_FALSE(ParseWatermarkFontJson(R"({"FontAlign": 0, "WatermarkFontSize": {"FontWidth": "x"}})", &stFont,
                                        &vecNames));
    // 0 comes from the text, since the default is 1. FontSpace is not in the text and holds its
    // default 1.2, so the defaults were in place before the bad FontWidth ended the reading.
    EXPECT_EQ(0, stFont.FontAlign);
    EXPECT_EQ(1.2f, stFont.FontSpace);
}

TEST_F(WatermarkFontTest, RefusedRecordGivesTheMappedCode) {
    // The settings are valid here, so the failure can come only from the player's result.
    FakeVornex::Instance().SetResult("Vornex_SetWatermarkFont", 0);
    FakeVornex::Instance().SetLastError(101);
    CPlayOrvPlugin plugin;
    vidratest::LogCapture log;
    EXPECT_FALSE(plugin.SetWatermarkFont(R"({"WatermarkFontArray": ["a"]})"));
    EXPECT_EQ(0x0E483001u, Base::Error::GetLastError());
    // The log keeps the player's own code 101 beside the mapped one, and this slot logs the
    // function name without the Orv_ prefix.
    EXPECT_TRUE(log.Contains("[iHandle=0,iRealError=101,iPort=7] Vornex_SetWatermarkFont failed. errcode=0x0e483001"))
        << log.All();
}

}  // namespace
