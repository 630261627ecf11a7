/*
 * Tests the triangle-strip code. Stripify turns a triangle list into one strip joined by repeated
 * indices, and Destripify expands a strip back into triangles. CountTrianglesInStrip counts a
 * strip's non-degenerate triangles, and Striper is a builder configured through STRIPERCREATE that
 * returns runs in STRIPERRESULT. Round trips compare multisets of canonically rotated triangles,
 * so a strip may reorder and rotate triangles but must keep each one's winding and how often it
 * occurs.
 */
#include "Runtime/Filters/Mesh/Striper.h"
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace
{
using Indices = std::vector<uint32_t>;

Indices ToVector(const TemporaryIndexContainer& container)
{
    return Indices(container.begin(), container.end());
}

// A failing Stripify is flagged by EXPECT_TRUE, but whatever strip results is still returned.
TemporaryIndexContainer StripOf(const Indices& triangles)
{
    TemporaryIndexContainer strip;
    EXPECT_TRUE(Stripify(triangles.data(), static_cast<int>(triangles.size()), &strip));
    return strip;
}

Indices TrianglesOf(const TemporaryIndexContainer& strip)
{
    TemporaryIndexContainer triangles;
    Destripify(strip.data(), static_cast<int>(strip.size()), &triangles);
    return ToVector(triangles);
}

// A triangle in its canonical rotation (smallest index first), keeping its winding.
std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // Rotating keeps winding, so (2,0,1) and (0,1,2) both become {0,1,2} while (0,2,1) stays
    // distinct.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::multiset<std::array<uint32_t, 3>> CanonicalSet(const Indices& triangles)
{
    std::multiset<std::array<uint32_t, 3>> set;
    // A multiset, so duplicate triangles count; the i + 2 bound drops a trailing partial triangle.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        set.insert(Canonical(triangles[i], triangles[i + 1], triangles[i + 2]));
    return set;
}

TEST(TriStripper, CountTrianglesSkipsDegenerateOnes)
{
    // The windows are (0,1,2), (1,2,2) and (2,2,3); the last two repeat an index, leaving 1.
    const uint16_t strip[] = {0, 1, 2, 2, 3};
    EXPECT_EQ(CountTrianglesInStrip(strip, 5), 1);
    EXPECT_EQ(CountTrianglesInStrip(strip, 2), 0);
    const uint32_t wide[] = {0, 1, 2, 3};
    // (0,1,2) and (1,2,3).
    EXPECT_EQ(CountTrianglesInStrip(wide, 4), 2);
}

TEST(TriStripper, DestripifyKeepsTheStripWinding)
{
    const uint16_t strip[] = {0, 1, 2, 3};
    // Starts with 9 to show that output is appended.
    TemporaryIndexContainer triangles{9};
    Destripify(strip, 4, &triangles);
    // The window at odd position 1 is read reversed: (1,2,3) becomes (2,1,3).
    EXPECT_EQ(ToVector(triangles), (Indices{9, 0, 1, 2, 2, 1, 3}));

    // Both windows, (0,1,1) and (1,1,2), repeat an index, so nothing is written.
    const uint16_t degenerate[] = {0, 1, 1, 2};
    TemporaryIndexContainer none;
    Destripify(degenerate, 4, &none);
    EXPECT_TRUE(none.empty());
}

struct StripCase
{
    const char* name;
    Indices triangles;
    Indices strip;
};

TEST(TriStripper, StripifyBuildsTheKnownStrips)
{
    // In the disjoint case, repeating 1 and 5 joins the two triangles through degenerate windows,
    // and (5,3,4) starts at even position 6 so it is read unflipped; strip 3,2,1,0 reads as
    // (3,2,1) and flipped (1,2,0).
    const StripCase cases[] = {
        {"one triangle", {0, 1, 2}, {2, 0, 1}},
        {"two triangles sharing an edge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {"two disjoint triangles", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
    };
    for (const StripCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const TemporaryIndexContainer strip = StripOf(test.triangles);
        EXPECT_EQ(ToVector(strip), test.strip);
        // The strip is expected to hold no spare capacity.
        EXPECT_EQ(strip.capacity(), strip.size());
        EXPECT_EQ(CanonicalSet(TrianglesOf(strip)), CanonicalSet(test.triangles));
    }
    EXPECT_EQ(TrianglesOf(StripOf({0, 1, 2, 2, 1, 3})), (Indices{3, 2, 1, 1, 2, 0}));
    const Indices disjoint = {2, 0, 1, 1, 5, 5, 5, 3, 4};
    EXPECT_EQ(CountTrianglesInStrip(disjoint.data(), 9), 2);
}

TEST(TriStripper, StripifyFailuresLeaveTheOutputAlone)
{
    // Pre-filled so the final check shows that every failing call left it unchanged.
    TemporaryIndexContainer strip{7, 7};
    // Edge 0-1 is shared by all three triangles.
    const Indices threeOnOneEdge = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    EXPECT_FALSE(Stripify(threeOnOneEdge.data(), 9, &strip));
    const Indices tooFew = {0, 1};
    EXPECT_FALSE(Stripify(tooFew.data(), 2, &strip));
    // Zero indices also fail.
    EXPECT_FALSE(Stripify(tooFew.data(), 0, &strip));
    EXPECT_EQ(ToVector(strip), (Indices{7, 7}));
}

TEST(TriStripper, TrailingIndicesOfAPartialTriangleAreIgnored)
{
    // Five indices hold one full triangle; 5 and 6 are dropped.
    const Indices list = {0, 1, 2, 5, 6};
    TemporaryIndexContainer strip;
    ASSERT_TRUE(Stripify(list.data(), 5, &strip));
    EXPECT_EQ(ToVector(strip), (Indices{2, 0, 1}));
}

// A grid of quads, each split into two triangles that traverse shared edges in opposite directions.
Indices Grid(uint32_t columns, uint32_t rows)
{
    Indices triangles;
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < columns; ++x)
        {
            // With 7 columns each row has 8 corners: y = 1, x = 0 gives a = 8 and c = 16.
            const uint32_t a = y * (columns + 1) + x;
            const uint32_t b = a + 1;
            const uint32_t c = a + columns + 1;
            const uint32_t d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    return triangles;
}

TEST(TriStripper, AGridKeepsEveryTriangleWithItsWinding)
{
    const Indices grid = Grid(7, 5);
    const TemporaryIndexContainer strip = StripOf(grid);
    EXPECT_EQ(CanonicalSet(TrianglesOf(strip)), CanonicalSet(grid));
    // 7 x 5 quads at two triangles each: 70.
    EXPECT_EQ(CountTrianglesInStrip(strip.data(), static_cast<int>(strip.size())), 70);
}

TEST(Striper, StartTrianglesFollowAscendingNeighbourCount)
{
    // Triangle 0 has two neighbours, triangles 1 and 2 one each, triangle 3 none: the order is
    // 3, 1, 2, 0, so the isolated triangle makes the first strip and triangle 1 starts the second.
    const uint32_t indices[] = {0, 1, 2, 1, 0, 3, 2, 1, 4, 5, 6, 7};
    STRIPERCREATE create;
    // Counts triangles: the 12 indices make 4.
    create.faceCount = 4;
    create.indices32 = indices;
    create.sortByConnectivity = true;
    Striper striper;
    ASSERT_TRUE(striper.Init(create));
    STRIPERRESULT result;
    ASSERT_TRUE(striper.Compute(result));
    // One strip for the isolated triangle and one for the three connected ones.
    ASSERT_EQ(result.stripCount, 2u);
    const auto* runs = static_cast<const uint32_t*>(result.stripRuns);
    // The isolated triangle 3 comes first.
    EXPECT_EQ(result.stripLengths[0], 3u);
    EXPECT_EQ(std::set<uint32_t>(runs, runs + 3), (std::set<uint32_t>{5, 6, 7}));
    // Three connected triangles fit in a five-index strip.
    EXPECT_EQ(result.stripLengths[1], 5u);
}

TEST(Striper, WordOutputWritesSixteenBitRuns)
{
    // The same two disjoint triangles as in the Stripify case; with connectAll they form one run
    // identical to Stripify's strip.
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    STRIPERCREATE create;
    create.faceCount = 2;
    create.indices16 = indices;
    create.wordOutput = true;
    create.keepWinding = true;
    create.sortByConnectivity = true;
    create.connectAll = true;
    Striper striper;
    ASSERT_TRUE(striper.Init(create));
    STRIPERRESULT result;
    ASSERT_TRUE(striper.Compute(result));
    ASSERT_EQ(result.stripCount, 1u);
    ASSERT_EQ(result.stripLengths[0], 9u);
    const auto* run = static_cast<const uint16_t*>(result.stripRuns);
    EXPECT_EQ(std::vector<uint16_t>(run, run + 9), (std::vector<uint16_t>{2, 0, 1, 1, 5, 5, 5, 3, 4}));
}

TEST(Striper, ComputeWithoutASuccessfulInitFails)
{
    // Init is never called.
    Striper striper;
    STRIPERRESULT result;
    EXPECT_FALSE(striper.Compute(result));
}
} // namespace
