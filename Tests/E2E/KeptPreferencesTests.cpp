#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"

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

    // Plays three frames, or until the signal stops the player once the script has printed.
    ProcessResult Play(int signal = 0)
    {
        std::vector<std::string> arguments = {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt",
                                              "0.03"};
        if (signal == 0)
            arguments.insert(arguments.end(), {"--frames", "3"});
        return RunProcess(TAVIK_PLAYER_PATH, arguments,
                          {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string()},
                          60, signal, "kept: ");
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
} // namespace
