#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/OggVorbisEncoder.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/ScenarioBundle.h"
#include "Tests/Support/WavAnalysis.h"
#include "Tests/Support/WavWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

void Save(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The README's extended walkthrough: a floor, a box that falls on it, a button, and a sound from a WAV
// file (the floor's) and one from an Ogg Vorbis file (the box's) played when the box lands. Packed from
// the description and its script as a user would, played headless with the sound captured, at a frame
// time above and one below the physics step.
TEST(WalkthroughBundle, TheBoxLandsAndOnlyThenIsHeard)
{
    const fs::path root = FreshTestFolder("tavik-walkthrough");
    const fs::path source = TAVIK_SOURCE_DIR "/Tests/E2E/Data/Walkthrough";
    for (const char* file : {"Drop.json", "Hit.cs"})
        fs::copy_file(source / file, root / file);
    Save(root / "thud.wav", ToneWav(220, 0.3, 1, 16, 22050));
    Save(root / "knock.ogg", EncodeOggTone(660, 0.3, 1, 22050));
    const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                          {"build", (root / "Drop.json").string(), "-o", (root / "Bundle/Data").string()},
                                          {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    EXPECT_FALSE(fs::exists(root / "Bundle/Data/TavikGame.dll"));

    for (const auto& [frameTime, frames] : {std::pair<const char*, int>{"0.033", 60}, {"0.01", 200}})
    {
        const fs::path capture = root / (std::string("sound-") + frameTime + ".wav");
        const ProcessResult play =
            PlayWithoutSound(TAVIK_PLAYER_PATH,
                             {"--bundle", (root / "Bundle").string(), "--headless", "--fixed-dt", frameTime, "--frames",
                              std::to_string(frames), "--audio-capture", capture.string()},
                             120);
        ASSERT_EQ(play.exitStatus, 0) << frameTime << "\n" << play.output << play.errors;
        EXPECT_EQ(play.output.find("Exception"), std::string::npos) << play.output;

        // Both sides hear the landing once, the box resting on the floor's top (0.1) with its half size.
        const std::vector<std::string> hits = LinesWithPrefix(play.output, "hit ");
        ASSERT_EQ(hits.size(), 2u) << frameTime << "\n" << play.output;
        const std::string::size_type at = hits[0].find(" at ");
        ASSERT_NE(at, std::string::npos) << hits[0];
        const double landing = std::stod(hits[0].substr(at + 4));
        // A fall of 2.4 m takes about 0.7 s.
        EXPECT_GT(landing, 0.6) << frameTime;
        EXPECT_LT(landing, 0.8) << frameTime;

        WavSound sound;
        std::string error;
        ASSERT_TRUE(ReadWavFile(capture.string(), sound, error)) << error;
        const size_t landingFrame = static_cast<size_t>(landing * sound.frequency);
        const size_t margin = static_cast<size_t>(0.05 * sound.frequency);
        ASSERT_GT(sound.FrameCount(), landingFrame + 4 * margin) << frameTime;
        EXPECT_EQ(Rms(sound.Channel(0, 0, landingFrame - margin)), 0.0) << frameTime << ": sound before the landing";
        EXPECT_GT(Rms(sound.Channel(0, landingFrame + margin, 2 * margin)), 1000.0) << frameTime << ": no sound after it";
    }
    fs::remove_all(root);
}
} // namespace
