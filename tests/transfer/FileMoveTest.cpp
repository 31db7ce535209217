// The kernel stand-in's move with progress: rename within a file system, copy
// across file systems, replace rules and a routine that stops the move.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "TransferFixture.h"
#include "win/FileMove.h"

namespace {

using vidratest::ReadAll;
using vidratest::WriteAll;

// Drives MoveFileWithProgress on real files and checks both what is left on disk and which
// progress calls were made. The fixture makes a folder under /tmp and, when a test asks for it, a
// second one under /dev/shm, which decides whether a move can be a rename or has to be a copy.
// MoveLog travels through the move as user data: its routine stores a Report per call and picks
// its answer from the number of calls so far. TearDown removes both folders with whatever a test
// left in them.
struct Report {
    LONGLONG llTotal;
    LONGLONG llDone;
    DWORD dwReason;
};

// Records each call; answers `dwAnswer` from call number `iAnswerAt` (1-based) on.
struct MoveLog {
    std::vector<Report> vecReports;
    // Zero means that the routine always answers continue.
    int iAnswerAt = 0;
    DWORD dwAnswer = PROGRESS_CONTINUE;

    // Static, because the move takes a plain function pointer; the log comes back through pData.
    static DWORD Routine(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER streamSize, LARGE_INTEGER streamDone,
                         DWORD dwStream, DWORD dwReason, HANDLE, HANDLE, LPVOID pData) {
        MoveLog* pLog = static_cast<MoveLog*>(pData);
        // The file is moved as a single stream, so the stream's figures equal those of the whole
        // file and its number is 1.
        EXPECT_EQ(total.QuadPart, streamSize.QuadPart);
        EXPECT_EQ(done.QuadPart, streamDone.QuadPart);
        EXPECT_EQ(dwStream, 1u);
        pLog->vecReports.push_back({total.QuadPart, done.QuadPart, dwReason});
        // The report is stored first, so the size is this call's own number: with iAnswerAt 3,
        // calls 1 and 2 continue and call 3 gives dwAnswer.
        return pLog->iAnswerAt != 0 && static_cast<int>(pLog->vecReports.size()) >= pLog->iAnswerAt
                   ? pLog->dwAnswer
                   : PROGRESS_CONTINUE;
    }
};

class FileMoveTest : public ::testing::Test {
protected:
    void SetUp() override { m_strDir = MakeDir("/tmp"); }
    void TearDown() override {
        for (const std::string& strDir : {m_strDir, m_strOtherDir}) {
            // The error code overload keeps a failed removal from throwing out of the cleanup. The
            // second folder's name is empty in tests that never asked for it.
            std::error_code ec;
            if (!strDir.empty()) std::filesystem::remove_all(strDir, ec);
        }
    }

    static std::string MakeDir(const std::string& strParent) {
        std::string strTemplate = strParent + "/vidra-move-XXXXXX";
        // mkdtemp overwrites the six X in place, so it needs the string's own writable buffer. An
        // empty result means that no folder was made.
        return mkdtemp(&strTemplate[0]) != nullptr ? strTemplate : std::string();
    }

    // A folder on another file system than m_strDir, or empty.
    std::string OtherFileSystemDir() {
        struct stat stHere;
        struct stat stShm;
        // Equal device numbers mean one file system, where a plain rename would work and the copy
        // path would not be reached. A missing /dev/shm gives an empty result too, on which the
        // caller skips its test.
        if (::stat(m_strDir.c_str(), &stHere) != 0 || ::stat("/dev/shm", &stShm) != 0 ||
            stHere.st_dev == stShm.st_dev)
            return std::string();
        // Kept in the member so that TearDown finds the folder.
        m_strOtherDir = MakeDir("/dev/shm");
        return m_strOtherDir;
    }

    static std::vector<unsigned char> Bytes(std::size_t uLen) {
        std::vector<unsigned char> vec(uLen);
        // i * 13 alone repeats every 256 bytes; the second term shifts the pattern by one every
        // 4093 bytes, so byte 0 is 0 but byte 4096 is 1, and misplaced blocks show up.
        for (std::size_t i = 0; i < uLen; ++i) vec[i] = static_cast<unsigned char>(i * 13 + i / 4093);
        return vec;
    }

    std::string m_strDir;
    std::string m_strOtherDir;
};

TEST_F(FileMoveTest, RenameReportsNothingThenEverythingAndTakesWindowsSeparators) {
    const std::vector<unsigned char> vecData = Bytes(5000);
    WriteAll(m_strDir + "/a.bin", vecData);
    MoveLog log;
    ASSERT_EQ(MoveFileWithProgress((m_strDir + "\\a.bin").c_str(), (m_strDir + "\\b.bin").c_str(), &MoveLog::Routine,
                                   &log, MOVEFILE_COPY_ALLOWED),
              TRUE);
    // On Linux a backslash is an ordinary file name character, so finding the result under the
    // slash path proves that the separators were converted.
    EXPECT_FALSE(std::filesystem::exists(m_strDir + "/a.bin"));
    EXPECT_EQ(ReadAll(m_strDir + "/b.bin"), vecData);
    // A rename copies no bytes, hence two calls: one at 0 and one at 5000 of 5000.
    ASSERT_EQ(log.vecReports.size(), 2u);
    EXPECT_EQ(log.vecReports[0].llDone, 0);
    EXPECT_EQ(log.vecReports[0].dwReason, CALLBACK_STREAM_SWITCH);
    EXPECT_EQ(log.vecReports[1].llDone, 5000);
    EXPECT_EQ(log.vecReports[1].llTotal, 5000);
    EXPECT_EQ(log.vecReports[1].dwReason, CALLBACK_CHUNK_FINISHED);
}

TEST_F(FileMoveTest, ExistingDestinationIsReplacedOnlyWhenAsked) {
    WriteAll(m_strDir + "/a.bin", Bytes(10));
    WriteAll(m_strDir + "/b.bin", {1, 2, 3});
    // Cleared so that the EEXIST below can only come from this call.
    errno = 0;
    EXPECT_EQ(MoveFileWithProgress((m_strDir + "/a.bin").c_str(), (m_strDir + "/b.bin").c_str(), nullptr, nullptr, 0),
              FALSE);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(m_strDir + "/b.bin"), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(std::filesystem::exists(m_strDir + "/a.bin"));

    EXPECT_EQ(MoveFileWithProgress((m_strDir + "/a.bin").c_str(), (m_strDir + "/b.bin").c_str(), nullptr, nullptr,
                                   MOVEFILE_REPLACE_EXISTING),
              TRUE);
    EXPECT_EQ(ReadAll(m_strDir + "/b.bin"), Bytes(10));

    EXPECT_EQ(MoveFileWithProgress((m_strDir + "/missing").c_str(), (m_strDir + "/c.bin").c_str(), nullptr, nullptr,
                                   MOVEFILE_REPLACE_EXISTING),
              FALSE);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileMoveTest, RoutineThatCancelsLeavesTheSourceInPlace) {
    WriteAll(m_strDir + "/a.bin", Bytes(100));
    MoveLog log;
    // Call 1 is the report at 0 bytes, before the rename, so a cancel there leaves nothing to
    // undo.
    log.iAnswerAt = 1;
    log.dwAnswer = PROGRESS_CANCEL;
    EXPECT_EQ(MoveFileWithProgress((m_strDir + "/a.bin").c_str(), (m_strDir + "/b.bin").c_str(), &MoveLog::Routine,
                                   &log, MOVEFILE_REPLACE_EXISTING),
              FALSE);
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_EQ(ReadAll(m_strDir + "/a.bin"), Bytes(100));
    EXPECT_FALSE(std::filesystem::exists(m_strDir + "/b.bin"));
}

TEST_F(FileMoveTest, AcrossFileSystemsTheFileIsCopiedInChunksWhenAllowed) {
    const std::string strOther = OtherFileSystemDir();
    if (strOther.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
    // 3145745 bytes: in chunks of 1 MiB, three full ones and a last one of 17 bytes, which are the
    // four chunks counted below.
    const std::size_t uSize = 3 * (1u << 20) + 17;
    const std::vector<unsigned char> vecData = Bytes(uSize);
    const std::string strFrom = strOther + "/a.bin";
    const std::string strTo = m_strDir + "/a.bin";

    WriteAll(strFrom, vecData);
    // Leave to replace is not leave to copy: without MOVEFILE_COPY_ALLOWED the move ends with
    // EXDEV.
    EXPECT_EQ(MoveFileWithProgress(strFrom.c_str(), strTo.c_str(), nullptr, nullptr, MOVEFILE_REPLACE_EXISTING),
              FALSE);
    EXPECT_EQ(errno, EXDEV);

    // Stopped after the second chunk: no partial copy stays, the source does.
    MoveLog stopped;
    // Call 1 is the start and calls 2 and 3 follow a chunk each, so the stop comes when a partial
    // copy already exists.
    stopped.iAnswerAt = 3;
    stopped.dwAnswer = PROGRESS_STOP;
    EXPECT_EQ(MoveFileWithProgress(strFrom.c_str(), strTo.c_str(), &MoveLog::Routine, &stopped,
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED),
              FALSE);
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_FALSE(std::filesystem::exists(strTo));
    EXPECT_EQ(ReadAll(strFrom), vecData);

    MoveLog log;
    // The same source serves again, which works because the stopped move left it whole.
    ASSERT_EQ(MoveFileWithProgress(strFrom.c_str(), strTo.c_str(), &MoveLog::Routine, &log,
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH),
              TRUE);
    EXPECT_EQ(ReadAll(strTo), vecData);
    EXPECT_FALSE(std::filesystem::exists(strFrom));
    ASSERT_EQ(log.vecReports.size(), 5u);  // the start, then four chunks
    EXPECT_EQ(log.vecReports.front().llDone, 0);
    for (std::size_t i = 1; i < log.vecReports.size(); ++i) {
        // Strictly greater, so a report without new bytes would fail too.
        EXPECT_GT(log.vecReports[i].llDone, log.vecReports[i - 1].llDone);
        EXPECT_EQ(log.vecReports[i].dwReason, CALLBACK_CHUNK_FINISHED);
        EXPECT_EQ(log.vecReports[i].llTotal, static_cast<LONGLONG>(uSize));
    }
    EXPECT_EQ(log.vecReports.back().llDone, static_cast<LONGLONG>(uSize));
}

}  // namespace
