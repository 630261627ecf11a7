#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The bundle of Data/ThreeLevels.json (levels Opening, Arena and Finale), built by the pack tool
// with the scripts of LevelScripts.cs as the game's assembly, played by the player. The script
// assets sit in a file of their own, as shared assets do, so a script component kept across a load
// keeps its script. The bundle sits in ROOT/bundle, so the scripts' dataPath (the bundle's parent
// folder joined with "Data") is ROOT/Data.
class ThreeLevelBundle : public testing::Test
{
protected:
    fs::path root;
    fs::path bundle;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-levels");
        bundle = root / "bundle";
        const fs::path data = bundle / "Data";
        fs::create_directories(data);
        CopyManagedAssemblies(data.string());
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "LevelScripts.dll");
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/ThreeLevels.json", "-o", data.string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    void TearDown() override { fs::remove_all(root); }

    ProcessResult Play(int frames)
    {
        return RunProcess(TAVIK_PLAYER_PATH,
                          {"--bundle", bundle.string(), "--headless", "--frames", std::to_string(frames),
                           "--fixed-dt", "0.03"},
                          {"SDL_AUDIODRIVER=dummy"}, 60);
    }

    // The console lines that start with the prefix; a script log line loses the file and line the
    // console adds to it.
    static std::vector<std::string> ConsoleLines(const std::string& output, const std::string& prefix)
    {
        const std::string scriptLog = " (Filename: Runtime/Export/Generated/BaseClass Line: 0)";
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
        {
            if (line.rfind(prefix, 0) != 0)
                continue;
            if (line.size() >= scriptLog.size() && line.compare(line.size() - scriptLog.size(), scriptLog.size(),
                                                                scriptLog) == 0)
                line.resize(line.size() - scriptLog.size());
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ThreeLevelBundle, ScriptsLoadTheLevelsByIndexAndByName)
{
    const ProcessResult result = Play(7);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // Each request is performed at the start of the next frame; the keeper survives both replacing
    // loads, and the additive one keeps the last level (and its index) beside the added objects.
    const std::vector<std::string> expected = {
        "levels start in 0 \"Opening\" of 3, loading False",
        "levels requested index 1, loading True, still in 0",
        "levels keeper heard 1 in \"Arena\"",
        "levels start in 1 \"Arena\" of 3, loading False",
        "levels requested \"Finale\", loading True, still in 1",
        "levels keeper heard 2 in \"Finale\"",
        "levels progress 0 1 0",
        "levels playing True, player True",
        "levels data path " + (root / "Data").string(),
        "levels warning",
        "levels error",
        "levels adding index 1, loading True",
        "levels start in 2 \"Finale\" of 3, loading False",
        "levels report still in 2 \"Finale\" beside Arena",
    };
    EXPECT_EQ(ConsoleLines(result.output, "levels "), expected) << result.output;
    EXPECT_EQ(result.output.find("couldn't be loaded"), std::string::npos) << result.output;
}

TEST_F(ThreeLevelBundle, TheLastLevelsPageCallIsLoggedAndItsScreenshotWritten)
{
    const ProcessResult result = Play(6);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_EQ(ConsoleLines(result.output, "External Call: "),
              std::vector<std::string>{"External Call: a();"})
        << result.output;

    const fs::path screenshot = root / "finale.png";
    ASSERT_TRUE(fs::exists(screenshot)) << result.output;
    std::ifstream png(screenshot, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof(signature));
    EXPECT_EQ(std::string(signature, sizeof(signature)), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The Librarian in the second level loads the resources list of mainData (objects stored in the file
// "resources"): "stones/red" a game object, "ui/button" a game object, "ui/readme" a text asset and
// "uix/label" a text asset.
TEST_F(ThreeLevelBundle, ScriptsLoadTheResourcesListByPathAndType)
{
    const ProcessResult result = Play(6);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::vector<std::string> expected = {
        "resources mixed case GameObject RedStone",
        "resources same object True",
        "resources component Transform of RedStone",
        "resources game object GameObject RedStone",
        "resources missing null",
        "resources all ui [GameObject Button, Transform of Button, asset Readme]",
        "resources all uix [asset Label]",
        "resources all stones [Transform of RedStone]",
    };
    EXPECT_EQ(ConsoleLines(result.output, "resources "), expected) << result.output;
}
} // namespace
