#include "Runtime/Utilities/DenseIntTable.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Every key kind: dense, negative, far beyond the dense range, and (with stride 2) odd.
TEST(DenseIntTableTest, KeysOfEveryKindAreFoundAndErased)
{
    DenseIntTable<int, 2> table(0);
    const std::map<int32_t, int> entries = {
        {0, 1}, {2, 2}, {4, 3}, {-2, 4}, {-2147483647 - 1, 5}, {2147483646, 6}, {7, 7}, {12345, 8},
    };
    for (const auto& [key, value] : entries)
        table.Insert(key) = value;
    EXPECT_EQ(table.Size(), entries.size());
    for (const auto& [key, value] : entries)
    {
        ASSERT_NE(table.Find(key), nullptr) << key;
        EXPECT_EQ(*table.Find(key), value) << key;
    }
    EXPECT_EQ(table.Find(6), nullptr);
    EXPECT_EQ(table.Find(5), nullptr); // odd neighbour of a dense key
    EXPECT_EQ(table.Find(-4), nullptr);

    EXPECT_TRUE(table.Erase(12345));
    EXPECT_TRUE(table.Erase(2));
    EXPECT_FALSE(table.Erase(2));
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_EQ(table.Size(), entries.size() - 2);
}

// A key first kept in the hash map moves into the vector once the vector grows over it, and stays
// found; walking visits each entry once.
TEST(DenseIntTableTest, GrowingOverAHashedKeyKeepsItOnce)
{
    DenseIntTable<int> table(0);
    table.Insert(100000) = 9; // too sparse for the vector yet
    for (int32_t key = 1; key <= 60000; ++key)
        table.Insert(key) = key;
    ASSERT_NE(table.Find(100000), nullptr);
    EXPECT_EQ(*table.Find(100000), 9);

    size_t visited = 0;
    int64_t sum = 0;
    table.ForEach([&](int32_t key, int value) {
        ++visited;
        sum += value;
        EXPECT_TRUE(key == 100000 || key == value);
    });
    EXPECT_EQ(visited, 60001u);
    EXPECT_EQ(sum, int64_t{60000} * 60001 / 2 + 9);
}

// A reservation takes the whole range in one step when its keys stay dense, and nothing for a
// range far beyond the entries it announces.
TEST(DenseIntTableTest, ReservingTakesADenseRangeInOneStep)
{
    DenseIntTable<int, 2> table(0);
    table.Reserve(50000, 100000);
    EXPECT_GE(table.DenseSize(), 50001u);
    const size_t reserved = table.DenseSize();
    for (int32_t key = 2; key <= 100000; key += 2)
        table.Insert(key) = key;
    EXPECT_EQ(table.DenseSize(), reserved);
    EXPECT_EQ(table.Size(), 50000u);
    int32_t previous = 0;
    table.ForEach([&](int32_t key, int value) {
        EXPECT_EQ(key, value);
        EXPECT_GT(key, previous);
        previous = key;
    });

    table.Reserve(10, 2000000000);
    table.Reserve(10, -8);
    table.Reserve(10, 99);
    EXPECT_EQ(table.DenseSize(), reserved);
}
} // namespace
