/*
 * Exercises small runtime helpers: the sorted vector containers, an allocator tagged with a memory
 * area plus exact-capacity reserving, in-place byte-order swapping of arrays, the global copy
 * buffer and a default DateTime. Each test builds its own values except the copy-buffer test,
 * which reads shared global text and sets it back to empty at the end.
 */
#include "Runtime/Utilities/Allocator.h"
#include "Runtime/Utilities/CopyPasteBuffer.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/EndianSwap.h"
#include "Runtime/Utilities/vector_map.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// insert_one returns an iterator and bool pair; on a key already present it stores nothing and
// reports false.
TEST(vector_map, InsertOneKeepsTheFirstValue)
{
    vector_map<int, std::string> map;
    EXPECT_TRUE(map.insert_one(5, "five").second);
    EXPECT_TRUE(map.insert_one(1, "one").second);
    // Key 5 is present, so second is false and first points at the existing "five" entry, not
    // "FIVE".
    const auto again = map.insert_one(5, "FIVE");
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, "five");
    ASSERT_EQ(map.size(), 2u);
    // Entries stay sorted by key, so key 1 comes first although it was inserted second.
    EXPECT_EQ(map.begin()->first, 1);
    EXPECT_EQ(map.find(5)->second, "five");
    EXPECT_EQ(map.find(3), map.end());
    // operator[] inserts a missing key, taking size from 2 to 3; on key 1 it returns the existing
    // "one", which has length 3.
    map[3] = "three";
    EXPECT_EQ(map[1].size(), 3u);
    EXPECT_EQ(map.size(), 3u);
    // erase by key returns how many entries went: 1 the first time, 0 once the key is gone.
    EXPECT_EQ(map.erase(1), 1u);
    EXPECT_EQ(map.erase(1), 0u);
}

struct Glyph
{
    int index;
    float width;
};

// Key extractor for sorted_vector that returns the glyph's index by reference, so the container
// sorts and searches Glyphs by index.
struct GlyphIndex
{
    const int& operator()(const Glyph& glyph) const { return glyph.index; }
};

TEST(sorted_vector, OrdersByKeyAndFindsByLowerBound)
{
    sorted_vector<Glyph, int, GlyphIndex> glyphs;
    EXPECT_TRUE(glyphs.insert_one(Glyph{9, 1.0F}).second);
    EXPECT_TRUE(glyphs.insert_one(Glyph{2, 2.0F}).second);
    // Index 9 is already present, so this width 3.0 glyph is dropped and width 1.0 stays.
    EXPECT_FALSE(glyphs.insert_one(Glyph{9, 3.0F}).second);
    EXPECT_EQ(glyphs[0].index, 2);
    EXPECT_EQ(glyphs.find(9)->width, 1.0F);
    EXPECT_EQ(glyphs.find(5), glyphs.end());
    // lower_bound(5) gives the first glyph whose index is not below 5, here 9; upper_bound of the
    // largest key is end().
    EXPECT_EQ(glyphs.lower_bound(5)->index, 9);
    EXPECT_EQ(glyphs.upper_bound(9), glyphs.end());

    // vector_set drops the second 3, leaving size 2.
    vector_set<int> set;
    set.insert_one(3);
    set.insert_one(1);
    set.insert_one(3);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(1), 1u);
}

TEST(Allocator, TaggedVectorsAndExactCapacity)
{
    std::vector<int, Allocator<int, AllocId::Geometry>> indices = {1, 2, 3};
    // Checked at compile time: the allocator type exposes its area tag as kArea.
    static_assert(decltype(indices)::allocator_type::kArea == AllocId::Geometry);
    // reserve_trimmed sets capacity exactly to a larger request (10) and keeps the elements; a
    // request equal to size shrinks 10 to 3, and one below size leaves 3.
    reserve_trimmed(indices, 10);
    EXPECT_EQ(indices.capacity(), 10u);
    EXPECT_EQ(indices.size(), 3u);
    EXPECT_EQ(indices[2], 3);
    reserve_trimmed(indices, 3);
    EXPECT_EQ(indices.capacity(), 3u);
    reserve_trimmed(indices, 1);
    EXPECT_EQ(indices.capacity(), 3u);
}

TEST(SwapEndianArray, SwapsTwoAndFourByteElementsOnly)
{
    unsigned char four[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two four-byte elements, each reversed in place: 1 2 3 4 becomes 4 3 2 1; the octal escape
    // \10 is byte 8.
    SwapEndianArray(four, 4, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(four), 8), std::string("\4\3\2\1\10\7\6\5", 8));

    unsigned char two[] = {1, 2, 3, 4};
    SwapEndianArray(two, 2, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(two), 4), std::string("\2\1\4\3", 4));

    unsigned char eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // One eight-byte element is expected back unchanged.
    SwapEndianArray(eight, 8, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(eight), 8), std::string("\1\2\3\4\5\6\7\10", 8));
}

TEST(CopyPasteBuffer, StartsEmptyAndKeepsTheLastText)
{
    // Expects no earlier test in the process to have left text here; the final empty set keeps
    // that true for later runs.
    EXPECT_EQ(GetCopyBuffer(), "");
    SetCopyBuffer("copied");
    EXPECT_EQ(GetCopyBuffer(), "copied");
    SetCopyBuffer("");
}

TEST(DateTime, DefaultsToZero)
{
    const DateTime time;
    EXPECT_EQ(time.highSeconds, 0);
    EXPECT_EQ(time.fraction, 0);
    EXPECT_EQ(time.lowSeconds, 0u);
}
} // namespace
