/*
 * Tests a preference store shared through static calls, where each key holds one int, float or
 * string, and its round trip through a text form. Ints and floats use one shared word per key, so
 * reading one kind after writing the other gives the raw bits, while a string write replaces any
 * number under the key. FromText either rebuilds the whole store or, on any fault, empties it and
 * fills an error message. ToText may run on one thread while another changes the store, and must
 * still give one consistent state.
 */
#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace
{
class PlayerPrefsTest : public testing::Test
{
protected:
    // Every test reaches the same store through static calls, so it is cleared before and after
    // each one to keep keys from carrying over between tests.
    void SetUp() override { PlayerPrefs::DeleteAll(); }
    void TearDown() override { PlayerPrefs::DeleteAll(); }
};

TEST_F(PlayerPrefsTest, IntsAndFloatsShareOneWord)
{
    PlayerPrefs::SetFloat("k", 1.5f);
    // GetInt hands back the IEEE-754 bits of 1.5f rather than a converted value, and a number key
    // gives the string default.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 0x3FC00000);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    PlayerPrefs::SetInt("k", -1);
    // -1 as an int has every bit set, which read as a float is a NaN.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("k", 2.0f)));
}

TEST_F(PlayerPrefsTest, AKeyLivesInOneMapOnly)
{
    PlayerPrefs::SetInt("TavikGraphicsQuality", 3);
    PlayerPrefs::SetString("TavikGraphicsQuality", "Good");
    // SetString removed the int, so GetInt falls back to 9 although the key still exists.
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
    // Built with explicit lengths so the NUL survives; the line feed and the text shaped like
    // entry headers check that loading goes by the stated lengths, not by lines.
    const std::string oddKey = std::string("line\nbreak s 3 4\0zero", 21);
    PlayerPrefs::SetInt("Screenmanager Resolution Width", 320);
    PlayerPrefs::SetFloat("volume", -0.75f);
    PlayerPrefs::SetString(oddKey, std::string("value\n\0with i 1 2", 17));
    PlayerPrefs::SetString("", "");
    // Larger than the pieces the text is made in.
    PlayerPrefs::SetString("large", std::string(200000, 'L'));
    const std::string text = PlayerPrefs::ToText();
    PlayerPrefs::DeleteAll();

    std::string error;
    ASSERT_TRUE(PlayerPrefs::FromText(text, error)) << error;
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width"), 320);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), -0.75f);
    EXPECT_EQ(PlayerPrefs::GetString(oddKey), std::string("value\n\0with i 1 2", 17));
    EXPECT_TRUE(PlayerPrefs::HasKey(""));
    EXPECT_EQ(PlayerPrefs::GetString("large"), std::string(200000, 'L'));
    // A second ToText gives the same bytes, so the round trip loses nothing and the order of
    // entries is reproducible.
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
    const std::string second = "tavik preferences 2\n";
    // Each text must fail: a first-version text carries no end line, and a second-version text
    // must close with an end line whose count matches its entries, with nothing after it.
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
        {"cut between two entries", second + "i 1 5\na\n"},
        {"an end line counting other entries", second + "i 1 5\na\nend 2\n"},
        {"text after the end line", second + "i 1 5\na\nend 1\nx"},
        {"an end line in a first-version text", header + "i 1 5\na\nend 1\n"},
    };
    for (const DamagedText& damaged : cases)
    {
        // Set before each load, so the check below shows that a failed load empties the store
        // instead of keeping old entries; the check on a shows that no entry of the damaged text
        // is kept either.
        PlayerPrefs::SetString("before", "x");
        std::string error;
        EXPECT_FALSE(PlayerPrefs::FromText(damaged.text, error)) << damaged.what;
        EXPECT_FALSE(error.empty()) << damaged.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("before")) << damaged.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << damaged.what;
    }
}

// The stop watchdog takes the text on its own thread while the main thread goes on changing the store:
// every text is the store as it was between two changes, whole.
TEST_F(PlayerPrefsTest, TheTextIsTakenWholeWhileAnotherThreadChangesTheStore)
{
    std::atomic<bool> done{false};
    std::thread changer([&done] {
        for (int i = 0; i < 200000; ++i)
        {
            const std::string key = "key " + std::to_string(i % 64);
            if (i % 3 == 0)
                PlayerPrefs::DeleteKey(key);
            else if (i % 3 == 1)
                PlayerPrefs::SetInt(key, i);
            else
                PlayerPrefs::SetString(key, std::string(static_cast<size_t>(i % 100), 'v'));
        }
        done = true;
    });
    int wrong = 0;
    while (!done)
    {
        // Keys and values hold no line feed here: two lines an entry, then the end line.
        const std::string text = PlayerPrefs::ToText();
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        const size_t endLine = text.rfind("end ");
        // With one header line, two lines an entry and one end line, n entries give 2n + 2 line
        // feeds: a text with 8 must end in end 3.
        wrong += endLine == std::string::npos || text.substr(endLine) != "end " + std::to_string((lines - 2) / 2) + "\n";
    }
    changer.join();
    EXPECT_EQ(wrong, 0);
}
} // namespace
