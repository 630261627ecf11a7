// The internal calls of TavikEngine.Physics that query the scene: rays, spheres and capsules against
// the colliders of the layers in a mask, and pairs of colliders that ignore each other.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"

#include <cmath>
#include <vector>

namespace
{
// The ray along the unit direction, or false when the direction is too short to have one (a
// direction that is not a number fails too).
bool MakeQueryRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > Vector3f::epsilon))
        return false;
    ray = Ray(origin, direction / length);
    return true;
}

void CopyHitValues(const RaycastHit& hit, ScriptRaycastHit& record)
{
    record.point = hit.point;
    record.normal = hit.normal;
    record.faceID = hit.faceIndex;
    record.distance = hit.distance;
    record.uv = hit.barycentricCoordinate;
}
} // namespace

MonoBoolean Physics_CUSTOM_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, ScriptRaycastHit& hitInfo,
                                            float distance, int32_t layermask)
{
    mono_gc_wbarrier_generic_store(&hitInfo.collider, nullptr);
    Ray ray;
    if (!MakeQueryRay(origin, direction, ray))
        return false;
    RaycastHit hit;
    if (!GetPhysicsManager().Raycast(ray, distance, hit, layermask))
        return false;
    // The record may lie in the managed heap: its reference is stored through the write barrier.
    MonoObject* collider = ObjectToMonoObjectImpl(hit.collider);
    CopyHitValues(hit, hitInfo);
    mono_gc_wbarrier_generic_store(&hitInfo.collider, collider);
    return true;
}

MonoBoolean Physics_CUSTOM_Internal_RaycastTest(const Vector3f& origin, const Vector3f& direction, float distance,
                                                int32_t layermask)
{
    Ray ray;
    return MakeQueryRay(origin, direction, ray) && GetPhysicsManager().RaycastTest(ray, distance, layermask);
}

MonoArray* Physics_CUSTOM_RaycastAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                     int32_t layermask)
{
    MonoClass* hitClass = GetCommonMonoClasses()->raycastHit;
    Ray ray;
    if (!MakeQueryRay(origin, direction, ray))
        return mono_array_new(mono_domain_get(), hitClass, 0);
    const std::vector<RaycastHit>& hits = GetPhysicsManager().RaycastAll(ray, distance, layermask);
    MonoArray* array = mono_array_new(mono_domain_get(), hitClass, hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        // Made before the element's address is taken: making a wrapper may collect.
        MonoObject* collider = ObjectToMonoObjectImpl(hits[i].collider);
        auto* element = reinterpret_cast<ScriptRaycastHit*>(
            mono_array_addr_with_size(array, static_cast<int>(sizeof(ScriptRaycastHit)), i));
        CopyHitValues(hits[i], *element);
        mono_gc_wbarrier_generic_store(&element->collider, collider);
    }
    return array;
}

MonoArray* Physics_CUSTOM_OverlapSphere(const Vector3f& position, float radius, int32_t layermask)
{
    return ContainerToMonoObjectArray(GetPhysicsManager().OverlapSphere(position, radius, layermask),
                                      Collider::GetClassIDStatic());
}

MonoBoolean Physics_CUSTOM_CheckSphere(const Vector3f& position, float radius, int32_t layermask)
{
    return GetPhysicsManager().SphereTest(position, radius, layermask);
}

MonoBoolean Physics_CUSTOM_CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, int32_t layermask)
{
    return GetPhysicsManager().CapsuleTest(start, end, radius, layermask);
}

void Physics_CUSTOM_IgnoreCollision(Reference<Collider> collider1, Reference<Collider> collider2, MonoBoolean ignore)
{
    Collider& first = *collider1.GetReference();
    Collider& second = *collider2.GetReference();
    GetPhysicsManager().IgnoreCollision(first, second, ignore != 0);
}
