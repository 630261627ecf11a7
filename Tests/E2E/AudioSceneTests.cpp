/*
 * Packs the audio scene into a temporary bundle and plays it headless twice for 60 frames of 0.033
 * s, capturing the audio to WAV files that must be byte-identical. The first capture is then read
 * as 16-bit stereo at 44100 Hz and cut into per-frame blocks, so each tone is checked in the frame
 * and channel it belongs to.
 */
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/WavAnalysis.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Whole file as one byte string, so the two captures compare byte for byte.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A camera with the listener, a source humming 440 Hz from play-on-awake in front of it, and a script
// that plays a 660 Hz one-shot at frame 30 from a source on the right; the capture listens.
TEST(AudioScene, TheCaptureHearsEachSoundInItsFrameAndPlace)
{
    // The process id keeps concurrent test processes apart; clearing first drops anything an
    // earlier process with the same id left behind.
    const fs::path root = fs::temp_directory_path() / ("tavik-audio-scene-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                          {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/AudioScene/AudioScene.json",
                                           "-o", (root / "Data").string()},
                                          {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;

    // Both runs differ only in the output file, so any difference between the two captures comes
    // from the player, not the setup.
    const auto play = [&](const fs::path& wav) {
        return RunProcess(TAVIK_PLAYER_PATH,
                          {"--bundle", root.string(), "--headless", "--fixed-dt", "0.033", "--frames", "60",
                           "--audio-capture", wav.string()},
                          {"MONO_THREADS_SUSPEND=preemptive", "ALSOFT_CONF=" TAVIK_SOURCE_DIR "/Tests/Support/OpenALTest.conf"},
                          120);
    };
    const ProcessResult first = play(root / "first.wav");
    ASSERT_EQ(first.exitStatus, 0) << first.output << first.errors;
    const ProcessResult second = play(root / "second.wav");
    ASSERT_EQ(second.exitStatus, 0) << second.output << second.errors;
    EXPECT_EQ(ReadBytes(root / "first.wav"), ReadBytes(root / "second.wav")) << "two runs differ";

    WavSound sound;
    std::string error;
    ASSERT_TRUE(ReadWavFile((root / "first.wav").string(), sound, error)) << error;
    ASSERT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.frequency, 44100);
    // 60 frames of 0.033 s, the fraction carried from frame to frame.
    EXPECT_EQ(sound.FrameCount(), 87318u);

    // Frame n's samples are frames [floor((n - 1) x 1455.3), floor(n x 1455.3)).
    const auto block = [&](int frame, int channel) {
        // 0.033 s at 44100 Hz is 1455.3 samples a frame. For frame 31, first = floor(30 x 1455.3)
        // = 43659 and last = floor(31 x 1455.3) = 45114, a block of 1455 samples. After 60 frames
        // the capture ends at floor(60 x 1455.3) = 87318.
        const size_t first = static_cast<size_t>((frame - 1) * 1455.3);
        const size_t last = static_cast<size_t>(frame * 1455.3);
        return sound.Channel(channel, first, last - first);
    };
    EXPECT_GT(ToneAmplitude(block(1, 0), 44100, 440.0), 1000.0) << "the hum plays from the first frame";
    EXPECT_LT(ToneAmplitude(block(29, 1), 44100, 660.0), 300.0) << "no bell before frame 30";
    // Frame 31 is the first whole frame after the one-shot starts in frame 30, so its left and
    // right blocks compare the bell's loudness on each side.
    const std::vector<int16_t> bellLeft = block(31, 0);
    const std::vector<int16_t> bellRight = block(31, 1);
    EXPECT_GT(ToneAmplitude(bellRight, 44100, 660.0), 1000.0) << "the bell rings after frame 30";
    EXPECT_GT(ToneAmplitude(bellRight, 44100, 660.0), ToneAmplitude(bellLeft, 44100, 660.0) * 1.5)
        << "the bell is on the right";
    // Frame 30 spans samples 42203 to 43659, that is floor(29 x 1455.3) to floor(30 x 1455.3). The
    // onset on the right channel must fall there, give or take 600 samples.
    const long onset = ToneOnset(sound, 1, 660.0, 1000.0);
    EXPECT_GE(onset, 42203 - 600);
    EXPECT_LT(onset, 43659 + 600);
    fs::remove_all(root);
}
} // namespace
