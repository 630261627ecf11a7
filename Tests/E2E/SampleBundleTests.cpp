#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/WavAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 480;

// The default bundle (Content/Sample): a sphere pushed across the ice stops against the wall inside the
// trigger zone and sleeps there; its OnGUI shows its speed and a "Put back" button (16..166, 48..88).
// Sparks rise from the right of the ice; beside it on the left a stone slab bobs and turns on a looping
// clip under a halo and hums a 440 Hz tone that the camera's listener hears.
class SampleBundle : public testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-sample");
    }

    void TearDown() override { fs::remove_all(root); }

    // Plays the bundle headless for `frames` frames, with the replay when given, writing frame `shotFrame`
    // and, when given a path, the sound it plays.
    ProcessResult Play(int frames, int shotFrame, const fs::path& shot, const std::string& replay = "",
                       const fs::path& sound = {})
    {
        std::vector<std::string> arguments = {"--bundle",   TAVIK_BINARY_DIR "/bundle", "--headless", "--fixed-dt", "0.033",
                                              "--frames",   std::to_string(frames),     "--screenshot",
                                              std::to_string(shotFrame) + ":" + shot.string()};
        if (!replay.empty())
        {
            std::ofstream(root / "tap.replay") << replay;
            arguments.insert(arguments.end(), {"--replay", (root / "tap.replay").string()});
        }
        if (!sound.empty())
            arguments.insert(arguments.end(), {"--audio-capture", sound.string()});
        return PlayWithoutSound(TAVIK_PLAYER_PATH, arguments, 120);
    }

    static std::vector<uint8_t> Pixels(const fs::path& shot) { return ReadScreenshot(shot, kWidth, kHeight); }

    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The sphere is lit orange (1, 0.45, 0.1); the ice pale blue (0.75, 0.9, 1).
bool IsSphere(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return pixel[0] > 150 && pixel[1] < 160 && pixel[2] < 60;
}

bool IsIce(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return pixel[0] > 160 && pixel[1] > 200 && pixel[2] > 200;
}

// Sparks are orange to red: strong red, little blue.
bool IsSpark(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return pixel[0] > 150 && pixel[0] > pixel[1] + 40 && pixel[2] < 90;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(SampleBundle, TheSphereSlidesIntoTheZoneAndSleepsThere)
{
    const fs::path shot = root / "frame120.png";
    const ProcessResult play = Play(120, 120, shot);
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    // Start-up finds every managed class the engine binds to and the built-in skin's script.
    const char* const classes[] = {"RaycastHit",  "Collider",       "Collision",     "ContactPoint",  "ControllerColliderHit",
                                   "ControllerControllerHit", "RefCounted", "GUIStyle", "HostData", "BitStream",
                                   "NetworkPlayer", "NetworkViewID", "NetworkMessageInfo"};
    for (const char* name : classes)
        EXPECT_EQ(log.find(std::string("Mono Class ") + name + " couldn't be found!"), std::string::npos) << name;
    EXPECT_EQ(log.find("Couldn't load the script"), std::string::npos) << log;
    EXPECT_EQ(Count(log, ": enter Sphere"), 1U) << log;
    EXPECT_EQ(Count(log, ": exit Sphere"), 0U) << log;
    // Asleep against the wall, the sphere stays in the trigger: said once, as it goes to sleep.
    EXPECT_EQ(Count(log, ": stay asleep Sphere"), 1U) << log;
    const std::vector<uint8_t> pixels = Pixels(shot);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(IsSphere(pixels, 160, 198)) << "the sphere against the wall";
    EXPECT_TRUE(IsIce(pixels, 160, 357)) << "the ice where the sphere started";
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/SampleResting.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A tap on the button at frame 60 puts the sphere back at its start; two runs write the same bytes.
TEST_F(SampleBundle, TheButtonPutsTheSphereBackTheSameWayEachRun)
{
    const std::string tap = "59 touch began 1 90 68\n60 touch ended 1 90 68\n";
    const fs::path first = root / "first.png";
    const fs::path second = root / "second.png";
    const ProcessResult play = Play(62, 61, first, tap);
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    EXPECT_EQ(Count(log, ": put back"), 1U) << log;
    EXPECT_NE(log.find("sphere 60: put back"), std::string::npos) << log;
    const ProcessResult again = Play(62, 61, second, tap);
    ASSERT_EQ(again.exitStatus, 0) << again.output << again.errors;
    const std::string firstBytes = Bytes(first);
    ASSERT_FALSE(firstBytes.empty());
    EXPECT_EQ(firstBytes, Bytes(second));
    const std::vector<uint8_t> pixels = Pixels(first);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(IsSphere(pixels, 160, 370)) << "the sphere back near its start";
    EXPECT_FALSE(IsSphere(pixels, 160, 198)) << "nothing left at the wall";
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/SamplePutBack.png", pixels, kWidth, kHeight, {8, 0.005}));
}
// Ninety frames with the sound captured: the sparks, the stone at its clip's pose, its halo and what the
// physics and the GUI show match the golden; the first frame's samples already hum 440 Hz; nothing is
// missing or fails at start-up; a second run writes the same picture and sound.
TEST_F(SampleBundle, SparksStoneHaloAndToneShowAndSoundTheSameEachRun)
{
    const fs::path shots[] = {root / "first.png", root / "second.png"};
    const fs::path sounds[] = {root / "first.wav", root / "second.wav"};
    for (int run = 0; run < 2; ++run)
    {
        const ProcessResult play = Play(90, 90, shots[run], "", sounds[run]);
        const std::string log = play.output + play.errors;
        ASSERT_EQ(play.exitStatus, 0) << log;
        EXPECT_EQ(log.find("couldn't be found"), std::string::npos) << log;
        // Every engine report, error or warning, names its source file; this run makes none.
        EXPECT_EQ(log.find("Filename:"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    EXPECT_EQ(Bytes(shots[0]), Bytes(shots[1])) << "two runs draw differently";
    EXPECT_EQ(Bytes(sounds[0]), Bytes(sounds[1])) << "two runs sound differently";

    const std::vector<uint8_t> pixels = Pixels(shots[0]);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(IsSphere(pixels, 160, 198)) << "the sphere against the wall";
    int sparks = 0;
    for (int y = 140; y < 300; ++y)
        for (int x = 185; x < 250; ++x)
            sparks += IsSpark(pixels, x, y) ? 1 : 0;
    EXPECT_GT(sparks, 100) << "sparks over the right of the ice";
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/SampleSparksStoneHalo.png", pixels, kWidth, kHeight, {8, 0.005}));

    WavSound sound;
    std::string error;
    ASSERT_TRUE(ReadWavFile(sounds[0].string(), sound, error)) << error;
    ASSERT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.frequency, 44100);
    // The first frame's samples: 0.033 s at 44.1 kHz.
    const std::vector<int16_t> first = sound.Channel(0, 0, 1455);
    EXPECT_GT(ToneAmplitude(first, 44100, 440.0), 1000.0) << "the tone sounds from the first frame";
    EXPECT_NEAR(DominantFrequency(first, 44100, 220.0, 880.0, 0.25), 440.0, 2.0);
}
} // namespace
