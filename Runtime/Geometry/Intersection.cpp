/*
 * Overlap tests of boxes against spheres, boxes, planes and rays, plus the six clip planes of a
 * projection matrix. Planes are (normal, distance). IntersectAABBFrustum treats the negative side
 * as outside, which is how the extracted planes face.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // The test is strict, so a sphere that only touches the box does not count.
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // The test is strict on every axis, so boxes that only share a face do not intersect.
        if (!(std::fabs(b.m_Center[axis] - a.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, unsigned int planeMask, unsigned int* outMask)
{
    *outMask = 0;
    // Only planes whose bit is set in planeMask are tested. The loop stops once bit passes the
    // mask, so high unset bits cost nothing.
    for (unsigned int i = 0, bit = 1; i < 32 && bit <= planeMask; ++i, bit <<= 1)
    {
        if ((planeMask & bit) == 0)
            continue;
        const Plane& plane = planes[i];
        const Vector3f& n = plane.normal;
        // Radius is the box's half size projected on the normal. The box is rejected only when
        // even its corner farthest along the normal lies behind the plane.
        const float radius = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                             std::fabs(n.z) * box.m_Extent.z;
        if (Dot(n, box.m_Center) + plane.distance + radius < 0.0F)
            return false;
    }
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit)
{
    float tNear = -Vector3f::infinity;
    float tFar = Vector3f::infinity;
    const Vector3f offset = box.m_Center - ray.origin;
    for (int axis = 0; axis < 3; ++axis)
    {
        // This is the slab method. A zero direction component gives an infinite inverse, so the
        // slab limits t only when the origin lies outside that slab.
        const float inverse = 1.0F / ray.direction[axis];
        const float t1 = inverse * (offset[axis] + box.m_Extent[axis]);
        const float t2 = inverse * (offset[axis] - box.m_Extent[axis]);
        if (t1 < t2)
        {
            tNear = t1 > tNear ? t1 : tNear;
            tFar = t2 < tFar ? t2 : tFar;
        }
        else
        {
            tNear = t2 > tNear ? t2 : tNear;
            tFar = t1 < tFar ? t1 : tFar;
        }
        // The entry can be negative when the origin is inside the box; the test fails only when
        // the slabs miss each other or the box is wholly behind the origin.
        if (tNear > tFar || tFar < 0.0F)
            return false;
    }
    *outEnter = tNear;
    if (outExit != nullptr)
        *outExit = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter)
{
    return IntersectRayAABB(ray, box, outEnter, nullptr);
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row k of the matrix as (normal, distance).
    auto row = [&m](int k) { return Plane(Vector3f(m.Get(k, 0), m.Get(k, 1), m.Get(k, 2)), m.Get(k, 3)); };
    const Plane row3 = row(3);
    for (int k = 0; k < 3; ++k)
    {
        const Plane rowK = row(k);
        // Row 3 plus or minus row k gives the planes in pairs. k = 0 gives left then right, 1
        // gives bottom then top, and 2 gives near then far. Normalizing makes the distances true
        // lengths.
        planes[2 * k] = Plane(row3.normal + rowK.normal, row3.distance + rowK.distance);
        planes[2 * k + 1] = Plane(row3.normal - rowK.normal, row3.distance - rowK.distance);
    }
    for (int i = 0; i < 6; ++i)
        planes[i].Normalize();
}
