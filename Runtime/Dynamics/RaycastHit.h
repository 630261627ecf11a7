#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Collider;

// One hit of a ray query, laid out as the scripts' hit record (which holds a managed collider).
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The triangle of a mesh shape; 0 for the primitive shapes.
    uint32_t faceIndex = 0;
    float distance = 0.0f;
    // Where the hit lies inside its triangle.
    Vector2f barycentricCoordinate;
    Collider* collider = nullptr;
};
