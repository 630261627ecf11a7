/*
 * An origin and a direction; GetPoint(t) gives origin + direction * t, the origin at t = 0.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    Ray(const Vector3f& inOrigin, const Vector3f& inDirection) : origin(inOrigin), direction(inDirection) {}

    Vector3f GetPoint(float t) const { return origin + direction * t; }
};
