#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 480;

struct Rgb
{
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb ToBytes(float r, float g, float b)
{
    auto byte = [](float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); };
    return {byte(r), byte(g), byte(b)};
}

// Within the RGB565 surface's rounding of an 8-bit value.
testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, const std::string& where)
{
    const int off =
        std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (off <= 8)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << where << ": " << actual << ", expected " << expected;
}

// Data/ScriptedView.json is the lit checker cube with a script on its camera (ViewScripts.cs) that, in
// its Start, changes the camera's background and field of view and the sun's colour and intensity.
class ScriptedView : public testing::Test
{
protected:
    fs::path root;
    std::vector<uint8_t> pixels;
    std::string output;

    void SetUp() override
    {
        root = fs::temp_directory_path() / ("tavik-scripted-view-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Data");
    }
    void TearDown() override { fs::remove_all(root); }

    void PlayAndCapture()
    {
        const fs::path data = root / "Data";
        CopyManagedAssemblies(data.string());
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "ViewScripts.dll");
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/ScriptedView.json", "-o", data.string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
        const fs::path shot = root / "frame2.png";
        const ProcessResult play =
            RunProcess(TAVIK_PLAYER_PATH,
                       {"--bundle", root.string(), "--headless", "--fixed-dt", "0.033", "--frames", "3", "--screenshot",
                        "2:" + shot.string()},
                       {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive"}, 60);
        ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
        output = play.output;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ReadPngFile(shot.string(), pixels, width, height));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }

    Rgb At(int x, int y) const
    {
        const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {pixel[0], pixel[1], pixel[2]};
    }
};

TEST_F(ScriptedView, TheScriptsCameraAndLightChangesShowInTheFirstFrames)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture());
    EXPECT_NE(output.find("restyled: fov 52, sun Directional 0.8"), std::string::npos) << output;

    // The background is the script's, not the stored one.
    const Rgb background = ToBytes(0.6F, 0.2F, 0.1F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), background, "bottom right"));

    // The narrower view keeps the centre on the front face's warm checker square: lit per vertex with
    // half the scene ambient plus N.L times the sun's new colour and intensity, times the material
    // colour; the stage doubles texture times lit colour.
    const Quaternionf sunRotation(0.2578342F, 0.084186F, -0.0225576F, 0.9622502F);
    const Quaternionf cubeRotation(-0.1677313F, 0.254887F, 0.0449435F, 0.9512512F);
    const Vector3f towardsSun = -(sunRotation * Vector3f(0, 0, 1));
    const float diffuse = std::max(0.0F, Dot(cubeRotation * Vector3f(0, 0, -1), towardsSun));
    const float sunColour[3] = {1.0F, 0.5F, 0.25F};
    const float material[3] = {1.0F, 0.9F, 0.8F};
    const float warmTexel[3] = {1.0F, 0.8F, 0.2F};
    float lit[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        const float primary = std::min(1.0F, (0.5F * 0.2F + diffuse * 0.8F * sunColour[channel]) * material[channel]);
        lit[channel] = 2.0F * warmTexel[channel] * primary;
    }
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), ToBytes(lit[0], lit[1], lit[2]), "centre"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/ScriptedView.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace
