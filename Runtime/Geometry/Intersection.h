#pragma once

struct AABB;
struct Matrix4x4f;
struct Plane;
struct Ray;
struct Sphere;

// Touching does not count as intersecting.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
bool IntersectAABBAABB(const AABB& a, const AABB& b);

// Tests the planes whose bits are set in planeMask; false when the box lies wholly behind one of them.
// outMask is cleared and never set.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, unsigned int planeMask, unsigned int* outMask);

// Slab test; the entry distance is negative when the ray starts inside. False leaves the outputs unwritten.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit);

// Left, right, bottom, top, near, far, normalised, with normals pointing into the frustum.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
