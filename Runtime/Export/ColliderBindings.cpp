// The internal calls of TavikEngine.Collider: the trigger flag, the material
// (shared or the collider's own copy), the world bounds and a ray against this collider alone.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"

// The body whose actor carries the collider's shape; null without a shape or body.
MonoObject* Collider_GetRigidbody(Reference<Collider> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetRigidbody());
}

MonoBoolean Collider_GetIsTrigger(Reference<Collider> self)
{
    return self.GetReference()->GetIsTrigger();
}

void Collider_SetIsTrigger(Reference<Collider> self, MonoBoolean value)
{
    self.GetReference()->SetIsTrigger(value != 0);
}

// The collider's own material: the first read gives it a private copy (or a
// default material), later reads return that copy.
MonoObject* Collider_Get_Custom_PropMaterial(Reference<Collider> self)
{
    Collider& collider = *self.GetReference();
    PhysicMaterial* current = collider.GetMaterial();
    PhysicMaterial* instance = PhysicMaterial::GetInstantiatedMaterial(current, collider);
    if (instance != current)
        collider.SetMaterial(instance);
    return ObjectToMonoObjectImpl(instance);
}

void Collider_Set_Custom_PropMaterial(Reference<Collider> self, Reference<PhysicMaterial> value)
{
    self.GetReference()->SetMaterial(PPtr<PhysicMaterial>::FromInstanceID(value.GetInstanceID()));
}

Vector3f Collider_CUSTOM_ClosestPointOnBounds(Reference<Collider> self, const Vector3f& position)
{
    Vector3f point;
    float sqrDistance = 0.0f;
    self.GetReference()->ClosestPointOnBounds(position, point, sqrDistance);
    return point;
}

MonoObject* Collider_Get_Custom_PropSharedMaterial(Reference<Collider> self)
{
    return ObjectToMonoObjectImpl(static_cast<PhysicMaterial*>(self.GetReference()->GetMaterial()));
}

void Collider_Set_Custom_PropSharedMaterial(Reference<Collider> self, Reference<PhysicMaterial> value)
{
    self.GetReference()->SetMaterial(PPtr<PhysicMaterial>::FromInstanceID(value.GetInstanceID()));
}

AABB Collider_GetBounds(Reference<Collider> self)
{
    return self.GetReference()->GetBounds();
}

// The ray goes to the collider as given: its direction is not normalised here.
MonoBoolean Collider_CUSTOM_Internal_Raycast(Reference<Collider> col, const Ray& ray, ScriptRaycastHit& hitInfo,
                                             float distance)
{
    Collider& collider = *col.GetReference();
    mono_gc_wbarrier_generic_store(&hitInfo.collider, nullptr);
    RaycastHit hit;
    if (!collider.Raycast(ray, distance, hit))
        return false;
    // The record may lie in the managed heap: its reference is stored through the write barrier.
    MonoObject* managed = ObjectToMonoObjectImpl(&collider);
    hitInfo.point = hit.point;
    hitInfo.normal = hit.normal;
    hitInfo.faceID = hit.faceIndex;
    hitInfo.distance = hit.distance;
    hitInfo.uv = hit.barycentricCoordinate;
    mono_gc_wbarrier_generic_store(&hitInfo.collider, managed);
    return true;
}
