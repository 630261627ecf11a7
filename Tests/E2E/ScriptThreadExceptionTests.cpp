#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kFrames = 4;

// A kind of work (TAVIK_THROWER of Thrower.cs) and where its exception says it was uncaught.
struct Work
{
    const char* kind;
    const char* where;
};

void PrintTo(const Work& work, std::ostream* out)
{
    *out << work.kind;
}

// Data/ThreadExceptions: a script that keeps a preference and then lets an exception go uncaught on
// another thread (Thrower.cs), played for a few frames with a data folder of the test's own.
class ThreadExceptionsBundle : public testing::Test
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

    ProcessResult Play(const std::string& kind, std::vector<std::string> environment = {}) const
    {
        environment.insert(environment.end(), {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive",
                                               "XDG_DATA_HOME=" + (root / "home").string(), "TAVIK_THROWER=" + kind});
        return RunProcess(TAVIK_PLAYER_PATH,
                          {"--bundle", (root / "Bundle").string(), "--headless", "--frames", std::to_string(kFrames),
                           "--fixed-dt", "0.03"},
                          environment, 60);
    }
};

class UncaughtScriptThreadException : public ThreadExceptionsBundle, public testing::WithParamInterface<Work>
{
};

TEST_P(UncaughtScriptThreadException, IsLoggedWithItsTraceAndPlayGoesOnToTheEnd)
{
    const ProcessResult run = Play(GetParam().kind);
    const std::string all = run.output + run.errors;
    ASSERT_EQ(run.exitStatus, 0) << all;
    EXPECT_EQ(all.find("FATAL UNHANDLED EXCEPTION"), std::string::npos) << all;
    // The engine's log is the one report: the runtime prints none of its own.
    EXPECT_EQ(all.find("Unhandled Exception"), std::string::npos) << all;

    // Logged once, as a script exception is: the message, then the trace through the script.
    const std::string message = std::string("InvalidOperationException: uncaught on the ") + GetParam().where;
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
    const fs::path file = root / "home" / "Thread Exceptions" / "preferences";
    ASSERT_TRUE(fs::is_regular_file(file)) << all;
    EXPECT_EQ(LoadPlayerPrefsFile(file), "");
    EXPECT_EQ(PlayerPrefs::GetString("kept"), "before the exception");
    ForgetPlayerPrefsFile();
    PlayerPrefs::DeleteAll();
}

// Every kind of work raises the event once, on its own thread before the log, with what the runtime
// says of a thread of its own: terminating, though play goes on.
TEST_P(UncaughtScriptThreadException, RaisesUnhandledExceptionOnceBeforeTheLog)
{
    const ProcessResult run = Play(GetParam().kind, {"TAVIK_HANDLER=1"});
    const std::string all = run.output + run.errors;
    ASSERT_EQ(run.exitStatus, 0) << all;
    const std::string where = std::string("uncaught on the ") + GetParam().where;
    EXPECT_EQ(LinesWithPrefix(run.output, "handled: "), std::vector<std::string>{where + ", terminating: True"})
        << all;
    const std::string::size_type handled = run.output.find("handled: ");
    const std::string::size_type logged = run.output.find("InvalidOperationException: " + where);
    ASSERT_NE(logged, std::string::npos) << all;
    EXPECT_LT(handled, logged) << all;
    EXPECT_EQ(run.output.find("InvalidOperationException: " + where, logged + 1), std::string::npos) << all;
    EXPECT_EQ(LinesWithPrefix(run.output, "frame "), (std::vector<std::string>{"1", "2", "3", "4"})) << all;
}

INSTANTIATE_TEST_SUITE_P(Work, UncaughtScriptThreadException,
                         testing::Values(Work{"worker", "worker thread"}, Work{"pool", "thread pool"},
                                         Work{"timer", "timer"}, Work{"async void", "async void"},
                                         Work{"finalizer", "finalizer"}));

// Threads (small ones overflowing their stacks among them), work items and finalizers that keep failing
// while the player ends: whatever they log, the process exits cleanly (the sanitized build finds any
// read of what the exit has torn down).
class ThreadExceptionsAtExit : public ThreadExceptionsBundle
{
};

TEST_F(ThreadExceptionsAtExit, TheExitEndsTheirLogsBeforeItTearsDown)
{
    const ProcessResult run = Play("at exit");
    const std::string all = run.output + run.errors;
    EXPECT_EQ(run.exitStatus, 0) << all;
    // The script's console writes go around the engine's log to the same output, so a frame's line may
    // land inside a long trace: each is looked for whole, wherever it stands.
    for (int frame = 1; frame <= kFrames; ++frame)
        EXPECT_NE(run.output.find("frame " + std::to_string(frame) + "\n"), std::string::npos) << frame;
    for (const std::string where : {"worker thread", "thread pool", "finalizer"})
        EXPECT_NE(run.output.find("InvalidOperationException: uncaught on the " + where), std::string::npos) << where;
    EXPECT_NE(run.output.find("StackOverflowException: The requested operation caused a stack overflow."),
              std::string::npos);
    EXPECT_EQ(all.find("AddressSanitizer"), std::string::npos) << all;
}
} // namespace
