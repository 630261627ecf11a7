/*
 * Checks MemoryStream, a byte buffer with separate read and write positions. The tests cover how
 * capacity grows on stores; that reads past the written end give zero and leave the read position
 * alone; that values round-trip bit for bit; that a caller's block is written in place until
 * outgrown and never freed; and that a store whose size overflows 32 bits fails.
 */
#include "Runtime/Dynamics/World/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(MemoryStreamTests, FirstStoreGrowsByTheStepOrTwiceTheLength)
{
    const struct
    {
        uint32_t length;
        uint32_t capacity;
    } cases[] = {{1, 4096}, {4096, 4096}, {5000, 10000}};
    for (const auto& c : cases)
    {
        // With no block and no capacity, the first store alone sets the capacity: stores of 1 and
        // 4096 bytes both get 4096, and 5000 bytes get 2 × 5000 = 10,000.
        std::vector<uint8_t> bytes(c.length, 7);
        MemoryStream stream(nullptr, 0);
        stream.StoreBuffer(bytes.data(), c.length);
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.length;
        EXPECT_EQ(stream.GetWritePosition(), c.length);
        EXPECT_FALSE(stream.HasFailed());
    }
}

TEST(MemoryStreamTests, StoreReachingTheCapacityExactlyGrowsFirst)
{
    // Capacity 8 but no block: the first four bytes fit, and the next four would reach 8 exactly,
    // so the stream grows by 4096 first.
    MemoryStream stream(nullptr, 8);
    stream.StoreDword(1);
    EXPECT_EQ(stream.GetCapacity(), 8U);
    stream.StoreDword(2);
    EXPECT_EQ(stream.GetCapacity(), 8U + 4096U);
    EXPECT_EQ(stream.ReadDword(), 1U);
    EXPECT_EQ(stream.ReadDword(), 2U);
}

TEST(MemoryStreamTests, ReadPastTheEndReturnsZeroAndKeepsThePosition)
{
    MemoryStream stream(nullptr, 0);
    // Only three bytes are stored, so a four-byte read cannot be served.
    stream.StoreWord(0xBEEF).StoreByte(5);
    EXPECT_EQ(stream.ReadDword(), 0U);
    EXPECT_EQ(stream.GetReadPosition(), 0U);
    EXPECT_EQ(stream.ReadWord(), 0xBEEF);
    uint8_t untouched[2] = {9, 9};
    // One byte is left and two are asked for, so the buffer keeps its 9s and the position stays at
    // 2.
    stream.ReadBuffer(untouched, 2);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(stream.GetReadPosition(), 2U);
    // Grown capacity beyond the stored bytes is not readable.
    EXPECT_EQ(stream.ReadByte(), 5);
    EXPECT_EQ(stream.ReadByte(), 0);
    EXPECT_EQ(stream.ReadDouble(), 0.0);
}

TEST(MemoryStreamTests, ValuesRoundTripBitForBitOverTheWrittenBlock)
{
    MemoryStream writer(nullptr, 0);
    // Negative zero, compared with memcmp because == would also accept +0.
    const float f = -0.0F;
    writer.StoreFloat(f).StoreDouble(1.0 / 3.0).StoreDword(0xDEADBEEF);
    std::vector<uint8_t> block(writer.GetData(), writer.GetData() + writer.GetWritePosition());
    MemoryStream reader(block.data(), static_cast<uint32_t>(block.size()));
    const float back = reader.ReadFloat();
    EXPECT_EQ(std::memcmp(&back, &f, 4), 0);
    EXPECT_EQ(reader.ReadDouble(), 1.0 / 3.0);
    EXPECT_EQ(reader.ReadDword(), 0xDEADBEEFU);
}

TEST(MemoryStreamTests, CallersBlockIsNeverFreedEvenWhenOutgrown)
{
    // A block on the stack: freeing it would crash or trip the sanitizer.
    uint8_t block[4] = {1, 2, 3, 4};
    {
        MemoryStream stream(block, 4);
        EXPECT_EQ(stream.ReadByte(), 1);
        stream.StoreWord(0x0A0B);
        // Six bytes exceed the block's four. The word was already written into the block in place,
        // low byte first, and the dword goes to new storage.
        stream.StoreDword(7); // outgrows the caller's block
        EXPECT_NE(stream.GetData(), block);
        EXPECT_EQ(stream.GetWritePosition(), 6U);
    }
    EXPECT_EQ(block[0], 0x0B);
    EXPECT_EQ(block[3], 4);
}

TEST(MemoryStreamTests, StoreOverflowingThe32BitSizeFails)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreDword(1);
    // 4 + 0xFFFFFFFF does not fit in 32 bits, so the store fails and the write position stays at
    // 4.
    stream.StoreBuffer(nullptr, 0xFFFFFFFFU);
    EXPECT_TRUE(stream.HasFailed());
    EXPECT_EQ(stream.GetWritePosition(), 4U);
}
} // namespace
