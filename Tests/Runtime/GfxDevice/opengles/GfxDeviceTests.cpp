/*
 * Exercises the fixed-function device against a recorder of GL calls: the fixed capability values,
 * the calls issued at construction, the state cache that drops repeated values until
 * InvalidateState, the mapping of engine enums onto GL constants, the refusals printed for
 * unsupported or out-of-range input, the matrix and light calls, and the statistics line. Most
 * tests install a fresh device whose construction calls are cleared, then read the recorder with
 * Take, which also empties it, so each expectation sees only the calls made since the previous
 * one.
 */
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Input/ScreenManager.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<GLCall>;

const float kRed[4] = {1, 0, 0, 1};
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

using DeviceTest = RecordedDeviceTest;

// InitGLES sets these values without asking the driver, so they hold even when the recorder stands
// in for GL.
TEST(GraphicsCapsTest, FixedValuesOfTheDeviceWhateverGLReports)
{
    gGraphicsCaps.InitGLES();
    EXPECT_EQ(gGraphicsCaps.maxTexUnits, 2);
    EXPECT_EQ(gGraphicsCaps.maxTextureSize, 1024);
    EXPECT_EQ(gGraphicsCaps.maxAnisoLevel, 1);
    EXPECT_TRUE(gGraphicsCaps.hasAnisoFilter);
    EXPECT_EQ(gGraphicsCaps.maxLights, 8);
    EXPECT_EQ(gGraphicsCaps.rendererString, "OpenGLES");
    EXPECT_EQ(gGraphicsCaps.vendorString, "POWERVR");
    EXPECT_EQ(gGraphicsCaps.fixedVersionString, "MBXlite");
    EXPECT_FLOAT_EQ(gGraphicsCaps.videoMemoryMB, 24.0f);
    EXPECT_FALSE(gGraphicsCaps.hasBlendConstantColor);
    EXPECT_FALSE(gGraphicsCaps.hasMultiSample);
    EXPECT_TRUE(gGraphicsCaps.buggyCubeRenderTarget);
    EXPECT_EQ(gGraphicsCaps.maxRenderTextureSize, 0);
}

// Constructed outside the fixture so the default calls are still recorded; the front face starts
// clockwise because no flip is active yet.
TEST(GfxDeviceConstructionTest, IssuesTheFixedDefaultsWithAClockwiseFrontFace)
{
    RecordingGL gl;
    GfxDevice device;
    EXPECT_EQ(gl.Calls(), (Calls{Call("glHint", {GL_FOG_HINT, GL_NICEST}),
                                 Call("glLightModelf", {GL_LIGHT_MODEL_TWO_SIDE, 0}), Call("glFogf", {GL_FOG_DENSITY, 0}),
                                 Call("glDisable", {GL_FOG}), Call("glFrontFace", {GL_CW})}));
}

TEST_F(DeviceTest, ASecondIdenticalSetterIssuesNoCall)
{
    // Each entry is called twice: the first call must reach GL and the identical second must be
    // filtered by the cache, so every value here has to differ from what construction already
    // issued.
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"SetDepthParams", [&] { device->SetDepthParams(kDepthWriteOn, kFuncLess); }},
        {"SetColorWriteMask", [&] { device->SetColorWriteMask(14); }},
        {"SetAlphaTest", [&] { device->SetAlphaTest(kFuncGreater, 0.5f, false); }},
        {"SetCulling", [&] { device->SetCulling(kCullBack); }},
        {"SetNormalization", [&] { device->SetNormalization(kNormalizationScale); }},
        {"SetBlending", [&] { device->SetBlending(kBlendSrcAlpha, kBlendOneMinusSrcAlpha); }},
        {"SetLighting", [&] { device->SetLighting(true, false); }},
        // Before any colour material mode is cached no colour counts as following the vertex colour.
        {"SetMaterial", [&] { device->SetMaterial(kGrey, kRed, kGrey, kRed, 0.5f); }},
        {"SetColorMaterial", [&] { device->SetColorMaterial(kColorMatAmbientAndDiffuse); }},
        {"SetAmbient", [&] { device->SetAmbient(kGrey); }},
        {"SetScissor", [&] { device->SetScissor(true); }},
        {"EnableFog", [&] { device->EnableFog(kFogExp, 1, 10, 0.1f, kGrey); }},
        {"SetTexture", [&] { device->SetTexture(1, 7, kTexDim2D, false); }},
        {"SetTextureBias", [&] { device->SetTextureBias(0, -0.5f); }},
        {"EnableLight", [&] { device->EnableLight(2); }},
        {"SetAppBackfaceMode", [&] { device->SetAppBackfaceMode(true); }},
    };
    for (const auto& setter : setters)
    {
        setter.second();
        // Take returns and clears the recorded calls, so each check sees one setter's output
        // alone.
        EXPECT_FALSE(gl.Take().empty()) << setter.first << " issued nothing the first time";
        setter.second();
        EXPECT_EQ(gl.Take(), Calls()) << setter.first;
    }
}

TEST_F(DeviceTest, InvalidateStateIssuesEveryValueAgain)
{
    device->SetCulling(kCullBack);
    device->SetTexture(0, 3, kTexDim2D, false);
    DynamicVBO* dynamic = &device->GetDynamicVBO();
    // Forgets every cached value without replacing the dynamic buffer, so the same culling and
    // texture are issued once more.
    device->InvalidateState();
    gl.Clear();
    device->SetCulling(kCullBack);
    device->SetTexture(0, 3, kTexDim2D, false);
    EXPECT_EQ(gl.CallsNamed("glCullFace").size(), 1u);
    EXPECT_EQ(gl.CallsNamed("glBindTexture").size(), 1u);
    // The dynamic buffer object is the same one after invalidation.
    EXPECT_EQ(&device->GetDynamicVBO(), dynamic);
}

// The front face is clockwise for an even number of active flips among the inverted projection,
// the application backface mode and the user backface mode, and counter-clockwise for an odd
// number: one flip gives CCW, two give CW, three give CCW, and dropping the projection flip leaves
// two, CW again.
TEST_F(DeviceTest, FrontFaceIsCounterClockwiseForAnOddNumberOfFlips)
{
    device->SetInvertProjectionMatrix(true);
    EXPECT_EQ(gl.Take(), Calls{Call("glFrontFace", {GL_CCW})});
    device->SetAppBackfaceMode(true);
    EXPECT_EQ(gl.Take(), Calls{Call("glFrontFace", {GL_CW})});
    device->SetUserBackfaceMode(true);
    EXPECT_EQ(gl.Take(), Calls{Call("glFrontFace", {GL_CCW})});
    device->SetInvertProjectionMatrix(false);
    EXPECT_EQ(gl.Take(), Calls{Call("glFrontFace", {GL_CW})});
    EXPECT_FALSE(device->GetInvertProjectionMatrix());

    // The flips survive invalidation, which issues the front face they give.
    device->InvalidateState();
    // Two flips, application and user, are still active, so the re-issued face is clockwise.
    EXPECT_EQ(gl.CallsNamed("glFrontFace"), Calls{Call("glFrontFace", {GL_CW})});
}

TEST_F(DeviceTest, BlendingOneZeroDisablesBlending)
{
    // Any pair other than One, Zero sends the factors and switches blending on.
    device->SetBlending(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    EXPECT_EQ(gl.Take(), (Calls{Call("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), Call("glEnable", {GL_BLEND})}));
    // One, Zero is plain replacement, so only the switch is turned off and no factors are sent.
    device->SetBlending(kBlendOne, kBlendZero);
    EXPECT_EQ(gl.Take(), Calls{Call("glDisable", {GL_BLEND})});
    // The cached pair is kept: blending back on needs only the switch.
    device->SetBlending(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    EXPECT_EQ(gl.Take(), Calls{Call("glEnable", {GL_BLEND})});
}

TEST_F(DeviceTest, ConstantColorBlendFactorsAreRefused)
{
    // Starts from a known cached pair so refused calls can be told apart from filtered ones.
    device->SetBlending(kBlendOne, kBlendOne);
    gl.Clear();
    // Covers every factor from kBlendConstantColor to kBlendOneMinusConstantAlpha, each tried as
    // source with Zero and as destination with SrcAlpha.
    for (int factor = kBlendConstantColor; factor <= kBlendOneMinusConstantAlpha; ++factor)
    {
        for (const bool asSource : {true, false})
        {
            const std::string output = CaptureStdout([&] {
                if (asSource)
                    device->SetBlending(static_cast<BlendMode>(factor), kBlendZero);
                else
                    device->SetBlending(kBlendSrcAlpha, static_cast<BlendMode>(factor));
            });
            EXPECT_NE(output.find(DeviceError("Blend mode with constant color/alpha are not supported by OpenGLES!")),
                      std::string::npos)
                << factor << output;
            // A refused call issues nothing at all, not even the other, valid factor.
            EXPECT_EQ(gl.Take(), Calls()) << factor;
        }
    }
    // Blending is left as it was.
    device->SetBlending(kBlendOne, kBlendOne);
    // One, One is still cached, so setting it again is filtered as redundant.
    EXPECT_EQ(gl.Take(), Calls());
}

TEST_F(DeviceTest, ApplicationBlendFactorsAndDepthWrite)
{
    EXPECT_EQ(gl.Take(), Calls());
    // The App factors stand for the pair last given to SetAppBlendModes, so this resolves to plain
    // replacement.
    device->SetBlending(kBlendAppSrcAdd, kBlendAppDstAdd); // initially One, Zero
    EXPECT_EQ(gl.Take(), Calls{Call("glDisable", {GL_BLEND})});
    device->SetAppBlendModes(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    // SetAppBlendModes only stores the pair; GL hears of it at the next SetBlending with the App
    // factors.
    EXPECT_EQ(gl.Take(), Calls());
    device->SetBlending(kBlendAppSrcAdd, kBlendAppDstAdd);
    EXPECT_EQ(gl.Take(), (Calls{Call("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), Call("glEnable", {GL_BLEND})}));

    device->SetAppDepthWriteMode(true);
    // kFuncDisabled turns the depth test off, and kDepthWriteApp takes the write flag from
    // SetAppDepthWriteMode, true here.
    device->SetDepthParams(kDepthWriteApp, kFuncDisabled);
    EXPECT_EQ(gl.Take(), (Calls{Call("glDisable", {GL_DEPTH_TEST}), Call("glDepthMask", {GL_TRUE})}));
    device->SetAppDepthWriteMode(false);
    device->SetDepthParams(kDepthWriteApp, kFuncDisabled);
    // Only the mask changes; the depth test is already off and is filtered.
    EXPECT_EQ(gl.Take(), Calls{Call("glDepthMask", {GL_FALSE})});
}

TEST_F(DeviceTest, ColorMaskAlphaTestCullingAndNormalization)
{
    // Bit 8 maps to red and bit 1 to alpha, so 9 gives glColorMask(1, 0, 0, 1).
    device->SetColorWriteMask(8 | 1);
    device->SetAlphaTest(kFuncGEqual, 0.25f, true);
    // Disabling the alpha test issues only glDisable, without sending function or reference.
    device->SetAlphaTest(kFuncDisabled, 0.25f, false);
    device->SetCulling(kCullFront);
    device->SetCulling(kCullOff);
    // Culling mode 7 adds no call after culling was turned off.
    device->SetCulling(static_cast<CullMode>(7));
    device->SetNormalization(kNormalizationDisabled);
    // Each normalization mode sets both GL_NORMALIZE and GL_RESCALE_NORMAL; full normalization
    // enables the first and disables the second.
    device->SetNormalization(kNormalizationFull);
    EXPECT_EQ(gl.Take(), (Calls{Call("glColorMask", {1, 0, 0, 1}), Call("glAlphaFunc", {GL_GEQUAL, 0.25}),
                                Call("glEnable", {GL_ALPHA_TEST}), Call("glDisable", {GL_ALPHA_TEST}),
                                Call("glCullFace", {GL_FRONT}), Call("glEnable", {GL_CULL_FACE}),
                                Call("glDisable", {GL_CULL_FACE}), Call("glDisable", {GL_NORMALIZE}),
                                Call("glDisable", {GL_RESCALE_NORMAL}), Call("glEnable", {GL_NORMALIZE}),
                                Call("glDisable", {GL_RESCALE_NORMAL})}));
}

TEST_F(DeviceTest, FogModesMapToTheFogTable)
{
    struct Case
    {
        FogMode mode;
        GLenum glMode;
    };
    // Each engine fog mode maps to its GL mode, while start 2, end 20, density 0.3 and red pass
    // through unchanged.
    for (const Case& c : {Case{kFogLinear, GL_LINEAR}, Case{kFogExp, GL_EXP}, Case{kFogExp2, GL_EXP2}})
    {
        // Invalidating before each case makes every fog value count as new, so all six calls are
        // issued.
        device->InvalidateState();
        gl.Clear();
        device->EnableFog(c.mode, 2, 20, 0.3f, kRed);
        EXPECT_EQ(gl.Take(), (Calls{Call("glFogx", {GL_FOG_MODE, double(c.glMode)}), Call("glEnable", {GL_FOG}),
                                    Call("glFogf", {GL_FOG_START, 2}), Call("glFogf", {GL_FOG_END, 20}),
                                    Call("glFogf", {GL_FOG_DENSITY, 0.3f}), Call("glFogfv", {GL_FOG_COLOR, 1, 0, 0, 1})}));
    }
    // Switching off zeroes the density before disabling fog; the second DisableFog is filtered.
    device->DisableFog();
    EXPECT_EQ(gl.Take(), (Calls{Call("glFogf", {GL_FOG_DENSITY, 0}), Call("glDisable", {GL_FOG})}));
    device->DisableFog();
    EXPECT_EQ(gl.Take(), Calls());
    // Switching fog on again re-issues the density that switching off zeroed.
    device->EnableFog(kFogExp2, 2, 20, 0.3f, kRed);
    EXPECT_EQ(gl.Take(), (Calls{Call("glFogx", {GL_FOG_MODE, GL_EXP2}), Call("glEnable", {GL_FOG}),
                                Call("glFogf", {GL_FOG_DENSITY, 0.3f})}));
}

TEST_F(DeviceTest, ProjectionIsPreRotatedInLandscape)
{
    // Values 1 to 16 make every entry distinct, so a reordered upload would fail the comparison.
    float projection[16];
    for (int i = 0; i < 16; ++i)
        projection[i] = static_cast<float>(i + 1);
    std::vector<double> values(projection, projection + 16);
    // Builds a recorded call whose arguments are the 16 matrix values and whose pointer is null,
    // the form the matrix uploads are recorded in.
    auto matrixCall = [&](const char* name, const std::vector<double>& m) { return GLCall{name, m, nullptr}; };

    // In vertical orientation the projection is loaded as given, and the matrix mode is put back
    // to model-view afterwards.
    ASSERT_TRUE(iphone::IsVerticalOrientation());
    device->SetProjectionMatrix(projection, true);
    EXPECT_EQ(gl.Take(), (Calls{Call("glMatrixMode", {GL_PROJECTION}), matrixCall("glLoadMatrixf", values),
                                Call("glMatrixMode", {GL_MODELVIEW})}));

    iphone::SetVerticalOrientation(false);
    device->SetProjectionMatrix(projection, true);
    // The orientation is restored before the expectation so a failure does not leave later tests
    // in landscape.
    iphone::SetVerticalOrientation(true);
    // In landscape the projection is built from identity, then a -90 degree turn about z, then the
    // given matrix.
    EXPECT_EQ(gl.Take(), (Calls{Call("glMatrixMode", {GL_PROJECTION}), Call("glLoadIdentity"),
                                Call("glRotatef", {-90, 0, 0, 1}), matrixCall("glMultMatrixf", values),
                                Call("glMatrixMode", {GL_MODELVIEW})}));

    // An inverted projection flips y: elements 5 and 13 negated.
    device->SetInvertProjectionMatrix(true);
    gl.Clear();
    device->SetProjectionMatrix(projection, true);
    std::vector<double> inverted = values;
    inverted[5] = -inverted[5];
    inverted[13] = -inverted[13];
    // With values 1 to 16, entries 6 and 14 become -6 and -14.
    EXPECT_EQ(gl.Take(), (Calls{Call("glMatrixMode", {GL_PROJECTION}), matrixCall("glLoadMatrixf", inverted),
                                Call("glMatrixMode", {GL_MODELVIEW})}));
}

TEST_F(DeviceTest, MatrixStackOperations)
{
    float out[16] = {};
    // Seeds the recorder's model-view, which GetMatrix reads back through glGetFloatv, so out[12]
    // reports 3 even after the identity is set.
    gl.modelViewMatrix[12] = 3;
    device->PushMVPMatrices();
    device->SetMatrix(kIdentity);
    device->GetMatrix(out);
    device->PopMVPMatrices();
    EXPECT_EQ(out[12], 3.0f);
    const Calls calls = gl.Take();
    // Ten calls: pushing both stacks (four), one for SetMatrix, the read-back, then popping both
    // stacks and leaving model-view current (four).
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4),
              (Calls{Call("glMatrixMode", {GL_PROJECTION}), Call("glPushMatrix"), Call("glMatrixMode", {GL_MODELVIEW}),
                     Call("glPushMatrix")}));
    EXPECT_EQ(calls[5], Call("glGetFloatv", {GL_MODELVIEW_MATRIX}));
    EXPECT_EQ(Calls(calls.begin() + 6, calls.end()),
              (Calls{Call("glPopMatrix"), Call("glMatrixMode", {GL_PROJECTION}), Call("glPopMatrix"),
                     Call("glMatrixMode", {GL_MODELVIEW})}));
}

TEST_F(DeviceTest, SpotLightCutoffAndExponent)
{
    const GfxVertexLight spot{Vector4f(1, 2, 3, 1), Vector4f(0, -1, 0, 0), ColorRGBAf(1, 0.5f, 0, 1), 10, 0.25f, 30};
    device->SetLight(1, spot, false);
    const Calls calls = gl.Take();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], Call("glLightfv", {GL_LIGHT1, GL_POSITION, 1, 2, 3, 1}));
    EXPECT_EQ(calls[1], Call("glLightfv", {GL_LIGHT1, GL_SPOT_DIRECTION, 0, -1, 0}));
    EXPECT_EQ(calls[2], Call("glLightfv", {GL_LIGHT1, GL_DIFFUSE, 1, 0.5, 0, 1}));
    // The diffuse colour is also sent as specular, and the ambient part is black.
    EXPECT_EQ(calls[3], Call("glLightfv", {GL_LIGHT1, GL_SPECULAR, 1, 0.5, 0, 1}));
    EXPECT_EQ(calls[4], Call("glLightfv", {GL_LIGHT1, GL_AMBIENT, 0, 0, 0, 0}));
    EXPECT_EQ(calls[5], Call("glLightf", {GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1}));
    // Constant attenuation is 1 and the quadratic term takes the light's 0.25.
    EXPECT_EQ(calls[6], Call("glLightf", {GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.25}));
    // The cutoff is half the spot angle: 30 gives 15.
    EXPECT_EQ(calls[7], Call("glLightf", {GL_LIGHT1, GL_SPOT_CUTOFF, 15}));
    EXPECT_EQ(calls[8].name, "glLightf");
    EXPECT_EQ(calls[8].args[1], GL_SPOT_EXPONENT);
    EXPECT_NEAR(calls[8].args[2], 15.0, 1e-5); // 18 - 0.1 x 30
}

TEST_F(DeviceTest, DirectionalLightPointsAlongItsNegatedDirection)
{
    // With w = 0 and angle -1 the light is sent as directional: position negated, cutoff 180 and
    // no spot direction.
    const GfxVertexLight directional{Vector4f(0, 0, 1, 0), Vector4f(), ColorRGBAf(1, 1, 1, 1), 10, 0.25f, -1};
    device->SetLight(0, directional, false);
    const Calls calls = gl.Take();
    EXPECT_EQ(calls.front(), Call("glLightfv", {GL_LIGHT0, GL_POSITION, 0, 0, -1, 0}));
    EXPECT_EQ(calls.back(), Call("glLightf", {GL_LIGHT0, GL_SPOT_CUTOFF, 180}));
    for (const GLCall& call : calls)
        EXPECT_NE(call.args[1], GL_SPOT_DIRECTION) << "not a spot light";

    // Unchanged attenuation and angle are not issued again.
    device->SetLight(0, directional, false);
    EXPECT_EQ(gl.Take().size(), 4u);
}

TEST_F(DeviceTest, LightSwitchesAreCountedAndFiltered)
{
    // Enabling clears the slot's identity, here from 42 to 0.
    device->GetLightSlot(3).identity = 42;
    device->EnableLight(3);
    device->EnableLight(3);
    EXPECT_EQ(device->GetLightSlot(3).identity, 0);
    EXPECT_EQ(device->GetStats().stateChanges[kStateChangeLight], 1);
    // The repeated enable is counted as a redundant light change instead of being issued.
    EXPECT_EQ(device->GetStats().redundantStateChanges[kStateChangeLight], 1);
    device->DisableLight(3);
    device->DisableLight(3);
    // Disabling a light zeroes its diffuse colour before switching it off; the repeated disable
    // adds a second redundant count.
    EXPECT_EQ(gl.Take(), (Calls{Call("glEnable", {GL_LIGHT3}), Call("glLightfv", {GL_LIGHT3, GL_DIFFUSE, 0, 0, 0, 0}),
                                Call("glDisable", {GL_LIGHT3})}));
    EXPECT_EQ(device->GetStats().redundantStateChanges[kStateChangeLight], 2);
}

TEST_F(DeviceTest, MaterialShininessIsClampedAndScaledButCachedAsGiven)
{
    device->SetColorMaterial(kColorMatDisabled);
    gl.Clear();
    device->SetMaterial(kGrey, kRed, kGrey, kRed, 2.0f);
    const Calls calls = gl.Take();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_AMBIENT, 0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(calls[1], Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE, 1, 0, 0, 1}));
    // Shininess 2.0 arrives as 128, while the cache keeps 2.0, so the same value is filtered the
    // second time.
    EXPECT_EQ(calls[4], Call("glMaterialf", {GL_FRONT_AND_BACK, GL_SHININESS, 128}));
    // With colour material off the ambient and diffuse colours still count as following the vertex colour.
    device->SetMaterial(kGrey, kRed, kGrey, kRed, 2.0f);
    // Only ambient and diffuse repeat; the other three material calls match the cache and are
    // filtered.
    EXPECT_EQ(gl.Take(), (Calls{Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_AMBIENT, 0.5, 0.5, 0.5, 1}),
                                Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE, 1, 0, 0, 1})}));
}

TEST_F(DeviceTest, UnsupportedColorMaterialModeIsReportedAndStillEnabled)
{
    const std::string output = CaptureStdout([&] { device->SetColorMaterial(kColorMatSpecular); });
    EXPECT_NE(output.find(DeviceError(
                  "Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!")),
              std::string::npos);
    EXPECT_EQ(gl.Take(), Calls{Call("glEnable", {GL_COLOR_MATERIAL})});
}

TEST_F(DeviceTest, ClearSetsTheMaskAndDepthStateItNeeds)
{
    // A zeroed write mask would keep colour from being cleared, so Clear first restores the full
    // mask.
    device->SetColorWriteMask(0);
    gl.Clear();
    device->Clear(true, false, kRed, 1.0f);
    EXPECT_EQ(gl.Take(), (Calls{Call("glColorMask", {1, 1, 1, 1}), Call("glClearColor", {1, 0, 0, 1}),
                                Call("glClearDepthf", {1}), Call("glClear", {GL_COLOR_BUFFER_BIT})}));
    // Clearing depth first enables the depth test with LEQUAL and turns writing on; the colour
    // mask is already full and is not re-sent.
    device->Clear(false, true, kRed, 0.5f);
    EXPECT_EQ(gl.Take(), (Calls{Call("glDepthFunc", {GL_LEQUAL}), Call("glEnable", {GL_DEPTH_TEST}),
                                Call("glDepthMask", {1}), Call("glClearColor", {1, 0, 0, 1}),
                                Call("glClearDepthf", {0.5}), Call("glClear", {GL_DEPTH_BUFFER_BIT})}));
    device->Clear(false, false, kRed, 0.5f);
    // With neither buffer chosen, glClear is still issued with an empty mask.
    EXPECT_EQ(gl.Take().back(), Call("glClear", {0}));
}

TEST_F(DeviceTest, ViewportScissorAndColorAreIssuedEveryTime)
{
    // Two rounds of three setters give six calls, since viewport, scissor rectangle and colour
    // bypass the cache.
    for (int i = 0; i < 2; ++i)
    {
        device->SetViewport(1, 2, 30, 40);
        device->SetScissorRect(5, 6, 7, 8);
        device->SetColor(kRed);
    }
    EXPECT_EQ(gl.Take().size(), 6u);
    int viewport[4];
    // GetViewport reports the last rectangle set.
    device->GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 30, 40}));
}

TEST_F(DeviceTest, ShadersAreRefusedUnlessBothProgramsAreNone)
{
    // ~0u for both programs means no shader and passes silently; any other program id prints the
    // refusal.
    EXPECT_EQ(CaptureStdout([&] { device->SetShaders(kShaderImplUndefined, ~0u, kShaderImplUndefined, ~0u); }), "");
    EXPECT_NE(CaptureStdout([&] { device->SetShaders(kShaderImplUndefined, 3, kShaderImplUndefined, ~0u); })
                  .find(DeviceError("Shaders are not supported by OpenGLES!")),
              std::string::npos);
}

TEST_F(DeviceTest, OutOfRangeTableIndicesAreIgnoredAndReported)
{
    const GfxVertexLight light{Vector4f(0, 0, 1, 0), Vector4f(), ColorRGBAf(1, 1, 1, 1), 10, 0.25f, -1};
    // Every entry passes an index just outside its table, negative or too large; each must print
    // the range message and issue no GL call.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"depth function 9", [&] { device->SetDepthParams(kDepthWriteOn, static_cast<CompareFunction>(9)); }},
        {"depth function -1", [&] { device->SetDepthParams(kDepthWriteOn, static_cast<CompareFunction>(-1)); }},
        {"depth write 3", [&] { device->SetDepthParams(static_cast<DepthWriteMode>(3), kFuncLess); }},
        {"alpha function 12", [&] { device->SetAlphaTest(static_cast<CompareFunction>(12), 0.5f, false); }},
        {"blend source 17", [&] { device->SetBlending(static_cast<BlendMode>(17), kBlendOne); }},
        {"blend destination -2", [&] { device->SetBlending(kBlendOne, static_cast<BlendMode>(-2)); }},
        {"application blend 40", [&] { device->SetAppBlendModes(static_cast<BlendMode>(40), kBlendOne); }},
        {"fog mode 4", [&] { device->EnableFog(static_cast<FogMode>(4), 0, 1, 1, kRed); }},
        {"light 8", [&] { device->SetLight(8, light, false); }},
        {"light -1", [&] { device->EnableLight(-1); }},
        {"light 9", [&] { device->DisableLight(9); }},
        {"texture unit 16", [&] { device->SetTexture(16, 1, kTexDim2D, false); }},
        {"texture unit -1", [&] { device->ClearTexture(-1); }},
        {"texture unit 20", [&] { device->SetTextureTransform(20, kTexDim2D, kTexGenDisabled, true, kIdentity, 0, nullptr); }},
    };
    for (const auto& call : calls)
    {
        const std::string output = CaptureStdout(call.second);
        EXPECT_NE(output.find("is out of range; the call is ignored"), std::string::npos) << call.first;
        EXPECT_EQ(gl.Take(), Calls()) << call.first;
    }
    // Nothing was cached by the ignored calls: the application blend factors are still One, Zero.
    device->SetBlending(kBlendAppSrcAdd, kBlendAppDstAdd);
    EXPECT_EQ(gl.Take(), Calls{Call("glDisable", {GL_BLEND})});
}

TEST_F(DeviceTest, StatisticsLineEveryTenthFrame)
{
    // The frame counter is static and shared across tests, so the expected line is keyed to the
    // counter's next value rather than to the loop index.
    GfxDeviceStats& stats = device->GetStats();
    for (int frame = 0; frame < 25; ++frame)
    {
        // One draw per frame with 2 triangles, 4 vertices and draw time 5, the numbers the line
        // reports when printed.
        stats.AddDrawCall(2, 4, 5);
        const int next = GfxDeviceStats::GetFrameCount() + 1;
        const std::string output = CaptureStdout([&] { stats.ResetFrame(); });
        if (next % 10 == 0)
            EXPECT_EQ(output, "stats: calls=1 tris=2 verts=4 draw=5\n") << next;
        else
            EXPECT_EQ(output, "") << next;
        // ResetFrame clears the counts on every frame, whether the line was printed or not.
        EXPECT_EQ(stats.drawCalls, 0);
        EXPECT_EQ(stats.drawTime, 0u);
    }
}

TEST(NullGLTest, ADeviceRunsAgainstTheNullTable)
{
    // Installs the null function table in place of the recorder for this device's whole lifetime.
    SetGLFunctions(&GetNullGLFunctions());
    {
        GfxDevice device;
        device.SetBlending(kBlendSrcAlpha, kBlendOne);
        float matrix[16];
        // With the null table, GetMatrix yields identity: element 0 is 1 and element 1 is 0.
        device.GetMatrix(matrix);
        EXPECT_EQ(matrix[0], 1.0f);
        EXPECT_EQ(matrix[1], 0.0f);
    }
    // Passing null restores the real GL table.
    SetGLFunctions(nullptr);
    EXPECT_EQ(&GetGLFunctions(), &GetRealGLFunctions());
}
} // namespace
