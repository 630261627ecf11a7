/*
 * Files the level's renderers in a KD-tree and keeps that filing current. Each renderer gets a
 * heap-allocated RendererNode whose list link hangs on the deepest tree node that still contains
 * its bounds, and a bounds change unlinks it and files it again. Trees that are loaded or replaced
 * go through ValidateTrees, which falls back to a single root with no visibility data. While a
 * removal bracket is open, removed nodes are only unlinked and parked in m_UnlinkedNodes, to be
 * freed when the last bracket closes or the scene is destroyed.
 */
#include "Runtime/Camera/Scene.h"

#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneTreeValidation.h"
#include "Runtime/Utilities/LogAssert.h"

// Instantiated here so the redirected transfer code for Scene is emitted in this translation unit.
template class TransferRedirects<Tavik::Scene, LevelGameManager>;

namespace Tavik
{
namespace
{
constexpr const char* kSceneSource = "Runtime/Camera/Scene";

// The tree every scene starts with: one root without children.
std::vector<KDTreeNode> SingleRoot()
{
    // A single value-initialized node, so index 0, where LinkIntoTree and every cull start, always
    // exists.
    return std::vector<KDTreeNode>(1);
}
} // namespace

Scene::Scene(ObjectCreationMode mode) : TransferRedirects(mode), m_KDTree(SingleRoot())
{
}

Scene::~Scene()
{
    ClearIntermediateRenderers();
    // The nodes belong to their renderers, which free them later; only the links go.
    for (KDTreeNode& node : m_KDTree)
        node.m_Renderers.clear();
    // Nodes still parked by an open bracket are freed here, since no closing bracket will run
    // after destruction.
    for (RendererNode* node : m_UnlinkedNodes)
        delete node;
}

void Scene::AwakeFromLoad(AwakeFromLoadMode)
{
}

void Scene::ClearIntermediateRenderers()
{
    ClearIntermediateRendererList(m_IntermediateRenderers, 0);
}

int Scene::GetClassID() const
{
    return GetClassIDStatic();
}

void Scene::ValidateTrees()
{
    // The KD-tree is checked first because the visibility check needs its node count; a bad
    // KD-tree also discards the visibility data, whose node indices refer to the replaced tree.
    if (const std::string problem = CheckKDTree(m_KDTree); !problem.empty())
    {
        DebugStringToFile("The scene's stored KD-tree is unusable (" + problem +
                              "); the scene keeps a single root and no visibility data.",
                          0, kSceneSource, __LINE__, kLogModeError, this);
        m_KDTree = SingleRoot();
        m_VisibilityKDTree.clear();
        m_VisibleData.clear();
        return;
    }
    // Only the visibility data is dropped here; the KD-tree that passed its check is kept.
    if (const std::string problem = CheckVisibilityTree(m_VisibilityKDTree, m_VisibleData, m_KDTree.size());
        !problem.empty())
    {
        DebugStringToFile("The scene's stored visibility data is unusable (" + problem + "); it is dropped.", 0,
                          kSceneSource, __LINE__, kLogModeError, this);
        m_VisibilityKDTree.clear();
        m_VisibleData.clear();
    }
}

void Scene::SetTrees(std::vector<KDTreeNode> kdTree, std::vector<KDTreeVisibilityNode> visibilityTree,
                     std::vector<int32_t> visibleData)
{
    m_KDTree = std::move(kdTree);
    m_VisibilityKDTree = std::move(visibilityTree);
    m_VisibleData = std::move(visibleData);
    // Validating after the assignment means a refused set leaves the fallback trees, not the
    // previous ones.
    ValidateTrees();
}

void Scene::LinkIntoTree(RendererNode& node)
{
    // FindNode from root 0 gives the deepest node whose box contains the renderer's, and push_back
    // puts the renderer at the end of that node's list.
    m_KDTree[static_cast<size_t>(FindNode(node.m_WorldAABB, 0))].m_Renderers.push_back(node.m_ListNode);
}

RendererNode* Scene::AddIntoSpatialIndex(BaseRenderer* renderer)
{
    auto* node = new RendererNode(renderer);
    // Bounds and layer must be set before linking: LinkIntoTree files the node by m_WorldAABB, and
    // culling reads m_Layer.
    renderer->GetWorldAABB(node->m_WorldAABB);
    node->m_Layer = renderer->GetLayer();
    LinkIntoTree(*node);
    return node;
}

void DetachRendererNode(RendererNode& node)
{
    if (SceneSlot* slot = node.m_SceneSlot)
    {
        slot->m_Node = nullptr;
        slot->m_Flags |= kSceneSlotNodeRemoved;
    }
    ListBase::RemoveNode(node.m_ListNode);
}

void Scene::RemoveFromSpatialIndex(RendererNode* node)
{
    DetachRendererNode(*node);
    // With a bracket open, the node stays allocated with its renderer pointer cleared until the
    // outermost bracket closes.
    if (m_NodeRemovalBrackets > 0)
    {
        node->m_Renderer = nullptr;
        m_UnlinkedNodes.push_back(node);
        return;
    }
    delete node;
}

void Scene::EndNodeRemovalBracket()
{
    // Only the close that brings the count to zero frees anything. For example, a count of 2
    // becomes 1 and returns. A close at count 0 goes to -1, is reset to 0 here, and frees too.
    if (--m_NodeRemovalBrackets > 0)
        return;
    m_NodeRemovalBrackets = 0;
    for (RendererNode* node : m_UnlinkedNodes)
        delete node;
    m_UnlinkedNodes.clear();
}

void Scene::BoundingVolumeChanged(RendererNode* node)
{
    node->m_Renderer->GetWorldAABB(node->m_WorldAABB);
    // The node is unlinked before it is filed again, because the new box may belong under a
    // different tree node.
    ListBase::RemoveNode(node->m_ListNode);
    LinkIntoTree(*node);
    if (SceneSlot* slot = node->m_SceneSlot)
        slot->m_Flags |= kSceneSlotMatrixDirty | kSceneSlotBoundsDirty;
}

void Scene::LayerChanged(RendererNode* node)
{
    // Only the layer is re-read; placement in the tree depends on bounds alone, so the node is not
    // moved.
    node->m_Layer = node->m_Renderer->GetLayer();
}

bool Scene::CheckForMaterialUsed(const Object* material)
{
    // A null material compares as instance ID 0, so it matches material slots whose instance ID is
    // 0.
    const int32_t instanceID = material != nullptr ? material->GetInstanceID() : 0;
    for (KDTreeNode& treeNode : m_KDTree)
    {
        // A linear scan of every filed renderer and each of its materials; it returns at the first
        // match.
        for (ListNode<RendererNode>& link : treeNode.m_Renderers)
        {
            const BaseRenderer& renderer = *link.GetData()->m_Renderer;
            for (int i = 0; i < renderer.GetMaterialCount(); ++i)
                if (renderer.GetMaterial(i).GetInstanceID() == instanceID)
                    return true;
        }
    }
    return false;
}

void Scene::RegisterClass()
{
    RegisterClassWithBase<Scene>("Scene", false);
}

Object* Scene::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Scene>(mode);
}

Scene* GetScene()
{
    return static_cast<Scene*>(GetManagerPtrFromContext(ManagerContext::kScene));
}
} // namespace Tavik

void ForceInclude_Scene()
{
}

namespace
{
void InitializeSceneModule()
{
    RegisterInitializeClassCallback(Tavik::Scene::GetClassIDStatic(), &Tavik::Scene::RegisterClass, nullptr, nullptr);
}

// A static object, so the Scene module's initializer is registered during static initialization.
const ModuleInitializerRegistration gSceneModule("Scene", &InitializeSceneModule);
} // namespace
