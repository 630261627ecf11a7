/*
 * Tests for the start-up and copy helpers of the global shader state. InitBrisol fills the shader
 * global property sheet and the base state, and a second call keeps the same sheet. SetBaseState
 * copies a state into the base state, and a null argument resets it. The material and fog copy
 * helpers each carry over only their own fields. ClearBuffers is checked against the GL calls that
 * the recorded test device logs.
 */
#include "External/brisol/Library/GlobalShaderState.h"

#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/ShaderState.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Brisol::FastPropertyName;

TEST(InitBrisol, StartUpValuesOfTheShaderGlobalSheet)
{
    // The GLES capabilities are filled in before InitBrisol, which reads them.
    gGraphicsCaps.InitGLES();
    Brisol::InitBrisol();
    const Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    ASSERT_NE(globals, nullptr);
    ASSERT_NE(Brisol::baseState, nullptr);
    EXPECT_EQ(Brisol::baseState->depthFunc, kFuncLEqual);
    EXPECT_EQ(Brisol::g_GlobalMaximumShaderLOD, 2147483647);
    EXPECT_EQ(Brisol::GetCurrentLightmapTexture(), 0);
    EXPECT_EQ(Brisol::GetCurrentLightmapST()[0], 1.0F);

    EXPECT_EQ(globals->GetVector(FastPropertyName("_RGBAEncodeDot")), Vector4f(1, 255, 65025, 160581376));
    EXPECT_EQ(globals->GetVector(FastPropertyName("_RGBADecodeDot")),
              Vector4f(1.0F, 0.003921569F, 1.5378700e-05F, 6.2273724e-09F));
    EXPECT_EQ(globals->GetVector(FastPropertyName("_RGBAEncodeBias")), Vector4f(0, 0, 0, 0));
    // Each of these ten globals starts as (1, 0, 0, 0).
    for (const char* color : {"_SceneAmbient", "_MultiModelAmbient", "_PPLAmbient", "_ModelAmbient", "_MultiAmbient",
                              "_AddFog", "_MultiplyFog", "_ObjectSpaceCameraPos", "_Object2World_0",
                              "_World2Object_3"})
        EXPECT_EQ(globals->GetVector(FastPropertyName(color)), Vector4f(1, 0, 0, 0)) << color;
    ASSERT_NE(globals->FindMatrix(FastPropertyName("_Object2World")), nullptr);
    EXPECT_TRUE(globals->FindMatrix(FastPropertyName("_World2Object"))->IsIdentity());
    // The sheet holds nineteen vectors and two matrices in total, counting entries not listed
    // above.
    EXPECT_EQ(globals->GetVectorMap().size(), 19u);
    EXPECT_EQ(globals->GetMatrixMap().size(), 2u);

    Brisol::InitBrisol();
    // A second InitBrisol keeps the existing sheet rather than creating a new one.
    EXPECT_EQ(Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet), globals);
}

TEST(InitBrisol, BaseStateIsACopyWithoutChannelBindings)
{
    // Saves a copy of the current base state so the end of the test can put it back. The copy is
    // null if there is none.
    Brisol::ShaderState* previous = Brisol::baseState != nullptr ? new Brisol::ShaderState(*Brisol::baseState) : nullptr;
    Brisol::ShaderState state;
    state.channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    state.cullMode = kCullOff;
    state.GetTags()["Queue"] = "Overlay";
    Brisol::SetBaseState(&state);
    // SetBaseState copies cull mode and tags but drops the channel bindings.
    EXPECT_EQ(Brisol::baseState->channels.GetTargetMap(), 0u);
    EXPECT_EQ(Brisol::baseState->cullMode, kCullOff);
    EXPECT_EQ(Brisol::baseState->GetTags().size(), 1u);
    Brisol::SetBaseState(Brisol::baseState);
    EXPECT_EQ(Brisol::baseState->cullMode, kCullOff);
    // Passing null resets the base state to defaults, with cull mode back.
    Brisol::SetBaseState(nullptr);
    EXPECT_EQ(Brisol::baseState->cullMode, kCullBack);
    Brisol::SetBaseState(previous);
    // The saved copy can be deleted right after it is passed in, because SetBaseState copies it.
    delete previous;
}

TEST(InitBrisol, MaterialAndFogValuesCopyWithTheirBindings)
{
    Brisol::ShaderState from, to;
    from.diffuse.SetVar("_CopyDiffuse");
    from.ambient.set(0.5F, 0.5F, 0.5F, 1);
    from.shininess.SetVar("_CopyShininess");
    from.fogMode = -1;
    from.fogModeValue.SetVar("_CopyFogMode");
    from.fogEnd.SetVal(50);
    from.fogColor.set(1, 0, 0, 1);
    from.lighting = true;
    // CopyMaterialVals carries material values and their property bindings, but leaves fog mode
    // and lighting unchanged on the target. CopyFogVals below then carries the fog fields.
    Brisol::CopyMaterialVals(&from, &to);
    EXPECT_EQ(to.diffuse.GetPropertyIndex(), FastPropertyName("_CopyDiffuse").index);
    EXPECT_EQ(to.ambient.GetComponent(0).ToFloat(), 0.5F);
    EXPECT_TRUE(to.shininess.IsProperty());
    EXPECT_EQ(to.fogMode, kFogDisabled);
    EXPECT_FALSE(to.lighting);
    Brisol::CopyFogVals(&from, &to);
    EXPECT_EQ(to.fogMode, -1);
    EXPECT_EQ(to.fogModeValue.GetPropertyIndex(), FastPropertyName("_CopyFogMode").index);
    EXPECT_EQ(to.fogEnd.ToFloat(), 50.0F);
    EXPECT_EQ(to.fogColor.GetComponent(0).ToFloat(), 1.0F);
}

using ClearBuffersTest = RecordedDeviceTest;

TEST_F(ClearBuffersTest, ClearsThroughTheDevice)
{
    Brisol::ClearBuffers(true, true, ColorRGBAf(0.5F, 0.25F, 0, 1), 1.0F);
    const std::vector<GLCall> clears = gl.CallsNamed("glClear");
    ASSERT_EQ(clears.size(), 1u);
    // One glClear covers both the colour and depth bits. The recorder stores call arguments as
    // doubles.
    EXPECT_EQ(clears[0].args[0], double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(gl.CallsNamed("glClearColor")[0], Call("glClearColor", {0.5, 0.25, 0, 1}));
}
} // namespace
