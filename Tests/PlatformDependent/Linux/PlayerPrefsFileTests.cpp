/*
 * Tests loading and saving the player preferences file: where its path comes from, how a save
 * writes it, and what a load reports for damaged, unreadable, oversized or missing files. Each
 * test runs in a fresh folder with the store emptied, and TearDown forgets the loaded file and
 * empties the store again, so no test's file or entries reach the next. LoadPlayerPrefsFile
 * returns a one-line report, empty when all went well, and replaces the store's contents.
 * SavePlayerPrefsFile writes the store to the file last loaded; its string holds a failure when it
 * returns false, and a note when it returns true.
 */
#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file leaves the stream empty, so the result is an empty
// string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes any missing folders first, so a file can be put where no load or save has made its folder
// yet.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    return names;
}

// The process ID of a child that has already ended.
pid_t EndedProcessID()
{
    // The child exits at once and waitpid reaps it, so the returned ID belongs to no running
    // process when the test uses it, unless the system has reused it.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Gives each test a fresh folder and the path folder/Stones/preferences; SetUp empties the store
// first, so no entries set earlier in the program get saved.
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
    // Records whether each variable was set as well as its value, so a variable that was unset is
    // unset again at the end, not set to an empty string.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return std::make_pair(value != nullptr, std::string(value != nullptr ? value : ""));
    };
    const auto savedData = keep("XDG_DATA_HOME");
    const auto savedHome = keep("HOME");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    // A slash in the product name becomes an underscore and a bare '..' becomes '_', so the name
    // cannot climb out of the data home; a relative XDG_DATA_HOME gives way to HOME/.local/share,
    // and with neither absolute the path is empty.
    EXPECT_EQ(PlayerPrefsPath("Stones"), fs::path("/data/home/Stones/preferences"));
    EXPECT_EQ(PlayerPrefsPath("a/../b"), fs::path("/data/home/a_.._b/preferences"));
    EXPECT_EQ(PlayerPrefsPath(".."), fs::path("/data/home/_/preferences"));
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PlayerPrefsPath("Stones"), fs::path("/home/player/.local/share/Stones/preferences"));
    setenv("HOME", "home/player", 1);
    EXPECT_EQ(PlayerPrefsPath("Stones"), fs::path());
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PlayerPrefsPath("Stones"), fs::path());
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
    // Loading a missing file succeeds with an empty report and drops entries set before it.
    PlayerPrefs::SetString("left", "stale");
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("left"));

    PlayerPrefs::SetString("SelectedSlotKey", "3");
    PlayerPrefs::SetInt("TavikGraphicsQuality", 2);
    std::string error;
    ASSERT_TRUE(SavePlayerPrefsFile(error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(fs::directory_iterator(file.parent_path())->path(), file) << "no temporary file is left";

    PlayerPrefs::DeleteAll();
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_EQ(PlayerPrefs::GetString("SelectedSlotKey"), "3");
    EXPECT_EQ(PlayerPrefs::GetInt("TavikGraphicsQuality"), 2);
}

TEST_F(PlayerPrefsFileTest, ADamagedFileIsReportedKeptAsideAndGivesEmptyPreferences)
{
    fs::create_directories(file.parent_path());
    // The file is cut off partway through its content; the load must move it aside, not delete it,
    // so its name is gone and the .damaged copy holds the same bytes, and the report stays on one
    // line.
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
    // The load names the file that the save writes; the save then fails because Stones is a plain
    // file, and the error carries the system's message.
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    // A file in the product folder's place stops every user, root too.
    std::ofstream(folder / "Stones") << "not a folder";
    PlayerPrefs::SetString("key", "value");
    std::string error;
    EXPECT_FALSE(SavePlayerPrefsFile(error));
    EXPECT_EQ(error, "cannot write " + file.string() + ": Not a directory");
}

// A file the player cannot use as it is: one line says so, the file stays as it was, and no save of
// the run replaces it; the run starts with empty preferences.
TEST_F(PlayerPrefsFileTest, AFileThatCannotBeReadIsReportedAndLeftAsItIs)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string report;
    };
    // Each case puts something at the file's path that cannot be read as preferences; opening a
    // FIFO for reading waits for a writer, so a load that opened it would hang here.
    std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a regular file"},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }, "is not a regular file"},
        {"a link to itself", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
         "cannot be read (Too many levels of symbolic links)"},
    };
    // Permissions do not stop the superuser.
    if (geteuid() != 0)
        cases.push_back({"a file of another user's",
                         [](const fs::path& path) {
                             WriteText(path, "tavik preferences 1\n");
                             // With every permission removed, a reader other than root gets
                             // Permission denied.
                             fs::permissions(path, fs::perms::none);
                         },
                         "cannot be read (Permission denied)"});
    for (const Case& c : cases)
    {
        // Each case starts from an empty folder, since the previous case left its unusable entry
        // in place.
        fs::remove_all(folder);
        fs::create_directories(file.parent_path());
        c.make(file);
        // symlink_status gives the kind of the entry itself, not of what a link points to, so
        // after the save the check sees that the FIFO, folder, link or file is still what it was.
        const auto before = fs::symlink_status(file).type();
        PlayerPrefs::SetString("left", "stale");
        EXPECT_EQ(LoadPlayerPrefsFile(file), "the preferences file '" + file.string() + "' " + c.report +
                                                 ": it is left as it is and the preferences of this run are not kept")
            << c.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("left")) << c.what;
        PlayerPrefs::SetString("key", "value");
        std::string report;
        EXPECT_TRUE(SavePlayerPrefsFile(report)) << c.what;
        EXPECT_EQ(report, "") << c.what;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << c.what;
        // The save returns true with no report, yet no temporary file is left beside the entry.
        EXPECT_EQ(NamesIn(file.parent_path()), std::vector<std::string>{"preferences"}) << c.what;
    }
}

TEST_F(PlayerPrefsFileTest, WithoutADataFolderTheRunSaysItsPreferencesAreNotKept)
{
    // An empty path is what PlayerPrefsPath gives without an absolute data folder; the save then
    // still returns true with no report.
    EXPECT_EQ(LoadPlayerPrefsFile(fs::path()),
              "neither XDG_DATA_HOME nor HOME names an absolute folder: the preferences of this run are not kept");
    PlayerPrefs::SetString("key", "value");
    std::string report;
    EXPECT_TRUE(SavePlayerPrefsFile(report));
    EXPECT_EQ(report, "");
}

// Each damaged file is kept under a name of its own, and so is one too large to read: the bytes are
// never read in.
TEST_F(PlayerPrefsFileTest, EveryDamagedOrOversizedFileIsKeptAside)
{
    // The first is cut short, the second lacks the header, and the third is a version 2 header
    // with no end line.
    const std::string damaged[] = {"tavik preferences 1\ns 4 3\nkeyva", "not preferences", "tavik preferences 2\n"};
    std::vector<std::string> expectedNames = {"preferences"};
    for (size_t i = 0; i < std::size(damaged); ++i)
    {
        WriteText(file, damaged[i]);
        // The first copy is named preferences.damaged and later ones add a count from 2: i = 1
        // gives preferences.damaged.2, so no earlier copy is overwritten.
        const std::string aside = file.string() + ".damaged" + (i == 0 ? "" : "." + std::to_string(i + 1));
        const std::string report = LoadPlayerPrefsFile(file);
        EXPECT_NE(report.find("' is damaged ("), std::string::npos) << report;
        EXPECT_NE(report.find("): kept as '" + aside + "'; starting with empty preferences"), std::string::npos)
            << report;
        expectedNames.push_back(fs::path(aside).filename().string());
    }
    for (size_t i = 0; i < std::size(damaged); ++i)
        EXPECT_EQ(ReadText(file.string() + ".damaged" + (i == 0 ? "" : "." + std::to_string(i + 1))), damaged[i]);

    WriteText(file, "");
    // 16 << 20 is 16,777,216 bytes, the 16 MB limit; one byte more and the load refuses the file
    // by its size and keeps it aside as the fourth copy, .damaged.4.
    fs::resize_file(file, (16 << 20) + 1);
    EXPECT_EQ(LoadPlayerPrefsFile(file), "the preferences file '" + file.string() +
                                             "' is larger than 16 MB: kept as '" + file.string() +
                                             ".damaged.4'; starting with empty preferences");
    EXPECT_EQ(fs::file_size(file.string() + ".damaged.4"), (16u << 20) + 1);
    expectedNames.push_back("preferences.damaged.4");
    PlayerPrefs::SetString("key", "value");
    std::string report;
    ASSERT_TRUE(SavePlayerPrefsFile(report)) << report;
    std::sort(expectedNames.begin(), expectedNames.end());
    // After the save the folder holds the new file beside all four kept copies.
    EXPECT_EQ(NamesIn(file.parent_path()), expectedNames);
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_EQ(PlayerPrefs::GetString("key"), "value");
}

TEST_F(PlayerPrefsFileTest, PreferencesTooLargeToReadBackAreNotWritten)
{
    // A version 2 file with one entry and its end line loads with no report.
    const std::string kept = "tavik preferences 2\ni 1 5\na\nend 1\n";
    WriteText(file, kept);
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    // A 16 MB value alone pushes the text over the limit once the header and entry lines are
    // added, so the save is refused and the file on disk keeps its old bytes.
    PlayerPrefs::SetString("key", std::string(16 << 20, 'v'));
    std::string report;
    EXPECT_FALSE(SavePlayerPrefsFile(report));
    EXPECT_EQ(report, "cannot write " + file.string() + ": the preferences take more than 16 MB");
    EXPECT_EQ(ReadText(file), kept);
    EXPECT_EQ(NamesIn(file.parent_path()), std::vector<std::string>{"preferences"});

    // The file is written as the text is made: a text of 16 MB exactly is written whole, one byte more
    // is refused before anything is written.
    const size_t largest = 16 << 20;
    // over is how far the text exceeds 16 MB; shortening the value by that much should give
    // exactly 16 MB, and the ASSERT checks that it did.
    const size_t over = PlayerPrefs::ToText().size() - largest;
    PlayerPrefs::SetString("key", std::string((16 << 20) - over, 'v'));
    ASSERT_EQ(PlayerPrefs::ToText().size(), largest);
    EXPECT_TRUE(SavePlayerPrefsFile(report)) << report;
    EXPECT_EQ(ReadText(file), PlayerPrefs::ToText());
    // One byte more is refused, and the file keeps the 16 MB text written before.
    PlayerPrefs::SetString("key", std::string((16 << 20) - over + 1, 'v'));
    EXPECT_FALSE(SavePlayerPrefsFile(report));
    EXPECT_EQ(fs::file_size(file), largest);
    EXPECT_EQ(NamesIn(file.parent_path()), std::vector<std::string>{"preferences"});
}

// A player killed while saving leaves its temporary file; the next start removes it unless its writer
// still runs.
TEST_F(PlayerPrefsFileTest, TemporaryFilesOfEndedWritersAreRemovedAtTheStart)
{
    // Temporary names have the form preferences.<pid>.<suffix>; only the one naming the ended
    // process is removed, while the one naming this live process, the damaged copies,
    // preferences.12.abc and a name with another base all stay.
    const std::string ended = "preferences." + std::to_string(EndedProcessID()) + ".Ab3xYz";
    const std::string running = "preferences." + std::to_string(getpid()) + ".Ab3xYz";
    const std::vector<std::string> others = {"preferences.damaged", "preferences.damaged.2", "preferences.12.abc",
                                             "other." + std::to_string(EndedProcessID()) + ".Ab3xYz"};
    for (const std::string& name : others)
        WriteText(file.parent_path() / name, "");
    WriteText(file.parent_path() / ended, "");
    WriteText(file.parent_path() / running, "");
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    std::vector<std::string> expected = others;
    expected.push_back(running);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(file.parent_path()), expected);
}

// Two players on one bundle: the one that saves last says that it replaced what the other kept.
TEST_F(PlayerPrefsFileTest, ASaveOverAnotherPlayersFileSaysSo)
{
    // Runs once with a file present at the load and once with none, so the other player's file
    // replaces either a file this run found or one it wrote itself.
    for (const bool existedAtStart : {true, false})
    {
        fs::remove_all(folder);
        if (existedAtStart)
            WriteText(file, "tavik preferences 1\ni 1 5\na\n");
        EXPECT_EQ(LoadPlayerPrefsFile(file), "");
        PlayerPrefs::SetString("mine", "1");
        std::string report;
        ASSERT_TRUE(SavePlayerPrefsFile(report)) << report;
        EXPECT_EQ(report, "") << "this run's own earlier save";

        // The other player renames its file into place.
        WriteText(folder / "other", "tavik preferences 2\ni 5 1\ntheirs\nend 1\n");
        // The rename puts a new file where this run's own save was; the next save reports it and
        // still writes over it.
        fs::rename(folder / "other", file);
        ASSERT_TRUE(SavePlayerPrefsFile(report)) << report;
        EXPECT_EQ(report, "the preferences file '" + file.string() +
                              "' was written by another player during this run: this run's preferences replace "
                              "what it kept")
            << existedAtStart;
        EXPECT_EQ(LoadPlayerPrefsFile(file), "");
        EXPECT_EQ(PlayerPrefs::GetString("mine"), "1");
        // The other player's entry is gone, so the save replaces the file rather than merging into
        // it.
        EXPECT_FALSE(PlayerPrefs::HasKey("theirs"));
    }
}

// A file removed during the run, alone or with its folder, is written anew, and the line says it was removed.
TEST_F(PlayerPrefsFileTest, ASaveAfterTheFileWasRemovedSaysSoAndWritesItAnew)
{
    // First the file alone, then its whole folder, is removed after the load; the save writes the
    // file again and reports the removal, and the following save gives no report.
    for (const bool folderToo : {false, true})
    {
        fs::remove_all(folder);
        WriteText(file, "tavik preferences 2\ni 1 5\na\nend 1\n");
        EXPECT_EQ(LoadPlayerPrefsFile(file), "");
        PlayerPrefs::SetString("mine", "1");
        fs::remove_all(folderToo ? file.parent_path() : file);
        std::string report;
        ASSERT_TRUE(SavePlayerPrefsFile(report)) << report;
        EXPECT_EQ(report, "the preferences file '" + file.string() +
                              "' was removed during this run: this run's preferences are written to it anew")
            << folderToo;
        EXPECT_EQ(LoadPlayerPrefsFile(file), "");
        EXPECT_EQ(PlayerPrefs::GetString("mine"), "1");
        // The entry read from the file before it was removed is still in the store and is written
        // back with the new one.
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
        ASSERT_TRUE(SavePlayerPrefsFile(report)) << report;
        EXPECT_EQ(report, "") << "the file this run wrote";
    }
}

// The end line's count is a number of entries: a negative one is named as such, not read as a huge one.
TEST_F(PlayerPrefsFileTest, AnEndLineThatCountsWronglyIsReportedAsItReads)
{
    // A negative count is quoted as written, even the smallest 64-bit value, while the largest
    // unsigned 64-bit value, which fits no signed count, and a word are both just malformed.
    const std::pair<const char*, const char*> cases[] = {
        {"end -1\n", "its end line gives a negative number of entries (-1)"},
        {"end -9223372036854775808\n", "its end line gives a negative number of entries (-9223372036854775808)"},
        {"end 2\n", "its end line counts 2 entries, not 1"},
        {"end 18446744073709551615\n", "its end line is malformed"},
        {"end one\n", "its end line is malformed"},
    };
    for (const auto& [endLine, why] : cases)
    {
        fs::remove_all(folder);
        // Each file holds one entry, so only "end 1" would count rightly.
        WriteText(file, std::string("tavik preferences 2\ni 1 5\na\n") + endLine);
        EXPECT_EQ(LoadPlayerPrefsFile(file), "the preferences file '" + file.string() + "' is damaged (" + why +
                                                 "): kept as '" + file.string() +
                                                 ".damaged'; starting with empty preferences")
            << endLine;
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << endLine;
    }
}

// A file cut between two entries is damaged, not a smaller store.
TEST_F(PlayerPrefsFileTest, AFileCutBetweenEntriesIsReportedAsDamaged)
{
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    std::string report;
    ASSERT_TRUE(SavePlayerPrefsFile(report)) << report;
    const std::string whole = ReadText(file);
    // Cutting where the second entry starts leaves a file that ends right after entry 1; it must
    // be reported as damaged and load nothing, not load a store holding a alone.
    const std::string cut = whole.substr(0, whole.find("i 1 2\nb\n"));
    WriteText(file, cut);
    EXPECT_EQ(LoadPlayerPrefsFile(file), "the preferences file '" + file.string() +
                                             "' is damaged (it ends after entry 1 without its end line): kept as '" +
                                             file.string() + ".damaged'; starting with empty preferences");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}
} // namespace
