/*
 * Implements the mesh renderer. It resolves its shared mesh reference into a cached raw pointer
 * and adds itself to that mesh's user list. It then draws either the cached mesh or a lazily built
 * copy with the object's scale baked in. Class-level message handlers forward transform, bounds,
 * mesh-deleted and mesh-modified messages to members that update the cache or set the dirty flag.
 * A function-local static slot lets other components set or read a renderer's mesh by instance ID.
 */
#include "Runtime/Camera/MeshRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Shaders/Material.h"

template class TransferRedirects<MeshRenderer, Renderer>;

namespace
{
// Hide flags of the engine's internal run-time objects.
constexpr int kInternalObjectHideFlags = 13;

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    // The message payload is the transform-change mask, which lets OnTransformChanged tell scale
    // changes apart from other changes.
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void HandleMeshBoundsChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->BoundsChanged();
}

void HandleMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void HandleMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshModified();
}

struct MeshRendererSlot final : MeshRendererServices
{
    void SetRendererSharedMesh(Tavik::Component& meshRenderer, int32_t meshInstanceID) override
    {
        // Components that are not mesh renderers are ignored. The reference is built from the bare
        // instance ID, so an ID that resolves to nothing leaves the renderer with a null cached
        // mesh.
        if (auto* renderer = dynamic_cast<MeshRenderer*>(&meshRenderer))
        {
            PPtr<Mesh> mesh;
            mesh.SetInstanceID(meshInstanceID);
            renderer->SetSharedMesh(mesh);
        }
    }
    int32_t GetRendererSharedMesh(Tavik::Component& meshRenderer) override
    {
        const auto* renderer = dynamic_cast<const MeshRenderer*>(&meshRenderer);
        return renderer != nullptr ? renderer->GetSharedMesh().GetInstanceID() : 0;
    }
};
} // namespace

MeshRenderer::MeshRenderer(ObjectCreationMode mode) : TransferRedirects(mode), m_MeshUserNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    // The scaled copy belongs to this renderer and is destroyed with it. The node is unlinked so
    // the mesh's user list keeps no entry for a destroyed renderer.
    if (m_ScaledMesh != nullptr)
        DestroyObject(m_ScaledMesh);
    ListBase::RemoveNode(m_MeshUserNode);
}

int MeshRenderer::GetClassID() const
{
    return GetClassIDStatic();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh;
    // If the resolved pointer is unchanged, the scaled copy and the user-list entry are left as
    // they are. Any change marks the copy for rebuild.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_ScaledMeshDirty = true;
    // The node is removed before it is added again, so the renderer sits on at most one mesh's
    // user list.
    ListBase::RemoveNode(m_MeshUserNode);
    if (mesh != nullptr)
        mesh->GetObjectUsers().push_back(m_MeshUserNode);
}

void MeshRenderer::OnTransformChanged(int mask)
{
    TransformChanged();
    // Every change reaches TransformChanged, but only a set scale bit marks the baked copy stale.
    if ((mask & kScaleChanged) != 0)
        m_ScaledMeshDirty = true;
}

void MeshRenderer::GetLocalAABB(AABB& bounds)
{
    bounds = m_CachedMesh != nullptr ? m_CachedMesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
}

Mesh* MeshRenderer::MeshToDraw()
{
    // When nothing is flagged, the last decision stands: the scaled copy if one exists, otherwise
    // the cached mesh.
    if (!m_ScaledMeshDirty)
        return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;
    m_ScaledMeshDirty = false;
    Matrix4x4f scaleOnly;
    scaleOnly.SetIdentity();
    const Transform* transform = QueryComponent<Transform>();
    // Without a Transform the object counts as unscaled. Any uniform or non-uniform scale bit, for
    // example a scale of (2,2,2), causes the mesh to be copied with only that scale matrix
    // applied.
    const int type = transform != nullptr ? CalculateScaleOnlyTransform(*transform, scaleOnly) : kNoScaleTransform;
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
    {
        if (m_ScaledMesh == nullptr)
        {
            m_ScaledMesh = new Mesh(kCreateObjectDefault);
            m_ScaledMesh->SetHideFlags(kInternalObjectHideFlags);
        }
        // Render returns before reaching this point when the cached mesh is null, so the copy
        // source exists here. The same copy object is reused for each rebuild.
        CopyMesh(*m_CachedMesh, scaleOnly, *m_ScaledMesh);
        return m_ScaledMesh;
    }
    // Once the scale is gone, the copy is destroyed and the unscaled mesh is drawn directly.
    if (m_ScaledMesh != nullptr)
        DestroyObject(m_ScaledMesh);
    m_ScaledMesh = nullptr;
    return m_CachedMesh;
}

void MeshRenderer::Render(int subsetIndex)
{
    if (m_CachedMesh == nullptr)
        return;
    DrawUtil::DrawMeshRaw(*MeshToDraw(), subsetIndex);
}

void MeshRenderer::RegisterClass()
{
    RegisterClassWithBase<MeshRenderer>("MeshRenderer", false);
}

void MeshRenderer::InitializeClass()
{
    const int classID = GetClassIDStatic();
    Tavik::GameObject::RegisterMessageHandler(classID, kTransformChanged, &HandleTransformChanged,
                                              kTransformChanged.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(classID, kDidModifyBounds, &HandleMeshBoundsChanged,
                                              kDidModifyBounds.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(classID, kDidDeleteMesh, &HandleMeshDeleted,
                                              kDidDeleteMesh.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(classID, kDidModifyMesh, &HandleMeshModified,
                                              kDidModifyMesh.parameterClassName);
}

void MeshRenderer::CleanupClass()
{
}

Object* MeshRenderer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MeshRenderer>(mode);
}

MeshRendererServices& GetMeshRendererServices()
{
    static MeshRendererSlot slot;
    return slot;
}

namespace
{
void InitializeMeshRendererModule()
{
    RegisterInitializeClassCallback(MeshRenderer::GetClassIDStatic(), &MeshRenderer::RegisterClass,
                                    &MeshRenderer::InitializeClass, &MeshRenderer::CleanupClass);
}

const ModuleInitializerRegistration gMeshRendererModule("MeshRenderer", &InitializeMeshRendererModule);
} // namespace
