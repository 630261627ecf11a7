/*
 * Checks the quaternion API against hand-derived rotations and against the 3×3 rotation matrix.
 * The areas covered are product order, vector rotation, NormalizeSafe, Slerp and its branches,
 * Euler conversion and angle wrapping, and matrix-to-quaternion round trips. LookRotation refusals
 * and FromTo rotations are also covered. Most expectations come from AxisAngleToQuaternion or
 * QuaternionToMatrix, so these tests also pin down how those helpers agree with each other.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTolerance = 1e-5F;

// Compares each component on its own; q and -q are the same rotation but count as different here.
void ExpectNear(const Quaternionf& actual, const Quaternionf& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Quaternion, ProductAppliesRightOperandFirst)
{
    const Quaternionf aboutX = AxisAngleToQuaternion(Vector3f::xAxis, kPi / 2);
    const Quaternionf aboutY = AxisAngleToQuaternion(Vector3f::yAxis, kPi / 2);
    // y then x: the z axis goes to x under y, and x stays under x.
    ExpectNear((aboutX * aboutY) * Vector3f::zAxis, Vector3f::xAxis);
    // x then y: the z axis goes to -y under x, and -y stays under y.
    ExpectNear((aboutY * aboutX) * Vector3f::zAxis, -Vector3f::yAxis);

    Quaternionf inPlace = aboutX;
    inPlace *= aboutY;
    // The product-assign operator must multiply in the same order as aboutX * aboutY.
    ExpectNear(inPlace, aboutX * aboutY);
}

TEST(Quaternion, RotatingAVectorMatchesTheRotationMatrix)
{
    const Quaternionf q = Normalize(Quaternionf(0.2F, -0.4F, 0.5F, 0.7F));
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    const Vector3f v(1.5F, -2.0F, 0.25F);
    ExpectNear(q * v, m.MultiplyVector3(v));
    // These two entries pin down the layout: the sign of the w·z term tells Get(1,0) apart from
    // Get(0,1).
    EXPECT_NEAR(m.Get(1, 0), 2 * (q.x * q.y + q.w * q.z), kTolerance);
    EXPECT_NEAR(m.Get(0, 1), 2 * (q.x * q.y - q.w * q.z), kTolerance);
}

TEST(Quaternion, NormalizeSafe)
{
    // A magnitude this small falls back to the identity instead of being scaled up.
    ExpectNear(NormalizeSafe(Quaternionf(0, 0, 0, 0.000001F)), Quaternionf(0, 0, 0, 1));
    ExpectNear(NormalizeSafe(Quaternionf(0, 0, 0, 2)), Quaternionf(0, 0, 0, 1));
}

// -q is the same rotation as q, so slerping between them must never leave q.
TEST(Quaternion, SlerpBetweenARotationAndItsNegationStaysOnTheFirst)
{
    const Quaternionf q = Normalize(Quaternionf(0.3F, 0.1F, -0.2F, 0.9F));
    for (float t : {0.0F, 0.25F, 0.5F, 1.0F})
        ExpectNear(Slerp(q, -q, t), q);
}

TEST(Quaternion, SlerpFollowsTheArcAndNearlyParallelRotationsLerp)
{
    const Quaternionf identity;
    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f::zAxis, kPi / 2);
    ExpectNear(Slerp(identity, quarterTurn, 0.5F), AxisAngleToQuaternion(Vector3f::zAxis, kPi / 4));

    // Cosine above 0.95: the normalised linear path, exactly Lerp.
    const Quaternionf close = AxisAngleToQuaternion(Vector3f::zAxis, 0.2F);
    const Quaternionf halfway = Slerp(identity, close, 0.5F);
    // A tolerance of zero demands exact equality with Lerp on this branch.
    ExpectNear(halfway, Lerp(identity, close, 0.5F), 0.0F);
    EXPECT_NEAR(Magnitude(halfway), 1.0F, kTolerance);
    // The lerp result is renormalised, so it still lands on the true halfway rotation of 0.1
    // radians.
    ExpectNear(halfway, AxisAngleToQuaternion(Vector3f::zAxis, 0.1F));

    // Opposite hemisphere: the shorter arc through the negated target.
    ExpectNear(Slerp(identity, -close, 0.5F), halfway);
}

TEST(Quaternion, EulerRoundTripAndAxisOrder)
{
    const Vector3f euler(0.3F, 1.2F, 2.0F);
    const Quaternionf q = EulerToQuaternion(euler);
    // Products apply the right operand first, so z rotates first, then x, then y.
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f::yAxis, euler.y) *
                                 AxisAngleToQuaternion(Vector3f::xAxis, euler.x) *
                                 AxisAngleToQuaternion(Vector3f::zAxis, euler.z);
    ExpectNear(q, expected);
    ExpectNear(QuaternionToEuler(q), euler, 1e-4F);
}

TEST(Quaternion, QuaternionToEulerWrapsNegativeAnglesIntoOneTurn)
{
    const Vector3f euler = QuaternionToEuler(AxisAngleToQuaternion(Vector3f::yAxis, -10.0F * kPi / 180.0F));
    // -10° is -0.1745 radians; wrapped into one turn, that is 2π - 0.1745 = 6.1086524.
    EXPECT_NEAR(euler.y, 6.1086524F, 1e-5F);
    EXPECT_NEAR(euler.x, 0.0F, 1e-5F);
    EXPECT_NEAR(euler.z, 0.0F, 1e-5F);
}

TEST(Quaternion, MatrixToQuaternionRoundTripsEveryBranch)
{
    // Rotations whose matrices have positive and non-positive traces with each diagonal element largest.
    const Quaternionf cases[] = {
        Normalize(Quaternionf(0.1F, 0.2F, 0.3F, 0.9F)),
        AxisAngleToQuaternion(Vector3f::xAxis, 3.0F),
        AxisAngleToQuaternion(Vector3f::yAxis, 3.0F),
        AxisAngleToQuaternion(Vector3f::zAxis, 3.0F),
    };
    for (const Quaternionf& q : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        // MatrixToQuaternion may return either sign, so the result is flipped to q's hemisphere
        // before comparing.
        if (Dot(back, q) < 0)
            back = -back;
        ExpectNear(back, q);
    }
}

struct LookCase
{
    Vector3f view;
    Vector3f up;
    bool ok;
};

TEST(Quaternion, LookRotationRefusesDegenerateInputsWithoutWriting)
{
    const LookCase cases[] = {
        {Vector3f(0, 1, 0), Vector3f(0, 1, 0), false},  // view parallel to up
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), false},  // no view direction
        {Vector3f(0, 0, 1), Vector3f(0, 0, 0), false},  // no up direction
        {Vector3f(0, -3, 0), Vector3f(0, 1, 0), false}, // view anti-parallel to up
        {Vector3f(0, 0, 5), Vector3f(0, 1, 0), true},
    };
    for (const LookCase& c : cases)
    {
        // The nines show whether a refused call wrote to its output.
        Quaternionf q(9, 9, 9, 9);
        EXPECT_EQ(LookRotationToQuaternion(c.view, c.up, &q), c.ok);
        if (c.ok)
            ExpectNear(q, Quaternionf(0, 0, 0, 1));
        else
            EXPECT_EQ(q, Quaternionf(9, 9, 9, 9));
    }

    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
    // Looking along +x: the forward z axis must map to x, and up must stay y.
    ExpectNear(q * Vector3f::zAxis, Vector3f::xAxis);
    ExpectNear(q * Vector3f::yAxis, Vector3f::yAxis);
}

TEST(Quaternion, FromToRotation)
{
    // Opposite directions take the second left vector: half a turn about y.
    const Quaternionf flip = FromToQuaternionSafe(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    ExpectNear(flip * Vector3f::xAxis, -Vector3f::xAxis);
    ExpectNear(flip * Vector3f::yAxis, Vector3f::yAxis);
    ExpectNear(flip * Vector3f::zAxis, -Vector3f::zAxis);

    const Quaternionf general = FromToQuaternionSafe(Vector3f(2, 0, 0), Vector3f(0, 0, 3));
    ExpectNear(general * Vector3f::xAxis, Vector3f::zAxis);
    // Turning x to z means a quarter turn about y by -π/2; the input lengths 2 and 3 do not
    // matter.
    ExpectNear(general, AxisAngleToQuaternion(Vector3f::yAxis, -kPi / 2));

    ExpectNear(FromToQuaternionSafe(Vector3f(1, 0, 0), Vector3f(1, 0, 0)), Quaternionf(0, 0, 0, 1));
    // A zero-length from vector gives the identity.
    ExpectNear(FromToQuaternionSafe(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf(0, 0, 0, 1));
}
} // namespace
