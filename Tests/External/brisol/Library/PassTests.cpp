/*
 * Tests how a pass turns its tags into packed options, which vertex channels it binds for its
 * texture stages, and how it clones and is shared by reference. Also tests how UsePass text
 * resolves to passes of another shader and what applying a pass sends to a recording device. The
 * option word is read as three fields: the light texture count mask from bit 24 up, the light mode
 * in bits 16 to 23 and required options in the low 16 bits. Tests that set the global
 * currentShader to null put the earlier value back at the end; others use CurrentShaderScope or
 * ShaderTableScope.
 */
#include "External/brisol/Library/Pass.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "Tests/External/brisol/Library/ShaderTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Brisol::FastPropertyName;
using Brisol::Pass;
using Brisol::UsePass;

// Builds a fresh pass with the given tags and runs SetupPassOptions while capturing what it
// prints. The printed text is handed back through output only when a pointer is given.
uint32_t OptionsFor(const std::vector<std::pair<std::string, std::string>>& tags, std::string* output = nullptr)
{
    Pass pass;
    for (const auto& [name, value] : tags)
        pass.GetTags()[name] = value;
    const std::string printed = CaptureStdout([&] { pass.SetupPassOptions(); });
    if (output != nullptr)
        *output = printed;
    return pass.GetPassOptions();
}

TEST(PassOptions, WithoutTagsAnyLightTextureCountAndVertexOrNone)
{
    // With no tags the texture count mask is 7, so counts 0, 1 and 2 are all allowed, and the
    // light mode field is 1.
    EXPECT_EQ(OptionsFor({}), 7u << 24 | 1u << 16);
}

TEST(PassOptions, LightModesAreMatchedWithoutRegardToCase)
{
    // The tag key is found in any case, as LightMode, LIGHTMODE and lightmode, and the lower-case
    // value pixel is still recognised.
    EXPECT_EQ(OptionsFor({{"LightMode", "pixel"}}) >> 16 & 0xFF, 4u);
    EXPECT_EQ(OptionsFor({{"LIGHTMODE", "ShadowCaster"}}) >> 16 & 0xFF, 10u);
    EXPECT_EQ(OptionsFor({{"lightmode", "Always"}}) >> 16 & 0xFF, 9u);
    std::string output;
    // An unknown mode is reported with the pass source location and leaves the field at 2, not at
    // the default 1.
    EXPECT_EQ(OptionsFor({{"LightMode", "Sometimes"}}, &output) >> 16 & 0xFF, 2u);
    EXPECT_NE(output.find("Invalid lightMode: Sometimes (Filename: External/brisol/Library/pass Line: 264)"),
              std::string::npos);
}

TEST(PassOptions, LightTextureCountsAreAMaskOfTheDigits)
{
    // Each digit d sets bit d of the mask: "02" gives 1 + 4 = 5, and "012" gives 7.
    EXPECT_EQ(OptionsFor({{"LightTexCount", "02"}}) >> 24, 5u);
    EXPECT_EQ(OptionsFor({{"LightTexCount", "012"}}) >> 24, 7u);
    std::string output;
    // Any other digit is reported and clears the whole mask to 0.
    EXPECT_EQ(OptionsFor({{"LIGHTTEXCOUNT", "3"}}, &output) >> 24, 0u);
    EXPECT_NE(output.find("Invalid character in LightTexCount - must be 0, 1, or 2 (Filename: "
                          "External/brisol/Library/pass Line: 293)"),
              std::string::npos);
}

TEST(PassOptions, SoftVegetationIsFoundInTheRequiredOptions)
{
    // The soft vegetation flag is found in any case and among other words of the tag value; an
    // unrelated word leaves it clear.
    EXPECT_EQ(OptionsFor({{"RequireOptions", "softvegetation"}}) & 0xFFFF, 1u);
    EXPECT_EQ(OptionsFor({{"RequireOptions", "Foo SoftVegetation"}}) & 0xFFFF, 1u);
    EXPECT_EQ(OptionsFor({{"RequireOptions", "Other"}}) & 0xFFFF, 0u);
}

Brisol::TextureBinding* StageOf(const char* textureName)
{
    // Makes a heap stage that names only its texture property; every other field keeps its
    // default.
    Brisol::TextureBinding* binding = new Brisol::TextureBinding();
    binding->textureName = FastPropertyName(textureName).index;
    return binding;
}

TEST(PassChannels, DefaultBindingsFollowLightingColourMaterialAndStages)
{
    // With no current shader, two plain stages both read texture coordinates from TexCoord0 while
    // normal and colour stay unbound. Lighting with a colour material adds normal and colour.
    Brisol::IntShader* previous = Brisol::currentShader;
    Brisol::currentShader = nullptr;
    Pass pass;
    pass.SetTexEnvs({StageOf("_DefaultsA"), StageOf("_DefaultsB")});
    Brisol::ChannelAssigns out;
    bool requiresRenderTexture = false;
    // When the pass has no bindings yet, CollectChannels fills out with the default bindings.
    pass.CollectChannels(out, requiresRenderTexture);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelTexCoord0);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompNormal), -1);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompColor), -1);
    EXPECT_FALSE(requiresRenderTexture);

    Pass lit;
    lit.lighting = true;
    lit.colorMaterial = kColorMatAmbientAndDiffuse;
    // BuildDefaultChannels writes into the pass's own channels, which are read back directly here.
    lit.BuildDefaultChannels();
    EXPECT_EQ(lit.channels.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    EXPECT_EQ(lit.channels.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);
    // The global is restored by hand, so nothing above may return early; all checks here are
    // EXPECT.
    Brisol::currentShader = previous;
}

TEST(PassChannels, TexGenStagesTakeNormalsOrNothing)
{
    // The scope installs a current shader whose property sheet supplies each stage's texgen mode.
    CurrentShaderScope scope;
    scope.properties.GetOrCreateTexEnvProperty(FastPropertyName("_GenSphere")).texEnv->SetTexGen(kTexGenSphereMap);
    scope.properties.GetOrCreateTexEnvProperty(FastPropertyName("_GenObject")).texEnv->SetTexGen(kTexGenObject);
    Pass pass;
    pass.SetTexEnvs({StageOf("_GenSphere"), StageOf("_GenObject")});
    pass.BuildDefaultChannels();
    // With sphere-map and object texgen on the two stages, normals are bound and neither stage
    // takes a texture coordinate.
    EXPECT_EQ(pass.channels.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    EXPECT_EQ(pass.channels.GetSourceForTarget(kVertexCompTexCoord0), -1);
    EXPECT_EQ(pass.channels.GetSourceForTarget(kVertexCompTexCoord1), -1);
}

TEST(PassChannels, GenericTexCoordGoesToStagesWithoutTexGen)
{
    CurrentShaderScope scope;
    scope.properties.GetOrCreateTexEnvProperty(FastPropertyName("_BoundPlain"));
    scope.properties.GetOrCreateTexEnvProperty(FastPropertyName("_BoundSphere")).texEnv->SetTexGen(kTexGenSphereMap);
    Pass pass;
    pass.SetTexEnvs({StageOf("_BoundPlain"), StageOf("_BoundSphere")});
    // Binds TexCoord0 to the generic texcoord target, which CollectChannels hands out to the
    // stages.
    pass.channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    pass.channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord);
    Brisol::ChannelAssigns out;
    bool requiresRenderTexture = false;
    pass.CollectChannels(out, requiresRenderTexture);
    // Only the stage without texgen receives the coordinate. The generic target is then gone from
    // both out and the pass's own channels.
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord1), -1);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord), -1);
    EXPECT_EQ(pass.channels.GetSourceForTarget(kVertexCompTexCoord), -1);
}

TEST(Pass, CloneCopiesStateAndStagesButNotTheName)
{
    Pass pass;
    pass.SetName("base");
    pass.cullMode = kCullFront;
    pass.SetTexEnvs({StageOf("_CloneTex")});
    pass.GetTags()["LIGHTMODE"] = "Pixel";
    pass.SetupPassOptions();
    // The clone keeps render state and stages but starts with no name and with options of 0, even
    // though the source's options were set up. It also holds one reference of its own, which
    // Release drops.
    Pass* clone = pass.Clone();
    EXPECT_EQ(clone->GetName(), "");
    EXPECT_EQ(clone->cullMode, kCullFront);
    ASSERT_EQ(clone->GetTexEnvs().size(), 1u);
    EXPECT_EQ(clone->GetTexEnvs()[0].textureName, FastPropertyName("_CloneTex").index);
    EXPECT_EQ(clone->GetPassOptions(), 0u);
    EXPECT_EQ(clone->GetReferenceCount(), 1);
    clone->Release();
}

// A pass that says when it is destroyed.
struct WatchedPass : Pass
{
    // Points to a flag owned by the test, which must outlive the pass.
    bool* destroyed;
    explicit WatchedPass(bool* flag) : destroyed(flag) {}
    ~WatchedPass() override { *destroyed = true; }
};

TEST(Pass, SharedPassIsDestroyedWithItsLastReference)
{
    bool destroyed = false;
    WatchedPass* pass = new WatchedPass(&destroyed);
    pass->SetName("shared");
    // Making the pass current lets the test see that its destruction clears currentPass.
    Brisol::currentPass = pass;
    // A PassReference adds a reference to the pass it wraps and reads its name back upper-cased,
    // so the count is 2 and the name is SHARED.
    UsePass::PassReference* reference = new UsePass::PassReference(pass);
    EXPECT_EQ(reference->GetName(), "SHARED");
    EXPECT_EQ(pass->GetReferenceCount(), 2);
    pass->Release();
    EXPECT_FALSE(destroyed);
    // The creator's Release left the pass alive; this Release drops the last reference, which
    // destroys the pass.
    reference->Release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Brisol::currentPass, nullptr);
}

TEST(UsePass, TextWithoutSeparatorIsAParseError)
{
    ShaderTableScope lookup;
    // Text with no slash, or with nothing before the slash, cannot be split into a shader name and
    // a pass name.
    for (const char* text : {"NoSlashHere", "/PASS"})
    {
        UsePass usePass(text);
        std::vector<Pass*> out;
        const std::string output = CaptureStdout([&] { EXPECT_FALSE(usePass.ResolveUsePasses(out)); });
        EXPECT_NE(output.find(std::string("Brisol error: UsePass: unable to separate shader/passname part in '") +
                              text + "'"),
                  std::string::npos);
    }
    // A parse failure stops before any shader is looked up.
    EXPECT_TRUE(lookup.table.lookups.empty());
}

TEST(UsePass, ReferencesTheNamedPassesOfTheFirstSubShader)
{
    ShaderTableScope lookup;
    Brisol::IntShader other;
    Brisol::SubShader* subShader = new Brisol::SubShader(Brisol::ShaderState());
    Pass* named = new Pass();
    named->SetName("Pass");
    Pass* unnamed = new Pass();
    subShader->AddPass(named);
    subShader->AddPass(unnamed);
    other.AddSubShader(subShader);
    // ShaderTableScope answers lookups from table.shaders and records each name asked for. This
    // shader has one subshader holding a pass named Pass and an unnamed pass.
    lookup.table.shaders["Folder/Name"] = &other;

    UsePass upper("Folder/Name/PASS");
    std::vector<Pass*> out;
    // The text is split at its last slash, so the shader part is Folder/Name and the pass part is
    // PASS.
    EXPECT_TRUE(upper.ResolveUsePasses(out));
    EXPECT_EQ(lookup.table.lookups, std::vector<std::string>{"Folder/Name"});
    ASSERT_EQ(out.size(), 1u);
    auto* reference = dynamic_cast<UsePass::PassReference*>(out[0]);
    ASSERT_NE(reference, nullptr);
    // The result is a reference wrapping the named pass, not the pass itself, and it holds one
    // more count on that pass.
    EXPECT_EQ(reference->GetReferencedPass(), named);
    EXPECT_EQ(named->GetReferenceCount(), 2);
    out[0]->Release();

    UsePass lower("Folder/Name/pass");
    // PASS matched the pass named Pass, but pass matches none. out still held the released
    // reference, so ResolveUsePasses must empty it first for this check to pass; finding no pass
    // still returns true.
    EXPECT_TRUE(lower.ResolveUsePasses(out));
    EXPECT_TRUE(out.empty());

    UsePass missing("Missing/PASS");
    // A shader that is not found makes the call fail.
    EXPECT_FALSE(missing.ResolveUsePasses(out));

    // Long shader names are looked up whole.
    const std::string longName(300, 'S');
    UsePass longText((longName + "/PASS").c_str());
    EXPECT_FALSE(longText.ResolveUsePasses(out));
    EXPECT_EQ(lookup.table.lookups.back(), longName);
}

TEST(UsePass, PlaceholderDrawsNothing)
{
    UsePass usePass("A/B");
    // A UsePass never applies, reports itself unsupported, and clones to another UsePass with the
    // same text.
    EXPECT_FALSE(usePass.ApplyPass());
    EXPECT_FALSE(usePass.IsPassSupported());
    Pass* clone = usePass.Clone();
    ASSERT_NE(dynamic_cast<UsePass*>(clone), nullptr);
    EXPECT_EQ(static_cast<UsePass*>(clone)->GetText(), "A/B");
    clone->Release();
}

TEST(UsePass, ReferenceForwardsTagsAndOptionsReadThem)
{
    Pass* pass = new Pass();
    pass->GetTags()["LIGHTMODE"] = "PixelOnly";
    UsePass::PassReference reference(pass);
    // Tags are read from the referenced pass, and the key LightMode finds the entry stored as
    // LIGHTMODE.
    EXPECT_EQ(reference.GetTags().at("LightMode"), "PixelOnly");
    // Options set up through the reference land on the reference, so the referenced pass keeps
    // options of 0.
    reference.SetupPassOptions();
    EXPECT_EQ(reference.GetLightMode(), Brisol::kLightModePixelOnly);
    EXPECT_EQ(pass->GetPassOptions(), 0u);
    pass->Release();
}

using PassApplyTest = RecordedDeviceTest;

TEST_F(PassApplyTest, ApplyingMakesThePassCurrentAndDisablesUnusedUnits)
{
    Brisol::IntShader* previous = Brisol::currentShader;
    Brisol::currentShader = nullptr;
    Pass pass;
    ASSERT_TRUE(pass.IsPassSupported());
    // Unit 0 on, so that the pass without stages has something to switch off.
    device->SetTexture(0, 5, kTexDim2D, false);
    // Clearing the record leaves only the calls made by ApplyPass.
    gl.Clear();
    EXPECT_TRUE(pass.ApplyPass());
    EXPECT_EQ(Brisol::currentPass, &pass);
    const std::vector<GLCall> calls = gl.Take();
    // Only the tail is compared, which is where unused texture units are switched off.
    const std::vector<GLCall> tail(calls.end() - 3, calls.end());
    const std::vector<GLCall> expected = {Call("glActiveTexture", {GL_TEXTURE0}), Call("glDisable", {GL_TEXTURE_2D}),
                                          Call("glActiveTexture", {GL_TEXTURE0})};
    EXPECT_EQ(tail, expected);
    Brisol::currentShader = previous;
}

TEST_F(PassApplyTest, StagesTheDeviceCannotDrawMakeThePassUnsupported)
{
    Brisol::IntShader* previous = Brisol::currentShader;
    Brisol::currentShader = nullptr;
    Pass three;
    // Three stages are more than this device draws, so the pass is unsupported and its texture set
    // is invalid.
    three.SetTexEnvs({StageOf("_A"), StageOf("_B"), StageOf("_C")});
    EXPECT_FALSE(three.IsPassSupported());
    EXPECT_FALSE(three.GetSetTextures().IsValid());

    Pass lerpKind;
    Brisol::TextureBinding* stage = StageOf("_A");
    stage->colorCombiner = 0x0100A100; // three-operand form of kind 1
    lerpKind.SetTexEnvs({stage});
    EXPECT_FALSE(lerpKind.IsPassSupported());

    Pass interpolate;
    Brisol::TextureBinding* lerp = StageOf("_A");
    lerp->colorCombiner = 0x01008102; // three-operand interpolation
    interpolate.SetTexEnvs({lerp});
    // Of the two three-operand combiners, the interpolation is accepted and the other kind is not.
    EXPECT_TRUE(interpolate.IsPassSupported());

    Pass constantBlend;
    // A constant-alpha blend factor alone makes a pass unsupported.
    constantBlend.srcBlend = kBlendConstantAlpha;
    EXPECT_FALSE(constantBlend.IsPassSupported());
    Brisol::currentShader = previous;
}

TEST_F(PassApplyTest, CubeMapPropertiesCannotBeShown)
{
    CurrentShaderScope scope;
    TexEnvProperty cube;
    cube.dimension = kTexDimCUBE;
    cube.declaredDimension = kTexDimCUBE;
    Brisol::PropertySheet::TexEnvProperty record;
    record.texEnv = new Brisol::TexEnv(cube);
    // The property is stored directly in the current shader's sheet, so the stage resolves to a
    // cube texture and the pass is unsupported.
    scope.properties.StoreTexEnvProperty(FastPropertyName("_PassCube"), record);
    Pass pass;
    pass.SetTexEnvs({StageOf("_PassCube")});
    EXPECT_FALSE(pass.IsPassSupported());
}
} // namespace
