#pragma once

// Exact ray and distance tests of the kit's primitive shapes in their own frame: a box of half
// extents size, a sphere of radius size.x, a capsule of radius size.x around a segment of length
// size.y along the y axis, all centred on the origin.
#include "Runtime/Dynamics/World/KitInternal.h"

namespace kit
{
struct LocalRayHit
{
    float distance = 0.0f;
    // Unit length, pointing out of the shape.
    btVector3 normal = btVector3(0, 0, 0);
};

// The first surface the ray (unit direction) crosses into the shape at a distance from 0 to
// maxDistance; a ray starting inside crosses none.
bool RayPrimitive(ShapeType type, const btVector3& size, const btVector3& origin, const btVector3& direction,
                  float maxDistance, LocalRayHit& hit);
// The distance from a point to the shape, 0 inside.
float PointDistance(ShapeType type, const btVector3& size, const btVector3& point);
// The distance from a segment to the shape, 0 where they meet.
float SegmentDistance(ShapeType type, const btVector3& size, const btVector3& start, const btVector3& end);
} // namespace kit
