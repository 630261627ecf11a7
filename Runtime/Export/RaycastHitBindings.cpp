// The internal call of TavikEngine.RaycastHit: the texture coordinate at a hit.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

namespace
{
// The shared mesh of a mesh collider; null for any other collider or without a mesh.
const Mesh* MeshOfCollider(const Collider* collider)
{
    if (collider == nullptr || !collider->IsDerivedFrom(MeshCollider::GetClassIDStatic()))
        return nullptr;
    return static_cast<const MeshCollider*>(collider)->GetSharedMesh();
}
} // namespace

Vector2f CalculateRaycastTexcoord(const Mesh* mesh, uint32_t faceIndex, const Vector2f& uv, int set)
{
    unsigned long indices[3] = {};
    if (mesh == nullptr || !mesh->ExtractTriangle(faceIndex, indices))
        return Vector2f(0, 0);
    const auto& channel = set == 1 && !mesh->m_UV1.empty() ? mesh->m_UV1 : mesh->m_UV;
    for (unsigned long index : indices)
    {
        if (index >= channel.size())
            return Vector2f(0, 0);
    }
    const float w = 1.0f - uv.x - uv.y;
    const Vector2f& a = channel[indices[0]];
    const Vector2f& b = channel[indices[1]];
    const Vector2f& c = channel[indices[2]];
    return Vector2f(w * a.x + uv.x * b.x + uv.y * c.x, w * a.y + uv.x * b.y + uv.y * c.y);
}

// Never raises: a null or destroyed collider, or one without a mesh, gives (0, 0).
void RaycastHit_CUSTOM_CalculateRaycastTexCoord(Vector2f& output, MonoObject* col, const Vector2f& uv,
                                                const Vector3f&, int32_t face, int32_t index)
{
    Collider* collider = Reference<Collider>(col).GetOptionalReference();
    output = CalculateRaycastTexcoord(MeshOfCollider(collider), static_cast<uint32_t>(face), uv, index);
}
