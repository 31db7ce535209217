/*
 * Pins the byte layout of the plugin records at compile time, then checks the conversions between
 * the player's values and the wrapper's: error codes, calendar times and packed date-times. A
 * layout that moves stops the build before a test can run. The calendar tests depend on the TZ
 * variable of the whole process, which ScopedTimeZone sets for one block and puts back afterwards.
 * The last test reads the defaults that fresh records carry.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/TimeUtil.h"
#include "media/SyntheticMedia.h"
#include "plugins/PluginRecords.h"
#include "plugins/VornexConvert.h"

// Layouts the player library and the wrapper rely on.
static_assert(sizeof(KP_WATERMARK_FONT) == 112, "watermark record");
// The reserved bytes start at 88 and fill the record up to 112, which leaves 24 of them.
static_assert(offsetof(KP_WATERMARK_FONT, pnLengths) == 8 && offsetof(KP_WATERMARK_FONT, FontSpace) == 20 &&
                  offsetof(KP_WATERMARK_FONT, RotateInfo) == 52 && offsetof(KP_WATERMARK_FONT, abyReserved) == 88,
              "watermark record offsets");
static_assert(sizeof(KP_DISPLAY_INFO) == 48, "display record");
// Seven fields of four bytes, from the year down to the milliseconds.
static_assert(sizeof(KP_SYSTEM_TIME) == 28, "time record");
// The two text buffers take 260 bytes each (32 to 292 and 292 to 552), and the region's four
// floats the last 16.
static_assert(offsetof(PluginSnapshotParam, stPicParam) == 12 && offsetof(PluginSnapshotParam, stModeParam) == 20 &&
                  offsetof(PluginSnapshotParam, szSavePath) == 32 && offsetof(PluginSnapshotParam, szKeyName) == 292 &&
                  offsetof(PluginSnapshotParam, stRegion) == 552 && sizeof(PluginSnapshotParam) == 568,
              "snapshot request layout");

namespace {

// The cases sit on both sides of each edge. 34 and 120 are added to 0x0E480000 (0x22 and 0x78),
// while 35, 99 and 121 fall to the general code ending in 0x63, as does 0. 101 alone leaves the
// pattern. The two values with the top bit set would expose a signed comparison.
TEST(TransVornexErrorTest, MapsTheRangesAndTheirEdges) {
    struct Case {
        std::uint32_t uPlayer;
        std::uint32_t uLibrary;
    };
    const Case cases[] = {
        {0, 0x0E480063},   {1, 0x0E480001},   {34, 0x0E480022},  {35, 0x0E480063},
        {99, 0x0E480063},  {100, 0x0E480064}, {101, 0x0E483001}, {102, 0x0E480066},
        {120, 0x0E480078}, {121, 0x0E480063}, {0xFFFFFFFF, 0x0E480063}, {0x80000001, 0x0E480063},
    };
    for (const Case& c : cases) EXPECT_EQ(c.uLibrary, TransVornexError(c.uPlayer)) << c.uPlayer;
}

// Changes the time zone for its own lifetime. TZ belongs to the process, so no other thread may
// work with local time or the environment meanwhile.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* szZone) {
        const char* szOld = std::getenv("TZ");
        m_bHadOld = szOld != nullptr;
        // Copied because the pointer from getenv may no longer hold the old text after setenv.
        if (m_bHadOld) m_strOld = szOld;
        setenv("TZ", szZone, 1);
        // Makes the C library read TZ again; functions such as localtime_r are not required to do
        // so themselves.
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_bHadOld) {
            setenv("TZ", m_strOld.c_str(), 1);
        } else {
            // A variable that was not set is removed again, since an empty TZ is not the same as
            // none.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_bHadOld = false;
    std::string m_strOld;
};

TEST(VornexTimeToMsTest, ReadsLocalTimeAndKeepsTheMilliseconds) {
    {
        ScopedTimeZone zone("UTC0");
        const KP_SYSTEM_TIME stTime{2024, 1, 2, 3, 4, 5, 678};
        EXPECT_EQ(1704164645678LL, VornexTimeToMs(stTime));
        KP_SYSTEM_TIME stLater = stTime;
        stLater.dwMilliseconds = 999;
        // 999 - 678 = 321: the milliseconds are added as they are, without rounding to the second.
        EXPECT_EQ(321, VornexTimeToMs(stLater) - VornexTimeToMs(stTime));
        const KP_SYSTEM_TIME stEpoch{1970, 1, 1, 0, 0, 0, 0};
        EXPECT_EQ(0, VornexTimeToMs(stEpoch));
    }
    {
        // Central European time: one hour ahead in winter, two in summer.
        ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        // 04:04:05 here is 03:04:05 UTC, so the result equals that of the UTC block.
        const KP_SYSTEM_TIME stWinter{2024, 1, 2, 4, 4, 5, 678};
        EXPECT_EQ(1704164645678LL, VornexTimeToMs(stWinter));
        // 14:00 in summer is 12:00 UTC. The record has no daylight saving flag, so the conversion
        // must find it from the date; winter time would give a result one hour later.
        const KP_SYSTEM_TIME stSummer{2024, 7, 1, 14, 0, 0, 1};
        EXPECT_EQ(1719835200001LL, VornexTimeToMs(stSummer));
    }
}

// The player's packed special-data time: the stand-in's packing comes back as
// the same second; fields out of range give 0.
TEST(VornexTotTimeTest, UnpacksThePlayersDateTime) {
    // The first value is the start of the year 2000, the last lies beyond a signed 32-bit time.
    for (std::int64_t llSeconds : {946684800LL, 1700000000LL, 1704164645LL, 2950000000LL})
        EXPECT_EQ(llSeconds, Base::TimeUtil::VornexTotTime(kmedia::PackTime(llSeconds))) << llSeconds;
    EXPECT_EQ(0, Base::TimeUtil::VornexTotTime(0));                    // month 0
    EXPECT_EQ(0, Base::TimeUtil::VornexTotTime((13u << 22) | (1u << 17)));  // month 13
    // The month starts at bit 22, the day at bit 17 and the second at bit 0. Month and day are
    // valid here, so the second alone causes the 0.
    EXPECT_EQ(0, Base::TimeUtil::VornexTotTime((1u << 22) | (1u << 17) | 60u));  // second 60
}

TEST(PluginRecordsTest, FreshRecordsHoldTheirDefaults) {
    // A const object without an initializer compiles only because the type supplies its own
    // starting values.
    const PluginSnapshotParam stSnap;
    EXPECT_EQ(100, stSnap.stPicParam.iPicQuality);
    EXPECT_EQ(0, stSnap.stPicParam.enumPicType);
    EXPECT_EQ(0u, stSnap.nFlag);
    EXPECT_EQ(0, stSnap.stModeParam.enumSnapMode + stSnap.stModeParam.iSnapTimes + stSnap.stModeParam.iSpan);
    EXPECT_EQ('\0', stSnap.szSavePath[0]);
    // The last of the 260 bytes.
    EXPECT_EQ('\0', stSnap.szKeyName[259]);
    EXPECT_EQ(0.0f, stSnap.stRegion.left + stSnap.stRegion.top + stSnap.stRegion.right + stSnap.stRegion.bottom);

    const DecodeConfigValue stConfig;
    EXPECT_EQ(0x200000u, stConfig.uDecodedBufSize);
    EXPECT_EQ(-1, stConfig.iRealPlayMode);
    EXPECT_EQ(0xFFFFFFFFu, stConfig.uFrameRate);
    EXPECT_EQ(0u, stConfig.uDisplayBufFrameNum);
    EXPECT_TRUE(stConfig.strDpi.empty());
}

}  // namespace
