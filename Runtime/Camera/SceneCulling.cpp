/*
 * Reports the renderers a camera sees by walking the scene's KD-tree. Cull can first narrow the
 * eligible tree nodes with the visibility tree, taking the union of the node lists of every cell
 * that contains the position. CullRecurse then goes depth first through the tree. It tests each
 * renderer against the frustum with the far plane moved to its layer's distance, and enters only
 * eligible children whose bounds meet the frustum at the viewer's far distance. Intermediate
 * renderers are tested last and ignore visibility. The walks share m_CullStack, and the far plane
 * of planes is overwritten during a call and restored before it returns.
 */
#include "Runtime/Camera/Scene.h"

#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_bitset.h"

namespace Tavik
{
namespace
{
// Index of the far plane in the six-plane array; the mask selects all six planes for the
// intersection test.
constexpr int kFarPlane = 5;
constexpr unsigned int kAllPlanes = 0x3F;

bool IsInFrustum(const AABB& bounds, const Plane* planes)
{
    // The per-plane result mask is not used.
    unsigned int unusedMask = 0;
    return IntersectAABBFrustum(bounds, planes, kAllPlanes, &unusedMask);
}
} // namespace

int Scene::FindNode(const AABB& bounds, int startIndex) const
{
    // Descends while some child's box fully contains bounds, taking the first such child (0 before
    // 1). For example, a box straddling the root's split stays at the root.
    int current = startIndex;
    for (;;)
    {
        const KDTreeNode& node = m_KDTree[static_cast<size_t>(current)];
        int next = -1;
        for (const int32_t child : node.m_Children)
        {
            if (child != -1 && IsContainedInAABB(bounds, m_KDTree[static_cast<size_t>(child)].m_Bounds))
            {
                next = child;
                break;
            }
        }
        if (next == -1)
            return current;
        current = next;
    }
}

void Scene::Cull(const Vector3f& position, SceneCullCallback callback, void* userData, Plane* planes,
                 uint32_t cullingMask, const float layerFarDistances[32],
                 const std::vector<IntermediateRenderer*>* cameraIntermediateRenderers, bool useVisibility)
{
    const bool positionHasCell =
        useVisibility && !m_VisibilityKDTree.empty() && m_VisibilityKDTree[0].m_Bounds.IsInside(position);
    dynamic_bitset& visibleNodes = m_VisibleNodes;
    // Resized on every cull because SetTrees or a load may have changed the tree's node count.
    visibleNodes.resize(m_KDTree.size());
    visibleNodes.reset_all();
    // Nothing listed on the position's path: every node is eligible.
    if (!positionHasCell || !ExtractVisibilityRecurse(position, 0, visibleNodes))
        visibleNodes.set_all();
    // The root itself is never tested against visibility or the frustum; only its renderers and
    // its children are.
    CullRecurse(callback, userData, planes, cullingMask, layerFarDistances, 0, visibleNodes);

    // Intermediate renderers ignore the visibility data: the scene's first, then the camera's.
    const float farDistance = planes[kFarPlane].distance;
    auto cullIntermediate = [&](const std::vector<IntermediateRenderer*>& renderers) {
        for (IntermediateRenderer* renderer : renderers)
        {
            RendererNode& node = renderer->GetNode();
            planes[kFarPlane].distance = layerFarDistances[node.m_Layer];
            if ((cullingMask & (1u << node.m_Layer)) != 0 && IsInFrustum(node.m_WorldAABB, planes))
                callback(userData, &node, planes, 0, true);
        }
    };
    cullIntermediate(m_IntermediateRenderers);
    if (cameraIntermediateRenderers != nullptr)
        cullIntermediate(*cameraIntermediateRenderers);
    planes[kFarPlane].distance = farDistance;
}

void Scene::CullRecurse(SceneCullCallback callback, void* userData, Plane* planes, uint32_t cullingMask,
                        const float layerFarDistances[32], int nodeIndex, const dynamic_bitset& visibleNodes)
{
    // Children are tested against the viewer's own far plane; renderers against their layer's.
    const float viewerFarDistance = planes[kFarPlane].distance;
    // An explicit stack, taken from the scene's reusable buffer (a nested cull starts its own), keeps
    // deep stored trees off the call stack. Pushing child 1 before child 0 keeps the depth-first order.
    std::vector<int32_t> pending;
    pending.swap(m_CullStack);
    pending.clear();
    pending.push_back(nodeIndex);
    while (!pending.empty())
    {
        KDTreeNode& node = m_KDTree[static_cast<size_t>(pending.back())];
        pending.pop_back();

        // Each list is walked from last to first. The previous link is read before the callback,
        // so the walk never touches the current link after reporting it.
        ListNode_* link = node.m_Renderers.last();
        while (link != &node.m_Renderers.root())
        {
            ListNode_* older = link->GetPrev();
            RendererNode* renderer = static_cast<ListNode<RendererNode>*>(link)->GetData();
            const int32_t layer = renderer->m_Layer;
            planes[kFarPlane].distance = layerFarDistances[layer];
            if ((cullingMask & (1u << layer)) != 0 && IsInFrustum(renderer->m_WorldAABB, planes))
                callback(userData, renderer, planes, 0, false);
            link = older;
        }
        // Reset to the viewer's distance before the child boxes are tested.
        planes[kFarPlane].distance = viewerFarDistance;

        for (int which = 1; which >= 0; --which)
        {
            const int32_t child = node.m_Children[which];
            // A child is skipped when it is absent (-1), not marked eligible, or outside the
            // frustum; its whole subtree is skipped with it.
            if (child != -1 && visibleNodes.test(static_cast<size_t>(child)) &&
                IsInFrustum(m_KDTree[static_cast<size_t>(child)].m_Bounds, planes))
                pending.push_back(child);
        }
    }
    // Hands the grown buffer back so the next walk reuses its capacity.
    pending.swap(m_CullStack);
}

bool Scene::ExtractVisibilityRecurse(const Vector3f& position, int cellIndex, dynamic_bitset& visibleNodes) const
{
    // Every cell containing the position is visited once; the lists of the whole path are united.
    bool listedAny = false;
    std::vector<int32_t> pending;
    pending.swap(m_CullStack);
    pending.clear();
    pending.push_back(cellIndex);
    while (!pending.empty())
    {
        const KDTreeVisibilityNode& cell = m_VisibilityKDTree[static_cast<size_t>(pending.back())];
        pending.pop_back();
        // Each cell owns the slice [m_VisibleDataIndex, m_VisibleDataIndex + m_VisibleDataSize) of
        // m_VisibleData, holding KD node indices. For example, index 4 with size 3 marks the nodes
        // named by entries 4, 5 and 6.
        for (int32_t k = cell.m_VisibleDataIndex; k < cell.m_VisibleDataIndex + cell.m_VisibleDataSize; ++k)
            visibleNodes.set_(static_cast<size_t>(m_VisibleData[static_cast<size_t>(k)]));
        // When every cell on the path has an empty list, this stays false and Cull makes all nodes
        // eligible.
        if (cell.m_VisibleDataSize != 0)
            listedAny = true;
        // Every child whose bounds contain the position is followed, so overlapping children can
        // both be visited.
        for (const int32_t child : cell.m_Children)
            if (child != -1 && m_VisibilityKDTree[static_cast<size_t>(child)].m_Bounds.IsInside(position))
                pending.push_back(child);
    }
    pending.swap(m_CullStack);
    return listedAny;
}
} // namespace Tavik
