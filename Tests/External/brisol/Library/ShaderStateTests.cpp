/*
 * Checks ShaderState, the fixed-function state of one shader pass, and the FloatVal and vec4
 * values, which hold either literal numbers or bindings to property names. The apply tests run on
 * a recorded device and compare the GL calls, in order, with what each state should send. Bound
 * values are read from the properties of the current shader that CurrentShaderScope installs.
 * Other tests cover names, tags, Reset, the support checks against the GL ES caps, and the program
 * slots.
 */
#include "External/brisol/Library/ShaderState.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Program.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Tests/External/brisol/Library/ShaderTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <limits>

#include <vector>

namespace
{
using Brisol::FastPropertyName;
using Brisol::ShaderState;

using ShaderStateApplyTest = RecordedDeviceTest;

TEST_F(ShaderStateApplyTest, DefaultStateReachesTheDeviceInItsFixedOrder)
{
    ShaderState state;
    // The default state prints nothing and is applied in this order: depth, colour mask, alpha
    // test, culling, blend, lighting, colour material, then colour.
    EXPECT_EQ(CaptureStdout([&] { EXPECT_TRUE(state.ApplyShaderState()); }), "");
    const std::vector<GLCall> expected = {
        Call("glDepthFunc", {GL_LEQUAL}),
        Call("glEnable", {GL_DEPTH_TEST}),
        Call("glDepthMask", {1}),
        Call("glColorMask", {1, 1, 1, 1}),
        Call("glDisable", {GL_ALPHA_TEST}),
        Call("glCullFace", {GL_BACK}),
        Call("glEnable", {GL_CULL_FACE}),
        Call("glDisable", {GL_BLEND}),
        Call("glDisable", {GL_LIGHTING}),
        Call("glDisable", {GL_COLOR_MATERIAL}),
        Call("glColor4f", {0, 0, 0, 1}),
    };
    EXPECT_EQ(gl.Take(), expected);

    // Every value is sent again; the device filters all but the colour.
    state.ApplyShaderState();
    EXPECT_EQ(gl.Take(), std::vector<GLCall>{Call("glColor4f", {0, 0, 0, 1})});
}

TEST_F(ShaderStateApplyTest, LightingOrAVertexProgramSendsTheMaterial)
{
    ShaderState lit;
    lit.lighting = true;
    lit.diffuse.set(1, 0.5F, 0.25F, 1);
    // Lighting sends four material colours plus the shininess, and a shininess of 0.5 reaches the
    // device as 64.
    lit.shininess.SetVal(0.5F);
    lit.ApplyShaderState();
    EXPECT_EQ(gl.CallsNamed("glMaterialfv").size(), 4u);
    ASSERT_EQ(gl.CallsNamed("glMaterialf").size(), 1u);
    EXPECT_EQ(gl.CallsNamed("glMaterialf")[0].args[2], 64.0);

    gl.Clear();
    // A vertex program alone is enough to send the material, even with lighting off.
    Brisol::Program program;
    ShaderState programmed;
    programmed.vertexProgram = &program;
    programmed.ambient.set(0.5F, 0.5F, 0.5F, 1);
    // No sub-program is selected, so nothing reaches the device's program binding.
    EXPECT_EQ(CaptureStdout([&] { programmed.ApplyShaderState(); }), "");
    // The device sends only the colours that changed: ambient, and diffuse back to black.
    const std::vector<GLCall> expected = {
        Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_AMBIENT, 0.5, 0.5, 0.5, 1}),
        Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE, 0, 0, 0, 1}),
    };
    EXPECT_EQ(gl.CallsNamed("glMaterialfv"), expected);
}

TEST_F(ShaderStateApplyTest, FogModeFromAFloatPropertyIsTruncatedAndRangeChecked)
{
    // The scope installs a current shader whose properties the bound fog mode reads.
    CurrentShaderScope scope;
    const FastPropertyName fogMode("_StateTestFogMode");
    ShaderState state;
    // A fogMode of -1 makes the mode come from fogModeValue, which is bound here to a float
    // property. The value 2.7 truncates to 2, which reaches GL as GL_EXP.
    state.fogMode = -1;
    state.fogModeValue.SetVar("_StateTestFogMode");

    scope.properties.SetFloat(fogMode, 2.7F);
    state.ApplyShaderState();
    EXPECT_EQ(gl.CallsNamed("glFogx"), std::vector<GLCall>{Call("glFogx", {GL_FOG_MODE, GL_EXP})});

    // Values no int holds (undefined for a plain conversion) count as out of range too.
    for (const float outOfRange : {5.0F, -1.0F, 3e9F, -3e9F, std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity()})
    {
        // Fog is first turned on with the valid mode 2 and the log is cleared. The next apply must
        // then show the out-of-range value turning fog off: GL_FOG is the first disable and no
        // mode is set.
        scope.properties.SetFloat(fogMode, 2.0F);
        state.ApplyShaderState();
        gl.Clear();
        scope.properties.SetFloat(fogMode, outOfRange);
        state.ApplyShaderState();
        EXPECT_EQ(gl.CallsNamed("glDisable")[0], Call("glDisable", {GL_FOG})) << outOfRange;
        EXPECT_TRUE(gl.CallsNamed("glFogx").empty());
    }
}

TEST_F(ShaderStateApplyTest, FogValuesResolveTheirBindings)
{
    CurrentShaderScope scope;
    scope.properties.SetFloat(FastPropertyName("_StateTestFogEnd"), 40);
    scope.properties.SetVector(FastPropertyName("_StateTestFogColor"), 0.5F, 0.25F, 0, 1);
    ShaderState state;
    // Start is the literal 10, while end and colour come from properties, giving 40 and (0.5,
    // 0.25, 0, 1). Density keeps its default of 1.
    state.fogMode = kFogLinear;
    state.fogStart.SetVal(10);
    state.fogEnd.SetVar("_StateTestFogEnd");
    state.fogColor.SetVar("_StateTestFogColor");
    state.ApplyShaderState();
    const std::vector<GLCall> expected = {
        Call("glFogx", {GL_FOG_MODE, GL_LINEAR}), Call("glEnable", {GL_FOG}),   Call("glFogf", {GL_FOG_START, 10}),
        Call("glFogf", {GL_FOG_END, 40}),         Call("glFogf", {GL_FOG_DENSITY, 1}),
        Call("glFogfv", {GL_FOG_COLOR, 0.5, 0.25, 0, 1}),
    };
    std::vector<GLCall> fog = gl.Take();
    // Only the leading fog calls are compared, since the log is cut to the expected length.
    fog.resize(expected.size());
    EXPECT_EQ(fog, expected);
}

// SetName upper-cases the name. A copy keeps the tags and the other state, but its name is empty.
// Tag keys match in any case.
TEST(ShaderState, CopyKeepsTagsButNotTheName)
{
    ShaderState state;
    state.SetName("Base Pass");
    EXPECT_EQ(state.GetName(), "BASE PASS");
    state.GetTags()["LightMode"] = "Vertex";
    state.cullMode = kCullOff;
    const ShaderState copy(state);
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(copy.GetTags().at("LIGHTMODE"), "Vertex");
    EXPECT_EQ(copy.cullMode, kCullOff);
}

// AddTags skips any key already present in any case, so lightmode PIXEL loses to the existing
// VERTEX, while the new QUEUE tag is added.
TEST(ShaderState, InheritedTagsAreNeverOverridden)
{
    ShaderState state;
    state.GetTags()["LIGHTMODE"] = "VERTEX";
    Brisol::ShaderTagMap added;
    added["lightmode"] = "PIXEL";
    added["Queue"] = "Transparent";
    state.AddTags(added);
    EXPECT_EQ(state.GetTags().size(), 2u);
    EXPECT_EQ(state.GetTags().at("LightMode"), "VERTEX");
    EXPECT_EQ(state.GetTags().at("QUEUE"), "Transparent");
}

// Reset returns the depth function, fog mode and lod to their defaults, but keeps the name, the
// tags and the channel bindings.
TEST(ShaderState, ResetKeepsNameChannelsAndTags)
{
    ShaderState state;
    state.SetName("kept");
    state.GetTags()["QUEUE"] = "Overlay";
    state.channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    state.depthFunc = kFuncAlways;
    state.fogMode = kFogExp2;
    state.lod = 300;
    state.Reset();
    EXPECT_EQ(state.depthFunc, kFuncLEqual);
    EXPECT_EQ(state.fogMode, kFogDisabled);
    EXPECT_EQ(state.lod, 0);
    EXPECT_EQ(state.GetName(), "KEPT");
    EXPECT_EQ(state.GetTags().size(), 1u);
    EXPECT_EQ(state.channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
}

// Under the GL ES caps, ordinary colour and alpha factors are supported, while the constant-colour
// and constant-alpha factors in these cases are not.
TEST(ShaderState, BlendFactorSupportFollowsTheDevice)
{
    gGraphicsCaps.InitGLES();
    struct Case
    {
        int src, dst;
        bool supported;
    };
    const Case cases[] = {
        {kBlendSrcColor, kBlendZero, true},
        {kBlendOne, kBlendDstColor, true},
        {kBlendSrcAlpha, kBlendOneMinusSrcAlpha, true},
        {kBlendConstantColor, kBlendZero, false},
        {kBlendOne, kBlendOneMinusConstantAlpha, false},
    };
    for (const Case& c : cases)
    {
        ShaderState state;
        state.srcBlend = c.src;
        state.dstBlend = c.dst;
        EXPECT_EQ(state.IsShaderStateSupported(), c.supported) << c.src << " " << c.dst;
    }
}

// AddProgram with null changes nothing. With a program these caps reject, it sets
// unsupportedProgram and leaves vertexProgram null.
TEST(ShaderState, UnsupportedProgramsMakeTheStateUnsupported)
{
    gGraphicsCaps.InitGLES();
    Brisol::Program program;
    ShaderState state;
    state.AddProgram(nullptr);
    EXPECT_TRUE(state.IsShaderStateSupported());
    state.AddProgram(&program);
    EXPECT_TRUE(state.unsupportedProgram);
    EXPECT_EQ(state.vertexProgram, nullptr);
    EXPECT_FALSE(state.IsShaderStateSupported());

    // A program placed directly into fragmentProgram is checked as well, and the state fails.
    ShaderState pointing;
    pointing.fragmentProgram = &program;
    EXPECT_FALSE(pointing.IsShaderStateSupported());
}

// The argument is read as stage bits. 0 is met with no program, 1 needs a vertex program, and 3
// needs a fragment program as well.
TEST(ShaderState, HasProgramNeedsEveryNamedStage)
{
    Brisol::Program program;
    ShaderState state;
    EXPECT_TRUE(state.HasProgram(0));
    EXPECT_FALSE(state.HasProgram(1));
    state.vertexProgram = &program;
    EXPECT_TRUE(state.HasProgram(1));
    EXPECT_FALSE(state.HasProgram(3));
    state.fragmentProgram = &program;
    EXPECT_TRUE(state.HasProgram(3));
}

// With no current shader, a bound value reads zero, even a vec4 whose literal was set before
// SetVar. The shader that was current before is restored at the end.
TEST(ShaderValues, BindingsWithoutAShaderOrPropertyReadZero)
{
    Brisol::IntShader* previous = Brisol::currentShader;
    Brisol::currentShader = nullptr;
    Brisol::vec4 color;
    color.set(1, 1, 1, 1);
    color.SetVar("_ValuesTestColor");
    float values[4] = {9, 9, 9, 9};
    color.get(values);
    EXPECT_EQ(Vector4f(values[0], values[1], values[2], values[3]), Vector4f(0, 0, 0, 0));

    Brisol::FloatVal value;
    value.SetVar("_ValuesTestMissing");
    EXPECT_EQ(value.ToFloat(), 0.0F);
    {
        CurrentShaderScope scope;
        // With a current shader but no such property, the value is still 0; once the property is
        // set, it reads 3.
        EXPECT_EQ(value.ToFloat(), 0.0F);
        scope.properties.SetFloat(FastPropertyName("_ValuesTestMissing"), 3);
        EXPECT_EQ(value.ToFloat(), 3.0F);
        scope.properties.SetVector(FastPropertyName("_ValuesTestColor"), 0.5F, 0.5F, 0.5F, 1);
        // Converting the vec4 to a float pointer yields the four values of the bound property.
        const float* shared = color;
        EXPECT_EQ(shared[0], 0.5F);
        EXPECT_EQ(shared[3], 1.0F);
    }
    Brisol::currentShader = previous;
}

TEST(ShaderValues, ComponentsBindOnTheirOwn)
{
    CurrentShaderScope scope;
    scope.properties.SetFloat(FastPropertyName("_ValuesTestAlpha"), 0.25F);
    // Each component is literal or bound on its own, so the result is (1, 0.5, 1, 0.25) with alpha
    // taken from the property. Setting three components puts alpha at 1.
    Brisol::FloatVal r(1), g(0.5F), alpha;
    alpha.SetVar("_ValuesTestAlpha");
    Brisol::vec4 mixed;
    mixed.set(r, g, r, alpha);
    float values[4];
    mixed.get(values);
    EXPECT_EQ(Vector4f(values[0], values[1], values[2], values[3]), Vector4f(1, 0.5F, 1, 0.25F));
    mixed.set(g, g, g);
    mixed.get(values);
    EXPECT_EQ(values[3], 1.0F);
}
} // namespace
