/*
 * Cooks triangle and convex meshes from a description of points and indices into byte streams,
 * then loads the streams back into meshes read through free accessor functions. Describe builds
 * the description over caller-owned vectors, so those vectors must outlive each cook call. Tests
 * cover triangle order and winding flips, hull reduction, refusal of bad input and of damaged
 * streams, and reference counting of loaded meshes.
 */
#include "Runtime/Dynamics/World/KitCooking.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace
{
struct Point
{
    float x, y, z;
};

// Eight cube corners plus the centre at index 8, which lies inside the hull.
const std::vector<Point> kCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                  {0, 1, 1}, {1, 1, 1}, {0.5F, 0.5F, 0.5F}};

// The description only points at the vectors' data. The 12-byte strides hold three 4-byte floats
// per point and three 4-byte indices per triangle. The triangle count is the index count divided
// by 3, so {0, 1, 2, 3, 4, 5} gives 2.
CollisionMeshDescription Describe(const std::vector<Point>& points, const std::vector<uint32_t>& triangles,
                                  uint32_t flags = 0)
{
    CollisionMeshDescription description;
    description.pointCount = static_cast<uint32_t>(points.size());
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    description.pointStrideBytes = 12;
    description.triangleStrideBytes = 12;
    description.points = points.data();
    description.triangles = triangles.data();
    description.flags = flags;
    return description;
}

// Fills a zeroed array with the three corner indices of the triangle at index.
std::array<uint32_t, 3> Corners(const NxTriangleMesh& mesh, int index)
{
    std::array<uint32_t, 3> corners{};
    GetTriangle(mesh, index, corners.data());
    return corners;
}

TEST(KitCookingTests, TriangleSurfaceKeepsTheTriangleOrderAndFlipsForNegativeScale)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    // Three triangles: 0-1-2, 2-1-3 and 4-5-6. With flag 1 each triangle's second and third
    // corners swap, so 2-1-3 becomes 2-3-1 and 4-5-6 becomes 4-6-5.
    const std::vector<uint32_t> triangles = {0, 1, 2, 2, 1, 3, 4, 5, 6};
    for (const uint32_t flags : {0U, 1U})
    {
        // A marker byte ahead of the cooked data checks that cooking keeps what the stream already
        // held.
        std::vector<uint8_t> stream = {0xAB};
        ASSERT_TRUE(cooking.CookTriangleMesh(Describe(kCube, triangles, flags), stream));
        // Cooking appends.
        EXPECT_EQ(stream[0], 0xAB);
        // Removes the marker so that the loader sees only cooked bytes.
        stream.erase(stream.begin());
        NxTriangleMesh* mesh = cooking.CreateTriangleMesh(stream);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(GetTriangleCount(*mesh), 3);
        const bool flipped = flags == 1;
        EXPECT_EQ(Corners(*mesh, 1), (flipped ? std::array<uint32_t, 3>{2, 3, 1} : std::array<uint32_t, 3>{2, 1, 3}));
        EXPECT_EQ(Corners(*mesh, 2), (flipped ? std::array<uint32_t, 3>{4, 6, 5} : std::array<uint32_t, 3>{4, 5, 6}));
        cooking.ReleaseTriangleMesh(*mesh);
    }
}

TEST(KitCookingTests, ConvexHullDropsInnerPoints)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    std::vector<uint8_t> stream;
    ASSERT_TRUE(cooking.CookConvexMesh(Describe(kCube, {0, 1, 2}, 4), stream));
    NxConvexMesh* mesh = cooking.CreateConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    // The inner centre point is gone, leaving the eight corners.
    EXPECT_EQ(GetHullPointCount(*mesh), 8);
    // A convex stream is no triangle stream.
    EXPECT_EQ(cooking.CreateTriangleMesh(stream), nullptr);
    cooking.ReleaseConvexMesh(*mesh);
}

TEST(KitCookingTests, BadInputCooksNothing)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case breaks one rule of an otherwise cookable description; index 9 is one past kCube's
    // last point, 8.
    const struct
    {
        const char* name;
        std::vector<Point> points;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {"index past the points", kCube, {0, 1, 9}},
        {"huge index", kCube, {0, 0xFFFFFFFFU, 1}},
        {"NaN point", {{0, 0, 0}, {1, nan, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}},
        {"infinite point", {{0, 0, 0}, {1, 0, inf}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}},
        {"no points", {}, {0, 1, 2}},
        {"no triangles", kCube, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> stream;
        // Every refusal must also leave the stream empty.
        EXPECT_FALSE(cooking.CookTriangleMesh(Describe(c.points, c.triangles), stream)) << c.name;
        EXPECT_TRUE(stream.empty()) << c.name;
    }
    std::vector<uint8_t> stream;
    // cases[2] is the set with a NaN point.
    EXPECT_FALSE(cooking.CookConvexMesh(Describe(cases[2].points, {0, 1, 2}), stream));
    // Three coincident points span no volume, so no hull can be cooked.
    EXPECT_FALSE(cooking.CookConvexMesh(Describe({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 2}), stream));
    EXPECT_TRUE(stream.empty());
}

TEST(KitCookingTests, DamagedStreamsMakeNoMesh)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    std::vector<uint8_t> good;
    ASSERT_TRUE(cooking.CookTriangleMesh(Describe(kCube, {0, 1, 2, 3, 4, 5}), good));
    // Entry 0 is an empty stream, and entries 1 to 4 start as copies of the good stream, each then
    // changed in one place. The printed i names any entry that still loads.
    std::vector<std::vector<uint8_t>> damaged = {{}, good, good, good, good};
    damaged[1][4] = 2;                                  // a version this build does not know
    damaged[2].resize(good.size() - 1);                 // cut short
    damaged[3][good.size() - 4] = 200;                  // an index past the points
    damaged[4][18] = 0x80, damaged[4][19] = 0x7F;    // a point that is infinite
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(cooking.CreateTriangleMesh(damaged[i]), nullptr) << i;
}

TEST(KitCookingTests, MeshesLiveUntilTheLastReferenceGoes)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    std::vector<uint8_t> stream;
    ASSERT_TRUE(cooking.CookTriangleMesh(Describe(kCube, {0, 1, 2}), stream));
    NxTriangleMesh* mesh = cooking.CreateTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    // A freshly loaded mesh holds one reference; retaining makes two, and the first release brings
    // it back to one.
    EXPECT_EQ(GetReferenceCount(*mesh), 1);
    RetainTriangleMesh(*mesh);
    cooking.ReleaseTriangleMesh(*mesh);
    // Still alive: the sanitizer build catches a read after free here.
    EXPECT_EQ(GetReferenceCount(*mesh), 1);
    EXPECT_EQ(GetTriangleCount(*mesh), 1);
    // Drops the reference taken by RetainTriangleMesh.
    cooking.ReleaseTriangleMesh(*mesh);
}
} // namespace
