/*
 * Helpers around a player run: a scratch folder per test, a silent player launch through
 * RunProcess, and a screenshot read back as RGBA pixels.
 */
#include "Tests/Support/BundlePlay.h"

#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace fs = std::filesystem;

fs::path FreshTestFolder(const std::string& prefix)
{
    // Parametrised tests are named "Test/Parameter": one folder, not two.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    // The pid keeps concurrent runs apart: prefix "play", pid 4242 and test "Renders/3" give
    // play-4242-Renders-3.
    const fs::path folder = fs::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" + name);
    // Clears whatever a previous run with the same pid and test name left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

ProcessResult PlayWithoutSound(const std::string& player, const std::vector<std::string>& arguments,
                               int timeoutSeconds, const std::vector<std::string>& environment)
{
    std::vector<std::string> additions = {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive",
                                          "ALSOFT_CONF=" TAVIK_SOURCE_DIR "/Tests/Support/OpenALTest.conf"};
    additions.insert(additions.end(), environment.begin(), environment.end());
    return RunProcess(player, arguments, additions, timeoutSeconds);
}

std::vector<uint8_t> ReadScreenshot(const fs::path& shot, int width, int height)
{
    std::vector<uint8_t> pixels;
    int readWidth = 0;
    int readHeight = 0;
    EXPECT_TRUE(ReadPngFile(shot.string(), pixels, readWidth, readHeight)) << shot;
    EXPECT_EQ(readWidth, width);
    EXPECT_EQ(readHeight, height);
    // Zero-fills or truncates to width x height x 4 bytes; a 4 x 2 shot gives 32.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    return pixels;
}
