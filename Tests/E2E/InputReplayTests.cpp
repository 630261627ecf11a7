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
// what it reads of the default axes and buttons, while a replay file presses keys, whose
// DeviceInputReader (DeviceInputScripts.cs) prints what it reads of touches and the accelerometer, and
// whose GUIReader (GUIReplayScripts.cs) prints the pointer events that reach its OnGUI.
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

    // A script's line of each frame, without the "<word> <frame>: " prefix.
    static std::map<int, std::string> Frames(const std::string& output, const std::string& word = "input")
    {
        std::map<int, std::string> frames;
        std::istringstream in(output);
        const std::string format = word + " %d: %n";
        for (std::string line; std::getline(in, line);)
        {
            int frame = 0;
            int consumed = 0;
            if (std::sscanf(line.c_str(), format.c_str(), &frame, &consumed) == 1 && consumed > 0)
                frames[frame] = line.substr(static_cast<size_t>(consumed));
        }
        return frames;
    }

    static bool HasLine(const std::string& output, const std::string& wanted)
    {
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
        {
            if (line == wanted)
                return true;
        }
        return false;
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

TEST_F(InputReplay, TouchesAndAccelerometerFollowTheReplay)
{
    const ProcessResult result = Play("2 touch began 1 100 200\n"
                                      "2 touch began 2 200 300 2\n"
                                      "3 touch moved 1 110 190\n"
                                      "5 touch ended 1 110 190\n"
                                      "5 touch ended 2 200 300 2\n"
                                      "6 accel 0.3 -0.5 -0.8\n",
                                      8);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // Set at start: the screen may not darken; the orientation set to itself changes nothing; the
    // identifier reads alike twice.
    EXPECT_TRUE(HasLine(result.output, "device darken: False")) << result.output;
    EXPECT_TRUE(HasLine(result.output, "device vertical: True -> True, screen 320x480 -> 320x480")) << result.output;
    EXPECT_TRUE(HasLine(result.output, "device identifier: True True")) << result.output;

    // Positions count from the bottom left of the 320x480 portrait screen; a finger that did not move
    // in a frame is stationary with no change of position. Every element of the touches array equals
    // GetTouch of its index ("same True"); index -1 and the count raise.
    const std::string none = " same True below Index out of bounds. at count Index out of bounds.";
    const std::map<int, std::string> expected = {
        {1, "touches 0" + none},
        {2, "touches 2 [0 Began 100,280 0,0 1] [1 Began 200,180 0,0 2]" + none},
        {3, "touches 2 [0 Moved 110,290 10,10 1] [1 Stationary 200,180 0,0 2]" + none},
        {4, "touches 2 [0 Stationary 110,290 0,0 1] [1 Stationary 200,180 0,0 2]" + none},
        {5, "touches 2 [0 Ended 110,290 0,0 1] [1 Ended 200,180 0,0 2]" + none},
        {6, "touches 0" + none},
    };
    const std::map<int, std::string> frames = Frames(result.output, "device");
    for (const auto& [frame, line] : expected)
    {
        const auto found = frames.find(frame);
        ASSERT_NE(found, frames.end()) << "frame " << frame << "\n" << result.output;
        const std::string touches = found->second.substr(0, found->second.find(" | "));
        EXPECT_EQ(touches, line) << "frame " << frame;
    }
    // The synthetic accelerometer rests at (0, -0.5, -0.87) until the replay tilts the device; the
    // tilt set before frame 6 reaches scripts with the accelerometer's next samples, in frame 7. Every
    // frame has samples, and the events array equals GetAccelerationEvent of each index.
    const std::string events = " | events True below Index out of bounds. at count Index out of bounds. last ";
    for (int frame = 2; frame <= 8; ++frame)
    {
        const std::string line = frames.at(frame);
        const std::string last = frame < 7 ? "0.00,-0.50,-0.87" : "0.30,-0.50,-0.80";
        EXPECT_EQ(line.substr(line.find(" | ")), events + last) << "frame " << frame;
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
    // The press and release reach the same control, whose ID is the one of its layout event.
    const std::vector<std::string> expected = {"gui 4: MouseDown 100,50", "gui 6: MouseUp 100,50",
                                               "gui 6: clicked True"};
    EXPECT_EQ(events, expected) << result.output;
}
} // namespace
