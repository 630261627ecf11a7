#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// The data folder of Data/ScriptLifecycle.json, built by the pack tool, with the engine assemblies
// and the scripts of LifecycleScripts.cs as the game's script assembly; the player runs it.
class ScriptLifecycle : public testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-scripts");
        const fs::path data = root / "Data";
        // The tool loads the assemblies from the output folder to give the script components their scripts.
        fs::create_directories(data);
        CopyManagedAssemblies(data.string());
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "LifecycleScripts.dll");
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/ScriptLifecycle.json", "-o", data.string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    void TearDown() override { fs::remove_all(root); }

    ProcessResult Play(int frames)
    {
        return RunProcess(TAVIK_PLAYER_PATH,
                          {"--bundle", root.string(), "--headless", "--frames", std::to_string(frames), "--fixed-dt",
                           "0.03"},
                          {"SDL_AUDIODRIVER=dummy"}, 60);
    }
};

TEST_F(ScriptLifecycle, CallsArriveInTheirOrderOverTheFirstFrames)
{
    const ProcessResult result = Play(4);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // OnEnable brings Awake forward to the load; Start waits for the first frame's start, then each
    // frame runs its fixed steps, Update and LateUpdate (the script stops printing after a few).
    EXPECT_EQ(LinesWithPrefix(result.output, "script "),
              (std::vector<std::string>{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                        "FixedUpdate", "Update", "LateUpdate", "Update", "LateUpdate"}))
        << result.output;
}

TEST_F(ScriptLifecycle, ADisabledComponentIsAwokenButGetsNoFrameCalls)
{
    const ProcessResult result = Play(4);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_EQ(LinesWithPrefix(result.output, "disabled "), std::vector<std::string>{"Awake"}) << result.output;
}

TEST_F(ScriptLifecycle, RefusedSignaturesAreScriptErrors)
{
    const ProcessResult result = Play(1);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // One-line reports name the file on the same line, longer ones on a line of their own.
    const std::string sameLine = " (Filename: Runtime/Mono/MonoScript Line: ";
    const std::string file = " \n(Filename: Runtime/Mono/MonoScript Line: ";
    for (const std::string& report : {
             "Script error: Update() can not take parameters." + sameLine + "514)",
             "Script error: LateUpdate() can not be a coroutine." + sameLine + "523)",
             "Script error: OnRenderObject() can not take parameters." + sameLine + "508)",
             "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be "
             "ignored." + file + "230)",
             "Script error: OnLevelWasLoaded\nThis message parameter has to be of type: int\nThe message will be "
             "ignored." + file + "363)",
         })
        EXPECT_NE(result.output.find(report), std::string::npos) << report << "\n----\n" << result.output;
    EXPECT_FALSE(LinesWithPrefix(result.output, "script ").empty());
}

// The pack tool refuses a script whose class no assembly holds, so the player meets one only when the
// game assembly changed after the bundle was built: here it is replaced by an assembly without the class.
TEST(ScriptWithoutItsClass, IsReportedByThePlayerAndSkipped)
{
    const fs::path root = fs::temp_directory_path() / ("tavik-vanished-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path data = root / "Data";
    const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                          {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/Vanishing/Vanishing.json", "-o",
                                           data.string()},
                                          {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    fs::copy_file(data / "Boo.Lang.dll", data / "Game.dll", fs::copy_options::overwrite_existing);
    fs::remove(data / "Game.dll.mdb");
    const ProcessResult result =
        RunProcess(TAVIK_PLAYER_PATH, {"--bundle", root.string(), "--headless", "--frames", "2", "--fixed-dt", "0.03"},
                   {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive"}, 60);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find("Couldn't load the script \"Vanished\" because its file name doesn't match the class "
                                 "name.\nPlease make sure the file name of the script is the same as the class defined "
                                 "inside it. \n(Filename: Runtime/Mono/MonoScript Line: 409)"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("vanished: Update"), std::string::npos) << result.output;
    fs::remove_all(root);
}
TEST_F(ScriptLifecycle, TheCamerasScriptGetsItsMessagesAndRenderHooksInFrameOrder)
{
    const ProcessResult result = Play(2);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // Registered before queues 1000 and 3000, the script is pre-culled once per registration before
    // the camera culls, then drawn at each queue between the camera's pre- and post-render messages.
    EXPECT_EQ(LinesWithPrefix(result.output, "hooks "),
              (std::vector<std::string>{"OnPreCullObject", "OnPreCullObject", "OnPreCull", "OnPreRender",
                                        "OnRenderObject 1000", "OnRenderObject 3000", "OnPostRender"}))
        << result.output;
}
} // namespace
