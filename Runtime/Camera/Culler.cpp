#include "Runtime/Camera/Culler.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <new>

MemoryPool& SceneSlot::s_PoolAllocator = *new MemoryPool(sizeof(SceneSlot), 256, "SceneSlot");

namespace renderqueue
{
SceneSlot* g_CurrentSlot = nullptr;
}

namespace Tavik
{
int32_t gDebugSceneSlotCount = 0;
std::set<Culler*>& gCullers = *new std::set<Culler*>;
int32_t gDebugLocked = 0;
MessageIdentifier kBecameVisible;
MessageIdentifier kBecameInvisible;
MessageIdentifier kOnWillRenderObject;

namespace
{
constexpr const char* kCullerSource = "Runtime/Camera/Culler";
constexpr const char* kFlushingWhileRendering =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";
constexpr int kFarPlane = 5;

SceneSlot* AllocateSceneSlot(RendererNode* node)
{
    auto* slot = new (SceneSlot::s_PoolAllocator.Allocate()) SceneSlot;
    slot->m_Node = node;
    node->m_SceneSlot = slot;
    node->m_Renderer->FillSceneInfo(node, slot, kSceneSlotMatrixDirty | kSceneSlotBoundsDirty);
    ++gDebugSceneSlotCount;
    return slot;
}

void NotifyBecameVisible(SceneSlot* slot)
{
    renderqueue::g_CurrentSlot = slot;
    slot->m_Node->m_Renderer->RendererBecameVisible();
    renderqueue::g_CurrentSlot = nullptr;
}

// Releases every slot of the list (null entries are skipped); the list is emptied first so that a
// flush run by a notified script finds nothing left to release twice.
void ReleaseAll(Culler::SlotSet& slots)
{
    Culler::SlotSet releasing;
    releasing.swap(slots);
    for (SceneSlot* slot : releasing)
        if (slot != nullptr)
            ReleaseSceneSlot(*slot);
}
} // namespace

SceneSlot* MakeSceneSlot(RendererNode* node)
{
    SceneSlot* slot = AllocateSceneSlot(node);
    NotifyBecameVisible(slot);
    return slot;
}

void UpdateSceneSlot(SceneSlot* slot)
{
    const int dirty = kSceneSlotMatrixDirty | kSceneSlotBoundsDirty;
    if ((slot->m_Flags & dirty) == 0)
        return;
    slot->m_Node->m_Renderer->FillSceneInfo(slot->m_Node, slot, slot->m_Flags);
    slot->m_Flags &= static_cast<uint16_t>(~dirty);
}

void ReleaseSceneSlot(SceneSlot& slot)
{
    if (--slot.m_RefCount != 0)
        return;
    --gDebugSceneSlotCount;
    RendererNode* node = slot.m_Node;
    const bool nodeRemoved = (slot.m_Flags & kSceneSlotNodeRemoved) != 0;
    if (node != nullptr)
        node->m_SceneSlot = nullptr;
    slot.~SceneSlot();
    SceneSlot::s_PoolAllocator.Deallocate(&slot);
    // The renderer was told when its node was removed.
    if (!nodeRemoved && node != nullptr)
        node->m_Renderer->RendererBecameInvisible();
}

Culler::Culler()
{
    gCullers.insert(this);
}

Culler::~Culler()
{
    if (m_DestroyedDuringCull != nullptr)
        *m_DestroyedDuringCull = true;
    // Destroyed by a script during a cull: the references the cull collected go too.
    ReleaseAll(m_CollectedSlots);
    Flush();
    gCullers.erase(this);
}

void Culler::SetLocked(bool locked)
{
    gDebugLocked += locked ? 1 : -1;
}

void Culler::MarkVisibleFunc(void* userData, RendererNode* node, const Plane*, uint32_t, bool isIntermediate)
{
    Culler& culler = *static_cast<Culler*>(userData);
    if (isIntermediate)
    {
        if (culler.m_OutputSlots != nullptr)
            culler.m_OutputSlots->push_back(node->m_SceneSlot);
        return;
    }
    SceneSlot* slot = node->m_SceneSlot;
    if (slot != nullptr)
        UpdateSceneSlot(slot);
    else
    {
        slot = AllocateSceneSlot(node);
        culler.m_NewlyVisible.push_back(slot);
    }
    // The collected list holds its own reference, so nothing a notified script does (a flush, a
    // removal) can free a collected slot before the cull has taken it.
    culler.m_CollectedSlots.push_back(slot);
    ++slot->m_RefCount;
}

void Culler::SortCollectedSlots()
{
    // Slots pooled in the order the walk first met them come in address order already.
    if (!std::is_sorted(m_CollectedSlots.begin(), m_CollectedSlots.end(), std::less<SceneSlot*>()))
        std::sort(m_CollectedSlots.begin(), m_CollectedSlots.end(), std::less<SceneSlot*>());
    size_t kept = 0;
    for (SceneSlot* slot : m_CollectedSlots)
    {
        // A repeat's reference is never the last: its first entry stays.
        if (kept != 0 && m_CollectedSlots[kept - 1] == slot)
            --slot->m_RefCount;
        else
            m_CollectedSlots[kept++] = slot;
    }
    m_CollectedSlots.resize(kept);
}

void Culler::NotifyNewlyVisible(const bool& destroyed)
{
    std::vector<SceneSlot*> newlyVisible;
    newlyVisible.swap(m_NewlyVisible);
    for (SceneSlot* slot : newlyVisible)
    {
        // A script told earlier in this loop may have taken the renderer out of the scene.
        if (slot->m_Node != nullptr)
            NotifyBecameVisible(slot);
        if (destroyed)
            return;
    }
}

void Culler::TakeCollectedSlots(std::vector<SceneSlot*>& willRender)
{
    // Both lists are in address order: one walk finds the slots held since the last cull.
    size_t held = 0;
    size_t kept = 0;
    for (SceneSlot* slot : m_CollectedSlots)
    {
        if ((slot->m_Flags & kSceneSlotNodeRemoved) != 0)
        {
            // Removed during the notifications: drop it; a held reference goes with the held list.
            ReleaseSceneSlot(*slot);
            continue;
        }
        m_CollectedSlots[kept++] = slot;
        if (m_OutputSlots != nullptr)
            m_OutputSlots->push_back(slot);
        if (slot->m_SendWillRender != 0)
            willRender.push_back(slot);
        while (held < m_HeldSlots.size() && std::less<SceneSlot*>()(m_HeldSlots[held], slot))
            ++held;
        // Held since the last cull: that reference stays, the collected one goes.
        if (held < m_HeldSlots.size() && m_HeldSlots[held] == slot)
        {
            m_HeldSlots[held++] = nullptr;
            --slot->m_RefCount;
        }
    }
    m_CollectedSlots.resize(kept);
    std::erase(m_HeldSlots, nullptr);
}

void Culler::SendWillRender(const std::vector<SceneSlot*>& willRender, const bool& destroyed)
{
    for (SceneSlot* slot : willRender)
    {
        if (slot->m_Node == nullptr)
            continue;
        if (auto* component = dynamic_cast<Component*>(slot->m_Node->m_Renderer))
        {
            MessageData data;
            component->SendMessageAny(kOnWillRenderObject, data);
            if (destroyed)
                return;
        }
    }
}

void Culler::Cull(const Vector3f& position, const Matrix4x4f& worldToClip, uint32_t cullingMask,
                  float layerCullValues[32], const std::vector<IntermediateRenderer*>* intermediateRenderers,
                  std::vector<SceneSlot*>* visibleSlots, bool useVisibility)
{
    ++gDebugLocked;
    if (m_IsCulling)
    {
        DebugStringToFile("Recursive culling with the same camera is not possible", 0, kCullerSource, 162,
                          kLogModeError);
        --gDebugLocked;
        return;
    }
    m_IsCulling = true;
    m_OutputSlots = visibleSlots;
    Scene* scene = GetScene();
    if (scene != nullptr)
        scene->BeginNodeRemovalBracket();

    if (cullingMask != 0 && scene != nullptr)
    {
        Plane planes[6];
        ExtractProjectionPlanes(worldToClip, planes);
        for (int layer = 0; layer < 32; ++layer)
            layerCullValues[layer] += planes[kFarPlane].distance;
        scene->Cull(position, &MarkVisibleFunc, this, planes, cullingMask, layerCullValues, intermediateRenderers,
                    useVisibility);
    }
    SortCollectedSlots();
    bool destroyed = false;
    m_DestroyedDuringCull = &destroyed;
    // Became-visible goes out after the walk, so scripts never run while the tree is walked.
    NotifyNewlyVisible(destroyed);
    std::vector<SceneSlot*> willRender;
    if (!destroyed)
    {
        TakeCollectedSlots(willRender);
        // Kept when empty, so that the lists keep their capacity from cull to cull.
        if (!m_HeldSlots.empty())
            ReleaseAll(m_HeldSlots);
        SendWillRender(willRender, destroyed);
    }
    if (!destroyed)
    {
        m_DestroyedDuringCull = nullptr;
        m_HeldSlots.swap(m_CollectedSlots);
        m_CollectedSlots.clear();
        // A will-render script may have taken a renderer out of the scene: its slot is not drawn.
        if (m_OutputSlots != nullptr)
            std::erase_if(*m_OutputSlots,
                          [](const SceneSlot* slot) { return (slot->m_Flags & kSceneSlotNodeRemoved) != 0; });
        m_IsCulling = false;
    }

    if (scene != nullptr)
        scene->EndNodeRemovalBracket();
    --gDebugLocked;
}

void Culler::Flush()
{
    const bool holdsAnything = !m_HeldSlots.empty() || (m_OutputSlots != nullptr && !m_OutputSlots->empty());
    if (gDebugLocked != 0 && holdsAnything)
        DebugStringToFile(kFlushingWhileRendering, 0, kCullerSource, 140, kLogModeError);
    ReleaseAll(m_HeldSlots);
    if (m_OutputSlots != nullptr)
        m_OutputSlots->clear();
}

void Culler::FlushAll()
{
    if (gDebugLocked != 0)
        DebugStringToFile(kFlushingWhileRendering, 0, kCullerSource, 255, kLogModeError);
    // A flushed renderer's script may create or destroy cameras: walk a copy, skipping the gone.
    const std::vector<Culler*> cullers(gCullers.begin(), gCullers.end());
    for (Culler* culler : cullers)
        if (gCullers.count(culler) != 0)
            culler->Flush();
}
} // namespace Tavik

namespace
{
void InitializeCullerModule()
{
    DeclareMessage(Tavik::kBecameVisible, "OnBecameVisible", MessageIdentifier::kSendToScripts);
    DeclareMessage(Tavik::kBecameInvisible, "OnBecameInvisible", MessageIdentifier::kSendToScripts);
    DeclareMessage(Tavik::kOnWillRenderObject, "OnWillRenderObject", MessageIdentifier::kSendToScripts);
}

const ModuleInitializerRegistration gCullerModule("Culler", &InitializeCullerModule);
} // namespace
