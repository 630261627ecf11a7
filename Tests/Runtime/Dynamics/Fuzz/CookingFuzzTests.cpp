/*
 * Fuzzes the cooking layer with seeded random inputs, so each run can be repeated. One test drives
 * a MemoryStream with random stores and reads and mirrors each one in a byte vector, checking
 * contents, positions and the failure flag after every operation. The other feeds random, often
 * broken, meshes to triangle and convex cooking, sometimes flips a byte of the cooked stream, and
 * checks that any mesh made has in-range indices or at least three hull points.
 */
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Runtime/Dynamics/World/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Random stores and reads, checked against a plain byte vector.
TEST(CookingFuzzTests, MemoryStreamMatchesAModel)
{
    std::mt19937 random(55);
    auto pick = [&](uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random); };
    for (int run = 0; run < 200; ++run)
    {
        // The stream works either over a caller block of up to 63 random bytes, which the model
        // starts as a copy of, or over no block with a random capacity and an empty model.
        std::vector<uint8_t> callerBlock(pick(64));
        for (uint8_t& byte : callerBlock)
            byte = static_cast<uint8_t>(pick(256));
        const bool overCaller = pick(2) == 0;
        MemoryStream stream(overCaller ? callerBlock.data() : nullptr,
                            static_cast<uint32_t>(overCaller ? callerBlock.size() : pick(64)));
        std::vector<uint8_t> model = overCaller ? callerBlock : std::vector<uint8_t>();
        size_t written = 0;
        size_t read = 0;
        for (int step = 0; step < 60; ++step)
        {
            // About one operation in three is long, up to 8999 bytes, so growth is exercised; the
            // rest are 0 to 8 bytes.
            const uint32_t length = pick(3) == 0 ? pick(9000) : pick(9);
            if (pick(2) == 0)
            {
                std::vector<uint8_t> bytes(length);
                for (uint8_t& byte : bytes)
                    byte = static_cast<uint8_t>(pick(256));
                // Example: over a 10-byte caller block, storing 4 bytes at 0 does not grow, so
                // reads then see those 4 bytes followed by the caller's other 6; storing 8 more at
                // 4 reaches 12 >= 10, so the model drops everything past 4 before appending.
                const bool grows = written + length >= stream.GetCapacity();
                stream.StoreBuffer(bytes.data(), length);
                // Growth keeps only what was written so far.
                if (grows)
                    model.resize(written);
                if (model.size() < written + length)
                    model.resize(written + length);
                if (length != 0)
                    std::memcpy(model.data() + written, bytes.data(), length);
                written += length;
                // After every store the capacity must exceed the write position.
                ASSERT_LT(written, stream.GetCapacity());
            }
            else
            {
                std::vector<uint8_t> bytes(length, 0xEE);
                stream.ReadBuffer(bytes.data(), length);
                // A read that runs past the modelled bytes must leave the buffer untouched, still
                // all 0xEE, and must not move the read position.
                if (read + length <= model.size())
                {
                    ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), model.begin() + static_cast<long>(read)));
                    read += length;
                }
                else
                    ASSERT_EQ(bytes, std::vector<uint8_t>(length, 0xEE));
            }
            ASSERT_EQ(stream.GetReadPosition(), read);
            ASSERT_EQ(stream.GetWritePosition(), written);
            ASSERT_FALSE(stream.HasFailed());
        }
    }
}

// Meshes with bad indices, NaN points, degenerate and single triangles: cooking either refuses or
// makes a mesh whose triangles all index real points.
TEST(CookingFuzzTests, CookingSurvivesDamagedMeshes)
{
    std::mt19937 random(5);
    auto pick = [&](uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random); };
    PhysicsCookingServices& cooking = GetKitCookingServices();
    int made = 0;
    for (int run = 0; run < 400; ++run)
    {
        const uint32_t pointCount = pick(12);
        std::vector<float> points(pointCount * 3);
        for (float& value : points)
        {
            // Of 40 kinds, one gives NaN, one infinity, eight zero and the rest a value in [-3,
            // 3), so coincident and invalid points are common.
            const uint32_t kind = pick(40);
            value = kind == 0   ? std::numeric_limits<float>::quiet_NaN()
                    : kind == 1 ? std::numeric_limits<float>::infinity()
                    : kind < 10 ? 0.0F
                                : std::uniform_real_distribution<float>(-3, 3)(random);
        }
        // Half the runs use a single triangle; the others use 0 to 7.
        const uint32_t triangleCount = pick(2) == 0 ? 1 : pick(8);
        std::vector<uint32_t> triangles(triangleCount * 3);
        for (uint32_t& index : triangles)
            index = pick(30) == 0 ? pick(1000) : pick(pointCount + 1);
        CollisionMeshDescription description;
        description.pointCount = pointCount;
        description.triangleCount = triangleCount;
        description.pointStrideBytes = 12;
        description.triangleStrideBytes = 12;
        description.points = points.data();
        description.triangles = triangles.data();
        description.flags = pick(2);

        std::vector<uint8_t> stream;
        if (cooking.CookTriangleMesh(description, stream))
        {
            if (pick(4) == 0)
                stream[pick(static_cast<uint32_t>(stream.size()))] ^= static_cast<uint8_t>(1 + pick(255));
            if (NxTriangleMesh* mesh = cooking.CreateTriangleMesh(stream))
            {
                ++made;
                uint32_t corners[3];
                for (int i = 0; i < GetTriangleCount(*mesh); ++i)
                {
                    GetTriangle(*mesh, i, corners);
                    for (const uint32_t corner : corners)
                        ASSERT_LT(corner, pointCount);
                }
                cooking.ReleaseTriangleMesh(*mesh);
            }
        }
        stream.clear();
        if (cooking.CookConvexMesh(description, stream))
            if (NxConvexMesh* mesh = cooking.CreateConvexMesh(stream))
            {
                EXPECT_GE(GetHullPointCount(*mesh), 3);
                cooking.ReleaseConvexMesh(*mesh);
            }
    }
    // At least 21 meshes must be made, so the index checks above are not vacuous.
    EXPECT_GT(made, 20);
}
} // namespace
