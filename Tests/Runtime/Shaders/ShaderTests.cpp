/*
 * Tests the Shader asset over a device that records GL calls. They cover library start-up and the
 * built-in default parsed shader, and the fallback to it when a text fails. They also cover the
 * stored property sheets, the naming rule that depends on build settings, shadow-pass and tag
 * lookups, and SetPass errors. The rest test clearing of the current shader, static values pushed
 * to materials, the global LOD, reparsing and storing. Objects come from MakeShader, Make or
 * Track, so TearDown destroys them. TearDown also resets Brisol's current shader and pass. Tests
 * that change global state, such as the LOD limit or deleted shaders, restore it before they end.
 */
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/ShaderState.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

namespace
{
using Brisol::FastPropertyName;

// One Float property (_Shine = 0.5) and one subshader with two passes, so pass indices 0 and 1
// exist and 2 does not.
const char* const kTwoPassShader = R"(Shader "Test/TwoPasses" {
  Properties { _Shine ("Shine", Float) = 0.5 }
  SubShader { Pass { Cull Off } Pass { Cull Front } }
})";

TEST_F(ShaderAssetTest, TheFirstShaderStartsTheLibraryWithTheBaseStateAndTheDefaultShader)
{
    // Creating any shader, even one with empty text, sets up baseState and the default parsed
    // shader.
    MakeShader("");
    ASSERT_NE(Brisol::baseState, nullptr);
    EXPECT_EQ(Brisol::baseState->cullMode, kCullBack);
    EXPECT_EQ(Brisol::baseState->depthFunc, kFuncLEqual);
    EXPECT_FALSE(Brisol::baseState->lighting);
    // Fog reads its mode from the _FogMode property.
    EXPECT_EQ(Brisol::baseState->fogMode, -1);

    // The default parsed shader has one subshader with two passes. The first is lit with a grey
    // diffuse of 0.5. The second has diffuse (0.5, 0, ...), front culling and depth writes on.
    const Brisol::IntShader* fallback = Shader::GetDefaultIntShader();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetName(), "Default");
    ASSERT_EQ(fallback->GetSubShaders().size(), 1u);
    const Brisol::SubShader& subShader = *fallback->GetSubShaders()[0];
    ASSERT_EQ(subShader.GetPassCount(), 2);
    EXPECT_TRUE(subShader.GetPass(0)->lighting);
    float diffuse[4];
    subShader.GetPass(0)->diffuse.get(diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.5F);
    EXPECT_FLOAT_EQ(diffuse[1], 0.5F);
    const Brisol::Pass& second = *subShader.GetPass(1);
    second.diffuse.get(diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.5F);
    EXPECT_FLOAT_EQ(diffuse[1], 0.0F);
    EXPECT_EQ(second.cullMode, kCullFront);
    EXPECT_EQ(second.depthWrite, kDepthWriteOn);
}

TEST_F(ShaderAssetTest, ATextThatFailsLeavesTheShaderOnTheDefaultShaderWithItsStoredSheets)
{
    // Three texts that fail in different ways: no text, an unknown Cull value, and a shader with
    // no subshader.
    const struct
    {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"syntax error", "Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }"},
        {"no subshader", "Shader \"Empty\" { Fallback Off }"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        Shader* shader = MakeShader(kTwoPassShader);
        ASSERT_TRUE(shader->IsSupported());
        // A value put in the stored sheet before the failing SetScript must survive it.
        shader->GetDefaultProperties().m_Floats[FastPropertyName("_Kept")] = 3;
        // SetScript returns false for each failing text; the printed output is captured and not
        // checked.
        std::string output = CaptureStdout([&] { EXPECT_FALSE(shader->SetScript(test.text)); });
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(shader->GetIntShader(), Shader::GetDefaultIntShader());
        EXPECT_EQ(shader->GetDefaultProperties().m_Floats.count(FastPropertyName("_Kept")), 1u);
        // Draws with the default shader's two passes.
        EXPECT_TRUE(shader->SetPass(0, 0));
        EXPECT_TRUE(shader->SetPass(0, 1));
        EXPECT_EQ(Brisol::currentShader, Shader::GetDefaultIntShader());
    }
}

TEST_F(ShaderAssetTest, AParsedShaderFillsItsStoredSheetsWithTheDeclaredDefaults)
{
    // Declares a plain float, a Static colour and a 2D texture with defaults.
    Shader* shader = MakeShader(R"(Shader "Test/Sheets" {
      Properties { _Gloss ("Gloss", Float) = 0.25 _Tint ("Tint", Static Color) = (1, 0, 0, 1) _Tex ("Tex", 2D) = "white" {} }
      SubShader { Pass { } }
    })");
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_FLOAT_EQ(shader->GetDefaultProperties().m_Floats[FastPropertyName("_Gloss")], 0.25F);
    EXPECT_EQ(shader->GetDefaultProperties().m_TexEnvs.count(FastPropertyName("_Tex")), 1u);
    // Static properties land in the static sheet, not the default one.
    EXPECT_FLOAT_EQ(shader->GetStaticProperties().m_Colors[FastPropertyName("_Tint")].r, 1.0F);
    EXPECT_FLOAT_EQ(shader->GetStaticColor(FastPropertyName("_Tint")).r, 1.0F);
    // A name with no static value reads as 0.
    EXPECT_FLOAT_EQ(shader->GetStaticFloat(FastPropertyName("_Absent")), 0.0F);
}

TEST_F(ShaderAssetTest, TheNameIsTheDeclaredOneFromContentVersion2_1On)
{
    // With no build settings loaded, the declared name "Hidden/Foo" wins over the asset name
    // "Foo".
    Shader* shader = MakeShader(R"(Shader "Hidden/Foo" { SubShader { Pass { } } })", "Foo");
    EXPECT_EQ(shader->GetName(), "Hidden/Foo");
    EXPECT_EQ(shader->GetScriptClassName(), "Hidden/Foo");

    BuildSettings* settings = Make<BuildSettings>();
    PutInSlot(ManagerContext::kBuildSettings, settings);
    // Content version 2.0.2f1 gives the asset name and 2.1.0f1 gives the declared one. Each
    // version change is followed by AwakeFromLoad before the name is read.
    settings->m_Version = "2.0.2f1";
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(shader->GetName(), "Foo");
    settings->m_Version = "2.1.0f1";
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(shader->GetName(), "Hidden/Foo");

    // A text that does not parse leaves the shader on the default parsed shader, so its name is
    // "Default", not "Bar".
    Shader* failing = MakeShader("Shader \"Hidden/Bar\" {", "Bar");
    EXPECT_EQ(failing->GetName(), "Default");
}

TEST_F(ShaderAssetTest, ShadowPassesComeFromTheFirstSubShaderWithTheLightModeInAnyCase)
{
    // Tag key and value match in any case. The first subshader supplies both passes, even though
    // the second also has a shadow caster.
    Shader* shader = MakeShader(R"(Shader "Test/Shadows" {
      SubShader { Pass { Tags { "LightMode" = "ShadowCaster" } } Pass { Tags { "LIGHTMODE" = "shadowcollector" } } }
      SubShader { Pass { Tags { "LightMode" = "SHADOWCASTER" } } }
    })");
    const Brisol::IntShader& parsed = *shader->GetIntShader();
    ASSERT_EQ(parsed.GetSubShaders().size(), 2u);
    EXPECT_EQ(shader->GetShadowCasterPass(), parsed.GetSubShaders()[0]->GetPass(0));
    EXPECT_EQ(shader->GetShadowCollectorPass(), parsed.GetSubShaders()[0]->GetPass(1));
    // No pass declares the Vertex light mode, so the lookup gives null.
    EXPECT_EQ(FindLightModePass(parsed, Brisol::kLightModeVertex), nullptr);
}

TEST_F(ShaderAssetTest, SubShadersAreFoundByTagValue)
{
    Shader* shader = MakeShader(R"(Shader "Test/Tags" {
      SubShader { Tags { "RenderType" = "Opaque" } Pass { } }
      SubShader { Tags { "RenderType" = "Transparent" } Pass { } }
    })");
    // The tag key matches in any case but the value must match exactly. A missing match gives -1.
    EXPECT_EQ(shader->GetSubShaderWithTagValue("rendertype", "Transparent"), 1);
    EXPECT_EQ(shader->GetSubShaderWithTagValue("RenderType", "transparent"), -1);
    EXPECT_EQ(shader->GetSubShaderWithTagValue("Other", "Opaque"), -1);
    EXPECT_EQ(shader->GetTag("RenderType", true, "none"), "Opaque");
}

TEST_F(ShaderAssetTest, SetPassWithAPassThatDoesNotExistReturnsFalseAndReports)
{
    Shader* shader = MakeShader(kTwoPassShader);
    // Each pair misses in a different way: pass past the end, negative pass, subshader past the
    // end, negative subshader.
    const std::pair<int, int> missing[] = {{0, 2}, {0, -1}, {1, 0}, {-1, 0}};
    for (const auto& [subShader, pass] : missing)
    {
        bool applied = true;
        const std::string output = CaptureStdout([&] { applied = shader->SetPass(subShader, pass); });
        EXPECT_FALSE(applied);
        // The report names the shader, the pass and the subshader, and its text includes the path
        // of the Shader source.
        EXPECT_NE(output.find("Shader 'Test/TwoPasses' has no pass " + std::to_string(pass) + " in subshader " +
                              std::to_string(subShader)),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("Runtime/Shaders/Shader"), std::string::npos) << output;
    }
    // A valid SetPass makes this asset the current shader. Brisol's current pass then points at
    // that pass, and GetChannels refers to that pass's channels.
    EXPECT_TRUE(shader->SetPass(0, 1));
    EXPECT_EQ(Shader::s_CurrentShader, shader);
    EXPECT_EQ(Brisol::currentPass, shader->GetIntShader()->GetSubShaders()[0]->GetPass(1));
    EXPECT_EQ(&shader->GetChannels(), &Brisol::currentPass->GetChannels());
}

TEST_F(ShaderAssetTest, DestroyingTheCurrentShaderClearsIt)
{
    Shader* shader = MakeShader(kTwoPassShader);
    // The material is tracked so TearDown destroys it; its SetPass(1) makes the shader current.
    Tavik::Material* material = Track(Tavik::Material::CreateMaterial(*shader, 0));
    ASSERT_TRUE(material->SetPass(1));
    ASSERT_EQ(Shader::s_CurrentShader, shader);
    // Destroying the current shader clears every current-shader pointer and sets the subshader
    // index back to 0.
    DestroyObject(shader);
    EXPECT_EQ(Shader::s_CurrentShader, nullptr);
    EXPECT_EQ(Shader::s_CurrentSubshaderIndex, 0);
    // Nothing keeps pointing at the parsed shader or its passes.
    EXPECT_EQ(Tavik::s_CurrentShader, nullptr);
    EXPECT_EQ(Brisol::currentShader, nullptr);
    EXPECT_EQ(Brisol::currentPass, nullptr);
}

TEST_F(ShaderAssetTest, StaticValuesReachEveryUserMaterial)
{
    Shader* shader = MakeShader(R"(Shader "Test/Statics" {
      Properties { _Wave ("Wave", Static Float) = 1 _Tint ("Tint", Static Color) = (0, 1, 0, 1) }
      SubShader { Pass { } }
    })");
    // Each material made from the shader is registered as one of its users.
    Tavik::Material* first = Track(Tavik::Material::CreateMaterial(*shader, 0));
    Tavik::Material* second = Track(Tavik::Material::CreateMaterial(*shader, 0));
    EXPECT_EQ(shader->GetMaterialUsers().size(), 2u);

    // SetStaticFloat writes the asset's static sheet and every user material.
    shader->SetStaticFloat(FastPropertyName("_Wave"), 4);
    EXPECT_FLOAT_EQ(shader->GetStaticProperties().m_Floats[FastPropertyName("_Wave")], 4.0F);
    EXPECT_FLOAT_EQ(first->GetFloat(FastPropertyName("_Wave")), 4.0F);
    EXPECT_FLOAT_EQ(second->GetFloat(FastPropertyName("_Wave")), 4.0F);
    // The getters read the parsed shader's sheet, which the setters leave alone.
    EXPECT_FLOAT_EQ(shader->GetStaticFloat(FastPropertyName("_Wave")), 1.0F);

    // A float the shader has no static value for still goes to the users; a colour does not.
    shader->SetStaticFloat(FastPropertyName("_Loose"), 2);
    // A float with no static declaration still reaches the users, while an undeclared colour is
    // not added to them.
    EXPECT_FLOAT_EQ(first->GetFloat(FastPropertyName("_Loose")), 2.0F);
    shader->SetStaticColor(FastPropertyName("_LooseColor"), ColorRGBAf(1, 1, 1, 1));
    EXPECT_FALSE(first->HasProperty(FastPropertyName("_LooseColor")));
    shader->SetStaticColor(FastPropertyName("_Tint"), ColorRGBAf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(second->GetColor(FastPropertyName("_Tint")).b, 1.0F);
}

TEST_F(ShaderAssetTest, TheLevelOfDetailLimitMakesEveryShaderPickItsSubShaderAgain)
{
    Shader* shader = MakeShader(R"(Shader "Test/Lod" {
      SubShader { LOD 300 Pass { } }
      SubShader { LOD 100 Pass { } }
    })");
    // The LOD limit is global to all shaders, so the old value is saved and put back before the
    // test ends.
    const int before = Shader::GetGlobalMaximumShaderLOD();
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 0);
    // A limit of 200 excludes LOD 300, so the LOD 100 subshader becomes active; restoring the
    // limit selects index 0 again.
    Shader::SetGLobalMaximumShaderLOD(200);
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 1);
    Shader::SetGLobalMaximumShaderLOD(before);
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 0);
}

TEST_F(ShaderAssetTest, ReloadingParsesEveryShaderAgainFromItsText)
{
    Shader* shader = MakeShader(kTwoPassShader);
    Shader* failing = MakeShader("Shader \"Test/Later\" { SubShader { Pass { Cull Sideways } } }");
    ASSERT_FALSE(failing->IsSupported());
    // SetScriptDontDirty stores the new text without parsing it, so the shader stays on the
    // default parsed shader until RecreateAllShaders.
    failing->SetScriptDontDirty("Shader \"Test/Later\" { SubShader { Pass { } } }");

    std::vector<int32_t> ids;
    // Parsed shaders are dropped and marked for parsing, while a shader already on the default
    // keeps that pointer. ids records what RecreateAllShaders must rebuild.
    Shader::DeleteAllShaders(ids);
    EXPECT_EQ(shader->GetIntShader(), nullptr);
    EXPECT_TRUE(shader->NeedsParsing());
    EXPECT_EQ(failing->GetIntShader(), Shader::GetDefaultIntShader());
    Shader::RecreateAllShaders(ids);

    // Recreating parses each shader from its current text, so the one that failed before now
    // succeeds.
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_FALSE(shader->NeedsParsing());
    EXPECT_EQ(shader->GetIntShader()->GetName(), "Test/TwoPasses");
    EXPECT_TRUE(failing->IsSupported());
    EXPECT_EQ(Shader::GetDefault()->GetIntShader(), Shader::GetDefaultIntShader());

    // A full reload parses again and leaves the shader supported.
    Shader::ReloadAllShaders();
    EXPECT_TRUE(shader->IsSupported());
}

TEST_F(ShaderAssetTest, TheDefaultShaderIsMadeOnceAndHidden)
{
    Shader* shader = Shader::GetDefault();
    EXPECT_EQ(Shader::GetDefault(), shader);
    // The default shader asset is made once, so both calls return one pointer. It has hide flags
    // 13, is not supported and is named "Default".
    EXPECT_EQ(shader->GetHideFlags(), 13);
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetName(), "Default");
}

TEST_F(ShaderAssetTest, StoredShadersKeepTheirTextAndSheetsAndParseWhenTheyAwake)
{
    Shader* authored = MakeShader(kTwoPassShader, "TwoPasses");
    // A value put only in the static sheet, so the round trip shows the sheet is stored.
    authored->GetStaticProperties().m_Floats[FastPropertyName("_Stored")] = 7;
    std::vector<uint8_t> stored;
    WriteObjectToVector(*authored, stored);

    Shader* loaded = Track(new Shader(kCreateObjectDefault));
    // Reading alone leaves the shader unparsed; AwakeFromLoad parses it. The text and static sheet
    // come from the stored bytes, while _Shine is filled by that parse.
    ReadObjectFromVector(*loaded, stored);
    EXPECT_FALSE(loaded->IsSupported());
    loaded->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(loaded->IsSupported());
    EXPECT_EQ(loaded->GetScript(), kTwoPassShader);
    EXPECT_FLOAT_EQ(loaded->GetStaticProperties().m_Floats[FastPropertyName("_Stored")], 7.0F);
    EXPECT_FLOAT_EQ(loaded->GetDefaultProperties().m_Floats[FastPropertyName("_Shine")], 0.5F);
}
} // namespace
