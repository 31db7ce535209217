// CPictureBuffer: every lease is zeros, whatever the shot before wrote in or
// past the size it reported, held beside another lease or larger than before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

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

}  // namespace
