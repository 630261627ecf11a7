/*
 * Checks AABB containment, corner order, min-max accumulation, transforms and distance queries
 * against values worked out by hand. kUnitBox, centred at the origin with extent 1, spans -1 to 1
 * on each axis.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformType.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Compares each component within 1e-5 by default, for results that pass through sine and cosine.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(AABB, FacesAreInside)
{
    // (1, 0, -1) lies on two faces and counts as inside; 1.0001 does not, and neither does NaN,
    // which fails every comparison.
    EXPECT_TRUE(kUnitBox.IsInside(Vector3f(1, 0, -1)));
    EXPECT_FALSE(kUnitBox.IsInside(Vector3f(1.0001F, 0, 0)));
    EXPECT_FALSE(kUnitBox.IsInside(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)));
}

TEST(AABB, ContainmentIsStrict)
{
    // A box touching the face at x = 1 is not contained, nor is the box itself: a shared face
    // rules containment out.
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(0, 0, 0), Vector3f(0.5F, 0.5F, 0.5F)), kUnitBox));
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(0.5F, 0, 0), Vector3f(0.5F, 0.5F, 0.5F)), kUnitBox));
    EXPECT_FALSE(IsContainedInAABB(kUnitBox, kUnitBox));
}

TEST(AABB, VerticesFollowTheBitOrder)
{
    Vector3f corners[8];
    // Centre (1, 2, 3) with extent (1, 2, 3) spans (0, 0, 0) to (2, 4, 6); bit 0 of the index
    // picks max x, bit 1 max y and bit 2 max z.
    AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)).GetVertices(corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[1], Vector3f(2, 0, 0));
    EXPECT_EQ(corners[2], Vector3f(0, 4, 0));
    EXPECT_EQ(corners[4], Vector3f(0, 0, 6));
    EXPECT_EQ(corners[7], Vector3f(2, 4, 6));
}

TEST(AABB, MinMaxAccumulation)
{
    MinMaxAABB bounds;
    EXPECT_FALSE(bounds.IsValid());
    bounds.Encapsulate(Vector3f(1, -2, 3));
    // Min (-1, -2, 3) and max (1, 4, 3) give centre (0, 1, 3) and extent (1, 3, 0).
    bounds.Encapsulate(Vector3f(-1, 4, 3));
    const AABB box(bounds);
    EXPECT_EQ(box.m_Center, Vector3f(0, 1, 3));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 3, 0));
    bounds.Encapsulate(kUnitBox);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -2, -1));

    MinMaxAABB corners;
    // Corners (0, 1, 1) and (2, 3, 5), each pushed out by 0.5.
    corners.FromAABB(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 2)));
    corners.Expand(0.5F);
    EXPECT_EQ(corners.m_Min, Vector3f(-0.5F, 0.5F, 0.5F));
    EXPECT_EQ(corners.m_Max, Vector3f(2.5F, 3.5F, 5.5F));
}

TEST(AABB, TransformByRotationRotatesTheExtents)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::zAxis, kPi / 4);
    AABB result;
    // At 45° about z, each new x and y extent is 1 * 0.7071 + 2 * 0.7071 and z stays 3; centre (1,
    // 0, 0) turns to (0.7071, 0.7071, 0) and then moves up 5.
    TransformAABB(box, rotation, Vector3f(0, 0, 5), result);
    ExpectNear(result.m_Extent, Vector3f(3 * 0.70710677F, 3 * 0.70710677F, 3));
    ExpectNear(result.m_Center, Vector3f(0.70710677F, 0.70710677F, 5));

    AABB back;
    InverseTransformAABB(result, rotation, Vector3f(0, 0, 5), back);
    // Only the centre is compared, because enclosing the turned box again gives wider extents than
    // the original's.
    ExpectNear(back.m_Center, box.m_Center);
}

TEST(AABB, TransformByScaledMatrixUsesTheCorners)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 1, 1), AxisAngleToQuaternion(Vector3f::zAxis, kPi / 2), Vector3f(2, 3, 4));
    AABB result;
    // The unit box is scaled by (2, 3, 4), turned 90° about z so the x and y extents swap, then
    // moved to (1, 1, 1).
    TransformAABB(kUnitBox, m, kNonUniformScaleTransform, result);
    ExpectNear(result.m_Center, Vector3f(1, 1, 1));
    ExpectNear(result.m_Extent, Vector3f(3, 2, 4));

    Matrix4x4f rigid;
    rigid.SetTR(Vector3f(1, 1, 1), AxisAngleToQuaternion(Vector3f::zAxis, kPi / 2));
    // Without scale, centre (1, 0, 0) turns to (0, 1, 0) and moves to (1, 2, 1), and the x and y
    // extents swap.
    TransformAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)), rigid, kNoScaleTransform, result);
    ExpectNear(result.m_Center, Vector3f(1, 2, 1));
    ExpectNear(result.m_Extent, Vector3f(2, 1, 3));
}

TEST(AABB, DistanceAndClosestPoint)
{
    // From (3, 0, -3) the box is 2 away in x and 2 in z: 4 + 4 = 8.
    EXPECT_EQ(CalculateSqrDistance(Vector3f(3, 0, -3), kUnitBox), 8.0F);
    EXPECT_EQ(CalculateSqrDistance(Vector3f(0.5F, 0, 0), kUnitBox), 0.0F);

    Vector3f closest;
    float sqrDistance = -1;
    CalculateClosestPoint(Vector3f(0.25F, -0.5F, 0), kUnitBox, closest, sqrDistance);
    EXPECT_EQ(closest, Vector3f(0.25F, -0.5F, 0));
    EXPECT_EQ(sqrDistance, 0.0F);
    // (0, 5, 0) clamps to the top face at y 1, which is 4 away: 16.
    CalculateClosestPoint(Vector3f(0, 5, 0), kUnitBox, closest, sqrDistance);
    EXPECT_EQ(closest, Vector3f(0, 1, 0));
    EXPECT_EQ(sqrDistance, 16.0F);
}
} // namespace
