#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

// DXT decoding of a 1024x1024 image, ours against the reference decoder of libsquish, both on one
// thread. libsquish's whole-image call may decode with several threads (Debian builds it so), so the
// peer decodes block by block into the image itself, as ours does.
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

// libsquish's block decoder over the image on this thread; pixels are RGBA bytes.
void SquishDecodeOneThread(const std::vector<uint32_t>& blocks, int squishFlags, std::vector<uint8_t>& pixels)
{
    const int blockBytes = (squishFlags & squish::kDxt1) != 0 ? 8 : 16;
    const auto* block = reinterpret_cast<const uint8_t*>(blocks.data());
    uint8_t decoded[16 * 4];
    for (int y = 0; y < kSize; y += 4)
        for (int x = 0; x < kSize; x += 4, block += blockBytes)
        {
            squish::Decompress(decoded, block, squishFlags);
            for (int row = 0; row < 4; ++row)
                std::memcpy(&pixels[(static_cast<size_t>(y + row) * kSize + x) * 4], &decoded[row * 16], 16);
        }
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
        SquishDecodeOneThread(blocks, squishFlags, reference);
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
