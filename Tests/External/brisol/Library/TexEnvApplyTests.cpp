#include "External/brisol/Library/TexEnv.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Tests/External/brisol/Library/ShaderTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Brisol::FastPropertyName;
using Brisol::TexEnv;

// The device's copy of unit 0's texture matrix, marked so that a rebuild shows.
class TexEnvApplyTest : public RecordedDeviceTest
{
protected:
    void MarkUnitMatrix() { device->GetTextureUnitState(0).matrix[0] = 42; }
    bool UnitMatrixWasRebuilt() const { return device->GetTextureUnitState(0).matrix[0] != 42; }
};

TEST_F(TexEnvApplyTest, UnchangedEnvironmentIsBuiltOnce)
{
    TexEnv texEnv;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    texEnv.SetTextureScale(2, 3);
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_EQ(device->GetTextureUnitState(0).matrix[0], 2.0F);
    EXPECT_EQ(device->GetTextureUnitState(0).matrix[5], 3.0F);
    EXPECT_EQ(texEnv.GetAppliedScaleOffset()[1], 3.0F);
    EXPECT_EQ(gl.CallsNamed("glBindTexture"), std::vector<GLCall>{Call("glBindTexture", {GL_TEXTURE_2D, 9})});

    MarkUnitMatrix();
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_FALSE(UnitMatrixWasRebuilt());
    EXPECT_EQ(gl.CallsNamed("glBindTexture").size(), 1u);

    texEnv.SetTextureOffset(0.5F, 0);
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());
}

TEST_F(TexEnvApplyTest, CopyIsAnotherEnvironmentForTheUnit)
{
    TexEnv texEnv;
    texEnv.SetTextureInfo(9, 9, kTexDim2D);
    texEnv.ApplyTexEnv(0, -1);
    const TexEnv copy(texEnv);
    MarkUnitMatrix();
    const_cast<TexEnv&>(copy).ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());
}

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
    EXPECT_EQ(matrix[12], 0.1F);
    EXPECT_EQ(matrix[13], 0.2F);
    EXPECT_EQ(texEnv.GetAppliedScaleOffset()[2], 0.1F);
    MarkUnitMatrix();
    texEnv.ApplyTexEnv(0, -1);
    EXPECT_TRUE(UnitMatrixWasRebuilt());
    Brisol::ClearCurrentLightmap();
}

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
