/*
 * Checks a chained hash table from instance IDs to objects. Its bucket count is a prime chosen
 * from a size hint. An ID goes to the bucket given by half its value, taken as a 32-bit unsigned
 * number, modulo that count, and each new node goes to the head of its chain. Holding more entries
 * than buckets grows the table to the next prime. Order lists IDs as ForEach visits them, bucket
 * by bucket and head first, which is how the tests observe chain order.
 */
#include "Runtime/BaseClasses/InstanceIDTable.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int32_t> Order(const InstanceIDTable& table)
{
    std::vector<int32_t> ids;
    table.ForEach([&](int32_t id, Object*) { ids.push_back(id); });
    return ids;
}

// Makes a distinct pointer value that the table stores and returns without using it as an object.
Object* Fake(uintptr_t value)
{
    return reinterpret_cast<Object*>(value);
}

TEST(InstanceIDTable, SizeHintPicksThePrimeNotBelowIt)
{
    // A hint is rounded up to the next prime in the table's list, with 53 the smallest; 100 gives
    // 193, not 97, since 97 is below it.
    const std::pair<size_t, size_t> cases[] = {{0, 53}, {53, 53}, {54, 97}, {100, 193}, {194, 389}, {24593, 24593}};
    for (const auto& [hint, buckets] : cases)
        EXPECT_EQ(InstanceIDTable(hint).BucketCount(), buckets) << hint;
}

TEST(InstanceIDTable, NegativeIDsHashAsThirtyTwoBitUnsigned)
{
    // -2 / 2 = -1 is 0xFFFFFFFF: bucket 107 of 193; -4 goes to bucket 106.
    InstanceIDTable table(100);
    table.Insert(-2, Fake(0x10));
    table.Insert(-4, Fake(0x20));
    table.Insert(2, Fake(0x30));
    EXPECT_EQ(Order(table), (std::vector<int32_t>{2, -4, -2}));
}

TEST(InstanceIDTable, NewEntryHeadsItsChainAndFirstEntryOfAKeyIsKept)
{
    InstanceIDTable table(100);
    EXPECT_TRUE(table.Insert(2, Fake(0x10)));
    // 388 halves to 194, which is 1 modulo 193, the same bucket as 2; the later insert heads the
    // chain, so it is listed first.
    EXPECT_TRUE(table.Insert(2 + 2 * 193, Fake(0x20)));
    // A duplicate key returns false and leaves the stored object unchanged.
    EXPECT_FALSE(table.Insert(2, Fake(0x30)));
    EXPECT_EQ(table.Find(2), Fake(0x10));
    EXPECT_EQ(Order(table), (std::vector<int32_t>{2 + 2 * 193, 2}));
    EXPECT_EQ(table.Size(), 2u);
}

TEST(InstanceIDTable, GrowingMovesEachNodeToTheHeadOfItsNewChain)
{
    // 2 and 2 + 2 * 53 * 97 share a bucket both with 53 and with 97 buckets.
    InstanceIDTable table(53);
    const int32_t far = 2 + 2 * 53 * 97;
    table.Insert(2, Fake(0x10));
    table.Insert(far, Fake(0x20));
    // IDs 4 to 104 halve to 2 through 52, filling buckets 2 to 52 and leaving bucket 0 empty. The
    // table then holds 53 entries at 53 buckets, and bucket 1, with far ahead of 2, is visited
    // first.
    for (int32_t id = 4; table.Size() < 53; id += 2)
        table.Insert(id, Fake(0x30));
    EXPECT_EQ(table.BucketCount(), 53u);
    EXPECT_EQ(Order(table)[0], far);

    // The 54th entry grows the table to 97 buckets. Rehashing walks the old chain (far, then 2)
    // and puts each node at the head of its new chain, so the order within the shared bucket
    // reverses.
    table.Insert(-2, Fake(0x40));
    EXPECT_EQ(table.BucketCount(), 97u);
    const std::vector<int32_t> order = Order(table);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], far);
    EXPECT_EQ(table.Find(far), Fake(0x20));
}

TEST(InstanceIDTable, EraseAndClear)
{
    InstanceIDTable table(100);
    table.Insert(2, Fake(0x10));
    table.Insert(2 + 2 * 193, Fake(0x20));
    EXPECT_TRUE(table.Erase(2));
    EXPECT_FALSE(table.Erase(2));
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_EQ(table.Find(2 + 2 * 193), Fake(0x20));
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(2 + 2 * 193), nullptr);
}
} // namespace
