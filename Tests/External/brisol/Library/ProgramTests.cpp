/*
 * Tests how device programs are made from program text, how results are cached, and that each bad
 * text is reported once. Also tests how a Program files its subprograms by the stages they supply,
 * picks one by the enabled keywords, and gathers channels and shadow flags. Further tests cover
 * how vector parameter names find their texture and that CGProgram is registered as a class.
 * TestGpuProgram counts its destructions in an int the test owns, so tests can see when a Program
 * deletes subprograms.
 */
#include "External/brisol/Library/Program.h"

#include "External/brisol/Library/CGProgram.h"
#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/ShaderState.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Brisol::Program;
using Brisol::SubProgram;

// A device program of a given kind, as a device that runs programs would make.
class TestGpuProgram : public GpuProgram
{
public:
    // Each destruction increments the counter, which the test owns and which must outlive the
    // program.
    TestGpuProgram(int implType, int* destroyed) : GpuProgram(implType, 7), m_Destroyed(destroyed) {}
    ~TestGpuProgram() override { ++*m_Destroyed; }
    void ApplyGpuProgram(const SubProgram&) override {}

private:
    int* m_Destroyed;
};

// Makes a device program from text with empty parameters and channels, so only the text decides
// the result.
GpuProgram* CreateFromText(const std::string& text)
{
    GpuProgramParameters parameters;
    Brisol::ChannelAssigns channels;
    return CreateGpuProgram(text, parameters, channels);
}

// Implementation types by the stages they supply.
const int kVertexImpl = 0;
const int kFragmentImpl = 2;
const int kCombinedImpl = 3;

// Makes a subprogram with a TestGpuProgram of the given type, destroyed together with it, that
// requires the given keyword names.
SubProgram* SubProgramFor(int implType, const std::vector<std::string>& keywordNames, int* destroyed)
{
    SubProgram* subProgram = new SubProgram();
    subProgram->SetGpuProgram(new TestGpuProgram(implType, destroyed));
    subProgram->SetKeywords(keywordNames);
    return subProgram;
}

TEST(GpuProgram, KnownHeadersMakeNothingSilentlyAndAreCached)
{
    // The cache counters are process-wide, so the test compares against their values on entry.
    const int hits = GetGpuProgramCacheHits();
    const int misses = GetGpuProgramCacheMisses();
    const std::string text = "!!ARBvp1.0\n# cache test\nEND";
    // A recognised header yields no program on this device and prints nothing. The first request
    // counts as a miss and the same text again as a hit.
    std::string output = CaptureStdout([&] { EXPECT_EQ(CreateFromText(text), nullptr); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(GetGpuProgramCacheMisses(), misses + 1);
    EXPECT_EQ(GetGpuProgramCacheHits(), hits);
    EXPECT_EQ(CreateFromText(text), nullptr);
    EXPECT_EQ(GetGpuProgramCacheHits(), hits + 1);

    // Each of these headers is likewise dropped without output.
    for (const char* header : {"3.0-!!ARBfp1.0 x", "!!GLSL cache", "vs_2_0 cache", "ps_3_0 cache", "!!RC1.0 cache"})
        EXPECT_EQ(CaptureStdout([&] { EXPECT_EQ(CreateFromText(header), nullptr); }), "") << header;
}

TEST(GpuProgram, FailedProgramsAreReportedOnce)
{
    const std::string first = CaptureStdout([] { CreateFromText("!!error"); });
    // A failing program is reported only the first time; the same text again prints nothing.
    EXPECT_EQ(first, "Shader had programs with errors, disabling subshader\n");
    EXPECT_EQ(CaptureStdout([] { CreateFromText("!!error"); }), "");
}

TEST(GpuProgram, UnrecognisedTextsShowTheirFirstTenCharacters)
{
    const std::string longText = CaptureStdout([] { CreateFromText("!!errors and more text"); });
    // At most ten characters are shown: "!!errors a" is the first ten of the long text, and the
    // three-character text is shown whole.
    EXPECT_NE(longText.find("Brisol error: Unrecognized program string: !!errors a ..."), std::string::npos);
    const std::string shortText = CaptureStdout([] { CreateFromText("abc"); });
    EXPECT_NE(shortText.find("Brisol error: Unrecognized program string: abc ..."), std::string::npos);
    const std::string empty = CaptureStdout([] { CreateFromText(""); });
    // An empty text gets a message of its own.
    EXPECT_NE(empty.find("Brisol error: Empty program string"), std::string::npos);
    // A text that was already reported prints nothing a second time.
    EXPECT_EQ(CaptureStdout([] { CreateFromText("abc"); }), "");
}

TEST(Program, ProgramWhoseSubProgramFailedIsUnsupported)
{
    // On GLES caps this ARB fragment text fails to load.
    gGraphicsCaps.InitGLES();
    Program program;
    SubProgram* subProgram = new SubProgram();
    CaptureStdout([&] { EXPECT_FALSE(subProgram->SetString("!!ARBfp1.0\nEND")); });
    program.AddSubProgram(subProgram);
    // The program keeps no usable subprogram: it supports and requests no types and has no
    // fragment subprograms. A shader state holding it is unsupported too.
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(program.GetSupportedTypes(), 0);
    EXPECT_EQ(program.GetRequestedTypes(), 0);
    EXPECT_TRUE(program.GetFragmentSubPrograms().empty());

    Brisol::ShaderState state;
    state.AddProgram(&program);
    EXPECT_FALSE(state.IsShaderStateSupported());
}

TEST(Program, SubProgramsAreKeptByTheStagesTheySupply)
{
    int destroyed = 0;
    {
        Program program;
        // Type 4 is filed with the vertex subprograms, as the sizes below show.
        program.AddSubProgram(SubProgramFor(4, {}, &destroyed));
        program.AddSubProgram(SubProgramFor(kFragmentImpl, {}, &destroyed));
        program.AddSubProgram(SubProgramFor(kCombinedImpl, {}, &destroyed));
        EXPECT_EQ(program.GetVertexSubPrograms().size(), 1u);
        EXPECT_EQ(program.GetFragmentSubPrograms().size(), 1u);
        EXPECT_EQ(program.GetCombinedSubPrograms().size(), 1u);
        EXPECT_EQ(program.GetSupportedTypes(), 3);
        EXPECT_TRUE(program.IsSupported());

        // A subprogram of a type the program does not file is deleted at once, counting one
        // destruction, and changes nothing else.
        program.AddSubProgram(SubProgramFor(9, {}, &destroyed));
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(program.IsSupported());
    }
    // The program deletes its three kept subprograms when it goes out of scope.
    EXPECT_EQ(destroyed, 4);
}

TEST(Program, SubProgramWithMostMatchingKeywordsWins)
{
    // The registry is shared with the rest of the process, so both keywords are disabled again
    // before the test ends.
    const int spot = keywords::Create("SPOT");
    const int shadowsOff = keywords::Create("SHADOWS_OFF");
    int destroyed = 0;
    Program program;
    program.AddSubProgram(SubProgramFor(kVertexImpl, {"SPOT"}, &destroyed));
    program.AddSubProgram(SubProgramFor(kVertexImpl, {"SPOT", "SHADOWS_OFF"}, &destroyed));
    program.AddSubProgram(SubProgramFor(kVertexImpl, {"SHADOWS_OFF", "SPOT"}, &destroyed));
    const std::vector<SubProgram*>& vertex = program.GetVertexSubPrograms();

    keywords::Enable(spot);
    keywords::Enable(shadowsOff);
    // With both keywords on, the second and third subprograms match equally, and the earlier one
    // wins.
    EXPECT_EQ(program.GetSubProgram(kShaderVertex), vertex[1]);
    keywords::Disable(shadowsOff);
    // With only SPOT on, the subprogram needing exactly SPOT is chosen, and it stays the choice
    // when nothing is on. With no fragment subprograms, the fragment lookup gives null.
    EXPECT_EQ(program.GetSubProgram(kShaderVertex), vertex[0]);
    EXPECT_EQ(program.GetSubProgram(kShaderFragment), nullptr);
    keywords::Disable(spot);
    EXPECT_EQ(program.GetSubProgram(kShaderVertex), vertex[0]);
}

TEST(Program, ShadowFlagsComeFromFragmentKeywords)
{
    int destroyed = 0;
    Program screenOnly;
    screenOnly.AddSubProgram(SubProgramFor(kFragmentImpl, {"SHADOWS_SCREEN", "SHADOWS_CUBE"}, &destroyed));
    screenOnly.ComputeSupportsShadows();
    // From one fragment subprogram naming both SHADOWS_SCREEN and SHADOWS_CUBE, only the cube flag
    // results.
    EXPECT_EQ(screenOnly.GetShadowFlags(), Brisol::kShadowsCube);

    Program native;
    native.AddSubProgram(SubProgramFor(kCombinedImpl, {"SHADOWS_NATIVE"}, &destroyed));
    native.AddSubProgram(SubProgramFor(kFragmentImpl, {"SHADOWS_SCREEN"}, &destroyed));
    native.AddSubProgram(SubProgramFor(kVertexImpl, {"SHADOWS_CUBE"}, &destroyed));
    Brisol::ChannelAssigns channels;
    native.CollectChannelsAndShadows(channels);
    // Flags come from the combined and fragment subprograms; the vertex subprogram's SHADOWS_CUBE
    // is ignored.
    EXPECT_EQ(native.GetShadowFlags(), Brisol::kShadowsNative | Brisol::kShadowsScreen);
}

TEST(Program, ChannelsComeFromCombinedAndVertexSubPrograms)
{
    int destroyed = 0;
    Program program;
    SubProgram* vertex = SubProgramFor(kVertexImpl, {}, &destroyed);
    vertex->AddBinding(kShaderChannelNormal, kVertexCompNormal);
    SubProgram* fragment = SubProgramFor(kFragmentImpl, {}, &destroyed);
    fragment->AddBinding(kShaderChannelColor, kVertexCompColor);
    program.AddSubProgram(vertex);
    program.AddSubProgram(fragment);
    Brisol::ChannelAssigns channels;
    program.CollectChannelsAndShadows(channels);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    // Bindings come from the vertex subprogram; the fragment subprogram's colour binding is not
    // collected.
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompColor), -1);
}

TEST(Program, FragmentOnlyProgramsTakeTextureCoordinatesFromTheStages)
{
    int destroyed = 0;
    Program program;
    SubProgram* fragment = SubProgramFor(kFragmentImpl, {}, &destroyed);
    fragment->GetParameters().AddTextureParam("_FragmentOnlyA", kTexDim2D, 0);
    fragment->GetParameters().AddTextureParam("_FragmentOnlyB", kTexDim2D, 1);
    program.AddSubProgram(fragment);
    Brisol::ChannelAssigns channels;
    program.CollectFragmentChannels(channels);
    // Texture parameters on units 0 and 1 make both texcoord targets read TexCoord0.
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelTexCoord0);

    program.AddSubProgram(SubProgramFor(kVertexImpl, {}, &destroyed));
    Brisol::ChannelAssigns withVertex;
    program.CollectFragmentChannels(withVertex);
    // Once a vertex subprogram exists, CollectFragmentChannels binds nothing.
    EXPECT_EQ(withVertex.GetTargetMap(), 0u);
}

TEST(GpuProgramParameters, ScaleOffsetVectorsNameTheirTexture)
{
    GpuProgramParameters parameters;
    Brisol::vec4 value;
    parameters.AddVectorParam(0, 4, "_MainTex_ST", value);
    parameters.AddVectorParam(1, 3, "_MainTex_ST", value);
    parameters.AddVectorParam(2, 4, "_ST", value);
    parameters.AddVectorParam(3, 4, "_Color", value);
    ASSERT_EQ(parameters.vectorParams.size(), 4u);
    // Only a four-component vector named as a texture followed by _ST links to that texture. A
    // three-component one and a bare _ST give -1, like an ordinary name.
    EXPECT_EQ(parameters.vectorParams[0].textureScaleOffsetName, Brisol::FastPropertyName("_MainTex").index);
    EXPECT_EQ(parameters.vectorParams[1].textureScaleOffsetName, -1);
    EXPECT_EQ(parameters.vectorParams[2].textureScaleOffsetName, -1);
    EXPECT_EQ(parameters.vectorParams[3].textureScaleOffsetName, -1);

    parameters.AddMatrixParam(4, Brisol::FastPropertyName("_Object2World"));
    parameters.AddTextureParam("_BumpMap", kTexDim2D, 2);
    EXPECT_EQ(parameters.matrixParams[0].name, 0);
    EXPECT_EQ(parameters.textureParams[0].name, Brisol::FastPropertyName("_BumpMap").index);
    // Texture parameters keep their property name and unit.
    EXPECT_EQ(parameters.textureParams[0].index, 2);
}

TEST(CGProgram, IsATextAssetWithoutScriptClass)
{
    // Classes must be registered before the class table is read by ID.
    EnsureClassesRegistered();
    const Object::RTTI* rtti = Object::ClassIDToRTTI(109);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->base, Object::ClassIDToRTTI(49));
    EXPECT_EQ(rtti->className, "CGProgram");
    CGProgram* program = static_cast<CGProgram*>(Object::Produce(109, 0, kCreateObjectDefault));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetClassID(), 109);
    EXPECT_TRUE(program->IsDerivedFrom(49));
    EXPECT_EQ(program->GetScriptClassName(), "");
    DestroyObject(program);
}
} // namespace
