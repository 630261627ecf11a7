/*
 * Tests for shader-text parsing. Each test parses a text through ParseShader and checks what the
 * parser builds: the fields of subshaders and passes, declared properties, recorded parse errors
 * and the parser's global state. SetUp installs ParsingShaderTable as the engine's shader service,
 * so the Fallback and UsePass names met during a parse are looked up there. The table parses each
 * named text on demand and records every lookup. The fixture owns every shader it parses,
 * including null results, until the test ends.
 */
#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolParseShader.h"
#include "External/brisol/Library/BrisolParseText.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/PropertyInfo.h"
#include "External/brisol/Library/RenderTexturePasses.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Brisol;

namespace
{

// Shaders found by name are parsed from their texts on first use, like stored shaders: while a shader's
// own text is being parsed, a lookup of its name finds nothing yet.
struct ParsingShaderTable final : ShaderServices
{
    // The source text for each name a lookup may parse; a test fills it before parsing the shader
    // that refers to that name.
    std::map<std::string, std::string> texts;
    // Owns each shader a lookup has parsed, so a repeated lookup returns the same object. A failed
    // parse is stored too, as a null entry, so the next lookup of that name returns null without
    // parsing again.
    std::map<std::string, std::unique_ptr<IntShader>> parsed;
    // Names whose text is being parsed right now. A lookup for one of them returns null, and that
    // is what ends fallback cycles.
    std::set<std::string> parsing;
    // Every name asked for, in order, whether it was found or not.
    std::vector<std::string> lookups;

    // Does nothing, so no shader other than the ones the tests parse is created.
    void CreateDefaultShader() override {}
    // Records the name first, then returns an already-parsed shader, or null if the name has no
    // text or is being parsed; otherwise it parses the text and keeps the result.
    IntShader* FindBrisolShader(const std::string& name) override
    {
        lookups.push_back(name);
        if (const auto found = parsed.find(name); found != parsed.end())
            return found->second.get();
        const auto text = texts.find(name);
        if (text == texts.end() || parsing.count(name) != 0)
            return nullptr;
        // The name is marked before the parse and cleared after it, so that a lookup of it from
        // inside this parse returns null instead of recursing. In FallbackCyclesEnd, A falls back
        // to B and B falls back to A, so the third lookup finds A in this set.
        parsing.insert(name);
        IntShader* shader = ParseShader(text->second.c_str());
        parsing.erase(name);
        // Stored even when ParseShader returned null; see the parsed field.
        parsed[name].reset(shader);
        return shader;
    }
};

class ParseShaderTest : public ::testing::Test
{
protected:
    // Every test parses against GLES caps, and all name lookups made during a parse reach m_Table.
    void SetUp() override
    {
        gGraphicsCaps.InitGLES();
        InitBrisol();
        GetEngineServices().shaders = &m_Table;
    }

    // Parses, keeping the shader for the test.
    IntShader* Parse(const std::string& text)
    {
        // ParseShader returns a raw pointer that may be null; the unique_ptr makes the fixture
        // free it after the test, and null entries are kept as well.
        m_Shaders.emplace_back(ParseShader(text.c_str()));
        return m_Shaders.back().get();
    }

    // Neither index is checked, so callers assert that the shader is non-null before calling this.
    static Pass& FirstPass(IntShader& shader, int subShader = 0) { return *shader.GetSubShaders()[subShader]->GetPass(0); }

    ScopedEngineServices m_Saved;
    ParsingShaderTable m_Table;
    std::vector<std::unique_ptr<IntShader>> m_Shaders;
};

// Commands in Category and SubShader reach every pass below them unless the pass sets its own: the
// first pass's Cull Off gives 0, while the second pass keeps the category's Front (1).
TEST_F(ParseShaderTest, NestedBlocksInheritEveryCommandBeforeThem)
{
    IntShader* shader = Parse("Shader \"Inherit\" { Category { Cull Front Lighting On ZWrite Off "
                              "SubShader { Blend SrcAlpha OneMinusSrcAlpha ZTest Greater "
                              "Pass { Cull Off } Pass { } } } }");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetName(), "Inherit");
    const SubShader& subShader = *shader->GetSubShaders()[0];
    // The subshader itself also holds the values it inherited from the category.
    EXPECT_EQ(subShader.cullMode, 1);
    EXPECT_TRUE(subShader.lighting);
    const Pass& first = *subShader.GetPass(0);
    const Pass& second = *subShader.GetPass(1);
    EXPECT_EQ(first.cullMode, 0);
    EXPECT_EQ(second.cullMode, 1);
    for (const Pass* pass : {&first, &second})
    {
        EXPECT_TRUE(pass->lighting);
        EXPECT_EQ(pass->depthWrite, 0);
        // SrcAlpha and OneMinusSrcAlpha are 5 and 10, and Greater below is 5: the values the
        // scanner gives those words.
        EXPECT_EQ(pass->srcBlend, 5);
        EXPECT_EQ(pass->dstBlend, 10);
        EXPECT_EQ(pass->depthFunc, 5);
    }
}

TEST_F(ParseShaderTest, BuiltInDefaultShaderText)
{
    IntShader* shader = Parse("Shader \"Default\" { SubShader { Lighting on Material { Ambient (.5,.5,.5,1) "
                              "Diffuse (.5,.5,.5,1) Specular (.1,.1,.1) } Pass {} Pass { Material {Diffuse (.5,0,0)} "
                              "Cull Front ZWrite On }}}");
    ASSERT_NE(shader, nullptr);
    const SubShader& subShader = *shader->GetSubShaders()[0];
    ASSERT_EQ(subShader.GetPassCount(), 2);
    // get copies out all four components.
    float diffuse[4];
    float ambient[4];
    float specular[4];
    subShader.GetPass(1)->diffuse.get(diffuse);
    subShader.GetPass(1)->ambient.get(ambient);
    subShader.GetPass(0)->specular.get(specular);
    EXPECT_EQ(diffuse[0], 0.5f);
    EXPECT_EQ(diffuse[1], 0.0f);
    EXPECT_EQ(diffuse[3], 1.0f); // three components get the fourth 1
    EXPECT_EQ(ambient[0], 0.5f); // inherited, the Material block of the pass leaves it
    EXPECT_FLOAT_EQ(specular[2], 0.1f);
    EXPECT_EQ(specular[3], 1.0f);
    EXPECT_EQ(subShader.GetPass(1)->cullMode, 1);
    EXPECT_EQ(subShader.GetPass(1)->depthWrite, 1);
    EXPECT_TRUE(subShader.GetPass(0)->lighting);
}

TEST_F(ParseShaderTest, TextureStagesCarryTheirCombinerWords)
{
    IntShader* shader = Parse("Shader \"Stages\" { SubShader { Pass { "
                              "SetTexture [_MainTex] { combine texture * primary double } "
                              "SetTexture [_Detail] { constantColor (1, 0, 0, .5) matrix [_Rot] "
                              "combine previous lerp (texture) constant, texture } } } }");
    ASSERT_NE(shader, nullptr);
    // One TextureBinding per SetTexture, in text order.
    const std::vector<TextureBinding>& stages = FirstPass(*shader).GetTexEnvs();
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].textureName, FastPropertyName("_MainTex").index);
    // The combiners are compared as the exact packed words the parser produces. One expression
    // without a comma sets both words alike.
    EXPECT_EQ(stages[0].colorCombiner, 0x02010103u);
    EXPECT_EQ(stages[0].alphaCombiner, 0x02010103u);
    // -1 marks a stage with no matrix.
    EXPECT_EQ(stages[0].matrixName, -1);
    EXPECT_FALSE(stages[0].hasConstantColor);
    // The part after the comma gives the alpha combiner its own expression, so the two words of
    // this stage differ.
    EXPECT_EQ(stages[1].colorCombiner, 0x01008102u);
    EXPECT_EQ(stages[1].alphaCombiner, 0x01050004u);
    EXPECT_EQ(stages[1].matrixName, FastPropertyName("_Rot").index);
    EXPECT_TRUE(stages[1].hasConstantColor);
    float constant[4];
    stages[1].constantColor.get(constant);
    EXPECT_EQ(constant[3], 0.5f);
}

TEST_F(ParseShaderTest, FogBlockWithAModeProperty)
{
    IntShader* shader = Parse("Shader \"Fog\" { SubShader { Fog { Color (1, 1, 1, 1) } "
                              "Pass { Fog { Mode [_FogMode] Range 2, [_End] } Lighting On } } }");
    ASSERT_NE(shader, nullptr);
    const Pass& pass = FirstPass(*shader);
    // A property given to Mode leaves fogMode at -1 and puts the property in fogModeValue instead.
    EXPECT_EQ(pass.fogMode, -1);
    EXPECT_TRUE(pass.fogModeValue.IsProperty());
    EXPECT_EQ(pass.fogModeValue.GetPropertyIndex(), FastPropertyName("_FogMode").index);
    // Range accepts a number and a property side by side.
    EXPECT_EQ(pass.fogStart.ToFloat(), 2.0f);
    EXPECT_EQ(pass.fogEnd.GetPropertyIndex(), FastPropertyName("_End").index);
    float colour[4];
    pass.fogColor.get(colour);
    EXPECT_EQ(colour[0], 1.0f); // from the subshader's Fog block
}

TEST_F(ParseShaderTest, CommandsWriteTheirFields)
{
    IntShader* shader = Parse("Shader \"Commands\" { SubShader { Pass { AlphaTest GEqual [_Cutoff] ColorMask RGB "
                              "Blend Off SeparateSpecular On ShadeModel Flat ColorMaterial Emission "
                              "Offset -1, 2 LOD 301.7 TexCount 9 AlphaToMask On Name \"Base\" "
                              "Tags { \"LightMode\" = \"Always\" \"lightmode\" = \"Vertex\" } } } }");
    ASSERT_NE(shader, nullptr);
    const Pass& pass = FirstPass(*shader);
    // GEqual is 7, RGB is 14 (the scanner's mask value) and Blend Off gives source 1 and
    // destination 0.
    EXPECT_EQ(pass.alphaFunc, 7);
    EXPECT_EQ(pass.alphaRef.GetPropertyIndex(), FastPropertyName("_Cutoff").index);
    EXPECT_EQ(pass.colorMask, 14);
    EXPECT_EQ(pass.srcBlend, 1);
    EXPECT_EQ(pass.dstBlend, 0);
    EXPECT_TRUE(pass.separateSpecular);
    EXPECT_EQ(pass.shadeModel, 1);
    // Emission is 4, the value the scanner gives it after ColorMaterial.
    EXPECT_EQ(pass.colorMaterial, 4);
    EXPECT_EQ(pass.offsetFactor.ToFloat(), -1.0f);
    EXPECT_EQ(pass.offsetUnits.ToFloat(), 2.0f);
    // LOD truncates 301.7 to 301.
    EXPECT_EQ(pass.lod, 301);
    EXPECT_TRUE(pass.alphaToMask);
    // Pass names are stored upper-case.
    EXPECT_EQ(pass.GetName(), "BASE");
    // "LightMode" and "lightmode" count as one key, so tag keys ignore case.
    ASSERT_EQ(pass.GetTags().size(), 1u);
    EXPECT_EQ(pass.GetTags().begin()->second, "Vertex"); // a repeated key in one block keeps the last value
}

TEST_F(ParseShaderTest, DeclaredPropertiesReachTheShader)
{
    IntShader* shader = Parse("Shader \"Props\" { Properties { _Color (\"Main\", Color) = (1, .5, .25) "
                              "_Shine (\"Shine\", Range (0, 1)) = 0.5 _Glob (\"G\", Static Float) = 3 "
                              "_MainTex (\"Base\", 2D) = \"white\" { TexGen SphereMap } "
                              "_Cube (\"Cube\", Cube) = \"black\" { Matrix [_Rot] } } SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr);
    // Five properties are declared, but the Static one goes only to the static list, so the list
    // here has four and declared[2] is _MainTex.
    const auto& declared = shader->GetDeclaredProperties()->GetProperties();
    ASSERT_EQ(declared.size(), 4u);
    EXPECT_EQ(declared[0]->type, PropertyInfo::kColor);
    // A colour written with three components gets 1 as its fourth.
    EXPECT_EQ(declared[0]->values[3], 1.0f);
    EXPECT_EQ(declared[1]->type, PropertyInfo::kRange);
    // For a Range, the default is in values[0] and the upper bound in values[2].
    EXPECT_EQ(declared[1]->values[0], 0.5f);
    EXPECT_EQ(declared[1]->values[2], 1.0f);
    ASSERT_EQ(declared[2]->type, PropertyInfo::kTexture);
    // The block after a texture property's default name sets the texture's options, such as TexGen
    // here and Matrix for _Cube.
    EXPECT_EQ(declared[2]->texEnv->texGen, kTexGenSphereMap);
    EXPECT_EQ(declared[2]->texEnv->dimension, kTexDim2D);
    EXPECT_EQ(declared[2]->texEnv->declaredDimension, kTexDim2D);
    EXPECT_EQ(declared[2]->texEnv->defaultTextureName, FastPropertyName("white").index);
    EXPECT_TRUE(declared[3]->texEnv->hasMatrix);
    EXPECT_EQ(declared[3]->texEnv->matrixName, FastPropertyName("_Rot").index);
    EXPECT_EQ(declared[3]->texEnv->dimension, kTexDimCUBE);
    ASSERT_EQ(shader->GetDeclaredStaticProperties()->GetProperties().size(), 1u);
    // The declared default also becomes the shader's own value of the property.
    EXPECT_EQ(shader->GetFloat(FastPropertyName("_Shine")), 0.5f);
}

TEST_F(ParseShaderTest, ChannelBindingsAndTheirRefusal)
{
    IntShader* shader = Parse("Shader \"Bind\" { SubShader { Pass { BindChannels { Bind \"vertex\", vertex "
                              "Bind \"texcoord\", texcoord0 } } } }");
    ASSERT_NE(shader, nullptr);
    const ChannelAssigns& channels = shader->GetSubShaders()[0]->GetPass(0)->channels;
    // Each Bind maps a source channel to a target.
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);

    // A refused pair is a parse error: the text is rejected after the parse.
    EXPECT_EQ(Parse("Shader \"BadBind\" { SubShader { Pass { BindChannels { Bind \"normal\", texcoord0 } } } }"),
              nullptr);
    bool reported = false;
    for (const ParseError& error : GetParseErrors())
        reported |= error.message.find("Invalid channel binding (NORMAL to 5)") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(ParseShaderTest, FallbackOffWithoutSubshadersFailsSilently)
{
    // Fallback Off with no subshader still fails, but prints no "no subshaders" message.
    const std::string quiet =
        CaptureStdout([&] { EXPECT_EQ(Parse("Shader \"OnlyOff\" { Fallback Off }"), nullptr); });
    EXPECT_EQ(quiet.find("no subshaders"), std::string::npos);
    const std::string loud = CaptureStdout([&] { EXPECT_EQ(Parse("Shader \"Nothing\" { }"), nullptr); });
    EXPECT_NE(loud.find("Shader 'Nothing': no subshaders can run on this graphics card"), std::string::npos);
    // The empty shader's message is also recorded as a parse error with kind 6 and line -1.
    bool kindSix = false;
    for (const ParseError& error : GetParseErrors())
        kindSix |= error.message == "Shader 'Nothing': no subshaders can run on this graphics card" &&
                   error.kind == 6 && error.line == -1;
    EXPECT_TRUE(kindSix);
}

TEST_F(ParseShaderTest, ProgramOnlyTextHasNoSubshader)
{
    // A Program block alone produces no subshader, so there is no shader.
    EXPECT_EQ(Parse("Program \"p\" { SubProgram \"opengl\" { \"!!ARBfp1.0\" } }"), nullptr);
}

TEST_F(ParseShaderTest, ScriptPassWithoutNameFails)
{
    // A ScriptPass without ScriptName rejects the whole shader, even though a valid Pass follows.
    EXPECT_EQ(Parse("Shader \"Script\" { SubShader { ScriptPass { } Pass { } } }"), nullptr);
}

TEST_F(ParseShaderTest, GrabAndOffscreenPassesTakeTheirOptions)
{
    IntShader* shader = Parse("Shader \"R2T\" { SubShader { Cull Front GrabPass { TextureSize 64.7 BorderScale 2 } "
                              "OffscreenPass { TextureScale 0.25 TextureName \"_Mine\" ClearColor (1, 0, 0, 1) "
                              "ClearDepth Cull Back } } }");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetSubShaders()[0]->GetPassCount(), 2);
    auto* grab = dynamic_cast<GrabPass*>(&FirstPass(*shader));
    ASSERT_NE(grab, nullptr);
    // TextureSize truncates 64.7 to 64; without TextureName the grab pass uses _GrabTexture.
    EXPECT_EQ(grab->GetTextureSize(), 64);
    EXPECT_FLOAT_EQ(grab->GetBorderScale().ToFloat(), 2.0F);
    EXPECT_STREQ(grab->GetTextureName().GetName(), "_GrabTexture");
    // Render-texture slots are numbered 0, 1 in order of the passes in the subshader.
    EXPECT_EQ(grab->GetRenderTextureSlot(), 0);
    // The grab pass inherits the subshader's Cull Front (1); the offscreen pass's own Cull Back
    // gives 2.
    EXPECT_EQ(grab->cullMode, 1);
    auto* offScreen = dynamic_cast<OffScreenPass*>(shader->GetSubShaders()[0]->GetPass(1));
    ASSERT_NE(offScreen, nullptr);
    // Only a scale was given, so the size stays 0.
    EXPECT_EQ(offScreen->GetTextureSize(), 0);
    EXPECT_FLOAT_EQ(offScreen->GetTextureScale(), 0.25F);
    EXPECT_STREQ(offScreen->GetTextureName().GetName(), "_Mine");
    EXPECT_TRUE(offScreen->GetClearColorFlag());
    EXPECT_TRUE(offScreen->GetClearDepth());
    EXPECT_EQ(offScreen->GetRenderTextureSlot(), 1);
    EXPECT_EQ(offScreen->cullMode, 2);
}

// Without a script runtime holding the script class the script pass is unsupported, and so is its
// subshader.
TEST_F(ParseShaderTest, ASubShaderWhoseScriptCannotBeMadeIsDropped)
{
    IntShader* shader = nullptr;
    // Output is captured so the report about the dropped subshader does not reach the test log.
    CaptureStdout([&] {
        shader = Parse("Shader \"S\" { SubShader { Pass { Cull Off } ScriptPass { ScriptName \"Nowhere\" } } "
                       "SubShader { Pass { Cull Front } } }");
    });
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetSubShaders().size(), 1u);
    // Only the second subshader, with Cull Front, is left.
    EXPECT_EQ(FirstPass(*shader).cullMode, 1);
}

TEST_F(ParseShaderTest, FallbackImportsTheOtherShadersSubshaders)
{
    m_Table.texts["Base"] = "Shader \"Base\" { SubShader { Pass { Cull Front } } }";
    IntShader* shader = Parse("Shader \"Top\" { SubShader { Pass { Cull Off } } Fallback \"Base\", 1 }");
    ASSERT_NE(shader, nullptr);
    // The fallback's subshaders are appended after the shader's own, so Base's pass sits in
    // subshader 1.
    ASSERT_EQ(shader->GetSubShaders().size(), 2u);
    EXPECT_EQ(FirstPass(*shader, 1).cullMode, 1);
    EXPECT_EQ(shader->GetFallback(), "Base");
    // Linking parsed the fallback; the outer shader's name came back.
    EXPECT_EQ(g_LastParsedShaderName, "Top");
}

TEST_F(ParseShaderTest, FallbackCyclesEnd)
{
    m_Table.texts["A"] = "Shader \"A\" { SubShader { Pass { Cull Front } } Fallback \"B\" }";
    m_Table.texts["B"] = "Shader \"B\" { SubShader { Pass { Cull Back } } Fallback \"A\" }";
    // Parsing A through the table looks up B for A's fallback, and B's fallback looks up A again
    // while A is still being parsed.
    IntShader* a = m_Table.FindBrisolShader("A");
    ASSERT_NE(a, nullptr);
    IntShader* b = m_Table.parsed["B"].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetSubShaders().size(), 2u);
    EXPECT_EQ(b->GetSubShaders().size(), 1u); // A was still being parsed when B looked for it
    EXPECT_EQ(m_Table.lookups, (std::vector<std::string>{"A", "B", "A"}));
    // After these nested parses, no shader is left current and the parser reports that it is idle.
    EXPECT_EQ(currentShader, nullptr);
    EXPECT_FALSE(IsParsingShader());

    // A shader that falls back to itself ends too.
    m_Table.texts["Self"] = "Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }";
    IntShader* self = m_Table.FindBrisolShader("Self");
    ASSERT_NE(self, nullptr);
    // Its own lookup returns null during the parse, so it gets no second copy of its subshader.
    EXPECT_EQ(self->GetSubShaders().size(), 1u);
}

TEST_F(ParseShaderTest, UsePassTakesThePassOfTheNamedShader)
{
    m_Table.texts["Lib"] = "Shader \"Lib\" { SubShader { Pass { Name \"Outline\" Cull Front } } }";
    // The text before the slash names the shader and the text after it names the pass. The pass
    // name is stored upper-case, so the upper-case reference matches.
    IntShader* shader = Parse("Shader \"User\" { SubShader { UsePass \"Lib/OUTLINE\" Pass { } } }");
    ASSERT_NE(shader, nullptr);
    const SubShader& subShader = *shader->GetSubShaders()[0];
    ASSERT_EQ(subShader.GetPassCount(), 2);
    // Pass 0 is a reference object that points at Lib's pass rather than a copy of it.
    const auto* reference = dynamic_cast<const UsePass::PassReference*>(subShader.GetPass(0));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetReferencedPass()->cullMode, 1);
    EXPECT_EQ(reference->GetReferencedPass()->GetName(), "OUTLINE");
}

TEST_F(ParseShaderTest, ANestedCallDuringTheParseIsRefused)
{
    ParsedShader parsed;
    // A non-null marker, so the test can tell whether the callback ran and ParseShader wrote null.
    IntShader* nested = reinterpret_cast<IntShader*>(1);
    // The callback runs while the outer text is being parsed. The inner ParseShader is refused and
    // the outer ParseShaderText returns false.
    EXPECT_FALSE(ParseShaderText("Shader \"Outer\" { SubShader { Pass { } } }", parsed, kRendererTypeGLES,
                                 [&](const ParsedShader&) { nested = ParseShader("Shader \"Inner\" { }"); }));
    EXPECT_EQ(nested, nullptr);
    bool refused = false;
    for (const ParseError& error : GetParseErrors())
        refused |= error.message == "Already parsing (parser is not re-entrant)" && error.line == -1;
    EXPECT_TRUE(refused);
}

TEST_F(ParseShaderTest, GlobalsComeBackAfterEveryOutcome)
{
    IntShader outer;
    // A shader that is current before a parse must be current again after it, whether the parse
    // fails or succeeds.
    currentShader = &outer;
    EXPECT_EQ(Parse("Shader \"Broken\" { SubShader { Cull } }"), nullptr);
    EXPECT_EQ(currentShader, &outer);
    EXPECT_NE(Parse("Shader \"Fine\" { SubShader { Pass { } } }"), nullptr);
    EXPECT_EQ(currentShader, &outer);
    EXPECT_EQ(g_LastParsedShaderName, "Fine");
    // outer is a local that dies at the end of the test, so it must not stay current for later
    // tests.
    currentShader = nullptr;
}

} // namespace
