/*
 * A centre and a radius; the default constructor sets the radius to zero.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

struct Sphere
{
    Vector3f center;
    float radius;

    Sphere() : center(), radius(0) {}
    Sphere(const Vector3f& inCenter, float inRadius) : center(inCenter), radius(inRadius) {}
};
