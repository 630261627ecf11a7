#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <regex>

namespace
{
namespace fs = std::filesystem;

// A bundle of the description with TerrainScripts.cs as its game assembly, played for the frames.
ProcessResult PackAndPlay(const char* description, const char* frames)
{
    const fs::path root = fs::temp_directory_path() / ("tavik-terrain-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path data = root / "Data";
    fs::create_directories(data);
    CopyManagedAssemblies(data.string());
    fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "TerrainScripts.dll");
    const ProcessResult pack =
        RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                   {"build", std::string(TAVIK_SOURCE_DIR "/Tests/E2E/Data/") + description, "-o", data.string()},
                   {"MONO_THREADS_SUSPEND=preemptive"});
    EXPECT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    const ProcessResult play =
        RunProcess(TAVIK_PLAYER_PATH, {"--bundle", root.string(), "--headless", "--fixed-dt", "0.033", "--frames", frames},
                   {"SDL_AUDIODRIVER=dummy"}, 60);
    fs::remove_all(root);
    return play;
}

// Data/TerrainProbe.json with TerrainScripts.cs: a script that makes terrain data in a player
// without the native terrain engine.
TEST(TerrainProbe, MakingTerrainDataRaisesACatchableMissingMethodError)
{
    const ProcessResult play = PackAndPlay("TerrainProbe.json", "3");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    EXPECT_NE(play.output.find("terrain data refused: System.MissingMethodException"), std::string::npos)
        << play.output << play.errors;
    EXPECT_EQ(play.output.find("terrain data made"), std::string::npos) << play.output;
    // The built-in terrain and view-area scripts bind to their classes.
    EXPECT_EQ(play.output.find("Couldn't load the script \"ViewArea\""), std::string::npos) << play.output;
    EXPECT_EQ(play.output.find("Couldn't load the script \"Terrain\""), std::string::npos) << play.output;
    // The script host finds the terrain-data classes it looks up at start-up.
    const std::regex missing("Mono Class (DetailPrototype|TreePrototype|TreeInstance|SplatPrototype) couldn't be found");
    EXPECT_FALSE(std::regex_search(play.output, missing)) << play.output;
    EXPECT_FALSE(std::regex_search(play.errors, missing)) << play.errors;
}

// Data/ViewAreaScene.json: a view area on a 100-unit box and a terrain without data, with the engine's
// own scripts bound from the bundle.
TEST(TerrainProbe, AViewAreaCapsItsCellsAndADatalessTerrainStaysQuiet)
{
    const ProcessResult play = PackAndPlay("ViewAreaScene.json", "12");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    EXPECT_NE(play.output.find("view area cells 62 62 62 of size 0.5"), std::string::npos) << play.output;
    EXPECT_NE(play.output.find("ten frames played"), std::string::npos) << play.output;
    // The player never culls terrains: the terrain without data logs nothing.
    EXPECT_EQ(play.output.find("This terrain has no terrain data"), std::string::npos) << play.output;
}
} // namespace
