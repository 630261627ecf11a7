// The game's first frame against the floor: the player started headless on the game's bundle for one
// frame, next to the same player on a bundle of the global managers and an empty level (the script
// runtime with the engine assemblies, the offscreen GL ES context and one frame). Each round runs the
// floor and the game back to back in fresh processes; a run counts from the start of the process to its
// exit, on the wall clock and as the process's CPU time (user and system), and its peak resident memory
// comes from wait4. Printed: each side's medians, and the game over the floor per round (median and
// minimum) for the wall clock, the CPU time and the peak memory.
#include "Tests/Support/TestBundle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kRounds = 5;

struct PlayerRun
{
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double Minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// One headless frame of the bundle in a fresh process, its output discarded, with a data folder of its
// own so that no run reads what another kept.
PlayerRun RunOneFrame(const std::string& bundle, const std::string& dataHome)
{
    PlayerRun run;
    fs::create_directories(dataHome);
    const std::vector<std::string> arguments = {TAVIK_PLAYER_PATH, "--bundle", bundle,        "--headless",
                                                "--frames",        "1",        "--fixed-dt", "0.033"};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_GameFirstFrameOverFloor(benchmark::State& state)
{
    const std::string work = std::string(TAVIK_BINARY_DIR) + "/Tests/Runtime/Misc/Startup";
    const std::string floorBundle = work + "/FloorBundle";
    const std::string gameBundle = std::string(TAVIK_BINARY_DIR) + "/game-bundle";
    std::string error;
    if (!WriteTestBundle(floorBundle, TestBundleSpec{}, error))
    {
        state.SkipWithError(("the floor bundle: " + error).c_str());
        return;
    }
    std::vector<double> floorWall, gameWall, floorCpu, gameCpu, floorPeak, gamePeak;
    std::vector<double> wallRatios, cpuRatios, peakRatios;
    for (auto _ : state)
    {
        const PlayerRun floor = RunOneFrame(floorBundle, work + "/data_home_floor");
        const PlayerRun game = RunOneFrame(gameBundle, work + "/data_home_game");
        if (!floor.ok || !game.ok)
        {
            state.SkipWithError(floor.ok ? "the game's frame failed" : "the floor's frame failed");
            return;
        }
        floorWall.push_back(floor.wallSeconds);
        gameWall.push_back(game.wallSeconds);
        floorCpu.push_back(floor.cpuSeconds);
        gameCpu.push_back(game.cpuSeconds);
        floorPeak.push_back(floor.peakMegabytes);
        gamePeak.push_back(game.peakMegabytes);
        wallRatios.push_back(game.wallSeconds / floor.wallSeconds);
        cpuRatios.push_back(game.cpuSeconds / floor.cpuSeconds);
        peakRatios.push_back(game.peakMegabytes / floor.peakMegabytes);
    }
    state.counters["floor_s"] = Median(floorWall);
    state.counters["game_s"] = Median(gameWall);
    state.counters["floor_cpu_s"] = Median(floorCpu);
    state.counters["game_cpu_s"] = Median(gameCpu);
    state.counters["floor_MB"] = Median(floorPeak);
    state.counters["game_MB"] = Median(gamePeak);
    state.counters["first_frame_ratio"] = Median(wallRatios);
    state.counters["first_frame_ratio_min"] = Minimum(wallRatios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["cpu_ratio_min"] = Minimum(cpuRatios);
    state.counters["peak_rss_ratio"] = Median(peakRatios);
    state.counters["peak_rss_ratio_min"] = Minimum(peakRatios);
}
BENCHMARK(BM_GameFirstFrameOverFloor)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
} // namespace
