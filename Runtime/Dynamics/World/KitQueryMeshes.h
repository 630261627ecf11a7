#pragma once

// Ray and distance tests of the kit's mesh shapes: a cooked convex hull, which is solid, and a
// triangle surface, which is not and which rays meet from either side.
#include "Runtime/Dynamics/World/KitInternal.h"

namespace kit
{
struct MeshRayHit
{
    float distance = 0.0f;
    // In the world, facing the ray's origin.
    btVector3 normal = btVector3(0, 0, 0);
    // The triangle of a surface; 0 for a hull.
    int triangle = 0;
};

// Receives the hits of RayMesh; returning false ends the query.
struct MeshRayReport
{
    virtual ~MeshRayReport() = default;
    virtual bool OnMeshHit(const MeshRayHit& hit) = 0;
};

// The ray (world origin, unit direction) against a mesh shape placed at world, up to maxDistance:
// a hull's first surface (none when the ray starts inside it), or each triangle the ray crosses;
// with closestOnly just the nearest hit.
void RayMesh(const Shape& shape, const btTransform& world, const btVector3& origin, const btVector3& direction,
             float maxDistance, bool closestOnly, MeshRayReport& report);
// Whether a segment in the shape's frame (a point when start equals end) comes within radius of
// the mesh.
bool MeshWithin(const Shape& shape, const btVector3& start, const btVector3& end, float radius);
// Where a point of a surface's triangle lies in it, in the shape's frame: the point is
// (1 - u - v) a + u b + v c for the triangle's corners a, b, c.
void TriangleCoordinates(const Shape& shape, int triangle, const btVector3& point, float& u, float& v);
} // namespace kit
