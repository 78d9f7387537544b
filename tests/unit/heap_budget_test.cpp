// A thread's heap budget: what the thread holds at once is counted, blocks past the budget are
// refused, and the filter reports a library that would take more as Out of memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "hostile_libraries.h"
#include "picture.h"
#include "platform/hooks/heap_budget.h"
#include "writer.h"

namespace {

constexpr size_t MiB = size_t(1) << 20;

TEST(HeapBudget, HoldsAThreadToItsBudget)
{
    void *before = std::malloc(4 * MiB);  // made before the budget: freeing it gives no room
    const PlatformHeapBudget budget(8 * MiB);
    std::free(before);
    void *a = std::malloc(5 * MiB);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::malloc(5 * MiB), nullptr);
    EXPECT_EQ(std::calloc(5, MiB), nullptr);
    if (void *failed = std::realloc(a, 9 * MiB)) {
        ADD_FAILURE() << "a block grown past the budget";
        a = failed;
    }
    void *grown = std::realloc(a, 7 * MiB);
    ASSERT_NE(grown, nullptr) << "growing a block counts only what it grows by";
    a = grown;
    std::thread([] {
        void *other = std::malloc(16 * MiB);
        EXPECT_NE(other, nullptr) << "another thread has no budget";
        std::free(other);
    }).join();
    std::free(a);
    void *b = std::malloc(7 * MiB);
    EXPECT_NE(b, nullptr) << "a freed block gives its room back";
    std::free(b);
    EXPECT_GE(budget.Peak(), 7 * MiB);
    EXPECT_LT(budget.Peak(), 8 * MiB);
}

TEST(HeapBudget, BombIsOutOfMemory)
{
    kw::TempFile bomb(kw::Bomb().Build());
    kw::Ops ops;
    ops.PenColor(0, 0, 200).Rectangle(0x03, 0, 0, 50, 40).End();
    kw::TempFile plain(kw::Library("KQA", "Plain").Add("g", kw::PackedRecord(ops.bytes)).Build());
    const PlatformHeapBudget budget(64 * MiB);
    try {
        ImportPicture(bomb.Path(), 0, nullptr);
        ADD_FAILURE() << "the bomb was read";
    } catch (FilterError code) {
        EXPECT_EQ(code, OutOfMemory);
    }
    EXPECT_LT(budget.Peak(), 64 * MiB);
    EXPECT_FALSE(ImportPicture(plain.Path(), 0, nullptr).metafileBits.empty());
}

}  // namespace
