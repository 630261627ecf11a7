#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/KDTree.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class BaseRenderer;
class IntermediateRenderer;
struct Plane;
struct Vector3f;

namespace Tavik
{
// The level's index of drawable renderers: a KD-tree stored with the level, an optional
// visibility tree, and the renderers hung onto the tree's nodes.
class Scene : public TransferRedirects<Scene, LevelGameManager>
{
public:
    using Super = LevelGameManager;

    explicit Scene(ObjectCreationMode mode);
    ~Scene() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Files a renderer that has no node yet by its current bounds and layer.
    RendererNode* AddIntoSpatialIndex(BaseRenderer* renderer);
    // Frees the node; a held slot stays with its holders, flagged kSceneSlotNodeRemoved. While a
    // cull runs the node is only unlinked and freed when the cull ends.
    void RemoveFromSpatialIndex(RendererNode* node);
    // Re-reads the bounds and files the node again at the end of its node's list; flags a slot dirty.
    void BoundingVolumeChanged(RendererNode* node);
    void LayerChanged(RendererNode* node);
    // True when a renderer filed in the tree lists the material (a null material matches null slots).
    bool CheckForMaterialUsed(const Object* material);

    // Reports every filed renderer of the culling mask inside the planes (the far plane moved to
    // its layer's distance), skipping subtrees the visibility data hides from the position, then the
    // scene's and the camera's intermediate renderers in view. The far plane of planes is working
    // storage.
    void Cull(const Vector3f& position, SceneCullCallback callback, void* userData, Plane* planes,
              uint32_t cullingMask, const float layerFarDistances[32],
              const std::vector<IntermediateRenderer*>* cameraIntermediateRenderers, bool useVisibility);
    // The node that should hold a renderer with that box, from the start index down.
    int FindNode(const AABB& bounds, int startIndex) const;
    void CullRecurse(SceneCullCallback callback, void* userData, Plane* planes, uint32_t cullingMask,
                     const float layerFarDistances[32], int nodeIndex, const dynamic_bitset& visibleNodes);
    // Marks the KD-tree nodes listed by the cells on the position's path; true when any listed one.
    bool ExtractVisibilityRecurse(const Vector3f& position, int cellIndex, dynamic_bitset& visibleNodes) const;

    // The one-frame renderers every camera draws; the scene owns them.
    std::vector<IntermediateRenderer*>& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // After all cameras and the GUI have rendered.
    void ClearIntermediateRenderers();

    // Node removals while a bracket is open only unlink; the last close frees them.
    void BeginNodeRemovalBracket() { ++m_NodeRemovalBrackets; }
    void EndNodeRemovalBracket();

    const std::vector<KDTreeNode>& GetKDTree() const { return m_KDTree; }
    const std::vector<KDTreeVisibilityNode>& GetVisibilityKDTree() const { return m_VisibilityKDTree; }
    const std::vector<int32_t>& GetVisibleData() const { return m_VisibleData; }
    // Replaces the trees as a level load does; refused trees leave the single root and no visibility.
    void SetTrees(std::vector<KDTreeNode> kdTree, std::vector<KDTreeVisibilityNode> visibilityTree,
                  std::vector<int32_t> visibleData);

    static int GetClassIDStatic() { return 29; }
    static const char* GetTypeString() { return "Scene"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Checks freshly read trees; on failure logs and falls back.
    void ValidateTrees();
    void LinkIntoTree(RendererNode& node);

    std::vector<IntermediateRenderer*> m_IntermediateRenderers;
    std::vector<KDTreeNode> m_KDTree;
    std::vector<KDTreeVisibilityNode> m_VisibilityKDTree;
    std::vector<int32_t> m_VisibleData;
    // Reused by the culling walks for their explicit stacks.
    mutable std::vector<int32_t> m_CullStack;
    // Reused by each cull for the nodes the visibility data lets through.
    dynamic_bitset m_VisibleNodes;
    int m_NodeRemovalBrackets = 0;
    std::vector<RendererNode*> m_UnlinkedNodes;
};

// A vector of 32-bit integers whose elements are described as "SInt32" (the default name is "int").
template <class TransferFunction>
void TransferSInt32Vector(std::vector<int32_t>& data, const char* name, TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
    {
        transfer.BeginTransfer(name, "vector", &data, 0);
        transfer.BeginArrayTransfer("Array", "Array", 0);
        int32_t sample = 0;
        transfer.TransferWithTypeString(sample, "data", "SInt32");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else
        transfer.Transfer(data, name);
}

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_KDTree, "m_KDTree");
    transfer.Transfer(m_VisibilityKDTree, "m_VisibilityKDTree");
    TransferSInt32Vector(m_VisibleData, "m_VisibleData", transfer);
    if constexpr (TransferFunction::IsReading())
        ValidateTrees();
}

// Unlinks a node from its tree list and lets its held slot (if any) forget it, flagged removed.
void DetachRendererNode(RendererNode& node);

// The scene of the loaded level; null while none is installed.
Scene* GetScene();
} // namespace Tavik

void ForceInclude_Scene();
