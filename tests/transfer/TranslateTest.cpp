// Translate against the simulated conversion library: the data it hands over,
// progress, the key rules, the error paths and the in-place conversion.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <thread>

#include "TransferFixture.h"
#include "transfer/StreamShiftLibrary.h"
#include "support/LogCapture.h"
#include "support/NotAFile.h"

namespace {

using vidratest::PercentLog;
using vidratest::ReadAll;
using vidratest::TransferTest;

TEST_F(TransferTest, HandedOverDataLeavesTheHeaderOutAndComesInChunksOf512000) {
    for (std::uint16_t uFormat : {0, 1, 3}) {
        SCOPED_TRACE("system format " + std::to_string(uFormat));
        vidratest::StreamShiftSim::Get().Reset();
        const std::string strSrc = WriteRecordFile("a.dat", uFormat, 1000000);
        std::string strDst = PathOf("a.avi");
        PercentLog log;
        VIDRA::CVideoFormatTransfer transfer;
        transfer.SetPercentCallBack(&PercentLog::OnPercent, &log);
        ASSERT_EQ(transfer.Translate(strDst, strSrc, 0, ""), 0);

        SShiftSimRecord record = Record();
        EXPECT_EQ(record.bStartHadSource, 0);
        ASSERT_EQ(record.nInput, 2);
        EXPECT_EQ(record.auChunkLen[0], 512000u);
        // 1000000 less 512000. Had the 40 header bytes been handed over too, this chunk would be
        // 488040 long.
        EXPECT_EQ(record.auChunkLen[1], 488000u);
        EXPECT_EQ(record.iLastDataType, 0);
        std::vector<unsigned char> vecHeader = MediaHeader(uFormat);
        EXPECT_EQ(0, std::memcmp(record.abyMediaHeader, vecHeader.data(), vecHeader.size()));
        EXPECT_STREQ(record.szCalls, "CSIITR");
        EXPECT_TRUE(log.vecPercents.empty()) << "no percent on the hand-over path";
        // Target code 7 belongs to type 0.
        EXPECT_EQ(ReadAll(strDst), ExpectedOutput(7, uFormat, 1000000));
    }
}

TEST_F(TransferTest, ShortHeaderIsPaddedWithZerosAndNothingIsHandedOver) {
    std::vector<unsigned char> vecShort = MediaHeader(1);
    // Half a header still holds the format field at offset 8, so the file takes the hand-over path
    // of format 1 but has no frames to hand over.
    vecShort.resize(20);
    vidratest::WriteAll(PathOf("short.dat"), vecShort);
    std::string strDst = PathOf("short.mp4");
    VIDRA::CVideoFormatTransfer transfer;
    EXPECT_EQ(transfer.Translate(strDst, PathOf("short.dat"), 1, ""), 0);
    SShiftSimRecord record = Record();
    EXPECT_EQ(0, std::memcmp(record.abyMediaHeader, vecShort.data(), vecShort.size()));
    // The library is given 40 bytes whatever the file held; the missing 20 must be zeros and not
    // leftover memory.
    for (std::size_t i = vecShort.size(); i < kHeaderLen; ++i) EXPECT_EQ(record.abyMediaHeader[i], 0) << i;
    EXPECT_EQ(record.nInput, 0);
}

// The whole way: a record file that the library reads itself becomes an output
// file holding its frames, with progress from 0 to 50 on the way.
TEST_F(TransferTest, LibraryReadsTheFileAndProgressRisesFromZeroToFifty) {
    for (std::uint16_t uFormat : {2, 4}) {
        SCOPED_TRACE("system format " + std::to_string(uFormat));
        vidratest::StreamShiftSim::Get().Reset();
        // Applied after the reset. The slow steps let a poll every 2 ms see values between the
        // first and the last.
        Script([](SShiftSimScript& s) { s.iStepDelayMs = 3; });
        const std::string strSrc = WriteRecordFile("a.dat", uFormat, 300000);
        std::string strDst;
        PercentLog log;
        VIDRA::CVideoFormatTransfer transfer;
        transfer.SetPercentCallBack(&PercentLog::OnPercent, &log);
        ASSERT_EQ(transfer.Translate(strDst, strSrc, 1, ""), 0);

        EXPECT_EQ(strDst, PathOf("a.mp4"));
        EXPECT_EQ(ReadAll(strDst), ExpectedOutput(0, uFormat, 300000));
        SShiftSimRecord record = Record();
        EXPECT_EQ(record.bStartHadSource, 1);
        EXPECT_EQ(std::string(record.szStartSrc), strSrc);
        ASSERT_GE(log.vecPercents.size(), 3u);
        EXPECT_EQ(log.vecPercents.front(), 0);
        // The library's 0 to 100 appears as 0 to 50, because the upper half is kept for the move
        // of an in-place conversion. A conversion into another file therefore ends at 50.
        EXPECT_EQ(log.vecPercents.back(), 50);
        EXPECT_TRUE(std::is_sorted(log.vecPercents.begin(), log.vecPercents.end()));
        EXPECT_TRUE(std::any_of(log.vecPercents.begin(), log.vecPercents.end(), [](int p) { return p > 0 && p < 50; }))
            << "progress should move through the middle";
        // One callback per poll: no value is swallowed, even when it repeats.
        EXPECT_EQ(static_cast<std::size_t>(record.nPercent), log.vecPercents.size());
    }
}

TEST_F(TransferTest, CallbackThatSaysStopEndsTheConversionAndReleasesIt) {
    const std::string strSrc = WriteRecordFile("a.dat", 2, 300000);
    PercentLog log;
    // The first percent, 0, is answered with false.
    log.iStopAtCall = 1;
    VIDRA::CVideoFormatTransfer transfer;
    transfer.SetPercentCallBack(&PercentLog::OnPercent, &log);
    std::string strDst;
    EXPECT_EQ(transfer.Translate(strDst, strSrc, 0, ""), -1);
    EXPECT_EQ(log.vecPercents, std::vector<int>{0});
    // A single P shows that no poll follows the refusal, while T and R still end the conversion.
    EXPECT_STREQ(Record().szCalls, "CSPTR");
}

TEST_F(TransferTest, WithoutCallbackTheLibraryIsPolledUntilItReportsAHundred) {
    const std::string strSrc = WriteRecordFile("a.dat", 4, 50000);
    std::string strDst = PathOf("out.avi");
    VIDRA::CVideoFormatTransfer transfer;
    ASSERT_EQ(transfer.Translate(strDst, strSrc, 0, ""), 0);
    // One poll would mean that Translate returned without waiting for the library to finish.
    EXPECT_GE(Record().nPercent, 2);
    EXPECT_EQ(ReadAll(strDst), ExpectedOutput(7, 4, 50000));
}

TEST_F(TransferTest, KeyIsHandedOverOnlyForTypeTwoUpToItsFirstNulAndNeverLogged) {
    struct Case {
        const char* szName;
        int iType;
        std::string strKey;
        int iResult;
        const char* szCalls;
        int iBits;
        std::string strSet;
    };
    // The length is passed in bits: 511 characters make 4088 and "ab" makes 16. A key of 512
    // characters is refused between create and start, so neither K nor S appears. The embedded NUL
    // needs the explicit length 5, or the string would end at it before reaching Translate. With
    // type 0 even 600 characters do no harm, as the key is not looked at.
    const Case kCases[] = {
        {"511 characters", 2, std::string(511, 'k'), 0, "CKSTR", 4088, std::string(511, 'k')},
        {"512 characters", 2, std::string(512, 'k'), -1, "CTR", 0, ""},
        {"embedded NUL", 2, std::string("ab\0cd", 5), 0, "CKSTR", 16, "ab"},
        {"empty", 2, "", 0, "CKSTR", 0, ""},
        {"type 0 ignores it", 0, std::string(600, 'k'), 0, "CSTR", 0, ""},
    };
    const std::string strSrc = WriteRecordFile("a.dat", 6, 10);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        vidratest::StreamShiftSim::Get().Reset();
        vidratest::LogCapture capture;
        std::string strDst = PathOf("out.bin");
        VIDRA::CVideoFormatTransfer transfer;
        EXPECT_EQ(transfer.Translate(strDst, strSrc, c.iType, c.strKey), c.iResult);
        SShiftSimRecord record = Record();
        EXPECT_STREQ(record.szCalls, c.szCalls);
        // Rows without a K have no key in the record to compare; the letters above already proved
        // that none was set.
        if (record.nSetKey == 1) {
            EXPECT_EQ(record.iKeyType, 3);
            EXPECT_EQ(record.iKeyBits, c.iBits);
            EXPECT_EQ(std::string(record.szKey), c.strSet);
        }
        // Four characters are enough to catch a shortened key in the log as well as a whole one.
        EXPECT_EQ(capture.All().find("kkkk"), std::string::npos);
    }
}

// Which library calls each failure makes, its result and its log line.
TEST_F(TransferTest, ErrorPathsStopAndReleaseWhatWasCreated) {
    struct Case {
        const char* szName;
        std::uint16_t uFormat;       // of the source; 0xFFFF: no source file
        std::size_t uFrames;
        int iType;
        // A plain function pointer, so the lambdas in the table cannot capture anything; what a
        // row needs is written inside its lambda.
        void (*pfnScript)(SShiftSimScript&);
        int iResult;
        const char* szCallsPattern;  // regular expression over the call letters
        const char* szLogLine;       // null: no log line at all
    };
    // Codes returned by the library are logged in decimal, so 0x1234 reads 4660 and 0x88 reads
    // 136, while the no-progress code is logged in hexadecimal. P+ stands where the number of
    // polls depends on timing. After a failed create there is nothing to release, so its row ends
    // at C; later failures end with T and R.
    const Case kCases[] = {
        {"source missing", 0xFFFF, 0, 0, [](SShiftSimScript&) {}, -1, "", "Tanslate Failed, open ["},
        {"create fails", 1, 100, 0, [](SShiftSimScript& s) { s.iCreateResult = 0x1234; }, 0x1234, "C",
         "[Err=4660] SSHIFT_Create Failed!"},
        {"key refused", 1, 100, 2, [](SShiftSimScript& s) { s.iSetKeyResult = 0x55; }, 0x55, "CKTR", nullptr},
        {"start fails", 1, 100, 0, [](SShiftSimScript& s) { s.iStartResult = 0x66; }, 0x66, "CSTR",
         "[Err=102] SSHIFT_Start Failed!"},
        // Three chunks; the second is refused and the third is not offered.
        {"input fails", 1, 1200000, 0,
         [](SShiftSimScript& s) {
             s.iInputFailAt = 2;
             s.iInputFailCode = 0x88;
         },
         0x88, "CSIITR", "[Err=136] SSHIFT_InputData Failed!"},
        {"percent reports an error", 2, 300000, 0,
         [](SShiftSimScript& s) {
             // The first poll succeeds and the second fails, hence exactly two P.
             s.iPercentFailAt = 2;
             s.iPercentFailCode = 0x99;
         },
         0x99, "CSPPTR", "[Err=153] SSHIFT_GetTransPercent Failed!"},
        {"library stalls", 2, 300000, 0, [](SShiftSimScript& s) { s.iStallAtPercent = 30; }, VIDRA::kTranslateNoProgress,
         "CSP+TR", "SSHIFT_GetTransPercent shows no progress, conversion stopped!"},
        {"no source and no data", 5, 100, 0, [](SShiftSimScript&) {}, VIDRA::kTranslateNoProgress, "CSP+TR",
         "[Err=0x0e410060, percent=0, timeout=200 ms]"},
        {"format 6 does nothing more", 6, 100, 0, [](SShiftSimScript&) {}, 0, "CSTR", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        vidratest::StreamShiftSim::Get().Reset();
        // After the reset, so that a row starts from a fresh script and not from the one before
        // it.
        Script(c.pfnScript);
        std::string strSrc = c.uFormat == 0xFFFF ? PathOf("missing.dat") : WriteRecordFile("a.dat", c.uFormat, c.uFrames);
        // Opened per row, so that the count of lines below belongs to this conversion alone.
        vidratest::LogCapture capture;
        std::string strDst = PathOf("out.avi");
        PercentLog log;
        VIDRA::CVideoFormatTransfer transfer;
        transfer.SetPercentCallBack(&PercentLog::OnPercent, &log);
        EXPECT_EQ(transfer.Translate(strDst, strSrc, c.iType, "key"), c.iResult);
        SShiftSimRecord record = Record();
        // regex_match covers the whole string, so the empty pattern of the missing source accepts
        // no library call at all.
        EXPECT_TRUE(std::regex_match(record.szCalls, std::regex(c.szCallsPattern))) << record.szCalls;
        if (c.szLogLine == nullptr) {
            EXPECT_EQ(capture.All(), "");
        } else {
            ASSERT_EQ(capture.Lines().size(), 1u) << capture.All();
            const vidratest::LogLine line = capture.Lines()[0];
            EXPECT_EQ(line.level, 3);
            EXPECT_EQ(line.tag, "VidraInfo");
            // Finding the prefix at position 0 pins the start of the line but leaves the line
            // number after it free to change.
            EXPECT_EQ(line.text.rfind("[VIDRA::CVideoFormatTransfer::Translate line=", 0), 0u) << line.text;
            EXPECT_NE(line.text.find(c.szLogLine), std::string::npos) << line.text;
        }
    }
}

// Zero bytes are an error, unlike a short header: the file opens, but the first read yields
// nothing to pad.
TEST_F(TransferTest, EmptySourceFileFailsBeforeTheLibraryIsCalled) {
    vidratest::WriteAll(PathOf("empty.dat"), {});
    vidratest::LogCapture capture;
    std::string strDst;
    VIDRA::CVideoFormatTransfer transfer;
    EXPECT_EQ(transfer.Translate(strDst, PathOf("empty.dat"), 0, ""), -1);
    EXPECT_TRUE(capture.Contains("Tanslate Failed, fread [" + PathOf("empty.dat") + "] failed!"));
    EXPECT_STREQ(Record().szCalls, "");
}

// A source or destination that is there but is not a regular file (a fifo,
// which an open would wait on; a link to one; a folder) fails at once with
// the result of a file that cannot be opened, before the conversion library
// is called.
TEST_F(TransferTest, PathThatIsNotARegularFileFailsAtOnce) {
    vidratest::NotAFileFolder notAFile;
    ASSERT_TRUE(notAFile.Ready());
    // System format 6: the library is started with the destination and nothing more.
    const std::string strSrc = WriteRecordFile("a.dat", 6, 100);
    // One object serves all the cases, so a refused path must not leave state behind that spoils
    // the next call.
    VIDRA::CVideoFormatTransfer transfer;
    for (const vidratest::NotAFileFolder::Entry& path : notAFile.Paths()) {
        for (const bool bAsSource : {true, false}) {
            SCOPED_TRACE(std::string(path.szName) + (bAsSource ? " as source" : " as destination"));
            vidratest::StreamShiftSim::Get().Reset();
            vidratest::LogCapture capture;
            // Only one side is odd in a case, so the refusal can be blamed on that side.
            std::string strDst = bAsSource ? PathOf("b.mp4") : path.strPath;
            // Starts as success, so a call that never finished cannot pass for the expected -1.
            int iResult = 0;
            // Opening a fifo without a peer blocks; run this way, a call that waits is reported as
            // a failure of this check.
            EXPECT_TRUE(vidratest::ReturnsPromptly(notAFile.Fifo(), [&] {
                iResult = transfer.Translate(strDst, bAsSource ? path.strPath : strSrc, 1, "");
            }));
            EXPECT_EQ(iResult, -1);
            EXPECT_STREQ(Record().szCalls, "");
            EXPECT_TRUE(capture.Contains("Translate Failed, [" + path.strPath + "] is not a regular file!"));
        }
    }
}

// Converting a file into itself goes through a file beside it, which then
// replaces the source; progress goes on to 100 with the move.
TEST_F(TransferTest, InPlaceConversionReplacesTheSourceOnlyWhenWhole) {
    struct Case {
        const char* szName;
        std::uint16_t uFormat;
        int iType;
        const char* szDst;  // "" for the default (the source itself), else relative to the folder
    };
    // In the last row the two strings differ but name one file, so comparing the paths as text
    // would miss that the source is about to be overwritten.
    const Case kCases[] = {
        {"type 2, library reads", 2, 2, ""},
        {"type 2, data handed over", 1, 2, ""},
        {"type 0 onto the source by another spelling", 1, 0, "./a.dat"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        vidratest::StreamShiftSim::Get().Reset();
        // Written again for every row, because the row before has turned a.dat into converted
        // output. 700000 bytes make two chunks, 512000 and 188000, when handed over.
        const std::string strSrc = WriteRecordFile("a.dat", c.uFormat, 700000);
        std::string strDst = *c.szDst != '\0' ? PathOf(c.szDst) : std::string();
        PercentLog log;
        VIDRA::CVideoFormatTransfer transfer;
        transfer.SetPercentCallBack(&PercentLog::OnPercent, &log);
        ASSERT_EQ(transfer.Translate(strDst, strSrc, c.iType, "key"), 0);
        if (*c.szDst == '\0') {
            EXPECT_EQ(strDst, strSrc);
        }
        const std::uint32_t uTarget = c.iType == 2 ? 2u : 7u;
        EXPECT_EQ(ReadAll(strSrc), ExpectedOutput(uTarget, c.uFormat, 700000));
        EXPECT_NE(std::string(Record().szStartDst), strSrc) << "the library must not write the file it reads";
        // A single entry shows that the file beside the source was moved and not copied and left.
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"a.dat"});
        ASSERT_FALSE(log.vecPercents.empty());
        // The hand-over path reports no percents of its own, so in its rows the list comes from
        // the move alone; where the library reads, the move continues from 50.
        EXPECT_EQ(log.vecPercents.back(), 100);
        EXPECT_TRUE(std::is_sorted(log.vecPercents.begin(), log.vecPercents.end()));
    }
}

TEST_F(TransferTest, FailedInPlaceConversionLeavesTheSourceAndNoTemporaryFile) {
    const std::string strSrc = WriteRecordFile("a.dat", 1, 700000);
    // Taken before the call, because the source is the very file that a careless failure would
    // damage.
    const std::vector<unsigned char> vecBefore = ReadAll(strSrc);
    Script([](SShiftSimScript& s) {
        // The first chunk is accepted, so the failure comes after the library was given data, not
        // before any work was done.
        s.iInputFailAt = 2;
        s.iInputFailCode = 0x42;
    });
    std::string strDst;
    VIDRA::CVideoFormatTransfer transfer;
    EXPECT_EQ(transfer.Translate(strDst, strSrc, 2, "key"), 0x42);
    EXPECT_EQ(ReadAll(strSrc), vecBefore);
    // The half-made file beside the source must be gone after the failure.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"a.dat"});
}

TEST_F(TransferTest, CopyProgressRoutineMapsAMoveToFiftyToAHundred) {
    struct Case {
        LONGLONG llStreamSize;
        LONGLONG llMoved;
        int iPercent;
    };
    // The percent is 50 plus half of the moved share, in whole numbers: 500 of 1000 gives 75, and
    // 1 of 3 gives 50 + 16 = 66, rounded down. An empty file has no share to divide by and counts
    // as done, 100.
    const Case kCases[] = {{1000, 500, 75}, {1000, 0, 50}, {1000, 1000, 100}, {3, 1, 66}, {0, 0, 100}};
    PercentLog log;
    VIDRA::CVideoFormatTransfer transfer;
    transfer.SetPercentCallBack(&PercentLog::OnPercent, &log);
    for (const Case& c : kCases) {
        LARGE_INTEGER size;
        size.QuadPart = c.llStreamSize;
        LARGE_INTEGER moved;
        moved.QuadPart = c.llMoved;
        log.vecPercents.clear();
        // The routine is static and finds its object through the last argument. The expected 0 is
        // PROGRESS_CONTINUE, without which the move would stop.
        EXPECT_EQ(VIDRA::CVideoFormatTransfer::CopyProgressRoutine(size, moved, size, moved, 1, 0, nullptr, nullptr,
                                                                   &transfer),
                  0u);
        EXPECT_EQ(log.vecPercents, std::vector<int>{c.iPercent}) << c.llStreamSize << "/" << c.llMoved;
    }

    log.vecPercents.clear();
    LARGE_INTEGER size;
    size.QuadPart = 1000;
    // Neither a null object nor one without a callback may stop a move: both calls answer continue
    // and report nothing.
    EXPECT_EQ(VIDRA::CVideoFormatTransfer::CopyProgressRoutine(size, size, size, size, 1, 0, nullptr, nullptr, nullptr),
              0u);
    VIDRA::CVideoFormatTransfer silent;
    EXPECT_EQ(VIDRA::CVideoFormatTransfer::CopyProgressRoutine(size, size, size, size, 1, 0, nullptr, nullptr, &silent),
              0u);
    EXPECT_TRUE(log.vecPercents.empty());
}

TEST_F(TransferTest, TwoObjectsConvertAtTheSameTime) {
    // The formats differ on purpose: one conversion is polled while the other hands its data over,
    // so both paths run side by side.
    const std::string strA = WriteRecordFile("a.dat", 2, 200000);
    const std::string strB = WriteRecordFile("b.dat", 1, 900000);
    // Neither result can be mistaken for success if its conversion never ran.
    int iResultA = -2;
    int iResultB = -2;
    std::thread thread([&] {
        std::string strDst;
        VIDRA::CVideoFormatTransfer transfer;
        iResultA = transfer.Translate(strDst, strA, 1, "");
    });
    {
        std::string strDst;
        VIDRA::CVideoFormatTransfer transfer;
        iResultB = transfer.Translate(strDst, strB, 0, "");
    }
    // Joined before iResultA and the output are read; without it the reads would race with the
    // thread.
    thread.join();
    EXPECT_EQ(iResultA, 0);
    EXPECT_EQ(iResultB, 0);
    EXPECT_EQ(ReadAll(PathOf("a.mp4")), ExpectedOutput(0, 2, 200000));
    EXPECT_EQ(ReadAll(PathOf("b.avi")), ExpectedOutput(7, 1, 900000));
}

}  // namespace

// A decode process launched while a conversion runs must not inherit the
// record file: every descriptor of the library on it is close-on-exec.
TEST_F(TransferTest, SourceFileIsOpenedCloseOnExec) {
    // A local struct with a static function fits the plain callback pointer; pUser brings the
    // counters back.
    struct FdCheck {
        std::string strSrc;
        int iOpen = 0;       // descriptors on the source seen while the library converts
        int iInherited = 0;  // of them, those without close-on-exec
        static bool OnPercent(int iPercent, void* pUser) {
            FdCheck* p = static_cast<FdCheck*>(pUser);
            if (iPercent == 0) return true;  // the library may still hold the file itself
            // Each entry here is a link from a descriptor number to the file it is open on, so the
            // scan sees descriptors of the whole process.
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                std::error_code ec;
                // An entry that vanishes during the scan gives an empty path instead of an
                // exception and is passed over.
                if (std::filesystem::read_symlink(entry.path(), ec) != p->strSrc) continue;
                ++p->iOpen;
                const int fd = std::atoi(entry.path().filename().c_str());
                if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) ++p->iInherited;
            }
            return true;
        }
    } check;
    // With format 2 the library is polled, so the callback runs in the middle of the conversion
    // and can look at the descriptors.
    check.strSrc = WriteRecordFile("a.dat", 2, 300000);
    VIDRA::CVideoFormatTransfer transfer;
    transfer.SetPercentCallBack(&FdCheck::OnPercent, &check);
    std::string strDst;
    ASSERT_EQ(transfer.Translate(strDst, check.strSrc, 1, ""), 0);
    // Without a descriptor seen at least once, the zero below would prove nothing.
    EXPECT_GT(check.iOpen, 0);
    EXPECT_EQ(check.iInherited, 0);
}

// The system format is the 16-bit little-endian field at offset 8: a high byte
// makes another format (none that converts), whatever the low byte says.
TEST_F(TransferTest, SystemFormatIsASixteenBitLittleEndianField) {
    struct Case {
        std::uint16_t uFormat;
        const char* szCallsPattern;  // over the call letters
    };
    // For example 0x0207 lies in the file as 07 02: read as one byte it would be format 7 and be
    // polled, read as two it is 519 and matches no path.
    const Case kCases[] = {
        {7, "CSP+TR"},      // the library converts alone: polled, nothing handed over
        {8, "CSTR"},        // past the table: started and ended, nothing more
        {0x0100, "CSTR"},   // low byte 0 would hand the data over
        {0x0101, "CSTR"},   // low byte 1 would hand the data over
        {0x0207, "CSTR"},   // low byte 7 would poll
        {0x0702, "CSTR"},   // low byte 2 would let the library read the file
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("system format " + std::to_string(c.uFormat));
        vidratest::StreamShiftSim::Get().Reset();
        const std::string strSrc = WriteRecordFile("f.dat", c.uFormat, 100000);
        std::string strDst = PathOf("f.avi");
        VIDRA::CVideoFormatTransfer transfer;
        // The result is set aside; which path was taken shows in the call letters.
        transfer.Translate(strDst, strSrc, 0, "");
        SShiftSimRecord record = Record();
        EXPECT_TRUE(std::regex_match(record.szCalls, std::regex(c.szCallsPattern))) << record.szCalls;
        // Holds for every row: none of these formats gives the library a source path or data.
        EXPECT_EQ(record.bStartHadSource, 0);
        EXPECT_EQ(record.nInput, 0);
    }
}

namespace {

// Without the conversion library a conversion fails with its own code and an
// error line, makes no output, and the next conversion after the library is
// back binds it and succeeds.
TEST_F(TransferTest, AMissingConversionLibraryFailsTheConversionAloneWithItsCode) {
    const std::string strSrc = WriteRecordFile("a.dat", 1, 100000);
    // The replaced name holds for the whole process, so it has to be set back before another
    // conversion can succeed.
    VIDRA::CStreamShiftLibrary::ResetForTest("NoSuchShift.dll");
    {
        vidratest::LogCapture capture;
        std::string strDst = PathOf("gone.avi");
        VIDRA::CVideoFormatTransfer transfer;
        EXPECT_EQ(transfer.Translate(strDst, strSrc, 0, ""), 0x0E410073);
        EXPECT_FALSE(std::filesystem::exists(strDst));
        std::vector<vidratest::LogLine> vecErrors;
        for (const vidratest::LogLine& line : capture.Lines())
            if (line.level > 2) vecErrors.push_back(line);  // the loader's debug lines aside
        ASSERT_EQ(vecErrors.size(), 1u) << capture.All();
        // A missing library is logged at level 5, above the level 3 of a conversion that fails
        // inside it.
        EXPECT_EQ(vecErrors[0].level, 5);
        EXPECT_NE(vecErrors[0].text.find("[Err=0x0e410073] Translate Failed, conversion library "
                                         "NoSuchShift.dll not found"),
                  std::string::npos)
            << capture.All();
    }
    // The record can still be read because the fixture holds its own handle on the simulated
    // library, apart from the one Translate binds.
    EXPECT_STREQ(Record().szCalls, "") << "nothing reached a conversion library";
    // Null brings the usual library name back; the conversion below proves that the earlier
    // failure was not remembered.
    VIDRA::CStreamShiftLibrary::ResetForTest(nullptr);
    std::string strDst = PathOf("back.avi");
    VIDRA::CVideoFormatTransfer transfer;
    EXPECT_EQ(transfer.Translate(strDst, strSrc, 0, ""), 0);
    EXPECT_EQ(ReadAll(strDst), ExpectedOutput(7, 1, 100000));
}

}  // namespace
