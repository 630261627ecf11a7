/*
 * Answers ray and overlap queries against the physics kit's scene and turns its hits into engine
 * RaycastHit values and Collider pointers. Each PhysicsManager query fetches the dynamics scene
 * first and answers false, or an empty result, when there is none. Otherwise it converts its layer
 * mask, and any distance, through the helpers below and calls the kit. Multi-hit queries give the
 * kit a report object that appends into one buffer reused across calls, so the next call of the
 * same query replaces what an earlier returned reference shows. Hits reach the engine through
 * NxToRaycastHit, which reads the collider from the shape's user data.
 */
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Ray.h"

#include <cmath>
#include <limits>

namespace
{
// The kit takes finite distances only: +infinity becomes the largest float.
float KitDistance(float distance)
{
    // Only +infinity is replaced, so a finite distance such as 10 passes through unchanged.
    return distance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : distance;
}

uint32_t Groups(int layerMask)
{
    // The mask's bits pass unchanged as the kit's group bits: a mask of -1 becomes 0xFFFFFFFF, all
    // 32 groups.
    return static_cast<uint32_t>(layerMask);
}

// Appends every hit the kit reports.
struct RaycastCollector final : kit::RaycastReport
{
    explicit RaycastCollector(std::vector<RaycastHit>& inHits) : hits(inHits) {}
    bool OnHit(const kit::RaycastHit& hit) override
    {
        // A default hit is appended and then filled, so the vector holds one entry per reported
        // hit, in the order the kit reports them.
        hits.emplace_back();
        PhysicsManager::NxToRaycastHit(hit, hits.back());
        return true;
    }
    std::vector<RaycastHit>& hits;
};

// Tests each candidate the kit reports exactly against the sphere and keeps the colliders of those
// that overlap it.
struct CollideShapesReport final : kit::ShapeReport
{
    CollideShapesReport(const kit::Scene& inScene, const Vector3f& inCenter, float inRadius,
                        std::vector<Collider*>& inResults)
        : scene(inScene), center(inCenter), radius(inRadius), results(inResults)
    {
    }
    bool OnShapes(int count, const kit::ShapeId* shapes) override
    {
        // Reserves room for every candidate even though the exact test below may keep fewer, since
        // count is only an upper bound.
        results.reserve(results.size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (kit::CheckShapeOverlapSphere(scene, shapes[i], center, radius))
                results.push_back(static_cast<Collider*>(kit::GetShapeUserData(scene, shapes[i])));
        return true;
    }
    const kit::Scene& scene;
    Vector3f center;
    float radius;
    std::vector<Collider*>& results;
};
} // namespace

void PhysicsManager::NxToRaycastHit(const kit::RaycastHit& in, RaycastHit& out)
{
    out.point = in.point;
    out.normal = in.normal;
    out.faceIndex = in.faceId;
    out.distance = in.distance;
    out.barycentricCoordinate = Vector2f(in.u, in.v);
    const kit::Scene* scene = GetDynamicsScene();
    // Without a dynamics scene the shape cannot be resolved, so the hit carries a null collider
    // while its other fields are still copied.
    out.collider = scene != nullptr ? static_cast<Collider*>(kit::GetShapeUserData(*scene, in.shape)) : nullptr;
}

bool PhysicsManager::Raycast(const Ray& ray, float distance, RaycastHit& hit, int layerMask)
{
    const kit::Scene* scene = GetDynamicsScene();
    kit::RaycastHit found;
    // The caller's hit is written only on success; on a miss or with no scene it is left as it
    // was.
    if (scene == nullptr ||
        !kit::RaycastClosestShape(*scene, ray.origin, ray.direction, Groups(layerMask), KitDistance(distance), found))
        return false;
    NxToRaycastHit(found, hit);
    return true;
}

bool PhysicsManager::RaycastTest(const Ray& ray, float distance, int layerMask)
{
    const kit::Scene* scene = GetDynamicsScene();
    return scene != nullptr &&
           kit::RaycastAnyShape(*scene, ray.origin, ray.direction, Groups(layerMask), KitDistance(distance));
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float distance, int layerMask)
{
    static std::vector<RaycastHit> hits;
    // Cleared at entry, so with no scene the caller gets an empty vector rather than the previous
    // call's hits.
    hits.clear();
    if (const kit::Scene* scene = GetDynamicsScene())
    {
        RaycastCollector collector(hits);
        kit::RaycastAllShapes(*scene, ray.origin, ray.direction, Groups(layerMask), KitDistance(distance), collector);
    }
    return hits;
}

const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, int layerMask)
{
    // Cleared on every call for the same reason; the results live in the member buffer that the
    // report appends to.
    m_OverlapResults.clear();
    if (const kit::Scene* scene = GetDynamicsScene())
    {
        CollideShapesReport report(*scene, center, radius, m_OverlapResults);
        kit::OverlapSphereShapes(*scene, center, radius, Groups(layerMask), report);
    }
    return m_OverlapResults;
}

bool PhysicsManager::SphereTest(const Vector3f& center, float radius, int layerMask)
{
    const kit::Scene* scene = GetDynamicsScene();
    return scene != nullptr && kit::CheckOverlapSphere(*scene, center, radius, Groups(layerMask));
}

bool PhysicsManager::CapsuleTest(Vector3f start, Vector3f end, float radius, int layerMask)
{
    const kit::Scene* scene = GetDynamicsScene();
    return scene != nullptr && kit::CheckOverlapCapsule(*scene, start, end, radius, Groups(layerMask));
}

bool Collider::Raycast(const Ray& ray, float distance, RaycastHit& outHit)
{
    const kit::Scene* scene = GetShapeScene();
    kit::RaycastHit found;
    if (scene == nullptr || !kit::RaycastShape(*scene, m_Shape, ray.origin, ray.direction, KitDistance(distance), found))
        return false;
    PhysicsManager::NxToRaycastHit(found, outHit);
    return true;
}
