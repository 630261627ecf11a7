/*
 * Benchmarks decoding ten seconds of an encoded stereo tone two ways: RawOvRead drives
 * libvorbisfile directly through in-memory callbacks, and VorbisStreamRead decodes through
 * VorbisStream. Each times its iterations itself and keeps the mean. The second benchmark divides
 * its mean by gRawSeconds, which RawOvRead sets, and fails above a ratio of 1.1. If gRawSeconds is
 * still 0, the ratio is reported but not checked.
 */
#include "Runtime/Audio/VorbisStream.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
const std::vector<uint8_t>& TenSecondsOfStereo()
{
    // Encoded once and shared by both benchmarks, so encoding stays out of the timings.
    static const std::vector<uint8_t> ogg = EncodeOggTone(440.0, 10.0, 2, 44100);
    return ogg;
}

struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    // Counts only whole items left, as fread does; with 10 bytes left and size 4 it copies 2
    // items, and at the end it returns 0.
    const size_t items = std::min(count, (file.bytes->size() - file.position) / size);
    std::memcpy(destination, file.bytes->data() + file.position, items * size);
    file.position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file.position)
                                                                          : static_cast<ogg_int64_t>(file.bytes->size());
    // A target before the start or past the end returns -1 and leaves the position unchanged.
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(file.bytes->size()))
        return -1;
    file.position = static_cast<size_t>(base + offset);
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryFile*>(source)->position);
}

double gRawSeconds = 0.0;

// libvorbisfile alone, read in the streaming thread's block size.
void RawOvRead(benchmark::State& state)
{
    char block[16384];
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        MemoryFile file{&TenSecondsOfStereo(), 0};
        OggVorbis_File vorbis;
        ov_open_callbacks(&file, &vorbis, nullptr, 0, {&ReadMemory, &SeekMemory, nullptr, &TellMemory});
        int section = 0;
        long total = 0;
        // Little-endian, 16-bit, signed samples; the loop stops at the end of the stream (0) or on
        // an error (negative).
        for (long read; (read = ov_read(&vorbis, block, sizeof block, 0, 2, 1, &section)) > 0;)
            total += read;
        ov_clear(&vorbis);
        // Keeps the decoded total in use, so the decode loop cannot be optimized away.
        benchmark::DoNotOptimize(total);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean seconds per iteration, read later by VorbisStreamRead.
    gRawSeconds = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(RawOvRead)->Unit(benchmark::kMillisecond);

// The same decoding through the engine's stream, which owns a copy of the block: at most 1.1 times
// the raw loop's time.
void VorbisStreamRead(benchmark::State& state)
{
    char block[16384];
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        VorbisStream stream;
        const std::vector<uint8_t>& ogg = TenSecondsOfStereo();
        stream.Init(ogg.data(), static_cast<int>(ogg.size()));
        int bitstream = 0;
        long total = 0;
        for (int read; (read = stream.Read(block, sizeof block, bitstream)) > 0;)
            total += read;
        stream.Cleanup();
        benchmark::DoNotOptimize(total);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double ratio = seconds / static_cast<double>(state.iterations()) / gRawSeconds;
    state.counters["ratio"] = ratio;
    if (gRawSeconds > 0.0 && ratio > 1.1)
        state.SkipWithError("decoding through VorbisStream takes more than 1.1 times the raw loop");
}
BENCHMARK(VorbisStreamRead)->Unit(benchmark::kMillisecond);
} // namespace
