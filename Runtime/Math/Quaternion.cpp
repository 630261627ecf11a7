/*
 * Converts between quaternions, Euler angles and rotation matrices, and interpolates between
 * quaternions. One routine writes the nine rotation entries at a chosen column stride, so the 3x3
 * and 4x4 conversions share it. The from-to and look-rotation builders first build a Matrix3x3f
 * and then pass it through MatrixToQuaternion. Slerp hands nearly parallel inputs to Lerp.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr float kSlerpLinearThreshold = 0.95F;

// Writes the rotation of q into a matrix with the given column stride.
void WriteRotation(const Quaternionf& q, float* m, int stride)
{
    const float x2 = q.x * 2.0F, y2 = q.y * 2.0F, z2 = q.z * 2.0F;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    m[0 * stride + 0] = 1.0F - (yy + zz);
    m[0 * stride + 1] = xy + wz;
    m[0 * stride + 2] = xz - wy;

    m[1 * stride + 0] = xy - wz;
    m[1 * stride + 1] = 1.0F - (xx + zz);
    m[1 * stride + 2] = yz + wx;

    m[2 * stride + 0] = xz + wy;
    m[2 * stride + 1] = yz - wx;
    m[2 * stride + 2] = 1.0F - (xx + yy);
}
} // namespace

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf result;
    // q and -q are the same rotation, so b is negated when the dot is negative. This keeps the
    // blend on the shorter arc.
    if (Dot(a, b) < 0.0F)
        result = a + t * (-b - a);
    else
        result = a + t * (b - a);
    return Normalize(result);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float cosine = Dot(a, b);
    Quaternionf target = b;
    if (cosine < 0.0F)
    {
        cosine = -cosine;
        target = -b;
    }
    // Near 1 the angle is small and 1 / sin(angle) grows large, so the normalized linear blend is
    // used instead. Example: cosine 0.5 gives angle pi/3, and at t = 0.5 each weight is sin(pi/6)
    // / sin(pi/3), about 0.577.
    if (cosine < kSlerpLinearThreshold)
    {
        const float angle = std::acos(cosine);
        const float invSin = 1.0F / std::sin(angle);
        const float weightA = std::sin((1.0F - t) * angle) * invSin;
        const float weightB = std::sin(t * angle) * invSin;
        return weightA * a + weightB * target;
    }
    return Lerp(a, target, t);
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const Quaternionf qx(std::sin(euler.x * 0.5F), 0.0F, 0.0F, std::cos(euler.x * 0.5F));
    const Quaternionf qy(0.0F, std::sin(euler.y * 0.5F), 0.0F, std::cos(euler.y * 0.5F));
    const Quaternionf qz(0.0F, 0.0F, std::sin(euler.z * 0.5F), std::cos(euler.z * 0.5F));
    // Angles are in radians, halved per axis; the product order fixes the order in which the three
    // axis rotations apply.
    return (qy * qx) * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    WriteRotation(q, m.m_Data, 3);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    WriteRotation(q, m.m_Data, 4);
    m.m_Data[3] = 0.0F;
    m.m_Data[7] = 0.0F;
    m.m_Data[11] = 0.0F;
    m.m_Data[12] = 0.0F;
    m.m_Data[13] = 0.0F;
    m.m_Data[14] = 0.0F;
    m.m_Data[15] = 1.0F;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // Example: the identity has trace 3, so s = 2, w = 1, s becomes 0.25 and x, y, z are 0.
    if (trace > 0.0F)
    {
        float s = std::sqrt(trace + 1.0F);
        q.w = s * 0.5F;
        s = 0.5F / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        // The largest diagonal entry is picked so the square root gets the largest argument and s
        // is not tiny when divided into. kNext cycles i, j, k through 0, 1, 2, indexing x, y, z as
        // consecutive floats from q.x.
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0F);
        float* xyz = &q.x;
        xyz[i] = s * 0.5F;
        s = 0.5F / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        xyz[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        xyz[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    q = Normalize(q);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // A near-zero vector has no direction, so the identity is returned instead of dividing by its
    // length.
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
        return Quaternionf::identity();
    return FromToQuaternion(from / fromLength, to / toLength);
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f m;
    // On failure *out is left unwritten.
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *out);
    return true;
}
