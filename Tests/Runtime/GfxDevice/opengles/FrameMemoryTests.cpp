#include "Runtime/GfxDevice/opengles/FrameMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr size_t kBlock = 64 * 1024;

// Steps from each request to the next: the bytes between their starts, or kElsewhere for a request
// that does not follow the one before (it starts another block).
constexpr long kElsewhere = -1;

long Aligned(size_t bytes)
{
    return static_cast<long>((bytes + 15) & ~size_t{15});
}

// Requests are rounded up to 16 bytes and laid end to end; one that does not fit the rest of its block
// starts the next; after present the same requests get the same memory.
TEST(FrameMemoryTest, RequestsLieEndToEndAndFrameAfterFrameInTheSameMemory)
{
    struct Case
    {
        std::vector<size_t> sizes;
        std::vector<long> steps;
    };
    const Case cases[] = {
        {{1, 16, 17, 0, 5}, {16, 16, 32, 0}},
        {{kBlock - 16, 16, 1}, {kBlock - 16, kElsewhere}},
        {{kBlock - 32, 48, 16}, {kElsewhere, 48}},
    };
    for (const Case& c : cases)
    {
        FrameMemory memory;
        std::vector<unsigned char*> first;
        for (size_t bytes : c.sizes)
        {
            first.push_back(memory.Allocate(bytes));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(first.back()) % 16, 0u);
        }
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const long step = static_cast<long>(reinterpret_cast<uintptr_t>(first[i + 1]) -
                                                reinterpret_cast<uintptr_t>(first[i]));
            if (c.steps[i] == kElsewhere)
                EXPECT_NE(step, Aligned(c.sizes[i])) << "request " << i + 1;
            else
                EXPECT_EQ(step, c.steps[i]) << "request " << i + 1;
        }
        memory.Reset();
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(memory.Allocate(c.sizes[i]), first[i]) << "request " << i;
    }
}

// A request larger than a block gets a block of its own; impossible sizes get nothing.
TEST(FrameMemoryTest, LargeAndImpossibleRequests)
{
    FrameMemory memory;
    unsigned char* small = memory.Allocate(32);
    unsigned char* large = memory.Allocate(kBlock * 2);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small + 32);
    large[kBlock * 2 - 1] = 1; // all of it is usable
    EXPECT_EQ(memory.Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(memory.Allocate(SIZE_MAX - 8), nullptr);
    memory.Reset();
    EXPECT_EQ(memory.Allocate(32), small);
}
} // namespace
