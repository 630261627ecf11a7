/*
 * Ray and proximity queries against convex-hull and triangle-mesh shapes, built on Bullet. RayMesh
 * rejects rays that start inside a hull and cuts the ray to the shape's world bounds. It then runs
 * Bullet's single-object ray test; MeshHits either forwards each hit to the report or keeps the
 * nearest for one report afterwards. MeshWithin measures hulls by GJK point distance and triangle
 * surfaces by visiting the triangles near the segment. TriangleCoordinates reads corners from the
 * mesh's index and point arrays and solves for barycentric weights.
 */
#include "Runtime/Dynamics/World/KitQueryMeshes.h"

#include "Runtime/Dynamics/World/KitMeshes.h"
#include "Runtime/Dynamics/World/KitQueryGeometry.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// The distance from a point to a hull, 0 inside; a point has no margin of its own.
float HullPointDistance(const btConvexShape& hull, const btVector3& point)
{
    btSphereShape dot(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&dot, &hull, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    // The point is body A and the hull sits at identity, so the point is read in the hull's own
    // frame.
    input.m_transformA = btTransform(btQuaternion::getIdentity(), point);
    input.m_transformB.setIdentity();
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // Without a result the point lies inside and the penetration could not be measured.
    return result.m_hasResult ? std::max(result.m_distance, 0.0f) : 0.0f;
}

// Triangles near a segment, until one comes within the radius.
struct NearTriangles final : btTriangleCallback
{
    btVector3 start;
    btVector3 end;
    float radius = 0.0f;
    bool found = false;
    void processTriangle(btVector3* corners, int, int) override
    {
        // processAllTriangles keeps calling back, so once a triangle is near enough the rest are
        // skipped.
        if (found)
            return;
        // The distance to a triangle is convex along the segment, which the golden-section search
        // needs.
        const float distance = LeastDistanceAlong(start, end, [&](const btVector3& point) {
            return (point - ClosestPointOnTriangle(point, corners[0], corners[1], corners[2])).length();
        });
        found = distance <= radius;
    }
};

// Bullet's hits of one shape: every one, or the nearest.
struct MeshHits final : btCollisionWorld::RayResultCallback
{
    MeshHits(float inLength, bool inClosestOnly, MeshRayReport& inReport)
        : length(inLength), closestOnly(inClosestOnly), report(inReport)
    {
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override
    {
        MeshRayHit hit;
        // The fraction runs over the whole ray from origin to end, so scaling it by the ray's
        // length gives the distance.
        hit.distance = result.m_hitFraction * length;
        hit.normal = result.m_hitNormalLocal;
        // A hull has no local shape info, so its hits report triangle 0.
        hit.triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        if (closestOnly)
        {
            // Returning this hit's fraction shortens the ray, so each later hit is nearer; nearest
            // ends as the closest.
            nearest = hit;
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            return m_closestHitFraction;
        }
        // A false reply sets the fraction to 0, which ends the query. Otherwise the fraction is
        // left as it is, so hits along the whole ray keep coming.
        if (!report.OnMeshHit(hit))
            m_closestHitFraction = 0.0f;
        return m_closestHitFraction;
    }
    float length;
    bool closestOnly;
    MeshRayReport& report;
    MeshRayHit nearest;
};

const btConvexShape& Hull(const Shape& shape)
{
    // Callers in this file use this only for kShapeConvex shapes.
    return static_cast<const btConvexShape&>(*shape.collisionShape);
}
} // namespace

void RayMesh(const Shape& shape, const btTransform& world, const btVector3& origin, const btVector3& direction,
             float maxDistance, bool closestOnly, MeshRayReport& report)
{
    // The origin is taken into the shape's frame; an origin inside or on the hull reports nothing.
    if (shape.desc.type == kShapeConvex && HullPointDistance(Hull(shape), world.invXform(origin)) <= 0.0f)
        return;
    // Bullet takes an end point: the ray stops where it has left the shape's bounds.
    btVector3 low;
    btVector3 high;
    shape.collisionShape->getAabb(world, low, high);
    // reach is the largest per-axis distance from the origin to the box's corners. Its length plus
    // 1 reaches past the box in any direction.
    btVector3 reach = (low - origin).absolute();
    reach.setMax((high - origin).absolute());
    const float length = std::min(maxDistance, reach.length() + 1.0f);
    const btVector3 end = origin + direction * length;
    // A zero length or a non-finite end point runs no test.
    if (length <= 0.0f || !std::isfinite(end.length2()))
        return;
    MeshHits hits(length, closestOnly, report);
    // GJK's cast lands on a hull within a hair; the default one stops millimetres short.
    hits.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), origin),
                                    btTransform(btQuaternion::getIdentity(), end),
                                    shape.actor->object.get(), shape.collisionShape.get(), world, hits);
    // With closestOnly the report hears the single nearest hit after the test.
    if (closestOnly && hits.hasHit())
        report.OnMeshHit(hits.nearest);
}

bool MeshWithin(const Shape& shape, const btVector3& start, const btVector3& end, float radius)
{
    if (shape.desc.type == kShapeConvex)
    {
        const btConvexShape& hull = Hull(shape);
        // A point needs no search along a segment.
        if (start == end)
            return HullPointDistance(hull, start) <= radius;
        return LeastDistanceAlong(start, end, [&](const btVector3& point) { return HullPointDistance(hull, point); }) <=
               radius;
    }
    NearTriangles near;
    near.start = start;
    near.end = end;
    near.radius = radius;
    btVector3 low = start;
    btVector3 high = start;
    low.setMin(end);
    high.setMax(end);
    const btVector3 extent(radius, radius, radius);
    // Only triangles whose bounds overlap the segment's box grown by radius are visited.
    static_cast<const btConcaveShape&>(*shape.collisionShape).processAllTriangles(&near, low - extent, high + extent);
    return near.found;
}

void TriangleCoordinates(const Shape& shape, int triangle, const btVector3& point, float& u, float& v)
{
    // u and v stay 0 when the shape is not a triangle surface, the index is out of range or the
    // triangle is degenerate.
    u = 0.0f;
    v = 0.0f;
    const NxTriangleMesh* mesh = shape.desc.type == kShapeTriangleMesh ? shape.desc.triangleMesh : nullptr;
    if (mesh == nullptr || triangle < 0 || static_cast<size_t>(triangle) * 3 + 2 >= mesh->indices.size())
        return;
    btVector3 corners[3];
    for (int i = 0; i < 3; ++i)
    {
        // Points are stored as flat x, y, z triples, and each index picks one triple.
        const btScalar* p = &mesh->points[static_cast<size_t>(mesh->indices[static_cast<size_t>(triangle) * 3 + i]) * 3];
        corners[i] = btVector3(p[0], p[1], p[2]);
    }
    const btVector3 e1 = corners[1] - corners[0];
    const btVector3 e2 = corners[2] - corners[0];
    const btVector3 offset = point - corners[0];
    const float d11 = e1.dot(e1);
    const float d12 = e1.dot(e2);
    const float d22 = e2.dot(e2);
    // This determinant is 0 when the edges are parallel or zero, that is, for a degenerate
    // triangle.
    const float denominator = d11 * d22 - d12 * d12;
    if (denominator == 0.0f)
        return;
    const float o1 = offset.dot(e1);
    const float o2 = offset.dot(e2);
    // Cramer's rule on the normal equations projects the point onto the triangle's plane. For
    // corners (0,0,0), (1,0,0), (0,1,0) and point (0.25,0.5,0): d11 = 1, d12 = 0, d22 = 1, so u =
    // 0.25 and v = 0.5.
    u = (d22 * o1 - d12 * o2) / denominator;
    v = (d11 * o2 - d12 * o1) / denominator;
}
} // namespace kit
