/*
 * Tests a shader object built from sub-shaders and passes, together with its helpers. It covers
 * queue-name parsing, choosing the active sub-shader by LOD, and tags read in PostLoad. It checks
 * that property lookups go through the shader's own sheet, then the light sheet, then the global
 * sheet, and that remembered per-stage lookups agree with full lookups after every kind of sheet
 * change. It also covers merging declared properties and Link, which drops unsupported
 * sub-shaders, resolves UsePass entries, appends fallback copies and fills channel bindings.
 * Guards save and restore the global sheets and currentShader, so one test cannot affect the next.
 */
#include "External/brisol/Library/IntShader.h"

#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/PropertyInfo.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/External/brisol/Library/ShaderTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Puts the global property sheets back as they were when the test ends.
struct KeptGlobalSheets
{
    // The pointers are read when the guard is built, before the test replaces them. The destructor
    // writes them back even when an ASSERT returns early.
    Brisol::GlobalPropertySheet* global = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    Brisol::GlobalPropertySheet* light = Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet);
    ~KeptGlobalSheets()
    {
        Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, global);
        Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, light);
    }
};

// One change to the property sheets in a table of them, named for the failure message.
struct SheetChange
{
    // change labels the step in failure output, and apply makes the change.
    const char* change;
    std::function<void()> apply;
};
using Brisol::FastPropertyName;
using Brisol::IntShader;
using Brisol::Pass;
using Brisol::SubShader;

TEST(ParseQueueAndOffset, NamedQueuesWithOffsets)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int queue;
    };
    // Named queues take an optional +n, -n or space-separated offset, and names match regardless
    // of case (Background 990 + 10 gives base 1000; Overlay 4000 + 5 = 4005). On a refusal the
    // queue keeps its prior value 17. Bare numbers, a sign with no number and trailing letters are
    // all refused.
    const Case cases[] = {
        {"Transparent", true, 3000}, {"Geometry+1", true, 2001}, {"Background-10", true, 990},
        {"Overlay 5", true, 4005},   {"overlay", true, 4000},    {"Geometry+", false, 17},
        {"2500", false, 17},         {"Geometryx", false, 17},   {"", false, 17},
    };
    for (const Case& c : cases)
    {
        int queue = 17;
        EXPECT_EQ(Brisol::ParseQueueAndOffset(c.text, queue), c.parsed) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

// Builds a sub-shader with one empty pass and the given LOD, plus a Queue tag when one is given.
SubShader* SubShaderWithLOD(int lod, const char* queue = nullptr)
{
    SubShader* subShader = new SubShader(Brisol::ShaderState());
    subShader->lod = lod;
    if (queue != nullptr)
        subShader->GetTags()["Queue"] = queue;
    subShader->AddPass(new Pass());
    return subShader;
}

TEST(IntShader, LevelOfDetailPicksTheFirstSubShaderWithinTheLimit)
{
    IntShader shader;
    shader.AddSubShader(SubShaderWithLOD(300, "Transparent"));
    shader.AddSubShader(SubShaderWithLOD(200));
    shader.AddSubShader(SubShaderWithLOD(100, "Overlay"));
    // With limit 150, the first sub-shader whose LOD fits is index 2 (LOD 100), and its Overlay
    // queue gives 4000. At 50 none fits, yet index 2 is still expected. At 1000, index 0 (LOD 300,
    // Transparent 3000) wins, and -1 also gives index 0.
    shader.SetMaximumShaderLOD(150);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 2);
    EXPECT_EQ(shader.GetRenderQueue(), 4000);
    shader.SetMaximumShaderLOD(50);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 2);
    shader.SetMaximumShaderLOD(1000);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 0);
    EXPECT_EQ(shader.GetRenderQueue(), 3000);
    shader.SetMaximumShaderLOD(-1);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 0);
}

TEST(IntShader, UnreadableQueueIsReportedAndStaysGeometry)
{
    IntShader shader;
    shader.AddSubShader(SubShaderWithLOD(0, "Geometry+"));
    // PostLoad reads the Queue tag. An unreadable value prints the "Undefined Queue" line, and the
    // queue stays at Geometry, 2000.
    const std::string output = CaptureStdout([&] { shader.PostLoad(); });
    EXPECT_NE(output.find("Undefined Queue: 'Geometry+' (Filename: External/brisol/Library/intshader Line: 175)"),
              std::string::npos);
    EXPECT_EQ(shader.GetRenderQueue(), 2000);
}

TEST(IntShader, PostLoadReadsTheActivePasses)
{
    IntShader shader;
    SubShader* subShader = new SubShader(Brisol::ShaderState());
    subShader->GetTags()["IgnoreProjector"] = "TRUE";
    Pass* pixel = new Pass();
    pixel->GetTags()["LightMode"] = "Pixel";
    subShader->AddPass(new Pass());
    subShader->AddPass(pixel);
    shader.AddSubShader(subShader);
    shader.PostLoad();
    EXPECT_TRUE(shader.GetIgnoreProjector());
    // One pass tagged LightMode "Pixel" is enough to set the pixel-lit flag. The untagged pass
    // gets kLightModeVertexOrNone.
    EXPECT_TRUE(shader.GetHasPixelLitPasses());
    EXPECT_FALSE(shader.GetWantsVisibilityEvents());
    EXPECT_EQ(pixel->GetLightMode(), Brisol::kLightModePixel);
    EXPECT_EQ(subShader->GetPass(0)->GetLightMode(), Brisol::kLightModeVertexOrNone);

    IntShader other;
    other.AddSubShader(SubShaderWithLOD(0));
    // Tag keys match regardless of case, so the false result comes from the value: "yes" is not
    // read as true here.
    other.GetSubShaders()[0]->GetTags()["IGNOREPROJECTOR"] = "yes";
    other.PostLoad();
    EXPECT_FALSE(other.GetIgnoreProjector());
    EXPECT_FALSE(other.GetHasPixelLitPasses());
}

TEST(IntShader, TagsFromTheFirstSubShaderOrAnyOfThem)
{
    IntShader shader;
    shader.AddSubShader(SubShaderWithLOD(0));
    shader.AddSubShader(SubShaderWithLOD(0, "Overlay"));
    const std::string fallback = "Geometry";
    // With true, only the first sub-shader is asked; it has no Queue, so the fallback comes back.
    // With false, every sub-shader is searched and the second one's "Overlay" is found.
    EXPECT_EQ(shader.GetTag("QUEUE", true, fallback), "Geometry");
    EXPECT_EQ(shader.GetTag("queue", false, fallback), "Overlay");
}

TEST(IntShader, LookupsTryCurrentThenLightThenGlobalSheets)
{
    const KeptGlobalSheets keptSheets;
    Brisol::GlobalPropertySheet globals, light;
    // Test-local sheets stand in for the global ones, and keptSheets puts the old ones back.
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &globals);
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, &light);
    const FastPropertyName f("_LookupFloat"), v("_LookupVector"), m("_LookupMatrix");
    globals.SetFloat(f, 1);
    light.SetFloat(f, 2);
    globals.SetVector(v, 1, 1, 1, 1);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    globals.SetMatrix(m, scale);

    IntShader shader;
    // The float is 2 from the light sheet, which wins over the global 1, until the shader's own
    // default sheet sets 3.
    EXPECT_EQ(shader.GetFloat(f), 2.0F);
    shader.GetDefaultProperties()->SetFloat(f, 3);
    EXPECT_EQ(shader.GetFloat(f), 3.0F);
    EXPECT_EQ(*shader.GetVector(v), Vector4f(1, 1, 1, 1));
    // A name no sheet holds gives a zero vector, a zero float and an identity matrix, never a null
    // result.
    EXPECT_EQ(*shader.GetVector(FastPropertyName("_LookupNone")), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(shader.GetFloat(FastPropertyName("_LookupNone")), 0.0F);
    EXPECT_EQ(shader.GetMatrix(m)->Get(1, 1), 2.0F);
    EXPECT_TRUE(shader.GetMatrix(FastPropertyName("_LookupNone"))->IsIdentity());

    TextureDimension dimension;
    TexGenMode texGen;
    shader.GetTexEnvInfo(FastPropertyName("_LookupNone"), dimension, texGen);
    // An unknown texture reports -1 for both dimension and texgen. GetTexEnv then hands back one
    // shared fallback TexEnv for every unknown name.
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(texGen, -1);
    Brisol::TexEnv* fallback = shader.GetTexEnv(FastPropertyName("_LookupNone"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(shader.GetTexEnv(FastPropertyName("_LookupOtherNone")), fallback);

}

TEST(IntShader, TexturePropertyWithoutTextureShowsItsGlobalDefault)
{
    const KeptGlobalSheets keptSheets;
    Brisol::GlobalPropertySheet globals;
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &globals);
    const FastPropertyName white("_LookupWhite"), mainTex("_LookupMainTex"), globalOnly("_LookupGlobalTex");
    // GetOrCreateTexEnvProperty adds TexEnv entries that have no texture to the global sheet.
    Brisol::TexEnv* whiteTexEnv = globals.GetOrCreateTexEnvProperty(white).texEnv;
    Brisol::TexEnv* globalTexEnv = globals.GetOrCreateTexEnvProperty(globalOnly).texEnv;

    IntShader shader;
    Brisol::PropertySheet properties;
    shader.SetProperties(&properties);
    TexEnvProperty declared;
    // The declared default texture is the white name's index. So while this TexEnv has no texture,
    // the lookup answers with the global sheet's white TexEnv.
    declared.defaultTextureName = white.index;
    Brisol::PropertySheet::TexEnvProperty record;
    record.texEnv = new Brisol::TexEnv(declared);
    properties.StoreTexEnvProperty(mainTex, record);
    EXPECT_EQ(shader.GetTexEnv(mainTex), whiteTexEnv);
    // Once the property's own TexEnv has a 12 by 12 2D texture, it is returned itself.
    record.texEnv->SetTextureInfo(12, 12, kTexDim2D);
    EXPECT_EQ(shader.GetTexEnv(mainTex), record.texEnv);
    // A name only the global sheet holds still resolves there.
    EXPECT_EQ(shader.GetTexEnv(globalOnly), globalTexEnv);

    TextureDimension dimension;
    TexGenMode texGen;
    shader.GetTexEnvInfo(mainTex, dimension, texGen);
    EXPECT_EQ(dimension, kTexDim2D);
    EXPECT_EQ(texGen, kTexGenDisabled);
    // Detaches the local sheet before it is destroyed at the end of the scope.
    shader.SetProperties(nullptr);
}

// A stage's remembered look-up answers as the full look-up does after every kind of change of the
// sheets it searched.
TEST(IntShader, RememberedTextureLookupFollowsTheSheets)
{
    const KeptGlobalSheets keptSheets;
    Brisol::GlobalPropertySheet globals, otherGlobals, light;
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &globals);
    // With no light sheet, only the own and global sheets take part until the light step.
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
    const FastPropertyName name("_RememberedTex"), white("_RememberedWhite");
    globals.GetOrCreateTexEnvProperty(name);
    globals.GetOrCreateTexEnvProperty(white);
    otherGlobals.GetOrCreateTexEnvProperty(name);

    IntShader shader;
    Brisol::PropertySheet properties;
    shader.SetProperties(&properties);
    Brisol::TexEnvLookup lookup;
    // Each step compares the lookup that keeps state in lookup with the plain lookup, twice. That
    // checks both a fresh search and the remembered answer after it.
    const auto expectSameAnswer = [&](const char* step) {
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_EQ(IntShader::GetTexEnvOf(&shader, name, lookup), IntShader::GetTexEnvOf(&shader, name))
                << step;
    };
    expectSameAnswer("only the global sheet has it");
    Brisol::TexEnv* own = properties.GetOrCreateTexEnvProperty(name).texEnv;
    own->SetTextureInfo(12, 12, kTexDim2D);
    expectSameAnswer("the own sheet gains it, with a texture");
    // Size 0 by 0 stands for the texture going away, so the lookup must fall back again.
    own->SetTextureInfo(0, 0, kTexDim2D);
    expectSameAnswer("its texture goes");
    own->SetTextureInfo(14, 14, kTexDim2D);
    expectSameAnswer("a texture again");
    TexEnvProperty declared;
    declared.defaultTextureName = white.index;
    Brisol::PropertySheet::TexEnvProperty record;
    record.texEnv = new Brisol::TexEnv(declared);
    properties.StoreTexEnvProperty(name, record);
    expectSameAnswer("replaced by a TexEnv without a texture, defaulting to a global one");
    record.texEnv->SetTextureInfo(16, 16, kTexDim2D);
    expectSameAnswer("the replacement gets a texture");
    // The copy is a different sheet object with the same contents, so an answer remembered for the
    // old sheet must not be reused.
    Brisol::PropertySheet copy(properties);
    shader.SetProperties(&copy);
    expectSameAnswer("the shader shows a copy of its sheet");
    shader.SetProperties(nullptr);
    expectSameAnswer("the shader shows no sheet");
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, &light);
    light.GetOrCreateTexEnvProperty(name);
    expectSameAnswer("the light sheet comes with it");
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &otherGlobals);
    expectSameAnswer("another global sheet");
    // With true, globals' entries overwrite otherGlobals' own entry for the name.
    otherGlobals.AddSheet(globals, true);
    expectSameAnswer("the global sheet takes another's entries over its own");

}

// A stage's remembered matrix look-up answers as the full look-up does after every kind of change of
// the sheets it searched: the same matrix, wherever it lies.
TEST(IntShader, RememberedMatrixLookupFollowsTheSheets)
{
    const KeptGlobalSheets keptSheets;
    Brisol::GlobalPropertySheet globals, otherGlobals, light;
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &globals);
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
    const FastPropertyName name("_RememberedMatrix"), otherName("_RememberedOtherMatrix");
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    IntShader shader;
    Brisol::PropertySheet properties, withMatrix;
    withMatrix.SetMatrix(name, scale);
    shader.SetProperties(&properties);
    // The copy is taken now, before properties gains the matrix, so switching to it later shows a
    // sheet without it.
    Brisol::PropertySheet copy(properties);
    // otherGlobals already holds the name with an identity matrix, so switching to it must change
    // the answer.
    otherGlobals.SetMatrix(name, Matrix4x4f());

    const SheetChange steps[] = {
        {"no sheet has it", [] {}},
        {"the global sheet gains it", [&] { globals.SetMatrix(name, scale); }},
        {"its value changes", [&] { globals.SetMatrix(name, Matrix4x4f()); }},
        {"the global sheet gains another matrix", [&] { globals.SetMatrix(otherName, scale); }},
        {"the light sheet comes with it",
         [&] {
             light.SetMatrix(name, scale);
             Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, &light);
         }},
        {"the light sheet goes", [&] { Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr); }},
        {"the own sheet takes it from another without overwriting", [&] { properties.AddSheet(withMatrix, false); }},
        {"the shader shows a copy of its sheet from before", [&] { shader.SetProperties(&copy); }},
        {"the copy takes it over its own", [&] { copy.AddSheet(withMatrix, true); }},
        {"the shader shows no sheet", [&] { shader.SetProperties(nullptr); }},
        {"another global sheet", [&] { Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &otherGlobals); }},
        {"the global sheet takes another's entries over its own", [&] { otherGlobals.AddSheet(globals, true); }},
    };
    Brisol::MatrixLookup lookup;
    for (const SheetChange& step : steps)
    {
        step.apply();
        // Asking for name twice, then another name, then name again checks that an answer
        // remembered for one name is never given for another.
        for (const FastPropertyName& asked : {name, name, otherName, name})
            EXPECT_EQ(&IntShader::GetMatrixOf(&shader, asked, lookup), &IntShader::GetMatrixOf(&shader, asked))
                << step.change << ", " << asked.GetName();
    }
}

// A stage's remembered colour look-up answers as the full look-up does after every kind of change of
// the sheets it searched: the same vector, wherever it lies.
TEST(IntShader, RememberedVectorLookupFollowsTheSheets)
{
    const KeptGlobalSheets keptSheets;
    Brisol::GlobalPropertySheet globals, otherGlobals, light;
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &globals);
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
    const FastPropertyName name("_RememberedColor"), otherName("_RememberedOtherColor");
    IntShader shader;
    Brisol::PropertySheet properties, withColor, lerped;
    withColor.SetVector(name, 1, 2, 3, 4);
    shader.SetProperties(&properties);
    Brisol::PropertySheet copy(properties);
    otherGlobals.SetVector(name, 5, 6, 7, 8);

    const SheetChange steps[] = {
        {"no sheet has it", [] {}},
        {"the global sheet gains it", [&] { globals.SetVector(name, 1, 1, 1, 1); }},
        {"its value changes", [&] { globals.SetVector(name, 2, 2, 2, 2); }},
        {"the global sheet gains another vector", [&] { globals.SetVector(otherName, 1, 1, 1, 1); }},
        {"the global sheet gains matrix rows", [&] { globals.SetMatrix(FastPropertyName("_RememberedRows"), {}); }},
        {"the light sheet comes with it",
         [&] {
             light.AddCommonColor(Brisol::kSceneAmbient);
             // The light sheet holds the name as 3s and is searched before the global sheet, so
             // answers must now come from it.
             light.SetVector(name, 3, 3, 3, 3);
             Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, &light);
         }},
        {"the light sheet goes", [&] { Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr); }},
        {"the own sheet gains one component of it", [&] { properties.SetVectorIndexed(name, 2, 9); }},
        {"the shader shows a copy of its sheet from before", [&] { shader.SetProperties(&copy); }},
        {"the copy takes it without overwriting", [&] { copy.AddSheet(withColor, false); }},
        {"another sheet shown, blended from two", [&] {
             // Installs a new sheet blended halfway between withColor and copy, so answers
             // remembered for copy must not be reused.
             lerped.LerpProperties(withColor, copy, 0.5F);
             shader.SetProperties(&lerped);
         }},
        {"the shader shows no sheet", [&] { shader.SetProperties(nullptr); }},
        {"another global sheet", [&] { Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &otherGlobals); }},
        {"the global sheet takes another's entries over its own", [&] { otherGlobals.AddSheet(globals, true); }},
    };
    Brisol::VectorLookup lookup;
    for (const SheetChange& step : steps)
    {
        step.apply();
        for (const FastPropertyName& asked : {name, name, otherName, name})
            EXPECT_EQ(IntShader::GetVectorOf(shader, asked, lookup), shader.GetVector(asked))
                << step.change << ", " << asked.GetName();
    }
}

TEST(IntShader, MergedDeclarationsRemakeTheSheets)
{
    const FastPropertyName color("_MergeColor");
    IntShader shader;
    // Before any merge, the shader's properties are its default sheet.
    EXPECT_EQ(shader.GetProperties(), shader.GetDefaultProperties());
    Brisol::PropertyInfoSheet properties, statics, floats, none;
    properties.AddColorProperty(color, "Color", Vector4f(1, 0, 0, 1));
    floats.AddFloatProperty(color, "Color", 1);
    shader.MergeProperties(properties, statics);
    // After a merge, GetProperties is null, while the default sheet holds the declared colour
    // value.
    EXPECT_EQ(shader.GetProperties(), nullptr);
    EXPECT_EQ(shader.GetDefaultProperties()->GetVector(color), Vector4f(1, 0, 0, 1));
    // Merging a float under the colour's name prints a type mismatch and keeps a single
    // declaration.
    const std::string output = CaptureStdout([&] { shader.MergeProperties(floats, none); });
    EXPECT_EQ(output, "Global type mismatch on _MergeColor\n");
    EXPECT_EQ(shader.GetDeclaredProperties()->GetProperties().size(), 1u);

    // MakeProperties returns a new sheet, filled from the defaults, which the caller deletes.
    Brisol::PropertySheet* copy = shader.MakeProperties();
    EXPECT_NE(copy, shader.GetDefaultProperties());
    EXPECT_EQ(copy->GetVector(color), Vector4f(1, 0, 0, 1));
    delete copy;
}

class IntShaderLinkTest : public RecordedDeviceTest
{
protected:
    // Read when the fixture is built and restored in TearDown, because Link makes the linked
    // shader current.
    Brisol::IntShader* previous = Brisol::currentShader;
    void TearDown() override
    {
        Brisol::currentShader = previous;
        RecordedDeviceTest::TearDown();
    }
};

Pass* NamedPass(const char* name)
{
    Pass* pass = new Pass();
    pass->SetName(name);
    return pass;
}

// These tests use a constant-colour source blend to make a pass the recording device cannot draw.
Pass* UnsupportedPass(const char* lightMode)
{
    Pass* pass = new Pass();
    pass->srcBlend = kBlendConstantColor;
    if (lightMode != nullptr)
        pass->GetTags()["LightMode"] = lightMode;
    return pass;
}

TEST_F(IntShaderLinkTest, UnsupportedShadowPassesDoNotDropTheirSubShader)
{
    IntShader shader;
    SubShader* keeps = new SubShader(Brisol::ShaderState());
    keeps->AddPass(new Pass());
    keeps->AddPass(UnsupportedPass("shadowcaster"));
    keeps->AddPass(UnsupportedPass("ShadowCollector"));
    SubShader* dropped = new SubShader(Brisol::ShaderState());
    dropped->AddPass(UnsupportedPass(nullptr));
    SubShader* droppedToo = new SubShader(Brisol::ShaderState());
    droppedToo->AddPass(UnsupportedPass("Vertex"));
    shader.AddSubShader(dropped);
    shader.AddSubShader(keeps);
    shader.AddSubShader(droppedToo);
    // Unsupported shadowcaster and ShadowCollector passes (LightMode matched regardless of case)
    // keep their sub-shader. Any other unsupported pass drops its sub-shader, so only keeps is
    // left. Link also makes this shader current and resets its properties to the defaults.
    EXPECT_TRUE(shader.Link());
    ASSERT_EQ(shader.GetSubShaders().size(), 1u);
    EXPECT_EQ(shader.GetSubShaders()[0], keeps);
    EXPECT_EQ(Brisol::currentShader, &shader);
    EXPECT_EQ(shader.GetProperties(), shader.GetDefaultProperties());
    EXPECT_NE(shader.GetDeclaredProperties(), nullptr);
}

TEST_F(IntShaderLinkTest, UsePassesAreReplacedByReferencesInPlace)
{
    ShaderTableScope lookup;
    IntShader other;
    SubShader* otherSub = new SubShader(Brisol::ShaderState());
    Pass* first = NamedPass("FIRST");
    Pass* second = NamedPass("SECOND");
    otherSub->AddPass(first);
    otherSub->AddPass(second);
    other.AddSubShader(otherSub);
    lookup.table.shaders["Other"] = &other;

    IntShader shader;
    SubShader* subShader = new SubShader(Brisol::ShaderState());
    Pass* own = NamedPass("OWN");
    subShader->AddPass(new Brisol::UsePass("Other/FIRST"));
    subShader->AddPass(own);
    subShader->AddPass(new Brisol::UsePass("Other/SECOND"));
    shader.AddSubShader(subShader);
    EXPECT_TRUE(shader.Link());

    const std::vector<Pass*>& passes = shader.GetSubShaders()[0]->GetPasses();
    ASSERT_EQ(passes.size(), 3u);
    // Each UsePass "Shader/PASS" is swapped in place for a PassReference to the pass of that name
    // in the shader table, and the own pass stays at index 1.
    auto* reference0 = dynamic_cast<Brisol::UsePass::PassReference*>(passes[0]);
    auto* reference2 = dynamic_cast<Brisol::UsePass::PassReference*>(passes[2]);
    ASSERT_NE(reference0, nullptr);
    ASSERT_NE(reference2, nullptr);
    EXPECT_EQ(reference0->GetReferencedPass(), first);
    EXPECT_EQ(passes[1], own);
    EXPECT_EQ(reference2->GetReferencedPass(), second);
    // A count of 2 covers the other sub-shader's own hold plus the new reference.
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(second->GetReferenceCount(), 2);
}

TEST_F(IntShaderLinkTest, UnresolvedUsePassMakesItsSubShaderUnsupported)
{
    ShaderTableScope lookup;
    IntShader shader;
    SubShader* withUsePass = new SubShader(Brisol::ShaderState());
    withUsePass->AddPass(new Brisol::UsePass("Nowhere/PASS"));
    shader.AddSubShader(withUsePass);
    shader.AddSubShader(SubShaderWithLOD(0));
    // A UsePass whose shader is not in the table makes its sub-shader unsupported, so that
    // sub-shader is dropped. Link still succeeds with the remaining one.
    EXPECT_TRUE(shader.Link());
    ASSERT_EQ(shader.GetSubShaders().size(), 1u);
    EXPECT_EQ(shader.GetSubShaders()[0]->GetPassCount(), 1);
}

TEST_F(IntShaderLinkTest, FallbackSubShadersAreCopiedAfterOwnOnes)
{
    ShaderTableScope lookup;
    IntShader fallback;
    SubShader* fallbackSub = SubShaderWithLOD(100, "Transparent");
    fallbackSub->GetPass(0)->SetName("FALLBACK");
    fallback.AddSubShader(fallbackSub);
    lookup.table.shaders["Fallback"] = &fallback;

    IntShader shader;
    shader.SetName("Main");
    shader.AddSubShader(SubShaderWithLOD(200));
    shader.SetFallback("Fallback");
    // Fallback sub-shaders are appended after the own ones, and Link prints nothing.
    EXPECT_EQ(CaptureStdout([&] { EXPECT_TRUE(shader.Link()); }), "");
    ASSERT_EQ(shader.GetSubShaders().size(), 2u);
    SubShader* copied = shader.GetSubShaders()[1];
    // The copy is a new object with the same LOD and Queue tag, which is found under "QUEUE". Its
    // pass is also a new object and has lost its name.
    EXPECT_NE(copied, fallbackSub);
    EXPECT_EQ(copied->lod, 100);
    EXPECT_EQ(copied->GetTags().at("QUEUE"), "Transparent");
    EXPECT_NE(copied->GetPass(0), fallbackSub->GetPass(0));
    EXPECT_EQ(copied->GetPass(0)->GetName(), "");

    IntShader missing;
    missing.SetName("Lonely");
    missing.AddSubShader(SubShaderWithLOD(0));
    missing.SetFallback("Gone");
    // A missing fallback prints one line naming both shaders and leaves the own sub-shaders as
    // they were.
    EXPECT_EQ(CaptureStdout([&] { missing.Link(); }), "Shader 'Lonely': fallback shader 'Gone' not found\n");
    EXPECT_EQ(missing.GetSubShaders().size(), 1u);
}

TEST_F(IntShaderLinkTest, LinkFillsEverySubShadersChannels)
{
    IntShader shader;
    SubShader* lit = SubShaderWithLOD(0);
    lit->GetPass(0)->lighting = true;
    shader.AddSubShader(lit);
    EXPECT_TRUE(shader.Link());
    // With lighting on, Link binds vertex and normal to their matching channels in the
    // sub-shader's channel bindings.
    EXPECT_EQ(lit->channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(lit->channels.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    EXPECT_FALSE(shader.GetRequiresRenderTexture());
}

TEST(SubShader, CopyClonesEveryPass)
{
    SubShader original{Brisol::ShaderState()};
    original.lod = 250;
    original.AddPass(NamedPass("ONE"));
    original.AddPass(new Brisol::UsePass("X/Y"));
    // Copying makes new pass objects, including a new UsePass, and leaves the original pass's
    // reference count at 1.
    SubShader copy(original);
    EXPECT_EQ(copy.lod, 250);
    ASSERT_EQ(copy.GetPassCount(), 2);
    EXPECT_NE(copy.GetPass(0), original.GetPass(0));
    EXPECT_NE(dynamic_cast<Brisol::UsePass*>(copy.GetPass(1)), nullptr);
    EXPECT_EQ(original.GetPass(0)->GetReferenceCount(), 1);

    // found starts with a null entry to show that FindNamedPasses replaces the vector's contents
    // instead of appending. Names match case-sensitively, so "one" finds nothing.
    std::vector<Pass*> found = {nullptr};
    original.FindNamedPasses("ONE", found);
    EXPECT_EQ(found, std::vector<Pass*>{original.GetPass(0)});
    original.FindNamedPasses("one", found);
    EXPECT_TRUE(found.empty());
}
} // namespace
