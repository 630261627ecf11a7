// How long a stop signal takes to end the player on the game's bundle, with its preferences near the
// 16 MB the file may hold (200,000 entries) and with the few the game keeps itself. Each round starts the
// player headless with a fresh data folder, waits until it plays (the renderer's statistics), sends
// SIGTERM and counts from the signal to the process's end. Printed: the medians and the largest stop of
// each; a full store whose stop takes a second or more, or whose file is not whole afterwards, fails it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr int kFullStoreEntries = 200000;
const char kPlaying[] = "iPhone internal renderer profiler stats:";

// A preferences file of string entries "key0000000" = 60 bytes, about 15.8 MB for the full store.
std::string StoreText(int entries)
{
    std::string text = "tavik preferences 2\n";
    char key[16];
    for (int entry = 0; entry < entries; ++entry)
    {
        std::snprintf(key, sizeof(key), "key%07d", entry);
        text += "s 10 60\n" + std::string(key) + std::string(60, 'v') + "\n";
    }
    return text + "end " + std::to_string(entries) + "\n";
}

// Plays the bundle until it draws, stops it with SIGTERM and gives the seconds from the signal to its
// end; negative when it did not play or did not exit 0.
double StopSeconds(const std::string& bundle, const std::string& dataHome)
{
    int output[2];
    if (pipe(output) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(output[0]);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        execl(TAVIK_PLAYER_PATH, TAVIK_PLAYER_PATH, "--bundle", bundle.c_str(), "--headless",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::string seen;
    char buffer[4096];
    pollfd readable = {output[0], POLLIN, 0};
    while (seen.find(kPlaying) == std::string::npos && poll(&readable, 1, 120000) == 1)
    {
        const ssize_t count = read(output[0], buffer, sizeof(buffer));
        if (count <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(count));
    }
    const bool playing = seen.find(kPlaying) != std::string::npos;
    const auto signalled = std::chrono::steady_clock::now();
    kill(child, playing ? SIGTERM : SIGKILL);
    // The player's last lines must not fill the pipe while it stops.
    while (read(output[0], buffer, sizeof(buffer)) > 0)
    {
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    close(output[0]);
    return playing && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_StopWithAFullStore(benchmark::State& state)
{
    const std::string work = std::string(TAVIK_BINARY_DIR) + "/Tests/Runtime/Misc/Stop";
    const std::string bundle = std::string(TAVIK_BINARY_DIR) + "/game-bundle";
    const fs::path file = fs::path(work) / "data_home" / "Stones" / "preferences";
    const std::string fullStore = StoreText(kFullStoreEntries);
    std::vector<double> fullStops, smallStops;
    for (auto _ : state)
    {
        fs::remove_all(work);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << fullStore;
        const double full = StopSeconds(bundle, work + "/data_home");
        const std::uintmax_t kept = fs::file_size(file);
        fs::remove_all(work);
        const double small = StopSeconds(bundle, work + "/data_home");
        if (full < 0 || small < 0)
        {
            state.SkipWithError("the player did not play, or did not stop with exit 0");
            return;
        }
        if (kept < fullStore.size())
        {
            state.SkipWithError("the full store's file is not whole after the stop");
            return;
        }
        fullStops.push_back(full);
        smallStops.push_back(small);
    }
    std::sort(fullStops.begin(), fullStops.end());
    std::sort(smallStops.begin(), smallStops.end());
    state.counters["full_store_stop_s"] = fullStops[fullStops.size() / 2];
    state.counters["full_store_stop_max_s"] = fullStops.back();
    state.counters["small_store_stop_s"] = smallStops[smallStops.size() / 2];
    state.counters["small_store_stop_max_s"] = smallStops.back();
    if (fullStops[fullStops.size() / 2] >= 1.0)
        state.SkipWithError("a stop with a full store takes a second or more");
}
BENCHMARK(BM_StopWithAFullStore)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
} // namespace
