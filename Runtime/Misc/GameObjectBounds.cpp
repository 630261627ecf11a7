/*
 * Computes a game object's local or world bounding box. It prefers the renderer when HasAABB
 * accepts it and otherwise falls back to the stored bounds of the mesh filter's shared mesh. Each
 * path writes the box through an out parameter and returns whether a real source was found. When
 * there is none, the box is zeroed and false is returned, so callers never get an unwritten box.
 */
#include "Runtime/Misc/GameObjectBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"

using Tavik::GameObject;

namespace
{
// The renderer whose bounds count, or null.
Renderer* BoundingRenderer(GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    // A renderer whose game object is inactive, or which is not visible, is treated as absent,
    // which lets the mesh fallback run.
    return renderer != nullptr && HasAABB(*renderer) ? renderer : nullptr;
}

// The stored bounds of the mesh filter's mesh; false without a filter or mesh.
bool MeshBounds(GameObject& gameObject, AABB& bounds)
{
    const MeshFilter* meshFilter = gameObject.QueryComponent<MeshFilter>();
    // A missing filter and a filter without a shared mesh both count as no mesh.
    const Mesh* mesh = meshFilter != nullptr ? static_cast<Mesh*>(meshFilter->GetSharedMesh()) : nullptr;
    if (mesh == nullptr)
        return false;
    bounds = mesh->GetBounds();
    return true;
}

bool NoBounds(AABB& bounds)
{
    // A zero-size box at the origin, so a false result still leaves the bounds defined.
    bounds = AABB(Vector3f::zero, Vector3f::zero);
    return false;
}
} // namespace

bool HasAABB(Renderer& renderer)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && renderer.GetVisible();
}

bool CalculateLocalAABB(GameObject& gameObject, AABB& bounds)
{
    if (Renderer* renderer = BoundingRenderer(gameObject))
    {
        renderer->GetLocalAABB(bounds);
        return true;
    }
    // Written into a separate box, so that bounds changes only on success or through NoBounds.
    AABB meshBounds;
    if (MeshBounds(gameObject, meshBounds))
    {
        bounds = meshBounds;
        return true;
    }
    return NoBounds(bounds);
}

bool CalculateWorldAABB(GameObject& gameObject, AABB& bounds)
{
    if (Renderer* renderer = BoundingRenderer(gameObject))
    {
        renderer->GetWorldAABB(bounds);
        return true;
    }
    AABB meshBounds;
    const Transform* transform = gameObject.QueryComponent<Transform>();
    // The transform is checked before the mesh, so a mesh without a transform falls through to
    // zero bounds instead of coming back untransformed.
    if (transform != nullptr && MeshBounds(gameObject, meshBounds))
    {
        Matrix4x4f matrix;
        // The transform type returned with the matrix is passed on so that TransformAABB can
        // choose how to apply it.
        const int transformType = transform->CalculateTransformMatrix(matrix);
        TransformAABB(meshBounds, matrix, transformType, bounds);
        return true;
    }
    return NoBounds(bounds);
}

AABB CalculateWorldAABB(GameObject& gameObject)
{
    // The bool result is dropped here, so a zero box from NoBounds cannot be told apart from a
    // real zero-size box.
    AABB bounds;
    CalculateWorldAABB(gameObject, bounds);
    return bounds;
}
