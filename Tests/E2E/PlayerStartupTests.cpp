/*
 * End-to-end tests that run the player executable as a child process on bundles written into a
 * per-test temporary folder, then check its exit status, standard output and standard error. The
 * PlayerStartup fixture makes that folder in SetUp and removes it in TearDown. Bundle writes a
 * test bundle there, and Player launches the player with kEnvironment through RunProcess.
 * AfterClassLinking checks and strips the leading class-registration lines, so tests can compare
 * what follows them. Some tests fork and exec the player themselves to control its pipes or to
 * signal it at a chosen moment.
 */
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/FakeComponentClass.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/Player/TestLogBehaviour.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// Every Player run gets this environment; SDL's dummy audio driver lets the headless player start
// without a sound device.
const std::vector<std::string> kEnvironment = {"SDL_AUDIODRIVER=dummy"};

// A manager class that only these tests know: the player finds an object of an unknown class.
using ManagerOfAnotherBuild = FakeComponentClass<9990, GlobalGameManager>;

class PlayerStartup : public testing::Test
{
protected:
    // A fresh folder per test. Bundles, replays and screenshots all go under it, so TearDown's
    // single remove_all clears everything the test wrote.
    fs::path root;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-e2e");
    }
    void TearDown() override { fs::remove_all(root); }

    // A write failure is only an EXPECT, so the test goes on and still receives the path.
    // StartupFailuresStopWithTheirMessages removes root/bundle before each call so every spec is
    // written into an empty folder.
    fs::path Bundle(const TestBundleSpec& spec = {})
    {
        const fs::path bundle = root / "bundle";
        std::string error;
        EXPECT_TRUE(WriteTestBundle(bundle.string(), spec, error)) << error;
        return bundle;
    }

    // A bundle whose global manager slot 9 holds a class of another build: its start-up reports it.
    fs::path BundleWithAnUnknownManager()
    {
        // A function-local static runs its initializer only on the first call, so the fake class
        // is registered and all classes are initialized once per process, however many tests call
        // this.
        static const bool registered = [] {
            EnsureClassesRegistered();
            RegisterFakeClass<ManagerOfAnotherBuild>("ManagerOfAnotherBuild");
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        // As in the failure case that puts a TimeManager at slot 9, the spec's second and third
        // fields name a manager slot and the class ID stored there. Here that class is registered
        // only in this test binary.
        const int delayedCallSlot = 9;
        return Bundle(TestBundleSpec{{}, delayedCallSlot, ManagerOfAnotherBuild::GetClassIDStatic(), {}});
    }

    // The run's output after the class-linking lines, which must all read "class registerd 1".
    static std::string AfterClassLinking(const std::string& output)
    {
        // If the launch marker never appears, the whole output is returned unchecked. Otherwise
        // every line before it must read exactly "class registerd 1", spelled as the player prints
        // it.
        const std::string::size_type start = output.find("-> applicationDidFinishLaunching()");
        if (start == std::string::npos)
            return output;
        const std::string linking = output.substr(0, start);
        for (std::string::size_type at = 0; at < linking.size();)
        {
            // On a last line with no newline, find returns npos, substr takes the rest, and at
            // jumps to the end so the loop stops. Example: "class registerd 1\nX" checks "class
            // registerd 1", then "X", which fails.
            const std::string::size_type end = linking.find('\n', at);
            EXPECT_EQ(linking.substr(at, end - at), "class registerd 1");
            at = end == std::string::npos ? linking.size() : end + 1;
        }
        // The returned text begins with the marker itself, which lets callers test for a prefix
        // with rfind(..., 0) == 0.
        return output.substr(start);
    }

    // signal and signalAfterText are forwarded to RunProcess. Only StopsCleanlyOnSignals passes
    // them; a signal of 0 is the default everywhere else.
    ProcessResult Player(const std::vector<std::string>& arguments, int signal = 0, const std::string& signalAfterText = {})
    {
        return RunProcess(TAVIK_PLAYER_PATH, arguments, kEnvironment, 60, signal, signalAfterText);
    }
};

// A bundle or replay file that is not there is refused in one line before anything starts.
TEST_F(PlayerStartup, AMissingBundleOrReplayIsRefusedBeforeStartUp)
{
    const std::string bundle = Bundle().string();
    const std::string missingReplay = (root / "none.replay").string();
    // Each case holds arguments that point at one missing path and the exact line expected on
    // standard error after the "tavik_player: " prefix.
    const struct
    {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--bundle", (root / "none").string()}, "no bundle folder: '" + (root / "none").string() + "' does not exist"},
        {{"--bundle", bundle, "--replay", missingReplay},
         "cannot open replay file '" + missingReplay + "': No such file or directory"},
    };
    for (const auto& refused : cases)
    {
        std::vector<std::string> arguments = refused.arguments;
        // Both cases get the same headless two-frame tail, so the missing file is the only
        // difference between them.
        arguments.insert(arguments.end(), {"--headless", "--frames", "2"});
        const ProcessResult result = Player(arguments);
        // Status 2, a single error line and empty standard output show the refusal happened before
        // any start-up logging.
        EXPECT_EQ(result.exitStatus, 2) << refused.line;
        EXPECT_EQ(result.errors, "tavik_player: " + refused.line + "\n");
        EXPECT_EQ(result.output, "") << refused.line;
    }
}

TEST_F(PlayerStartup, StartupFailuresStopWithTheirMessages)
{
    struct FailureCase
    {
        const char* name;
        TestBundleSpec spec;
        bool withoutMainData;
        const char* expected;
    };
    // The first spec field lists omitted manager slots, as the omitted vector does further down,
    // so {0} leaves out slot 0, the player settings; -1 leaves the slot override unused. expected
    // is compared against the tail of the output.
    const FailureCase cases[] = {
        {"missing player settings", TestBundleSpec{{0}, -1, -1, {}}, false,
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n"
         "   engine intialization failed\n"},
        {"wrong class at the delayed-call manager's file ID", TestBundleSpec{{}, 9, TimeManager::GetClassIDStatic(), {}},
         false,
         "PlayerInitEngineGraphics: Could not load global game manager #9\n\n"
         "   gfx intialization failed\n"},
        {"no mainData file", TestBundleSpec{}, true,
         "No mainData file was found, quitting player!\n"
         "   engine intialization failed\n"},
    };
    for (const FailureCase& c : cases)
    {
        fs::remove_all(root / "bundle");
        const fs::path bundle = Bundle(c.spec);
        const fs::path mainData = bundle / "Data" / "mainData";
        if (c.withoutMainData)
            fs::remove(mainData);
        const ProcessResult result = Player({"--bundle", bundle.string(), "--headless"});
        EXPECT_EQ(result.exitStatus, 1) << c.name;
        // The path the player looked at is named beside start-up's own report.
        const std::string named = "tavik_player: no mainData file: '" + mainData.string() + "' does not exist\n";
        // The line naming the mainData path must appear in the no-mainData case and be absent in
        // the other two.
        EXPECT_EQ(result.errors.find(named) != std::string::npos, c.withoutMainData) << c.name << ":\n" << result.errors;
        const std::string output = AfterClassLinking(result.output);
        // Only the last strlen(expected) characters are compared. Example: with 500 characters of
        // output and 80 expected, substr(420) is taken. A shorter output is compared whole and so
        // differs.
        const std::string tail = output.substr(output.size() > std::strlen(c.expected) ? output.size() - std::strlen(c.expected) : 0);
        EXPECT_EQ(tail, c.expected) << c.name << ":\n" << output;
    }
}

TEST_F(PlayerStartup, UnknownClassAtAGlobalManagerSlotIsReported)
{
    const ProcessResult result = Player({"--bundle", BundleWithAnUnknownManager().string(), "--headless", "--frames",
                                         "3", "--fixed-dt", "0.03"});
    // An unknown class at slot 9 is reported but the run still exits 0, unlike a known class of
    // the wrong type at the same slot, which exits 1 above.
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.output.find("Could not load global game manager #9 (Filename: Runtime/Misc/SaveAndLoadHelper Line: "),
              std::string::npos)
        << result.output;
}

TEST_F(PlayerStartup, MissingEngineAssemblyStopsWithExitStatus1)
{
    const fs::path bundle = Bundle();
    fs::remove(bundle / "Data" / "TavikEngine.dll");
    const ProcessResult result = Player({"--bundle", bundle.string(), "--headless", "--frames", "3"});
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    // The player names the absolute, normalised path, so the test builds the same form.
    // fs::absolute handles a relative root, and lexically_normal drops "." and ".." parts.
    const std::string engine = (fs::absolute(bundle) / "Data" / "TavikEngine.dll").lexically_normal().string();
    EXPECT_NE(result.output.find("Loading script assembly \"" + engine +
                                 "\" failed! (Filename: Runtime/Mono/MonoManager Line: 737)"),
              std::string::npos)
        << result.output;
    const std::string ending = "PlayerInitEngineGraphics: the engine assembly could not be loaded\n"
                               "   gfx intialization failed\n";
    // This guards the substr below: for a shorter output, size() - ending.size() would wrap around
    // and substr would throw.
    ASSERT_GE(result.output.size(), ending.size()) << result.output;
    EXPECT_EQ(result.output.substr(result.output.size() - ending.size()), ending) << result.output;
}

// mainData with only the five managers preloaded before the graphics device: the loader makes the
// others, the script manager among them, which has no assemblies; the level plays without scripts.
TEST_F(PlayerStartup, MainDataWithOnlyThePreloadedManagersPlaysWithoutScripts)
{
    std::vector<int> omitted;
    // These five slots stay in mainData. Every other slot from 0 to kGlobalManagerCount - 1 goes
    // into omitted, so the bundle's mainData holds only these five managers.
    const int preloaded[] = {ManagerContext::kPlayerSettings, ManagerContext::kInputManager,
                             ManagerContext::kBuildSettings, ManagerContext::kRenderManager,
                             ManagerContext::kQualitySettings};
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        if (std::find(std::begin(preloaded), std::end(preloaded), slot) == std::end(preloaded))
            omitted.push_back(slot);
    const ProcessResult result = Player(
        {"--bundle", Bundle(TestBundleSpec{omitted, -1, -1, {}}).string(), "--headless", "--frames", "3", "--fixed-dt", "0.03"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find("\"mainData\" has no script manager (file ID 6): the game plays without scripts\n"),
              std::string::npos)
        << result.output;
    // The absence of this message shows the missing script manager leads to a run without scripts,
    // not to the engine-assembly failure of MissingEngineAssemblyStopsWithExitStatus1.
    EXPECT_EQ(result.output.find("the engine assembly could not be loaded"), std::string::npos) << result.output;
}

TEST_F(PlayerStartup, ReportsNameSourcesRelativeToTheSourceRootFromAnyBuildFolder)
{
    const ProcessResult result = Player({"--bundle", BundleWithAnUnknownManager().string(), "--headless", "--frames", "2"});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // The start-up reports name their source file relative to the source root.
    size_t reports = 0;
    // The loop visits each "(Filename: " occurrence; the comma expression counts one report per
    // match.
    for (size_t at = result.output.find("(Filename: "); at != std::string::npos;
         at = result.output.find("(Filename: ", at + 1), ++reports)
    {
        // 11 is the length of "(Filename: ". The name runs to the next space, as in "(Filename:
        // Runtime/Misc/SaveAndLoadHelper Line: ...".
        const std::string file = result.output.substr(at + 11, result.output.find(' ', at + 11) - at - 11);
        EXPECT_TRUE(file.starts_with("Runtime/") || file.starts_with("External/") || file.starts_with("Classes/") ||
                    file.starts_with("PlatformDependent/"))
            << file;
    }
    EXPECT_GT(reports, 0u) << result.output;
    // Neither absolute root may appear, nor a "../" name relative to the build folder, wherever
    // that folder is.
    EXPECT_EQ(result.output.find(TAVIK_SOURCE_DIR), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(TAVIK_BINARY_DIR), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Filename: ../"), std::string::npos) << result.output;
}

TEST_F(PlayerStartup, ScreenshotOfTheClearedSurface)
{
    const fs::path shot = root / "x.png";
    const ProcessResult result =
        Player({"--bundle", Bundle().string(), "--headless", "--frames", "3", "--screenshot",
                "2:" + shot.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // rfind(x, 0) == 0 is a prefix test: right after class linking, the output must open with the
    // launch marker and then the init-engine line.
    EXPECT_EQ(AfterClassLinking(result.output).rfind("-> applicationDidFinishLaunching()\nPlayer: init engine\n", 0), 0u)
        << result.output;
    EXPECT_NE(result.errors.find("tavik_player: screenshot written to " + shot.string() + "\n"), std::string::npos)
        << result.errors;

    // libpng's simplified API needs version set before begin_read. Setting format to RGBA makes it
    // deliver four bytes per pixel whatever the file stores, and PNG_IMAGE_SIZE sizes the buffer
    // for that format; a row stride of 0 means packed rows.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 480u);
    // Every pixel must be opaque black. The OR of the three colour bytes is 0 only when all three
    // are 0, and ASSERT stops at the first wrong pixel instead of reporting every one.
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        ASSERT_EQ(pixels[i] | pixels[i + 1] | pixels[i + 2], 0) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 3], 255) << "pixel " << i / 4;
    }
}

TEST_F(PlayerStartup, AScreenshotWithoutItsFrameOrThatCannotBeWrittenSaysWhy)
{
    // A value without a "FRAME:" part is a command-line error, status 2.
    const ProcessResult noFrame = Player({"--bundle", Bundle().string(), "--headless", "--screenshot", "foo.png"});
    EXPECT_EQ(noFrame.exitStatus, 2);
    EXPECT_NE(noFrame.errors.find("tavik_player: invalid value 'foo.png' for --screenshot: expected FRAME:PATH"),
              std::string::npos)
        << noFrame.errors;

    // The missing parent folder makes the write itself fail at run time, which gives status 1
    // instead of 2.
    const std::string shot = (root / "missing" / "x.png").string();
    const ProcessResult unwritable =
        Player({"--bundle", Bundle().string(), "--headless", "--frames", "2", "--screenshot", "1:" + shot});
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_NE(unwritable.errors.find("tavik_player: screenshot '" + shot + "' failed: cannot write " + shot +
                                     ": No such file or directory\n"),
              std::string::npos)
        << unwritable.errors;
    // A failed screenshot must not also print the success line.
    EXPECT_EQ(unwritable.errors.find("written"), std::string::npos) << unwritable.errors;
}

TEST_F(PlayerStartup, AClosedOutputPipeDoesNotStopThePlayer)
{
    // The child's standard output becomes the pipe's write end. The parent then closes both of its
    // ends, so no reader is left. The test passes only if the player still exits normally with
    // status 0.
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const std::string bundle = Bundle().string();
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        execl(TAVIK_PLAYER_PATH, TAVIK_PLAYER_PATH, "--bundle", bundle.c_str(), "--headless", "--frames", "100",
              "--fixed-dt", "0.03", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the forked copy of the test process without
        // running its exit handlers.
        _exit(127);
    }
    close(output[1]);
    close(output[0]); // nobody reads: every console write meets a closed pipe
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST_F(PlayerStartup, StopsCleanlyOnSignals)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        const ProcessResult result =
            Player({"--bundle", Bundle().string(), "--headless"}, signal, "Player: init engine");
        EXPECT_EQ(result.exitStatus, 0) << "signal " << signal << ": " << result.errors;
    }
}

// Whether the process sleeps in a pipe write (or sleeps at all where the kernel hides the wait channel).
bool IsBlockedInPipeWrite(pid_t process)
{
    // The command name in /proc/<pid>/stat sits in parentheses and may itself contain ')' or
    // spaces, so rfind finds the real end. The state letter is two characters later: in "1234
    // (tavik_player) S ...", nameEnd + 2 is 'S'.
    std::ifstream statFile("/proc/" + std::to_string(process) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const std::string::size_type nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size() || stat[nameEnd + 2] != 'S')
        return false;
    std::ifstream wchanFile("/proc/" + std::to_string(process) + "/wchan");
    std::string wchan;
    wchanFile >> wchan;
    // A wchan of "0" is accepted because some kernels hide the wait channel; otherwise any wait
    // function whose name contains "pipe" counts.
    return wchan == "0" || wchan.find("pipe") != std::string::npos;
}

// The player's first console write meets a full standard-error pipe and blocks; a stop signal sent
// then must already find the handlers in place.
TEST_F(PlayerStartup, StopsCleanlyOnASignalDuringItsFirstConsoleWrite)
{
    const std::string bundle = Bundle().string();
    for (const int signal : {SIGTERM, SIGINT})
    {
        int errors[2];
        ASSERT_EQ(pipe(errors), 0);
        // Non-blocking 4096-byte writes go in until one fails because the pipe is full. Blocking
        // mode is then restored, so the player's first standard-error write sleeps.
        fcntl(errors[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, '.');
        while (write(errors[1], filler.data(), filler.size()) > 0)
        {
        }
        fcntl(errors[1], F_SETFL, 0);
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(errors[1], STDERR_FILENO);
            // Standard output goes to /dev/null, so only the full standard-error pipe can block
            // the player.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            close(errors[0]);
            // execl passes on the current environment, so the dummy audio driver is set in the
            // child before the exec.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(TAVIK_PLAYER_PATH, TAVIK_PLAYER_PATH, "--bundle", bundle.c_str(), "--headless",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(errors[1]);
        // This polls for up to 2000 × 5 ms, which is 10 s, until the child is seen sleeping in a
        // pipe write. After that the signal is sent whether or not it was seen.
        for (int wait = 0; wait < 2000 && !IsBlockedInPipeWrite(child); ++wait)
            usleep(5000);
        kill(child, signal);
        char buffer[4096];
        // Draining the pipe lets the blocked write finish so the player can reach its exit. The
        // reads end at end-of-file, once the child's last write end closes.
        while (read(errors[0], buffer, sizeof(buffer)) > 0)
        {
        }
        close(errors[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended it by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "signal " << signal;
    }
}

TEST_F(PlayerStartup, RefusesBadCommandLineAndReplay)
{
    const fs::path replay = root / "bad.replay";
    // The touch line stops after its id; the player needs an x and a y after it.
    std::ofstream(replay) << "1 touch began 1\n";
    const ProcessResult badReplay =
        Player({"--bundle", Bundle().string(), "--headless", "--replay", replay.string()});
    EXPECT_EQ(badReplay.exitStatus, 2);
    EXPECT_NE(badReplay.errors.find("line 1: expected the touch position x y"), std::string::npos)
        << badReplay.errors;

    // No bundle is given, yet the bad --frames value alone is reported with status 2.
    const ProcessResult badOption = Player({"--frames", "many"});
    EXPECT_EQ(badOption.exitStatus, 2);
    EXPECT_NE(badOption.errors.find("invalid value 'many' for --frames"), std::string::npos);
}

TEST_F(PlayerStartup, FixedStepRunsAreRepeatable)
{
    const fs::path replay = root / "taps.replay";
    // Each replay line begins with its frame number, followed by the event and its values.
    std::ofstream(replay) << "2 touch began 1 10 10\n3 touch moved 1 20 20\n4 touch ended 1 20 20\n5 accel 0 -1 0\n";
    const std::vector<std::string> arguments = {"--bundle", Bundle().string(), "--headless",
                                                "--frames", "65", "--fixed-dt", "0.0333333", "--replay",
                                                replay.string()};
    const ProcessResult first = Player(arguments);
    const ProcessResult second = Player(arguments);
    ASSERT_EQ(first.exitStatus, 0) << first.errors;
    // Two runs with the same fixed step and replay must print byte-identical output.
    EXPECT_EQ(first.output, second.output);
    // A 65-frame run prints two profiler reports and, with samples every 1/60 s, no watchdog line.
    size_t reports = 0;
    for (size_t at = first.output.find("profiler stats"); at != std::string::npos;
         at = first.output.find("profiler stats", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u);
    EXPECT_EQ(first.output.find("force accelerometer"), std::string::npos);
}
TEST_F(PlayerStartup, SampleBundleRunsFromARelativePath)
{
    // This is a path relative to the current directory, which the player inherits, so it must
    // resolve the bundle from there.
    const fs::path sample = fs::relative(fs::path(TAVIK_BINARY_DIR) / "bundle", fs::current_path());
    const ProcessResult result =
        Player({"--bundle", sample.string(), "--headless", "--frames", "100", "--fixed-dt", "0.0333"});
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::string output = AfterClassLinking(result.output);
    // start is the output up to the point where loading completes; the checks below look only at
    // that part.
    const std::string::size_type loaded = output.find("\n\n\nEnd Load File completely ");
    ASSERT_NE(loaded, std::string::npos) << output;
    const std::string start = output.substr(0, loaded);
    EXPECT_EQ(start.rfind("-> applicationDidFinishLaunching()\nPlayer: init engine", 0), 0u) << output;
    // The built-in scripts bind to the classes the engine assembly holds.
    for (const char* name : {"Terrain", "GUISkin", "ViewArea"})
        EXPECT_EQ(start.find(std::string("Couldn't load the script \"") + name + "\""), std::string::npos) << output;
}

TEST_F(PlayerStartup, FirstLevelRunsBehavioursAndLevelLoadedCalls)
{
    TestBundleSpec spec;
    // The level holds a GameObject named Logger carrying a TestLogBehaviour. Both objects are
    // returned so the bundle writes each of them into the level.
    spec.makeLevelObjects = [] {
        Tavik::GameObject* owner = new Tavik::GameObject(kCreateObjectDefault);
        owner->SetName("Logger");
        TestLogBehaviour* behaviour = new TestLogBehaviour(kCreateObjectDefault);
        owner->AddComponent(*behaviour);
        return std::vector<Object*>{owner, behaviour};
    };
    // This runs TAVIK_TEST_PLAYER_PATH instead of going through Player, keeping the same
    // environment and RunProcess's default remaining arguments.
    const ProcessResult result = RunProcess(
        TAVIK_TEST_PLAYER_PATH, {"--bundle", Bundle(spec).string(), "--headless", "--frames", "100", "--fixed-dt", "0.0333"},
        kEnvironment);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::string output = AfterClassLinking(result.output);
    EXPECT_NE(output.find("Player: init engine\n"), std::string::npos);
    EXPECT_NE(output.find("End Load File completely"), std::string::npos);

    // Frame 1 runs the forced fixed step at time 0; frame 2 moves 0.02 s (one step); frame 3 follows
    // the clock by 0.0333 s (one step: fixed time 0.04 <= 0.0533).
    const std::string expected = "TestLogBehaviour: level loaded\n"
                                 "TestLogBehaviour: frame 1 FixedUpdate\n"
                                 "TestLogBehaviour: frame 1 Update\n"
                                 "TestLogBehaviour: frame 1 LateUpdate\n"
                                 "TestLogBehaviour: frame 2 FixedUpdate\n"
                                 "TestLogBehaviour: frame 2 Update\n"
                                 "TestLogBehaviour: frame 2 LateUpdate\n"
                                 "TestLogBehaviour: frame 3 FixedUpdate\n"
                                 "TestLogBehaviour: frame 3 Update\n"
                                 "TestLogBehaviour: frame 3 LateUpdate\n";
    std::string logged;
    // Every TestLogBehaviour line is collected in output order with its newline, so the comparison
    // checks both the call order and the number of calls.
    for (size_t at = output.find("TestLogBehaviour:"); at != std::string::npos;
         at = output.find("TestLogBehaviour:", at + 1))
        logged += output.substr(at, output.find('\n', at) - at + 1);
    EXPECT_EQ(logged, expected) << output;
}
} // namespace
