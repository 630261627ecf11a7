#pragma once

#include "Runtime/Dynamics/World/KitTypes.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// Ray and volume questions about one scene. They meet the solid shapes and the triggers of static
// and dynamic actors alike, keeping only shapes whose group bit is set in groups (bit n: group n).
// Rays take a direction of unit length (one that is not is normalised) and find surfaces at a
// distance from 0 up to maxDistance; a ray starting inside a shape does not meet that shape. A
// query with a value that is not a finite number, or a zero direction, is refused through the error
// stream with an "invalid parameter" error and finds nothing.
namespace kit
{
struct RaycastHit
{
    ShapeId shape = kNoId;
    Vector3f point;
    Vector3f normal;
    // The triangle of a triangle shape; 0 for the primitive shapes.
    uint32_t faceId = 0;
    float distance = 0.0f;
    // Where the hit lies inside its triangle; 0 for the primitive shapes.
    float u = 0.0f;
    float v = 0.0f;
};

// Receives the hits of RaycastAllShapes one by one, in the order they are found (not by distance);
// returning false ends the query.
struct RaycastReport
{
    virtual ~RaycastReport() = default;
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

// Receives the candidate shapes of OverlapSphereShapes in batches; returning false ends the query.
struct ShapeReport
{
    virtual ~ShapeReport() = default;
    virtual bool OnShapes(int count, const ShapeId* shapes) = 0;
};

// The closest hit; hit stays untouched when there is none.
bool RaycastClosestShape(const Scene& scene, const Vector3f& origin, const Vector3f& direction, uint32_t groups,
                         float maxDistance, RaycastHit& hit);
bool RaycastAnyShape(const Scene& scene, const Vector3f& origin, const Vector3f& direction, uint32_t groups,
                     float maxDistance);
void RaycastAllShapes(const Scene& scene, const Vector3f& origin, const Vector3f& direction, uint32_t groups,
                      float maxDistance, RaycastReport& report);
// The ray against one shape alone, whatever its group.
bool RaycastShape(const Scene& scene, ShapeId shape, const Vector3f& origin, const Vector3f& direction,
                  float maxDistance, RaycastHit& hit);

// The shapes whose world bounds overlap the sphere's bounds: candidates, tested exactly by
// CheckShapeOverlapSphere.
void OverlapSphereShapes(const Scene& scene, const Vector3f& center, float radius, uint32_t groups,
                         ShapeReport& report);
// Whether the shape itself overlaps (or touches) the sphere.
bool CheckShapeOverlapSphere(const Scene& scene, ShapeId shape, const Vector3f& center, float radius);
// Whether any shape overlaps (or touches) the sphere, or the capsule around the segment.
bool CheckOverlapSphere(const Scene& scene, const Vector3f& center, float radius, uint32_t groups);
bool CheckOverlapCapsule(const Scene& scene, const Vector3f& start, const Vector3f& end, float radius,
                         uint32_t groups);
} // namespace kit
