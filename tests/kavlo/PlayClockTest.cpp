#include <gtest/gtest.h>

#include "playport/PlayClock.h"

namespace {

// Frames 40 ms apart at each speed level: when the fourth one is due after
// the clock anchored on the first at wall time 1000.
TEST(PlayClock, SpeedLevelsScaleTheMediaDistance) {
    struct Case {
        int iFaster;  // steps up (negative: down) from normal
        std::int64_t llDueOfFourth;
    };
    const Case cases[] = {{0, 1120}, {1, 1060}, {2, 1030}, {4, 1007}, {-1, 1240}, {-4, 2920}};
    for (const Case& c : cases) {
        kavlo::CPlayClock clock;
        for (int i = 0; i < c.iFaster; ++i) ASSERT_TRUE(clock.Faster());
        for (int i = 0; i > c.iFaster; --i) ASSERT_TRUE(clock.Slower());
        EXPECT_EQ(1000, clock.DueAt(5000, 1000));  // anchors
        EXPECT_EQ(c.llDueOfFourth, clock.DueAt(5120, 1010)) << c.iFaster;
        // Backwards play measures the distance the other way.
        EXPECT_EQ(c.llDueOfFourth, clock.DueAt(4880, 1010)) << c.iFaster;
    }
}

TEST(PlayClock, LevelsStopAtTheirEndsAndAChangeReanchors) {
    kavlo::CPlayClock clock;
    for (int i = 0; i < kavlo::CPlayClock::kMaxLevel; ++i) EXPECT_TRUE(clock.Faster());
    EXPECT_FALSE(clock.Faster());
    EXPECT_EQ(kavlo::CPlayClock::kMaxLevel, clock.Level());
    clock.Normal();
    for (int i = 0; i < -kavlo::CPlayClock::kMinLevel; ++i) EXPECT_TRUE(clock.Slower());
    EXPECT_FALSE(clock.Slower());
    clock.Normal();
    EXPECT_EQ(0, clock.Level());

    EXPECT_EQ(100, clock.DueAt(0, 100));
    EXPECT_EQ(180, clock.DueAt(80, 150));
    ASSERT_TRUE(clock.Faster());  // play goes on from the next frame at the new pace
    EXPECT_EQ(500, clock.DueAt(120, 500));
    EXPECT_EQ(520, clock.DueAt(160, 501));
}

}  // namespace
