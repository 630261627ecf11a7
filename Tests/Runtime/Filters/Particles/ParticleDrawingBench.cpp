// Quad generation for 10,000 particles in each render mode against a memcpy of the same 144 bytes
// per particle, and the depth sort on 16,250 nearly sorted, random and reversed particles against
// std::stable_sort of the same keys. The sort must give stable_sort's order or the benchmark fails.
#include "Runtime/Filters/Particles/ParticleQuads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace
{
constexpr int kQuadParticles = 10000;
constexpr int kSortParticles = 16250;

void MakeParticles(int count, ParticlePositions& positions, ParticleArray& particles)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<float> across(-20.0f, 20.0f);
    std::uniform_real_distribution<float> depth(-60.0f, -5.0f);
    std::uniform_real_distribution<float> speed(-3.0f, 3.0f);
    positions.clear();
    particles.clear();
    for (int i = 0; i < count; ++i)
    {
        positions.push_back(Vector3f(across(random), across(random), depth(random)));
        particles.push_back(Particle{Vector3f(speed(random), speed(random), speed(random)), 0.5f,
                                     static_cast<int32_t>(1024 + i % 2048), ColorRGBA32(200, 150, 100, 255)});
    }
}

void BM_ParticleQuads(benchmark::State& state)
{
    ParticlePositions positions;
    ParticleArray particles;
    MakeParticles(kQuadParticles, positions, particles);
    const Rectf frames[] = {Rectf(0, 0, 0.5f, 0.5f), Rectf(0.5f, 0, 0.5f, 0.5f), Rectf(0, 0.5f, 0.5f, 0.5f),
                            Rectf(0.5f, 0.5f, 0.5f, 0.5f)};
    ParticleQuadSetup setup;
    setup.mode = static_cast<int>(state.range(0));
    setup.toCamera.SetIdentity();
    setup.sizeFactor = 0.25f;
    setup.velocityScale = 0.5f;
    setup.maxEnergy = 3.0f;
    setup.frames = frames;
    setup.frameCount = 4;
    // Curves of two keys or more take the curve variants of the modes that have them.
    AnimationCurve flat;
    AnimationCurve ramp;
    ramp.AddKey({0.0f, 0.0f, 1.0f, 1.0f});
    ramp.AddKey({1.0f, 1.0f, 1.0f, 1.0f});
    const AnimationCurve* curve = state.range(1) != 0 ? &ramp : &flat;
    setup.widthCurve = curve;
    setup.heightCurve = curve;
    setup.rotationCurve = curve;
    std::vector<ParticleVertex> vertices(static_cast<size_t>(kQuadParticles) * 4);
    for (auto _ : state)
    {
        WriteParticleQuads(setup, positions, particles, vertices.data());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuadParticles);
}
BENCHMARK(BM_ParticleQuads)
    ->ArgsProduct({benchmark::CreateDenseRange(kParticleBillboard, kParticleVerticalBillboard, 1), {0, 1}})
    ->ArgNames({"mode", "curves"});

// The floor: copying as many bytes as the quads take.
void BM_ParticleQuadsMemcpyPeer(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(kQuadParticles) * 4 * sizeof(ParticleVertex);
    std::vector<unsigned char> source(bytes, 7);
    std::vector<unsigned char> target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuadParticles);
}
BENCHMARK(BM_ParticleQuadsMemcpyPeer);

enum class Order
{
    kNearlySorted,
    kRandom,
    kReversed,
};

// Particles whose camera depth (the z row of the identity) is in the order asked for.
void MakeOrderedParticles(Order order, ParticlePositions& positions, ParticleArray& particles)
{
    MakeParticles(kSortParticles, positions, particles);
    std::sort(positions.begin(), positions.end(), [](const Vector3f& a, const Vector3f& b) { return a.z < b.z; });
    if (order == Order::kReversed)
        std::reverse(positions.begin(), positions.end());
    else if (order == Order::kNearlySorted)
    {
        // One neighbour pair in fifty swapped, as particles drift past each other between frames.
        for (size_t i = 0; i + 1 < positions.size(); i += 50)
            std::swap(positions[i], positions[i + 1]);
    }
    else
        std::shuffle(positions.begin(), positions.end(), std::mt19937(5));
    // Tag each particle with its starting index to compare orders.
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i].energy = static_cast<int32_t>(i);
}

void BM_ParticleSort(benchmark::State& state)
{
    const Order order = static_cast<Order>(state.range(0));
    ParticlePositions start;
    ParticleArray startParticles;
    MakeOrderedParticles(order, start, startParticles);
    Matrix4x4f toCamera;
    toCamera.SetIdentity();
    std::vector<float> keys;
    ParticlePositions positions;
    ParticleArray particles;
    for (auto _ : state)
    {
        state.PauseTiming();
        positions = start;
        particles = startParticles;
        state.ResumeTiming();
        SortParticlesByDepth(toCamera, keys, positions, particles);
        benchmark::ClobberMemory();
    }
    // The peer's order: a stable sort of the starting indices by depth.
    std::vector<int32_t> expected(start.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int32_t a, int32_t b) { return start[static_cast<size_t>(a)].z < start[static_cast<size_t>(b)].z; });
    for (size_t i = 0; i < particles.size(); ++i)
        if (particles[i].energy != expected[i])
        {
            state.SkipWithError("the depth sort's order differs from a stable sort's");
            break;
        }
    state.SetItemsProcessed(state.iterations() * kSortParticles);
}
BENCHMARK(BM_ParticleSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The peer moves what the engine moves: the depth with the position and the particle, sorted stably.
void BM_ParticleSortStableSortPeer(benchmark::State& state)
{
    struct Sorted
    {
        float key;
        Vector3f position;
        Particle particle;
    };
    const Order order = static_cast<Order>(state.range(0));
    ParticlePositions start;
    ParticleArray startParticles;
    MakeOrderedParticles(order, start, startParticles);
    std::vector<Sorted> startEntries(start.size());
    for (size_t i = 0; i < start.size(); ++i)
        startEntries[i] = Sorted{start[i].z, start[i], startParticles[i]};
    std::vector<Sorted> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        entries = startEntries;
        state.ResumeTiming();
        std::stable_sort(entries.begin(), entries.end(), [](const Sorted& a, const Sorted& b) { return a.key < b.key; });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSortParticles);
}
BENCHMARK(BM_ParticleSortStableSortPeer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace
