/*
 * Keeps a renderer's materials and switches, and files the renderer into the level's scene index.
 * Any change that may alter membership calls UpdateManagerState, which links the renderer's node
 * into a global waiting list. UpdateAllRenderers drains that list once per pass and calls
 * UpdateRenderer, which joins the index, refiles pending bounds or layer changes, or removes the
 * renderer. Leaving the index happens at once (Deactivate, SetVisible); joining waits for the
 * pass. Transform and layer messages arrive through the handlers registered in InitializeClass:
 * they refile a filed renderer at once, or leave dirty flags for UpdateRenderer to apply.
 */
#include "Runtime/Camera/Renderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

// Explicitly instantiates TransferRedirects for Renderer in this translation unit.
template class TransferRedirects<Renderer, Tavik::Component>;

namespace
{
// Renderers whose scene membership the next pass re-evaluates.
List<ListNode<Renderer>>& RenderersToUpdate()
{
    // Allocated once and never deleted, so static destruction never tears the list down while a
    // renderer destroyed later may still unlink its node from it.
    static List<ListNode<Renderer>>* const list = new List<ListNode<Renderer>>;
    return *list;
}

// Registered in InitializeClass for Renderer's class ID only, which is what makes the static_cast
// of the receiver valid.
void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->TransformChanged();
}

void OnLayerChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayerChanged();
}

// The materials of the list that want to hear when their renderer's visibility changes.
template <class Function>
void ForEachVisibilityMaterial(const Renderer::MaterialArray& materials, Function function)
{
    for (const PPtr<Tavik::Material>& reference : materials)
    {
        // A reference that resolves to null is skipped, so an empty slot never receives a
        // callback.
        Tavik::Material* material = reference;
        if (material != nullptr && material->GetWantsVisibilityEvents())
            function(*material);
    }
}
} // namespace

// Only ever raises the image filters' render-to-texture flag and never lowers it, so a single
// material that needs it keeps it on.
void CheckMaterialsRenderToTexture(const Renderer::MaterialArray& materials)
{
    for (const PPtr<Tavik::Material>& reference : materials)
    {
        const Tavik::Material* material = reference;
        if (material != nullptr && material->GetRequiresRenderToTexture())
            ImageFilters::SetRender2TextureRequired(true);
    }
}

Renderer::Renderer(ObjectCreationMode mode) : TransferRedirects(mode), m_UpdateNode(this)
{
    // A new renderer starts with one empty material slot, so GetMaterial(0) is in range before any
    // material is set.
    m_Materials.resize(1);
    SetDirty();
}

Renderer::~Renderer()
{
    // Unlinks from the waiting list first, so the next UpdateAllRenderers never calls into this
    // destroyed object.
    ListBase::RemoveNode(m_UpdateNode);
    // Every owner deactivates a renderer before destroying it; one destroyed without that must
    // still leave no node behind for the next cull to follow.
    if (m_SceneNode != nullptr)
    {
        // With a level, the scene takes the node out of its index; without one, the node is
        // detached and deleted here.
        RendererNode* node = m_SceneNode;
        m_SceneNode = nullptr;
        if (Tavik::Scene* scene = Tavik::GetScene())
            scene->RemoveFromSpatialIndex(node);
        else
        {
            Tavik::DetachRendererNode(*node);
            delete node;
        }
    }
}

int Renderer::GetClassID() const
{
    return GetClassIDStatic();
}

bool Renderer::IsWantedInScene() const
{
    // Any non-zero m_Enabled counts as enabled. Membership in the scene index follows these three
    // conditions together.
    return m_Enabled != 0 && m_Visible && IsActive();
}

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Objects not read from disk re-run SetVisible, so their visible flag takes effect; objects
    // loaded from disk rely on the queueing below instead.
    if ((mode & kDidLoadFromDisk) == 0)
        SetVisible(m_Visible);
    CheckMaterialsRenderToTexture(m_Materials);
    // Queues an active renderer: the pass, not this call, decides whether it joins the index.
    UpdateManagerState(IsActive());
}

void Renderer::Activate()
{
    Super::Activate();
    // Activation only queues the renderer; it joins the index at the next UpdateAllRenderers.
    UpdateManagerState(true);
}

void Renderer::Deactivate(Tavik::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Leaves the index at once and drops any pending update, so a deactivated renderer is neither
    // culled nor refiled.
    RemoveFromScene();
    UpdateManagerState(false);
}

void Renderer::SupportedMessagesDidChange(int supportedMessages)
{
    Super::SupportedMessagesDidChange(supportedMessages);
    // Keeps the slot's will-render flag in step with the game object's scripts, the same bit
    // FillSceneInfo sets when the renderer is filed. With no node or slot there is nothing to
    // update.
    if (m_SceneNode != nullptr && m_SceneNode->m_SceneSlot != nullptr)
        m_SceneNode->m_SceneSlot->m_SendWillRender = (supportedMessages & kSupportsOnWillRenderObject) != 0 ? 1 : 0;
}

void Renderer::SetMaterial(PPtr<Tavik::Material> material, int index)
{
    // Example: with 2 slots, index 2 is refused, and SetMaterialCount(3) must come first.
    if (index < 0 || index >= GetMaterialCount())
    {
        ErrorStringObject("Material index " + std::to_string(index) + " is outside the renderer's " +
                              std::to_string(GetMaterialCount()) + " material slots; set the material count first.",
                          this);
        return;
    }
    // The index was range-checked above, so the cast to size_t cannot wrap.
    m_Materials[static_cast<size_t>(index)] = material;
    const Tavik::Material* resolved = material;
    if (resolved != nullptr && resolved->GetRequiresRenderToTexture())
        ImageFilters::SetRender2TextureRequired(true);
    SetDirty();
}

void Renderer::SetMaterialCount(int count)
{
    // Negative counts clamp to zero, so SetMaterialCount(-3) empties the list. An unchanged size
    // returns early without marking the object dirty.
    const size_t size = static_cast<size_t>(std::max(count, 0));
    if (size == m_Materials.size())
        return;
    m_Materials.resize(size);
    // Asks the vector to release the capacity it no longer needs after shrinking.
    m_Materials.shrink_to_fit();
    SetDirty();
}

void Renderer::SetMaterialArray(const MaterialArray& materials)
{
    // Replaces the whole list, whatever its length, then raises render-to-texture if any new
    // material needs it.
    m_Materials = materials;
    CheckMaterialsRenderToTexture(m_Materials);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    SetDirty();
    // Re-evaluates scene membership with the current visible flag: disabling removes the renderer
    // at once, and enabling queues it.
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool wanted = IsWantedInScene();
    // Nothing to do when membership already matches. Example: wanted and already filed returns
    // here; wanted but not filed is queued for the next pass; filed but unwanted is removed now.
    if (wanted == (m_SceneNode != nullptr))
        return;
    if (wanted)
        UpdateManagerState(true);
    else
    {
        RemoveFromScene();
        UpdateManagerState(false);
    }
}

void Renderer::SetCastShadows(bool cast)
{
    m_CastShadows = cast ? 1 : 0;
    SetDirty();
}

void Renderer::SetReceiveShadows(bool receive)
{
    m_ReceiveShadows = receive ? 1 : 0;
    SetDirty();
}

void Renderer::SetLightmapTilingOffset(const Vector4f& tilingOffset)
{
    m_LightmapTilingOffset = tilingOffset;
    SetDirty();
}

void Renderer::UpdateManagerState(bool inList)
{
    // Linking an already linked node, or unlinking one that is not linked, is skipped.
    if (inList == m_UpdateNode.IsInList())
        return;
    if (inList)
        RenderersToUpdate().push_back(m_UpdateNode);
    else
        ListBase::RemoveNode(m_UpdateNode);
}

void Renderer::BoundsChanged()
{
    // A filed renderer is refiled now. An unfiled one records the change for UpdateRenderer to
    // apply later.
    if (m_SceneNode != nullptr)
    {
        if (Tavik::Scene* scene = Tavik::GetScene())
            scene->BoundingVolumeChanged(m_SceneNode);
        m_BoundsDirty = false;
    }
    else
        m_BoundsDirty = true;
}

void Renderer::TransformChanged()
{
    Tavik::Scene* scene = Tavik::GetScene();
    // Refiling needs all three: the renderer is wanted, it is filed, and a level owns the index.
    // Otherwise the flag waits for UpdateRenderer.
    if (IsWantedInScene() && m_SceneNode != nullptr && scene != nullptr)
    {
        scene->BoundingVolumeChanged(m_SceneNode);
        m_BoundsDirty = false;
    }
    else
        m_BoundsDirty = true;
}

void Renderer::LayerChanged()
{
    Tavik::Scene* scene = Tavik::GetScene();
    // Same rule as TransformChanged, applied to the layer the index files the renderer under.
    if (IsWantedInScene() && m_SceneNode != nullptr && scene != nullptr)
    {
        scene->LayerChanged(m_SceneNode);
        m_LayerDirty = false;
    }
    else
        m_LayerDirty = true;
}

void Renderer::UpdateRenderer()
{
    Tavik::Scene* scene = Tavik::GetScene();
    // Only enabled and visible renderers may stay in the index or join it. An inactive one is
    // removed, and one already filed has its pending bounds and layer changes applied.
    if (m_Enabled != 0 && m_Visible)
    {
        if (!IsActive())
            RemoveFromScene();
        else if (m_SceneNode == nullptr)
        {
            // Without a level there is no index to join; the renderer stays dirty until one exists.
            if (scene == nullptr)
                return;
            // Holding the node the scene returns is what counts as being in the index, as
            // SetVisible's check on m_SceneNode shows.
            m_SceneNode = scene->AddIntoSpatialIndex(this);
        }
        else if (scene != nullptr)
        {
            if (m_BoundsDirty)
                scene->BoundingVolumeChanged(m_SceneNode);
            if (m_LayerDirty)
                scene->LayerChanged(m_SceneNode);
        }
    }
    else
        RemoveFromScene();
    // Every path that reaches here has applied the pending changes or made them moot; the early
    // return without a level keeps them set for a later pass.
    m_BoundsDirty = false;
    m_LayerDirty = false;
}

void Renderer::UpdateAllRenderers()
{
    // The pass works on a list of its own: a renderer linked again by an update (its own or another
    // renderer's) lands in the global list and waits for the next pass instead of being lost.
    List<ListNode<Renderer>> pass;
    List<ListNode<Renderer>>& waiting = RenderersToUpdate();
    // Moves every waiting node into the local list before any update runs.
    while (!waiting.empty())
        pass.push_back(waiting.front());
    while (!pass.empty())
    {
        ListNode<Renderer>& node = pass.front();
        // The node is unlinked before its update runs. An UpdateManagerState(true) issued during
        // that update therefore finds the node free and links it into the global list for the next
        // pass.
        ListBase::RemoveNode(node);
        node->UpdateRenderer();
    }
}

namespace
{
// The world position and rotation of the renderer's transform; the origin without one.
void WorldPositionAndRotation(const Renderer& renderer, Vector3f& position, Quaternionf& rotation)
{
    // Only position and rotation are read, so the matrices built from these leave scale out.
    if (const Transform* transform = renderer.QueryComponent<Transform>())
        transform->GetPositionAndRotation(position, rotation);
    else
    {
        position = Vector3f::zero;
        rotation = Quaternionf::identity();
    }
}
} // namespace

// Both matrices are rotation and translation only; FillSceneInfo folds the scale into the slot's
// local bounds instead.
void Renderer::GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject)
{
    Vector3f position;
    Quaternionf rotation;
    WorldPositionAndRotation(*this, position, rotation);
    objectToWorld.SetTR(position, rotation);
    worldToObject.SetTRInverse(position, rotation);
}

void Renderer::GetObjectToWorldMatrix(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    WorldPositionAndRotation(*this, position, rotation);
    matrix.SetTR(position, rotation);
}

void Renderer::GetWorldAABB(AABB& bounds)
{
    AABB local;
    GetLocalAABB(local);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    const Transform* transform = QueryComponent<Transform>();
    // Unlike GetObjectToWorldMatrix, this uses the full transform matrix with scale included.
    // Without a transform, the identity matrix with type 0 is used.
    const int transformType = transform != nullptr ? transform->CalculateTransformMatrix(matrix) : 0;
    TransformAABB(local, matrix, transformType, bounds);
}

void Renderer::FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags)
{
    // Records the node the scene passes in as this renderer's node.
    m_SceneNode = node;
    Tavik::GameObject* gameObject = GetGameObjectPtr();
    const int supported = gameObject != nullptr ? gameObject->GetSupportedMessages() : 0;
    slot->m_SendWillRender = (supported & kSupportsOnWillRenderObject) != 0 ? 1 : 0;
    const Transform* transform = QueryComponent<Transform>();
    // The flags select what is recomputed: the matrix part, the bounds part, or both.
    if ((flags & kSceneSlotMatrixDirty) != 0)
    {
        GetObjectToWorldMatrix(slot->m_Matrix);
        Matrix4x4f full;
        const int type = transform != nullptr ? transform->CalculateTransformMatrix(full) : 0;
        // The slot matrix carries no scale, so only the negative-scale bit is kept. GLSetupMatrix
        // then flips backfaces for mirrored objects without turning on normal rescaling.
        slot->m_TransformType = static_cast<int16_t>(type & kNegativeScaleTransform);
    }
    if ((flags & kSceneSlotBoundsDirty) != 0)
    {
        AABB local;
        GetLocalAABB(local);
        Matrix4x4f scaleOnly;
        const int scaleType = transform != nullptr ? CalculateScaleOnlyTransform(*transform, scaleOnly) : 0;
        // When there is any scale, the local box is scaled by the scale-only transform so that it
        // matches the scale-free slot matrix; otherwise it is copied unchanged.
        if ((scaleType & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
            TransformAABB(local, scaleOnly, scaleType, slot->m_LocalAABB);
        else
            slot->m_LocalAABB = local;
    }
}

void Renderer::RendererBecameVisible()
{
    // Materials hear of the change first, then the game object's scripts.
    ForEachVisibilityMaterial(m_Materials, [](Tavik::Material& material) { material.BecameVisible(); });
    MessageData none;
    SendMessageAny(Tavik::kBecameVisible, none);
}

void Renderer::RendererBecameInvisible()
{
    MessageData none;
    // The ID is taken before the message because a script receiving it may destroy this renderer;
    // after that, only the ID can be checked.
    const int32_t self = GetInstanceID();
    SendMessageAny(Tavik::kBecameInvisible, none);
    // The receiving script may have destroyed this renderer.
    if (!IsInstanceAlive(self))
        return;
    ForEachVisibilityMaterial(m_Materials, [](Tavik::Material& material) { material.BecameInvisible(); });
}

uint32_t Renderer::GetLayerMask() const
{
    // Example: layer 8 gives mask 256. A renderer without a game object is on layer 0, which gives
    // mask 1.
    return 1u << GetLayer();
}

int Renderer::GetLayer() const
{
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

void Renderer::RegisterClass()
{
    RegisterClassWithBase<Renderer>("Renderer", true);
}

void Renderer::InitializeClass()
{
    // These handlers are what deliver transform and layer changes to TransformChanged and
    // LayerChanged.
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), Tavik::kLayerChanged, &OnLayerChanged,
                                              Tavik::kLayerChanged.parameterClassName);
}

void Renderer::CleanupClass()
{
}

Object* Renderer::PRODUCE(ObjectCreationMode)
{
    // Renderer is abstract, so no instance is produced here.
    return nullptr;
}

void ForceInclude_Renderer()
{
}

namespace
{
void InitializeRendererModule()
{
    RegisterInitializeClassCallback(Renderer::GetClassIDStatic(), &Renderer::RegisterClass, &Renderer::InitializeClass,
                                    &Renderer::CleanupClass);
}

// A namespace-scope object whose construction during static initialisation hands
// InitializeRendererModule to the module registry.
const ModuleInitializerRegistration gRendererModule("Renderer", &InitializeRendererModule);
} // namespace
