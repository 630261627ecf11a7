/*
 * Implements the 3x3 matrix operations declared with the class: builders for identity, scale,
 * basis, axis-angle and from-to rotations, transpose, inversion through a 4x4 copy, products, and
 * conversion of a rotation matrix to Euler angles or from a look direction. Elements are addressed
 * through Get(row, column), so each formula reads in row and column terms regardless of the
 * column-major storage.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <utility>

namespace
{
constexpr float kTwoPi = 6.2831855F;
constexpr float kHalfPi = 1.5707964F;
constexpr float kGimbalLimit = 0.999F;

// Adds 2π below -0.0001 and subtracts it above 2π - 0.0001, once, so an input from asin or atan2
// lands within 0.0001 of [0, 2π). Example: -0.5 becomes 5.783.
float MakePositive(float angle)
{
    constexpr float kTolerance = 0.0001F;
    if (angle < -kTolerance)
        return angle + kTwoPi;
    if (angle > kTwoPi - kTolerance)
        return angle - kTwoPi;
    return angle;
}
} // namespace

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = Matrix3x3f();
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& element : m_Data)
        element = 0.0F;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetOrthoNormalBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    const Vector3f* columns[3] = {&inX, &inY, &inZ};
    // Column i holds the i-th vector.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*columns[column])[row];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetOrthoNormalBasisInverse(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    const Vector3f* rows[3] = {&inX, &inY, &inZ};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = (*rows[row])[column];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    // Example: a quarter turn about (0, 0, 1) gives c = 0, s = 1, so Get(1, 0) = 1 and Get(0, 1) =
    // -1, sending x to y.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0F - c;
    const float x = axis.x, y = axis.y, z = axis.z;

    Get(0, 0) = t * x * x + c;
    Get(0, 1) = t * x * y - s * z;
    Get(0, 2) = t * x * z + s * y;
    Get(1, 0) = t * x * y + s * z;
    Get(1, 1) = t * y * y + c;
    Get(1, 2) = t * y * z - s * x;
    Get(2, 0) = t * x * z - s * y;
    Get(2, 1) = t * y * z + s * x;
    Get(2, 2) = t * z * z + c;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    constexpr double kParallel = 0.999999;
    const double e = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y +
                     static_cast<double>(from.z) * to.z;
    // Directions within 0.999999 of parallel, by dot product in double, give the identity.
    if (e > kParallel)
        return SetIdentity();

    if (e < -kParallel)
    {
        // Opposite directions: left is a vector perpendicular to from, with a fallback when from
        // lies along x. The matrix -ffᵀ + uuᵀ - llᵀ keeps up and negates from and left, a half
        // turn about up.
        Vector3f left(0.0F, from.z, -from.y);
        if (Dot(left, left) < 1e-6F)
            left = Vector3f(-from.z, 0.0F, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Get(row, column) = -from[row] * from[column] + up[row] * up[column] - left[row] * left[column];
        return *this;
    }

    const float ef = static_cast<float>(e);
    const Vector3f v = Cross(from, to);
    // General case: e·I + h·v·vᵀ plus the cross-product terms below, with h = (1 - e) / |v|².
    // Example: from x to y gives e = 0, v = (0, 0, 1), h = 1, and column 0 becomes (0, 1, 0).
    const float h = (1.0F - ef) / Dot(v, v);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = h * v[row] * v[column] + (row == column ? ef : 0.0F);
    Get(1, 0) += v.z;
    Get(0, 1) -= v.z;
    Get(0, 2) += v.y;
    Get(2, 0) -= v.y;
    Get(2, 1) += v.x;
    Get(1, 2) -= v.x;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    // The inverse is written into the copy only, so on failure *this is untouched.
    if (!InvertMatrix4x4_Full(m.m_Data, m.m_Data))
        return false;
    *this = Matrix3x3f(m);
    return true;
}

void Matrix3x3f::InvertTranspose()
{
    Invert();
    Transpose();
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) =
                a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
    return result;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    const float m12 = m.Get(1, 2);
    bool unique = true;
    // m(1, 2) is minus the sine of the x angle; below 0.999 in magnitude all three angles are
    // recovered.
    if (m12 < kGimbalLimit && m12 > -kGimbalLimit)
    {
        euler.x = std::asin(-m12);
        euler.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        euler.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (m12 <= -kGimbalLimit)
    {
        // At a pole only a combination of y and z is determined, so z is set to 0, y takes the
        // whole rotation and false is returned.
        euler.x = kHalfPi;
        euler.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0F;
        unique = false;
    }
    else
    {
        euler.x = -kHalfPi;
        euler.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0F;
        unique = false;
    }
    euler.x = MakePositive(euler.x);
    euler.y = MakePositive(euler.y);
    euler.z = MakePositive(euler.z);
    return unique;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out)
{
    constexpr float kMinLength = 0.00001F;
    Vector3f z = view;
    const float zLength = Magnitude(z);
    // A view shorter than 0.00001 fails.
    if (zLength < kMinLength)
        return false;
    z /= zLength;

    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    // An up parallel to view gives a near-zero cross product and fails.
    if (xLength < kMinLength)
        return false;
    x /= xLength;

    const Vector3f y = Cross(z, x);
    // y should be unit since z and x are unit and perpendicular; a NaN also fails this negated
    // test.
    if (!(std::fabs(SqrMagnitude(y) - 1.0F) < 1e-6F))
        return false;

    // The columns x, y, z satisfy x × y = z, with z along view.
    out->SetOrthoNormalBasis(x, y, z);
    return true;
}
