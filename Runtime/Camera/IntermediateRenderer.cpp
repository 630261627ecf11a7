/*
 * A pool-allocated, one-off mesh draw placed in the scene with a fixed matrix. It links itself
 * into the mesh's list of users and fills a renderer node whose world bounds are computed once in
 * the constructor. AddIntermediateRenderer hands it to a camera's or the scene's list, and
 * ClearIntermediateRendererList deletes it from there. At draw time BeforeRender applies the
 * optional property block to the material, and Render draws one submesh.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/MemoryPool.h"

MemoryPool& IntermediateRenderer::s_PoolAllocator =
    *new MemoryPool(sizeof(IntermediateRenderer), 256, "IntermediateRenderer");

// Every instance comes from the shared pool, and the matching delete returns it there.
void* IntermediateRenderer::operator new(size_t size)
{
    return s_PoolAllocator.Allocate(size);
}

void IntermediateRenderer::operator delete(void* block)
{
    s_PoolAllocator.Deallocate(block);
}

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Tavik::Material> material,
                                           int layer, bool castShadows, bool receiveShadows, int subMeshIndex)
    : m_RendererNode(this), m_MeshUserNode(this), m_Material(material), m_Mesh(mesh), m_Layer(layer),
      m_SubMeshIndex(subMeshIndex)
{
    m_CastShadows = castShadows ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_Slot.m_Node = &m_RendererNode;
    if (mesh != nullptr)
        mesh->GetIntermediateUsers().push_back(m_MeshUserNode);
    // Drawn with the matrix as given: no normal rescaling, no mirroring, whatever scale it holds.
    m_Slot.m_Matrix = matrix;
    m_Slot.m_TransformType = 0;
    AABB local;
    GetLocalAABB(local);
    // World bounds are the mesh bounds under the full matrix. With no mesh this is a zero-size box
    // at the origin.
    TransformAABB(local, matrix, 0, m_RendererNode.m_WorldAABB);
    m_RendererNode.m_Layer = layer;
    m_RendererNode.m_SceneSlot = &m_Slot;
    // The bounds-dirty flag makes FillSceneInfo copy the mesh bounds into the slot as well.
    FillSceneInfo(&m_RendererNode, &m_Slot, kSceneSlotBoundsDirty);
    renderqueue::g_CurrentSlot = nullptr;
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_SceneNode = nullptr;
    // Unlinks from the mesh's user list and from the renderer list, so neither list keeps a
    // pointer to this object.
    ListBase::RemoveNode(m_MeshUserNode);
    ListBase::RemoveNode(m_RendererNode.m_ListNode);
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& properties)
{
    // Copies the block; a later call replaces the earlier copy.
    m_Properties = std::make_unique<MaterialPropertyBlock>(properties);
}

void IntermediateRenderer::Render(int)
{
    if (m_Mesh != nullptr)
        DrawUtil::DrawMeshRaw(*m_Mesh, m_SubMeshIndex);
}

void IntermediateRenderer::BeforeRender(int)
{
    if (m_Properties == nullptr)
        return;
    if (Tavik::Material* material = m_Material)
        m_Properties->ApplyToMaterial(material);
}

void IntermediateRenderer::GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject)
{
    objectToWorld = m_Slot.m_Matrix;
    // Uses general inversion because the matrix may hold any scale or shear.
    InvertMatrix4x4_General3D(objectToWorld.GetPtr(), worldToObject.GetPtr());
}

void IntermediateRenderer::GetObjectToWorldMatrix(Matrix4x4f& matrix) const
{
    matrix = m_Slot.m_Matrix;
}

void IntermediateRenderer::GetWorldAABB(AABB& bounds)
{
    TransformAABB(m_Slot.m_LocalAABB, m_Slot.m_Matrix, m_Slot.m_TransformType, bounds);
}

void IntermediateRenderer::GetLocalAABB(AABB& bounds)
{
    bounds = m_Mesh != nullptr ? m_Mesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
}

void IntermediateRenderer::FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags)
{
    m_SceneNode = node;
    slot->m_SendWillRender = 0;
    if ((flags & kSceneSlotBoundsDirty) != 0)
        GetLocalAABB(slot->m_LocalAABB);
}

void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    // Ownership passes to the camera's list, or else to the scene's. With neither, the renderer is
    // deleted at once, so the caller must not use the pointer afterwards.
    if (camera != nullptr)
        camera->GetIntermediateRenderers().push_back(renderer);
    else if (Tavik::Scene* scene = Tavik::GetScene())
        scene->GetIntermediateRenderers().push_back(renderer);
    else
        delete renderer;
}

void ClearIntermediateRendererList(IntermediateRenderers& renderers, size_t startIndex)
{
    // Deletes only the entries from startIndex on and truncates the list to that size; an index at
    // or past the end changes nothing.
    for (size_t i = startIndex; i < renderers.size(); ++i)
        delete renderers[i];
    if (startIndex < renderers.size())
        renderers.resize(startIndex);
}
