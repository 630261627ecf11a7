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

namespace
{
TEST_F(PlayerPrefsTest, TheTextGivesBackEveryKeyAndValue)
{
    const std::string oddKey = std::string("line\nbreak s 3 4\0zero", 21);
    PlayerPrefs::SetInt("Screenmanager Resolution Width", 320);
    PlayerPrefs::SetFloat("volume", -0.75f);
    PlayerPrefs::SetString(oddKey, std::string("value\n\0with i 1 2", 17));
    PlayerPrefs::SetString("", "");
    const std::string text = PlayerPrefs::ToText();
    PlayerPrefs::DeleteAll();

    std::string error;
    ASSERT_TRUE(PlayerPrefs::FromText(text, error)) << error;
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width"), 320);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), -0.75f);
    EXPECT_EQ(PlayerPrefs::GetString(oddKey), std::string("value\n\0with i 1 2", 17));
    EXPECT_TRUE(PlayerPrefs::HasKey(""));
    EXPECT_EQ(PlayerPrefs::ToText(), text);
}

struct DamagedText
{
    const char* what;
    std::string text;
};

TEST_F(PlayerPrefsTest, DamagedTextLeavesTheStoreEmptyAndSaysWhy)
{
    const std::string header = "tavik preferences 1\n";
    const DamagedText cases[] = {
        {"no header", "i 1 5\na\n"},
        {"unknown kind", header + "x 1 5\na\n"},
        {"cut key", header + "s 5 1\nab"},
        {"missing end of entry", header + "i 1 5\naX"},
        {"length beyond the text", header + "s 99999999999 1\na"},
        {"negative length", header + "s -1 1\na"},
        {"word not a number", header + "i 1 five\na\n"},
        {"key twice", header + "i 1 5\na\ns 1 1\nab\n"},
        {"cut after a good entry", header + "i 1 5\na\ni"},
    };
    for (const DamagedText& damaged : cases)
    {
        PlayerPrefs::SetString("before", "x");
        std::string error;
        EXPECT_FALSE(PlayerPrefs::FromText(damaged.text, error)) << damaged.what;
        EXPECT_FALSE(error.empty()) << damaged.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("before")) << damaged.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << damaged.what;
    }
}
} // namespace
