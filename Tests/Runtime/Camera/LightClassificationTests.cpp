/*
 * Tests RenderSettings::ClassifyLights, which writes a SortableLights header into an output block,
 * followed by one SortableLight entry per listed role of a light. Each test builds lights through
 * the LightTest fixture and classifies a target. It then reads back the header's pixel and vertex
 * counts, each entry's light, kind and weight, and the folded colour. Some tests pass the written
 * header on to SetupVertexLights or call SetupAmbient, then compare the GL calls caught by the
 * recorder and the shader globals. A seeded random test checks, over many generated light sets,
 * the bounds that every classification must keep.
 */
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include <GLES/gl.h>

#include <algorithm>
#include <random>

namespace
{
// A renderer of a 2-unit cube at the origin on layer 0.
LightTarget CubeAtOrigin()
{
    // AABB takes a centre and an extent, so an extent of 1 on each axis spans -1 to 1.
    LightTarget target;
    target.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Local and world boxes match because objectToWorld is left unmoved here; the random test
    // moves the centre and the matrix together.
    target.localBounds = target.worldBounds;
    // Bit 0 only: a light is considered only if its culling mask shares a bit with this mask.
    target.layerMask = 1;
    return target;
}

// The header and entries are copied out of the output block, so later writes into the block do not
// change a result a test still holds.
struct Classified
{
    SortableLights header;
    std::vector<SortableLight> entries;
};

class LightClassificationTest : public LightTest
{
protected:
    // A point light at the origin without attenuation: its sort key is its intensity.
    Light& MakeKeyedLight(float key, int renderMode = kLightRenderAuto)
    {
        Light& light = MakeLight(kLightPoint);
        light.SetAttenuate(false);
        light.SetIntensity(key);
        light.SetRenderMode(renderMode);
        return light;
    }

    Classified Classify(const LightTarget& target, int budget, bool hasPixelPasses = true)
    {
        // The block is appended to, not reset, so the new header starts at the used size from
        // before the call; several classifications can share one block this way.
        const size_t offset = m_Output.GetUsed();
        const size_t scratchBefore = m_Scratch.GetUsed();
        m_Settings->ClassifyLights(target, budget, hasPixelPasses, m_Output, m_Scratch);
        // Whatever ClassifyLights takes from the scratch block must be given back before it
        // returns.
        EXPECT_EQ(m_Scratch.GetUsed(), scratchBefore);
        Classified result;
        result.header = m_Output.At<SortableLights>(offset);
        // The entry count is the number of bytes written past the header divided by the entry
        // size; a header followed by four entries gives 4.
        const size_t count = (m_Output.GetUsed() - offset - sizeof(SortableLights)) / sizeof(SortableLight);
        // The entries are reached through the header still inside the block, since they lie right
        // after it there and not after the copy in result.
        const SortableLight* entries = m_Output.At<SortableLights>(offset).GetLights();
        result.entries.assign(entries, entries + count);
        return result;
    }

    DumbMemoryBlock m_Output;
    DumbMemoryBlock m_Scratch;
};

TEST_F(LightClassificationTest, TheLastPixelSlotIsSharedWithTheVertexLights)
{
    Light& first = MakeKeyedLight(3);
    Light& second = MakeKeyedLight(2);
    Light& third = MakeKeyedLight(1);
    // With budget 2 and three auto lights, the first light gets a full pixel slot and the second
    // gets the last pixel slot, which it splits with the vertex lights.
    const Classified result = Classify(CubeAtOrigin(), 2);

    EXPECT_EQ(result.header.pixelLightCount, 2);
    EXPECT_EQ(result.header.vertexLightCount, 2);
    ASSERT_EQ(result.entries.size(), 4u);
    // The keys 3, 2, 1: t = 1, s = 3 and w = (2 - 1) / (3 - 1 + 0.001).
    const float shared = 1.0F / 2.001F;
    EXPECT_EQ(result.entries[0].light, &first);
    EXPECT_EQ(result.entries[0].weight, 1.0F);
    EXPECT_EQ(result.entries[1].light, &second);
    EXPECT_FLOAT_EQ(result.entries[1].weight, shared);
    // 1 / 2.001 is about 0.49975, within 0.0001 of 0.4998.
    EXPECT_NEAR(result.entries[1].weight, 0.4998F, 0.0001F);
    // The second light is listed again as a vertex light (kind 1) carrying the remaining 0.50025,
    // so its two entries add up to 1.
    EXPECT_EQ(result.entries[2].light, &second);
    EXPECT_EQ(result.entries[2].kind, 1);
    EXPECT_FLOAT_EQ(result.entries[2].weight, 1.0F - shared);
    EXPECT_EQ(result.entries[3].light, &third);
    EXPECT_EQ(result.entries[3].weight, 1.0F);
    // All three lights found a pixel or vertex slot, so nothing is folded into the colour.
    EXPECT_EQ(result.header.foldedColor, ColorRGBAf(0, 0, 0, 0));
}

TEST_F(LightClassificationTest, TenVertexCandidatesSetSevenShareTheEighthAndFoldTheRest)
{
    std::vector<Light*> lights;
    // The keys are 5, 4.5, down to 0.5, in falling order, so lights[i] is also the expected rank
    // order.
    for (int key = 10; key >= 1; --key)
        lights.push_back(&MakeKeyedLight(static_cast<float>(key) * 0.5F, kLightRenderVertex));
    const Classified result = Classify(CubeAtOrigin(), 2);

    EXPECT_EQ(result.header.pixelLightCount, 0);
    // Eight device lights: seven at full weight and the eighth shared with the folded colour.
    EXPECT_EQ(result.header.vertexLightCount, 8);
    ASSERT_EQ(result.entries.size(), 8u);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(result.entries[i].light, lights[i]);
        EXPECT_EQ(result.entries[i].weight, 1.0F);
    }
    // Keys 2, 1.5 and 1 around the last device light.
    const float shared = (1.5F - 1.0F) / (2.0F - 1.0F + 0.001F);
    EXPECT_EQ(result.entries[7].light, lights[7]);
    EXPECT_FLOAT_EQ(result.entries[7].weight, shared);
    // The part of the eighth light not sent to the device, (1 - 0.4995) * 1.5, plus the ninth and
    // tenth whole comes to about 2.2507. The test expects the same sum in r and in a.
    const float folded = (1.0F - shared) * 1.5F + 1.0F + 0.5F;
    EXPECT_FLOAT_EQ(result.header.foldedColor.r, folded);
    EXPECT_FLOAT_EQ(result.header.foldedColor.a, folded);
}

TEST_F(LightClassificationTest, AlwaysPerPixelLightsPassTheBudgetAndPerVertexLightsNeverBecomePixelLights)
{
    MakeKeyedLight(1, kLightRenderPixel);
    MakeKeyedLight(2, kLightRenderPixel);
    MakeKeyedLight(3, kLightRenderPixel);
    MakeKeyedLight(8, kLightRenderVertex);
    // Three always-per-pixel lights all become pixel lights although the budget is 1.
    const Classified result = Classify(CubeAtOrigin(), 1);
    EXPECT_EQ(result.header.pixelLightCount, 3);
    EXPECT_EQ(result.header.vertexLightCount, 1);
    EXPECT_EQ(result.entries[3].light->GetRenderMode(), kLightRenderVertex);

    // Everything fits: the per-vertex light still is a vertex light.
    const Classified fits = Classify(CubeAtOrigin(), 8);
    EXPECT_EQ(fits.header.pixelLightCount, 3);
    EXPECT_EQ(fits.header.vertexLightCount, 1);
}

TEST_F(LightClassificationTest, AShaderWithoutPixelPassesGetsVertexLightsOnly)
{
    MakeKeyedLight(3);
    MakeKeyedLight(2, kLightRenderPixel);
    MakeKeyedLight(1);
    // hasPixelPasses is false, so even the light set to per-pixel is listed as a vertex light.
    const Classified result = Classify(CubeAtOrigin(), 4, false);
    EXPECT_EQ(result.header.pixelLightCount, 0);
    EXPECT_EQ(result.header.vertexLightCount, 3);
    for (const SortableLight& entry : result.entries)
        EXPECT_EQ(entry.kind, 1);
}

TEST_F(LightClassificationTest, ALayerMaskedLightIsNeverListedNotEvenAsAmbient)
{
    Light& masked = MakeKeyedLight(5);
    // Mask 2 selects layer 1 only, and the cube's mask 1 shares no bit with it.
    masked.SetCullingMask(2);
    const Classified result = Classify(CubeAtOrigin(), 2);
    EXPECT_EQ(result.header.pixelLightCount, 0);
    EXPECT_EQ(result.header.vertexLightCount, 0);
    EXPECT_TRUE(result.entries.empty());
    EXPECT_EQ(result.header.foldedColor, ColorRGBAf(0, 0, 0, 0));
}

TEST_F(LightClassificationTest, LightsOutOfReachAreNotListed)
{
    Light& far = MakeLight(kLightPoint, Vector3f(20, 0, 0));
    // A range of 5 around x = 20 reaches only x = 15, while the cube ends at x = 1.
    far.SetRange(5);
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, -5));
    spot.SetRange(20);
    Light& away = MakeLight(kLightSpot, Vector3f(0, 0, -5));
    away.SetRange(20);
    // A half-turn about y, so this spot looks along -z, away from the cube.
    away.GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf(0, 1, 0, 0));
    Light& empty = MakeLight(kLightPoint);
    // The range-0 light sits inside the cube and is still not listed.
    empty.SetRange(0);
    const Classified result = Classify(CubeAtOrigin(), 8);
    ASSERT_EQ(result.entries.size(), 1u);
    // The spot looks along +z at the cube; the one turned around does not.
    EXPECT_EQ(result.entries[0].light, &spot);
}

TEST_F(LightClassificationTest, NoLightsSwitchesEveryDeviceLightOff)
{
    // Device lights enabled beforehand must all be switched off, and in order from GL_LIGHT0.
    for (int i = 0; i < 8; ++i)
        m_Device->EnableLight(i);
    const Classified result = Classify(CubeAtOrigin(), 2);
    EXPECT_EQ(result.header.pixelLightCount, 0);
    EXPECT_EQ(result.header.vertexLightCount, 0);
    m_GL.Clear();
    // The header of the empty classification, at offset 0 of the block, drives the device lights.
    m_Settings->SetupVertexLights(m_Output.At<SortableLights>(0));
    const std::vector<GLCall> disabled = m_GL.CallsNamed("glDisable");
    ASSERT_EQ(disabled.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(disabled[i], Call("glDisable", {double(GL_LIGHT0 + i)}));
}

TEST_F(LightClassificationTest, VertexLightsGoToTheDeviceWithTheirWeights)
{
    Light& light = MakeKeyedLight(2, kLightRenderVertex);
    light.SetColor(ColorRGBAf(1, 0.5F, 0.25F, 1));
    // Budget 0 leaves the per-vertex light as the only listed one.
    Classify(CubeAtOrigin(), 0);
    m_GL.Clear();
    m_Settings->SetupVertexLights(m_Output.At<SortableLights>(0));
    const std::vector<GLCall> colors = m_GL.CallsNamed("glLightfv");
    GLCall diffuse;
    diffuse.name = "glLightfv";
    // The diffuse value is the colour times intensity 2 times weight 1: (2, 1, 0.5, 2).
    diffuse.args = {double(GL_LIGHT0), double(GL_DIFFUSE), 2, 1, 0.5, 2};
    EXPECT_NE(std::find(colors.begin(), colors.end(), diffuse), colors.end());
    // The seven device slots left unused are disabled.
    EXPECT_EQ(m_GL.CallsNamed("glDisable").size(), 7u);
}

TEST_F(LightClassificationTest, LightsOfEqualRankAndKeyAreOrderedByInstanceID)
{
    Light& a = MakeKeyedLight(1);
    Light& b = MakeKeyedLight(1);
    Light& c = MakeKeyedLight(1);
    // The IDs are sorted here, so the expected order does not depend on the order of creation.
    std::vector<int32_t> ids = {a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()};
    std::sort(ids.begin(), ids.end());
    const Classified result = Classify(CubeAtOrigin(), 8);
    ASSERT_EQ(result.entries.size(), 3u);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(result.entries[i].light->GetInstanceID(), ids[i]);
}

TEST_F(LightClassificationTest, AmbientTakesAQuarterOfTheFoldedLight)
{
    m_Settings->SetAmbientLight(ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F));
    // The folded colour (0.4, 0.8, 0, 1), with zero pixel and vertex counts, is made by hand and
    // not by a classification.
    SortableLights lights{ColorRGBAf(0.4F, 0.8F, 0.0F, 1.0F), 0, 0};
    m_GL.Clear();
    // The result of the quarter rule: ambient 0.2 plus a quarter of 0.4 gives 0.3 for x, and alpha
    // 1 plus 0.25 gives 1.25.
    m_Settings->SetupAmbient(lights, ColorRGBAf(0.5F, 1.0F, 1.0F, 1.0F));
    // a = (0.3, 0.4, 0.2, 1.25); a times the model colour = (0.15, 0.4, 0.2, 1.25).
    const Brisol::GlobalPropertySheet& globals = ShaderGlobals();
    const Vector4f& scene = SheetVector(globals, "_SceneAmbient");
    EXPECT_FLOAT_EQ(scene.x, 0.3F);
    EXPECT_FLOAT_EQ(scene.y, 0.4F);
    EXPECT_FLOAT_EQ(scene.w, 1.25F);
    const Vector4f& multi = SheetVector(globals, "_MultiModelAmbient");
    EXPECT_FLOAT_EQ(multi.x, 0.15F);
    EXPECT_FLOAT_EQ(multi.z, 0.2F);
    for (const char* name : {"_PPLAmbient", "_ModelAmbient"})
    {
        // These two get half of _MultiModelAmbient in x and y, but w stays 1.
        const Vector4f& half = SheetVector(globals, name);
        EXPECT_FLOAT_EQ(half.x, 0.075F) << name;
        EXPECT_FLOAT_EQ(half.y, 0.2F) << name;
        EXPECT_FLOAT_EQ(half.w, 1.0F) << name;
    }
    const std::vector<GLCall> model = m_GL.CallsNamed("glLightModelfv");
    ASSERT_EQ(model.size(), 1u);
    // args[0] is the parameter name, so args[1] and args[4] are the first and fourth values: 0.15,
    // and half of 1.25.
    EXPECT_FLOAT_EQ(static_cast<float>(model[0].args[1]), 0.15F);
    EXPECT_FLOAT_EQ(static_cast<float>(model[0].args[4]), 0.625F);
}

TEST_F(LightClassificationTest, AVisibleRendererIsClassifiedFromItsSceneEntry)
{
    Light& near = MakeLight(kLightPoint, Vector3f(10, 0, 1.5F));
    near.SetRange(2);
    Light& onLayerTwo = MakeKeyedLight(1);
    onLayerTwo.SetCullingMask(1u << 2);

    BoxRenderer& renderer = Keep(new BoxRenderer(kCreateObjectDefault));
    // Layer 2 makes the renderer's mask 1 << 2, which matches onLayerTwo's culling mask.
    renderer.layer = 2;
    RendererNode node(&renderer);
    SceneSlot slot;
    node.m_SceneSlot = &slot;
    node.m_WorldAABB = AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    slot.m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    slot.m_Matrix.SetTranslate(Vector3f(10, 0, 0));
    // The node overload takes its bounds and layer from the renderer, the node and its scene slot
    // rather than from a LightTarget.
    m_Settings->ClassifyLights(node, 4, true, m_Output, m_Scratch);

    const SortableLights& header = m_Output.At<SortableLights>(0);
    ASSERT_EQ(header.pixelLightCount, 2);
    // The light half a unit off the box's face reaches it through the slot's matrix.
    EXPECT_EQ(header.GetLights()[0].light, &onLayerTwo);
    EXPECT_EQ(header.GetLights()[1].light, &near);

    renderer.layer = 0;
    const size_t second = m_Output.GetUsed();
    m_Settings->ClassifyLights(node, 4, true, m_Output, m_Scratch);
    // On layer 0 the renderer no longer shares a bit with onLayerTwo's mask, so only near stays.
    EXPECT_EQ(m_Output.At<SortableLights>(second).pixelLightCount, 1);
}

TEST_F(LightClassificationTest, RandomLightSetsKeepEveryRuleOfTheClassification)
{
    // A fixed seed makes every round the same on each run.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    int listed = 0;
    int shared = 0;
    for (int round = 0; round < 200; ++round)
    {
        const int lightCount = static_cast<int>(random() % 16);
        for (int i = 0; i < lightCount; ++i)
        {
            Light& light = MakeLight(static_cast<int>(random() % 3),
                                     Vector3f(unit(random) * 20 - 10, unit(random) * 20 - 10, unit(random) * 20 - 10));
            // About one light in ten gets range 0; the others get up to 15.
            light.SetRange(unit(random) < 0.1F ? 0.0F : unit(random) * 15);
            light.SetIntensity(unit(random) * 8);
            light.SetColor(ColorRGBAf(unit(random), unit(random), unit(random), 1));
            light.SetAttenuate(unit(random) < 0.8F);
            light.SetRenderMode(static_cast<int>(random() % 3));
            // About one light in five gets mask 2, which misses the target's layer 0.
            light.SetCullingMask(unit(random) < 0.2F ? 2u : 0xFFFFFFFFu);
            light.SetSpotAngle(unit(random) * 120);
        }
        LightTarget target = CubeAtOrigin();
        // The centre moves along x between -3 and 3, and objectToWorld follows it.
        target.worldBounds.m_Center = Vector3f(unit(random) * 6 - 3, 0, 0);
        target.objectToWorld.SetTranslate(target.worldBounds.m_Center);
        // About a quarter of the rounds allow budgets up to 11; the others allow budgets up to 3.
        const int budget = static_cast<int>(random() % (random() % 4 == 0 ? 12 : 4));
        const bool hasPixelPasses = unit(random) < 0.8F;

        DumbMemoryBlock culled;
        // CullLights gives the same candidate set, so rank 0 entries can be counted as
        // always-per-pixel lights.
        const int count = m_Settings->CullLights(target, culled);
        int alwaysPixel = 0;
        for (int i = 0; i < count; ++i)
            alwaysPixel += culled.At<SortableLight>(i * sizeof(SortableLight)).rank == 0 ? 1 : 0;

        const Classified result = Classify(target, budget, hasPixelPasses);
        listed += count;
        for (const SortableLight& entry : result.entries)
            shared += entry.weight > 0.0F && entry.weight < 1.0F ? 1 : 0;
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " lights, budget " << budget);
        // Always-per-pixel lights may pass the budget, so the bound is the larger of the two.
        EXPECT_LE(result.header.pixelLightCount, std::max(budget, alwaysPixel));
        if (!hasPixelPasses)
        {
            EXPECT_EQ(result.header.pixelLightCount, 0);
        }
        EXPECT_LE(result.header.vertexLightCount, 8);
        // Shared lights take two entries, so the counts can never exceed the number of entries.
        EXPECT_LE(result.header.pixelLightCount + result.header.vertexLightCount,
                  static_cast<int>(result.entries.size()));
        for (const SortableLight& entry : result.entries)
        {
            EXPECT_GE(entry.weight, 0.0F);
            EXPECT_LE(entry.weight, 1.0F);
            // No listed light may miss the target's layer.
            EXPECT_NE(entry.light->GetCullingMask() & target.layerMask, 0u);
        }
        for (int i = 0; i < result.header.pixelLightCount; ++i)
            EXPECT_EQ(result.entries[i].kind, 0);
        for (const float channel : {result.header.foldedColor.r, result.header.foldedColor.g})
            EXPECT_TRUE(std::isfinite(channel) && channel >= 0.0F);

        // Game objects are destroyed newest first and the list is cleared, so the next round
        // starts with no lights.
        for (auto gameObject = m_GameObjects.rbegin(); gameObject != m_GameObjects.rend(); ++gameObject)
            DestroyWithComponents(*gameObject);
        m_GameObjects.clear();
    }
    // The sets were varied enough to list lights and share some between roles.
    EXPECT_GT(listed, 100);
    EXPECT_GT(shared, 5);
}
} // namespace
