/*
 * Tests how the retained render queue chooses and repeats shader passes from the lights that reach
 * an object. The fixture builds on the mesh-renderer test support: it makes directional lights,
 * draws one renderer through DrawQueue, and then reads either the queued pass records or the
 * recorded GL calls. The tests cover which light-mode passes draw with no light, with a vertex
 * light and with a pixel light. They also cover one pixel pass per pixel light, shadow receivers,
 * and the ambient and fog globals of first and later passes. The last test checks that each queued
 * object's light record equals the one its own classification gives.
 */
#include "Tests/Runtime/Camera/MeshRendererTestSupport.h"

namespace
{
// One pass per light mode, each drawing positions.
const char* const kLightModesShader = R"(Shader "Test/LightModes" { SubShader {
  Pass { Tags { "LightMode" = "Vertex" } BindChannels { Bind "Vertex", vertex } }
  Pass { Tags { "LightMode" = "VertexOrNone" } BindChannels { Bind "Vertex", vertex } }
  Pass { Tags { "LightMode" = "Pixel" } BindChannels { Bind "Vertex", vertex } }
  Pass { Tags { "LightMode" = "PixelOrNone" } BindChannels { Bind "Vertex", vertex } }
  Pass { Tags { "LightMode" = "None" } BindChannels { Bind "Vertex", vertex } }
  Pass { Tags { "LightMode" = "Always" } BindChannels { Bind "Vertex", vertex } }
} })";

const char* const kPixelShader = R"(Shader "Test/PerPixel" { SubShader {
  Pass { Tags { "LightMode" = "Pixel" } BindChannels { Bind "Vertex", vertex } }
} })";

const char* const kVertexShader = R"(Shader "Test/PerVertex" { SubShader {
  Pass { Tags { "LightMode" = "Vertex" } BindChannels { Bind "Vertex", vertex } }
} })";

class RenderQueueLightingTest : public MeshRendererTest
{
protected:
    // Makes a directional light with the given render mode and colour, so that each test controls
    // whether the light is classified as vertex, pixel or automatic.
    Light& MakeDirectionalLight(int renderMode, const ColorRGBAf& color)
    {
        Light& light = MakeLight(kLightDirectional);
        light.SetRenderMode(renderMode);
        light.SetColor(color);
        return light;
    }
    // The pass indices queued for one renderer of the material, in drawing order.
    std::vector<int> DrawnPasses(Tavik::Material* material)
    {
        // Every call makes a fresh one-mesh renderer, so each case queues exactly one object; only
        // the lights enabled at that moment affect which passes land in m_Queue.
        MeshRenderer& renderer = MakeRenderer(MakeMesh(1), {material});
        HandHeldSlot held(renderer);
        DrawQueue({&held.slot});
        std::vector<int> passes;
        // PassIndexOf takes the shader pass index out of the packed passWord, so the result lists
        // passes by their index in the shader, in the order the queue holds them.
        for (const RenderPassData& pass : m_Queue->m_Passes)
            passes.push_back(PassIndexOf(pass.passWord));
        return passes;
    }
};

TEST_F(RenderQueueLightingTest, PassesDrawByTheLightsThatReachTheObject)
{
    struct Case
    {
        const char* name;
        int renderMode; // 0: no light
        std::vector<int> passes;
    };
    // Passes: 0 Vertex, 1 VertexOrNone, 2 Pixel, 3 PixelOrNone, 4 None, 5 Always.
    const Case cases[] = {
        {"unlit", 0, {1, 3, 4, 5}},
        {"one vertex light", kLightRenderVertex, {0, 1, 5}},
        {"one pixel light", kLightRenderPixel, {2, 3, 5}},
    };
    // One material serves every case; only the lights change between cases.
    Tavik::Material* material = MakeMaterial(kLightModesShader);
    for (const Case& c : cases)
    {
        // No light is made for the unlit case, so only the passes that need no light draw:
        // VertexOrNone, PixelOrNone, None and Always, which are indices 1, 3, 4 and 5.
        Light* light = c.renderMode != 0 ? &MakeDirectionalLight(c.renderMode, ColorRGBAf(1, 1, 1, 1)) : nullptr;
        EXPECT_EQ(DrawnPasses(material), c.passes) << c.name;
        // The lights stay in the fixture's scene, so each case's light is disabled before the next
        // case; otherwise the pixel case would also see the vertex light.
        if (light != nullptr)
            light->SetEnabled(false);
    }
}

TEST_F(RenderQueueLightingTest, APixelPassDrawsOncePerPixelLightEachAfterThatLightsSetUp)
{
    // Red and blue pixel lights, so each draw can be matched to the light set up before it by its
    // diffuse colour.
    MakeDirectionalLight(kLightRenderPixel, ColorRGBAf(1, 0, 0, 1));
    MakeDirectionalLight(kLightRenderPixel, ColorRGBAf(0, 0, 1, 1));
    MeshRenderer& renderer = MakeRenderer(MakeMesh(1), {MakeMaterial(kPixelShader)});
    HandHeldSlot held(renderer);
    DrawQueue({&held.slot});

    // The colour device light 0 holds at each draw.
    std::vector<double> current;
    std::vector<std::vector<double>> drawnWith;
    // Walks the GL log in order and keeps the diffuse colour most recently given to device light
    // 0, recording it at each glDrawElements; two draws are expected, one per pixel light.
    for (const GLCall& call : m_GL.Calls())
    {
        // The arguments after the light and parameter names are the colour, and only its first
        // three (r, g, b) are kept.
        if (call.name == "glLightfv" && call.args[0] == GL_LIGHT0 && call.args[1] == GL_DIFFUSE)
            current.assign(call.args.begin() + 2, call.args.begin() + 5);
        else if (call.name == "glDrawElements")
            drawnWith.push_back(current);
    }
    // Sorting removes any dependence on which light draws first; lexicographically the blue {0, 0,
    // 1} sorts before the red {1, 0, 0}.
    std::sort(drawnWith.begin(), drawnWith.end());
    EXPECT_EQ(drawnWith, (std::vector<std::vector<double>>{{0, 0, 1}, {1, 0, 0}}));
}

TEST_F(RenderQueueLightingTest, PassesAreNeverHeldBackForShadowReceivers)
{
    Light& light = MakeDirectionalLight(kLightRenderPixel, ColorRGBAf(1, 1, 1, 1));
    // A shadowed pixel light and a renderer that receives shadows still give exactly one draw, of
    // three indices.
    light.SetShadows(2);
    MeshRenderer& renderer = MakeRenderer(MakeMesh(1), {MakeMaterial(kPixelShader)});
    renderer.SetReceiveShadows(true);
    HandHeldSlot held(renderer);
    DrawQueue({&held.slot});
    EXPECT_EQ(DrawnIndexCounts(), (std::vector<double>{3}));
}

TEST_F(RenderQueueLightingTest, FirstPassesTakeTheAmbientAndFogAndLaterPassesAddOnly)
{
    m_Settings->SetAmbientLight(ColorRGBAf(0.2F, 0.2F, 0.2F, 1));
    m_Settings->SetFogColor(ColorRGBAf(0.5F, 0.25F, 0.125F, 1));
    // The material colour (0.5, 1, 1, 1) scales the ambient for _ModelAmbient: 0.2 × 0.5 = 0.1 in
    // red and 0.2 × 1 = 0.2 elsewhere, while _MultiAmbient keeps the plain ambient.
    HandleFirstPass(true, ColorRGBAf(0.5F, 1, 1, 1));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_MultiAmbient"), Vector4f(0.2F, 0.2F, 0.2F, 1));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_ModelAmbient"), Vector4f(0.1F, 0.2F, 0.2F, 1));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_AddFog"), Vector4f(0.5F, 0.25F, 0.125F, 1));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_MultiplyFog"), Vector4f(0.5F, 0.25F, 0.125F, 1));
    EXPECT_EQ(SheetFloat(ShaderGlobals(), "_FirstPass"), 1.0F);

    // A later pass must only add light, so its ambient and added fog become zero and its
    // multiplied fog becomes white, which leaves the colour unchanged.
    HandleFirstPass(false, ColorRGBAf(0.5F, 1, 1, 1));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_MultiAmbient"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_AddFog"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_MultiplyFog"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(SheetFloat(ShaderGlobals(), "_FirstPass"), 0.0F);
}

// Neighbours in the queue may share what is classified for them only where nothing tells them apart:
// each object's record is the one its own classification gives.
TEST_F(RenderQueueLightingTest, EveryObjectGetsTheLightsItsOwnClassificationGives)
{
    // The automatic light reaches every layer, while the green pixel light's culling mask lets it
    // reach layer 2 only.
    MakeDirectionalLight(kLightRenderAuto, ColorRGBAf(1, 1, 1, 1));
    MakeDirectionalLight(kLightRenderPixel, ColorRGBAf(0, 1, 0, 1)).SetCullingMask(1u << 2);
    Tavik::Material* pixelLit = MakeMaterial(kPixelShader);
    Tavik::Material* vertexLit = MakeMaterial(kVertexShader);
    // Neighbours differ by layer, by material or by both; objects 0 and 1 share both, so they are
    // the only pair that nothing tells apart.
    const int layers[] = {0, 0, 2, 2, 2, 0, 2};
    Tavik::Material* const materials[] = {pixelLit, pixelLit, pixelLit, vertexLit, vertexLit, vertexLit, pixelLit};
    std::vector<std::unique_ptr<HandHeldSlot>> held;
    std::vector<SceneSlot*> visible;
    for (size_t i = 0; i < std::size(layers); ++i)
    {
        MeshRenderer& renderer = MakeRenderer(MakeMesh(1), {materials[i]});
        renderer.GetGameObject().SetLayer(layers[i]);
        HandHeldSlot& slot = *held.emplace_back(std::make_unique<HandHeldSlot>(renderer));
        // The objects are spaced 3 units apart along x at z = 5, in front of the camera at the
        // origin, so that a small point light can reach a single one.
        const Vector3f center(3.0F * static_cast<float>(i), 0, 5);
        slot.node.m_WorldAABB = AABB(center, Vector3f(1, 1, 1));
        slot.slot.m_Matrix.SetTranslate(center);
        visible.push_back(&slot.slot);
    }

    const auto expectOwnRecords = [&](const char* lights) {
        // A new queue is built on each call, so the second check classifies again with the point
        // light present rather than reusing the first fill.
        m_Queue.reset(CreateRetainedQueue());
        Matrix4x4f view;
        view.SetIdentity();
        m_Queue->SetCameraState(Vector3f(0, 0, 0), view, false, nullptr, std::string());
        m_Queue->Fill(visible);
        // Inside the lambda an ASSERT failure returns only from the lambda, and the message says
        // which light setup failed.
        ASSERT_EQ(m_Queue->m_ObjectsCold.size(), visible.size()) << lights;
        for (size_t i = 0; i < visible.size(); ++i)
        {
            const RenderObjectDataCold& cold = m_Queue->m_ObjectsCold[i];
            DumbMemoryBlock own;
            DumbMemoryBlock scratch;
            // The expected record comes from classifying this object's node directly, pixel-lit
            // only when its material is the pixel shader, with the same pixel light limit the
            // queue uses.
            m_Settings->ClassifyLights(*cold.slot->m_Node, RenderSettings::GetPixelLightCount(),
                                       materials[i] == pixelLit, own, scratch);
            const SortableLights& expected = own.At<SortableLights>(0);
            // lightsOffset is the byte offset of this object's record inside the queue's shared
            // lights block.
            const SortableLights& filled = m_Queue->m_LightsBlock.At<SortableLights>(static_cast<size_t>(cold.lightsOffset));
            ASSERT_EQ(filled.pixelLightCount, expected.pixelLightCount) << lights << ", object " << i;
            ASSERT_EQ(filled.vertexLightCount, expected.vertexLightCount) << lights << ", object " << i;
            EXPECT_EQ(filled.foldedColor, expected.foldedColor) << lights << ", object " << i;
            // The lights are compared up to the expected pixel plus vertex count; both counts were
            // asserted equal above, so the filled record holds as many.
            for (int k = 0; k < expected.pixelLightCount + expected.vertexLightCount; ++k)
            {
                const SortableLight& a = filled.GetLights()[k];
                const SortableLight& b = expected.GetLights()[k];
                EXPECT_TRUE(a.light == b.light && a.kind == b.kind && a.weight == b.weight && a.lightID == b.lightID)
                    << lights << ", object " << i << ", light " << k;
            }
        }
    };
    expectOwnRecords("directional lights");
    // A point light reaching the fifth object alone.
    MakeLight(kLightPoint, Vector3f(12, 0, 5)).SetRange(2);
    expectOwnRecords("with a point light");
}
} // namespace
