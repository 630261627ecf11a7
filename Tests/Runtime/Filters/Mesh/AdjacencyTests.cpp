/*
 * Exercises three mesh helpers: an adjacency builder that links triangles across shared edges, a
 * radix sorter that yields rank arrays, and a growable block array that collapses into one
 * contiguous buffer. Each adjacency test calls Init on a 32- or 16-bit index list and reads the
 * links in m_Faces. Each sorter test calls Sort, sometimes chained, and reads the result through
 * GetRanks. Each array test calls Store or StoreBit and then checks the byte layout that Collapse
 * returns.
 */
#include "Runtime/Filters/Mesh/Adjacency.h"
#include "Runtime/Filters/Mesh/CustomArray.h"
#include "Runtime/Filters/Mesh/RadixSort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Copies the first count ranks so a whole order can be compared in one EXPECT_EQ; count must not
// exceed the count of the last Sort.
std::vector<uint32_t> Ranks(const RadixSorter& sorter, size_t count)
{
    return std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + count);
}

TEST(Adjacency, TwoTrianglesLinkAcrossTheirSharedEdge)
{
    // Triangles (0,1,2) and (2,1,3) share the edge between vertices 1 and 2, walked in opposite
    // directions.
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    Tavik::Adjacencies adjacencies;
    // The 16-bit index pointer comes first and the 32-bit one second; the first is null here, so
    // the 32-bit list is read.
    ASSERT_TRUE(adjacencies.Init(nullptr, indices, 2));
    EXPECT_EQ(adjacencies.m_Edges, nullptr);
    const Tavik::AdjTriangle* faces = adjacencies.m_Faces;
    // {1, 2} is edge 2 of triangle 0 and edge 0 of triangle 1.
    EXPECT_EQ(faces[0].m_Links[0], 0xFFFFFFFFu);
    EXPECT_EQ(faces[0].m_Links[1], 0xFFFFFFFFu);
    EXPECT_EQ(faces[0].m_Links[2], 1u);
    // The link back to triangle 0 reads 0x80000000, not plain 0, so the two sides of a shared edge
    // are stored differently; edges that no other triangle shares hold 0xFFFFFFFF.
    EXPECT_EQ(faces[1].m_Links[0], 0x80000000u);
    EXPECT_EQ(faces[1].m_Links[1], 0xFFFFFFFFu);
    EXPECT_EQ(faces[1].m_Links[2], 0xFFFFFFFFu);
}

TEST(Adjacency, SixteenBitIndicesGiveTheSameTable)
{
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    Tavik::Adjacencies adjacencies;
    ASSERT_TRUE(adjacencies.Init(indices, nullptr, 2));
    EXPECT_EQ(adjacencies.m_Faces[0].m_Links[2], 1u);
    EXPECT_EQ(adjacencies.m_Faces[1].m_Links[0], 0x80000000u);
    // m_Vertices keeps the input corner order, so the third corner of triangle 1 is 3.
    EXPECT_EQ(adjacencies.m_Faces[1].m_Vertices[2], 3u);
}

TEST(Adjacency, ThreeTrianglesOnOneEdgeFail)
{
    // Edge {0,1} appears in all three triangles, and Init reports failure rather than linking two
    // of them.
    const uint32_t indices[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    Tavik::Adjacencies adjacencies;
    EXPECT_FALSE(adjacencies.Init(nullptr, indices, 3));
}

TEST(Adjacency, FindEdgeAndOppositeVertex)
{
    const Tavik::AdjTriangle triangle{{4, 5, 6}, {0, 0, 0}};
    // Direction is ignored: edge 0 joins corners 0 and 1, edge 1 joins corners 0 and 2, and edge 2
    // joins corners 1 and 2.
    EXPECT_EQ(triangle.FindEdge(5, 4), 0);
    EXPECT_EQ(triangle.FindEdge(4, 6), 1);
    EXPECT_EQ(triangle.FindEdge(6, 5), 2);
    // A pair that is not an edge gives 0xFF.
    EXPECT_EQ(triangle.FindEdge(4, 7), 0xFF);
    EXPECT_EQ(triangle.OppositeVertex(4, 5), 6u);
    EXPECT_EQ(triangle.OppositeVertex(6, 4), 5u);
    EXPECT_EQ(triangle.OppositeVertex(5, 6), 4u);
    // OppositeVertex returns the corner off the given edge, or 0xFFFFFFFF when the pair is not an
    // edge.
    EXPECT_EQ(triangle.OppositeVertex(1, 2), 0xFFFFFFFFu);
    // With a repeated vertex the first matching edge wins.
    const Tavik::AdjTriangle repeated{{1, 1, 2}, {0, 0, 0}};
    // Edge 0 joins 1 and 1, so (1,2) first matches edge 1 (corners 0 and 2) before edge 2.
    EXPECT_EQ(repeated.FindEdge(1, 2), 1);
}

TEST(RadixSort, UnsignedKeysAndAnAlreadySortedRepeat)
{
    const uint32_t keys[] = {5, 1, 4};
    RadixSorter sorter;
    sorter.Sort(keys, 3, false);
    // Ranks list key indices in ascending key order: index 1 (key 1), then 2 (key 4), then 0 (key
    // 5).
    EXPECT_EQ(Ranks(sorter, 3), (std::vector<uint32_t>{1, 2, 0}));
    // In order along the ranks already: returns with the ranks untouched.
    uint32_t* const before = sorter.m_Ranks;
    sorter.Sort(keys, 3, false);
    // The unchanged pointer shows that no rank buffers were swapped.
    EXPECT_EQ(sorter.m_Ranks, before);
    EXPECT_EQ(Ranks(sorter, 3), (std::vector<uint32_t>{1, 2, 0}));
}

TEST(RadixSort, SignedAndUnsignedOrdersOfNegativeKeys)
{
    const uint32_t keys[] = {0, static_cast<uint32_t>(-1), 1};
    RadixSorter asSigned;
    asSigned.Sort(keys, 3, true);
    // Read as signed, -1 < 0 < 1 gives 1,0,2; read as unsigned, 0 < 1 < 0xFFFFFFFF gives 0,2,1.
    EXPECT_EQ(Ranks(asSigned, 3), (std::vector<uint32_t>{1, 0, 2}));
    RadixSorter asUnsigned;
    asUnsigned.Sort(keys, 3, false);
    EXPECT_EQ(Ranks(asUnsigned, 3), (std::vector<uint32_t>{0, 2, 1}));

    const uint32_t wide[] = {0x7FFFFFFF, 0x80000000, 0xFFFFFF00, 0x100, 0};
    RadixSorter wideSigned;
    wideSigned.Sort(wide, 5, true);
    // Signed order: 0x80000000 (most negative), 0xFFFFFF00 (-256), 0, 0x100, 0x7FFFFFFF gives
    // indices 1,2,4,3,0.
    EXPECT_EQ(Ranks(wideSigned, 5), (std::vector<uint32_t>{1, 2, 4, 3, 0}));
}

TEST(RadixSort, ChainedSortsGiveTheLexicographicOrderAndStayStable)
{
    // Pairs (major, minor); entries 1 and 4 are equal pairs.
    const uint32_t major[] = {2, 1, 2, 0, 1, 1};
    const uint32_t minor[] = {0, 7, 300, 9, 7, 2};
    RadixSorter sorter;
    // Sort returns the sorter, so minor keys go first and major keys second; the stable second
    // pass orders major 1 as 5(2),1(7),4(7), and minor 300 needs a second byte.
    sorter.Sort(minor, 6, false).Sort(major, 6, false);
    EXPECT_EQ(Ranks(sorter, 6), (std::vector<uint32_t>{3, 5, 1, 4, 0, 2}));
}

TEST(RadixSort, AReusedSorterOfAnotherCountStartsAfresh)
{
    const uint32_t many[] = {3, 2, 1, 0};
    const uint32_t few[] = {9, 8};
    RadixSorter sorter;
    sorter.Sort(many, 4, false);
    // The old ranks {3,2,1,0} would point past two keys, so a change of count must start from
    // fresh ranks.
    sorter.Sort(few, 2, false);
    EXPECT_EQ(Ranks(sorter, 2), (std::vector<uint32_t>{1, 0}));
}

TEST(CustomArray, GrowsIntoADoubledBlockAndCollapsesInOrder)
{
    CustomArray array(4096);
    // 1024 values fill the 4096-byte first block, and the 1025th opens a block of doubled capacity
    // holding 4 bytes.
    for (uint32_t i = 0; i < 1025; ++i)
        array.Store(i);
    ASSERT_NE(array.m_FirstCell->m_Next, nullptr);
    EXPECT_EQ(array.m_FirstCell->m_Used, 4096u);
    EXPECT_EQ(array.m_FirstCell->m_Next->m_Capacity, 8192u);
    EXPECT_EQ(array.m_FirstCell->m_Next->m_Used, 4u);
    const auto* collapsed = static_cast<const uint32_t*>(array.Collapse());
    ASSERT_NE(collapsed, nullptr);
    for (uint32_t i = 0; i < 1025; ++i)
        ASSERT_EQ(collapsed[i], i);

    uint32_t copy[1025];
    // Given a destination, Collapse copies into it and returns that pointer.
    EXPECT_EQ(array.Collapse(copy), copy);
    EXPECT_EQ(std::memcmp(copy, collapsed, sizeof(copy)), 0);
}

TEST(CustomArray, BitsFillBytesFromTheTopAndPadWithZeros)
{
    CustomArray array(4096);
    // Bits fill each byte from the top bit down, so 1,0,0,0,0,0,0,1 becomes 0x81.
    for (bool bit : {true, false, false, false, false, false, false, true})
        array.StoreBit(bit);
    // The three bits 1,1,0 start a second byte, and Collapse pads it with zeros to 0xC0.
    array.StoreBit(true).StoreBit(true).StoreBit(false);
    const auto* bytes = static_cast<const uint8_t*>(array.Collapse());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0x81);
    EXPECT_EQ(bytes[1], 0xC0);
    EXPECT_EQ(array.m_FirstCell->m_Used, 2u);
}

TEST(CustomArray, PendingBitsAreFlushedBeforeAValue)
{
    CustomArray array(4096);
    // The lone bit is flushed as byte 0x80, so the 16-bit value starts unaligned at byte 1 and 3
    // bytes are used.
    array.StoreBit(true).Store(static_cast<uint16_t>(0x1234));
    const auto* bytes = static_cast<const uint8_t*>(array.Collapse());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(array.m_FirstCell->m_Used, 3u);
    EXPECT_EQ(bytes[0], 0x80);
    uint16_t value = 0;
    std::memcpy(&value, bytes + 1, 2);
    EXPECT_EQ(value, 0x1234);
}

TEST(CustomArray, NothingStoredCollapsesToNull)
{
    CustomArray array(4096);
    EXPECT_EQ(array.Collapse(), nullptr);
    // A block of capacity 1 is smaller than one uint32, yet the value is still stored and read
    // back.
    CustomArray tiny(1);
    tiny.Store(7u);
    EXPECT_EQ(*static_cast<const uint32_t*>(tiny.Collapse()), 7u);
}
} // namespace
