#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 480;

struct Picture
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The brightest channel of pixel (x, y), counted from the top left.
    int Brightest(int x, int y) const
    {
        const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return std::min({pixel[0], pixel[1], pixel[2]});
    }
};

Picture Load(const fs::path& path)
{
    Picture picture;
    EXPECT_TRUE(ReadPngFile(path.string(), picture.rgba, picture.width, picture.height)) << path;
    return picture;
}

// A bundle made from nothing but a description, its two C# sources and a PNG: the tool compiles the
// scripts, decodes the picture, adds the built-in resource file and the default managers, and takes
// the engine's assemblies from the build.
TEST(OwnBundle, ScriptedCubeMovesWhenTheReplayPressesSpace)
{
    const fs::path root = fs::temp_directory_path() / ("tavik-own-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string source = TAVIK_SOURCE_DIR "/Tests/E2E/Data/OwnBundle/";
    const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                          {"build", source + "OwnBundle.json", "-o", (root / "Data").string()},
                                          {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    for (const char* file : {"mainData", "tavik default resources", "Game.dll", "Game.dll.mdb", "TavikEngine.dll"})
        EXPECT_TRUE(fs::exists(root / "Data" / file)) << file;

    // Space goes down on frame 3: frame 2 shows the cube where it starts, frame 6 one step to the right.
    const ProcessResult play =
        RunProcess(TAVIK_PLAYER_PATH,
                   {"--bundle", root.string(), "--headless", "--fixed-dt", "0.033", "--frames", "6", "--replay",
                    source + "Replay.txt", "--screenshot", "2:" + (root / "before.png").string(), "--screenshot",
                    "6:" + (root / "after.png").string()},
                   {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive"}, 60);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    EXPECT_EQ(play.output.find("wrong type"), std::string::npos) << play.output;
    EXPECT_EQ(play.output.find("not found"), std::string::npos) << play.output;
    const Picture before = Load(root / "before.png");
    const Picture after = Load(root / "after.png");
    ASSERT_EQ(before.width, kWidth);
    ASSERT_EQ(after.height, kHeight);

    // The white cube's face: at the left of the floor first, then at the right; the floor shows
    // where it is not (the wood is never white in every channel).
    const int left = 100;
    const int right = 215;
    const int row = 250;
    EXPECT_GT(before.Brightest(left, row), 200);
    EXPECT_LT(before.Brightest(right, row), 200);
    EXPECT_LT(after.Brightest(left, row), 200);
    EXPECT_GT(after.Brightest(right, row), 200);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/OwnBundle.png", after.rgba, after.width, after.height));
    fs::remove_all(root);
}
} // namespace
