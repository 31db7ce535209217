// CPictureBuffer: every lease is zeros, whatever the shot before wrote in or
// past the size it reported, held beside another lease or larger than before;
// the kept block is reused, keeps at most its cleared pages resident, and no
// block or fresh lease stays mapped once it is done with.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/PictureBuffer.h"

namespace {

constexpr std::size_t kSize = 3u << 20;  // past what a kept block keeps cleared

bool AllZero(const BYTE* p, std::size_t uSize) {
    return std::all_of(p, p + uSize, [](BYTE b) { return b == 0; });
}

// A shot that wrote the whole buffer and reported uUsed bytes of it.
void Scribble(CPictureBuffer& buffer, std::size_t uSize, std::size_t uUsed, bool bReport) {
    CPictureBuffer::CLease lease = buffer.Take(uSize);
    ASSERT_NE(nullptr, lease.Data());
    ASSERT_TRUE(AllZero(lease.Data(), uSize));
    std::memset(lease.Data(), 0xA5, uSize);
    if (bReport) lease.SetUsed(uUsed);
}

TEST(PictureBufferTest, EveryLeaseIsZerosWhateverTheShotBeforeWrote) {
    struct Case {
        const char* szCase;
        std::size_t uUsed;
        bool bReport;
    };
    const Case cases[] = {
        {"no size reported (a failed shot)", 0, false},
        {"nothing reported", 0, true},
        {"one byte", 1, true},
        {"a page less one byte", 4095, true},
        {"a page and a byte", 4097, true},
        {"a JPEG's size", 37422, true},
        {"past the cleared megabyte", (1u << 20) + 5000, true},
        {"the whole buffer", kSize, true},
    };
    CPictureBuffer buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCase);
        Scribble(buffer, kSize, c.uUsed, c.bReport);
        CPictureBuffer::CLease next = buffer.Take(kSize);
        ASSERT_NE(nullptr, next.Data());
        EXPECT_TRUE(AllZero(next.Data(), kSize));
    }
}

TEST(PictureBufferTest, ALeaseTakenWhileAnotherIsHeldIsZerosOfItsOwn) {
    CPictureBuffer buffer;
    Scribble(buffer, kSize, 100, true);
    {
        CPictureBuffer::CLease first = buffer.Take(kSize);
        CPictureBuffer::CLease second = buffer.Take(kSize);
        ASSERT_NE(nullptr, first.Data());
        ASSERT_NE(nullptr, second.Data());
        EXPECT_NE(first.Data(), second.Data());
        EXPECT_TRUE(AllZero(second.Data(), kSize));
        std::memset(first.Data(), 0x5A, kSize);
        std::memset(second.Data(), 0x5A, kSize);
        first.SetUsed(10);
        second.SetUsed(10);
    }
    CPictureBuffer::CLease next = buffer.Take(kSize);
    ASSERT_NE(nullptr, next.Data());
    EXPECT_TRUE(AllZero(next.Data(), kSize));
}

TEST(PictureBufferTest, ALargerPictureThanBeforeGetsZerosThroughout) {
    CPictureBuffer buffer;
    Scribble(buffer, 4096 * 3, 4096 * 3, true);
    Scribble(buffer, kSize, kSize, true);
    Scribble(buffer, 4096, 100, true);
    CPictureBuffer::CLease next = buffer.Take(kSize * 2);
    ASSERT_NE(nullptr, next.Data());
    EXPECT_TRUE(AllZero(next.Data(), kSize * 2));
    EXPECT_EQ(nullptr, buffer.Take(0).Data());
}

// The process's mapped address space, in KiB (VmSize).
long MappedKiB() {
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.rfind("VmSize:", 0) == 0) return std::stol(strLine.substr(7));
    return -1;
}

// The number of resident pages in [p, p + uSize).
std::size_t ResidentPages(const BYTE* p, std::size_t uSize) {
    const std::size_t uPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((uSize + uPage - 1) / uPage);
    if (::mincore(const_cast<BYTE*>(p), uSize, pages.data()) != 0) return pages.size() + 1;
    return static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char c) { return c & 1; }));
}

TEST(PictureBufferTest, TheKeptBlockIsReusedKeepsOnlyItsClearedPagesAndNothingStaysMapped) {
    {
        CPictureBuffer buffer;
        const BYTE* pKept = nullptr;
        {
            CPictureBuffer::CLease lease = buffer.Take(kSize);
            pKept = lease.Data();
            ASSERT_NE(nullptr, pKept);
            std::memset(lease.Data(), 0xA5, kSize);
            lease.SetUsed(kSize);
        }
        // Past the cleared megabyte every page went back to the kernel.
        EXPECT_EQ(0u, ResidentPages(pKept + CPictureBuffer::kKeptBytes, kSize - CPictureBuffer::kKeptBytes));
        {
            // The same size again, and again after a lease beside it: the kept block.
            CPictureBuffer::CLease again = buffer.Take(kSize);
            EXPECT_EQ(pKept, again.Data());
            CPictureBuffer::CLease beside = buffer.Take(kSize);
            ASSERT_NE(nullptr, beside.Data());
            EXPECT_NE(pKept, beside.Data());
        }
        CPictureBuffer::CLease last = buffer.Take(kSize);
        EXPECT_EQ(pKept, last.Data());
    }
    // A replaced block, a fresh lease and the buffer's own block are unmapped
    // once done with: 200 rounds of each would map 1.4 GB if one of them stayed.
    // (Measured as address space, since a freed address may be mapped again
    // by anyone at once.)
    const long lBefore = MappedKiB();
    ASSERT_GT(lBefore, 0);
    for (int i = 0; i < 200; ++i) {
        CPictureBuffer buffer;
        { CPictureBuffer::CLease small = buffer.Take(1u << 20); }
        { CPictureBuffer::CLease larger = buffer.Take(kSize); }
        CPictureBuffer::CLease held = buffer.Take(kSize);
        CPictureBuffer::CLease fresh = buffer.Take(kSize);
        ASSERT_NE(nullptr, fresh.Data());
    }
    EXPECT_LT(MappedKiB() - lBefore, 64L * 1024);
}

}  // namespace
