#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/OneObjectLevel.h"
#include "Tests/Support/Player/TestSlowTeardownBehaviour.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char kSlowTeardownSaid[] = "TestSlowTeardownBehaviour: the teardown will be slow";

// A bundle of one object whose teardown outlasts any test (TestSlowTeardownBehaviour), played by the
// test player with a data folder of the test's own; the stop signal goes once the object has updated.
class StopStatus : public testing::Test
{
protected:
    fs::path root;
    fs::path home;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-stop-status");
        home = root / "home";
        TestBundleSpec spec;
        spec.makeLevelObjects = [] { return OneObjectLevel<TestSlowTeardownBehaviour>("Slow teardown"); };
        std::string error;
        ASSERT_TRUE(WriteTestBundle((root / "Bundle").string(), spec, error)) << error;
    }
    void TearDown() override { fs::remove_all(root); }

    ProcessResult PlayAndStop(int signal, std::vector<std::string> arguments, int timeoutSeconds = 60)
    {
        arguments.insert(arguments.begin(), {"--bundle", (root / "Bundle").string(), "--headless"});
        return RunProcess(TAVIK_TEST_PLAYER_PATH, arguments,
                          {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string()},
                          timeoutSeconds, signal, kSlowTeardownSaid);
    }

    // The value the run kept for "slow teardown" in its preferences file.
    std::string KeptValue()
    {
        std::error_code failure;
        fs::path kept;
        for (const auto& entry : fs::recursive_directory_iterator(home, failure))
            if (entry.path().filename() == "preferences")
                kept = entry.path();
        if (kept.empty())
            return "(no file)";
        const std::string report = LoadPlayerPrefsFile(kept);
        const std::string value = report.empty() ? PlayerPrefs::GetString("slow teardown", "(none)") : report;
        ForgetPlayerPrefsFile();
        PlayerPrefs::DeleteAll();
        return value;
    }
};

// The run loop ends and its files are written, but the teardown outlasts the grace: the stop ends the
// process all the same, with the status the run came to (a failed screenshot or capture is a failure).
TEST_F(StopStatus, AStopDuringASlowTeardownExitsWithTheRunsStatus)
{
    const std::string unwritable = (root / "no such folder" / "out").string();
    const struct
    {
        const char* what;
        std::vector<std::string> arguments;
        int status;
    } runs[] = {
        {"a run without fault", {"--fixed-dt", "0.03"}, 0},
        {"a failed screenshot", {"--fixed-dt", "0.03", "--screenshot", "1:" + unwritable + ".png"}, 1},
        {"a failed audio capture", {"--fixed-dt", "0.03", "--audio-capture", unwritable + ".wav"}, 1},
    };
    for (const auto& run : runs)
        for (const int signal : {SIGTERM, SIGINT})
        {
            fs::remove_all(home);
            const ProcessResult stopped = PlayAndStop(signal, run.arguments);
            EXPECT_EQ(stopped.exitStatus, run.status) << run.what << ", signal " << signal << "\n" << stopped.errors;
            EXPECT_EQ(KeptValue(), "kept") << run.what << ", signal " << signal;
        }
}

// An audio capture whose file the file system holds up (a pipe no one reads in place of its temporary
// file): the stop does not wait for it past its bound, says so in one line and exits 1, removing the
// temporary file; the preferences, saved before the capture, are kept.
TEST_F(StopStatus, AStopDoesNotWaitForeverForAFileTheFileSystemHoldsUp)
{
    const fs::path capture = root / "capture.wav";
    const std::string temporary = capture.string() + ".part";
    for (const int signal : {SIGTERM, SIGINT})
    {
        fs::remove_all(home);
        ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0) << "signal " << signal;
        const ProcessResult stopped =
            PlayAndStop(signal, {"--fixed-dt", "0.03", "--audio-capture", capture.string()}, 30);
        EXPECT_EQ(stopped.exitStatus, 1) << "signal " << signal << "\n" << stopped.errors;
        EXPECT_EQ(LinesWithPrefix(stopped.errors, "tavik_player: stopped while"),
                  std::vector<std::string>{" the audio capture was still being written, 3 s after the signal: it is not kept"})
            << stopped.errors;
        EXPECT_EQ(KeptValue(), "kept") << "signal " << signal;
        EXPECT_FALSE(fs::exists(capture)) << "signal " << signal;
        EXPECT_FALSE(fs::exists(temporary)) << "signal " << signal;
        fs::remove(temporary);
    }
}
} // namespace
