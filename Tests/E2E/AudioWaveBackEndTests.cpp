/*
 * Plays the audio scene through OpenAL Soft's wave back end, which writes the mixed output to a
 * WAV file. The test checks that the RIFF size in the header matches the file's length. A second
 * test writes a WAV whose size fields are 0 and checks that the reader still returns the samples
 * up to the end of the file.
 */
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/WavAnalysis.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// OpenAL's wave back end writes what the player plays and finishes the file when the device closes:
// the player's clean-up at exit must close it.
TEST(AudioWaveBackEnd, ThePlayerClosesTheDeviceAndTheFileIsComplete)
{
    const fs::path root = fs::temp_directory_path() / ("tavik-audio-wave-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                          {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/AudioScene/AudioScene.json",
                                           "-o", (root / "Data").string()},
                                          {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    const fs::path wave = root / "played.wav";
    {
        // Written in its own scope so the file is flushed and closed before the player reads it.
        // It fixes the output at 16-bit stereo 44100 Hz, which the checks below expect, and names
        // the file the back end writes.
        std::ofstream config(root / "alsoft.conf");
        config << "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = "
               << wave.string() << "\n";
    }
    // No --fixed-dt here: only that a file is finished matters, not which samples it holds.
    const ProcessResult play =
        RunProcess(TAVIK_PLAYER_PATH, {"--bundle", root.string(), "--headless", "--frames", "20"},
                   {"MONO_THREADS_SUSPEND=preemptive", "ALSOFT_CONF=" + (root / "alsoft.conf").string(),
                    "ALSOFT_DRIVERS=wave"},
                   60);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    EXPECT_EQ((play.output + play.errors).find("OpenAL cleanup failed"), std::string::npos);

    // A finished file's sizes match its length; the reader also takes the extensible header.
    std::ifstream in(wave, std::ios::binary);
    char header[8] = {};
    in.read(header, 8);
    // Little-endian bytes 4 to 7. The top byte is widened to uint32_t before the 24-bit shift,
    // because shifting a byte promoted to int by 24 can overflow int. The size counts everything
    // after these first 8 bytes, hence the +8 below.
    const uint32_t riffSize = static_cast<uint8_t>(header[4]) | static_cast<uint8_t>(header[5]) << 8 |
                              static_cast<uint8_t>(header[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(header[7])) << 24;
    EXPECT_EQ(riffSize + 8, fs::file_size(wave)) << "the device was closed and the file finished";
    WavSound sound;
    std::string error;
    ASSERT_TRUE(ReadWavFile(wave.string(), sound, error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.frequency, 44100);
    fs::remove_all(root);
}

// A writer that never finished leaves its sizes at 0: the data runs to the end of the file.
TEST(AudioWaveBackEnd, UnpatchedSizesReadToTheEndOfTheFile)
{
    const fs::path path = fs::temp_directory_path() / ("tavik-unpatched-" + std::to_string(getpid()) + ".wav");
    // The RIFF and data size fields are left at 0, as an unfinished writer leaves them.
    const unsigned char header[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                    1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                                    'd', 'a', 't', 'a', 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    {
        // Closed at the end of this scope so every byte is on disk before ReadWavFile opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    WavSound sound;
    std::string error;
    ASSERT_TRUE(ReadWavFile(path.string(), sound, error)) << error;
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{1, 2, 3, 4}));
    fs::remove(path);
}
} // namespace
