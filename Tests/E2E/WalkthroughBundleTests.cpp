#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"
#include "Tests/Support/WavAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The landing times of the lines "hit NAME at T y Y", in order.
std::vector<double> HitTimes(const std::vector<std::string>& hits)
{
    std::vector<double> times;
    for (const std::string& hit : hits)
    {
        const std::string::size_type at = hit.find(" at ");
        times.push_back(at == std::string::npos ? -1.0 : std::stod(hit.substr(at + 4)));
    }
    return times;
}

// The README's extended walkthrough: a floor, a box that falls on it, a button that drops the box again,
// and a sound from a WAV file (the floor's) and one from an Ogg Vorbis file (the box's) played when the
// box lands. Packed from the description, its script and the build's two sounds as the README does,
// played headless with the sound captured, at a frame time above and one below the physics step. Once
// the box has come to rest the button is tapped: it falls and lands again.
TEST(WalkthroughBundle, TheBoxLandsIsHeardAndDropsAgainFromRest)
{
    const fs::path root = FreshTestFolder("tavik-walkthrough");
    const fs::path source = TAVIK_SOURCE_DIR "/Tests/E2E/Data/Walkthrough";
    for (const char* file : {"Drop.json", "Hit.cs"})
        fs::copy_file(source / file, root / file);
    for (const char* file : {"thud.wav", "knock.ogg"})
        fs::copy_file(fs::path(TAVIK_BINARY_DIR "/Walkthrough") / file, root / file);
    const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                          {"build", (root / "Drop.json").string(), "-o", (root / "Bundle/Data").string()},
                                          {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    EXPECT_FALSE(fs::exists(root / "Bundle/Data/TavikGame.dll"));

    const struct
    {
        const char* frameTime;
        int tapFrame; // the box has rested for a while by then
        int frames;
    } runs[] = {{"0.033", 60, 110}, {"0.01", 200, 330}};
    for (const auto& run : runs)
    {
        const fs::path capture = root / (std::string("sound-") + run.frameTime + ".wav");
        const fs::path resting = root / (std::string("resting-") + run.frameTime + ".png");
        const fs::path replay = root / (std::string("tap-") + run.frameTime + ".txt");
        std::ofstream(replay) << run.tapFrame << " touch began 1 70 30\n" << run.tapFrame + 1 << " touch ended 1 70 30\n";
        const ProcessResult play =
            PlayWithoutSound(TAVIK_PLAYER_PATH,
                             {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt", run.frameTime,
                              "--frames", std::to_string(run.frames), "--replay", replay.string(), "--audio-capture",
                              capture.string(), "--screenshot", std::to_string(run.tapFrame - 1) + ":" + resting.string()},
                             120);
        ASSERT_EQ(play.exitStatus, 0) << run.frameTime << "\n" << play.output << play.errors;
        EXPECT_EQ(play.output.find("Exception"), std::string::npos) << play.output;
        EXPECT_EQ(play.output.find("could not be loaded"), std::string::npos) << play.output;

        // Both sides hear each landing once, the box resting on the floor's top (0.1) with its half size.
        const std::vector<double> hits = HitTimes(LinesWithPrefix(play.output, "hit "));
        ASSERT_EQ(hits.size(), 4u) << run.frameTime << "\n" << play.output;
        const double landing = hits[0];
        // A fall of 2.4 m takes about 0.7 s, from the start and again from the tap.
        EXPECT_GT(landing, 0.6) << run.frameTime;
        EXPECT_LT(landing, 0.8) << run.frameTime;
        const double tapTime = std::stod(run.frameTime) * run.tapFrame;
        EXPECT_GT(hits[2] - tapTime, 0.6) << run.frameTime << "\n" << play.output;
        EXPECT_LT(hits[2] - tapTime, 0.8) << run.frameTime << "\n" << play.output;

        // Lit by the sun: the box at rest on the floor, the button above them.
        EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/WalkthroughResting.png", ReadScreenshot(resting, 320, 480),
                                       320, 480, {8, 0.005}))
            << run.frameTime;

        WavSound sound;
        std::string error;
        ASSERT_TRUE(ReadWavFile(capture.string(), sound, error)) << error;
        const size_t landingFrame = static_cast<size_t>(landing * sound.frequency);
        const size_t margin = static_cast<size_t>(0.05 * sound.frequency);
        ASSERT_GT(sound.FrameCount(), landingFrame + 4 * margin) << run.frameTime;
        EXPECT_EQ(Rms(sound.Channel(0, 0, landingFrame - margin)), 0.0) << run.frameTime << ": sound before the landing";
        EXPECT_GT(Rms(sound.Channel(0, landingFrame + margin, 2 * margin)), 1000.0) << run.frameTime << ": no sound after it";
    }
    fs::remove_all(root);
}
} // namespace
