/*
 * A plain four-float vector with equality and a dot product; there are no arithmetic operators,
 * and default construction zeroes w too.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f() : x(0), y(0), z(0), w(0) {}
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    /* Extends a Vector3f with the given w, for example 1 for a point. */
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
};

inline bool operator==(const Vector4f& a, const Vector4f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Vector4f& a, const Vector4f& b) { return !(a == b); }
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
