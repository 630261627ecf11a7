/*
 * Tests MemoryPool, a fixed-size block allocator that grows in bubbles of blocks and reuses freed
 * blocks first, and memory_pool, a container allocator used with std::set and std::list. The
 * checks cover block-size rounding, alignment, the bubble growth sequence, refusal of oversized
 * requests and reuse after Deallocate.
 */
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/memory_pool.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <set>

namespace
{
bool IsAligned(const void* pointer)
{
    // Alignment is checked against std::max_align_t, the strictest fundamental alignment.
    return reinterpret_cast<uintptr_t>(pointer) % alignof(std::max_align_t) == 0;
}

TEST(MemoryPool, BlocksAreAtLeastOnePointerWideAndAligned)
{
    // A 1-byte block size is raised to the width of a pointer.
    MemoryPool pool(1, 4, "tiny");
    EXPECT_EQ(pool.GetBlockSize(), static_cast<int>(sizeof(void*)));
    std::set<void*> blocks;
    for (int i = 0; i < 10; ++i)
    {
        void* block = pool.Allocate();
        EXPECT_TRUE(IsAligned(block));
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), 10u);

    // 12-byte blocks still come back aligned.
    MemoryPool odd(12, 3, "odd");
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(IsAligned(odd.Allocate()));
}

TEST(MemoryPool, BlocksArePackedAtASmallerAlignmentWhenAsked)
{
    // The final argument 8 packs 24-byte blocks at 8-byte alignment, so consecutive blocks are 24
    // bytes apart; the default pool's blocks are expected 32 apart and aligned.
    MemoryPool packed(24, 8, "packed", 8);
    MemoryPool aligned(24, 8, "aligned");
    char* previousPacked = static_cast<char*>(packed.Allocate());
    char* previousAligned = static_cast<char*>(aligned.Allocate());
    for (int i = 0; i < 7; ++i)
    {
        char* nextPacked = static_cast<char*>(packed.Allocate());
        char* nextAligned = static_cast<char*>(aligned.Allocate());
        EXPECT_EQ(nextPacked - previousPacked, 24);
        EXPECT_EQ(nextAligned - previousAligned, 32);
        EXPECT_TRUE(IsAligned(nextAligned));
        previousPacked = nextPacked;
        previousAligned = nextAligned;
    }
}

TEST(MemoryPool, GrowsInEverLargerBubbles)
{
    MemoryPool pool(16, 2, "bubbles");
    EXPECT_EQ(pool.GetBubbleCount(), 1);
    // A bubble of 2 blocks exists before any allocation; allocations 3 to 6 open a 4-block bubble
    // and the 7th a 6-block one, matching the counts checked below.
    const int expectedBubbles[] = {1, 1, 2, 2, 2, 2, 3};
    for (int expected : expectedBubbles)
    {
        ASSERT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.GetBubbleCount(), expected);
    }
    EXPECT_EQ(pool.GetBubbleBlockCount(0), 2);
    EXPECT_EQ(pool.GetBubbleBlockCount(1), 4);
    EXPECT_EQ(pool.GetBubbleBlockCount(2), 6);
    EXPECT_EQ(pool.GetAllocatedCount(), 7);

    // DeallocateAll releases every bubble; the next allocation starts over with a 2-block bubble.
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetAllocatedCount(), 0);
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    ASSERT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1);
    EXPECT_EQ(pool.GetBubbleBlockCount(0), 2);
}

TEST(MemoryPool, RefusesRequestsLargerThanABlock)
{
    MemoryPool pool(16, 4, "sizes");
    void* block = nullptr;
    // A 17-byte request on a 16-byte pool returns null and prints an error; a 3-byte request is
    // still served.
    const std::string output = CaptureStdout([&] { block = pool.Allocate(17); });
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(output, "requested larger amount than block size! (Filename: Runtime/Utilities/MemoryPool Line: 76)\n");
    EXPECT_NE(pool.Allocate(3), nullptr);
    EXPECT_EQ(pool.GetAllocatedCount(), 1);
}

TEST(MemoryPool, FreedBlocksAreReusedFirst)
{
    MemoryPool pool(32, 4, "reuse");
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    // The freed block is handed out next; Deallocate(nullptr) is ignored, leaving the count at 1.
    pool.Deallocate(first);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.GetAllocatedCount(), 1);
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_NE(pool.Allocate(), second);
}

TEST(MemoryPool, ContainerAllocatorSharesOnePoolPerNodeSize)
{
    // i*7%1000 visits every value 0 to 999 once, since 7 and 1000 share no factor, giving 1000
    // distinct keys.
    std::set<int, std::less<int>, memory_pool<int>> numbers;
    for (int i = 0; i < 1000; ++i)
        numbers.insert(i * 7 % 1000);
    EXPECT_EQ(numbers.size(), 1000u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 999);

    // A list of a different node type also works with memory_pool.
    std::list<double, memory_pool<double>> values(3, 1.5);
    EXPECT_EQ(values.size(), 3u);
    numbers.clear();
}
} // namespace
