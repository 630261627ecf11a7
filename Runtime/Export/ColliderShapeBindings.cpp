// The internal calls of the collider shapes: boxes, spheres, capsules, meshes and rays.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/MonoWrapper.h"

Vector3f BoxCollider_GetCenter(Reference<BoxCollider> self)
{
    return self.GetReference()->GetCenter();
}

void BoxCollider_SetCenter(Reference<BoxCollider> self, Vector3f value)
{
    self.GetReference()->SetCenter(value);
}

Vector3f BoxCollider_GetSize(Reference<BoxCollider> self)
{
    return self.GetReference()->GetSize();
}

void BoxCollider_SetSize(Reference<BoxCollider> self, Vector3f value)
{
    self.GetReference()->SetSize(value);
}

Vector3f SphereCollider_GetCenter(Reference<SphereCollider> self)
{
    return self.GetReference()->GetCenter();
}

void SphereCollider_SetCenter(Reference<SphereCollider> self, Vector3f value)
{
    self.GetReference()->SetCenter(value);
}

float SphereCollider_GetRadius(Reference<SphereCollider> self)
{
    return self.GetReference()->GetRadius();
}

void SphereCollider_SetRadius(Reference<SphereCollider> self, float value)
{
    self.GetReference()->SetRadius(value);
}

MonoObject* MeshCollider_GetSharedMesh(Reference<MeshCollider> self)
{
    // The stored mesh reference is cast to a raw Mesh pointer before wrapping, so the script gets
    // the managed Mesh for it.
    return ObjectToMonoObjectImpl(static_cast<Mesh*>(self.GetReference()->GetSharedMesh()));
}

void MeshCollider_SetSharedMesh(Reference<MeshCollider> self, Reference<Mesh> value)
{
    // Only the instance ID is stored, and the mesh is not loaded here. A null value gives ID 0,
    // which clears the mesh.
    self.GetReference()->SetSharedMesh(PPtr<Mesh>::FromInstanceID(value.GetInstanceID()));
}

MonoBoolean MeshCollider_GetConvex(Reference<MeshCollider> self)
{
    return self.GetReference()->GetConvex();
}

void MeshCollider_SetConvex(Reference<MeshCollider> self, MonoBoolean value)
{
    // Any non-zero byte makes the collider convex.
    self.GetReference()->SetConvex(value != 0);
}

MonoBoolean MeshCollider_GetSmoothSphereCollisions(Reference<MeshCollider> self)
{
    return self.GetReference()->GetSmoothSphereCollisions();
}

void MeshCollider_SetSmoothSphereCollisions(Reference<MeshCollider> self, MonoBoolean value)
{
    // Any non-zero byte switches smooth sphere collisions on.
    self.GetReference()->SetSmoothSphereCollisions(value != 0);
}

Vector3f CapsuleCollider_GetCenter(Reference<CapsuleCollider> self)
{
    return self.GetReference()->GetCenter();
}

void CapsuleCollider_SetCenter(Reference<CapsuleCollider> self, Vector3f value)
{
    self.GetReference()->SetCenter(value);
}

float CapsuleCollider_GetRadius(Reference<CapsuleCollider> self)
{
    return self.GetReference()->GetRadius();
}

void CapsuleCollider_SetRadius(Reference<CapsuleCollider> self, float value)
{
    self.GetReference()->SetRadius(value);
}

float CapsuleCollider_GetHeight(Reference<CapsuleCollider> self)
{
    return self.GetReference()->GetHeight();
}

void CapsuleCollider_SetHeight(Reference<CapsuleCollider> self, float value)
{
    self.GetReference()->SetHeight(value);
}

int32_t CapsuleCollider_GetDirection(Reference<CapsuleCollider> self)
{
    // The direction is returned as the integer the capsule stores.
    return self.GetReference()->GetDirection();
}

void CapsuleCollider_SetDirection(Reference<CapsuleCollider> self, int32_t value)
{
    // The script's integer is passed on unchecked, so range handling is left to the capsule.
    self.GetReference()->SetDirection(value);
}

Vector3f RaycastCollider_GetCenter(Reference<RaycastCollider> self)
{
    return self.GetReference()->GetCenter();
}

void RaycastCollider_SetCenter(Reference<RaycastCollider> self, Vector3f value)
{
    // Like the other shape setters, the centre goes to the collider as given.
    self.GetReference()->SetCenter(value);
}

float RaycastCollider_GetLength(Reference<RaycastCollider> self)
{
    return self.GetReference()->GetLength();
}

void RaycastCollider_SetLength(Reference<RaycastCollider> self, float value)
{
    // The length is forwarded without any clamping here.
    self.GetReference()->SetLength(value);
}
