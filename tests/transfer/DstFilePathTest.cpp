// Default destination names: the pure rule, and what Translate writes back
// and hands to the conversion library for each type.
#include <gtest/gtest.h>

#include <cstring>

#include "TransferFixture.h"
#include "transfer/StreamShiftApi.h"
#include "transfer/TransferCatalog.h"

namespace {

using vidratest::TransferTest;

// Checks which output name a conversion picks when the caller gives none, first as a pure function
// of path and type, then through Translate on files in a temp folder. The record files written
// here carry system format 6, so a run stops after the library's start and leaves the name and the
// creation parameters to be examined. Those come back from the simulated library's record, which
// is reset or overwritten between runs. The last test turns to given destinations and to what a
// failed call leaves in the caller's string.
TEST(DstFilePath, ReplacesOrAppendsTheExtensionOfTheFileNameOnly) {
    struct Case {
        const char* szSrc;
        int iType;
        const char* szExpected;
    };
    // Types 0, 5 and -1 give .avi, type 1 gives .mp4 and type 2 gives the name back as it was. The
    // last dot of the file name decides: a.b.dat becomes a.b.mp4, and the bare dot of "a." counts
    // as an empty extension, so the result is a.avi and not a..avi.
    const Case kCases[] = {
        {"C:\\rec\\a.dat", 1, "C:\\rec\\a.mp4"},
        {"C:\\rec\\a.dat", 0, "C:\\rec\\a.avi"},
        {"C:\\rec\\a.dat", 2, "C:\\rec\\a.dat"},
        {"C:\\rec\\a.dat", 5, "C:\\rec\\a.avi"},
        {"C:\\rec\\a.dat", -1, "C:\\rec\\a.avi"},
        {"C:\\rec\\a.b.dat", 1, "C:\\rec\\a.b.mp4"},
        // A dotted folder and a file name without extension: the extension is appended.
        {"C:\\rec.v1\\a", 0, "C:\\rec.v1\\a.avi"},
        {"/data/rec.v1/a", 1, "/data/rec.v1/a.mp4"},
        {"a", 1, "a.mp4"},
        {"C:\\rec\\a.", 0, "C:\\rec\\a.avi"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(VIDRA::DefaultDstFilePath(c.szSrc, c.iType), c.szExpected) << c.szSrc << " type " << c.iType;
    }
}

TEST_F(TransferTest, EmptyDestinationIsFilledInAndTheTargetCodeFollowsTheType) {
    struct Case {
        int iType;
        const char* szFolder;
        const char* szName;
        const char* szExpectedName;
        std::uint32_t uTarget;
    };
    // Name and target code follow separate rules: type 5 shares the .avi name of type 0 but gets
    // code 0, not 7.
    const Case kCases[] = {
        {0, "", "a.dat", "a.avi", 7},
        {1, "", "a.dat", "a.mp4", 0},
        {2, "", "a.dat", "a.dat", 2},
        {5, "", "a.dat", "a.avi", 0},
        {1, "rec.v1/", "a", "a.mp4", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.szFolder) + c.szName + " type " + std::to_string(c.iType));
        // An empty folder name yields the fixture's own folder, which exists already; that is no
        // error here.
        std::filesystem::create_directories(PathOf(c.szFolder));
        vidratest::StreamShiftSim::Get().Reset();
        // System format 6: the library is started and nothing more is done.
        const std::string strSrc = WriteRecordFile(std::string(c.szFolder) + c.szName, 6, 100);
        std::string strDst;
        VIDRA::CVideoFormatTransfer transfer;
        EXPECT_EQ(transfer.Translate(strDst, strSrc, c.iType, "key"), 0);
        EXPECT_EQ(strDst, PathOf(std::string(c.szFolder) + c.szExpectedName));
        EXPECT_TRUE(std::filesystem::exists(strDst));

        SShiftSimRecord record = Record();
        TransCreateParam param;
        // Copying the bytes into a real structure avoids reading a byte array through a pointer of
        // another type.
        std::memcpy(&param, record.abyCreateParam, sizeof(param));
        // The pointer is compared with null and not followed, since the header it named during the
        // create call may be gone.
        EXPECT_NE(param.pMediaHeader, nullptr);
        EXPECT_EQ(param.uHeaderLen, 40u);
        EXPECT_EQ(param.uTargetFormat, c.uTarget);
        EXPECT_EQ(param.uReserved1, 0u);
        EXPECT_EQ(param.uReserved2, 0u);
        for (unsigned char by : param.abyReserved) EXPECT_EQ(by, 0);
    }
}

TEST_F(TransferTest, GivenDestinationIsUsedUnchangedAndAFilledOneStaysOnFailure) {
    const std::string strSrc = WriteRecordFile("a.dat", 6, 10);
    VIDRA::CVideoFormatTransfer transfer;
    for (int iType : {0, 1, 2, 9}) {
        std::string strDst = PathOf("given.out");
        EXPECT_EQ(transfer.Translate(strDst, strSrc, iType, ""), 0);
        EXPECT_EQ(strDst, PathOf("given.out"));
        EXPECT_EQ(std::string(Record().szStartDst), PathOf("given.out"));
    }

    Script([](SShiftSimScript& s) { s.iCreateResult = 0x77; });
    std::string strDst;
    EXPECT_EQ(transfer.Translate(strDst, strSrc, 1, ""), 0x77);
    // The name is filled in before the library is asked to create anything, so it outlives the
    // failure.
    EXPECT_EQ(strDst, PathOf("a.mp4"));

    std::string strUnread;
    // A source that gives no header fails earlier, before the name is chosen, and the caller's
    // string stays empty.
    EXPECT_EQ(transfer.Translate(strUnread, PathOf("missing.dat"), 1, ""), -1);
    EXPECT_EQ(strUnread, "");
    vidratest::WriteAll(PathOf("empty.dat"), {});
    EXPECT_EQ(transfer.Translate(strUnread, PathOf("empty.dat"), 1, ""), -1);
    EXPECT_EQ(strUnread, "");
}

}  // namespace
