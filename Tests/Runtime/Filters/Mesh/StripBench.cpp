/*
 * Benchmarks Stripify on a fixed grid of quads that GridTriangles builds once, and reports the
 * triangle count and strip length as counters. When TAVIK_BENCH_WITH_MESHOPTIMIZER is defined,
 * meshoptimizer's meshopt_stripify is timed on the same triangles. A third benchmark then runs
 * both in each iteration and reports the ratios of their times and strip lengths.
 */
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#ifdef TAVIK_BENCH_WITH_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
// A grid of 181 x 181 quads: 65,522 triangles over 33,124 vertices (16-bit addressable).
constexpr uint32_t kQuadsPerSide = 181;
// One more corner than quads along each side: 182 * 182.
constexpr uint32_t kVertexCount = (kQuadsPerSide + 1) * (kQuadsPerSide + 1);

const std::vector<uint32_t>& GridTriangles()
{
    // Built on first use and kept, so building the grid stays out of the timed loops.
    static const std::vector<uint32_t> triangles = [] {
        std::vector<uint32_t> list;
        for (uint32_t y = 0; y < kQuadsPerSide; ++y)
            for (uint32_t x = 0; x < kQuadsPerSide; ++x)
            {
                // a is the quad's corner in row-major order, b the next one along, c the same
                // column in the next row and d beside c; for x = 0, y = 1, a = 182 and c = 364.
                const uint32_t a = y * (kQuadsPerSide + 1) + x;
                const uint32_t b = a + 1;
                const uint32_t c = a + kQuadsPerSide + 1;
                const uint32_t d = c + 1;
                list.insert(list.end(), {a, c, b, b, c, d});
            }
        return list;
    }();
    return triangles;
}

size_t OurStrip(const std::vector<uint32_t>& triangles)
{
    TemporaryIndexContainer strip;
    // Only the strip's index count is returned, the figure compared with the peer's.
    Stripify(triangles.data(), static_cast<int>(triangles.size()), &strip);
    return strip.size();
}

void StripifyGrid(benchmark::State& state)
{
    const std::vector<uint32_t>& triangles = GridTriangles();
    size_t length = 0;
    for (auto _ : state)
    {
        length = OurStrip(triangles);
        // Keeps the strip call from being optimised away.
        benchmark::DoNotOptimize(length);
    }
    // Set once after the loop; the length is the last iteration's.
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    state.counters["strip_indices"] = static_cast<double>(length);
}
BENCHMARK(StripifyGrid)->Unit(benchmark::kMillisecond);

#ifdef TAVIK_BENCH_WITH_MESHOPTIMIZER
// Degenerate triangles join the peer's strips too (no restart index), as ours are joined.
size_t PeerStrip(const std::vector<uint32_t>& triangles, std::vector<uint32_t>& destination)
{
    // Sized by meshopt_stripifyBound so the output fits, and reused across iterations.
    destination.resize(meshopt_stripifyBound(triangles.size()));
    return meshopt_stripify(destination.data(), triangles.data(), triangles.size(), kVertexCount, 0);
}

void MeshoptStripifyGrid(benchmark::State& state)
{
    const std::vector<uint32_t>& triangles = GridTriangles();
    std::vector<uint32_t> destination;
    size_t length = 0;
    for (auto _ : state)
    {
        length = PeerStrip(triangles, destination);
        benchmark::DoNotOptimize(length);
    }
    state.counters["strip_indices"] = static_cast<double>(length);
}
BENCHMARK(MeshoptStripifyGrid)->Unit(benchmark::kMillisecond);

// Both builders in turn on the same grid: the ratios of our time and strip length to the peer's.
void StripifyAgainstMeshopt(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<uint32_t>& triangles = GridTriangles();
    std::vector<uint32_t> destination;
    Clock::duration ours{};
    Clock::duration peer{};
    size_t ourLength = 0;
    size_t peerLength = 0;
    for (auto _ : state)
    {
        // Both builders are timed in the same iteration with one clock: ours is the span before
        // middle, the peer's the span after it.
        const Clock::time_point start = Clock::now();
        ourLength = OurStrip(triangles);
        const Clock::time_point middle = Clock::now();
        peerLength = PeerStrip(triangles, destination);
        peer += Clock::now() - middle;
        ours += middle - start;
    }
    // Summed durations divided, e.g. 30 ms against 20 ms gives 1.5, where above 1 means ours is
    // slower; the length ratio uses the last iteration's lengths.
    state.counters["time_ratio"] = static_cast<double>(ours.count()) / static_cast<double>(peer.count());
    state.counters["length_ratio"] = static_cast<double>(ourLength) / static_cast<double>(peerLength);
}
BENCHMARK(StripifyAgainstMeshopt)->Unit(benchmark::kMillisecond);
#endif
} // namespace
