/*
 * Tests the Renderer component's lifecycle between its game object, the renderer update pass, the
 * scene index and the culler. The fixture puts a TestRenderer and a listening BoxRenderer on one
 * game object in front of the camera. Renderer::UpdateAllRenderers files queued renderers into the
 * scene, and Cull collects visible slots, which makes the probe log OnBecameVisible or
 * OnBecameInvisible messages. The tests follow enabling, disabling, moving, layer changes, scale,
 * requeueing during a pass, material slots, lightmap index limits, serialized fields and material
 * destruction.
 */
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

namespace
{
using Events = std::vector<std::string>;

// A renderer component on a game object with a transform at (0, 0, -5), in front of the test
// camera, and a box renderer beside it that hears the renderer's visibility messages.
class RendererTest : public ::testing::Test
{
protected:
    // The transform puts the object at z = −5, in view of TestWorldToClip. The probe's event log
    // is static, so it is cleared to drop events from earlier tests.
    void SetUp() override
    {
        m_GameObject = CreateGameObject("Rendered", {"Transform"});
        m_GameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, -5));
        m_Renderer = static_cast<TestRenderer*>(AddComponent(*m_GameObject, "TestRenderer", nullptr));
        ASSERT_NE(m_Renderer, nullptr);
        auto* probe = new BoxRenderer(kCreateObjectDefault);
        probe->label = "probe";
        m_GameObject->AddComponent(*probe);
        BoxRenderer::Events().clear();
    }
    void TearDown() override
    {
        // The culler is flushed before the game object is destroyed, so that it holds no slot for
        // a renderer that is already gone.
        m_Culler.Flush();
        DestroyObject(m_GameObject);
    }

    void Cull()
    {
        // All layers are passed with zero per-layer cull distances; the culler writes the visible
        // slots into m_Visible.
        float layers[32] = {};
        m_Visible.clear();
        m_Culler.Cull(Vector3f::zero, TestWorldToClip(), 0xFFFFFFFFu, layers, nullptr, &m_Visible, true);
    }
    Events TakeEvents()
    {
        // Swapping empties the shared log, so each check sees only the events since the last take.
        Events events;
        events.swap(BoxRenderer::Events());
        return events;
    }

    TestScene m_Scene;
    Tavik::Culler m_Culler;
    std::vector<SceneSlot*> m_Visible;
    Tavik::GameObject* m_GameObject = nullptr;
    TestRenderer* m_Renderer = nullptr;
};

TEST_F(RendererTest, ANewRendererHasOneNullMaterialAndTheDefaultSwitches)
{
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 1);
    EXPECT_TRUE(m_Renderer->GetMaterial(0).IsNull());
    EXPECT_EQ(m_Renderer->GetLightmapIndexInt(), -1);
    EXPECT_TRUE(m_Renderer->GetCastShadows());
    EXPECT_TRUE(m_Renderer->GetReceiveShadows());
    EXPECT_EQ(m_Renderer->GetLightmapTilingOffset(), Vector4f(1, 1, 0, 0));
    EXPECT_TRUE(m_Renderer->GetEnabled());
    EXPECT_TRUE(m_Renderer->GetVisible());
    EXPECT_EQ(m_Renderer->GetRendererType(), 0);
    EXPECT_FALSE(m_Renderer->IsVisibleInScene());
}

TEST_F(RendererTest, ARendererJoinsTheSceneAtTheNextPassAndIsSeen)
{
    EXPECT_TRUE(m_Renderer->IsWaitingForUpdate()) << "added to an active game object";
    EXPECT_EQ(m_Renderer->GetSceneNode(), nullptr);
    Cull();
    // A renderer has no scene node until the update pass runs, so culling cannot find it yet.
    EXPECT_TRUE(m_Visible.empty()) << "not filed before the pass";

    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(m_Renderer->IsWaitingForUpdate());
    ASSERT_NE(m_Renderer->GetSceneNode(), nullptr);
    // The node's bounds are a 0.5 half-extent box centred on the transform position.
    EXPECT_EQ(m_Renderer->GetSceneNode()->m_WorldAABB, AABB(Vector3f(0, 0, -5), Vector3f(0.5F, 0.5F, 0.5F)));
    Cull();
    ASSERT_EQ(m_Visible.size(), 1u);
    EXPECT_TRUE(m_Renderer->IsVisibleInScene());
    EXPECT_EQ(TakeEvents(), Events{"OnBecameVisible probe"});
    EXPECT_EQ(m_Visible[0]->m_Matrix.GetPosition(), Vector3f(0, 0, -5));
}

TEST_F(RendererTest, DisablingAVisibleRendererTellsAtOnceAndEnablingWaitsForThePass)
{
    Renderer::UpdateAllRenderers();
    Cull();
    TakeEvents();

    m_Renderer->SetEnabled(false);
    // Disabling sends OnBecameInvisible at once and drops the node; the next cull must not send it
    // a second time.
    EXPECT_EQ(TakeEvents(), Events{"OnBecameInvisible probe"}) << "at once";
    EXPECT_EQ(m_Renderer->GetSceneNode(), nullptr);
    Cull();
    EXPECT_TRUE(m_Visible.empty());
    EXPECT_TRUE(TakeEvents().empty()) << "no second became-invisible from the culler";

    m_Renderer->SetEnabled(true);
    EXPECT_TRUE(m_Renderer->IsWaitingForUpdate());
    Cull();
    // Re-enabling only queues the renderer, so the node returns, and the probe hears
    // OnBecameVisible, only after the next pass and cull.
    EXPECT_TRUE(m_Visible.empty()) << "a cull before the pass cannot see it";
    Renderer::UpdateAllRenderers();
    Cull();
    EXPECT_EQ(m_Visible.size(), 1u);
    EXPECT_EQ(TakeEvents(), Events{"OnBecameVisible probe"});
}

TEST_F(RendererTest, AnInactiveGameObjectsRendererIsTakenOutByThePass)
{
    Renderer::UpdateAllRenderers();
    ASSERT_NE(m_Renderer->GetSceneNode(), nullptr);
    // The renderer is queued so that the next pass visits it, and the game object is made inactive
    // without its components hearing of it; the pass itself must notice and unfile it.
    m_Renderer->UpdateManagerState(true);
    Tavik::ClearActiveBitHack(*m_GameObject); // inactive without the components being told
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(m_Renderer->GetSceneNode(), nullptr);
    EXPECT_FALSE(m_Renderer->IsWaitingForUpdate());
}

TEST_F(RendererTest, AMoveWhileDisabledIsFiledWithFreshBoundsOnceEnabled)
{
    Renderer::UpdateAllRenderers();
    m_Renderer->SetEnabled(false);
    m_GameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(3, 0, -5));
    // While disabled and unfiled, a move only marks the bounds dirty; they are recomputed when the
    // pass files the renderer again.
    EXPECT_TRUE(m_Renderer->IsBoundsDirty());
    m_Renderer->SetEnabled(true);
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(m_Renderer->IsBoundsDirty());
    ASSERT_NE(m_Renderer->GetSceneNode(), nullptr);
    EXPECT_EQ(m_Renderer->GetSceneNode()->m_WorldAABB.m_Center, Vector3f(3, 0, -5));

    // Filed: a move reaches the index at once and flags the held slot.
    Cull();
    // Once filed, the move updates the node's bounds straight away and flags the culled slot, and
    // the next cull refreshes the slot matrix from it.
    m_GameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(4, 0, -5));
    EXPECT_FALSE(m_Renderer->IsBoundsDirty());
    EXPECT_EQ(m_Renderer->GetSceneNode()->m_WorldAABB.m_Center, Vector3f(4, 0, -5));
    EXPECT_EQ(m_Visible[0]->m_Flags, kSceneSlotMatrixDirty | kSceneSlotBoundsDirty);
    Cull();
    EXPECT_EQ(m_Visible[0]->m_Matrix.GetPosition(), Vector3f(4, 0, -5));
}

TEST_F(RendererTest, ALayerChangeReachesTheIndexOnlyWhileFiled)
{
    m_GameObject->SetLayer(3);
    // Before the first pass the renderer is unfiled, so the layer is only marked dirty and applied
    // when it is filed.
    EXPECT_TRUE(m_Renderer->IsLayerDirty());
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(m_Renderer->GetSceneNode()->m_Layer, 3);
    m_GameObject->SetLayer(5);
    EXPECT_FALSE(m_Renderer->IsLayerDirty());
    EXPECT_EQ(m_Renderer->GetSceneNode()->m_Layer, 5);
}

TEST_F(RendererTest, ScaleIsKeptOutOfTheSlotMatrixAndBakedIntoItsBounds)
{
    Transform& transform = *m_GameObject->QueryComponent<Transform>();
    // Scale (2, −1, 1) has one negative axis, an odd count, which gives kNegativeScaleTransform.
    // The 0.5 half-extent box becomes (1, 0.5, 0.5), using the absolute scale, while the matrix
    // keeps only the translation.
    transform.SetLocalScale(Vector3f(2, -1, 1));
    Renderer::UpdateAllRenderers();
    Cull();
    ASSERT_EQ(m_Visible.size(), 1u);
    const SceneSlot& slot = *m_Visible[0];
    EXPECT_EQ(slot.m_TransformType, kNegativeScaleTransform) << "only the odd-negative-scale bit travels";
    EXPECT_EQ(slot.m_LocalAABB, AABB(Vector3f::zero, Vector3f(1, 0.5F, 0.5F)));
    EXPECT_EQ(slot.m_Matrix.MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(1, 0, -5)) << "no scale in the matrix";
}

TEST_F(RendererTest, AScriptStartingToHandleWillRenderTakesEffectForTheHeldSlot)
{
    Renderer::UpdateAllRenderers();
    Cull();
    ASSERT_EQ(m_Visible.size(), 1u);
    EXPECT_EQ(m_Visible[0]->m_SendWillRender, 0);
    // The flag reaches the slot the culler already holds, without waiting for a pass or a new
    // cull.
    m_Renderer->SupportedMessagesDidChange(kSupportsOnWillRenderObject);
    EXPECT_EQ(m_Visible[0]->m_SendWillRender, 1);
    m_Renderer->SupportedMessagesDidChange(0);
    EXPECT_EQ(m_Visible[0]->m_SendWillRender, 0);
}

// A renderer that asks for another update whenever it is updated, as particle renderers do.
class RequeueingRenderer : public DrawNothingRenderer
{
public:
    using DrawNothingRenderer::DrawNothingRenderer;
    // Each update queues this renderer again, and queues other if it is set, while the pass is
    // still running.
    void UpdateRenderer() override
    {
        ++updates;
        DrawNothingRenderer::UpdateRenderer();
        UpdateManagerState(true);
        if (other != nullptr)
            other->UpdateManagerState(true);
    }
    int updates = 0;
    Renderer* other = nullptr;
};

TEST_F(RendererTest, ARendererQueuedAgainDuringThePassWaitsForTheNextOne)
{
    RequeueingRenderer requeueing(kCreateObjectDefault);
    Renderer::UpdateAllRenderers();
    // m_Renderer was already updated in the first pass, so being queued during the second one must
    // carry it over to the third.
    requeueing.other = m_Renderer; // already updated in this pass: queued for the next
    requeueing.UpdateManagerState(true);
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(requeueing.updates, 1) << "one update per pass";
    EXPECT_TRUE(requeueing.IsWaitingForUpdate()) << "not lost: waits for the next pass";
    EXPECT_TRUE(m_Renderer->IsWaitingForUpdate());
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(requeueing.updates, 2);
    EXPECT_TRUE(requeueing.IsWaitingForUpdate());
    // Takes the local renderer out of the update queue before it goes out of scope.
    requeueing.UpdateManagerState(false);
}

TEST_F(RendererTest, MaterialSlotsResizeAndAnIndexPastTheCountIsRefused)
{
    m_Renderer->SetMaterialCount(3);
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 3);
    // Capacity equal to the count shows the material array is sized exactly, with no spare slots.
    EXPECT_EQ(m_Renderer->GetMaterialArray().capacity(), 3u);
    m_Renderer->SetMaterial(PPtr<Tavik::Material>::FromInstanceID(42), 2);
    EXPECT_EQ(m_Renderer->GetMaterial(2).GetInstanceID(), 42);
    for (const int index : {3, 100, -1})
    {
        // Each out-of-range index, including a negative one, prints a message that names the index
        // and the slot count; the slot count stays at 3.
        const std::string output =
            CaptureStdout([&] { m_Renderer->SetMaterial(PPtr<Tavik::Material>::FromInstanceID(7), index); });
        EXPECT_NE(output.find("Material index " + std::to_string(index) + " is outside the renderer's 3 material slots"),
                  std::string::npos)
            << output;
    }
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 3);
    m_Renderer->SetMaterialCount(1);
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 1);
}

TEST_F(RendererTest, LightmapIndicesOutsideTheByteRangeAreReportedAndStoredAsNone)
{
    struct Case
    {
        int index;
        int stored;
        bool reported;
    };
    // Indices from −1 to 254 are kept; 255, 256 and −2 are reported and stored as −1.
    const Case cases[] = {{-1, -1, false}, {0, 0, false}, {254, 254, false},
                          {255, -1, true}, {256, -1, true}, {-2, -1, true}};
    for (const Case& entry : cases)
    {
        // Setting 7 first proves that a stored −1 comes from the rejection and is not left over
        // from the case before.
        m_Renderer->SetLightmapIndexInt(7);
        const std::string output = CaptureStdout([&] { m_Renderer->SetLightmapIndexInt(entry.index); });
        EXPECT_EQ(m_Renderer->GetLightmapIndexInt(), entry.stored) << entry.index;
        EXPECT_EQ(output.find("Lightmap index must be less than 256") != std::string::npos, entry.reported)
            << entry.index << ": " << output;
    }
}

// Builds the object's type tree and describes each top-level field as one line: its name, type,
// meta flag and the names of its direct children.
std::vector<std::string> FieldLines(Object& object, int options)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, options);
    std::vector<std::string> lines;
    for (const TypeTree& field : tree.m_Children)
    {
        std::string line = field.m_Name + " " + field.m_Type + " " + std::to_string(field.m_MetaFlag);
        for (const TypeTree& child : field.m_Children)
            line += " " + child.m_Name;
        lines.push_back(line);
    }
    return lines;
}

TEST_F(RendererTest, StoredFieldsAndTheOptionThatLeavesOutReferences)
{
    const std::vector<std::string> all = {
        "m_GameObject PPtr<GameObject> 65633 m_FileID m_PathID",
        "m_Enabled bool 1",
        "m_CastShadows bool 0",
        "m_ReceiveShadows bool 0",
        "m_LightmapIndex UInt8 1",
        "m_Materials vector 2 Array",
        "m_LightmapTilingOffset Vector3f 8193 x y z w", // 0x2000: the value type marks its own node
    };
    EXPECT_EQ(FieldLines(*m_Renderer, 0), all);
    const std::vector<std::string> withoutReferences = {
        "m_Enabled bool 1",
        "m_CastShadows bool 0",
        "m_ReceiveShadows bool 0",
        "m_LightmapIndex UInt8 1",
        "m_LightmapTilingOffset Vector3f 8193 x y z w",
    };
    // With kIgnoreHierarchyLinks, the two reference fields, m_GameObject and m_Materials, drop
    // out, and the rest keep their order and flags.
    EXPECT_EQ(FieldLines(*m_Renderer, kIgnoreHierarchyLinks), withoutReferences);
}

TEST_F(RendererTest, TheFourByteFieldsAreStoredBackToBack)
{
    m_Renderer->SetCastShadows(false);
    m_Renderer->SetLightmapIndexInt(9);
    // With hierarchy links ignored, the material does not reach the bytes.
    m_Renderer->SetMaterial(PPtr<Tavik::Material>::FromInstanceID(0), 0);
    m_Renderer->SetLightmapTilingOffset(Vector4f(2, 3, 0.5F, 0.25F));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Renderer, bytes, kIgnoreHierarchyLinks);
    // Enabled 1, cast 0, receive 1, lightmap 9, then x y z w of the tiling offset.
    const std::vector<uint8_t> expected = {1,    0, 1, 9, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,
                                           0, 0, 0, 0x3F, 0, 0, 0x80, 0x3E};
    EXPECT_EQ(bytes, expected);

    auto* copy = new TestRenderer(kCreateObjectDefault);
    // Reading the same bytes into a new renderer with the same option restores every value that
    // was written.
    ReadObjectFromVector(*copy, bytes, kIgnoreHierarchyLinks);
    EXPECT_FALSE(copy->GetCastShadows());
    EXPECT_TRUE(copy->GetReceiveShadows());
    EXPECT_EQ(copy->GetLightmapIndexInt(), 9);
    EXPECT_EQ(copy->GetLightmapTilingOffset(), Vector4f(2, 3, 0.5F, 0.25F));
    DestroyObject(copy);
}
} // namespace

namespace
{
TEST_F(RendererTest, DestroyingAMaterialOfAFiledRendererFlushesTheCullers)
{
    auto* used = new Tavik::Material(kCreateObjectDefault);
    auto* unused = new Tavik::Material(kCreateObjectDefault);
    m_Renderer->SetMaterial(PPtr<Tavik::Material>(used), 0);
    Renderer::UpdateAllRenderers();
    Cull();
    TakeEvents();

    // The unused material is destroyed first, to show that only a material listed by a filed
    // renderer flushes the cullers.
    DestroyObject(unused);
    EXPECT_TRUE(TakeEvents().empty()) << "a material no filed renderer lists flushes nothing";
    EXPECT_TRUE(m_Renderer->IsVisibleInScene());

    DestroyObject(used);
    // Destroying the used material flushes the culler, so the probe hears OnBecameInvisible and
    // the visible list the fixture passed to Cull is emptied.
    EXPECT_EQ(TakeEvents(), Events{"OnBecameInvisible probe"});
    EXPECT_FALSE(m_Renderer->IsVisibleInScene());
    EXPECT_TRUE(m_Visible.empty());
}
} // namespace
