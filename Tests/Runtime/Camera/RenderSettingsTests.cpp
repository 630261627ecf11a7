/*
 * Tests how RenderSettings loads, clamps and publishes fog, ambient and halo values. Two structs
 * stand in for stored data: each transfers fields under the "RenderSettings" type string and is
 * read tolerantly into the fixture's settings. The shader globals are then checked. Other tests
 * cover the exponential-squared fog factor, the defaults from Reset, halo updates for lights, the
 * textures bound on load, the device light disabled on load, and how the settings object is found.
 */
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Camera/TolerantRead.h"

#include <cmath>

namespace
{
// A level saved with fog on, as the settings store themselves.
struct StoredFog
{
    // The one-byte fog flag, on; no fog mode is stored, and loading turns fog-on into mode 3.
    uint8_t fog = 1;
    ColorRGBAf fogColor{0.25F, 0.5F, 0.75F, 1};
    float fogDensity = 0.05F;

    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The flag is written as a one-byte bool, and Align pads the stream before the colour that
        // follows.
        transfer.TransferWithTypeString(fog, "m_Fog", "bool");
        transfer.Align();
        transfer.Transfer(fogColor, "m_FogColor");
        transfer.Transfer(fogDensity, "m_FogDensity");
    }
};

// Settings written before the ambient light had its present name, with values out of range.
struct StoredOldSettings
{
    ColorRGBAf ambient{0.1F, 0.3F, 0.5F, 1};
    float fogDensity = -0.2F;
    float haloStrength = 1.7F;

    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The ambient is stored under the old name m_Ambient, and the density and halo strength
        // lie outside the range CheckConsistency keeps.
        transfer.Transfer(fogDensity, "m_FogDensity");
        transfer.Transfer(ambient, "m_Ambient");
        transfer.Transfer(haloStrength, "m_HaloStrength");
    }
};

using RenderSettingsTest = LightTest;

TEST_F(RenderSettingsTest, FogSavedOnReadsBackAsExp2InTheShaderGlobals)
{
    StoredFog stored;
    // Reading, then CheckConsistency, then AwakeFromLoad is the load order; AwakeFromLoad
    // publishes the values to the shader globals read below.
    ReadTolerantly(stored, *m_Settings);
    m_Settings->CheckConsistency();
    m_Settings->AwakeFromLoad(kDidLoadFromDisk);

    EXPECT_TRUE(m_Settings->GetUseFog());
    EXPECT_EQ(m_Settings->GetFogMode(), 3);
    const Brisol::GlobalPropertySheet& globals = ShaderGlobals();
    EXPECT_EQ(SheetFloat(globals, "_FogMode"), 3.0F);
    EXPECT_EQ(SheetFloat(globals, "_FogDensity"), 0.05F);
    // Start and end are not in the stored data, so the globals show values the loaded data did not
    // set.
    EXPECT_EQ(SheetFloat(globals, "_FogStart"), 0.0F);
    EXPECT_EQ(SheetFloat(globals, "_FogEnd"), 1000.0F);
    EXPECT_EQ(SheetVector(globals, "_FogColor"), Vector4f(0.25F, 0.5F, 0.75F, 1));

    // Turning fog off sets the _FogMode global to 0 straight away, and CalcFogFactor then gives 0
    // at every distance, however large.
    m_Settings->SetUseFog(false);
    EXPECT_EQ(SheetFloat(globals, "_FogMode"), 0.0F);
    for (const float distance : {0.0F, 10.0F, 1.0e6F})
        EXPECT_EQ(m_Settings->CalcFogFactor(distance), 0.0F);
}

TEST_F(RenderSettingsTest, Exp2FogAtADistanceOfOneOverTheDensityIsOneMinusOneOverE)
{
    m_Settings->SetUseFog(true);
    m_Settings->SetFogDensity(0.01F);
    // density × distance = 0.01 × 100 = 1, so exponential-squared fog gives 1 − e^(−1²), about
    // 0.632.
    EXPECT_NEAR(m_Settings->CalcFogFactor(100), 1.0F - std::exp(-1.0F), 1e-6F);
    EXPECT_NEAR(m_Settings->CalcFogFactor(100), 0.632F, 0.001F);
    EXPECT_EQ(m_Settings->CalcFogFactor(0), 0.0F);
}

TEST_F(RenderSettingsTest, TheOldAmbientNameLoadsAndOutOfRangeValuesAreClamped)
{
    StoredOldSettings stored;
    ReadTolerantly(stored, *m_Settings);
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->GetAmbientLight(), ColorRGBAf(0.1F, 0.3F, 0.5F, 1));
    // The stored −0.2 density is clamped to 0 and the 1.7 halo strength to 1, while the old-named
    // ambient arrives unchanged.
    EXPECT_EQ(m_Settings->GetFogDensity(), 0.0F);
    EXPECT_EQ(m_Settings->GetHaloStrength(), 1.0F);

    // Values set from scripts are stored as they are.
    m_Settings->SetFogDensity(-0.2F);
    EXPECT_EQ(m_Settings->GetFogDensity(), -0.2F);
}

TEST_F(RenderSettingsTest, AmbientLightReachesTheSceneAmbientGlobal)
{
    m_Settings->SetAmbientLight(ColorRGBAf(0.1F, 0.2F, 0.3F, 1));
    EXPECT_EQ(SheetVector(ShaderGlobals(), "_SceneAmbient"), Vector4f(0.1F, 0.2F, 0.3F, 1));
}

TEST_F(RenderSettingsTest, ResetGivesTheDefaults)
{
    m_Settings->SetUseFog(true);
    m_Settings->SetHaloStrength(0.9F);
    m_Settings->Reset();
    EXPECT_FALSE(m_Settings->GetUseFog());
    EXPECT_EQ(m_Settings->GetFogMode(), 0);
    EXPECT_EQ(m_Settings->GetFogColor(), ColorRGBAf(0.5F, 0.5F, 0.5F, 1));
    EXPECT_EQ(m_Settings->GetFogDensity(), 0.01F);
    EXPECT_EQ(m_Settings->GetAmbientLight(), ColorRGBAf(0.2F, 0.2F, 0.2F, 1));
    EXPECT_EQ(m_Settings->GetHaloStrength(), 0.5F);
    EXPECT_EQ(m_Settings->GetFlareStrength(), 1.0F);
}

TEST_F(RenderSettingsTest, ChangingTheHaloStrengthUpdatesEveryLightsHalo)
{
    Light& light = MakeLight(kLightPoint);
    light.SetDrawHalo(true);
    light.SetRange(4);
    // Only the halo updates caused by the strength change are counted, not the one from making the
    // light.
    m_Effects.haloUpdates.clear();
    m_Settings->SetHaloStrength(1.0F);
    ASSERT_EQ(m_Effects.haloUpdates.size(), 1u);
    // The halo size follows the light's range of 4.
    EXPECT_EQ(m_Effects.haloUpdates[0].size, 4.0F);
    EXPECT_EQ(m_Effects.haloUpdates[0].color.r, 255);
}

TEST_F(RenderSettingsTest, LoadingBindsTheHaloFalloffAndTheEffectTexture)
{
    m_Settings->AwakeFromLoad(kDidLoadFromDisk);
    Brisol::GlobalPropertySheet& globals = ShaderGlobals();
    EXPECT_EQ(globals.GetTexEnv(Brisol::FastPropertyName("_HaloFalloff"))->GetTextureInstanceID(),
              builtintex::GetFalloffTexture(builtintex::kFalloff2D)->GetInstanceID());
    EXPECT_EQ(globals.GetTexEnv(Brisol::FastPropertyName("_EffectTexture"))->GetTextureInstanceID(),
              builtintex::GetWhiteTexture()->GetInstanceID());
}

TEST_F(RenderSettingsTest, LoadingDisablesDeviceLightZero)
{
    // Light 0 is enabled and the GL log cleared first, so the only glDisable left to see is the
    // one AwakeFromLoad issues.
    m_Device->EnableLight(0);
    m_GL.Clear();
    m_Settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(m_GL.CallsNamed("glDisable"), std::vector<GLCall>{Call("glDisable", {double(0x4000)})});
}

TEST_F(RenderSettingsTest, TheSettingsComeFromTheirContextSlot)
{
    // The global accessor returns the settings put in the context slot by the fixture.
    EXPECT_EQ(GetRenderSettings(), m_Settings);
    EXPECT_EQ(Object::ClassIDToString(RenderSettings::GetClassIDStatic()), "RenderSettings");
    EXPECT_EQ(Object::ClassIDToString(Light::GetClassIDStatic()), "Light");
}
} // namespace
