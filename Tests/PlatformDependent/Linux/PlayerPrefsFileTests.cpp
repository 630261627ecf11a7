#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayerPrefsFileTest : public testing::Test
{
protected:
    fs::path folder;
    fs::path file;

    void SetUp() override
    {
        folder = FreshTestFolder("tavik-prefs");
        file = folder / "Stones" / "preferences";
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override
    {
        ForgetPlayerPrefsFile();
        PlayerPrefs::DeleteAll();
        fs::remove_all(folder);
    }
};

TEST_F(PlayerPrefsFileTest, ThePathIsTheProductsFolderUnderTheDataHome)
{
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return std::make_pair(value != nullptr, std::string(value != nullptr ? value : ""));
    };
    const auto savedData = keep("XDG_DATA_HOME");
    const auto savedHome = keep("HOME");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(PlayerPrefsPath("Stones"), fs::path("/data/home/Stones/preferences"));
    EXPECT_EQ(PlayerPrefsPath("a/../b"), fs::path("/data/home/a_.._b/preferences"));
    EXPECT_EQ(PlayerPrefsPath(".."), fs::path("/data/home/_/preferences"));
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PlayerPrefsPath("Stones"), fs::path("/home/player/.local/share/Stones/preferences"));
    for (const auto& [name, saved] : {std::make_pair("XDG_DATA_HOME", savedData), std::make_pair("HOME", savedHome)})
    {
        if (saved.first)
            setenv(name, saved.second.c_str(), 1);
        else
            unsetenv(name);
    }
}

TEST_F(PlayerPrefsFileTest, SavedPreferencesAreReadBackAndAMissingFileIsAnEmptyStore)
{
    PlayerPrefs::SetString("left", "stale");
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("left"));

    PlayerPrefs::SetString("SelectedSlotKey", "3");
    PlayerPrefs::SetInt("TavikGraphicsQuality", 2);
    std::string error;
    ASSERT_TRUE(SavePlayerPrefsFile(error)) << error;
    EXPECT_EQ(fs::directory_iterator(file.parent_path())->path(), file) << "no temporary file is left";

    PlayerPrefs::DeleteAll();
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_EQ(PlayerPrefs::GetString("SelectedSlotKey"), "3");
    EXPECT_EQ(PlayerPrefs::GetInt("TavikGraphicsQuality"), 2);
}

TEST_F(PlayerPrefsFileTest, ADamagedFileIsReportedKeptAsideAndGivesEmptyPreferences)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "tavik preferences 1\ns 4 3\nkeyva";
    const std::string report = LoadPlayerPrefsFile(file);
    EXPECT_NE(report.find("the preferences file '" + file.string() + "' is damaged"), std::string::npos) << report;
    EXPECT_NE(report.find("kept as '" + file.string() + ".damaged'"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), std::string::npos) << report;
    EXPECT_FALSE(PlayerPrefs::HasKey("key"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadText(fs::path(file.string() + ".damaged")), "tavik preferences 1\ns 4 3\nkeyva");

    // The next save writes a good file in its place.
    PlayerPrefs::SetString("key", "value");
    std::string error;
    ASSERT_TRUE(SavePlayerPrefsFile(error)) << error;
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_EQ(PlayerPrefs::GetString("key"), "value");
}

TEST_F(PlayerPrefsFileTest, AFailedSaveSaysWhy)
{
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    // A file in the product folder's place stops every user, root too.
    std::ofstream(folder / "Stones") << "not a folder";
    PlayerPrefs::SetString("key", "value");
    std::string error;
    EXPECT_FALSE(SavePlayerPrefsFile(error));
    EXPECT_EQ(error, "cannot write " + file.string() + ": Not a directory");
}
} // namespace
