#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/OneObjectLevel.h"
#include "Tests/Support/Player/TestLongFrameBehaviour.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The values the script printed ("kept: VALUE", before the log's file note).
std::vector<std::string> KeptValues(const std::string& output)
{
    std::vector<std::string> values = LinesWithPrefix(output, "kept: ");
    for (std::string& value : values)
        value = value.substr(0, value.find(" (Filename: "));
    return values;
}

// A bundle whose script prints the value the last run kept and keeps one "x" more, played with a data
// folder of the test's own.
class KeptPreferences : public testing::Test
{
protected:
    fs::path root;
    fs::path home;
    fs::path file;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-kept-prefs");
        home = root / "home";
        file = home / "Kept Preferences" / "preferences";
        const ProcessResult pack = RunProcess(
            TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
            {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/KeptPreferences/KeptPreferences.json", "-o",
             (root / "Bundle" / "Data").string()},
            {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    void TearDown() override { fs::remove_all(root); }

    // Plays three frames, or until the signal stops the player once the script has printed the text;
    // then says what the script does after keeping its value (TAVIK_KEEPER_THEN).
    ProcessResult Play(int signal = 0, const std::string& then = "", const std::string& signalAfter = "kept: ")
    {
        std::vector<std::string> arguments = {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt",
                                              "0.03"};
        if (signal == 0)
            arguments.insert(arguments.end(), {"--frames", "3"});
        return RunProcess(TAVIK_PLAYER_PATH, arguments,
                          {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string(),
                           "TAVIK_KEEPER_THEN=" + then},
                          60, signal, signalAfter);
    }
};

TEST_F(KeptPreferences, AValueSetInOneRunIsReadInTheNextWhateverStopsThePlayer)
{
    const ProcessResult first = Play();
    ASSERT_EQ(first.exitStatus, 0) << first.output << first.errors;
    EXPECT_EQ(KeptValues(first.output), std::vector<std::string>{"none"}) << first.output;
    EXPECT_TRUE(fs::is_regular_file(file));

    std::string expected = "x";
    for (const int signal : {0, SIGTERM, SIGINT, 0})
    {
        const ProcessResult run = Play(signal);
        EXPECT_EQ(run.exitStatus, 0) << "signal " << signal << "\n" << run.output << run.errors;
        EXPECT_EQ(KeptValues(run.output), std::vector<std::string>{expected})
            << "signal " << signal << "\n" << run.output;
        expected += "x";
    }
}

TEST_F(KeptPreferences, ADamagedFileIsReportedInOneLineAndThePlayerStartsWithEmptyPreferences)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "tavik preferences 1\ns 4 1\nkept";

    const ProcessResult run = Play();
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_EQ(KeptValues(run.output), std::vector<std::string>{"none"}) << run.output;
    const std::vector<std::string> reports = LinesWithPrefix(run.output, "the preferences file '" + file.string());
    ASSERT_EQ(reports.size(), 1u) << run.output;
    EXPECT_EQ(reports[0], "' is damaged (entry 1 is cut or malformed): kept as '" + file.string() +
                              ".damaged'; starting with empty preferences");
    EXPECT_TRUE(fs::is_regular_file(file.string() + ".damaged"));

    // The run kept its own value in a good file.
    const ProcessResult next = Play();
    EXPECT_EQ(KeptValues(next.output), std::vector<std::string>{"x"}) << next.output;
}

// A script that never returns holds the frame: a stop signal still ends the player (past a short grace,
// with 128 + the signal number) and the value the run stored is in the file.
TEST_F(KeptPreferences, AStopSignalWhileAScriptIsStuckKeepsTheRunsValues)
{
    for (const std::string then : {"loop", "sleep"})
        for (const int signal : {SIGTERM, SIGINT})
        {
            fs::remove_all(home);
            const ProcessResult stuck = Play(signal, then, "stuck");
            EXPECT_EQ(stuck.exitStatus, 128 + signal) << then << " " << signal << "\n" << stuck.output << stuck.errors;
            EXPECT_NE(stuck.errors.find("stopped while a script was still running"), std::string::npos)
                << then << " " << signal << "\n" << stuck.errors;
            const ProcessResult next = Play();
            EXPECT_EQ(KeptValues(next.output), std::vector<std::string>{"x"})
                << then << " " << signal << "\n" << next.output;
        }
}

// The preferences file a run under the data folder left (the bundle's product names its folder).
fs::path KeptFileUnder(const fs::path& home)
{
    std::error_code failure;
    for (const auto& entry : fs::recursive_directory_iterator(home, failure))
        if (entry.path().filename() == "preferences")
            return entry.path();
    return {};
}

// The engine itself busy in a long frame, no script running: a stop signal ends the player all the
// same, with exit 0 as no script was cut off, and the value stored before the frame began is in the file.
TEST(LongFrameStop, AStopSignalDuringALongEngineFrameKeepsTheRunsValues)
{
    const fs::path root = FreshTestFolder("tavik-long-frame");
    TestBundleSpec spec;
    spec.makeLevelObjects = [] { return OneObjectLevel<TestLongFrameBehaviour>("Long frame"); };
    std::string error;
    ASSERT_TRUE(WriteTestBundle((root / "Bundle").string(), spec, error)) << error;

    for (const int signal : {SIGTERM, SIGINT})
    {
        const fs::path home = root / ("home-" + std::to_string(signal));
        const ProcessResult run = RunProcess(
            TAVIK_TEST_PLAYER_PATH, {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt", "0.03"},
            {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string()}, 60,
            signal, "TestLongFrameBehaviour: holding the frame");
        EXPECT_EQ(run.exitStatus, 0) << signal << "\n" << run.output << run.errors;
        EXPECT_NE(run.errors.find("stopped while the engine was still busy"), std::string::npos) << run.errors;
        const fs::path kept = KeptFileUnder(home);
        ASSERT_FALSE(kept.empty()) << signal;
        EXPECT_EQ(LoadPlayerPrefsFile(kept), "") << signal;
        EXPECT_EQ(PlayerPrefs::GetString("long frame"), "kept") << signal;
        ForgetPlayerPrefsFile();
        PlayerPrefs::DeleteAll();
    }
    fs::remove_all(root);
}
} // namespace
