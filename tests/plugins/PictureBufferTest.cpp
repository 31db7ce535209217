// CPictureBuffer: every lease is zeros, whatever the shot before wrote in or
// past the size it reported, held beside another lease or larger than before;
// the kept block is reused, keeps at most its cleared pages resident, and no
// block or fresh lease stays mapped once it is done with.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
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

// True when no page of [p, p + uSize) is mapped any more (mincore refuses an
// unmapped range with ENOMEM).
bool Unmapped(const BYTE* p, std::size_t uSize) {
    std::vector<unsigned char> pages(uSize / 4096 + 1);
    errno = 0;
    return ::mincore(const_cast<BYTE*>(p), uSize, pages.data()) == -1 && errno == ENOMEM;
}

// The number of resident pages in [p, p + uSize).
std::size_t ResidentPages(const BYTE* p, std::size_t uSize) {
    const std::size_t uPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((uSize + uPage - 1) / uPage);
    if (::mincore(const_cast<BYTE*>(p), uSize, pages.data()) != 0) return pages.size() + 1;
    return static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char c) { return c & 1; }));
}

TEST(PictureBufferTest, TheKeptBlockIsReusedKeepsOnlyItsClearedPagesAndNothingStaysMapped) {
    const BYTE* pKept = nullptr;
    const BYTE* pFresh = nullptr;
    const BYTE* pSmall = nullptr;
    {
        CPictureBuffer buffer;
        {
            CPictureBuffer::CLease small = buffer.Take(4096 * 3);
            pSmall = small.Data();
        }
        {
            // A larger picture replaces the block; the smaller one is unmapped.
            CPictureBuffer::CLease lease = buffer.Take(kSize);
            pKept = lease.Data();
            ASSERT_NE(nullptr, pKept);
            std::memset(lease.Data(), 0xA5, kSize);
            lease.SetUsed(kSize);
        }
        EXPECT_TRUE(Unmapped(pSmall, 4096 * 3));
        // Past the cleared megabyte every page went back to the kernel.
        EXPECT_EQ(0u, ResidentPages(pKept + CPictureBuffer::kKeptBytes, kSize - CPictureBuffer::kKeptBytes));
        {
            // The same size again, and again after a lease beside it: the kept block.
            CPictureBuffer::CLease again = buffer.Take(kSize);
            EXPECT_EQ(pKept, again.Data());
            CPictureBuffer::CLease beside = buffer.Take(kSize);
            pFresh = beside.Data();
            ASSERT_NE(nullptr, pFresh);
            EXPECT_NE(pKept, pFresh);
        }
        EXPECT_TRUE(Unmapped(pFresh, kSize));
        CPictureBuffer::CLease last = buffer.Take(kSize);
        EXPECT_EQ(pKept, last.Data());
    }
    // The buffer's end unmaps its block.
    EXPECT_TRUE(Unmapped(pKept, kSize));
}

}  // namespace
