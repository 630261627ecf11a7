#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::vector<char> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The player run on damaged copies of the sample's main data file either starts or stops with a
// start-up message; it never dies of a signal or hangs.
TEST(DamagedBundle, PlayerNeverCrashesOnDamagedMainData)
{
    const std::vector<char> original = ReadFile(fs::path(TAVIK_BINARY_DIR) / "bundle" / "Data" / "mainData");
    ASSERT_FALSE(original.empty());
    const fs::path bundle = fs::temp_directory_path() / ("tavik-damaged-" + std::to_string(getpid()));
    fs::create_directories(bundle / "Data");

    std::mt19937 random(20261213);
    for (int run = 0; run < 40; ++run)
    {
        std::vector<char> damaged = original;
        const int kind = run % 4;
        if (kind == 0) // flip a few bytes anywhere
            for (int i = 0; i < 8; ++i)
                damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        else if (kind == 1) // cut the file short
            damaged.resize(random() % damaged.size());
        else if (kind == 2) // damage the metadata at the end
            for (int i = 0; i < 16; ++i)
                damaged[damaged.size() - 1 - random() % std::min<size_t>(400, damaged.size())] = static_cast<char>(random());
        else // damage the header and the object data
            for (int i = 0; i < 6; ++i)
                damaged[random() % std::min<size_t>(256, damaged.size())] = static_cast<char>(random());
        std::ofstream(bundle / "Data" / "mainData", std::ios::binary).write(damaged.data(),
                                                                             static_cast<std::streamsize>(damaged.size()));
        const ProcessResult result = RunProcess(
            TAVIK_PLAYER_PATH, {"--bundle", bundle.string(), "--headless", "--frames", "3", "--fixed-dt", "0.0333"},
            {"SDL_AUDIODRIVER=dummy"}, 60);
        EXPECT_TRUE(result.exitStatus == 0 || result.exitStatus == 1)
            << "run " << run << " kind " << kind << " status " << result.exitStatus << "\n" << result.errors;
    }
    fs::remove_all(bundle);
}
} // namespace
