/*
 * Checks the edge-case behaviour of the Vector3 helpers. The cases are zero and tiny inputs to the
 * normalisers, how min and max treat ties and NaN, and that Lerp accepts t outside 0..1. They also
 * check that MoveTowards and ClampedMove do not overshoot, and the RotateTowards and Slerp paths
 * for ordinary, parallel, opposite and zero vectors. The OrthoNormalize fallbacks for zero and
 * parallel inputs are checked too.
 */
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector3, NormalizeSafeAndFast)
{
    // A length of 1e-6 counts as too short, and the result is zero rather than a unit vector.
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 1e-6F)), Vector3f(0, 0, 0));
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 2)), Vector3f(0, 0, 1));
    // The fast normaliser and FastInvSqrt return zero for zero input instead of infinity or NaN.
    EXPECT_EQ(NormalizeFast(Vector3f(0, 0, 0)), Vector3f(0, 0, 0));
    ExpectNear(NormalizeFast(Vector3f(3, 0, 4)), Vector3f(0.6F, 0, 0.8F));
    EXPECT_EQ(FastInvSqrt(0), 0);
}

TEST(Vector3, MinAndMaxKeepTheFirstOnTiesAndNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f a(1, 5, nan);
    const Vector3f b(1, 2, 3);
    // Only when the comparison is false is the second operand taken, so ties and NaN in the first
    // operand keep the first.
    const Vector3f lower = min(a, b);
    const Vector3f upper = max(a, b);
    EXPECT_EQ(lower.x, 1);
    EXPECT_EQ(lower.y, 2);
    EXPECT_TRUE(std::isnan(lower.z));
    EXPECT_EQ(upper.y, 5);
    EXPECT_TRUE(std::isnan(upper.z));
    // A NaN in the second operand loses, because the comparison is false and the first value is
    // kept.
    EXPECT_EQ(min(Vector3f(1, 1, 1), Vector3f(1, 1, nan)), Vector3f(1, 1, 1));
}

TEST(Vector3, AbsAndLerp)
{
    EXPECT_EQ(Abs(Vector3f(-1, 2, -0.5F)), Vector3f(1, 2, 0.5F));
    // t = 1.5 extrapolates past the end: (2,4,6) × 1.5.
    EXPECT_EQ(Lerp(Vector3f(0, 0, 0), Vector3f(2, 4, 6), 1.5F), Vector3f(3, 6, 9));
}

TEST(Vector3, MoveTowardsNeverOvershoots)
{
    // The distance to the target is 3, which is within the step of 5, so the target is returned
    // exactly.
    EXPECT_EQ(MoveTowards(Vector3f(0, 0, 0), Vector3f(1, 2, 2), 5), Vector3f(1, 2, 2));
    ExpectNear(MoveTowards(Vector3f(0, 0, 0), Vector3f(0, 0, 10), 2), Vector3f(0, 0, 2));
    EXPECT_EQ(ClampedMove(1, 3, 5), 3);
    // The step is capped at the remaining distance, in either direction.
    EXPECT_EQ(ClampedMove(1, -3, 1), 0);
}

TEST(Vector3, RotateTowardsStepsTheAngleAndTheLength)
{
    const Vector3f result = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.1F, 0.5F);
    // The angle moves by 0.1 radians, and the length moves from 1 towards 2 by 0.5, giving 1.5.
    ExpectNear(result, Vector3f(std::cos(0.1F), std::sin(0.1F), 0) * 1.5F);

    // Opposite vectors turn about some perpendicular axis by the full step.
    const Vector3f opposite = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.2F, 0);
    EXPECT_NEAR(Dot(opposite, Vector3f(1, 0, 0)), std::cos(0.2F), 1e-5F);

    // A zero vector moves linearly.
    EXPECT_EQ(RotateTowards(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 0.25F), Vector3f(0, 0, 0.25F));
}

TEST(Vector3, SlerpInterpolatesDirectionAndLength)
{
    // The direction goes halfway, and the length goes halfway from 1 to 3, giving 2.
    ExpectNear(Slerp(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5F),
               Vector3f(0.70710677F, 0.70710677F, 0) * 2.0F);
    // Parallel inputs fall back to Lerp.
    EXPECT_EQ(Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5F), Vector3f(2, 0, 0));
    // Opposite inputs turn by t times pi.
    const Vector3f half = Slerp(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5F);
    EXPECT_NEAR(half.x, 0, 1e-5F);
    EXPECT_NEAR(Magnitude(half), 1, 1e-5F);
}

TEST(Vector3, OrthoNormalize)
{
    Vector3f a(0, 0, 0), b(0, 5, 0);
    OrthoNormalize(&a, &b);
    // A zero first vector becomes the x axis.
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    ExpectNear(b, Vector3f(0, 1, 0));

    // b parallel to a: some unit vector perpendicular to a.
    a = Vector3f(0, 0, 2);
    b = Vector3f(0, 0, 7);
    OrthoNormalize(&a, &b);
    // Which perpendicular is chosen is left open; only orthogonality and unit length are checked.
    EXPECT_NEAR(Dot(a, b), 0, 1e-6F);
    EXPECT_NEAR(Magnitude(b), 1, 1e-6F);

    a = Vector3f(2, 0, 0);
    b = Vector3f(1, 1, 0);
    Vector3f c(1, 1, 0);
    OrthoNormalize(&a, &b, &c);
    ExpectNear(c, Vector3f(0, 0, 1)); // nothing left of c: Cross(a, b)
}

TEST(Vector3, OrthoNormalVectorFastIsPerpendicular)
{
    // Covers both coordinate axes and a general direction.
    for (const Vector3f& n : {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Normalize(Vector3f(1, 2, 3))})
    {
        const Vector3f perpendicular = OrthoNormalVectorFast(n);
        EXPECT_NEAR(Dot(perpendicular, n), 0, 1e-6F);
        EXPECT_NEAR(Magnitude(perpendicular), 1, 1e-6F);
    }
}
} // namespace
