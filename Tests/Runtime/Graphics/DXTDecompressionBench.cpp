#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

// DXT decoding of a 1024x1024 image, ours against the reference decoder of libsquish.
namespace
{
constexpr int kSize = 1024;

std::vector<uint32_t> MakeBlocks(TextureFormat format)
{
    std::mt19937 random(1234);
    std::vector<uint32_t> words(static_cast<size_t>(CalculateImageSize(kSize, kSize, format) / 4));
    for (uint32_t& word : words)
        word = random();
    return words;
}

double MegapixelsPerSecond(int64_t images, std::chrono::steady_clock::duration elapsed)
{
    return static_cast<double>(images) * kSize * kSize / 1e6 / std::chrono::duration<double>(elapsed).count();
}

// Times our decoder in the benchmark loop, then the reference decoder for as many images; reports
// both rates and their ratio.
void DecodeAgainstSquish(benchmark::State& state, TextureFormat format, int squishFlags)
{
    const std::vector<uint32_t> blocks = MakeBlocks(format);
    std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
    const auto oursStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(format, kSize, kSize, blocks.data(), kSize, kSize, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    const auto oursElapsed = std::chrono::steady_clock::now() - oursStart;
    const int64_t images = static_cast<int64_t>(state.iterations());

    std::vector<uint8_t> reference(static_cast<size_t>(kSize) * kSize * 4);
    const auto squishStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < images; ++i)
    {
        squish::DecompressImage(reference.data(), kSize, kSize, blocks.data(), squishFlags);
        benchmark::DoNotOptimize(reference.data());
    }
    const auto squishElapsed = std::chrono::steady_clock::now() - squishStart;

    const double ours = MegapixelsPerSecond(images, oursElapsed);
    const double peer = MegapixelsPerSecond(images, squishElapsed);
    state.counters["Mpixel/s"] = ours;
    state.counters["squish Mpixel/s"] = peer;
    state.counters["ratio to squish"] = ours / peer;
}

void BM_DecodeDXT1(benchmark::State& state) { DecodeAgainstSquish(state, kTexFormatDXT1, squish::kDxt1); }
void BM_DecodeDXT5(benchmark::State& state) { DecodeAgainstSquish(state, kTexFormatDXT5, squish::kDxt5); }

BENCHMARK(BM_DecodeDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT5)->Unit(benchmark::kMillisecond);
} // namespace
