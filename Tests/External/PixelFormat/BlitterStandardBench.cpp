/*
 * Benchmarks each standard-layout fast loop of the Blitter against the generic loop for the same
 * pair and mode, on random 1024x1024 images. FastAgainstGeneric times the fast blitter inside the
 * library's benchmark loop. It then runs the generic blitter for exactly as many images on a
 * steady clock and reports both megapixel rates and their ratio as counters. RunImage drives one
 * blitter's inner loop a row at a time and shrinks the image 2:1 when the mode has the bilinear
 * flag.
 */
#include "External/PixelFormat/Blitter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

// The standard layouts' fast loops against the generic loops on a 1024x1024 image.
namespace
{
using namespace prcore;

// Must stay even, because halving reads source rows in pairs and writes kSize / 2 pixels per row.
constexpr int kSize = 1024;
// Bits per pixel, then the red, green, blue and alpha masks.
constexpr PixelFormat kRGB565(16, 0xf800, 0x7e0, 0x1f, 0, kPixelFormatInteger);
constexpr PixelFormat kARGB1555(16, 0x7c00, 0x3e0, 0x1f, 0x8000, kPixelFormatInteger);
constexpr PixelFormat kARGB4444(16, 0xf00, 0xf0, 0xf, 0xf000, kPixelFormatInteger);
constexpr PixelFormat kARGB8888(32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger);

std::vector<uint8_t> RandomPixels(int bytesPerPixel)
{
    // A fixed seed gives every run the same source bytes.
    std::mt19937 random(1234);
    // One spare pixel after the image, as images keep it.
    std::vector<uint8_t> bytes(static_cast<size_t>(kSize * kSize + 1) * bytesPerPixel);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// One image through the blitter's loop, row by row; bilinear halves it.
void RunImage(const Blitter& blitter, const std::vector<uint8_t>& source, std::vector<uint8_t>& destination)
{
    const int sourceBytes = blitter.sourceFormat.GetBytes();
    const int destinationBytes = blitter.destinationFormat.GetBytes();
    // In this harness bilinear always means a 2:1 reduction both across and down; every other mode
    // copies row for row at full width.
    const bool halve = (blitter.mode & kBlitterBilinear) != 0;
    const int rows = halve ? kSize / 2 : kSize;
    InnerInfo info;
    info.count = halve ? kSize / 2 : kSize;
    info.sourceCount = kSize;
    // These are 16.16 fixed-point values. A step of 0x20000 advances two source pixels per output
    // pixel, xStart 0x8000 puts the sample halfway across each pair, and yFraction 0x8000 weighs
    // both rows equally, so each output pixel averages a 2x2 cell.
    info.xStart = halve ? 0x8000 : 0;
    info.xStep = halve ? 0x20000 : 0x10000;
    info.yFraction = halve ? 0x8000 : 0;
    for (int row = 0; row < rows; ++row)
    {
        // Output row r reads source rows 2r and 2r + 1 when halving; otherwise both row pointers
        // are the same row.
        const int sourceRow = halve ? row * 2 : row;
        info.source = source.data() + static_cast<size_t>(sourceRow) * kSize * sourceBytes;
        info.nextSource = halve ? info.source + static_cast<size_t>(kSize) * sourceBytes : info.source;
        // Destination rows are packed at info.count pixels: 512 wide when halving, so only a
        // quarter of the destination buffer is written.
        info.destination = destination.data() + static_cast<size_t>(row) * info.count * destinationBytes;
        blitter.inner(blitter, info);
    }
}

double MegapixelsPerSecond(int64_t images, std::chrono::steady_clock::duration elapsed)
{
    // Pixels are counted at source size: 100 images in 0.5 s give 100 * 1048576 / 1e6 / 0.5, about
    // 209.7 Mpixel/s.
    return static_cast<double>(images) * kSize * kSize / 1e6 / std::chrono::duration<double>(elapsed).count();
}

// Times the fast loop in the benchmark loop, then the generic loop for as many images; reports both
// rates and their ratio.
void FastAgainstGeneric(benchmark::State& state, const PixelFormat& destinationFormat, const PixelFormat& sourceFormat,
                        int mode)
{
    const Blitter fast(destinationFormat, sourceFormat, mode);
    // The trailing false builds the generic loops for the same formats and mode, as the unit tests
    // do.
    const Blitter generic(destinationFormat, sourceFormat, mode, false);
    const std::vector<uint8_t> source = RandomPixels(sourceFormat.GetBytes());
    std::vector<uint8_t> destination(static_cast<size_t>(kSize) * kSize * destinationFormat.GetBytes());

    // This timer wraps the whole benchmark loop, so the library's per-iteration bookkeeping counts
    // toward the fast rate.
    const auto fastStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        RunImage(fast, source, destination);
        // Keeps the destination writes from being dropped as unused.
        benchmark::DoNotOptimize(destination.data());
    }
    const auto fastElapsed = std::chrono::steady_clock::now() - fastStart;
    // The library chooses the iteration count, and the generic loop reuses it so both rates cover
    // the same number of images.
    const int64_t images = static_cast<int64_t>(state.iterations());

    const auto genericStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < images; ++i)
    {
        RunImage(generic, source, destination);
        benchmark::DoNotOptimize(destination.data());
    }
    const auto genericElapsed = std::chrono::steady_clock::now() - genericStart;

    const double ours = MegapixelsPerSecond(images, fastElapsed);
    const double peer = MegapixelsPerSecond(images, genericElapsed);
    state.counters["Mpixel/s"] = ours;
    state.counters["generic Mpixel/s"] = peer;
    // A ratio above 1 means the fast loop handled more megapixels per second than the generic one.
    state.counters["ratio to generic"] = ours / peer;
}

void ConvertRGB565ToARGB4444(benchmark::State& state)
{
    // The destination format comes first, then the source, matching the Blitter constructor.
    FastAgainstGeneric(state, kARGB4444, kRGB565, kBlitterConvert);
}
void ConvertARGB4444ToARGB8888(benchmark::State& state)
{
    FastAgainstGeneric(state, kARGB8888, kARGB4444, kBlitterConvert);
}
void ConvertARGB1555ToARGB4444(benchmark::State& state)
{
    FastAgainstGeneric(state, kARGB4444, kARGB1555, kBlitterConvert);
}
void HalveRGB565Bilinear(benchmark::State& state)
{
    FastAgainstGeneric(state, kRGB565, kRGB565, kBlitterStretch | kBlitterBilinear);
}
void HalveARGB4444Bilinear(benchmark::State& state)
{
    FastAgainstGeneric(state, kARGB4444, kARGB4444, kBlitterStretch | kBlitterBilinear);
}
void HalveARGB8888Bilinear(benchmark::State& state)
{
    FastAgainstGeneric(state, kARGB8888, kARGB8888, kBlitterStretch | kBlitterBilinear);
}
} // namespace

// The unit applies only to the library's reported times; the three counters keep their own values.
BENCHMARK(ConvertRGB565ToARGB4444)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertARGB4444ToARGB8888)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertARGB1555ToARGB4444)->Unit(benchmark::kMillisecond);
BENCHMARK(HalveRGB565Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(HalveARGB4444Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(HalveARGB8888Bilinear)->Unit(benchmark::kMillisecond);
