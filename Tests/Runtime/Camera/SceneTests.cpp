/*
 * Tests for the scene's renderer index: where renderers are filed in a KD-tree, how visibility
 * cells and per-layer far distances narrow a cull, which materials count as in use, how stored
 * trees are checked, and the serialised form. SceneIndexTest builds on SceneTest and adds
 * CullLabels, which culls against the test camera's planes and returns the reported renderer
 * labels in order, and NodeOf, which finds the KD-tree node whose list holds a renderer. Tests
 * install trees with SetTrees, then add renderers from MakeRenderer, so each renderer is filed
 * into the tree that is current at that moment. SceneVisibilityTest fixes a four-node KD-tree and
 * a three-cell visibility tree, and each test supplies only the cells' lists through Install.
 */
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Tavik::Scene;

// The labels of the renderers a cull reports, in report order.
struct CullResult
{
    // One entry per reported renderer, taken from its BoxRenderer label; the three vectors stay
    // index-aligned.
    std::vector<std::string> labels;
    // The plane mask passed with each report; CullLabels expects it to be 0.
    std::vector<uint32_t> planeMasks;
    // The intermediate flag passed with each report; CullLabels expects it to be false.
    std::vector<bool> intermediate;
};

// Callback handed to Scene::Cull. userData must point at a CullResult, and every renderer in the
// scene must be a BoxRenderer, because the node's renderer is cast without a check. The plane
// pointer is ignored.
void Collect(void* userData, RendererNode* node, const Plane*, uint32_t planeMask, bool isIntermediate)
{
    auto& result = *static_cast<CullResult*>(userData);
    result.labels.push_back(static_cast<BoxRenderer*>(node->m_Renderer)->label);
    result.planeMasks.push_back(planeMask);
    result.intermediate.push_back(isIntermediate);
}

class SceneIndexTest : public SceneTest
{
protected:
    // farDistances, when given, must hold 32 floats, because all of sizeof(distances) is copied
    // from it.
    std::vector<std::string> CullLabels(const Vector3f& position = Vector3f::zero, bool useVisibility = true,
                                        uint32_t cullingMask = 0xFFFFFFFFu, const float* farDistances = nullptr)
    {
        Plane planes[6];
        ExtractProjectionPlanes(TestWorldToClip(), planes);
        float distances[32];
        for (float& distance : distances)
            distance = planes[5].distance;
        if (farDistances != nullptr)
            std::memcpy(distances, farDistances, sizeof(distances));
        CullResult result;
        // The nullptr fills the argument between the distances and the visibility flag; the
        // culling mask selects layers by bit.
        m_Scene->Cull(position, &Collect, &result, planes, cullingMask, distances, nullptr, useVisibility);
        for (size_t i = 0; i < result.labels.size(); ++i)
        {
            // Each cull in these tests is expected to report fully inside, with no planes left to
            // test and nothing intermediate; the labels are returned regardless.
            EXPECT_EQ(result.planeMasks[i], 0u);
            EXPECT_FALSE(result.intermediate[i]);
        }
        return result.labels;
    }
    // The KD-tree node whose list holds the renderer.
    int NodeOf(BoxRenderer& renderer)
    {
        // Linear scan over every node's list, comparing list entries with the renderer's scene
        // node. It returns the first match, or -1 when the renderer is in no list (never added, or
        // removed).
        const std::vector<KDTreeNode>& tree = m_Scene->GetKDTree();
        for (size_t i = 0; i < tree.size(); ++i)
            for (auto it = const_cast<KDTreeNode&>(tree[i]).m_Renderers.begin();
                 it != const_cast<KDTreeNode&>(tree[i]).m_Renderers.end(); ++it)
                if (it->GetData() == renderer.GetSceneNode())
                    return static_cast<int>(i);
        return -1;
    }
    // Root over [-100, 100]; child 1 left of x = 10, child 2 right of x = -10 (they overlap), child
    // 3 inside child 1 left of x = -50.
    void InstallPlacementTree()
    {
        // TreeNode takes min and max corners and then the two child indices. The empty cell list
        // and data install no visibility data.
        m_Scene->SetTrees({TreeNode(Vector3f(-100, -100, -100), Vector3f(100, 100, 100), 1, 2),
                           TreeNode(Vector3f(-100, -100, -100), Vector3f(10, 100, 100), 3, -1),
                           TreeNode(Vector3f(-10, -100, -100), Vector3f(100, 100, 100)),
                           TreeNode(Vector3f(-100, -100, -100), Vector3f(-50, 100, 100))},
                          {}, {});
    }
};

TEST_F(SceneIndexTest, AFreshSceneHasOneRootHoldingEveryRendererNewestFirst)
{
    // The root starts without children in either slot.
    ASSERT_EQ(m_Scene->GetKDTree().size(), 1u);
    EXPECT_EQ(m_Scene->GetKDTree()[0].m_Children[0], -1);
    EXPECT_EQ(m_Scene->GetKDTree()[0].m_Children[1], -1);
    for (const char* label : {"a", "b", "c"})
        MakeRenderer(label, Vector3f(0, 0, -5)).Add();
    // a, b and c were added in that order and come back reversed: a new renderer goes to the front
    // of the root's list.
    EXPECT_EQ(CullLabels(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(SceneIndexTest, PlacementFollowsStrictContainmentDownTheTree)
{
    InstallPlacementTree();
    struct Case
    {
        const char* what;
        Vector3f center;
        Vector3f extent;
        int node;
    };
    // Worked edges. Centre -99 with extent 1 spans x from -100 to -98 and touches child 1's face
    // at -100, so it is not strictly inside child 1. Centre -50 spans -51 to -49 and crosses child
    // 3's face at -50. Centre (0, 500, 0) is outside the root too, yet the root still takes it.
    const Case cases[] = {
        {"inside child 1 only", Vector3f(-20, 0, 0), Vector3f(1, 1, 1), 1},
        {"deepest containing node", Vector3f(-70, 0, 0), Vector3f(1, 1, 1), 3},
        {"inside both children: child 0 wins", Vector3f(0, 0, 0), Vector3f(1, 1, 1), 1},
        {"inside child 2 only", Vector3f(50, 0, 0), Vector3f(1, 1, 1), 2},
        {"touching child 1's face stays in the parent", Vector3f(-99, 0, 0), Vector3f(1, 1, 1), 0},
        {"crossing child 3's face stays in child 1", Vector3f(-50, 0, 0), Vector3f(1, 1, 1), 1},
        {"outside every child stays at the root", Vector3f(0, 500, 0), Vector3f(1, 1, 1), 0},
    };
    for (const Case& entry : cases)
    {
        // FindNode starts its search at node 0. Checking it before Add shows that the node it
        // predicts is the node Add actually uses.
        EXPECT_EQ(m_Scene->FindNode(AABB(entry.center, entry.extent), 0), entry.node) << entry.what;
        BoxRenderer& renderer = MakeRenderer(entry.what, entry.center, entry.extent);
        renderer.Add();
        EXPECT_EQ(NodeOf(renderer), entry.node) << entry.what;
    }
}

TEST_F(SceneIndexTest, MovingRefilesAtTheEndOfTheListAndFlagsTheSlot)
{
    InstallPlacementTree();
    // Both centres lie left of x = 10 and right of -50, so both land in node 1; second is added
    // later, so it is reported first.
    BoxRenderer& first = MakeRenderer("first", Vector3f(-5, 0, -5));
    BoxRenderer& second = MakeRenderer("second", Vector3f(-6, 0, -5));
    first.Add();
    second.Add();
    EXPECT_EQ(CullLabels(), (std::vector<std::string>{"second", "first"}));

    Tavik::Culler culler;
    float layers[32] = {};
    // Culling through a Culler is what gives first a scene slot. The unseen-renderer test shows
    // that Add alone creates none.
    culler.Cull(Vector3f::zero, TestWorldToClip(), 0xFFFFFFFFu, layers, nullptr, nullptr, true);
    SceneSlot* slot = first.GetSceneNode()->m_SceneSlot;
    ASSERT_NE(slot, nullptr);
    // A fresh slot carries no flags.
    EXPECT_EQ(slot->m_Flags, 0);

    // Moved refiles the renderer even though its bounds did not change, so it goes to the front of
    // node 1's list and is reported before second.
    first.Moved(); // same place: still node 1, but now the newest
    EXPECT_EQ(NodeOf(first), 1);
    EXPECT_EQ(CullLabels(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(slot->m_Flags, kSceneSlotMatrixDirty | kSceneSlotBoundsDirty);

    // At x = 50 the box is outside child 1, which ends at x = 10, and inside child 2 only, so the
    // renderer moves to node 2.
    first.box.m_Center = Vector3f(50, 0, -5);
    first.Moved();
    EXPECT_EQ(NodeOf(first), 2);

    // Flags are cleared so that the next check sees only what LayerChanged does.
    slot->m_Flags = 0;
    first.layer = 5;
    // LayerChanged copies the renderer's new layer into its scene node without marking the slot
    // dirty.
    m_Scene->LayerChanged(first.GetSceneNode());
    EXPECT_EQ(first.GetSceneNode()->m_Layer, 5);
    EXPECT_EQ(slot->m_Flags, 0) << "a layer change does not flag the slot";
}

TEST_F(SceneIndexTest, AddingAndRemovingAnUnseenRendererTouchesNoSlot)
{
    BoxRenderer& renderer = MakeRenderer("a", Vector3f(0, 0, -5));
    // Taken before Add, so the comparison covers both the add and the removal.
    const int32_t slots = Tavik::gDebugSceneSlotCount;
    renderer.Add();
    ASSERT_NE(renderer.GetSceneNode(), nullptr);
    EXPECT_FALSE(renderer.IsVisibleInScene());
    renderer.RemoveFromScene();
    EXPECT_EQ(renderer.GetSceneNode(), nullptr);
    EXPECT_EQ(Tavik::gDebugSceneSlotCount, slots);
    // No renderer callbacks fire for a renderer that was never culled.
    EXPECT_TRUE(BoxRenderer::Events().empty());
    EXPECT_TRUE(CullLabels().empty());
}

class SceneVisibilityTest : public SceneIndexTest
{
protected:
    // KD-tree: root 0 with children 1 (x < 0) and 2 (x > 0); node 1 has child 3 (y > 0). One renderer
    // in each node. Visibility: cell 0 over [-50, 50]^3 with cells 1 (x <= 0) and 2 (x >= 0).
    void SetUp() override
    {
        // The base SetUp runs first so that m_Scene exists before any tree is installed.
        SceneIndexTest::SetUp();
        m_KDTree = {TreeNode(Vector3f(-100, -100, -100), Vector3f(100, 100, 100), 1, 2),
                    TreeNode(Vector3f(-100, -100, -100), Vector3f(0, 100, 100), 3, -1),
                    TreeNode(Vector3f(0, -100, -100), Vector3f(100, 100, 100)),
                    TreeNode(Vector3f(-100, 0, -100), Vector3f(0, 100, 100))};
        // Cell 0 spans [-50, 50] on every axis; cells 1 and 2 split it at x = 0 and share that
        // face.
        m_Cells.resize(3);
        m_Cells[0].m_Bounds = AABB(Vector3f::zero, Vector3f(50, 50, 50));
        m_Cells[0].m_Children[0] = 1;
        m_Cells[0].m_Children[1] = 2;
        m_Cells[1].m_Bounds = AABB(MinMaxAABB(Vector3f(-50, -50, -50), Vector3f(0, 50, 50)));
        m_Cells[2].m_Bounds = AABB(MinMaxAABB(Vector3f(0, -50, -50), Vector3f(50, 50, 50)));
    }
    // Each cell lists the given KD-tree nodes.
    void Install(const std::vector<std::vector<int32_t>>& lists)
    {
        // Every cell's list is packed end to end into one vector. For {{1}, {3}, {2}} the data is
        // {1, 3, 2}, and cell 1 gets index 1 and size 1.
        std::vector<int32_t> data;
        for (size_t cell = 0; cell < lists.size(); ++cell)
        {
            m_Cells[cell].m_VisibleDataIndex = static_cast<int32_t>(data.size());
            m_Cells[cell].m_VisibleDataSize = static_cast<int32_t>(lists[cell].size());
            data.insert(data.end(), lists[cell].begin(), lists[cell].end());
        }
        m_Scene->SetTrees(m_KDTree, m_Cells, data);
        // Three cells means SetTrees accepted the visibility data; rejected data leaves this
        // empty.
        ASSERT_EQ(m_Scene->GetVisibilityKDTree().size(), 3u);
        // The root box spans x from -1 to 1 and crosses x = 0, so it fits neither child and stays
        // in node 0. left goes to node 1, right to node 2, and upper left (y above 0) to node 3.
        MakeRenderer("root", Vector3f(0, 0, -5), Vector3f(1, 1, 1)).Add();
        MakeRenderer("left", Vector3f(-5, -5, -5)).Add();
        MakeRenderer("right", Vector3f(5, 0, -5)).Add();
        MakeRenderer("upper left", Vector3f(-5, 5, -5)).Add();
    }

    std::vector<KDTreeNode> m_KDTree;
    std::vector<KDTreeVisibilityNode> m_Cells;
};

TEST_F(SceneVisibilityTest, CellsOnThePositionsPathAreUnited)
{
    Install({{1}, {3}, {2}});
    const std::vector<std::string> all = {"root", "left", "upper left", "right"};
    // x = -10 is inside cells 0 and 1, whose lists unite to {1, 3}; labels come back root first,
    // then node 1's subtree, then node 2.
    EXPECT_EQ(CullLabels(Vector3f(-10, 0, 0)), (std::vector<std::string>{"root", "left", "upper left"}));
    EXPECT_EQ(CullLabels(Vector3f(10, 0, 0)), (std::vector<std::string>{"root", "left", "right"}))
        << "node 3 is listed by no cell on the path: skipped although in view";
    EXPECT_EQ(CullLabels(Vector3f(0, 0, 0)), all) << "a position on the shared face enters both cells";
    EXPECT_EQ(CullLabels(Vector3f(10, 0, 0), false), all) << "visibility flag clear";
    // (60, 0, 0) lies outside cell 0, so no cell restricts the cull.
    EXPECT_EQ(CullLabels(Vector3f(60, 0, 0)), all) << "outside the visibility root";
}

TEST_F(SceneVisibilityTest, ANodeWhoseParentIsNotListedIsSkippedWithIt)
{
    Install({{}, {3}, {}});
    // At x = -10 the union is {3}; node 1 is unlisted, so node 3 below it is never reached.
    EXPECT_EQ(CullLabels(Vector3f(-10, 0, 0)), (std::vector<std::string>{"root"}))
        << "node 3 is listed but its parent is not; the root's own renderers are always tested";
}

TEST_F(SceneVisibilityTest, APathThatListsNothingMakesEveryNodeEligible)
{
    Install({{}, {}, {2}});
    // At x = -10 cells 0 and 1 list nothing, so nothing is restricted; at x = 10 cell 2's {2}
    // restricts the cull to node 2 besides the root.
    EXPECT_EQ(CullLabels(Vector3f(-10, 0, 0)), (std::vector<std::string>{"root", "left", "upper left", "right"}));
    EXPECT_EQ(CullLabels(Vector3f(10, 0, 0)), (std::vector<std::string>{"root", "right"}));
}

TEST_F(SceneIndexTest, FarDistancesAndTheCullingMaskApplyPerLayer)
{
    // Camera far plane at z = -100; layer 3 ends at z = -20.
    MakeRenderer("near default", Vector3f(0, 0, -10), Vector3f(0.5F, 0.5F, 0.5F), 0).Add();
    MakeRenderer("far default", Vector3f(0, 0, -50), Vector3f(0.5F, 0.5F, 0.5F), 0).Add();
    MakeRenderer("near short", Vector3f(0, 0, -10), Vector3f(0.5F, 0.5F, 0.5F), 3).Add();
    MakeRenderer("far short", Vector3f(0, 0, -50), Vector3f(0.5F, 0.5F, 0.5F), 3).Add();
    MakeRenderer("beyond the camera", Vector3f(0, 0, -150), Vector3f(0.5F, 0.5F, 0.5F), 0).Add();
    // Layer 7 is the bit the mask below clears.
    MakeRenderer("masked out", Vector3f(0, 0, -10), Vector3f(0.5F, 0.5F, 0.5F), 7).Add();

    Plane planes[6];
    ExtractProjectionPlanes(TestWorldToClip(), planes);
    float distances[32];
    for (float& distance : distances)
        distance = planes[5].distance;
    // Layer 3 is cut at 20, per the comment above z = -20: near short (z = -10) survives and far
    // short (z = -50) does not. beyond the camera at z = -150 fails the camera's own far plane.
    distances[3] = 20;
    const uint32_t mask = ~(1u << 7);
    // The survivors are reported in reverse order of adding.
    EXPECT_EQ(CullLabels(Vector3f::zero, true, mask, distances),
              (std::vector<std::string>{"near short", "far default", "near default"}));
    // A zero mask selects no layer, so nothing is reported.
    EXPECT_TRUE(CullLabels(Vector3f::zero, true, 0).empty());
}

TEST_F(SceneIndexTest, MaterialUseCountsOnlyRenderersInTheTree)
{
    // Used only for its instance ID, which unfiled's material slot refers to.
    Object* material = new Tavik::GameObject(kCreateObjectDefault);
    BoxRenderer& filed = MakeRenderer("filed", Vector3f::zero);
    // A null slot and an ID that matches no object, so filed never refers to material.
    filed.materials = {PPtr<Tavik::Material>(), PPtr<Tavik::Material>::FromInstanceID(1234)};
    BoxRenderer& unfiled = MakeRenderer("unfiled", Vector3f::zero);
    unfiled.materials = {PPtr<Tavik::Material>::FromInstanceID(material->GetInstanceID())};
    filed.Add();
    EXPECT_FALSE(m_Scene->CheckForMaterialUsed(material));
    // filed's null slot matches a null material.
    EXPECT_TRUE(m_Scene->CheckForMaterialUsed(nullptr)) << "a null slot matches a null material";
    unfiled.Add();
    EXPECT_TRUE(m_Scene->CheckForMaterialUsed(material));
    // Once removed from the tree, unfiled's reference no longer counts.
    unfiled.RemoveFromScene();
    EXPECT_FALSE(m_Scene->CheckForMaterialUsed(material));
    DestroyObject(material);
}

struct BadTree
{
    const char* what;
    std::vector<KDTreeNode> kdTree;
    std::vector<KDTreeVisibilityNode> cells;
    std::vector<int32_t> data;
    // True when the fault lies only in the visibility data, so the KD-tree is kept and only the
    // cells and data are dropped.
    bool kdTreeKept;
};

// Every cell gets the same bounds, [-10, 10] on each axis; only the links and the list range vary.
KDTreeVisibilityNode Cell(int32_t child0, int32_t child1, int32_t index, int32_t size)
{
    KDTreeVisibilityNode cell;
    cell.m_Bounds = AABB(Vector3f::zero, Vector3f(10, 10, 10));
    cell.m_Children[0] = child0;
    cell.m_Children[1] = child1;
    cell.m_VisibleDataIndex = index;
    cell.m_VisibleDataSize = size;
    return cell;
}

TEST_F(SceneIndexTest, AStoredTreeIsCheckedAndABadOneFallsBackToTheSingleRoot)
{
    const Vector3f lo(-1, -1, -1);
    const Vector3f hi(1, 1, 1);
    // KD-tree faults include a root with both children pointing at node 1 ("reached twice") and a
    // second node no child points at ("never reached"). Visibility faults include data entry 1
    // when the KD-tree has only node 0.
    const std::vector<BadTree> cases = {
        {"no root", {}, {Cell(-1, -1, 0, 1)}, {0}, false},
        {"child out of range", {TreeNode(lo, hi, 1, 5), TreeNode(lo, hi)}, {Cell(-1, -1, 0, 1)}, {0}, false},
        {"negative child", {TreeNode(lo, hi, -2, -1)}, {}, {}, false},
        {"node reached twice", {TreeNode(lo, hi, 1, 1), TreeNode(lo, hi)}, {}, {}, false},
        {"cycle back to the root", {TreeNode(lo, hi, 1, -1), TreeNode(lo, hi, 0, -1)}, {}, {}, false},
        {"node never reached", {TreeNode(lo, hi), TreeNode(lo, hi)}, {}, {}, false},
        {"cell range past the data", {TreeNode(lo, hi)}, {Cell(-1, -1, 0, 2)}, {0}, true},
        {"negative cell range", {TreeNode(lo, hi)}, {Cell(-1, -1, -1, 1)}, {0}, true},
        {"negative cell size", {TreeNode(lo, hi)}, {Cell(-1, -1, 0, -1)}, {0}, true},
        {"listed node outside the KD-tree", {TreeNode(lo, hi)}, {Cell(-1, -1, 0, 1)}, {1}, true},
        {"cell child out of range", {TreeNode(lo, hi)}, {Cell(3, -1, 0, 1)}, {0}, true},
        {"cell reached twice", {TreeNode(lo, hi)}, {Cell(1, 1, 0, 1), Cell(-1, -1, 0, 1)}, {0}, true},
    };
    for (const BadTree& entry : cases)
    {
        const std::string output = CaptureStdout([&] { m_Scene->SetTrees(entry.kdTree, entry.cells, entry.data); });
        // Each rejection prints one of two messages, depending on which tree is at fault.
        EXPECT_NE(output.find(entry.kdTreeKept ? "visibility data is unusable" : "KD-tree is unusable"),
                  std::string::npos)
            << entry.what << ": " << output;
        // A KD-tree fault leaves one childless root; a visibility fault keeps the given KD-tree
        // unchanged.
        EXPECT_EQ(m_Scene->GetKDTree().size(), entry.kdTreeKept ? entry.kdTree.size() : 1u) << entry.what;
        EXPECT_EQ(m_Scene->GetKDTree()[0].m_Children[0], entry.kdTreeKept ? entry.kdTree[0].m_Children[0] : -1)
            << entry.what;
        // Either way, no visibility cells or data survive.
        EXPECT_TRUE(m_Scene->GetVisibilityKDTree().empty()) << entry.what;
        EXPECT_TRUE(m_Scene->GetVisibleData().empty()) << entry.what;
    }

    const std::string output = CaptureStdout([&] {
        // Sound case: cell 0 links to cell 1 and lists nothing (size 0 at index 0), and cell 1
        // lists KD-tree nodes 2 and 0.
        m_Scene->SetTrees({TreeNode(lo, hi, 1, 2), TreeNode(lo, hi), TreeNode(lo, hi)},
                          {Cell(1, -1, 0, 0), Cell(-1, -1, 0, 2)}, {2, 0});
    });
    EXPECT_EQ(output, "") << "a sound tree is kept silently";
    EXPECT_EQ(m_Scene->GetKDTree().size(), 3u);
    EXPECT_EQ(m_Scene->GetVisibilityKDTree().size(), 2u);
}

TEST_F(SceneIndexTest, DeepStoredTreesAreWalkedWithoutRecursion)
{
    // A chain a hundred thousand nodes deep: each node's child 0 holds the rest.
    const int depth = 100000;
    std::vector<KDTreeNode> chain;
    chain.reserve(depth);
    for (int i = 0; i < depth; ++i)
        chain.push_back(TreeNode(Vector3f(-100, -100, -100 + i * 0.0005F), Vector3f(100, 100, 100),
                                 i + 1 < depth ? i + 1 : -1));
    m_Scene->SetTrees(chain, {}, {});
    ASSERT_EQ(m_Scene->GetKDTree().size(), static_cast<size_t>(depth));
    BoxRenderer& deep = MakeRenderer("deep", Vector3f(0, 0, -5));
    deep.Add();
    // The renderer fits every node on the chain, so it lands in the last one.
    EXPECT_EQ(NodeOf(deep), depth - 1);
    EXPECT_EQ(CullLabels(), (std::vector<std::string>{"deep"}));
}

TEST_F(SceneIndexTest, StoredFormMatchesTheHandDerivedBytes)
{
    // The corners (-1, -2, -3) and (1, 2, 3) are stored as a centre and an extent, which is the
    // form the expected bytes and the read-back check use.
    m_Scene->SetTrees({TreeNode(Vector3f(-1, -2, -3), Vector3f(1, 2, 3), -1, -1)}, {Cell(-1, -1, 0, 1)}, {0});
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Scene, bytes);
    // Little-endian: count 1, centre (0, 0, 0), extent (1, 2, 3), children -1 -1; count 1, cell
    // bounds (0, 0, 0) (10, 10, 10), children -1 -1, index 0, size 1; count 1, entry 0.
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,                                                                  // m_KDTree count
        0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0,                                    // centre
        0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,                           // extent 1 2 3
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                              // children
        1, 0, 0, 0,                                                                  // m_VisibilityKDTree count
        0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0,                                    // centre
        0, 0, 0x20, 0x41, 0, 0, 0x20, 0x41, 0, 0, 0x20, 0x41,                        // extent 10 10 10
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                              // children
        0, 0, 0, 0,    1, 0, 0, 0,                                                   // index, size
        1, 0, 0, 0,    0, 0, 0, 0,                                                   // m_VisibleData
    };
    EXPECT_EQ(bytes, expected);

    // Reading the bytes into a fresh scene must restore all three vectors.
    auto* copy = new Scene(kCreateObjectDefault);
    ReadObjectFromVector(*copy, bytes);
    ASSERT_EQ(copy->GetKDTree().size(), 1u);
    EXPECT_EQ(copy->GetKDTree()[0].m_Bounds, AABB(Vector3f::zero, Vector3f(1, 2, 3)));
    EXPECT_EQ(copy->GetVisibilityKDTree().size(), 1u);
    EXPECT_EQ(copy->GetVisibleData(), std::vector<int32_t>{0});
    DestroyObject(copy);
}

TEST_F(SceneIndexTest, ReadingAnUnsoundTreeLogsAndKeepsTheSingleRoot)
{
    m_Scene->SetTrees({TreeNode(Vector3f::zero, Vector3f::zero)}, {Cell(-1, -1, 0, 1)}, {0});
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Scene, bytes);
    // Offset 28 skips the 4-byte count and the 24 bytes of bounds (centre and extent), landing on
    // the root's first child.
    bytes[4 + 24] = 7; // the root's child 0 now names node 7 of 1
    bytes[4 + 25] = bytes[4 + 26] = bytes[4 + 27] = 0;
    auto* copy = new Scene(kCreateObjectDefault);
    // Reading runs the same check as SetTrees: it logs, falls back to a single root and drops the
    // visibility data.
    const std::string output = CaptureStdout([&] { ReadObjectFromVector(*copy, bytes); });
    EXPECT_NE(output.find("KD-tree is unusable"), std::string::npos) << output;
    ASSERT_EQ(copy->GetKDTree().size(), 1u);
    EXPECT_EQ(copy->GetKDTree()[0].m_Children[0], -1);
    EXPECT_TRUE(copy->GetVisibilityKDTree().empty());
    EXPECT_TRUE(copy->GetVisibleData().empty());
    DestroyObject(copy);
}

TEST_F(SceneIndexTest, TypeTreeNamesEveryStoredField)
{
    TypeTree tree;
    GenerateTypeTree(*m_Scene, tree, 0);
    std::vector<std::string> lines;
    // A std::function lets the lambda call itself. Each line is the node's name and type, indented
    // two spaces per level of depth.
    std::function<void(const TypeTree&, int)> flatten = [&](const TypeTree& node, int depth) {
        lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + node.m_Name + " " + node.m_Type);
        for (const TypeTree& child : node.m_Children)
            flatten(child, depth + 1);
    };
    flatten(tree, 0);
    // The type names are pinned exactly as each field reports them, including the KD-tree node's
    // SInt32 children next to the visibility node's int children.
    const std::vector<std::string> expected = {
        "Base Scene",
        "  m_KDTree vector",
        "    Array Array",
        "      size SInt32",
        "      data KDTreeNode",
        "        m_Bounds AABB",
        "          m_Center Vector3f",
        "            x float",
        "            y float",
        "            z float",
        "          m_Extent Vector3f",
        "            x float",
        "            y float",
        "            z float",
        "        m_Children[0] SInt32",
        "        m_Children[1] SInt32",
        "  m_VisibilityKDTree vector",
        "    Array Array",
        "      size SInt32",
        "      data KDTreeVisibilityNode",
        "        m_Bounds AABB",
        "          m_Center Vector3f",
        "            x float",
        "            y float",
        "            z float",
        "          m_Extent Vector3f",
        "            x float",
        "            y float",
        "            z float",
        "        m_Children[0] int",
        "        m_Children[1] int",
        "        m_VisibleDataIndex SInt32",
        "        m_VisibleDataSize SInt32",
        "  m_VisibleData vector",
        "    Array Array",
        "      size SInt32",
        "      data SInt32",
    };
    EXPECT_EQ(lines, expected);
}
} // namespace
