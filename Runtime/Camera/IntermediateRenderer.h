#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LinkedList.h"

#include <memory>
#include <vector>

class Camera;
class MaterialPropertyBlock;
class MemoryPool;

// A one-frame draw of one submesh of a mesh with one material at a fixed matrix, queued by a script
// for one camera or for all. It carries its own scene node and slot: it is culled and drawn like any
// renderer but never enters the KD-tree, and is destroyed after rendering.
class IntermediateRenderer final : public BaseRenderer, public MeshIntermediateUser
{
public:
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Tavik::Material> material, int layer,
                         bool castShadows, bool receiveShadows, int subMeshIndex);
    ~IntermediateRenderer() override;

    // Blocks come from the renderers' own pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Render(int subsetIndex) override;
    void BeforeRender(int subsetIndex) override;
    void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) override;
    void GetObjectToWorldMatrix(Matrix4x4f& matrix) const override;
    void GetWorldAABB(AABB& bounds) override;
    void GetLocalAABB(AABB& bounds) override;
    void FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags) override;
    uint32_t GetLayerMask() const override { return 1u << m_Layer; }
    int GetLayer() const override { return m_Layer; }
    int GetRendererType() const override { return 1; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Tavik::Material> GetMaterial(int) const override { return m_Material; }

    // The mesh tells its intermediate users.
    void OnMeshDeleted() override { m_Mesh = nullptr; }
    // The bounds taken at construction stay.
    void OnMeshBoundsChanged() override {}

    // Keeps a copy of the block, applied to the material before each draw.
    void SetPropertyBlock(const MaterialPropertyBlock& properties);
    Mesh* GetMesh() const { return m_Mesh; }
    RendererNode& GetNode() { return m_RendererNode; }
    SceneSlot& GetSlot() { return m_Slot; }

    // One renderer per block, 256 blocks per bubble.
    static MemoryPool& s_PoolAllocator;

private:
    RendererNode m_RendererNode;
    SceneSlot m_Slot;
    ListNode<MeshIntermediateUser> m_MeshUserNode;
    PPtr<Tavik::Material> m_Material;
    Mesh* m_Mesh;
    std::unique_ptr<MaterialPropertyBlock> m_Properties;
    int32_t m_Layer;
    int32_t m_SubMeshIndex;
};

using IntermediateRenderers = std::vector<IntermediateRenderer*>;

// Hands the renderer to the camera's list, or to the scene's (every camera) when the camera is null;
// the list owns it. Without a scene to take it, it is destroyed.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);
// Destroys the entries from the start index on and shortens the list to it.
void ClearIntermediateRendererList(IntermediateRenderers& renderers, size_t startIndex);
