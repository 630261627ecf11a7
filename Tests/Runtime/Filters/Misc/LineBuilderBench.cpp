// A 20,000-point trail's ribbon built once per frame: vertices per second, and the time as a ratio to
// copying the same 960,000 bytes with memcpy, both in thread CPU time. A build slower than 1 ms fails the
// benchmark.
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Tests/Support/BenchClock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// 20,000 points give 40,000 vertices, the 960,000 bytes that memcpy copies as the comparison.
constexpr int kPoints = 20000;

void BM_TrailRibbon(benchmark::State& state)
{
    std::vector<Vector3f> points(kPoints);
    for (int i = 0; i < kPoints; ++i)
    {
        const float angle = static_cast<float>(i) * 0.001f;
        // A spiral of radius 5 with z rising, so no two consecutive points coincide and each
        // segment has a width.
        points[static_cast<size_t>(i)] = Vector3f(std::cos(angle) * 5.0f, std::sin(angle) * 5.0f, 10.0f + angle);
    }
    Gradient gradient;
    for (int i = 0; i < Gradient::kKeyCount; ++i)
        gradient.m_Keys[i] = ColorRGBA32(static_cast<uint8_t>(60 * i), 255, 128, 255);
    std::vector<LineVertex> vertices(2 * kPoints);
    std::vector<LineVertex> copy(2 * kPoints);
    MinMaxAABB bounds;
    LineParameters parameters;
    parameters.gradient = &gradient;
    parameters.outVertices = vertices.data();
    parameters.outAABB = &bounds;
    parameters.worldToCamera.SetTranslate(Vector3f(0, 0, 2));
    parameters.startWidth = 0.5f;
    parameters.endWidth = 0.0f;

    double build = 0;
    double peer = 0;
    // Only the build and the copy are timed; the setup above runs once outside the loop.
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        Build3DLine(parameters, points.data(), kPoints);
        benchmark::DoNotOptimize(vertices.data());
        const double built = CpuSeconds();
        // The copy moves the vertices just built, so both timings touch the same bytes.
        std::memcpy(copy.data(), vertices.data(), vertices.size() * sizeof(LineVertex));
        benchmark::DoNotOptimize(copy.data());
        peer += CpuSeconds() - built;
        build += built - start;
    }
    // Seconds per build, averaged over every iteration the framework ran.
    const double perBuild = build / static_cast<double>(state.iterations());
    state.counters["vertices_per_second"] = 2.0 * kPoints / perBuild;
    state.counters["ratio_to_memcpy"] = build / peer;
    state.counters["ms_per_build"] = perBuild * 1000.0;
    // 0.001 s is the 1 ms limit for one build.
    if (perBuild > 0.001)
        state.SkipWithError("building the 20,000-point ribbon took more than 1 ms");
}

BENCHMARK(BM_TrailRibbon);
} // namespace
