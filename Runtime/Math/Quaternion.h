/*
 * Holds a rotation as four floats, x, y and z for the vector part and w for the real part, and
 * supplies component arithmetic, the Hamilton product, vector rotation and normalization as free
 * value functions. The compound *= works through the binary product, so both multiply in the same
 * order. Rotating a vector expands q into its rotation matrix inline, which is correct only for
 * unit quaternions. Conversions to and from Euler angles and matrices, and interpolation, are
 * declared here and defined elsewhere.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix3x3f;
struct Matrix4x4f;

// Rotation quaternion; w is the real part. The product a * b applies b first.
struct Quaternionf
{
    // GetPtr and operator[] read these as four consecutive floats in x, y, z, w order, so the
    // declaration order must not change.
    float x, y, z, w;

    // Default construction gives the identity rotation, not all zeros.
    constexpr Quaternionf() : x(0), y(0), z(0), w(1) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Not bounds-checked: 0 to 3 select x to w.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Quaternionf& operator+=(const Quaternionf& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    Quaternionf& operator-=(const Quaternionf& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    // Vector rotation below assumes unit length, so a scaled quaternion needs Normalize before it
    // rotates anything.
    Quaternionf& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Quaternionf& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    Quaternionf& operator*=(const Quaternionf& q);

    static constexpr Quaternionf identity() { return Quaternionf(0, 0, 0, 1); }
};

inline bool operator==(const Quaternionf& a, const Quaternionf& b)
{
    // An exact float compare: q and -q are the same rotation but compare unequal, and a NaN
    // component is never equal.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }
inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
// The result is the same rotation with the opposite sign, which RandomQuaternion uses to make w
// non-negative.
inline Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Hamilton product: applies b first, then a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    // Not commutative. With a = (1,0,0,0) and b = (0,1,0,0), the terms give (0,0,1,0), but b * a
    // gives (0,0,-1,0). The identity on either side returns the other operand.
    return Quaternionf(a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y,
                       a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z,
                       a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Multiplies on the right, so q *= r applies r before the old q.
inline Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    return *this;
}

// Rotates the vector; equal to the rotation matrix of q applied to v.
inline Vector3f operator*(const Quaternionf& q, const Vector3f& v)
{
    // The doubled products are the terms 2xy, 2wz and so on of the rotation matrix. For 90° about
    // z, q = (0,0,0.7071,0.7071) gives zz = 1 and wz = 1, so (1,0,0) maps to (0,1,0).
    const float x2 = q.x * 2.0F, y2 = q.y * 2.0F, z2 = q.z * 2.0F;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0F - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0F - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0F - (xx + yy)) * v.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
// For a non-unit q, Inverse returns only this conjugate, without dividing by the squared length.
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// The inverse of a unit quaternion.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q); }
// Divides by the length without a guard.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }

inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    // Near-zero lengths, including (0,0,0,0), give the identity instead of a division by almost
    // nothing.
    if (length < Vector3f::epsilon)
        return Quaternionf::identity();
    return q / length;
}

inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    // An angle θ is stored as sin(θ/2) times the axis, with cos(θ/2) in w. The axis is not
    // normalized here, so the result is unit only for a unit axis.
    const float halfAngle = angle * 0.5F;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t);
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// Euler angles in radians, applied z, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q);

// Both vectors of unit length.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to);
// False leaves out unwritten.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out);

inline bool IsFinite(const Quaternionf& q)
{
    // False when any component is NaN or infinite.
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
