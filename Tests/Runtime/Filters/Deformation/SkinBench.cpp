/*
 * Benchmarks the specialised skinning loops against the plain reference loop on one shared random
 * mesh of 10000 vertices and 24 bones. MakeJob turns an option mask into a SkinMeshInfo, taking
 * its layout offsets from CalculateSkinLayoutOffsets. SkinLoops times DeformSkinnedMesh and then
 * adds a ratio counter, found by timing both loops again with VerticesPerSecond. ReferenceLoop
 * times ReferenceSkin alone. Cases registers the same 18 argument pairs for both: 1, 2 or 4 bones
 * per vertex, with or without bounds, and positions only, normals, or normals with tangents.
 */
#include "Runtime/Filters/Deformation/SkinGeneric.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Tests/Runtime/Filters/Deformation/SkinReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int kVertexCount = 10000;
constexpr int kBoneCount = 24;
// Position, normal, one texture-coordinate set and a tangent: the common layout.
constexpr uint32_t kChannels = (1U << kShaderChannelVertex) | (1U << kShaderChannelNormal) |
                               (1U << kShaderChannelTexCoord0) | (1U << kShaderChannelTangent);
// Byte sizes of the four channels in kChannels: 12 for the position, 12 for the normal, 8 for the
// two-float coordinates and 16 for the four-float tangent, 48 in all.
constexpr int kStride = 12 + 12 + 8 + 16;

// Bits combined into one int, which travels as the second benchmark argument.
enum Options
{
    kNormals = 1,
    kTangents = 2,
    kBounds = 4,
};

// A function-local static with seed 77, built on the first call, so every case skins the same data
// and only the first job pays for building it.
const RandomSkinnedMesh& BenchMesh()
{
    static const RandomSkinnedMesh mesh(kBoneCount, kVertexCount, kStride, 77);
    return mesh;
}

SkinMeshInfo MakeJob(int bonesPerVertex, int options, uint8_t* output, AABB* bounds)
{
    const bool normals = (options & kNormals) != 0;
    // Tangents count only together with normals, so kTangents alone gives a positions-only job, as
    // ReferenceSkin also requires.
    const bool tangents = normals && (options & kTangents) != 0;
    SkinMeshInfo job = BenchMesh().Job(bonesPerVertex, output);
    const SkinLayoutOffsets offsets = CalculateSkinLayoutOffsets(kChannels, normals, tangents);
    job.normalOffset = offsets.normalOffset;
    job.tangentOffset = offsets.tangentOffset;
    job.copyOffset = offsets.copyOffset;
    job.copySize = offsets.copySize;
    job.skinNormals = normals;
    job.skinTangents = tangents;
    // A null bounds pointer means no box is computed.
    job.bounds = (options & kBounds) != 0 ? bounds : nullptr;
    return job;
}

// The best of a few batches, so that a busy machine disturbs the ratio less.
template <class Run>
double VerticesPerSecond(Run run)
{
    constexpr int kBatches = 5;
    constexpr int kRuns = 10;
    double best = 0;
    for (int batch = 0; batch < kBatches; ++batch)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i)
            run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Vertices per second for one batch: 10 runs of 10000 vertices in 0.01 s gives 1e7; the
        // fastest batch is kept.
        best = std::max(best, kRuns * static_cast<double>(kVertexCount) / elapsed.count());
    }
    return best;
}

void Label(benchmark::State& state, int options)
{
    std::string label = std::to_string(state.range(0)) + " bones";
    label += (options & kNormals) != 0 ? ", normals" : ", positions";
    if ((options & kTangents) != 0)
        label += ", tangents";
    if ((options & kBounds) != 0)
        label += ", bounds";
    state.SetLabel(label);
}

// The specialised loops, with their ratio to the reference loop on the same job.
void SkinLoops(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    const int options = static_cast<int>(state.range(1));
    // Input and output strides are equal, so the output needs exactly as many bytes as the input
    // vertices.
    std::vector<uint8_t> output(BenchMesh().vertices.size());
    AABB bounds;
    const SkinMeshInfo job = MakeJob(bones, options, output.data(), &bounds);
    for (auto _ : state)
    {
        DeformSkinnedMesh(job);
        // Keeps the writes to output from being treated as unused and dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
    Label(state, options);
    // Timed after the benchmark loop, so this extra work does not enter the reported time per
    // iteration.
    const double ours = VerticesPerSecond([&] { DeformSkinnedMesh(job); });
    const double reference = VerticesPerSecond([&] { ReferenceSkin(job); });
    state.counters["ratio_to_reference"] = ours / reference;
}

// The plain loop that tests its options per vertex.
void ReferenceLoop(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    const int options = static_cast<int>(state.range(1));
    std::vector<uint8_t> output(BenchMesh().vertices.size());
    AABB bounds;
    const SkinMeshInfo job = MakeJob(bones, options, output.data(), &bounds);
    for (auto _ : state)
    {
        ReferenceSkin(job);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
    Label(state, options);
}

void Cases(benchmark::internal::Benchmark* benchmark)
{
    // 3 bone counts times 2 bounds choices times 3 option sets gives 18 argument pairs.
    for (int bones : {1, 2, 4})
        for (int bounds : {0, static_cast<int>(kBounds)})
            for (int options : {0, static_cast<int>(kNormals), kNormals | kTangents})
                benchmark->Args({bones, options | bounds});
}

BENCHMARK(SkinLoops)->Apply(Cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceLoop)->Apply(Cases)->Unit(benchmark::kMicrosecond);
} // namespace
