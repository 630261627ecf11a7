#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kFrames = 4;

// Data/ThreadExceptions: a script that keeps a preference and then lets an exception go uncaught on
// another thread (Thrower.cs), played for a few frames with a data folder of the test's own.
class UncaughtScriptThreadException : public testing::TestWithParam<const char*>
{
protected:
    fs::path root;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-thread-exceptions");
        const ProcessResult pack = RunProcess(
            TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
            {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/ThreadExceptions/ThreadExceptions.json", "-o",
             (root / "Bundle" / "Data").string()},
            {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_P(UncaughtScriptThreadException, IsLoggedWithItsTraceAndPlayGoesOnToTheEnd)
{
    const std::string kind = GetParam();
    const fs::path home = root / "home";
    const ProcessResult run = RunProcess(
        TAVIK_PLAYER_PATH,
        {"--bundle", (root / "Bundle").string(), "--headless", "--frames", std::to_string(kFrames), "--fixed-dt",
         "0.03"},
        {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string(),
         "TAVIK_THROWER=" + kind},
        60);
    const std::string all = run.output + run.errors;
    ASSERT_EQ(run.exitStatus, 0) << all;
    EXPECT_EQ(all.find("FATAL UNHANDLED EXCEPTION"), std::string::npos) << all;

    // Logged once, as a script exception is: the message, then the trace through the script.
    const std::string message = "InvalidOperationException: uncaught on the ";
    const std::string::size_type logged = run.output.find(message);
    ASSERT_NE(logged, std::string::npos) << all;
    EXPECT_EQ(run.output.find(message, logged + 1), std::string::npos) << all;
    EXPECT_NE(run.output.find("Thrower.Fail", logged), std::string::npos) << all;

    EXPECT_EQ(LinesWithPrefix(run.output, "after the exception").size(), 1u) << all;
    EXPECT_EQ(LinesWithPrefix(run.output, "the same work still runs: "), std::vector<std::string>{"True"}) << all;
    const std::vector<std::string> frames = LinesWithPrefix(run.output, "frame ");
    ASSERT_FALSE(frames.empty()) << all;
    EXPECT_EQ(frames.back(), std::to_string(kFrames)) << all;

    // The preference the script set before the exception is in the run's file.
    const fs::path file = home / "Thread Exceptions" / "preferences";
    ASSERT_TRUE(fs::is_regular_file(file)) << all;
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_EQ(PlayerPrefs::GetString("kept"), "before the exception");
    ForgetPlayerPrefsFile();
    PlayerPrefs::DeleteAll();
}

INSTANTIATE_TEST_SUITE_P(Work, UncaughtScriptThreadException, testing::Values("worker", "pool", "finalizer"));
} // namespace
