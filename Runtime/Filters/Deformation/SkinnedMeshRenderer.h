#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

class Animation;
class Mesh;
class VBO;
struct SkinMeshInfo;
struct VertexBufferData;

// The animation component lies above this layer: it is only declared here and reached through the
// engine's animation slot, so its reference names the stored type itself.
template <>
inline const char* GetPPtrTypeString<Animation>()
{
    return "PPtr<Animation>";
}

// Draws a mesh deformed on the processor by a skeleton of bone transforms, into a vertex buffer of
// its own. It deforms only while a camera sees it (or always, when asked), keeps the local bounds of
// the deformed vertices for culling and switches its animation's visibility culling with its own.
class SkinnedMeshRenderer : public TransferRedirects<SkinnedMeshRenderer, Renderer>
{
public:
    using Super = Renderer;
    using BoneArray = std::vector<PPtr<Transform>>;

    explicit SkinnedMeshRenderer(ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // BaseRenderer
    void Render(int subsetIndex) override;
    void GetLocalAABB(AABB& bounds) override;
    void GetWorldAABB(AABB& bounds) override;
    void FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags) override;

    // Bones per vertex: 0 follows the quality level; other values than 0, 1, 2 and 4 count as 0.
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality);
    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen != 0; }
    void SetUpdateWhenOffscreen(bool update);
    bool GetSkinNormals() const { return m_SkinNormals != 0; }
    void SetSkinNormals(bool skin);
    const BoneArray& GetBones() const { return m_Bones; }
    void SetBones(const BoneArray& bones);
    // Used when the mesh has no bind poses of its own.
    void SetBindPoses(const std::vector<Matrix4x4f>& bindPoses);
    PPtr<Animation> GetDisableAnimationWhenOffscreen() const { return m_DisableAnimationWhenOffscreen; }
    void SetDisableAnimationWhenOffscreen(PPtr<Animation> animation);
    const AABB& GetCachedLocalBounds() const { return m_LocalBounds; }
    bool IsInActiveList() const { return m_ActiveNode.IsInList(); }
    // The buffer drawn, and the channels asked of it so far.
    VBO* GetVertexBuffer() const { return m_VBO; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }

    // Follows m_Mesh to the mesh it names now and listens to that mesh.
    void UpdateCachedMesh();
    // Joins or leaves the list of renderers deformed every frame. Hides Renderer's list of renderers
    // waiting to be filed, which Renderer's own operations keep using.
    void UpdateManagerState(bool active);

    // The deformation in three steps: prepare the record at index (false: nothing to deform),
    // deform it, then release what the record holds.
    bool UpdateSkinBeforeParallel(uint32_t channelMask, SkinMeshInfo* infos, int index);
    void UpdateSkinAfterParallel(SkinMeshInfo* infos);
    void UpdateSkinImmediate(uint32_t channelMask);
    // Deforms every renderer of the active list.
    static void UpdateAllSkinnedMeshes();

    // Message handlers.
    void BecameVisible();
    void BecameInvisible();
    void OnMeshDeleted();
    void OnMeshModified();

    static int GetClassIDStatic() { return 137; }
    static const char* GetTypeString() { return "SkinnedMeshRenderer"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Copies the materials of a mesh renderer stored beside this one and removes it at the next frame start.
    void HandleOldSkinnedFilter();
    int BonesPerVertex() const;
    // Uploads the mesh into the vertex buffer for m_ChannelMask and interleaves the source copy.
    void RebuildVertexData(Mesh& mesh);
    // Whether the influences name only existing bones; reported once per mesh and bone count.
    bool CheckInfluences(Mesh& mesh, const void* influences, int bonesPerVertex, int vertexCount);
    // The mapped buffer's stride when it holds the skinned channels in the source's order, else 0.
    int MappedStride(const VertexBufferData& mapped, uint32_t skinnedChannels) const;

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    std::vector<Matrix4x4f> m_BindPose;
    BoneArray m_Bones;
    AABB m_LocalBounds{Vector3f::zero, Vector3f::zero};
    PPtr<Animation> m_DisableAnimationWhenOffscreen;
    int32_t m_Quality = 0;
    uint8_t m_UpdateWhenOffscreen = 0;
    uint8_t m_SkinNormals = 1;
    bool m_NeedsBoundsUpdate = true;
    bool m_VisibleInCamera = false;
    VBO* m_VBO = nullptr;
    std::unique_ptr<uint8_t[]> m_SourceBuffer;
    int32_t m_SourceBufferCapacity = 0;
    int32_t m_SourceStride = 0;
    uint32_t m_ChannelMask = 0;
    uint32_t m_MissingChannels = 0;
    bool m_MeshDirty = false;
    bool m_SkinDirty = false;
    int32_t m_SkinInfoIndex = -1;
    ListNode<Object> m_MeshUserNode;
    ListNode<SkinnedMeshRenderer> m_ActiveNode;

    // The vertex buffer holds the current mesh's data (the mesh's indices among it): only then is
    // it drawn.
    bool m_VBOHoldsMesh = false;
    int32_t m_SourceVertexCount = 0;
    // Working arrays of one deformation: bone matrices, and positions for bounds without a buffer.
    std::vector<Matrix4x4f> m_BoneMatrices;
    std::vector<Vector3f> m_TemporaryPositions;
    // The last mesh and bone count whose influences were checked, and the result.
    int32_t m_CheckedInfluenceMesh = 0;
    int32_t m_CheckedInfluenceBones = -1;
    int32_t m_CheckedBonesPerVertex = 0;
    bool m_InfluencesFit = false;
};

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", 2048);
    transfer.TransferWithTypeString(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", "bool", 2048);
    transfer.TransferWithTypeString(m_SkinNormals, "m_SkinNormals", "bool", 2048);
    transfer.Align();
    transfer.Transfer(m_DisableAnimationWhenOffscreen, "m_DisableAnimationWhenOffscreen");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
}
