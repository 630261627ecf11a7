/*
 * A two-float vector with component arithmetic, dot product, length, interpolation and named
 * constants. Every operation takes and returns values, and the static constants are the only
 * shared data.
 */
#pragma once

#include <cmath>
#include <limits>

struct Vector2f
{
    float x, y;

    constexpr Vector2f() : x(0), y(0) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    /* Not bounds-checked: 0 is x and 1 is y, relying on the two fields being adjacent. */
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    static const float epsilon;
    static const float infinity;
    static const Vector2f zero;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
    static const Vector2f infinityVec;
};

/* The same small-length threshold value as Vector3f::epsilon. */
inline constexpr float Vector2f::epsilon = 0.00001F;
inline constexpr float Vector2f::infinity = std::numeric_limits<float>::infinity();
inline constexpr Vector2f Vector2f::zero = Vector2f(0, 0);
inline constexpr Vector2f Vector2f::xAxis = Vector2f(1, 0);
inline constexpr Vector2f Vector2f::yAxis = Vector2f(0, 1);
inline constexpr Vector2f Vector2f::infinityVec = Vector2f(Vector2f::infinity, Vector2f::infinity);

/* An exact compare, so a NaN component never matches. */
inline bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2f& a, const Vector2f& b) { return !(a == b); }
inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& v) { return Vector2f(-v.x, -v.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(Dot(v, v)); }
/* A zero vector gives NaN components, since 0 is divided by 0. */
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
/* t is not clamped, so values outside 0 to 1 extrapolate. At t = 1 the first term is 0 × a, so b
   comes out exactly for finite a. */
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return (1.0F - t) * a + t * b; }
/* Component-wise: (2,3) with (4,5) gives (8,15). */
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
