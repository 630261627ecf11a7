#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <cstdio>
#include <map>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Data/ParticleSystems.json built by the pack tool, with ParticleScripts.cs as the game's script
// assembly: a stream of 10 particles a second living 2 s, switched off by its script at frame 30, and
// a one-shot burst of 20 living 0.5 s that destroys itself.
class ParticleSystems : public testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        root = fs::temp_directory_path() / ("tavik-particles-" + std::to_string(getpid()));
        fs::remove_all(root);
        const fs::path data = root / "Data";
        fs::create_directories(data);
        CopyManagedAssemblies(data.string());
        fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "ParticleScripts.dll");
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/ParticleSystems.json", "-o", data.string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(ParticleSystems, CountsFollowTheRateAndTheBurstDestroysItself)
{
    const ProcessResult play =
        RunProcess(TAVIK_PLAYER_PATH, {"--bundle", root.string(), "--headless", "--fixed-dt", "0.05", "--frames", "100"},
                   {"SDL_AUDIODRIVER=dummy"}, 60);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;

    std::map<int, int> counts;
    std::map<int, float> times;
    float burstGoneAt = -1.0f;
    std::istringstream in(play.output);
    for (std::string line; std::getline(in, line);)
    {
        int frame = 0;
        int count = 0;
        float time = 0.0f;
        if (std::sscanf(line.c_str(), "particles %d %d %f", &frame, &count, &time) == 3)
        {
            counts[frame] = count;
            times[frame] = time;
        }
        else if (std::sscanf(line.c_str(), "burst gone %f", &time) == 1)
            burstGoneAt = time;
    }
    ASSERT_EQ(counts.size(), 100u) << play.output;
    // The script runs before the frame's particle update: frame n sees the emission up to frame n - 1.
    for (int frame = 2; frame <= 30; ++frame)
        EXPECT_NEAR(counts[frame], 10.0 * times[frame - 1], 1.0) << "frame " << frame;
    EXPECT_GT(counts[30], 10);
    // Emission stops with frame 30; the last particles live 2 s and a frame at most.
    int empty = 0;
    for (int frame = 31; frame <= 100; ++frame)
    {
        if (times[frame - 1] > times[30] + 2.0f + 0.06f)
        {
            EXPECT_EQ(counts[frame], 0) << "frame " << frame;
            ++empty;
        }
    }
    EXPECT_GT(empty, 10);
    // 20 particles of 0.5 s: the object goes in the frame after the last died, seen a frame later.
    EXPECT_GT(burstGoneAt, 0.5f) << play.output;
    EXPECT_LT(burstGoneAt, 0.5f + 4 * 0.05f + 0.01f) << play.output;
}
} // namespace
