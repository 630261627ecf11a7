// Memory of a build that packs a long sound: tavik_pack builds a bundle holding a 10-minute stereo 16-bit
// WAV file (about 106 MB) in a fresh process; the benchmark prints its peak memory over the file's size
// (aim: about 2), and the same less the peak of the same bundle with a short sound.
//
//   bench_tools_pack --benchmark_filter=PackLongSound

#include "Tests/Support/ChildRun.h"
#include "Tools/ToneBuild/WavWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr double kLongSeconds = 600;

// A bundle of the default managers and one clip of the named sound file.
ChildRun PackSound(const fs::path& folder, const std::string& sound)
{
    const fs::path description = folder / (sound + ".json");
    std::ofstream(description) << R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [
        {"class": "AudioClip", "fields": {"m_Name": "Sound", "audio data": {"audioFile": ")"
                               << sound << R"("}}}]}]})";
    return RunChild({std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack", "build", description.string(), "-o",
                     (folder / (sound + "-bundle") / "Data").string()});
}

void WriteSound(const fs::path& path, double seconds)
{
    const std::vector<uint8_t> wav = ToneWav(440, seconds, 2, 16, 44100);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                static_cast<std::streamsize>(wav.size()));
}

void PackLongSound(benchmark::State& state)
{
    const fs::path folder = fs::path(TAVIK_BINARY_DIR) / "Tests/Tools/Pack/SoundPackBench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteSound(folder / "short.wav", 0.1);
    WriteSound(folder / "long.wav", kLongSeconds);
    const double fileMegabytes = static_cast<double>(fs::file_size(folder / "long.wav")) / (1024.0 * 1024.0);
    const ChildRun base = PackSound(folder, "short.wav");
    ChildRun run;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        run = PackSound(folder, "long.wav");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (run.status != 0 || base.status != 0)
        {
            state.SkipWithError("tavik_pack build failed");
            break;
        }
    }
    const double peak = static_cast<double>(run.peakKilobytes) / 1024.0;
    const double basePeak = static_cast<double>(base.peakKilobytes) / 1024.0;
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_MB"] = peak;
    state.counters["peak_per_file"] = peak / fileMegabytes;
    std::printf("\nPacking a %.0f-second stereo WAV of %.1f MB: peak %.1f MB, %.2f times the file (aim about 2); "
                "above a short sound's peak of %.1f MB: %.2f times the file\n",
                kLongSeconds, fileMegabytes, peak, peak / fileMegabytes, basePeak, (peak - basePeak) / fileMegabytes);
    fs::remove_all(folder);
}
BENCHMARK(PackLongSound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
