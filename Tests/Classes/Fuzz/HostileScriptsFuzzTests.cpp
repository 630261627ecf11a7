#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Data/HostileScripts.json: a level whose scripts (HostileScripts.cs) destroy, in the case the
// environment names, the object the engine is walking while it calls them, or recurse through engine
// calls. Each case plays the bundle for a few frames: the player must end normally, and the lines the
// scripts print show how far the engine went on. In the sanitized build any use of a freed object
// fails the run.
struct DestroyCase
{
    const char* name;
    // Lines the run must print ("probe " is added), and lines it must not.
    std::vector<std::string> printed;
    std::vector<std::string> absent;
    // Whether the run logs the refused nesting of script calls.
    bool nestingRefused = false;
};

const DestroyCase kCases[] = {
    // Awake and OnEnable at level load, while the game object activates its components.
    {"awake-gameobject", {"watcher frame 3"}, {"witness awake"}},
    {"awake-self", {"witness awake", "witness enabled", "watcher frame 3"}, {}},
    {"onenable-gameobject", {"watcher frame 3"}, {"witness enabled"}},
    {"onenable-self", {"witness awake", "witness enabled", "watcher frame 3"}, {}},
    // OnDisable from "enabled = false".
    {"ondisable-gameobject", {"watcher frame 3"}, {}},
    {"ondisable-self", {"watcher frame 3"}, {}},
    // Messages by name: the first receiver on "Child" destroys its game object, itself, or the
    // game object and a new one in its place; upwards and broadcast walks lose an object on the way.
    {"send-gameobject", {"ping child-1", "sent", "watcher frame 3"}, {"ping child-2"}},
    {"send-self", {"ping child-1", "ping child-2", "sent", "watcher frame 3"}, {}},
    {"send-replace", {"ping child-1", "sent", "watcher frame 3"}, {"ping child-2", "ping replacement"}},
    {"upwards-parent", {"ping child-1", "sent", "watcher frame 3"}, {"ping parent"}},
    {"broadcast-child", {"ping parent", "sent", "watcher frame 3"}, {"ping child-1"}},
    {"broadcast-parent", {"ping parent", "sent", "watcher frame 3"}, {"ping child-1"}},
    // Culling messages to the cube's script.
    {"becamevisible-gameobject", {"watcher frame 3", "frame 3"}, {}},
    {"becamevisible-self", {"watcher frame 3", "frame 3"}, {}},
    {"willrender-gameobject", {"watcher frame 3", "frame 3"}, {}},
    {"willrender-self", {"watcher frame 3", "frame 3"}, {}},
    // The camera destroyed, or the cullers flushed, while that camera culls.
    {"becamevisible-camera", {"watcher frame 3"}, {"frame 3"}},
    {"willrender-camera", {"watcher frame 3"}, {"frame 3"}},
    {"becamevisible-flush", {"flushed", "watcher frame 3", "frame 3"}, {}},
    {"willrender-flush", {"flushed", "watcher frame 3", "frame 3"}, {}},
    // The camera's own script, after its render and inside its render queue; the render hook
    // receives its queue as the one argument, boxed for an object parameter.
    {"precull-camera", {"watcher frame 3"}, {"frame 3"}},
    {"postrender-camera", {"watcher frame 3"}, {"frame 3"}},
    {"queue-renderer-off", {"render object 1000 Int32", "watcher frame 3", "frame 3"}, {}},
    {"queue-renderer", {"render object 1000 Int32", "watcher frame 3", "frame 3"}, {}},
    {"queue-material", {"render object 1000 Int32", "watcher frame 3", "frame 3"}, {}},
    {"queue-light", {"render object 1000 Int32", "watcher frame 3", "frame 3"}, {}},
    {"queue-camera", {"render object 1000 Int32", "watcher frame 3"}, {"frame 3"}},
    // Recursion through engine calls ends with an exception at the script's line; the player goes on.
    {"recursion-sendmessage", {"recursion ended", "watcher frame 3"}, {}, true},
    {"recursion-coroutine", {"recursion ended", "watcher frame 3"}, {}, true},
    {"recursion-instantiate", {"watcher frame 3"}, {}, true},
};

// The bundle, packed once for the test process and removed when it ends.
class HostileBundle
{
public:
    static const HostileBundle& Get()
    {
        static const HostileBundle bundle;
        return bundle;
    }
    ~HostileBundle() { fs::remove_all(root); }

    fs::path root = fs::temp_directory_path() / ("tavik-hostile-" + std::to_string(getpid()));
    ProcessResult pack;

    // Plays the bundle with the case named in the environment.
    ProcessResult Play(const std::string& caseName, std::vector<std::string> options, int signalNumber = 0,
                       const std::string& signalAfterText = {}) const
    {
        std::vector<std::string> arguments = {"--bundle", root.string(), "--headless", "--fixed-dt", "0.03"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // Under the sanitizers the run looks for uses of freed objects; the player leaves its
        // built-in objects to the end of the process, which is no leak to report here.
        return RunProcess(TAVIK_PLAYER_PATH, arguments,
                          {"SDL_AUDIODRIVER=dummy", "TAVIK_DESTROY_CASE=" + caseName,
                           "ASAN_OPTIONS=abort_on_error=1:detect_leaks=0"},
                          120, signalNumber, signalAfterText);
    }

private:
    HostileBundle()
    {
        fs::remove_all(root);
        const fs::path data = root / "Data";
        fs::create_directories(data);
        CopyManagedAssemblies(data.string());
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "HostileScripts.dll");
        // With its symbols, so that logged exceptions name the script's file and line.
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY ".mdb", data / "HostileScripts.dll.mdb");
        pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                          {"build", TAVIK_SOURCE_DIR "/Tests/Classes/Fuzz/Data/HostileScripts.json", "-o", data.string()},
                          {"MONO_THREADS_SUSPEND=preemptive"});
    }
};

class HostileScripts : public testing::TestWithParam<DestroyCase>
{
};

TEST_P(HostileScripts, ThePlayerGoesOnSafely)
{
    const HostileBundle& bundle = HostileBundle::Get();
    ASSERT_EQ(bundle.pack.exitStatus, 0) << bundle.pack.output << bundle.pack.errors;
    const DestroyCase& destroyCase = GetParam();
    const ProcessResult run = bundle.Play(destroyCase.name, {"--frames", "4"});
    const std::string output = run.output + run.errors;
    ASSERT_EQ(run.exitStatus, 0) << output;
    for (const std::string& line : destroyCase.printed)
        EXPECT_NE(output.find("probe " + line + "\n"), std::string::npos) << line << "\n" << output;
    for (const std::string& line : destroyCase.absent)
        EXPECT_EQ(output.find("probe " + line + "\n"), std::string::npos) << line << "\n" << output;
    const size_t refusal = output.find("Script calls nested more than 100 deep");
    EXPECT_EQ(refusal != std::string::npos, destroyCase.nestingRefused) << output;
    if (refusal != std::string::npos)
    {
        EXPECT_NE(output.find("HostileScripts.cs:", refusal), std::string::npos) << "the script's file and line";
    }
}

// A script that never returns (from Awake at level load, or Update) does not keep the player from
// stopping: within a second of SIGTERM or SIGINT it ends with 128 + the signal number.
TEST(HostileScriptStops, AScriptStuckInALoopEndsWithinASecondOfAStopSignal)
{
    const HostileBundle& bundle = HostileBundle::Get();
    ASSERT_EQ(bundle.pack.exitStatus, 0) << bundle.pack.output << bundle.pack.errors;
    for (const char* stuckIn : {"stuck-awake", "stuck-update"})
        for (const int signal : {SIGTERM, SIGINT})
        {
            const auto start = std::chrono::steady_clock::now();
            const ProcessResult run = bundle.Play(stuckIn, {}, signal, "probe stuck\n");
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(run.exitStatus, 128 + signal) << stuckIn << " " << signal << ": " << run.output << run.errors;
            EXPECT_NE(run.errors.find("stopped while a script was still running"), std::string::npos) << run.errors;
            // Start-up until the script prints, then at most a second after the signal.
            EXPECT_LT(seconds, 20.0) << stuckIn;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScripts, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DestroyCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });
} // namespace
