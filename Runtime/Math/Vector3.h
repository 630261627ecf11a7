/*
 * A three-float vector with arithmetic, products, length, normalization variants and
 * component-wise min and max. It also declares the motion and orthonormalization helpers defined
 * in Vector3.cpp. The normalizers differ on tiny input: Normalize always divides, NormalizeSafe
 * returns zero below epsilon, and NormalizeFast multiplies by FastInvSqrt, so only an exact zero
 * stays zero.
 */
#pragma once

#include <cmath>
#include <limits>

struct Vector3f
{
    // GetPtr, operator[] and the pointer constructor treat these as three adjacent floats.
    float x, y, z;

    constexpr Vector3f() : x(0), y(0), z(0) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads exactly three floats, so the pointer must have that many.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    // Not bounds-checked: 0 to 2 select x to z.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static const float epsilon;
    static const float infinity;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
};

// The length threshold below which NormalizeSafe, the Vector3.cpp helpers and Quaternion's
// NormalizeSafe take their fallback branches.
inline constexpr float Vector3f::epsilon = 0.00001F;
inline constexpr float Vector3f::infinity = std::numeric_limits<float>::infinity();
inline constexpr Vector3f Vector3f::zero = Vector3f(0, 0, 0);
inline constexpr Vector3f Vector3f::one = Vector3f(1, 1, 1);
inline constexpr Vector3f Vector3f::xAxis = Vector3f(1, 0, 0);
inline constexpr Vector3f Vector3f::yAxis = Vector3f(0, 1, 0);
inline constexpr Vector3f Vector3f::zAxis = Vector3f(0, 0, 1);
inline constexpr Vector3f Vector3f::infinityVec = Vector3f(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);

// An exact compare: -0 equals 0, and NaN never matches.
inline bool operator==(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3f& a, const Vector3f& b) { return !(a == b); }
inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& v) { return Vector3f(-v.x, -v.y, -v.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    // Right-handed: xAxis crossed with yAxis gives (0·0−0·1, 0·0−1·0, 1·1−0·0) = zAxis.
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Divides by the length without a guard.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// t is not clamped, so values outside 0 to 1 extrapolate past a or b.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return (1.0F - t) * a + t * b; }

// 1/sqrt(x), and 0 for 0.
inline float FastInvSqrt(float x)
{
    // Only an exact zero is special, so a very small x still gives a very large result.
    if (x == 0.0F)
        return 0.0F;
    return 1.0F / std::sqrt(x);
}

inline Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    // A length of 0.00001 or less gives the zero vector, whereas Quaternion's NormalizeSafe gives
    // the identity.
    if (length > Vector3f::epsilon)
        return v / length;
    return Vector3f::zero;
}

// A zero vector stays zero, and any nonzero vector is scaled with no epsilon check.
inline Vector3f NormalizeFast(const Vector3f& v) { return v * FastInvSqrt(Dot(v, v)); }

// Per component b's value when it is smaller (a's when equal or unordered).
inline Vector3f min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z);
}
inline Vector3f max(const Vector3f& a, const Vector3f& b)
{
    // b's value only when strictly greater; equal or unordered components keep a's.
    return Vector3f(a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y, a.z < b.z ? b.z : a.z);
}

// False when any component is NaN or infinite.
inline bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Moves a float towards the target by at most maxDelta, never past it.
float ClampedMove(float current, float target, float maxDelta);
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// Angles are in radians, compared against the acos of the cosine between directions.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);
// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVectorFast(const Vector3f& n);
// a becomes unit, falling back to the x axis when near zero, and b becomes a unit vector
// perpendicular to it.
void OrthoNormalize(Vector3f* a, Vector3f* b);
void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c);
