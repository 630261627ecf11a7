#include "Runtime/Filters/Deformation/CalculateNormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Records filled with something other than zero, to see that every part is written.
std::vector<Tangent> StaleRecords(size_t count)
{
    return std::vector<Tangent>(count, Tangent{Vector3f(9, 9, 9), Vector3f(1, 2, 3), -1.0F});
}

TEST(CalculateNormals, CoplanarQuadGivesOneUnitNormalAtAllCorners)
{
    // Two triangles of different sizes in the plane z = 1, wound counter-clockwise seen from +z.
    const std::vector<Vector3f> vertices = {{0, 0, 1}, {3, 0, 1}, {3, 1, 1}, {0, 1, 1}};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    std::vector<Tangent> out = StaleRecords(vertices.size());
    CalculateNormals(vertices.data(), indices.data(), 4, 2, out.data());
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_FLOAT_EQ(out[i].normal.z, 1.0F) << "corner " << i;
        EXPECT_EQ(out[i].normal.x, 0.0F) << "corner " << i;
        EXPECT_EQ(out[i].normal.y, 0.0F) << "corner " << i;
        EXPECT_EQ(out[i].tangent, Vector3f::zero) << "corner " << i;
        EXPECT_EQ(out[i].handedness, 0.0F) << "corner " << i;
    }
}

TEST(CalculateNormals, WindingDecidesTheSide)
{
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<uint32_t> indices = {0, 2, 1};
    std::vector<Tangent> out(3);
    CalculateNormals(vertices.data(), indices.data(), 3, 1, out.data());
    EXPECT_EQ(out[0].normal, Vector3f(0, 0, -1));
}

TEST(CalculateNormals, LargerTrianglesWeighMore)
{
    // Vertex 0 is shared by a large triangle facing +z and a small one facing +x.
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 3, 4};
    std::vector<Tangent> out(5);
    CalculateNormals(vertices.data(), indices.data(), 5, 2, out.data());
    // Raw normals (0, 0, 16) and (1, 0, 0).
    const float length = std::sqrt(16.0F * 16.0F + 1.0F);
    EXPECT_NEAR(out[0].normal.x, 1.0F / length, 1e-6F);
    EXPECT_NEAR(out[0].normal.z, 16.0F / length, 1e-6F);
}

TEST(CalculateNormals, DegenerateAndOutOfRangeTrianglesAddNothing)
{
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    struct Case
    {
        const char* what;
        std::vector<uint32_t> extra;
    };
    const Case cases[] = {
        {"three equal indices", {3, 3, 3}},
        {"collinear corners", {0, 1, 1}},
        {"an index past the vertices", {0, 4, 3}},
        {"the largest index", {3, 0xFFFFFFFFU, 1}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> indices = {0, 1, 2};
        indices.insert(indices.end(), c.extra.begin(), c.extra.end());
        std::vector<Tangent> out = StaleRecords(vertices.size());
        CalculateNormals(vertices.data(), indices.data(), 4, 2, out.data());
        EXPECT_EQ(out[0].normal, Vector3f(0, 0, 1)) << c.what;
        EXPECT_EQ(out[1].normal, Vector3f(0, 0, 1)) << c.what;
        // Used by no real triangle: the zero normal, not a stale value or not-a-number.
        EXPECT_EQ(out[3].normal, Vector3f::zero) << c.what;
    }
}
} // namespace
