// The recording's buffer: its bytes survive every growth, small blocks that move and large ones
// that are remapped, and keep their place within a cache line that hosts rely on to write them
// quickly after the placeable header.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/byte_buffer.h"
#include "platform/hooks/failure_injection.h"

namespace {

bool InPhase(const ByteBuffer &buffer)
{
    return reinterpret_cast<uintptr_t>(buffer.data()) % ByteBuffer::Line == ByteBuffer::Phase;
}

uint8_t Pattern(size_t i) { return static_cast<uint8_t>(i * 7 + i / 251); }

TEST(ByteBuffer, BytesAndTheirPhaseSurviveEveryGrowth)
{
    ByteBuffer buffer;
    std::vector<std::vector<uint8_t>> others;
    // Grown a few bytes at a time from nothing to 12 MB, by half again as the recorder grows
    // it, and with small blocks among them, which the heap may move to another line.
    while (buffer.size() < (size_t{12} << 20)) {
        const size_t n = 1 + buffer.size() / 3;
        const size_t needed = buffer.size() + n;
        if (needed > buffer.capacity()) {
            ASSERT_TRUE(buffer.Reserve(needed > 4096 ? needed * 3 / 2 : needed));
        }
        ASSERT_TRUE(InPhase(buffer)) << buffer.size();
        const size_t from = buffer.size();
        uint8_t *at = buffer.Extend(n);
        for (size_t i = 0; i < n; ++i)
            at[i] = Pattern(from + i);
        // Other blocks after it, so that a small one moves instead of growing where it is.
        others.emplace_back(from % 97 + 1);
    }
    for (size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ(buffer.data()[i], Pattern(i)) << i;
}

TEST(ByteBuffer, AFailedReserveChangesNothing)
{
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(100));
    uint8_t *at = buffer.Extend(100);
    for (size_t i = 0; i < 100; ++i)
        at[i] = Pattern(i);
    const uint8_t *before = buffer.data();
    PlatformFailCalls(CallHeap, 1);
    EXPECT_FALSE(buffer.Reserve(size_t{1} << 20));
    PlatformClearFailures();
    EXPECT_FALSE(buffer.Reserve(SIZE_MAX - 10));
    EXPECT_EQ(buffer.data(), before);
    EXPECT_EQ(buffer.capacity(), 100u);
    ASSERT_EQ(buffer.size(), 100u);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(buffer.data()[i], Pattern(i)) << i;

    ByteBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.data(), before);
    EXPECT_TRUE(InPhase(moved));
    EXPECT_EQ(buffer.data(), nullptr);
}

}  // namespace
