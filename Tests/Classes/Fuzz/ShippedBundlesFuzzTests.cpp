#include "Tests/Support/BundlePlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The build's two bundles played for a few hundred frames: the sample (physics, a looping sound, the
// GUI's text and a tap on its button) and the game (the title menu's text, then a quick match started
// from it). In the sanitized build any finding ends the player with a report, so the run fails.
struct ShippedRun
{
    const char* name;
    const char* bundle;
    const char* frameTime;
    const char* replay;
    // Printed by the bundle's scripts when the replay did its work.
    const char* printed;
    bool captureSound;
};

const ShippedRun kRuns[] = {
    {"sample_tap_and_sound", "bundle", "0.033", "59 touch began 1 90 68\n60 touch ended 1 90 68\n", "sphere 60: put back",
     true},
    // Shorter than the physics step.
    {"sample_short_frames", "bundle", "0.0165", "", "", false},
    {"game_title_then_match", "game-bundle", "0.033", "10 touch began 1 160 226\n11 touch ended 1 160 226\n", "",
     false},
};

class ShippedBundles : public testing::TestWithParam<ShippedRun>
{
};

TEST_P(ShippedBundles, PlayForThreeHundredFramesWithoutAFinding)
{
    const ShippedRun& run = GetParam();
    const fs::path root = FreshTestFolder("tavik-shipped");
    const fs::path replay = root / "touches.replay";
    std::ofstream(replay) << run.replay;
    const fs::path sound = root / "sound.wav";
    std::vector<std::string> arguments = {"--bundle", TAVIK_BINARY_DIR "/" + std::string(run.bundle), "--headless",
                                          "--fixed-dt", run.frameTime, "--frames", "300", "--replay", replay.string()};
    if (run.captureSound)
        arguments.insert(arguments.end(), {"--audio-capture", sound.string()});
    // The player leaves its built-in and loaded objects to the end of the process: no leak to report.
    const ProcessResult play =
        PlayWithoutSound(TAVIK_PLAYER_PATH, arguments, 300, {"ASAN_OPTIONS=abort_on_error=1:detect_leaks=0"});
    const std::string log = play.output + play.errors;
    EXPECT_EQ(play.exitStatus, 0) << log;
    for (const char* finding : {"Sanitizer", "runtime error:", "Exception"})
        EXPECT_EQ(log.find(finding), std::string::npos) << finding << "\n" << log;
    if (*run.printed != '\0')
    {
        EXPECT_NE(log.find(run.printed), std::string::npos) << log;
    }
    if (run.captureSound)
    {
        std::error_code missing;
        EXPECT_GT(fs::file_size(sound, missing), 44U) << "the sound's samples";
        EXPECT_FALSE(missing) << sound;
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Runs, ShippedBundles, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<ShippedRun>& info) { return std::string(info.param.name); });
} // namespace
