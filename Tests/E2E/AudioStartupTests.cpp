/*
 * Packs a small bundle once for the whole suite and plays it headless for 10 frames with OpenAL
 * Soft limited to one named back end. The tests check that the player exits 0 and what it logs
 * about opening and closing its audio device.
 */
#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

class AudioStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Shared by both tests through the static s_Root and removed again in TearDownTestSuite,
        // so the pack runs only once per suite.
        s_Root = fs::temp_directory_path() / ("tavik-quiet-audio-" + std::to_string(getpid()));
        fs::remove_all(s_Root);
        fs::create_directories(s_Root);
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/QuietAudio/QuietAudio.json", "-o",
                        (s_Root / "Data").string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    static void TearDownTestSuite() { fs::remove_all(s_Root); }

    static ProcessResult Play(const std::string& drivers)
    {
        // Both XDG config variables point at the test folder, which holds no OpenAL Soft settings,
        // so a user's or the system's settings cannot change the device. Only ALSOFT_CONF and
        // ALSOFT_DRIVERS shape it.
        return RunProcess(TAVIK_PLAYER_PATH,
                          {"--bundle", s_Root.string(), "--headless", "--fixed-dt", "0.033", "--frames", "10"},
                          {"MONO_THREADS_SUSPEND=preemptive", "ALSOFT_CONF=" TAVIK_SOURCE_DIR "/Tests/Support/OpenALTest.conf",
                           "XDG_CONFIG_HOME=" + s_Root.string(), "XDG_CONFIG_DIRS=" + s_Root.string(),
                           "ALSOFT_DRIVERS=" + drivers},
                          60);
    }

    static fs::path s_Root;
};

fs::path AudioStartup::s_Root;

TEST_F(AudioStartup, TheNullBackEndStartsAndClosesCleanly)
{
    // The null back end opens a device without sound hardware, so no OpenAL failure message of any
    // kind may appear.
    const ProcessResult play = Play("null");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    const std::string all = play.output + play.errors;
    EXPECT_EQ(all.find("Failed OpenAL"), std::string::npos) << all;
    EXPECT_EQ(all.find("Failed openal"), std::string::npos) << all;
    EXPECT_EQ(all.find("OpenAL cleanup failed"), std::string::npos) << all;
    // The library's own complaints, such as a device left open at exit.
    EXPECT_EQ(all.find("AL lib: (EE)"), std::string::npos) << all;
}

TEST_F(AudioStartup, WithoutADeviceThePlayerRunsSilent)
{
    // No back end of this name exists, so opening the device fails. The player must report that on
    // a line of its own, keep running, and not report a failed clean-up afterwards.
    const ProcessResult play = Play("bogus");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    const std::string all = play.output + play.errors;
    EXPECT_NE(all.find("Failed OpenAL device initialization\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("OpenAL cleanup failed"), std::string::npos) << all;
}
} // namespace
