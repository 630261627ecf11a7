#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstdint>

class BaseRenderer;
struct Plane;
struct SceneSlot;

// A renderer's entry in the scene index: its world bounds and layer as last reported, linked into
// the renderer list of exactly one KD-tree node while the renderer is in the scene.
struct RendererNode
{
    explicit RendererNode(BaseRenderer* renderer) : m_Renderer(renderer), m_ListNode(this) {}
    RendererNode(const RendererNode&) = delete;
    RendererNode& operator=(const RendererNode&) = delete;

    AABB m_WorldAABB;
    SceneSlot* m_SceneSlot = nullptr;
    BaseRenderer* m_Renderer;
    int32_t m_Layer = 0;
    ListNode<RendererNode> m_ListNode;
};

enum SceneSlotFlags
{
    // The node left the scene while the slot was held; its last release notifies nobody.
    kSceneSlotNodeRemoved = 2,
    // The next refresh rewrites m_Matrix and m_TransformType, resp. m_LocalAABB.
    kSceneSlotMatrixDirty = 4,
    kSceneSlotBoundsDirty = 8,
};

// What the render queue needs of a renderer held visible by at least one culler or projector.
// Pooled and reference-counted: each holder counts once.
struct SceneSlot
{
    Matrix4x4f m_Matrix;
    AABB m_LocalAABB;
    RendererNode* m_Node = nullptr;
    uint16_t m_Flags = 0;
    uint16_t m_RefCount = 0;
    int16_t m_SendWillRender = 0;
    int16_t m_TransformType = 0;

    // One slot per block, 256 blocks per bubble; kept for the whole run so that slots released
    // during exit still have their pool.
    static MemoryPool& s_PoolAllocator;
};

// Reports one visible renderer of a culling walk. The plane mask is always 0.
using SceneCullCallback = void (*)(void* userData, RendererNode* node, const Plane* planes, uint32_t planeMask,
                                   bool isIntermediate);

namespace Tavik
{
// Live pooled slots.
extern int32_t gDebugSceneSlotCount;
} // namespace Tavik

namespace renderqueue
{
// The slot whose renderer is being notified or drawn; null otherwise.
extern SceneSlot* g_CurrentSlot;
} // namespace renderqueue
