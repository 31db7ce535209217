/*
 * Exercises synthetic media streams from two sides: the kmedia builders and parser called
 * in-process, and the vidra-mediagen executable run as a child process. ParseAll is the common
 * reader, feeding a stream's bytes after the header to a parser in chunks of a chosen size. The
 * library tests build bytes in memory, damage or encrypt them, and check what is read back. The
 * generator tests judge the tool by its exit status, its printed text and the file it writes,
 * which goes through ParseAll too.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/LibraryPath.h"
#include "media/FrameParser.h"
#include "media/SyntheticMedia.h"

namespace {

// uChunk must be above zero, or the loop would not advance. Data no longer than the stream header
// gives an empty result.
std::vector<kmedia::ParsedFrame> ParseAll(const std::vector<std::uint8_t>& data, std::size_t uChunk) {
    kmedia::CFrameParser parser;
    std::vector<kmedia::ParsedFrame> frames;
    for (std::size_t uPos = kmedia::kHeaderSize; uPos < data.size(); uPos += uChunk) {
        parser.Feed(data.data() + uPos, std::min(uChunk, data.size() - uPos));
        // Drained after each feed, because one large chunk can complete several frames while a
        // tiny one may complete none.
        kmedia::ParsedFrame frame;
        while (parser.Next(&frame)) frames.push_back(frame);
    }
    return frames;
}

TEST(SyntheticMedia, FramesComeBackWhateverTheChunkingAndHeaderKind) {
    struct Case {
        kmedia::HeaderKind eKind;
        const char* szMagic;
        std::size_t uChunk;
    };
    // A chunk of 1 splits every multi-byte field, and 7 cuts at shifting offsets. Only the four
    // magic bytes are compared, so the terminators of these literals don't matter.
    const Case cases[] = {{kmedia::HeaderKind::Wztb, "WZTB", 1},
                          {kmedia::HeaderKind::Qzel, "QZEL", 7},
                          {kmedia::HeaderKind::Brisal, "\x04\x04\x04\x04", 100000}};
    for (const Case& c : cases) {
        kmedia::MediaSpec spec;
        spec.uFrameCount = 12;
        spec.uFrameRate = 30;
        spec.uWidth = 640;
        spec.uHeight = 360;
        spec.llStartTimeMs = 1600000000123LL;
        spec.uKeyFrameInterval = 5;
        spec.eHeader = c.eKind;
        const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
        ASSERT_EQ(0, std::memcmp(data.data(), c.szMagic, 4));
        kmedia::HeaderKind eFound;
        ASSERT_TRUE(kmedia::DetectHeader(data.data(), data.size(), &eFound));
        EXPECT_EQ(c.eKind, eFound);
        const std::vector<kmedia::ParsedFrame> frames = ParseAll(data, c.uChunk);
        ASSERT_EQ(12u, frames.size()) << c.szMagic;
        for (std::uint32_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(i, frames[i].header.uNumber);
            // Multiplying before dividing keeps the truncation from adding up: frames 1, 2 and 3
            // fall 33, 66 and 100 ms after the start.
            EXPECT_EQ(1600000000123ULL + i * 1000 / 30, frames[i].header.ullTimestampMs);
            EXPECT_EQ(640u, frames[i].header.uWidth);
            EXPECT_EQ(360u, frames[i].header.uHeight);
            // With an interval of 5, key frames among these twelve are 0, 5 and 10.
            EXPECT_EQ(i % 5 == 0, frames[i].header.IsKeyFrame());
            EXPECT_TRUE(kmedia::PayloadIsClear(i, frames[i].payload.data(), frames[i].payload.size()));
        }
    }
}

TEST(SyntheticMedia, DamagedBytesAreSkippedAndBadHeadersRefused) {
    kmedia::MediaSpec spec;
    spec.uFrameCount = 3;
    std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    const std::size_t uFrame = kmedia::kFrameHeaderSize + spec.uPayloadSize;
    // Garbage before the second frame, and a frame whose size field is absurd.
    data.insert(data.begin() + kmedia::kHeaderSize + uFrame, {0x4B, 0x56, 0x46, 0x52, 1, 2, 3});
    // Only a header, with no payload behind it. A parser that waited for the 0x7FFFFFFF bytes it
    // announces would never deliver the last real frame.
    std::vector<std::uint8_t> huge(kmedia::kFrameHeaderSize);
    kmedia::FrameHeader bad;
    bad.uWidth = bad.uHeight = 16;
    bad.uPayloadSize = 0x7FFFFFFF;
    kmedia::WriteFrameHeader(bad, huge.data());
    // One frame length back from the end is where the last frame starts, so the bad header lands
    // between the second and third frames.
    data.insert(data.end() - static_cast<long>(uFrame), huge.begin(), huge.end());
    // Seven garbage bytes can't fit in one chunk of 5, so skipping them has to work across feeds.
    const std::vector<kmedia::ParsedFrame> frames = ParseAll(data, 5);
    ASSERT_EQ(3u, frames.size());
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(i, frames[i].header.uNumber);

    kmedia::HeaderKind eKind;
    // Differs from a known magic only in its last byte; the second call below passes too few bytes
    // for a magic.
    const std::uint8_t abyOther[] = {'W', 'Z', 'T', 'X'};
    EXPECT_FALSE(kmedia::DetectHeader(abyOther, sizeof(abyOther), &eKind));
    EXPECT_FALSE(kmedia::DetectHeader(abyOther, 3, &eKind));
}

TEST(SyntheticMedia, OnlyTheRightKeyClearsAnEncryptedPayload) {
    kmedia::MediaSpec spec;
    spec.uFrameCount = 2;
    spec.strKey = std::string(16, 'k');
    const std::vector<std::uint8_t> header = kmedia::MakeHeader(spec);
    EXPECT_EQ(1u, kmedia::HeaderKeyType(header.data(), header.size()));
    // The frame number 1 used here must also be given to ApplyKey and PayloadIsClear below.
    std::vector<std::uint8_t> frame = kmedia::MakeFrame(spec, 1);
    kmedia::FrameHeader parsed;
    ASSERT_TRUE(kmedia::ReadFrameHeader(frame.data(), frame.size(), &parsed));
    EXPECT_TRUE(parsed.IsEncrypted());
    std::uint8_t* pPayload = frame.data() + kmedia::kFrameHeaderSize;
    EXPECT_FALSE(kmedia::PayloadIsClear(1, pPayload, parsed.uPayloadSize));
    // ApplyKey works in place, so the wrong key is tried on a copy and the encrypted bytes stay
    // intact for the right one.
    std::vector<std::uint8_t> wrong(pPayload, pPayload + parsed.uPayloadSize);
    kmedia::ApplyKey(std::string(16, 'x'), 1, wrong.data(), wrong.size());
    EXPECT_FALSE(kmedia::PayloadIsClear(1, wrong.data(), wrong.size()));
    kmedia::ApplyKey(spec.strKey, 1, pPayload, parsed.uPayloadSize);
    EXPECT_TRUE(kmedia::PayloadIsClear(1, pPayload, parsed.uPayloadSize));
}

TEST(SyntheticMedia, PackedTimesKeepTheSecond) {
    // The packing holds the years 2000 to 2063.
    for (std::int64_t llSeconds : {946684800LL, 1700000000LL, 2145916799LL, 2966371199LL})
        EXPECT_EQ(llSeconds, kmedia::UnpackTime(kmedia::PackTime(llSeconds))) << llSeconds;
}

// Returns the tool's exit status, 127 if it could not be executed, or -1 if it did not exit
// normally.
int RunGenerator(const std::vector<std::string>& args) {
    const std::string strTool = Base::GetLibraryPath("Vidra.dll", 0) + "/vidra-mediagen";
    // Holds borrowed pointers into strTool and args, ended by the null that execv requires.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strTool.c_str()));
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        execv(strTool.c_str(), argv.data());
        // Reached only when execv fails. _exit ends the child without running exit handlers or
        // flushing stdio buffers copied from the parent, and keeps it from carrying on with the
        // tests.
        _exit(127);
    }
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

TEST(MediaGenerator, ShortAndLongHelpPrintTheUsage) {
    const std::string strTool = Base::GetLibraryPath("Vidra.dll", 0) + "/vidra-mediagen";
    for (const char* szFlag : {"-h", "--help"}) {
        // Quotes keep a path with spaces in one piece. Dropping stderr means the usage text must
        // arrive on stdout to be found.
        const std::string strCommand = "'" + strTool + "' " + szFlag + " 2>/dev/null";
        std::FILE* pOut = popen(strCommand.c_str(), "r");
        ASSERT_NE(nullptr, pOut) << szFlag;
        std::string strText;
        char szBuf[256];
        while (std::fgets(szBuf, sizeof(szBuf), pOut) != nullptr) strText += szBuf;
        const int iStatus = pclose(pOut);
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << szFlag;
        EXPECT_NE(std::string::npos, strText.find("usage: vidra-mediagen [--frames N]")) << szFlag << ": " << strText;
    }
}

TEST(MediaGenerator, WritesWhatItIsAskedForAndRefusesBadArguments) {
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string strPath = testing::TempDir() + "/mediagen_" + std::to_string(getpid()) + ".kv";
    ASSERT_EQ(0, RunGenerator({"--frames", "8", "--rate", "10", "--size", "320x240", "--start", "1500000000000",
                               "--header", "qzel", "--key", std::string(32, 'z'), "--out", strPath}));
    std::ifstream file(strPath, std::ios::binary);
    // The extra parentheses around the first argument stop this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed before the assertions, which may leave the test early, and so that the final check
    // can tell whether a refused run created it.
    std::remove(strPath.c_str());
    ASSERT_GE(data.size(), kmedia::kHeaderSize);
    EXPECT_EQ(0, std::memcmp(data.data(), "QZEL", 4));
    const std::vector<kmedia::ParsedFrame> frames = ParseAll(data, 4096);
    ASSERT_EQ(8u, frames.size());
    // At 10 frames a second, frame 7 comes 7 * 1000 / 10 = 700 ms after the start.
    EXPECT_EQ(1500000000700ULL, frames[7].header.ullTimestampMs);
    EXPECT_EQ(320u, frames[7].header.uWidth);
    EXPECT_TRUE(frames[7].header.IsEncrypted());

    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "8"},                                      // no output
        {"--size", "320", "--out", strPath},                    // no height
        {"--rate", "0", "--out", strPath},                      // no rate
        {"--key", "short", "--out", strPath},                   // neither 16 nor 32 bytes
        {"--header", "mp4", "--out", strPath},                  // unknown kind
        {"--frames", "-1", "--out", strPath},                   // negative count
        {"--out", "/nonexistent-dir/x.kv"},                     // cannot be written (status 1)
    };
    // Only the last entry expects status 1, the others 2, so new bad-argument cases belong before
    // it.
    for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(i + 1 == bad.size() ? 1 : 2, RunGenerator(bad[i])) << i;
    EXPECT_NE(0, access(strPath.c_str(), F_OK));
}

}  // namespace
