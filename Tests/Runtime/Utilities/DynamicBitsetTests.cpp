/*
 * Checks dynamic_bitset's storage: bit i lives in 32-bit block i/32 at position i%32, and unused
 * tail bits of the last block stay zero. Tests read blocks() directly to see that layout through
 * construction, writes, resize and copying.
 */
#include "Runtime/Utilities/dynamic_bitset.h"

#include <gtest/gtest.h>

namespace
{
TEST(DynamicBitset, ConstructionSizesAndInitialValue)
{
    EXPECT_EQ(dynamic_bitset().num_blocks(), 0u);
    EXPECT_EQ(dynamic_bitset().blocks(), nullptr);
    // 33 bits need two 32-bit blocks, since 33/32 rounds up to 2.
    const dynamic_bitset bits(33);
    EXPECT_EQ(bits.num_blocks(), 2u);
    for (size_t i = 0; i < 33; ++i)
        EXPECT_FALSE(bits[i]);

    // Only the first min(n, 32) bits come from the value.
    const dynamic_bitset small(4, 0xFFul);
    // With 4 bits only the low 4 of 0xFF are kept, giving 0xF.
    EXPECT_EQ(small.blocks()[0], 0xFu);
    // With 40 bits only the first 32 come from the value, so its bit 32 is dropped and block 1
    // stays 0.
    const dynamic_bitset wide(40, 0x1'8000'0001ul);
    EXPECT_EQ(wide.blocks()[0], 0x8000'0001u);
    EXPECT_EQ(wide.blocks()[1], 0u);
}

TEST(DynamicBitset, BitIsInWordIndexDividedBy32LeastSignificantFirst)
{
    dynamic_bitset bits(70);
    bits.set_(0);
    bits[33] = true;
    bits.set_(69, true);
    EXPECT_EQ(bits.blocks()[0], 1u);
    EXPECT_EQ(bits.blocks()[1], 2u);
    // Bit 69 is in block 69/32 = 2 at position 69%32 = 5.
    EXPECT_EQ(bits.blocks()[2], 1u << 5);
    bits.reset_(33);
    bits[0] = false;
    EXPECT_EQ(bits.blocks()[0], 0u);
    EXPECT_EQ(bits.blocks()[1], 0u);
    EXPECT_TRUE(bits.test(69));
}

TEST(DynamicBitset, ResizeKeepsOldBitsFillsNewOnesAndClearsTheTail)
{
    dynamic_bitset bits(3, 0b101ul);
    // Growing to 40 with true keeps 0b101 and sets bits 3 to 39: block 0 is all ones but bit 1,
    // block 1 holds bits 32 to 39.
    bits.resize(40, true);
    EXPECT_EQ(bits.blocks()[0], 0xFFFF'FFFDu);
    EXPECT_EQ(bits.blocks()[1], 0xFFu);

    // Shrinking to 34 clears bits 34 to 39, leaving 0x3; growing again with false keeps that.
    bits.resize(34);
    EXPECT_EQ(bits.blocks()[1], 0x3u) << "bits beyond the size stay 0";
    bits.resize(64, false);
    EXPECT_EQ(bits.blocks()[1], 0x3u);

    // Resizing to zero releases the storage, so blocks() is null.
    bits.resize(0);
    EXPECT_EQ(bits.size(), 0u);
    EXPECT_EQ(bits.blocks(), nullptr);
}

TEST(DynamicBitset, CopiesAreIndependent)
{
    dynamic_bitset original(10, 0x3FFul);
    // The copy has its own blocks, so clearing its bit 0 leaves the original's set.
    dynamic_bitset copy = original;
    copy.reset_(0);
    EXPECT_TRUE(original[0]);
    EXPECT_FALSE(copy[0]);
    EXPECT_FALSE(copy == original);
}
} // namespace
