/*
 * Ray and distance tests for boxes, spheres and capsules centred on the origin, plus the closest
 * point of a triangle. RayPrimitive picks a local ray routine by shape type and then drops hits
 * beyond maxDistance; the capsule routine reuses the sphere routine for its end caps.
 * PointDistance measures how far a point lies outside each primitive, and SegmentDistance feeds it
 * to LeastDistanceAlong. Mesh types fall through every switch, giving no hit and an infinite
 * distance.
 */
#include "Runtime/Dynamics/World/KitQueryGeometry.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// A ray against a sphere at centre; false when it starts inside, passes by or the sphere lies
// behind it.
bool RaySphere(const btVector3& centre, float radius, const btVector3& origin, const btVector3& direction,
               LocalRayHit& hit)
{
    const btVector3 offset = origin - centre;
    const float b = offset.dot(direction);
    const float c = offset.length2() - radius * radius;
    // c below 0 puts the origin inside the sphere; c above 0 with b above 0 means it is outside
    // and moving away, so no root lies ahead. c of exactly 0 (origin on the surface) passes.
    if (c < 0.0f || (c > 0.0f && b > 0.0f))
        return false;
    // With a unit direction the quadratic is t² + 2bt + c = 0, so b² − c is the halved
    // discriminant. For origin (0,0,-5), direction +z and radius 1: b = -5, c = 24, discriminant
    // 1, distance 5 − 1 = 4.
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    // The clamp covers an origin on the surface: with c = 0 and b < 0 the root is 0.
    const float distance = std::max(0.0f, -b - std::sqrt(discriminant));
    hit.distance = distance;
    // The point minus the centre, divided by the radius, gives a unit outward normal.
    hit.normal = (offset + direction * distance) / radius;
    return true;
}

// Slabs: the ray enters the box where it has entered every slab.
bool RayBox(const btVector3& halfExtents, const btVector3& origin, const btVector3& direction, LocalRayHit& hit)
{
    float enter = -SIMD_INFINITY;
    float leave = SIMD_INFINITY;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float h = halfExtents[axis];
        // A ray parallel to a slab misses unless the origin lies between its planes; that axis
        // then sets neither entry nor exit.
        if (direction[axis] == 0.0f)
        {
            if (std::fabs(origin[axis]) > h)
                return false;
            continue;
        }
        float near = (-h - origin[axis]) / direction[axis];
        float far = (h - origin[axis]) / direction[axis];
        if (near > far)
            std::swap(near, far);
        // The latest entry over all slabs is where the ray enters the box, and its axis names the
        // face hit.
        if (near > enter)
        {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return false;
    }
    // enterAxis stays -1 only for a zero direction. A negative enter means the origin is inside,
    // or the box lies behind the ray.
    if (enterAxis < 0 || enter < 0.0f)
        return false;
    hit.distance = enter;
    hit.normal = btVector3(0, 0, 0);
    // The normal opposes the ray on the entry axis. For half extents 1, origin (-5,0,0) and
    // direction +x: near 4, far 6, distance 4, normal (-1,0,0).
    hit.normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// The wall of the cylinder between the end spheres first, then the end spheres, whichever the ray
// meets first.
bool RayCapsule(float radius, float halfHeight, const btVector3& origin, const btVector3& direction,
                LocalRayHit& hit)
{
    const btVector3 axisPoint(0, btClamped(origin.y(), -halfHeight, halfHeight), 0);
    // An origin strictly inside the capsule reports no hit.
    if ((origin - axisPoint).length2() < radius * radius)
        return false;
    // This is the infinite cylinder x² + z² = r² in the ray's parameter. a is 0 for a ray parallel
    // to the y axis, which can only meet the caps.
    const float a = direction.x() * direction.x() + direction.z() * direction.z();
    if (a > 0.0f)
    {
        const float b = origin.x() * direction.x() + origin.z() * direction.z();
        const float c = origin.x() * origin.x() + origin.z() * origin.z() - radius * radius;
        const float discriminant = b * b - a * c;
        if (discriminant >= 0.0f)
        {
            const float distance = (-b - std::sqrt(discriminant)) / a;
            const btVector3 point = origin + direction * distance;
            // A wall hit counts only if it lies ahead and within the straight part; anything else
            // is left to the caps.
            if (distance >= 0.0f && std::fabs(point.y()) <= halfHeight)
            {
                hit.distance = distance;
                hit.normal = btVector3(point.x(), 0, point.z()) / radius;
                return true;
            }
        }
    }
    LocalRayHit top;
    LocalRayHit bottom;
    const bool hitsTop = RaySphere(btVector3(0, halfHeight, 0), radius, origin, direction, top);
    const bool hitsBottom = RaySphere(btVector3(0, -halfHeight, 0), radius, origin, direction, bottom);
    if (!hitsTop && !hitsBottom)
        return false;
    // The nearer cap wins; the top is taken when only it is hit.
    hit = !hitsBottom || (hitsTop && top.distance < bottom.distance) ? top : bottom;
    return true;
}
} // namespace

bool RayPrimitive(ShapeType type, const btVector3& size, const btVector3& origin, const btVector3& direction,
                  float maxDistance, LocalRayHit& hit)
{
    LocalRayHit found;
    bool hits = false;
    switch (type)
    {
    case kShapeBox:
        hits = RayBox(size, origin, direction, found);
        break;
    case kShapeSphere:
        hits = RaySphere(btVector3(0, 0, 0), size.x(), origin, direction, found);
        break;
    case kShapeCapsule:
        // size.y is the full segment length, so it is halved for the caps' offset.
        hits = RayCapsule(size.x(), size.y() * 0.5f, origin, direction, found);
        break;
    case kShapeConvex:
    case kShapeTriangleMesh:
    // A wheel touches the world through its own ray only: queries do not meet it.
    case kShapeWheel:
        break;
    }
    // A hit exactly at maxDistance is kept.
    if (!hits || found.distance > maxDistance)
        return false;
    hit = found;
    return true;
}

float PointDistance(ShapeType type, const btVector3& size, const btVector3& point)
{
    switch (type)
    {
    case kShapeBox:
    {
        // This is the excess beyond the half extents on each axis, 0 inside; its length is the
        // distance. Half extents (1,1,1) and point (3,0,0) give (2,0,0), so 2.
        const btVector3 outside(std::max(std::fabs(point.x()) - size.x(), 0.0f),
                                std::max(std::fabs(point.y()) - size.y(), 0.0f),
                                std::max(std::fabs(point.z()) - size.z(), 0.0f));
        return outside.length();
    }
    case kShapeSphere:
        return std::max(point.length() - size.x(), 0.0f);
    case kShapeCapsule:
    {
        const float halfHeight = size.y() * 0.5f;
        // Clamping y to the segment gives the nearest point of the capsule's core segment.
        const btVector3 axisPoint(0, btClamped(point.y(), -halfHeight, halfHeight), 0);
        return std::max((point - axisPoint).length() - size.x(), 0.0f);
    }
    case kShapeConvex:
    case kShapeTriangleMesh:
    // A wheel touches the world through its own ray only: queries do not meet it.
    case kShapeWheel:
        break;
    }
    return SIMD_INFINITY;
}

float SegmentDistance(ShapeType type, const btVector3& size, const btVector3& start, const btVector3& end)
{
    return LeastDistanceAlong(start, end, [&](const btVector3& point) { return PointDistance(type, size, point); });
}

// The point's region of the triangle (a vertex, an edge or the face) decides the closest point.
btVector3 ClosestPointOnTriangle(const btVector3& point, const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = point - a;
    const float d1 = ab.dot(ap);
    const float d2 = ac.dot(ap);
    // The order of tests matters: each later region assumes the earlier ones were ruled out.
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const btVector3 bp = point - b;
    const float d3 = ab.dot(bp);
    const float d4 = ac.dot(bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    // On edge ab the parameter is d1 / (d1 − d3).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = point - c;
    const float d5 = ab.dot(cp);
    const float d6 = ac.dot(cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside the face, va, vb and vc are the barycentric weights, up to this normalising factor.
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}
} // namespace kit
