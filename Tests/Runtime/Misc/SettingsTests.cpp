/*
 * Tests the settings objects: the numeric form of version strings, BuildSettings level names and
 * indices, PlayerSettings name repairs, and QualitySettings level choice, clamping and
 * serialization. The fixture clears player preferences before and after each test, so a quality
 * preference stored by one test cannot pick the level in another. The quality tests also set the
 * global texture aniso limit themselves, because applying a quality level changes it.
 */
#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class SettingsTest : public testing::Test
{
protected:
    ScopedEngineServices savedServices;
    void SetUp() override
    {
        EnsureClassesRegistered();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override
    {
        PlayerPrefs::DeleteAll();
    }
};

TEST(NumericVersion, PacksTheVersionString)
{
    // The empty string gives 0. Every other row pins an exact packed value, so any change to the
    // packing fails here.
    const std::pair<const char*, unsigned> cases[] = {
        {"1.6.0", 0x01608000u},   {"2.0.2f1", 0x02028001u}, {"10.2.1b12", 0x10216012u},
        {"3", 0x03008000u},       {"1.5a3", 0x01504003u},   {"", 0u},
        {"2.1.0f1", 0x02108001u}, {"1.2.3x456789", 0x01230456u},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(static_cast<unsigned>(GetNumericVersion(text)), expected) << text;
}

TEST_F(SettingsTest, BuildSettingsMapLevelsToFiles)
{
    BuildSettings* settings = new BuildSettings(kCreateObjectDefault);
    // Level 0 maps to mainData and level n to "level" followed by n-1, so index 1 gives level0.
    // Indices outside the list, such as 3 and -1, give an empty path.
    settings->levels = {"Assets/Scenes/Intro.scene", "Assets/Menu.scene", "Game"};
    settings->m_Version = "2.1.0f1";
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(settings->GetLevelPathName(0), "mainData");
    EXPECT_EQ(settings->GetLevelPathName(1), "level0");
    EXPECT_EQ(settings->GetLevelPathName(2), "level1");
    EXPECT_EQ(settings->GetLevelPathName(3), "");
    EXPECT_EQ(settings->GetLevelPathName(-1), "");
    // Level names lose their folder and extension, and GetLevelIndex matches them
    // case-insensitively: "menu" finds "Assets/Menu.scene" at 1.
    EXPECT_EQ(settings->GetLevelName(0), "Intro");
    EXPECT_EQ(settings->GetLevelIndex("menu"), 1);
    EXPECT_EQ(settings->GetLevelIndex("Nowhere"), -1);
    EXPECT_EQ(settings->GetNumericVersion(), 0x02108001);

    // Round trip through the stream, then a build without levels still has level 0.
    std::vector<uint8_t> data;
    WriteObjectToVector(*settings, data);
    BuildSettings* copy = new BuildSettings(kCreateObjectDefault);
    ReadObjectFromVector(*copy, data);
    copy->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy->levels, settings->levels);
    EXPECT_EQ(copy->m_Version, "2.1.0f1");

    // A build with no levels still reports one level, mainData, whose name is empty.
    BuildSettings* empty = new BuildSettings(kCreateObjectDefault);
    empty->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(empty->GetLevelCount(), 1);
    EXPECT_EQ(empty->GetLevelPathName(0), "mainData");
    EXPECT_EQ(empty->GetLevelName(0), "");
    for (BuildSettings* object : {settings, copy, empty})
        DestroyObject(object);
}

TEST_F(SettingsTest, PlayerSettingsRepairNames)
{
    File::SetCurrentDirectory("/games/Stones/Data");
    PlayerSettings* settings = new PlayerSettings(kCreateObjectDefault);
    // A new object takes its product name from the last folder of the current directory.
    EXPECT_EQ(settings->productName, "Data");
    settings->companyName = "";
    settings->productName = "TavikPlayer";
    // On load, an empty company name becomes YourCompanyName and the placeholder product name
    // falls back to the folder name. A real name survives CheckConsistency.
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(settings->companyName, "YourCompanyName");
    EXPECT_EQ(settings->productName, "Data");
    settings->productName = "Stones";
    settings->CheckConsistency();
    EXPECT_EQ(settings->productName, "Stones");

    settings->SetRunInBackground(false);
    // With run-in-background turned off, both low bits of the flag byte are set.
    EXPECT_EQ(settings->GetFlagByte() & 3, 3);
    DestroyObject(settings);
    File::SetCurrentDirectory("");
}

// The quality level's limits become the textures' global limits.
TEST_F(SettingsTest, QualityLevelsFromPreferenceAndSwitching)
{
    QualitySettings* quality = new QualitySettings(kCreateObjectDefault);
    quality->Reset();
    // Starting at 0 shows that the load, not a leftover value, sets the level's limit.
    Texture::SetAnisoLimit(0);

    quality->AwakeFromLoad(kDidLoadFromDisk); // no preference: the stored level
    // kGood gives an aniso limit of 1 and a master texture limit of 0.
    EXPECT_EQ(quality->GetCurrentIndex(), QualitySettings::kGood);
    EXPECT_EQ(Texture::GetAnisoLimit(), 1);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);

    // A stored preference is clamped to the index range: 9 and 6 give 5, and -2 gives 0.
    const std::pair<int, int> preferences[] = {{9, 5}, {-2, 0}, {6, 5}};
    for (const auto& [stored, expected] : preferences)
    {
        PlayerPrefs::SetInt("TavikGraphicsQuality", stored);
        quality->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(quality->GetCurrentIndex(), expected) << stored;
    }

    PlayerPrefs::DeleteAll();
    Texture::SetAnisoLimit(1);
    quality->SetCurrentIndex(5); // already current: nothing stored or applied
    EXPECT_FALSE(PlayerPrefs::HasKey("TavikGraphicsQuality"));
    EXPECT_EQ(Texture::GetAnisoLimit(), 1);
    // Switching stores the index under TavikGraphicsQuality and applies level 0's limits: aniso 0
    // and master texture limit 1.
    quality->SetCurrentIndex(0);
    EXPECT_EQ(PlayerPrefs::GetInt("TavikGraphicsQuality", -1), 0);
    EXPECT_EQ(Texture::GetAnisoLimit(), 0);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    // Level 4 applies aniso 2 and master texture limit 0.
    quality->SetCurrentIndex(4);
    EXPECT_EQ(Texture::GetAnisoLimit(), 2);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
    DestroyObject(quality);
    // Puts back the aniso limit the quality test started from.
    Texture::SetAnisoLimit(1);
}

TEST_F(SettingsTest, QualityConsistencyAndSetters)
{
    QualitySettings* quality = new QualitySettings(kCreateObjectDefault);
    quality->Reset();
    quality->GetLevelForEditing(0).blendWeights = 3;
    quality->GetLevelForEditing(1).blendWeights = 7;
    quality->GetLevelForEditing(2).shadowCascades = 0;
    quality->GetLevelForEditing(3).textureQuality = 9;
    quality->GetLevelForEditing(4).pixelLightCount = -3;
    quality->m_EditorQuality = 6;
    // Each field is clamped into its range. Blend weights 3 become 2 and 7 become 4, zero cascades
    // become 1, texture quality 9 becomes 3 and a negative light count becomes 0. Editor quality 6
    // makes the current index 5.
    quality->CheckConsistency();
    EXPECT_EQ(quality->GetLevel(0).blendWeights, 2);
    EXPECT_EQ(quality->GetLevel(1).blendWeights, 4);
    EXPECT_EQ(quality->GetLevel(2).shadowCascades, 1);
    EXPECT_EQ(quality->GetLevel(3).textureQuality, 3);
    EXPECT_EQ(quality->GetLevel(4).pixelLightCount, 0);
    EXPECT_EQ(quality->GetCurrentIndex(), 5);

    quality->SetShadowCascades(7); // setters store unchecked
    EXPECT_EQ(quality->GetCurrent().shadowCascades, 7);

    std::vector<uint8_t> data;
    WriteObjectToVector(*quality, data);
    QualitySettings* copy = new QualitySettings(kCreateObjectDefault);
    ReadObjectFromVector(*copy, data);
    // The unchecked 7 survives the round trip unchanged.
    EXPECT_EQ(copy->GetLevel(5).shadowCascades, 7);
    EXPECT_EQ(copy->GetLevel(3).softVegetation, true);
    EXPECT_FLOAT_EQ(copy->GetLevel(6).shadowDistance, 150.0f);
    // Three ints, then seven levels of nine 4-byte values, two flags and alignment.
    EXPECT_EQ(data.size(), 12u + 7u * 40u);
    DestroyObject(quality);
    DestroyObject(copy);
}
} // namespace
