/*
 * Checks that resize_trimmed leaves a vector's capacity equal to its new size, whether it grows or
 * shrinks, and keeps the storage when capacity or size already matches.
 */
#include "Runtime/Serialize/ResizeTrimmed.h"

#include <gtest/gtest.h>

TEST(ResizeTrimmed, CapacityIsExactlyTheCount)
{
    std::vector<int> grow = {1, 2};
    grow.reserve(3);
    // Capacity 3 grows to exactly 5, not to a larger growth step.
    resize_trimmed(grow, 5);
    EXPECT_EQ(grow, (std::vector<int>{1, 2, 0, 0, 0}));
    EXPECT_EQ(grow.capacity(), 5u);

    std::vector<int> shrink = {1, 2, 3, 4};
    resize_trimmed(shrink, 2);
    EXPECT_EQ(shrink, (std::vector<int>{1, 2}));
    EXPECT_EQ(shrink.capacity(), 2u);

    std::vector<int> inPlace;
    inPlace.reserve(4);
    const int* storage = inPlace.data();
    resize_trimmed(inPlace, 4);
    EXPECT_EQ(inPlace.size(), 4u);
    EXPECT_EQ(inPlace.data(), storage);

    std::vector<int> unchanged = {7};
    unchanged.reserve(10);
    resize_trimmed(unchanged, 1);
    EXPECT_EQ(unchanged.capacity(), 10u);
}
