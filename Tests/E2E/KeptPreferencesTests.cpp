#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/OneObjectLevel.h"
#include "Tests/Support/Player/TestLongFrameBehaviour.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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

    struct Run
    {
        int signal = 0; // none: three frames are played
        std::string then; // what the script does after keeping its value (TAVIK_KEEPER_THEN)
        std::string signalAfter = "kept: ";
        std::string fill; // bytes the script stores besides (TAVIK_KEEPER_FILL)
        std::string frameTime = "0.03";
        std::vector<std::string> arguments; // more options (the third frame no longer ends a run that has them)
        int fileLimitBlocks = 0; // the shell's `ulimit -f`, in 512-byte blocks; 0 for none
    };

    ProcessResult Play(const Run& run)
    {
        std::vector<std::string> arguments = {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt",
                                              run.frameTime};
        if (run.signal == 0 && run.arguments.empty())
            arguments.insert(arguments.end(), {"--frames", "3"});
        arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
        std::string program = TAVIK_PLAYER_PATH;
        if (run.fileLimitBlocks != 0)
        {
            arguments.insert(arguments.begin(), {"-c", "ulimit -f " + std::to_string(run.fileLimitBlocks) +
                                                           " && exec \"$0\" \"$@\"", program});
            program = "/bin/sh";
        }
        return RunProcess(program, arguments,
                          {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string(),
                           "TAVIK_KEEPER_THEN=" + run.then, "TAVIK_KEEPER_FILL=" + run.fill},
                          60, run.signal, run.signalAfter);
    }

    // Plays three frames, or until the signal stops the player once the script has printed the text.
    ProcessResult Play(int signal = 0, const std::string& then = "", const std::string& signalAfter = "kept: ")
    {
        Run run;
        run.signal = signal;
        run.then = then;
        run.signalAfter = signalAfter;
        return Play(run);
    }

    // The names beside the preferences file, sorted.
    std::vector<std::string> NamesBesideTheFile() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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

// A script stuck when the stop signal comes returns just after the stop began its own save of the
// cut-off run (the script waits for it): the run stays cut off, with 128 + the signal number, its
// loop writes no second save that the end of the process could cut short, and the next run reads
// the value the stop kept. The large store makes each save take a while.
TEST_F(KeptPreferences, AScriptReturningJustAfterTheStopBeganItsSaveLeavesNoTemporaryFile)
{
    ASSERT_EQ(Play().exitStatus, 0);
    std::string expected = "x";
    for (const auto& [signal, frameTime] : {std::pair{SIGTERM, "0.03"}, std::pair{SIGINT, "0.0165"}})
    {
        Run run;
        run.signal = signal;
        run.then = "return once the stop saves";
        run.signalAfter = "stuck until the stop saves";
        run.fill = "4000000";
        run.frameTime = frameTime;
        const ProcessResult stopped = Play(run);
        EXPECT_EQ(stopped.exitStatus, 128 + signal) << signal << "\n" << stopped.output << stopped.errors;
        EXPECT_EQ(KeptValues(stopped.output), std::vector<std::string>{expected}) << signal << "\n" << stopped.output;
        EXPECT_EQ(NamesBesideTheFile(), std::vector<std::string>{"preferences"}) << signal;
        expected += "x";
    }
    const ProcessResult next = Play();
    EXPECT_EQ(KeptValues(next.output), std::vector<std::string>{expected}) << next.output;
}

// Under a file-size limit (the shell's `ulimit -f`), a write past it fails as any failed write does,
// with the system's "File too large" (the process is not ended by the limit's signal), whichever way
// the run ends; the earlier file stays whole and no temporary file is left.
TEST_F(KeptPreferences, AWritePastTheFileSizeLimitFailsAndLeavesTheEarlierFile)
{
    ASSERT_EQ(Play().exitStatus, 0);
    const fs::path capture = root / "capture.wav";
    std::ofstream(capture, std::ios::binary) << "an earlier capture";
    const std::string preferencesLine =
        "tavik_player: the preferences were not kept: cannot write " + file.string() + ": File too large";
    const std::string captureLine = "tavik_player: audio capture failed: cannot write '" + capture.string() + "': File too large";
    const std::vector<std::string> captureFor60Frames = {"--frames", "60", "--audio-capture", capture.string()};
    const auto run = [](int signal, std::string then, std::string signalAfter, std::string fill, std::string frameTime,
                        std::vector<std::string> arguments) {
        return Run{signal, std::move(then), std::move(signalAfter), std::move(fill), std::move(frameTime),
                   std::move(arguments), 128};
    };
    const struct
    {
        const char* what;
        Run run;
        fs::path written;
        int status;
        std::string line;
    } cases[] = {
        {"the preferences at the end of a run", run(0, "", "", "1000000", "0.03", {}), file, 0, preferencesLine},
        {"the preferences of a stuck script cut off", run(SIGTERM, "loop", "stuck", "1000000", "0.03", {}), file,
         128 + SIGTERM, preferencesLine},
        {"an audio capture at 0.03 s", run(0, "", "", "", "0.03", captureFor60Frames), capture, 1, captureLine},
        {"an audio capture at 0.0165 s", run(0, "", "", "", "0.0165", captureFor60Frames), capture, 1, captureLine},
    };
    for (const auto& limited : cases)
    {
        std::ifstream earlierFile(limited.written, std::ios::binary);
        const std::string earlier((std::istreambuf_iterator<char>(earlierFile)), std::istreambuf_iterator<char>());
        const ProcessResult stopped = Play(limited.run);
        EXPECT_EQ(stopped.exitStatus, limited.status) << limited.what << "\n" << stopped.output << stopped.errors;
        EXPECT_NE(stopped.errors.find(limited.line + "\n"), std::string::npos) << limited.what << "\n" << stopped.errors;
        std::ifstream laterFile(limited.written, std::ios::binary);
        const std::string later((std::istreambuf_iterator<char>(laterFile)), std::istreambuf_iterator<char>());
        EXPECT_EQ(later, earlier) << limited.what;
        EXPECT_EQ(NamesBesideTheFile(), std::vector<std::string>{"preferences"}) << limited.what;
        EXPECT_FALSE(fs::exists(capture.string() + ".part")) << limited.what;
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
// same, and the value stored before the frame began is in the file. No script was cut off, so the
// status is the run's: 0, or 1 when an audio capture was asked for, as the frame never ends and the
// capture is not written (one line says so).
TEST(LongFrameStop, AStopSignalDuringALongEngineFrameKeepsTheRunsValues)
{
    const fs::path root = FreshTestFolder("tavik-long-frame");
    TestBundleSpec spec;
    spec.makeLevelObjects = [] { return OneObjectLevel<TestLongFrameBehaviour>("Long frame"); };
    std::string error;
    ASSERT_TRUE(WriteTestBundle((root / "Bundle").string(), spec, error)) << error;
    const fs::path capture = root / "capture.wav";
    const struct
    {
        int signal;
        const char* frameTime;
        bool captureAudio;
    } runs[] = {
        {SIGTERM, "0.03", false},
        {SIGINT, "0.0165", false},
        {SIGTERM, "0.0165", true},
        {SIGINT, "0.03", true},
    };
    for (const auto& run : runs)
    {
        const std::string what = std::to_string(run.signal) + " at " + run.frameTime +
                                 (run.captureAudio ? " s with an audio capture" : " s");
        const fs::path home = root / ("home-" + std::to_string(&run - runs));
        std::vector<std::string> arguments = {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt",
                                              run.frameTime};
        if (run.captureAudio)
            arguments.insert(arguments.end(), {"--audio-capture", capture.string()});
        const ProcessResult stopped = RunProcess(
            TAVIK_TEST_PLAYER_PATH, arguments,
            {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive", "XDG_DATA_HOME=" + home.string()}, 60,
            run.signal, "TestLongFrameBehaviour: holding the frame");
        EXPECT_EQ(stopped.exitStatus, run.captureAudio ? 1 : 0) << what << "\n" << stopped.output << stopped.errors;
        std::vector<std::string> lines = {"stopped while the engine was still busy"};
        if (run.captureAudio)
            lines.push_back("audio capture failed: the run was stopped before it wrote '" + capture.string() + "'");
        EXPECT_EQ(LinesWithPrefix(stopped.errors, "tavik_player: "), lines) << what << "\n" << stopped.errors;
        EXPECT_FALSE(fs::exists(capture)) << what;
        EXPECT_FALSE(fs::exists(capture.string() + ".part")) << what;
        const fs::path kept = KeptFileUnder(home);
        ASSERT_FALSE(kept.empty()) << what;
        EXPECT_EQ(LoadPlayerPrefsFile(kept), "") << what;
        EXPECT_EQ(PlayerPrefs::GetString("long frame"), "kept") << what;
        ForgetPlayerPrefsFile();
        PlayerPrefs::DeleteAll();
    }
    fs::remove_all(root);
}
} // namespace
