#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Data/InputReplay.json: a level whose InputReader script (InputReplayScripts.cs) prints each frame
// what it reads of the default axes and buttons, while a replay file presses keys, and whose GUIReader
// (GUIReplayScripts.cs) prints the pointer events that reach its OnGUI.
class InputReplay : public testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        root = fs::temp_directory_path() / ("tavik-input-replay-" + std::to_string(getpid()));
        fs::remove_all(root);
        const fs::path data = root / "Data";
        fs::create_directories(data);
        CopyManagedAssemblies(data.string());
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "InputReplay.dll");
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/InputReplay.json", "-o", data.string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    void TearDown() override { fs::remove_all(root); }

    ProcessResult Play(const std::string& replay, int frames)
    {
        const fs::path replayFile = root / "keys.replay";
        std::ofstream(replayFile) << replay;
        return RunProcess(TAVIK_PLAYER_PATH,
                          {"--bundle", root.string(), "--headless", "--frames", std::to_string(frames), "--fixed-dt",
                           "0.03", "--replay", replayFile.string()},
                          {"SDL_AUDIODRIVER=dummy"}, 60);
    }

    // The script's line of each frame, without the "input <frame>: " prefix.
    static std::map<int, std::string> Frames(const std::string& output)
    {
        std::map<int, std::string> frames;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
        {
            int frame = 0;
            int consumed = 0;
            if (std::sscanf(line.c_str(), "input %d: %n", &frame, &consumed) == 1 && consumed > 0)
                frames[frame] = line.substr(static_cast<size_t>(consumed));
        }
        return frames;
    }
};

TEST_F(InputReplay, AxesAndButtonsFollowTheReplayedKeys)
{
    const ProcessResult result = Play("3 key down right\n"
                                      "3 key down left ctrl\n"
                                      "5 key up left ctrl\n"
                                      "6 key up right\n"
                                      "6 key down space\n"
                                      "7 key down a\n"
                                      "8 key up space\n",
                                      9);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::map<int, std::string> frames = Frames(result.output);
    // Frames last 0.03 s: a key axis moves 3 units a second (0.09 a frame) towards its key, falls back
    // as fast without one, and snaps to 0 when the other direction is pressed. Fire1 is left ctrl,
    // Jump is space; flags read held, down this frame, up this frame.
    const std::map<int, std::string> expected = {
        {2, "Horizontal 0.00 raw 0 Vertical 0.00 raw 0 Fire1 000 Jump 000 space 000 any 00"},
        {3, "Horizontal 0.09 raw 1 Vertical 0.00 raw 0 Fire1 110 Jump 000 space 000 any 11"},
        {4, "Horizontal 0.18 raw 1 Vertical 0.00 raw 0 Fire1 100 Jump 000 space 000 any 10"},
        {5, "Horizontal 0.27 raw 1 Vertical 0.00 raw 0 Fire1 001 Jump 000 space 000 any 10"},
        {6, "Horizontal 0.18 raw 0 Vertical 0.00 raw 0 Fire1 000 Jump 110 space 110 any 11"},
        {7, "Horizontal 0.00 raw -1 Vertical 0.00 raw 0 Fire1 000 Jump 100 space 100 any 11"},
        {8, "Horizontal -0.09 raw -1 Vertical 0.00 raw 0 Fire1 000 Jump 001 space 001 any 10"},
        {9, "Horizontal -0.18 raw -1 Vertical 0.00 raw 0 Fire1 000 Jump 000 space 000 any 10"},
    };
    for (const auto& [frame, line] : expected)
    {
        const auto found = frames.find(frame);
        ASSERT_NE(found, frames.end()) << "frame " << frame << "\n" << result.output;
        EXPECT_EQ(found->second, line) << "frame " << frame;
    }
}

TEST_F(InputReplay, ATapReachesOnGUIAsADownAndAnUpAtItsGUIPosition)
{
    // Replay touches and GUI events both count from the top left.
    const ProcessResult result = Play("4 touch began 1 100 50\n"
                                      "6 touch ended 1 100 50\n",
                                      8);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    std::vector<std::string> events;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("gui ", 0) == 0)
            events.push_back(line);
    const std::vector<std::string> expected = {"gui 4: MouseDown 100,50", "gui 6: MouseUp 100,50"};
    EXPECT_EQ(events, expected) << result.output;
}
} // namespace
