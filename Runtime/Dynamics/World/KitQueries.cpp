/*
 * Answers the ray and overlap queries declared in KitQueries.h in two stages. First the broadphase
 * picks the objects whose bounds meet the ray or box, and ForEachShape opens each object into its
 * kit shapes, filtered by group. Then the geometry and mesh helpers test each shape exactly in its
 * local space. A visitor returns false to stop, and that answer travels back out through every
 * layer. PrepareRay checks and normalises a ray once into a QueryRay that the broadphase walk and
 * the exact tests share, while overlap queries check their volume with IsValidVolume before
 * walking.
 */
#include "Runtime/Dynamics/World/KitQueries.h"

#include "Runtime/Dynamics/World/KitQueryGeometry.h"
#include "Runtime/Dynamics/World/KitQueryMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit
{
namespace
{
bool InGroups(const Shape& shape, uint32_t groups)
{
    // Example: a shape in group 3 passes when groups has bit 3 set, as in 0x8.
    return ((groups >> shape.desc.group) & 1u) != 0;
}

// Visits the shapes of one of Bullet's objects with their world transforms, as far as their groups
// are asked for: an actor's solid shapes (compound children, or a static actor's lone shape) or a
// trigger. Returns false once visit has asked to stop.
template <class Visit>
bool ForEachShape(const btCollisionObject& object, uint32_t groups, Visit&& visit)
{
    const btCollisionShape* collisionShape = object.getCollisionShape();
    // For a lone shape, skipping a null or filtered shape counts as going on, not as stopping.
    if (!collisionShape->isCompound())
    {
        const auto* shape = static_cast<const Shape*>(collisionShape->getUserPointer());
        return shape == nullptr || !InGroups(*shape, groups) || visit(*shape, object.getWorldTransform());
    }
    const auto& compound = static_cast<const btCompoundShape&>(*collisionShape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
    {
        const auto* shape = static_cast<const Shape*>(compound.getChildShape(i)->getUserPointer());
        // Each child's world transform is the object's transform times the child's offset.
        if (shape != nullptr && InGroups(*shape, groups) &&
            !visit(*shape, object.getWorldTransform() * compound.getChildTransform(i)))
            return false;
    }
    return true;
}

// Where the queries meet the shape: its trigger object, its actor's object, or the object's
// compound child.
btTransform ShapeWorld(const Shape& shape)
{
    // A trigger has its own object, so its transform is checked first.
    if (shape.triggerObject)
        return shape.triggerObject->getWorldTransform();
    const btCollisionObject& object = *shape.actor->object;
    const btCollisionShape& own = *object.getCollisionShape();
    // When the object's shape is this shape itself, or is not a compound, the object's transform
    // is the shape's.
    if (&own == shape.collisionShape.get() || !own.isCompound())
        return object.getWorldTransform();
    const auto& compound = static_cast<const btCompoundShape&>(own);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i) == shape.collisionShape.get())
            return object.getWorldTransform() * compound.getChildTransform(i);
    // When the shape is not found among the children, the pose is built from the actor's frame and
    // the shape's local pose.
    return ActorFrame(*shape.actor) * ToBullet(shape.desc.localPose);
}

// A checked ray. Bullet's traversal needs an end point, which the largest float would put at
// infinity, so the traversal stops where the ray has left the scene's bounds; the exact tests
// still take the caller's distance.
struct QueryRay
{
    btVector3 origin;
    // Of unit length once PrepareRay has run.
    btVector3 direction;
    // The caller's limit, which the exact tests use.
    float maxDistance = 0.0f;
    // How far the broadphase walk goes along direction; never beyond maxDistance.
    float traversal = 0.0f;
};

bool PrepareRay(const Scene& scene, const Vector3f& origin, const Vector3f& direction, float maxDistance,
                const char* call, QueryRay& ray)
{
    // Non-finite values and a zero direction are errors. A negative distance, handled below, is
    // not an error and simply finds nothing.
    if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(maxDistance) || SqrMagnitude(direction) == 0.0f)
    {
        ReportInvalidParameter(*scene.sdk, call);
        return false;
    }
    if (maxDistance < 0.0f)
        return false;
    ray.origin = ToBullet(origin);
    ray.direction = ToBullet(direction).normalized();
    ray.maxDistance = maxDistance;
    btVector3 low;
    btVector3 high;
    scene.broadphase->getBroadphaseAabb(low, high);
    // Every point of the bounds lies within this reach of the origin.
    btVector3 reach = (low - ray.origin).absolute();
    // Takes, per axis, the distance from the origin to the farther bound, so the vector's length
    // reaches every corner, and adds 1 as slack. Example: bounds from -100 to 100 with the origin
    // at 0 give about 173.2, so traversal is at most 174.2.
    reach.setMax((high - ray.origin).absolute());
    ray.traversal = std::min(maxDistance, reach.length() + 1.0f);
    // If the walk's end point is not finite, the ray finds nothing, without an error.
    return IsFinite(FromBullet(ray.origin + ray.direction * ray.traversal));
}

// Hands the objects of the broadphase's proxies to visit until it asks to stop; Base is the ray or
// the bounds callback.
template <class Base, class Visit>
struct Candidates final : Base
{
    explicit Candidates(Visit& inVisit) : visit(inVisit) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Once stopped, later proxies are skipped even if the broadphase keeps calling.
        if (!stopped)
            stopped = !visit(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !stopped;
    }
    Visit& visit;
    bool stopped = false;
};

// Visits the objects whose bounds the ray crosses; visit returns false to stop.
template <class Visit>
void ForEachObjectOnRay(const Scene& scene, const QueryRay& ray, Visit&& visit)
{
    Candidates<btBroadphaseRayCallback, Visit> candidates(visit);
    for (int axis = 0; axis < 3; ++axis)
    {
        // The broadphase walk reads the inverse direction and signs from the callback, so they are
        // filled here; a zero component takes BT_LARGE_FLOAT instead of dividing by zero.
        candidates.m_rayDirectionInverse[axis] =
            ray.direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / ray.direction[axis];
        candidates.m_signs[axis] = candidates.m_rayDirectionInverse[axis] < 0.0f;
    }
    // This is measured along the unit direction, so the walk's length equals traversal.
    candidates.m_lambda_max = ray.traversal;
    scene.broadphase->rayTest(ray.origin, ray.origin + ray.direction * ray.traversal, candidates);
}

// Visits the shapes whose world bounds overlap the box; visit returns false to stop. The bounds of
// an object with one shape are that shape's.
template <class Visit>
void ForEachShapeInBounds(const Scene& scene, const btVector3& low, const btVector3& high, uint32_t groups,
                          Visit&& visit)
{
    auto visitObject = [&](const btCollisionObject& object) {
        const btCollisionShape& objectShape = *object.getCollisionShape();
        // An object with one child or none has bounds equal to its shape's, which the broadphase
        // has already tested.
        const bool several =
            objectShape.isCompound() && static_cast<const btCompoundShape&>(objectShape).getNumChildShapes() > 1;
        return ForEachShape(object, groups, [&](const Shape& shape, const btTransform& world) {
            btVector3 shapeLow;
            btVector3 shapeHigh;
            if (several)
            {
                // With several children, the object's bounds cover them all, so each child's own
                // bounds are tested too.
                shape.collisionShape->getAabb(world, shapeLow, shapeHigh);
                if (!TestAabbAgainstAabb2(low, high, shapeLow, shapeHigh))
                    return true;
            }
            return visit(shape, world);
        });
    };
    Candidates<btBroadphaseAabbCallback, decltype(visitObject)> candidates(visitObject);
    scene.broadphase->aabbTest(low, high, candidates);
}

bool IsMesh(const Shape& shape)
{
    return shape.desc.type == kShapeConvex || shape.desc.type == kShapeTriangleMesh;
}

RaycastHit MakeHit(const Shape& shape, const btTransform& world, const QueryRay& ray, float distance,
                   const btVector3& normal, int triangle)
{
    RaycastHit hit;
    hit.shape = shape.id;
    hit.distance = distance;
    // The point is rebuilt from the distance along the world ray.
    const btVector3 point = ray.origin + ray.direction * distance;
    hit.point = FromBullet(point);
    hit.normal = FromBullet(normal);
    if (shape.desc.type == kShapeTriangleMesh)
    {
        hit.faceId = static_cast<uint32_t>(triangle);
        // u and v come from the hit point in the shape's local space; primitives leave faceId, u
        // and v at 0.
        TriangleCoordinates(shape, triangle, world.invXform(point), hit.u, hit.v);
    }
    return hit;
}

// Hands each mesh hit on as a query hit.
template <class OnHit>
struct MeshHitsOf final : MeshRayReport
{
    MeshHitsOf(const Shape& inShape, const btTransform& inWorld, const QueryRay& inRay, OnHit& inOnHit)
        : shape(inShape), world(inWorld), ray(inRay), onHit(inOnHit)
    {
    }
    bool OnMeshHit(const MeshRayHit& hit) override
    {
        // onHit's answer is returned, so the mesh walk stops when onHit does.
        return onHit(MakeHit(shape, world, ray, hit.distance, hit.normal, hit.triangle));
    }
    const Shape& shape;
    const btTransform& world;
    const QueryRay& ray;
    OnHit& onHit;
};

// Calls onHit with the shape's hits up to maxDistance: the nearest one, or every one a triangle
// surface has; onHit returns false to stop.
template <class OnHit>
void RayShapeHits(const Shape& shape, const btTransform& world, const QueryRay& ray, float maxDistance,
                  bool closestOnly, OnHit&& onHit)
{
    if (IsMesh(shape))
    {
        MeshHitsOf<OnHit> hits(shape, world, ray, onHit);
        RayMesh(shape, world, ray.origin, ray.direction, maxDistance, closestOnly, hits);
        return;
    }
    const btMatrix3x3& basis = world.getBasis();
    LocalRayHit local;
    // The ray is moved into shape space: the origin by the inverse transform and the direction by
    // the transposed basis (direction * basis). The local normal goes back to world space by basis
    // * normal.
    if (RayPrimitive(shape.desc.type, ToBullet(shape.desc.size), world.invXform(ray.origin), ray.direction * basis,
                     maxDistance, local))
        onHit(MakeHit(shape, world, ray, local.distance, basis * local.normal, 0));
}

bool RayShape(const Shape& shape, const btTransform& world, const QueryRay& ray, float maxDistance, RaycastHit& hit)
{
    bool found = false;
    // Always answers go on, and the last hit reported is the one kept.
    RayShapeHits(shape, world, ray, maxDistance, true, [&](const RaycastHit& nearest) {
        hit = nearest;
        found = true;
        return true;
    });
    return found;
}

// Whether the segment (a point when start equals end) comes within radius of the shape.
bool Within(const Shape& shape, const btTransform& world, const btVector3& start, const btVector3& end, float radius)
{
    const btVector3 localStart = world.invXform(start);
    // For a point, the second transform is skipped.
    const btVector3 localEnd = start == end ? localStart : world.invXform(end);
    if (IsMesh(shape))
        return MeshWithin(shape, localStart, localEnd, radius);
    if (start == end)
        return PointDistance(shape.desc.type, ToBullet(shape.desc.size), localStart) <= radius;
    return SegmentDistance(shape.desc.type, ToBullet(shape.desc.size), localStart, localEnd) <= radius;
}

bool SphereTouches(const Shape& shape, const btTransform& world, const btVector3& centre, float radius)
{
    return Within(shape, world, centre, centre, radius);
}

bool IsValidVolume(const Scene& scene, const Vector3f& point, float radius, const char* call)
{
    // Only finiteness is checked here; the callers turn a negative radius into an empty result
    // without an error.
    if (IsFinite(point) && std::isfinite(radius))
        return true;
    ReportInvalidParameter(*scene.sdk, call);
    return false;
}
} // namespace

bool RaycastClosestShape(const Scene& scene, const Vector3f& origin, const Vector3f& direction, uint32_t groups,
                         float maxDistance, RaycastHit& hit)
{
    QueryRay ray;
    // An empty group mask finds nothing, but only after the ray has been checked for errors.
    if (!PrepareRay(scene, origin, direction, maxDistance, "RaycastClosestShape", ray) || groups == 0)
        return false;
    bool found = false;
    // limit shrinks to each nearer hit, so later shapes count only if they are closer. The visitor
    // never stops early, because objects do not arrive in order of distance.
    float limit = ray.maxDistance;
    ForEachObjectOnRay(scene, ray, [&](const btCollisionObject& object) {
        return ForEachShape(object, groups, [&](const Shape& shape, const btTransform& world) {
            if (RayShape(shape, world, ray, limit, hit))
            {
                found = true;
                limit = hit.distance;
            }
            return true;
        });
    });
    return found;
}

bool RaycastAnyShape(const Scene& scene, const Vector3f& origin, const Vector3f& direction, uint32_t groups,
                     float maxDistance)
{
    QueryRay ray;
    if (!PrepareRay(scene, origin, direction, maxDistance, "RaycastAnyShape", ray) || groups == 0)
        return false;
    bool found = false;
    ForEachObjectOnRay(scene, ray, [&](const btCollisionObject& object) {
        return ForEachShape(object, groups, [&](const Shape& shape, const btTransform& world) {
            RaycastHit hit;
            // The first shape hit ends the walk.
            found = RayShape(shape, world, ray, ray.maxDistance, hit);
            return !found;
        });
    });
    return found;
}

void RaycastAllShapes(const Scene& scene, const Vector3f& origin, const Vector3f& direction, uint32_t groups,
                      float maxDistance, RaycastReport& report)
{
    QueryRay ray;
    if (!PrepareRay(scene, origin, direction, maxDistance, "RaycastAllShapes", ray) || groups == 0)
        return;
    ForEachObjectOnRay(scene, ray, [&](const btCollisionObject& object) {
        return ForEachShape(object, groups, [&](const Shape& shape, const btTransform& world) {
            // going carries the report's stop out through both visitors.
            bool going = true;
            RayShapeHits(shape, world, ray, ray.maxDistance, false, [&](const RaycastHit& hit) {
                going = report.OnHit(hit);
                return going;
            });
            return going;
        });
    });
}

bool RaycastShape(const Scene& scene, ShapeId id, const Vector3f& origin, const Vector3f& direction,
                  float maxDistance, RaycastHit& hit)
{
    const Shape* shape = scene.shapes.Find(id);
    QueryRay ray;
    // An unknown id is reported before the ray is checked.
    if (shape == nullptr)
    {
        ReportInvalidParameter(*scene.sdk, "RaycastShape");
        return false;
    }
    if (!PrepareRay(scene, origin, direction, maxDistance, "RaycastShape", ray))
        return false;
    RaycastHit found;
    // No group filter applies here, and ShapeWorld supplies the pose that a broadphase walk would
    // otherwise give.
    if (!RayShape(*shape, ShapeWorld(*shape), ray, ray.maxDistance, found))
        return false;
    // hit is written only when a hit is found.
    hit = found;
    return true;
}

void OverlapSphereShapes(const Scene& scene, const Vector3f& center, float radius, uint32_t groups,
                         ShapeReport& report)
{
    // A negative radius or an empty mask finds nothing, without an error.
    if (!IsValidVolume(scene, center, radius, "OverlapSphereShapes") || radius < 0.0f || groups == 0)
        return;
    const btVector3 extent(radius, radius, radius);
    // Shapes go to the report 32 at a time: 70 candidates arrive as 32, 32 and 6.
    std::array<ShapeId, 32> batch{};
    int count = 0;
    bool going = true;
    // Only bounds are tested: the box of half-size radius around the centre, and then child bounds
    // inside ForEachShapeInBounds.
    ForEachShapeInBounds(scene, ToBullet(center) - extent, ToBullet(center) + extent, groups,
                         [&](const Shape& shape, const btTransform&) {
                             batch[static_cast<size_t>(count++)] = shape.id;
                             if (count == static_cast<int>(batch.size()))
                             {
                                 going = report.OnShapes(count, batch.data());
                                 count = 0;
                             }
                             return going;
                         });
    // The last partial batch is sent unless the report has already stopped.
    if (going && count > 0)
        report.OnShapes(count, batch.data());
}

bool CheckShapeOverlapSphere(const Scene& scene, ShapeId id, const Vector3f& center, float radius)
{
    const Shape* shape = scene.shapes.Find(id);
    if (shape == nullptr)
    {
        ReportInvalidParameter(*scene.sdk, "CheckShapeOverlapSphere");
        return false;
    }
    return IsValidVolume(scene, center, radius, "CheckShapeOverlapSphere") && radius >= 0.0f &&
           SphereTouches(*shape, ShapeWorld(*shape), ToBullet(center), radius);
}

bool CheckOverlapSphere(const Scene& scene, const Vector3f& center, float radius, uint32_t groups)
{
    if (!IsValidVolume(scene, center, radius, "CheckOverlapSphere") || radius < 0.0f || groups == 0)
        return false;
    const btVector3 centre = ToBullet(center);
    const btVector3 extent(radius, radius, radius);
    bool found = false;
    ForEachShapeInBounds(scene, centre - extent, centre + extent, groups,
                         [&](const Shape& shape, const btTransform& world) {
                             // The exact test follows the bounds test, and the first shape that
                             // touches ends the walk.
                             found = SphereTouches(shape, world, centre, radius);
                             return !found;
                         });
    return found;
}

bool CheckOverlapCapsule(const Scene& scene, const Vector3f& start, const Vector3f& end, float radius,
                         uint32_t groups)
{
    if (!IsValidVolume(scene, start, radius, "CheckOverlapCapsule") ||
        !IsValidVolume(scene, end, radius, "CheckOverlapCapsule") || radius < 0.0f || groups == 0)
        return false;
    const btVector3 a = ToBullet(start);
    const btVector3 b = ToBullet(end);
    const btVector3 extent(radius, radius, radius);
    // Bounds of the segment, grown by radius: start (0,0,0), end (2,-1,0) and radius 0.5 give
    // (-0.5,-1.5,-0.5) to (2.5,0.5,0.5).
    btVector3 low = a;
    btVector3 high = a;
    low.setMin(b);
    high.setMax(b);
    bool found = false;
    ForEachShapeInBounds(scene, low - extent, high + extent, groups, [&](const Shape& shape, const btTransform& world) {
        // When start equals end, Within tests the capsule as a sphere.
        found = Within(shape, world, a, b, radius);
        return !found;
    });
    return found;
}
} // namespace kit
