/*
 * Tests the retained render queue: Fill turns visible scene slots into hot and cold object records
 * and pass records, SortRenderPassData orders them, and PerformRendering draws them. Logging
 * renderers and a logging camera renderable record each draw as "label:subset:pass" or
 * "renderable:queue". Through these logs, or the pass records themselves, the tests check ordering
 * by render queue and depth, first passes, light-mode pass kinds, records per material, object
 * colour, skipped objects, shader replacement and orthographic sorting.
 */
#include "Runtime/Camera/RetainedRenderQueue.h"

#include "External/brisol/Library/Pass.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Draws nothing; records each subset it is asked to draw, with the pass applied for it.
class LoggingRenderer final : public BaseRenderer
{
public:
    LoggingRenderer(std::string name, std::vector<std::string>& log) : label(std::move(name)), m_Log(log) {}

    // Reads the pass applied for this draw from the material's current state, so the log shows
    // which shader pass the queue set up before calling Render.
    void Render(int subsetIndex) override
    {
        Tavik::Material* material = nullptr;
        Shader* shader = nullptr;
        int subShader = 0;
        int pass = 0;
        Tavik::Material::GetCurrentState(material, shader, subShader, pass);
        m_Log.push_back(label + ":" + std::to_string(subsetIndex) + ":" + std::to_string(pass));
    }
    // Identity matrices and empty bounds; the tests give each object its position only through the
    // node's world AABB.
    void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) override
    {
        objectToWorld.SetIdentity();
        worldToObject.SetIdentity();
    }
    void GetObjectToWorldMatrix(Matrix4x4f& matrix) const override { matrix.SetIdentity(); }
    void GetWorldAABB(AABB& bounds) override { bounds = AABB(); }
    void GetLocalAABB(AABB& bounds) override { bounds = AABB(); }
    void FillSceneInfo(RendererNode*, SceneSlot*, int) override {}
    uint32_t GetLayerMask() const override { return 1; }
    int GetLayer() const override { return 0; }
    int GetRendererType() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    PPtr<Tavik::Material> GetMaterial(int index) const override { return materials[static_cast<size_t>(index)]; }

    std::string label;
    std::vector<PPtr<Tavik::Material>> materials;

private:
    std::vector<std::string>& m_Log;
};

struct LoggingRenderable final : Renderable
{
    explicit LoggingRenderable(std::vector<std::string>& log) : m_Log(log) {}
    void RenderRenderable(int queue, Shader*, const std::string&) override
    {
        m_Log.push_back("renderable:" + std::to_string(queue));
    }
    std::vector<std::string>& m_Log;
};

// A visible object: renderer, scene node and slot, centred at a world position.
struct VisibleObject
{
    // The node gets a unit box, half-extent 0.5, at the given centre, which the queue uses for
    // depth. The slot points at the node and has an identity matrix.
    VisibleObject(const std::string& label, std::vector<std::string>& log, const Vector3f& center)
        : renderer(label, log), node(&renderer)
    {
        node.m_WorldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        slot.m_Node = &node;
        slot.m_Matrix.SetIdentity();
    }
    LoggingRenderer renderer;
    RendererNode node;
    SceneSlot slot;
};

const char* const kOnePass = "Shader \"Test/OnePass\" { SubShader { Pass { } } }";

class RetainedRenderQueueTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Every test starts with a fresh queue and a perspective camera at the origin with an
        // identity view.
        m_Queue.reset(CreateRetainedQueue());
        Matrix4x4f view;
        view.SetIdentity();
        m_Queue->SetCameraState(Vector3f(0, 0, 0), view, false, nullptr, std::string());
    }
    void TearDown() override
    {
        m_Objects.clear();
        ShaderAssetTest::TearDown();
    }

    Tavik::Material* MakeMaterial(const std::string& shaderText, int queue)
    {
        // Each material uses the shader's first subshader and a custom render queue number, which
        // decides the group it draws in.
        Tavik::Material* material = Track(Tavik::Material::CreateMaterial(*MakeShader(shaderText), 0));
        material->SetCustomRenderQueue(queue);
        return material;
    }
    VisibleObject& AddObject(const std::string& label, const Vector3f& center, std::vector<Tavik::Material*> materials)
    {
        auto& object = *m_Objects.emplace_back(std::make_unique<VisibleObject>(label, log, center));
        for (Tavik::Material* material : materials)
            object.renderer.materials.push_back(material);
        // Slots are listed in the order objects are added, which is the fill order that ties fall
        // back on.
        m_Visible.push_back(&object.slot);
        return object;
    }
    void FillAndSort()
    {
        m_Queue->Fill(m_Visible);
        // Passes are sorted in place after filling; the tests that check order depend on this.
        m_Queue->SortRenderPassData(m_Queue->m_Passes);
    }
    std::vector<std::string> DrawOrder()
    {
        log.clear();
        // The log is cleared first, so it holds only this rendering's draws.
        m_Queue->PerformRendering();
        return log;
    }

    std::vector<std::string> log;
    // The queue is released through DeleteRetainedQueue, the counterpart of CreateRetainedQueue.
    std::unique_ptr<RetainedRenderQueue, void (*)(RetainedRenderQueue*)> m_Queue{nullptr, DeleteRetainedQueue};
    std::vector<std::unique_ptr<VisibleObject>> m_Objects;
    std::vector<SceneSlot*> m_Visible;
};

TEST_F(RetainedRenderQueueTest, TransparentQueueDrawsFarthestFirstAndOpaqueQueueKeepsFillingOrder)
{
    Tavik::Material* opaque = MakeMaterial(kOnePass, 2000);
    Tavik::Material* transparent = MakeMaterial(kOnePass, 3000);
    AddObject("nearGlass", Vector3f(0, 0, 2), {transparent});
    AddObject("farWall", Vector3f(0, 0, 9), {opaque});
    AddObject("farGlass", Vector3f(0, 0, 8), {transparent});
    AddObject("nearWall", Vector3f(0, 0, 1), {opaque});
    FillAndSort();
    // Queue 2000 draws before 3000. Opaque objects keep fill order, so farWall at z = 9 draws
    // before nearWall, while glass draws farthest first: z = 8, then z = 2.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"farWall:0:0", "nearWall:0:0", "farGlass:0:0", "nearGlass:0:0"}));
}

TEST_F(RetainedRenderQueueTest, EqualTransparentKeysDrawInSlotOrder)
{
    Tavik::Material* transparent = MakeMaterial(kOnePass, 3000);
    AddObject("first", Vector3f(0, 0, 5), {transparent});
    AddObject("mirror", Vector3f(0, 0, 5), {transparent});
    FillAndSort();
    // Two transparent objects at the same depth draw in the order their slots were listed.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"first:0:0", "mirror:0:0"}));
}

TEST_F(RetainedRenderQueueTest, CameraRenderableDrawsBetweenItsNeighbouringQueues)
{
    auto* manager = Track(new RenderManager(kCreateObjectDefault));
    PutInSlot(ManagerContext::kRenderManager, manager);
    LoggingRenderable renderable(log);
    // A camera renderable at queue 2501 falls between the opaque queue 2000 and the transparent
    // queue 3000.
    manager->AddCameraRenderable(&renderable, 2501);

    AddObject("opaque", Vector3f(0, 0, 3), {MakeMaterial(kOnePass, 2000)});
    FillAndSort();
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"opaque:0:0", "renderable:2501"}));

    AddObject("glass", Vector3f(0, 0, 3), {MakeMaterial(kOnePass, 3000)});
    Matrix4x4f view;
    view.SetIdentity();
    m_Queue->SetCameraState(Vector3f(0, 0, 0), view, false, nullptr, std::string());
    FillAndSort();
    // m_Visible still holds the opaque slot, so the second fill draws both objects, with the
    // renderable between the two queues.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"opaque:0:0", "renderable:2501", "glass:0:0"}));
    manager->RemoveCameraRenderable(&renderable);
}

TEST_F(RetainedRenderQueueTest, OpaqueQueuePutsFirstPassesBeforeAdditionalOnes)
{
    Tavik::Material* twoPass = MakeMaterial("Shader \"Test/TwoPass\" { SubShader { Pass { } Pass { } } }", 2000);
    AddObject("a", Vector3f(0, 0, 1), {twoPass});
    AddObject("b", Vector3f(0, 0, 9), {twoPass});
    FillAndSort();
    // Every first pass draws before any second pass; within each pass, objects keep fill order,
    // even though b is farther.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"a:0:0", "b:0:0", "a:0:1", "b:0:1"}));
}

TEST_F(RetainedRenderQueueTest, UnlitObjectDrawsOnlyThePassesMeantForNoLight)
{
    // Twelve light modes, one pass each, so pass index i is modes[i].
    const std::string modes[] = {"Vertex", "VertexOrNone", "VertexOnly", "PixelOnly", "Pixel", "VertexOrPixel",
                                 "VertexAndPixel", "PixelOrNone", "None", "Always", "ShadowCaster", "ShadowCollector"};
    std::string text = "Shader \"Test/AllModes\" { SubShader { ";
    for (const std::string& mode : modes)
        text += "Pass { Tags { \"LightMode\" = \"" + mode + "\" } } ";
    text += "} }";
    AddObject("unlit", Vector3f(0, 0, 1), {MakeMaterial(text, 2000)});
    FillAndSort();

    // Pass index, kind; the first drawn pass carries the first-pass bit.
    std::vector<std::pair<int, int>> drawn;
    for (const RenderPassData& pass : m_Queue->m_Passes)
        drawn.emplace_back(PassIndexOf(pass.passWord), PassKindOf(pass.passWord));
    // With no light, VertexOrNone (1) and Always (9) draw as vertex-lit, PixelOrNone (7) and None
    // (8) draw as unlit, and the other eight are skipped.
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{1, kPassKindVertexLit},
                                                       {7, kPassKindUnlit},
                                                       {8, kPassKindUnlit},
                                                       {9, kPassKindVertexLit}}));
    ASSERT_EQ(m_Queue->m_Passes.size(), 4u);
    EXPECT_TRUE(IsFirstPass(m_Queue->m_Passes[0].passWord));
    EXPECT_FALSE(IsFirstPass(m_Queue->m_Passes[1].passWord));
}

TEST(RetainedRenderQueuePassKind, LightModesDrawByTheLightsThatReachTheObject)
{
    struct Case
    {
        int lightMode;
        ObjectLightCounts lights;
        int kind;
    };
    // Light counts are {pixel, vertex}. For example, Vertex draws with one vertex light and is
    // skipped with two pixel lights; PixelOrNone draws unlit with four pixel lights but is skipped
    // with a vertex light; shadow modes and the out-of-range kLightModeCount are always skipped.
    const Case cases[] = {
        {Brisol::kLightModeVertex, {0, 1}, kPassKindVertexLit},
        {Brisol::kLightModeVertex, {2, 0}, kPassKindSkip},
        {Brisol::kLightModeVertexOnly, {1, 1}, kPassKindSkip},
        {Brisol::kLightModePixelOnly, {1, 0}, kPassKindPerPixelLight},
        {Brisol::kLightModePixelOnly, {1, 1}, kPassKindSkip},
        {Brisol::kLightModePixel, {2, 3}, kPassKindPerPixelLight},
        {Brisol::kLightModeVertexOrPixel, {1, 0}, kPassKindVertexLit},
        {Brisol::kLightModeVertexAndPixel, {1, 0}, kPassKindSkip},
        {Brisol::kLightModeVertexAndPixel, {1, 1}, kPassKindVertexLit},
        {Brisol::kLightModePixelOrNone, {4, 0}, kPassKindUnlit},
        {Brisol::kLightModePixelOrNone, {0, 1}, kPassKindSkip},
        {Brisol::kLightModeNone, {0, 1}, kPassKindSkip},
        {Brisol::kLightModeAlways, {3, 3}, kPassKindVertexLit},
        {Brisol::kLightModeShadowCaster, {0, 0}, kPassKindSkip},
        {Brisol::kLightModeCount, {0, 0}, kPassKindSkip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePassKind(c.lightMode, c.lights), c.kind)
            << "mode " << c.lightMode << " pixel " << c.lights.pixelLights << " vertex " << c.lights.vertexLights;
}

TEST(RetainedRenderQueueSort, PassesOrderByQueueDepthFirstPassSubsetMaterialPassAndObject)
{
    struct Record
    {
        int32_t queue;
        float depth;
        int32_t subset;
        int32_t materialID;
        int pass;
        bool first;
    };
    // In draw order; each differs from the one before in the field that decides between them.
    const Record records[] = {
        {1000, -9, 1, 9, 3, false}, // background queue: farthest first
        {1000, -4, 0, 1, 0, true},
        {2000, -1, 0, 7, 2, true},  // geometry queue: depth ignored, first passes first
        {2000, -9, 0, 7, 5, true},  // pass index
        {2000, -2, 1, 1, 0, true},  // subset
        {2000, -2, 1, 3, 0, true},  // material
        {2000, -5, 1, 3, 0, true},  // object index
        {2000, -1, 0, 1, 1, false},
        {3000, -8, 0, 2, 0, false}, // transparent queue: farthest first
        {3000, -3, 0, 1, 0, true},
    };
    RetainedRenderQueue queue;
    const int count = static_cast<int>(std::size(records));
    for (int i = 0; i < count; ++i)
    {
        const Record& r = records[i];
        // Each hot record carries only the sort inputs: queue, subset, depth and material ID;
        // objectIndex i refers to record i.
        queue.m_ObjectsHot.push_back({nullptr, r.queue, r.subset, r.depth, r.materialID});
    }
    // Queued in reverse, so that every decision is the sort's.
    for (int i = count - 1; i >= 0; --i)
        queue.m_Passes.push_back(
            {i, static_cast<uint32_t>(records[i].pass) | (records[i].first ? 1u << 24 : 0u)});
    queue.SortRenderPassData(queue.m_Passes);
    ASSERT_EQ(queue.m_Passes.size(), static_cast<size_t>(count));
    // After sorting, position i must hold record i, and its pass index must survive the packing.
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(queue.m_Passes[static_cast<size_t>(i)].objectIndex, i);
        EXPECT_EQ(PassIndexOf(queue.m_Passes[static_cast<size_t>(i)].passWord), records[i].pass);
    }
}

TEST_F(RetainedRenderQueueTest, TwoMaterialsMakeTwoRecordsDrawnApartBySubset)
{
    Tavik::Material* first = MakeMaterial(kOnePass, 2000);
    Tavik::Material* second = MakeMaterial(kOnePass, 2000);
    AddObject("two", Vector3f(0, 0, 1), {first, second});
    FillAndSort();
    // Two materials give two object records for one renderer, with subset indices 0 and 1; in the
    // same queue they draw in subset order.
    ASSERT_EQ(m_Queue->m_ObjectsHot.size(), 2u);
    EXPECT_EQ(m_Queue->m_ObjectsHot[0].subsetIndex, 0);
    EXPECT_EQ(m_Queue->m_ObjectsHot[1].subsetIndex, 1);
    EXPECT_EQ(m_Queue->m_ObjectsHot[1].material, second);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"two:0:0", "two:1:0"}));
}

TEST_F(RetainedRenderQueueTest, ObjectColourComesFromTheMaterialOrIsWhite)
{
    Tavik::Material* tinted = MakeMaterial(
        "Shader \"Test/Tinted\" { Properties { _Color (\"Main\", Color) = (0.25,0.5,0.75,1) } SubShader { Pass { } } }",
        2000);
    AddObject("tinted", Vector3f(0, 0, 1), {tinted, MakeMaterial(kOnePass, 2000)});
    FillAndSort();
    ASSERT_EQ(m_Queue->m_ObjectsCold.size(), 2u);
    // The colour comes from the material's _Color, so green is 0.5. The specular colour and the
    // colour for the material without _Color are white.
    EXPECT_FLOAT_EQ(m_Queue->m_ObjectsCold[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(m_Queue->m_ObjectsCold[0].specularColor.r, 1.0f);
    EXPECT_FLOAT_EQ(m_Queue->m_ObjectsCold[1].color.b, 1.0f);
}

TEST_F(RetainedRenderQueueTest, RendererWithoutMaterialsDrawsNothingAndGoneNodesAreSkipped)
{
    AddObject("bare", Vector3f(0, 0, 1), {});
    VisibleObject& gone = AddObject("gone", Vector3f(0, 0, 1), {MakeMaterial(kOnePass, 2000)});
    // A slot whose node is gone is skipped during fill, and a renderer with no materials queues no
    // passes, so nothing draws.
    gone.slot.m_Node = nullptr;
    FillAndSort();
    EXPECT_TRUE(m_Queue->m_Passes.empty());
    EXPECT_TRUE(DrawOrder().empty());
}

TEST_F(RetainedRenderQueueTest, ReplacementTagChoosesTheMatchingSubShaderOrSkipsTheObject)
{
    Shader* replacement = MakeShader(R"(Shader "Test/Replace" {
      SubShader { Tags { "RenderType" = "Opaque" } Pass { } }
      SubShader { Tags { "RenderType" = "Transparent" } Pass { } } })");
    Shader* untagged = MakeShader(kOnePass);
    Shader* transparent =
        MakeShader("Shader \"Test/Glass\" { SubShader { Tags { \"RenderType\" = \"Transparent\" } Pass { } } }");
    Shader* cutout = MakeShader("Shader \"Test/Cut\" { SubShader { Tags { \"RenderType\" = \"Cutout\" } Pass { } } }");

    int subShader = -1;
    // With a replacement shader and a tag, an untagged shader or one with no matching subshader
    // gives no shader, so the object is skipped.
    EXPECT_EQ(HandleShaderReplacementAndLOD(untagged, replacement, "RenderType", subShader), nullptr);
    EXPECT_EQ(HandleShaderReplacementAndLOD(cutout, replacement, "RenderType", subShader), nullptr);
    EXPECT_EQ(subShader, 0);
    // A Transparent-tagged shader selects the replacement's second subshader, index 1.
    EXPECT_EQ(HandleShaderReplacementAndLOD(transparent, replacement, "RenderType", subShader), replacement);
    EXPECT_EQ(subShader, 1);
    // An empty tag uses the replacement's first subshader for any shader, and no replacement
    // shader keeps the object's own shader.
    EXPECT_EQ(HandleShaderReplacementAndLOD(untagged, replacement, "", subShader), replacement);
    EXPECT_EQ(subShader, 0);
    EXPECT_EQ(HandleShaderReplacementAndLOD(untagged, nullptr, "RenderType", subShader), untagged);
}

TEST_F(RetainedRenderQueueTest, OrthographicCamerasSortByViewDepth)
{
    Matrix4x4f view;
    view.SetIdentity();
    // The true argument makes the camera orthographic, so depth is measured along the view axis:
    // the object at z = −6 is deeper than the one at z = −1 and draws first.
    m_Queue->SetCameraState(Vector3f(0, 0, 0), view, true, nullptr, std::string());
    Tavik::Material* transparent = MakeMaterial(kOnePass, 3000);
    AddObject("near", Vector3f(0, 0, -1), {transparent});
    AddObject("far", Vector3f(5, 0, -6), {transparent});
    FillAndSort();
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"far:0:0", "near:0:0"}));
}

} // namespace
