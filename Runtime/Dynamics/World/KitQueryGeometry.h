#pragma once

// Exact ray and distance tests of the kit's primitive shapes in their own frame: a box of half
// extents size, a sphere of radius size.x, a capsule of radius size.x around a segment of length
// size.y along the y axis, all centred on the origin. Meshes have theirs in KitQueryMeshes.h.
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
// maxDistance; a ray starting inside crosses none. Mesh types meet nothing here.
bool RayPrimitive(ShapeType type, const btVector3& size, const btVector3& origin, const btVector3& direction,
                  float maxDistance, LocalRayHit& hit);
// The distance from a point to the shape, 0 inside; infinite for the mesh types.
float PointDistance(ShapeType type, const btVector3& size, const btVector3& point);
// The distance from a segment to the shape, 0 where they meet.
float SegmentDistance(ShapeType type, const btVector3& size, const btVector3& start, const btVector3& end);
// The closest point of a triangle to a point.
btVector3 ClosestPointOnTriangle(const btVector3& point, const btVector3& a, const btVector3& b, const btVector3& c);

// The least distance to a convex set along a segment, where distance(point) gives the distance of a
// point: that distance is convex in the segment's parameter, so a golden-section search finds it.
template <class Distance>
float LeastDistanceAlong(const btVector3& start, const btVector3& end, Distance&& distance)
{
    const float ratio = 0.618034f;
    const btVector3 along = end - start;
    float low = 0.0f;
    float high = 1.0f;
    float a = high - ratio * (high - low);
    float b = low + ratio * (high - low);
    float distanceA = distance(start + along * a);
    float distanceB = distance(start + along * b);
    for (int i = 0; i < 48 && distanceA > 0.0f && distanceB > 0.0f; ++i)
    {
        if (distanceA <= distanceB)
        {
            high = b;
            b = a;
            distanceB = distanceA;
            a = high - ratio * (high - low);
            distanceA = distance(start + along * a);
        }
        else
        {
            low = a;
            a = b;
            distanceA = distanceB;
            b = low + ratio * (high - low);
            distanceB = distance(start + along * b);
        }
    }
    return btMin(btMin(distanceA, distanceB), btMin(distance(start), distance(end)));
}
} // namespace kit
