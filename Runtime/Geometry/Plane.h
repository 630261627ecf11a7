#pragma once

#include "Runtime/Math/Vector3.h"

// A point p is on the positive side when Dot(normal, p) + distance > 0.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() : normal(), distance(0) {}
    Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }

    // Divides normal and distance by the normal's length, without a guard.
    void Normalize()
    {
        const float inverseLength = 1.0F / Magnitude(normal);
        normal *= inverseLength;
        distance *= inverseLength;
    }
};
