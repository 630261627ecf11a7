/*
 * Tests that LightmapSettings, once registered as the context's lightmap manager, maps lightmap
 * indices to texture instance IDs and pushes the chosen lightmap and its tiling-offset into
 * Brisol's global shader state. Each test builds a fresh settings object and three reset textures,
 * then fills the list through SetLightmaps and reads it back by index.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LightmapSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        m_Settings = new LightmapSettings(kCreateObjectDefault);
        // Registering here is what lets GetLightmapSettings() find this object, as the first test
        // checks.
        GetManagerContext().m_Managers[ManagerContext::kLightmapSettings] = m_Settings;
        for (Texture2D*& texture : m_Textures)
        {
            texture = new Texture2D(kCreateObjectDefault);
            texture->Reset();
        }
    }
    void TearDown() override
    {
        // Slots may be null because a test can destroy its own texture and clear the slot.
        for (Texture2D* texture : m_Textures)
            if (texture != nullptr)
                DestroyObject(texture);
        // Unregistered before destruction so the context never points at a destroyed manager.
        GetManagerContext().m_Managers[ManagerContext::kLightmapSettings] = nullptr;
        DestroyObject(m_Settings);
    }
    // Entry i points at m_Textures[i], so count must stay within the three textures.
    std::vector<LightmapData> Lightmaps(int count) const
    {
        std::vector<LightmapData> lightmaps(count);
        for (int i = 0; i < count; ++i)
            lightmaps[i].m_Lightmap = PPtr<Texture2D>(m_Textures[i]);
        return lightmaps;
    }

    LightmapSettings* m_Settings = nullptr;
    Texture2D* m_Textures[3] = {};
};

TEST_F(LightmapSettingsTest, AnIndexSelectsItsLightmapAndAnyIndexPastTheListNone)
{
    m_Settings->SetLightmaps(Lightmaps(3));
    EXPECT_EQ(GetLightmapSettings(), m_Settings);
    EXPECT_EQ(m_Settings->GetLightmapCount(), 3);
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(2), m_Textures[2]->GetInstanceID());
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(0), m_Textures[0]->GetInstanceID());
    // Index 3 is one past a three-entry list, so it yields 0 just as 255 does.
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(3), 0);
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(255), 0);
}

TEST_F(LightmapSettingsTest, TheCurrentLightmapTakesTheTextureAndTheRenderersTilingOffset)
{
    m_Settings->SetLightmaps(Lightmaps(3));
    m_Settings->ApplyLightmap(1, Vector4f(0.5F, 0.25F, 0.1F, 0.2F));
    EXPECT_EQ(Brisol::GetCurrentLightmapTexture(), m_Textures[1]->GetInstanceID());
    const float* scaleOffset = Brisol::GetCurrentLightmapST();
    EXPECT_EQ(std::vector<float>(scaleOffset, scaleOffset + 4), (std::vector<float>{0.5F, 0.25F, 0.1F, 0.2F}));

    // No lightmap, but the tiling-offset still goes through.
    m_Settings->ApplyLightmap(255, Vector4f(2, 2, 0, 0));
    EXPECT_EQ(Brisol::GetCurrentLightmapTexture(), 0);
    EXPECT_EQ(Brisol::GetCurrentLightmapST()[0], 2.0F);
    // Resets the Brisol lightmap state this test set, so it does not carry into later tests.
    Brisol::ClearCurrentLightmap();
}

TEST_F(LightmapSettingsTest, AShorterListShrinksTheTableAtOnce)
{
    m_Settings->SetLightmaps(Lightmaps(3));
    m_Settings->SetLightmaps(Lightmaps(1));
    EXPECT_EQ(m_Settings->GetLightmapCount(), 1);
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(2), 0);
    m_Settings->SetLightmaps({});
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(0), 0);
}

TEST_F(LightmapSettingsTest, ALightmapThatDoesNotResolveKeepsTheOthersAtTheirIndices)
{
    std::vector<LightmapData> lightmaps = Lightmaps(3);
    const int32_t last = m_Textures[2]->GetInstanceID();
    // The PPtr in entry 1 was built before this, so that entry no longer resolves.
    DestroyObject(m_Textures[1]);
    m_Textures[1] = nullptr;
    m_Settings->SetLightmaps(lightmaps);
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(1), 0);
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(2), last);
    // A reload must keep index 2 in place rather than closing the gap at 1.
    m_Settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(m_Settings->GetLightmapInstanceID(2), last);
}
} // namespace
