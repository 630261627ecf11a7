/*
 * Draws a mesh deformed on the processor by bone transforms, keeping a vertex buffer and an
 * interleaved source copy of the mesh for that work. Each deformation runs in three steps:
 * UpdateSkinBeforeParallel checks the mesh, bones, bind poses and influences and fills a
 * SkinMeshInfo record, DeformSkinnedMesh writes the deformed vertices, and UpdateSkinAfterParallel
 * unmaps the buffer or frees the temporary positions and reports new bounds. A renderer sits in a
 * shared active list while it updates offscreen, is seen by a camera, or still owes its bounds.
 * Render deforms again when the shader asks for channels not yet built or when visibility or mesh
 * changes marked the skin dirty. Visibility and mesh messages reach the renderer through handlers
 * registered in InitializeClass.
 */
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Filters/Deformation/SkinGeneric.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>

// Instantiates the redirect template for this class over its Renderer base here, once.
template class TransferRedirects<SkinnedMeshRenderer, Renderer>;

namespace
{
// Class ID used by HandleOldSkinnedFilter to find a mesh renderer stored on the same game object.
constexpr int kMeshRendererClassID = 23;
// Hide flags of the engine's internal objects.
constexpr int kInternalObjectHideFlags = 13;
// Single-bit masks of the position, normal and tangent channels, tested against channel masks such
// as m_ChannelMask.
constexpr uint32_t kVertexChannelBit = 1U << kShaderChannelVertex;
constexpr uint32_t kNormalChannelBit = 1U << kShaderChannelNormal;
constexpr uint32_t kTangentChannelBit = 1U << kShaderChannelTangent;

// Renderers deformed by every frame's pass.
List<ListNode<SkinnedMeshRenderer>>& ActiveSkinnedMeshes()
{
    // The list is allocated on first use and never deleted, so it stays valid for any renderer
    // destructor that unlinks its node.
    static List<ListNode<SkinnedMeshRenderer>>* const list = new List<ListNode<SkinnedMeshRenderer>>;
    return *list;
}

// Sums the per-vertex size of each channel set in the mask, in channel order; this is the stride
// of a tightly interleaved layout, compared with m_SourceStride before writing to the buffer.
int LayoutBytes(uint32_t channels)
{
    int bytes = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((channels & (1U << channel)) != 0)
            bytes += kChannelVertexSize[channel];
    return bytes;
}

// Logs the message as an error tied to the given object.
void ReportSkinError(const std::string& message, const Object* object)
{
    DebugStringToFile(message, 0, "Runtime/Filters/Deformation/SkinnedMeshFilter", 0, kLogModeError, object);
}

// The delayed call that takes the mesh renderer of old data off its game object.
void RemoveDeprecatedMeshRenderer(Object* object, void*)
{
    // The object is the mesh renderer passed by HandleOldSkinnedFilter; if it is no longer a
    // component, nothing is done.
    auto* meshRenderer = dynamic_cast<Tavik::Component*>(object);
    if (meshRenderer == nullptr)
        return;
    if (Tavik::GameObject* gameObject = meshRenderer->GetGameObjectPtr())
        gameObject->RemoveComponent(*meshRenderer);
    // Once off its game object, the component is hidden with the internal flags and marked dirty.
    meshRenderer->SetHideFlags(kInternalObjectHideFlags);
    meshRenderer->SetDirty();
}

// Adapts a member function to the message callback signature; the receiver is cast without a
// check, so the handler must be registered only for this class's ID.
template <void (SkinnedMeshRenderer::*kHandler)()>
void HandleMessage(Object* receiver, int, MessageData&)
{
    (static_cast<SkinnedMeshRenderer*>(receiver)->*kHandler)();
}
} // namespace

// The buffer may come back null when no device exists yet; RebuildVertexData then creates it
// later. Both list nodes point back to this renderer.
SkinnedMeshRenderer::SkinnedMeshRenderer(ObjectCreationMode mode)
    : TransferRedirects(mode), m_VBO(CreateMeshVBO()), m_MeshUserNode(this), m_ActiveNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Unlinking both nodes keeps the mesh's user list and the active list from holding a node of a
    // destroyed object.
    DeleteMeshVBO(m_VBO);
    ListBase::RemoveNode(m_MeshUserNode);
    ListBase::RemoveNode(m_ActiveNode);
}

int SkinnedMeshRenderer::GetClassID() const
{
    return GetClassIDStatic();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    // Quality 0 makes BonesPerVertex follow the quality settings.
    m_Quality = 0;
    m_UpdateWhenOffscreen = 0;
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Runs before the base class wakes, so the materials of an old mesh renderer are taken over
    // first.
    HandleOldSkinnedFilter();
    Super::AwakeFromLoad(mode);
    // Unless it updates offscreen, the animation named here is told to use visibility culling.
    if (m_UpdateWhenOffscreen == 0)
        GetEngineServices().animation->SetUseVisibilityCulling(m_DisableAnimationWhenOffscreen);
    UpdateCachedMesh();
    // Joins or leaves the active list according to the loaded flags.
    UpdateManagerState(IsActive());
}

void SkinnedMeshRenderer::Activate()
{
    Super::Activate();
    UpdateManagerState(true);
}

void SkinnedMeshRenderer::Deactivate(Tavik::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    UpdateManagerState(false);
}

void SkinnedMeshRenderer::HandleOldSkinnedFilter()
{
    Tavik::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto* meshRenderer = dynamic_cast<Renderer*>(gameObject->QueryComponentImplementation(kMeshRendererClassID));
    // Nothing to migrate when there is no mesh renderer or the query returned this renderer
    // itself.
    if (meshRenderer == nullptr || meshRenderer == this)
        return;
    SetMaterialArray(meshRenderer->GetMaterialArray());
    // Removal is deferred through CallDelayed to the startup frame rather than done during
    // loading.
    CallDelayed(&RemoveDeprecatedMeshRenderer, PPtr<Object>(meshRenderer), -1.0F, nullptr, 0.0F, nullptr,
                kRunStartupFrame);
}

void SkinnedMeshRenderer::SetQuality(int quality)
{
    m_Quality = quality;
    SetDirty();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
    SetDirty();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update ? 1 : 0;
    // Re-evaluated at once, since this flag alone can keep the renderer in the active list.
    UpdateManagerState(IsActive());
    SetDirty();
}

void SkinnedMeshRenderer::SetSkinNormals(bool skin)
{
    m_SkinNormals = skin ? 1 : 0;
    SetDirty();
}

void SkinnedMeshRenderer::SetBones(const BoneArray& bones)
{
    m_Bones = bones;
}

void SkinnedMeshRenderer::SetBindPoses(const std::vector<Matrix4x4f>& bindPoses)
{
    m_BindPose = bindPoses;
    SetDirty();
}

void SkinnedMeshRenderer::SetDisableAnimationWhenOffscreen(PPtr<Animation> animation)
{
    m_DisableAnimationWhenOffscreen = animation;
    SetDirty();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    // Same mesh as cached: the user node and dirty flag stay as they are.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    // Forces the next UpdateSkinBeforeParallel to rebuild the buffer and source copy.
    m_MeshDirty = true;
    // Moves the user node from the old mesh's users to the new mesh's, so only the current mesh
    // sends delete and modify messages here.
    ListBase::RemoveNode(m_MeshUserNode);
    if (mesh != nullptr)
        mesh->GetObjectUsers().push_back(m_MeshUserNode);
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // m_Mesh itself is left unchanged; Render and deformation stop until UpdateCachedMesh picks up
    // a mesh again.
    m_CachedMesh = nullptr;
    // The buffer's indices belonged to that mesh.
    m_VBOHoldsMesh = false;
}

void SkinnedMeshRenderer::OnMeshModified()
{
    // Forces a rebuild, and resetting the remembered mesh ID makes CheckInfluences run its check
    // again.
    m_MeshDirty = true;
    m_CheckedInfluenceMesh = 0;
}

void SkinnedMeshRenderer::UpdateManagerState(bool active)
{
    // The active parameter only gates the pending-bounds case. Example: not updating offscreen,
    // not visible, bounds already computed: belongs is false and the node leaves the list.
    const bool belongs = m_UpdateWhenOffscreen != 0 || m_VisibleInCamera ||
                         (m_NeedsBoundsUpdate && GetEnabled() && active);
    if (belongs == m_ActiveNode.IsInList())
        return;
    if (belongs)
        ActiveSkinnedMeshes().push_back(m_ActiveNode);
    else
        ListBase::RemoveNode(m_ActiveNode);
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_VisibleInCamera = true;
    // With update-offscreen set, the renderer stays listed and the animation keeps running, so
    // only the flag changes.
    if (m_UpdateWhenOffscreen != 0)
        return;
    UpdateManagerState(IsActive());
    GetEngineServices().animation->SetVisible(m_DisableAnimationWhenOffscreen, true);
    // Makes the next Render deform before drawing, since the pose may have changed while unseen.
    m_SkinDirty = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_VisibleInCamera = false;
    if (m_UpdateWhenOffscreen != 0)
        return;
    GetEngineServices().animation->SetVisible(m_DisableAnimationWhenOffscreen, false);
    UpdateManagerState(IsActive());
}

int SkinnedMeshRenderer::BonesPerVertex() const
{
    // Explicit 1, 2 or 4 wins; any other value uses the current quality level's blend weights, or
    // the default setting's when no quality settings exist.
    if (m_Quality == 1 || m_Quality == 2 || m_Quality == 4)
        return m_Quality;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().blendWeights : QualitySettings::QualitySetting().blendWeights;
}

void SkinnedMeshRenderer::RebuildVertexData(Mesh& mesh)
{
    // A renderer made before the device existed gets its buffer now.
    if (m_VBO == nullptr)
        m_VBO = CreateMeshVBO();
    unsigned long missing = 0;
    // CopyToVBO reports through missing the requested channels the mesh lacks; those are left out
    // of the source copy too.
    m_VBOHoldsMesh = m_VBO != nullptr && mesh.CopyToVBO(m_ChannelMask, missing, *m_VBO);
    VertexBufferData data;
    mesh.GetVertexBufferData(data, m_ChannelMask, missing);
    m_MissingChannels = static_cast<uint32_t>(missing);
    const int size = CalculateVertexBufferSize(data);
    // The source copy only grows: a smaller mesh reuses the larger allocation.
    if (size > m_SourceBufferCapacity)
    {
        m_SourceBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        m_SourceBufferCapacity = size;
    }
    // An empty layout leaves the stride at 0, which later makes the buffer path fail its stride
    // check.
    m_SourceStride = size > 0 ? CopyVertexDataIntoStridedBuffer(data, m_SourceBuffer.get()) : 0;
    m_SourceVertexCount = data.vertexCount;
}

bool SkinnedMeshRenderer::CheckInfluences(Mesh& mesh, const void* influences, int bonesPerVertex, int vertexCount)
{
    const int boneCount = static_cast<int>(m_Bones.size());
    // The result is cached per mesh ID, bone count and bones per vertex, so the scan and its error
    // message happen once per combination.
    if (m_CheckedInfluenceMesh == mesh.GetInstanceID() && m_CheckedInfluenceBones == boneCount &&
        m_CheckedBonesPerVertex == bonesPerVertex)
        return m_InfluencesFit;
    m_CheckedInfluenceMesh = mesh.GetInstanceID();
    m_CheckedInfluenceBones = boneCount;
    m_CheckedBonesPerVertex = bonesPerVertex;
    m_InfluencesFit = InfluencesFitBoneCount(influences, bonesPerVertex, vertexCount, boneCount);
    if (!m_InfluencesFit)
        ReportSkinError("Bone weights of mesh '" + mesh.GetName() + "' name a bone past the " +
                            std::to_string(boneCount) + " bones of the skinned mesh renderer; it is not deformed.",
                        this);
    return m_InfluencesFit;
}

int SkinnedMeshRenderer::MappedStride(const VertexBufferData& mapped, uint32_t skinnedChannels) const
{
    // The buffer may leave out trailing channels that it cannot draw (the tangent), but must hold the
    // others tightly interleaved in channel order, as the source copy does.
    const auto* start = static_cast<const uint8_t*>(mapped.channelData[kShaderChannelVertex]);
    // No position channel mapped: the buffer cannot be written.
    if (start == nullptr)
        return 0;
    const int stride = mapped.channelStrides[kShaderChannelVertex];
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((skinnedChannels & (1U << channel)) == 0)
            continue;
        const auto* data = static_cast<const uint8_t*>(mapped.channelData[channel]);
        // Example with position and normal skinned: normal data must start exactly at start plus
        // the position size, with the same stride; the stride must then equal the two sizes added,
        // or 0 is returned.
        if (data != start + offset || mapped.channelStrides[channel] != stride)
            return 0;
        offset += kChannelVertexSize[channel];
    }
    return stride == offset ? stride : 0;
}

bool SkinnedMeshRenderer::UpdateSkinBeforeParallel(uint32_t channelMask, SkinMeshInfo* infos, int index)
{
    // Reset first so UpdateSkinAfterParallel does nothing whenever this returns false.
    m_SkinInfoIndex = -1;
    m_SkinDirty = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->m_Skin.empty())
    {
        // A mesh without skin weights has empty bounds at the origin.
        m_LocalBounds = AABB(Vector3f::zero, Vector3f::zero);
        return false;
    }

    // Positions are always part of a built layout: the loops write them at the start of each vertex.
    uint32_t wanted = channelMask | m_ChannelMask;
    if (wanted != 0)
        wanted |= kVertexChannelBit;
    bool rebuilt = false;
    // Rebuilds when the mesh changed, new channels are wanted, the vertex count moved, or the
    // device lost the buffer's contents.
    if (wanted != 0 && (m_MeshDirty || wanted != m_ChannelMask || m_SourceVertexCount != mesh->GetVertexCount() ||
                        (m_VBO != nullptr && m_VBO->IsVertexBufferLost())))
    {
        m_MeshDirty = false;
        m_ChannelMask = wanted;
        RebuildVertexData(*mesh);
        rebuilt = true;
    }

    m_BoneMatrices.resize(m_Bones.size());
    bool anyBone = false;
    for (size_t i = 0; i < m_Bones.size(); ++i)
    {
        const Transform* bone = m_Bones[i];
        // A missing bone deforms as the identity; if every bone is missing, nothing is deformed.
        if (bone != nullptr)
        {
            m_BoneMatrices[i] = bone->GetLocalToWorldMatrix();
            anyBone = true;
        }
        else
            m_BoneMatrices[i].SetIdentity();
    }
    if (!anyBone)
        return false;

    SkinMeshInfo& info = infos[index];
    info = SkinMeshInfo();
    info.bonesPerVertex = BonesPerVertex();
    const Transform* transform = QueryComponent<Transform>();
    if (transform != nullptr)
        info.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
    info.boneMatrices = m_BoneMatrices.data();

    // The mesh's own bind poses win; the renderer's are used only when the mesh has none, and
    // either way there must be one per bone.
    const std::vector<Matrix4x4f>& bindPoses = mesh->m_BindPose.empty() ? m_BindPose : mesh->m_BindPose;
    if (bindPoses.size() != m_Bones.size())
    {
        ReportSkinError("Number of bind poses doesn't match number of bones in skinned mesh.", this);
        return false;
    }
    info.bindPoses = bindPoses.data();
    info.boneCount = static_cast<int32_t>(m_Bones.size());

    // Vertices beyond the skin weights, or weights beyond the vertices, are ignored.
    const int vertexCount = std::min(mesh->GetVertexCount(), static_cast<int>(mesh->m_Skin.size()));
    info.influences = mesh->GetSkinInfluence(info.bonesPerVertex);
    if (info.influences == nullptr || !CheckInfluences(*mesh, info.influences, info.bonesPerVertex, vertexCount))
        return false;
    info.vertexCount = vertexCount;

    // A buffer that lacks the current mesh takes the positions-only path below.
    uint32_t present = m_VBOHoldsMesh ? m_ChannelMask & ~m_MissingChannels : 0;
    if (present != 0)
    {
        VertexBufferData mapped;
        // m_VBO is non-null here, since m_VBOHoldsMesh is only set with a buffer present.
        if (!m_VBO->MapVertexBuffer(&mapped))
            return false;
        // A buffer that drops the tangent channel gets everything else.
        uint32_t skinned = present;
        if (mapped.channelData[kShaderChannelTangent] == nullptr)
            skinned &= ~kTangentChannelBit;
        const int outStride = MappedStride(mapped, skinned);
        // Writing needs a matching layout, a source copy with exactly the present channels and
        // enough vertices; the buffer is unmapped before giving up.
        if (outStride == 0 || m_SourceStride != LayoutBytes(present) || m_SourceVertexCount < vertexCount)
        {
            m_VBO->UnmapVertexBuffer();
            return false;
        }
        const bool meshHasNormals = !mesh->m_TangentSpace.empty();
        // Normals and tangents are deformed only when the mesh has tangent-space data and either
        // this call rebuilt the buffer or m_SkinNormals is set; otherwise the buffer keeps the
        // directions it holds.
        const bool deformDirections = meshHasNormals && (rebuilt || m_SkinNormals != 0);
        info.writesToVBO = true;
        info.inVertices = m_SourceBuffer.get();
        info.inStride = m_SourceStride;
        info.outVertices = mapped.channelData[kShaderChannelVertex];
        info.outStride = outStride;
        info.skinNormals = (skinned & kNormalChannelBit) != 0 && deformDirections;
        info.skinTangents = (skinned & kTangentChannelBit) != 0 && deformDirections;
        const SkinLayoutOffsets offsets = CalculateSkinLayoutOffsets(skinned, info.skinNormals, info.skinTangents);
        info.normalOffset = offsets.normalOffset;
        info.tangentOffset = offsets.tangentOffset;
        info.copyOffset = offsets.copyOffset;
        info.copySize = offsets.copySize;
    }
    else
    {
        // Without a usable buffer only positions are deformed, into a temporary array, so bounds
        // can still be computed.
        m_TemporaryPositions.resize(static_cast<size_t>(vertexCount));
        info.inVertices = mesh->m_Vertices.data();
        info.inStride = sizeof(Vector3f);
        info.outVertices = m_TemporaryPositions.data();
        info.outStride = sizeof(Vector3f);
    }

    // Bounds are computed when pending or when updating offscreen; clearing the pending flag may
    // drop the renderer from the active list.
    if (m_NeedsBoundsUpdate || m_UpdateWhenOffscreen != 0)
    {
        info.bounds = &m_LocalBounds;
        m_NeedsBoundsUpdate = false;
        UpdateManagerState(IsActive());
    }
    m_SkinInfoIndex = index;
    return true;
}

void SkinnedMeshRenderer::UpdateSkinAfterParallel(SkinMeshInfo* infos)
{
    if (m_SkinInfoIndex == -1)
        return;
    const SkinMeshInfo& info = infos[m_SkinInfoIndex];
    m_SkinInfoIndex = -1;
    // Unmaps the buffer mapped by the preparing step, or frees the temporary positions entirely.
    if (info.writesToVBO)
        m_VBO->UnmapVertexBuffer();
    else
    {
        m_TemporaryPositions.clear();
        m_TemporaryPositions.shrink_to_fit();
    }
    // Only a record that asked for bounds reports a change.
    if (info.bounds != nullptr)
        BoundsChanged();
}

void SkinnedMeshRenderer::UpdateSkinImmediate(uint32_t channelMask)
{
    SkinMeshInfo info;
    // Runs the three steps on one record at index 0.
    if (UpdateSkinBeforeParallel(channelMask, &info, 0))
    {
        DeformSkinnedMesh(info);
        UpdateSkinAfterParallel(&info);
    }
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes()
{
    List<ListNode<SkinnedMeshRenderer>>& list = ActiveSkinnedMeshes();
    for (auto it = list.begin(); it != list.end();)
    {
        // A renderer may leave the list during its own deformation.
        SkinnedMeshRenderer& renderer = **it;
        ++it;
        // Uses the renderer's own mask. With a mask of 0 nothing is built, no buffer holds the
        // mesh, and only positions are deformed for bounds.
        renderer.UpdateSkinImmediate(renderer.m_ChannelMask);
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex)
{
    if (m_CachedMesh == nullptr)
        return;
    Shader* shader = Shader::s_CurrentShader;
    if (shader == nullptr)
        return;
    const uint32_t mask = shader->GetSourceChannelsMask(Shader::s_CurrentSubshaderIndex);
    // Example: the shader needs normals while only positions were built; the mask differs, so the
    // skin is redone with the union of both masks.
    if ((mask & ~m_ChannelMask) != 0 || m_SkinDirty || m_MeshDirty)
        UpdateSkinImmediate(mask);
    // A mesh without weights, or one whose data did not reach the buffer, draws nothing rather than
    // the buffer of an earlier mesh.
    if (m_VBO == nullptr || !m_VBOHoldsMesh || m_MeshDirty || m_CachedMesh->m_Skin.empty())
        return;
    DrawUtil::DrawVBOMeshRaw(*m_VBO, *m_CachedMesh, *shader, subsetIndex, m_ChannelMask);
}

void SkinnedMeshRenderer::GetLocalAABB(AABB& bounds)
{
    // Deforms first when bounds are still owed, so stale bounds are not returned.
    if (m_NeedsBoundsUpdate)
        UpdateSkinImmediate(m_ChannelMask);
    bounds = m_LocalBounds;
}

void SkinnedMeshRenderer::GetWorldAABB(AABB& bounds)
{
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity();
    if (const Transform* transform = QueryComponent<Transform>())
        transform->GetPositionAndRotation(position, rotation);
    if (m_NeedsBoundsUpdate)
        UpdateSkinImmediate(m_ChannelMask);
    // Only position and rotation are applied: the deformed local bounds already carry scale.
    TransformAABB(m_LocalBounds, rotation, position, bounds);
}

void SkinnedMeshRenderer::FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags)
{
    // The deformed vertices carry every scale already. The bounds are taken first: a deformation
    // they start reports new bounds, which must not reach the scene while it files this node.
    AABB local;
    if ((flags & kSceneSlotBoundsDirty) != 0)
        GetLocalAABB(local);
    // The base class gets the flags without the bounds bit, and the slot's bounds come from the
    // value taken before it ran.
    Super::FillSceneInfo(node, slot, flags & ~kSceneSlotBoundsDirty);
    if ((flags & kSceneSlotBoundsDirty) != 0)
        slot->m_LocalAABB = local;
}

void SkinnedMeshRenderer::RegisterClass()
{
    RegisterClassWithBase<SkinnedMeshRenderer>("SkinnedMeshRenderer", false);
}

void SkinnedMeshRenderer::InitializeClass()
{
    // Routes visibility and mesh delete and modify messages to this class's handlers, and lets
    // data stored under the listed older field names load into the current fields.
    const int classID = GetClassIDStatic();
    Tavik::GameObject::RegisterMessageHandler(classID, Tavik::kBecameVisible,
                                              &HandleMessage<&SkinnedMeshRenderer::BecameVisible>,
                                              Tavik::kBecameVisible.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(classID, Tavik::kBecameInvisible,
                                              &HandleMessage<&SkinnedMeshRenderer::BecameInvisible>,
                                              Tavik::kBecameInvisible.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(classID, kDidDeleteMesh,
                                              &HandleMessage<&SkinnedMeshRenderer::OnMeshDeleted>,
                                              kDidDeleteMesh.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(classID, kDidModifyMesh,
                                              &HandleMessage<&SkinnedMeshRenderer::OnMeshModified>,
                                              kDidModifyMesh.parameterClassName);
    SafeBinaryRead::RegisterAllowNameConversion(GetTypeString(), "m_LodMesh", "m_Mesh");
    SafeBinaryRead::RegisterAllowNameConversion(GetTypeString(), "m_Animation", "m_DisableAnimationWhenOffscreen");
}

void SkinnedMeshRenderer::CleanupClass()
{
}

Object* SkinnedMeshRenderer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<SkinnedMeshRenderer>(mode);
}

namespace
{
void InitializeSkinnedMeshRendererModule()
{
    RegisterInitializeClassCallback(SkinnedMeshRenderer::GetClassIDStatic(), &SkinnedMeshRenderer::RegisterClass,
                                    &SkinnedMeshRenderer::InitializeClass, &SkinnedMeshRenderer::CleanupClass);
}

// Registers the class callbacks when the module initializer runs during static initialization.
const ModuleInitializerRegistration gSkinnedMeshRendererModule("SkinnedMeshRenderer",
                                                               &InitializeSkinnedMeshRendererModule);
} // namespace
