#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Plays the sample bundle headless for the frames; the peak resident set in kilobytes, or -1 when
// the player did not end normally.
long PeakKilobytesOfARun(int frames)
{
    const std::string bundle = (fs::path(TAVIK_BINARY_DIR) / "bundle").string();
    const std::string frameCount = std::to_string(frames);
    const pid_t child = fork();
    if (child == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
        execl(TAVIK_PLAYER_PATH, TAVIK_PLAYER_PATH, "--bundle", bundle.c_str(), "--headless", "--fixed-dt", "0.033",
              "--frames", frameCount.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// A headless frame ends like a windowed one minus the swap: each frame is drawn to the end, so the
// driver's command queue does not grow with the run. 20,000 frames of the sample bundle peak within
// a few megabytes of 2,000.
TEST(HeadlessSoak, TwentyThousandFramesKeepTheMemoryFlat)
{
    const long shortRun = PeakKilobytesOfARun(2000);
    const long longRun = PeakKilobytesOfARun(20000);
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun - shortRun, 6 * 1024) << "peak resident set " << shortRun << " kB after 2,000 frames, "
                                            << longRun << " kB after 20,000";
}
} // namespace
