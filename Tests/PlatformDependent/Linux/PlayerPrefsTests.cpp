#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class PlayerPrefsTest : public testing::Test
{
protected:
    void SetUp() override { PlayerPrefs::DeleteAll(); }
    void TearDown() override { PlayerPrefs::DeleteAll(); }
};

TEST_F(PlayerPrefsTest, IntsAndFloatsShareOneWord)
{
    PlayerPrefs::SetFloat("k", 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 0x3FC00000);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    PlayerPrefs::SetInt("k", -1);
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("k", 2.0f)));
}

TEST_F(PlayerPrefsTest, AKeyLivesInOneMapOnly)
{
    PlayerPrefs::SetInt("TavikGraphicsQuality", 3);
    PlayerPrefs::SetString("TavikGraphicsQuality", "Good");
    EXPECT_EQ(PlayerPrefs::GetInt("TavikGraphicsQuality", 9), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("TavikGraphicsQuality"));
    PlayerPrefs::SetFloat("TavikGraphicsQuality", 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("TavikGraphicsQuality", "d"), "d");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TavikGraphicsQuality", 0.0f), 0.25f);
}

TEST_F(PlayerPrefsTest, DefaultsAndDeletion)
{
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 0.1f), 0.1f);
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    PlayerPrefs::SetInt("Screenmanager Resolution Width", 320);
    PlayerPrefs::SetString("name", "x");
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::SetString("Key", "v");
    EXPECT_FALSE(PlayerPrefs::HasKey("key")); // keys are case-sensitive
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Screenmanager Resolution Width"));
}
} // namespace
