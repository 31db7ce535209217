// The public state names: every stream and file state a producer reports has
// its name in <vidra/Vidra.h>, with the number the producers use, and each file
// state names the callback that delivers it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vidra/Vidra.h"

namespace {

// One expected or actual state. The texts are plain pointers, which is enough because both sides
// come from string literals or from names the macros turn into literals.
struct StateRow {
    const char* szName;
    int iNumber;
    const char* szSet;  // file states only
};

// Compares the two lists index by index, so a state that is present but listed in another order
// fails as well.
void ExpectRows(const std::vector<StateRow>& actual, const std::vector<StateRow>& expected) {
    // The size check must be fatal: it leaves this helper before the loop can read past the end of
    // a shorter actual list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(actual[i].szName, expected[i].szName);
        EXPECT_EQ(actual[i].iNumber, expected[i].iNumber) << expected[i].szName;
        EXPECT_STREQ(actual[i].szSet, expected[i].szSet) << expected[i].szName;
    }
}

TEST(PublicPlayStates, EveryStreamStateHasItsNameAndNumber) {
    const std::vector<StateRow> kExpected = {
        {"STREAM_STATE_PLAY_STARTED", 1, ""},           {"STREAM_STATE_PLAY_START_FAILED", 2, ""},
        {"STREAM_STATE_RESOLUTION_CHANGED", 10, ""},    {"STREAM_STATE_NEED_KEY", 11, ""},
        {"STREAM_STATE_GPU_DECODE", 12, ""},            {"STREAM_STATE_RUNTIME_EXCEPTION", 13, ""},
        {"STREAM_STATE_SNAPSHOT_TAKEN", 14, ""},        {"STREAM_STATE_FIRST_DISPLAY", 15, ""},
        {"STREAM_STATE_DIGITAL_ZOOM_ENTERED", 17, ""},  {"STREAM_STATE_DIGITAL_ZOOM_LEFT", 18, ""},
        {"STREAM_STATE_LINK_DECODE_INFO", 19, ""},      {"STREAM_STATE_DECODE_TYPE_CHANGED", 20, ""},
        {"STREAM_STATE_SYNC_LONG_WAIT", 21, ""},        {"STREAM_STATE_FILE_DISPLAY_END", 22, ""},
        {"STREAM_STATE_FIRST_FRAME_DECODED", 23, ""},   {"STREAM_STATE_DECODE_TIME_INFO", 24, ""},
        {"STREAM_STATE_RENDER_OVER_INFO", 134, ""},     {"STREAM_STATE_NEXT_DECODE_TIME_INFO", 135, ""},
        {"STREAM_STATE_SYNC_LONG_RESUME", 136, ""},     {"STREAM_STATE_DECODE_PROCESS_LOST", 502, ""},
    };
    std::vector<StateRow> actual;
// The row takes its text from the macro argument and its number from the constant VIDRA::name, so
// the expected table is held against the value that callers compile with. The empty set matches
// the "" in each expected stream row.
#define VIDRA_TEST_STREAM_ROW(name, number) actual.push_back({#name, VIDRA::name, ""});
    VIDRA_STREAM_STATES(VIDRA_TEST_STREAM_ROW)
#undef VIDRA_TEST_STREAM_ROW
    ExpectRows(actual, kExpected);
}

// File states are numbered apart from stream states: 12 is FILE_STATE_FRAME_BACK here but
// STREAM_STATE_GPU_DECODE in the table above. A number means something only together with the
// callback that brought it.
TEST(PublicPlayStates, EveryFileStateHasItsNameNumberAndCallback) {
    const std::vector<StateRow> kExpected = {
        {"FILE_STATE_PAUSED", 3, "FILE"},
        {"FILE_STATE_RESUMED", 4, "FILE"},
        {"FILE_STATE_FRAME_FORWARD", 5, "FILE"},
        {"FILE_STATE_SPEED_UP", 6, "FILE"},
        {"FILE_STATE_SPEED_DOWN", 7, "FILE"},
        {"FILE_STATE_NORMAL_SPEED", 8, "FILE"},
        {"FILE_STATE_FRAME_BACK", 12, "FILE"},
        {"FILE_STATE_FILE_END", 13, "SWITCH"},
        {"FILE_STATE_SNAPSHOT_TAKEN", 14, "FILE"},
        {"FILE_STATE_DIGITAL_ZOOM_ENTERED", 15, "FILE"},
        {"FILE_STATE_DIGITAL_ZOOM_LEFT", 16, "FILE"},
        {"FILE_STATE_NEED_KEY", 17, "FILE"},
        {"FILE_STATE_RUNTIME_ERROR", 18, "FILE"},
        {"FILE_STATE_FIRST_DISPLAY", 19, "FILE"},
        {"FILE_STATE_FIRST_FRAME_DECODED", 20, "FILE"},
        {"FILE_STATE_SHARE_PASSED", 21, "SWITCH"},
        {"FILE_STATE_DIRECTION_CHANGED", 22, "SWITCH"},
    };
    std::vector<StateRow> actual;
// #set turns the list's third argument into text, so an entry listed with SWITCH gives "SWITCH"
// and must match a row such as FILE_STATE_FILE_END, 13.
#define VIDRA_TEST_FILE_ROW(name, number, set) actual.push_back({#name, VIDRA::name, #set});
    VIDRA_FILE_STATES(VIDRA_TEST_FILE_ROW)
#undef VIDRA_TEST_FILE_ROW
    ExpectRows(actual, kExpected);
}

}  // namespace
