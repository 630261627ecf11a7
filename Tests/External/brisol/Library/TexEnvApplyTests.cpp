/*
 * Checks how TexEnv::ApplyTexEnv puts an environment onto a texture unit of the recorded GLES
 * device: the texture bound through glBindTexture and the texture matrix held in the unit's state.
 * The fixture writes 42 into element 0 of unit 0's matrix, so a later apply that leaves 42 there
 * reused its earlier build, and any other value means it rebuilt. The tests cover reuse while
 * nothing changed, copies, lightmap mode, matrix properties looked up in the current shader's
 * sheet, UV scale, binding a default texture and the support check. Tests that set the global
 * lightmap clear it before they end, because later tests read the same global state.
 */
#include "External/brisol/Library/TexEnv.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Tests/External/brisol/Library/ShaderTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Brisol::FastPropertyName;
using Brisol::TexEnv;

// The device's copy of unit 0's texture matrix, marked so that a rebuild shows.
class TexEnvApplyTest : public RecordedDeviceTest
{
protected:
    // 42 is a value that none of the environments in these tests builds into element 0; they build
    // 1, 2, 3 or 0.5 there.
    void MarkUnitMatrix() { device->GetTextureUnitState(0).matrix[0] = 42; }
    bool UnitMatrixWasRebuilt() const { return device->GetTextureUnitState(0).matrix[0] != 42; }
};

// The second apply with nothing changed neither rebuilds the matrix nor binds again; only a change
// to the placement makes the next apply rebuild.
TEST_F(TexEnvApplyTest, UnchangedEnvironmentIsBuiltOnce)
{
    TexEnv texEnv;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    texEnv.SetTextureScale(2, 3);
    texEnv.ApplyTexEnv(0, -1);
    // The matrix is read column-major, so elements 0 and 5 are the diagonal entries [0,0] and
    // [1,1], here the scale of 2 and 3.
    EXPECT_EQ(device->GetTextureUnitState(0).matrix[0], 2.0F);
    EXPECT_EQ(device->GetTextureUnitState(0).matrix[5], 3.0F);
    // The applied values are ordered scale x, scale y, offset x, offset y, so index 1 holds the Y
    // scale of 3.
    EXPECT_EQ(texEnv.GetAppliedScaleOffset()[1], 3.0F);
    EXPECT_EQ(gl.CallsNamed("glBindTexture"), std::vector<GLCall>{Call("glBindTexture", {GL_TEXTURE_2D, 9})});

    MarkUnitMatrix();
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_FALSE(UnitMatrixWasRebuilt());
    // The texture is still bound from the first apply, so the count of glBindTexture calls stays
    // at one.
    EXPECT_EQ(gl.CallsNamed("glBindTexture").size(), 1u);

    texEnv.SetTextureOffset(0.5F, 0);
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());
}

// A copy takes a new instance id, so the unit does not count it as the environment it last built
// for. It rebuilds even though the source's build, with the same values, is still on the unit.
TEST_F(TexEnvApplyTest, CopyIsAnotherEnvironmentForTheUnit)
{
    TexEnv texEnv;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    texEnv.ApplyTexEnv(0, -1);
    const TexEnv copy(texEnv);
    MarkUnitMatrix();
    // The copy is declared const and ApplyTexEnv is not a const method, so the cast is needed to
    // call it.
    const_cast<TexEnv&>(copy).ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());
}

// In lightmap mode the texture and the scale and offset come from the global current lightmap
// (texture 33, 0.5 and 0.25 scale, 0.1 and 0.2 offset), not from the environment's own texture 9.
// The test expects a rebuild on every apply.
TEST_F(TexEnvApplyTest, LightmapModeRebuildsEveryTime)
{
    TexEnvProperty lightmapped;
    lightmapped.lightmapMode = true;
    TexEnv texEnv(lightmapped);
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    const float scaleOffset[4] = {0.5F, 0.25F, 0.1F, 0.2F};
    Brisol::SetCurrentLightmap(scaleOffset, 33);
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_EQ(gl.CallsNamed("glBindTexture"), std::vector<GLCall>{Call("glBindTexture", {GL_TEXTURE_2D, 33})});
    const float* matrix = device->GetTextureUnitState(0).matrix;
    EXPECT_EQ(matrix[0], 0.5F);
    EXPECT_EQ(matrix[5], 0.25F);
    // Elements 12 and 13 are the translation column, so the lightmap's offset lands there.
    EXPECT_EQ(matrix[12], 0.1F);
    EXPECT_EQ(matrix[13], 0.2F);
    EXPECT_EQ(texEnv.GetAppliedScaleOffset()[2], 0.1F);
    MarkUnitMatrix();
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());
    // Clearing puts the global lightmap back to texture 0, so later tests do not bind 33.
    Brisol::ClearCurrentLightmap();
}

// The named matrix is looked up through the current shader. With no shader current the unit gets
// identity instead of the environment's own scale of 4, and the test expects a rebuild on every
// apply. Once a current shader's sheet holds the property, its scale of 3 reaches the unit.
TEST_F(TexEnvApplyTest, MissingMatrixPropertyGivesIdentityRebuiltEachTime)
{
    TexEnv texEnv;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    texEnv.SetTextureScale(4, 4);
    texEnv.SetMatrixName(FastPropertyName("_ApplyNoSuchMatrix").index);
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_EQ(device->GetTextureUnitState(0).matrix[0], 1.0F);
    MarkUnitMatrix();
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());

    // The scope makes a shader with an empty sheet current for the rest of the test and restores
    // the previous one when the test ends.
    CurrentShaderScope scope;
    Matrix4x4f scale;
    scale.SetScale(Vector3f(3, 3, 3));
    scope.properties.SetMatrix(FastPropertyName("_ApplyNoSuchMatrix"), scale);
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_EQ(device->GetTextureUnitState(0).matrix[0], 3.0F);
}

TEST_F(TexEnvApplyTest, UVScaleScalesTheFirstTwoRows)
{
    TexEnv texEnv;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    texEnv.SetTextureOffset(0.5F, 0.5F);
    texEnv.SetUVScaleFromTexture(0.5F, 0.25F);
    texEnv.ApplyTexEnv(0, -1);
    const float* matrix = device->GetTextureUnitState(0).matrix;
    EXPECT_EQ(matrix[0], 0.5F);
    EXPECT_EQ(matrix[5], 0.25F);
    EXPECT_EQ(matrix[12], 0.25F);
    EXPECT_EQ(matrix[13], 0.125F);
}

// What a unit holds after an apply: its texture matrix, then the applied scale and offset.
std::vector<float> AppliedOnUnit0(GfxDevice& device, TexEnv& texEnv)
{
    texEnv.ApplyTexEnv(0, -1);
    const float* matrix = device.GetTextureUnitState(0).matrix;
    // The result is 16 matrix floats followed by the 4 applied scale and offset values, so a
    // single vector comparison checks both.
    std::vector<float> applied(matrix, matrix + 16);
    applied.insert(applied.end(), texEnv.GetAppliedScaleOffset(), texEnv.GetAppliedScaleOffset() + 4);
    return applied;
}

// An environment applied again after another took its unit reuses its last build while nothing it was
// built from changed: after every kind of change it shows what a fresh copy of it builds.
TEST_F(TexEnvApplyTest, RememberedBuildMatchesAFreshBuild)
{
    // The shader scope gives the matrix-property steps a sheet in which the named matrix can be
    // set and found.
    CurrentShaderScope scope;
    const FastPropertyName matrixName("_RememberedBuildMatrix");
    Matrix4x4f scale;
    scale.SetScale(Vector3f(3, 5, 1));
    const float lightmapScaleOffset[4] = {0.5F, 0.25F, 0.1F, 0.2F};
    struct Step
    {
        const char* change;
        std::function<void(TexEnv&)> apply;
    };
    // The steps are applied one after another to the same environment, so each one starts from
    // everything the steps before it left.
    const Step steps[] = {
        {"none", [](TexEnv&) {}},
        {"scale", [](TexEnv& t) { t.SetTextureScale(2, 3); }},
        {"offset", [](TexEnv& t) { t.SetTextureOffset(0.5F, 0.25F); }},
        {"UV scale from the texture", [](TexEnv& t) { t.SetUVScaleFromTexture(0.5F, 0.75F); }},
        {"rotation", [](TexEnv& t) { t.SetTextureRotation(90); }},
        {"indexed placement", [](TexEnv& t) { t.SetTextureScaleAndOffsetIndexed(2, 0.125F); }},
        {"texture again, UV scale back to one", [](TexEnv& t) { t.SetTextureInfo(9, 9, kTexDim2D); }},
        {"overridden texture with a UV scale", [](TexEnv& t) { t.OverrideTextureInfo(9, 0.25F, 0.5F); }},
        {"own matrix", [&](TexEnv& t) { t.SetTextureMatrix(scale); }},
        {"matrix cleared", [](TexEnv& t) { t.ClearMatrix(); }},
        {"matrix property", [&](TexEnv& t) { t.SetMatrixName(matrixName.index); }},
        {"matrix property's value", [&](TexEnv&) { scope.properties.SetMatrix(matrixName, scale); }},
        {"matrix property's value again", [&](TexEnv&) { scope.properties.SetMatrix(matrixName, Matrix4x4f()); }},
        {"own placement again", [](TexEnv& t) { t.SetTextureOffset(0.75F, 0); }},
        {"lightmap mode",
         [&](TexEnv& t) {
             // The lightmap is set before the mode is switched on, so applies in lightmap mode
             // read texture 33 and this scale and offset.
             Brisol::SetCurrentLightmap(lightmapScaleOffset, 33);
             t.SetLightmapMode(true);
         }},
        {"no lightmap mode", [](TexEnv& t) { t.SetLightmapMode(false); }},
        {"reset", [](TexEnv& t) { t.Reset(); }},
    };
    TexEnv texEnv;
    TexEnv other;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    other.SetTextureInfo(8, 8, kTexDim2D);
    other.SetTextureScale(7, 7);
    // For each step, "other" (texture 8, scale 7) first takes unit 0, so texEnv's next apply has
    // to restore its own build. A fresh copy has a new instance id and builds from scratch, which
    // gives the values to compare against.
    for (const Step& step : steps)
    {
        step.apply(texEnv);
        // The second round checks that an apply directly after an unchanged apply still matches
        // the fresh build.
        for (int again = 0; again < 2; ++again)
        {
            AppliedOnUnit0(*device, other);
            const std::vector<float> remembered = AppliedOnUnit0(*device, texEnv);
            TexEnv fresh(texEnv);
            EXPECT_EQ(remembered, AppliedOnUnit0(*device, fresh)) << step.change;
        }
    }
    Brisol::ClearCurrentLightmap();
}

// An environment with no texture takes dimension 2D on apply, counts at least one change, binds
// once, and unit 1's slot records the environment's instance id.
TEST_F(TexEnvApplyTest, EnvironmentWithoutTextureBindsTheDefault)
{
    TexEnv texEnv;
    const int before = texEnv.GetChangeCount();
    texEnv.ApplyTexEnv(1, -1);
    EXPECT_EQ(texEnv.GetDimension(), kTexDim2D);
    EXPECT_GT(texEnv.GetChangeCount(), before);
    EXPECT_EQ(gl.CallsNamed("glBindTexture").size(), 1u);
    EXPECT_EQ(device->GetTextureUnitSlot(1).identity, texEnv.GetInstanceID());
}

// On GLES caps, cube, 3D and rect textures are refused. 2D with cube-reflect texgen, a name of
// "_LightTexture0", and the out-of-range dimension -1 are all accepted.
TEST(TexEnvSupport, CubeMapsAreRefusedLightTexturesAccepted)
{
    gGraphicsCaps.InitGLES();
    const FastPropertyName name("_SupportTex");
    EXPECT_FALSE(Brisol::IsTexEnvSupported(name, kTexDimCUBE, kTexGenDisabled));
    EXPECT_FALSE(Brisol::IsTexEnvSupported(name, kTexDim3D, kTexGenDisabled));
    EXPECT_FALSE(Brisol::IsTexEnvSupported(name, kTexDimRect, kTexGenDisabled));
    EXPECT_TRUE(Brisol::IsTexEnvSupported(name, kTexDim2D, kTexGenCubeReflect));
    EXPECT_TRUE(Brisol::IsTexEnvSupported(FastPropertyName("_LightTexture0"), kTexDim2D, kTexGenDisabled));
    EXPECT_TRUE(Brisol::IsTexEnvSupported(name, static_cast<TextureDimension>(-1), kTexGenDisabled));
}

// GetTexEnvForBinding returns the TexEnv held in the current sheet under the binding's texture
// name. When the binding carries a matrix name, the call gives that name to the TexEnv, clears its
// identity flag and counts exactly one change.
TEST(TexEnvSupport, StageWithMatrixPropertyMakesItsTexEnvFollowIt)
{
    CurrentShaderScope scope;
    const FastPropertyName texture("_BindingTex");
    Brisol::TexEnv* texEnv = scope.properties.GetOrCreateTexEnvProperty(texture).texEnv;
    texEnv->SetTextureInfo(5, 5, kTexDim2D);
    Brisol::TextureBinding binding;
    binding.textureName = texture.index;
    EXPECT_EQ(Brisol::GetTexEnvForBinding(binding), texEnv);
    EXPECT_EQ(texEnv->GetMatrixName(), -1);
    binding.matrixName = FastPropertyName("_BindingMatrix").index;
    const int before = texEnv->GetChangeCount();
    Brisol::GetTexEnvForBinding(binding);
    EXPECT_EQ(texEnv->GetMatrixName(), binding.matrixName);
    EXPECT_FALSE(texEnv->IsIdentity());
    EXPECT_EQ(texEnv->GetChangeCount(), before + 1);
}
} // namespace
