/*
 * Checks the conventions and edge cases of the 4×4 and 3×3 matrix types. These are the
 * column-major layout, which operand applies first in a product, TRS construction and its
 * inverses, and how singular inversions fail. They also cover the perspective and orthographic
 * projections, the identity and finiteness checks, axis access with batch point transforms, and
 * Euler extraction near the gimbal angles. Most tests derive expected points by hand from a single
 * transform. SampleTRS provides one general invertible matrix that several tests share.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Compares the vectors component by component, so each failing component is reported on its own.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Its translation, non-uniform scale and non-trivial rotation give a matrix with no zero entries
// to hide layout mistakes.
Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), Normalize(Quaternionf(0.1F, 0.5F, -0.3F, 0.8F)), Vector3f(2, 0.5F, 3));
    return m;
}

TEST(Matrix4x4, LayoutIsColumnMajorWithTranslationAt12)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(4, 5, 6));
    EXPECT_EQ(m.m_Data[12], 4);
    EXPECT_EQ(m.m_Data[13], 5);
    EXPECT_EQ(m.m_Data[14], 6);
    // Get(row, column) addresses row + column × 4, so row 1 of column 3 is entry 13.
    EXPECT_EQ(&m.Get(1, 3), &m.m_Data[13]);
    ExpectNear(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(5, 6, 7));
    ExpectNear(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1));
}

TEST(Matrix4x4, ProductAppliesRightOperandFirst)
{
    Matrix4x4f translate, scale;
    translate.SetTranslate(Vector3f(1, 0, 0));
    scale.SetScale(Vector3f(2, 2, 2));
    // The scale applies first: (1,0,0) scales to (2,0,0), then translates to (3,0,0).
    ExpectNear((translate * scale).MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(3, 0, 0));
    Matrix4x4f inPlace = scale;
    // The result is scale × translate: (1,0,0) translates to (2,0,0), then scales to (4,0,0).
    inPlace *= translate;
    ExpectNear(inPlace.MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(4, 0, 0));

    // Scale and Translate post-multiply.
    Matrix4x4f m = translate;
    // This gives translate × scale × translate(0,1,0): the origin goes to (0,1,0), then to
    // (0,2,0), then to (1,2,0).
    m.Scale(Vector3f(2, 2, 2)).Translate(Vector3f(0, 1, 0));
    ExpectNear(m.MultiplyPoint3(Vector3f::zero), Vector3f(1, 2, 0));
}

TEST(Matrix4x4, TRSAndTRInverse)
{
    const Quaternionf q = AxisAngleToQuaternion(Vector3f::zAxis, kPi / 2);
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), q, Vector3f(2, 2, 2));
    // A quarter turn about z sends (1,0,0) to (0,1,0); scaling by 2 gives (0,2,0), and translating
    // gives (1,4,3).
    ExpectNear(m.MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(1, 4, 3));

    Matrix4x4f tr, inverse;
    tr.SetTR(Vector3f(1, 2, 3), q);
    inverse.SetTRInverse(Vector3f(1, 2, 3), q);
    EXPECT_TRUE((tr * inverse).IsIdentity(1e-5F));
    const Vector3f p(0.5F, -7, 2);
    // InverseMultiplyPoint3Affine must undo MultiplyPoint3 for a rotation with translation.
    ExpectNear(tr.InverseMultiplyPoint3Affine(tr.MultiplyPoint3(p)), p);
}

TEST(Matrix4x4, InvertFullAndGeneral3DAgree)
{
    const Matrix4x4f m = SampleTRS();
    Matrix4x4f full, affine;
    ASSERT_TRUE(InvertMatrix4x4_Full(m.m_Data, full.m_Data));
    // For an affine matrix, the general 3D inverse must agree with the full 4×4 inverse.
    ASSERT_TRUE(InvertMatrix4x4_General3D(m.m_Data, affine.m_Data));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(full.m_Data[i], affine.m_Data[i], 1e-5F) << i;
    EXPECT_TRUE((m * full).IsIdentity(1e-5F));

    // In place.
    Matrix4x4f same = m;
    ASSERT_TRUE(InvertMatrix4x4_Full(same.m_Data, same.m_Data));
    // The in-place result is checked from the other side, so both m × inverse and inverse × m are
    // covered.
    EXPECT_TRUE((same * m).IsIdentity(1e-5F));

    // A projection needs the general inverse.
    Matrix4x4f projection, projectionInverse;
    projection.SetPerspective(60, 1.5F, 0.3F, 100);
    ASSERT_TRUE(InvertMatrix4x4_Full(projection.m_Data, projectionInverse.m_Data));
    EXPECT_TRUE((projection * projectionInverse).IsIdentity(1e-4F));
}

TEST(Matrix4x4, SingularInversesFail)
{
    // Zeroing a whole row makes the determinant zero.
    Matrix4x4f zeroRow = SampleTRS();
    for (int column = 0; column < 4; ++column)
        zeroRow.Get(1, column) = 0;

    Matrix4x4f out;
    // The output starts with known non-identity contents, so the test can see whether a failed
    // inversion wrote to it.
    out.SetTranslate(Vector3f(7, 7, 7));
    const Matrix4x4f before = out;
    EXPECT_FALSE(InvertMatrix4x4_Full(zeroRow.m_Data, out.m_Data));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m_Data[i], before.m_Data[i]);

    // Unlike the full inverse, the general 3D inverse zeroes its output when it fails.
    EXPECT_FALSE(InvertMatrix4x4_General3D(zeroRow.m_Data, out.m_Data));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m_Data[i], 0.0F);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());
    // A failed 3×3 inversion leaves the matrix as it was.
    EXPECT_EQ(singular.Get(0, 0), 1.0F);
}

TEST(Matrix4x4, PerspectiveMultiplyOnTheCameraPlane)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    EXPECT_NEAR(projection.Get(0, 0), 1.0F, 1e-6F);
    // The -1 in row 3, column 2 copies -z into w.
    EXPECT_EQ(projection.Get(3, 2), -1.0F);

    Vector3f out(5, 5, 5);
    // A point with z = 0 gets w = 0; the call reports failure and writes zero rather than
    // dividing.
    EXPECT_FALSE(projection.PerspectiveMultiplyPoint3(Vector3f(1, 1, 0), out));
    EXPECT_EQ(out, Vector3f(0, 0, 0));
    ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), out));
    EXPECT_NEAR(out.z, -1.0F, 1e-5F); // the near plane maps to -1
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheUnitCube)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 320, 0, 480, -1, 1);
    // The box corner (320, 480) maps to (1,1); z = 0 is the middle of -1..1, so it stays 0.
    ExpectNear(ortho.MultiplyPoint3(Vector3f(320, 480, 0)), Vector3f(1, 1, 0));
    // Depth is flipped: the far value z = 1 maps to -1.
    ExpectNear(ortho.MultiplyPoint3(Vector3f(0, 0, 1)), Vector3f(-1, -1, -1));
}

TEST(Matrix4x4, IsIdentityAndIsFinite)
{
    Matrix4x4f m;
    EXPECT_TRUE(m.IsIdentity(1e-5F));
    m.m_Data[7] = 1e-5F;
    // A deviation equal to the tolerance already fails the check.
    EXPECT_FALSE(m.IsIdentity(1e-5F)); // strictly less than the tolerance
    m.m_Data[7] = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every comparison, so it must never count as identity.
    EXPECT_FALSE(m.IsIdentity(1e-5F));
    EXPECT_FALSE(IsFinite(m));
    m.m_Data[7] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(IsFinite(m));
    EXPECT_TRUE(IsFinite(SampleTRS()));
}

TEST(Matrix4x4, AxesAndPosition)
{
    const Matrix4x4f m = SampleTRS();
    EXPECT_EQ(m.GetAxisZ(), Vector3f(m.m_Data[8], m.m_Data[9], m.m_Data[10]));
    Matrix4x4f moved = m;
    moved.SetPosition(Vector3f(9, 8, 7));
    EXPECT_EQ(moved.GetPosition(), Vector3f(9, 8, 7));

    Vector3f points[2] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    // The source and destination are the same array, so the batch transforms must work in place.
    TransformPoints3x4(m, points, points, 2);
    ExpectNear(points[0], m.MultiplyPoint3(Vector3f(1, 0, 0)));
    Vector3f directions[1] = {Vector3f(0, 0, 1)};
    // The 3×3 form skips translation, so the z direction becomes the matrix's z axis.
    TransformPoints3x3(m, directions, directions, 1);
    ExpectNear(directions[0], m.GetAxisZ());
}

TEST(Matrix3x3, AxisAngleIsCounterClockwise)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f::zAxis, kPi / 2);
    ExpectNear(m.MultiplyVector3(Vector3f::xAxis), Vector3f::yAxis);
}

TEST(Matrix3x3, InvertTransposeOfRotationIsTheRotation)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(Normalize(Quaternionf(0.3F, 0.2F, 0.1F, 0.9F)), rotation);
    Matrix3x3f m = rotation;
    m.InvertTranspose();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m.m_Data[i], rotation.m_Data[i], 1e-5F);
}

// One Euler extraction case: the rotation to build, whether MatrixToEuler should report a unique
// answer, and the angles expected.
struct EulerCase
{
    const char* name;
    Vector3f axis;
    float angle;
    bool unique;
    Vector3f euler;
};

TEST(Matrix3x3, MatrixToEulerAtAndAwayFromTheGimbalAngles)
{
    // A quarter turn about x is the gimbal angle, so it is not unique; negative angles come back
    // wrapped into 0..2π, for example 2π - 1 for -1.
    const EulerCase cases[] = {
        {"quarter turn about x", Vector3f::xAxis, kPi / 2, false, Vector3f(1.5707964F, 0, 0)},
        {"negative quarter turn about x", Vector3f::xAxis, -kPi / 2, false, Vector3f(6.2831855F - 1.5707964F, 0, 0)},
        {"small turn about x", Vector3f::xAxis, 0.5F, true, Vector3f(0.5F, 0, 0)},
        {"turn about z", Vector3f::zAxis, 1.0F, true, Vector3f(0, 0, 1.0F)},
        {"negative turn about z", Vector3f::zAxis, -1.0F, true, Vector3f(0, 0, 6.2831855F - 1.0F)},
    };
    for (const EulerCase& c : cases)
    {
        Matrix3x3f m;
        m.SetAxisAngle(c.axis, c.angle);
        Vector3f euler;
        EXPECT_EQ(MatrixToEuler(m, euler), c.unique) << c.name;
        ExpectNear(euler, c.euler, 1e-4F);
    }

    // At the pole the y angle takes what z would have had: quarter turn about x after z.
    Matrix3x3f m;
    QuaternionToMatrix(EulerToQuaternion(Vector3f(kPi / 2, 0.3F, 0.4F)), m);
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(m, euler));
    Matrix3x3f back;
    QuaternionToMatrix(EulerToQuaternion(euler), back);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(back.m_Data[i], m.m_Data[i], 1e-3F);
}
} // namespace
