// The animator's step over 10,000 particles, colour keys on and off, timed (fastest pass of each)
// against a plain structure-of-arrays loop doing the same arithmetic (ageing, key lookup, damping and
// force, random force, rotation, motion, growth, bounds). Over 1.5 times the loop, or any allocation
// once warm, fails the benchmark.
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Tests/Support/CountingNew.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// Matches the particle count used for both the animator's arrays and the column arrays.
constexpr int kParticles = 10000;
// The step in seconds passed to the animator and used by PeerStep.
constexpr float kStep = 0.001f;

void RegisterClassesOnce()
{
    // The benchmark runs once per argument, but registration runs only on the first call because
    // the static is initialised once.
    static const bool registered = [] {
        RunModuleInitializers();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
}

// The same particles as separate arrays per component.
struct ParticleColumns
{
    std::vector<float> px, py, pz, vx, vy, vz, size;
    std::vector<int32_t> energy;
    std::vector<ColorRGBA32> color;
};

// Repeats the animator's per-particle arithmetic on the column layout, for the timing comparison
// only; its results are never checked against the animator's.
void PeerStep(ParticleColumns& p, const ParticleAnimator& animator, bool animateColor, uint32_t& state,
              MinMaxAABB& bounds)
{
    // Raising the per-second factors to the power of the step makes damping and growth per second,
    // independent of step size.
    const float d = std::pow(animator.damping, kStep);
    const float g = std::pow(1.0f + animator.sizeGrow, kStep);
    const Vector3f f = animator.force * kStep;
    const Vector3f q = animator.rndForce * kStep;
    const Vector3f r = animator.worldRotationAxis * kStep;
    // Energy counts 1/1024 s and is divided by maxEnergy 100, then multiplied by 4 to give a
    // position among four key spans; for example energy 102400 is 100 s, so x = 4.
    const float scale = (4.0f / 100.0f) * (1.0f / 1024.0f);
    auto draw = [&state] {
        // A linear congruential step; bits 16 to 30 give a 15-bit value scaled to 0..1.
        state = state * 214013U + 2531011U;
        return static_cast<float>((state >> 16) & 0x7FFFU) * (1.0f / 32767.0f);
    };
    // Bounds start empty each pass and take in every moved particle.
    bounds.Init();
    const size_t count = p.energy.size();
    for (size_t i = 0; i < count; ++i)
    {
        // One energy unit is taken per step.
        p.energy[i] -= 1;
        if (animateColor)
        {
            float x = static_cast<float>(p.energy[i]) * scale;
            // Clamping just below 4 keeps key at 3 or less, so indices 4 - key and 3 - key stay
            // within the five colour keys; x = 4 becomes key 3, blending keys 1 and 0 with weight
            // 255.
            x = x < 3.99999f ? x : 3.99999f;
            const int key = static_cast<int>(x);
            p.color[i] = Lerp(animator.colorAnimation[4 - key], animator.colorAnimation[3 - key],
                              static_cast<int>((x - static_cast<float>(key)) * 255.0f + 0.5f));
        }
        Vector3f v(p.vx[i] * d + f.x, p.vy[i] * d + f.y, p.vz[i] * d + f.z);
        const float tx = draw();
        const float ty = draw();
        const float tz = draw();
        // q × (1 - t) - q × t is q × (1 - 2t), a random push between -q and q on each axis.
        v = v + Vector3f(q.x * (1.0f - tx) - q.x * tx, q.y * (1.0f - ty) - q.y * ty, q.z * (1.0f - tz) - q.z * tz);
        // Adds the cross product with the scaled rotation axis to turn the velocity about that
        // axis.
        v = v + Cross(r, v);
        p.vx[i] = v.x;
        p.vy[i] = v.y;
        p.vz[i] = v.z;
        p.px[i] += v.x * kStep;
        p.py[i] += v.y * kStep;
        p.pz[i] += v.z * kStep;
        p.size[i] *= g;
        bounds.Encapsulate(Vector3f(p.px[i], p.py[i], p.pz[i]));
    }
}

void BM_AnimatorStep(benchmark::State& state)
{
    RegisterClassesOnce();
    // Argument 1 times the step with colour keys, 0 without.
    const bool animateColor = state.range(0) != 0;
    ParticleAnimator animator(kCreateObjectDefault);
    animator.m_DoesAnimateColor = animateColor;
    animator.damping = 0.9f;
    animator.sizeGrow = 0.1f;
    animator.force = Vector3f(0, -1, 0);
    animator.rndForce = Vector3f(1, 1, 1);
    animator.worldRotationAxis = Vector3f(0, 1, 0);

    ParticlePositions positions(kParticles);
    ParticleArray particles(kParticles);
    ParticleColumns columns;
    for (auto* column : {&columns.px, &columns.py, &columns.pz, &columns.vx, &columns.vy, &columns.vz, &columns.size})
        column->assign(kParticles, 0.0f);
    columns.energy.assign(kParticles, 0);
    columns.color.assign(kParticles, ColorRGBA32());
    for (int i = 0; i < kParticles; ++i)
    {
        const float at = static_cast<float>(i);
        positions[static_cast<size_t>(i)] = Vector3f(at * 0.01f, 0, 0);
        // The animator's particles and the columns start from the same values: velocity (0, 1, 0),
        // size 0.5, energy 100000 + i.
        particles[static_cast<size_t>(i)] = Particle{Vector3f(0, 1, 0), 0.5f, 100000 + i, ColorRGBA32()};
        columns.px[static_cast<size_t>(i)] = at * 0.01f;
        columns.vy[static_cast<size_t>(i)] = 1.0f;
        columns.size[static_cast<size_t>(i)] = 0.5f;
        columns.energy[static_cast<size_t>(i)] = 100000 + i;
    }
    PrivateParticleInfo info;
    // Must match the 100 that PeerStep's scale divides by, so both sides do the same key lookup.
    info.maxEnergy = 100.0f;
    info.useWorldSpace = true;
    MinMaxAABB peerBounds;
    // Seed for PeerStep's generator, carried between passes.
    uint32_t peerState = 1;

    // Warm: the first calls may set up what the step keeps.
    animator.UpdateParticles(kStep, positions, particles, info);
    // Read after the warm call, so allocation in the first step is not counted.
    const long allocationsBefore = gAllocations.load();
    Clock::duration step{};
    // The fastest pass of each: the machine's other load only ever adds time.
    Clock::duration fastestStep = Clock::duration::max();
    Clock::duration fastestPeer = Clock::duration::max();
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        animator.UpdateParticles(kStep, positions, particles, info);
        benchmark::DoNotOptimize(particles.data());
        const Clock::time_point stepped = Clock::now();
        // The peer's time starts from the same stamp that ended the animator's, so neither
        // measurement includes the other.
        PeerStep(columns, animator, animateColor, peerState, peerBounds);
        benchmark::DoNotOptimize(columns.px.data());
        fastestPeer = std::min(fastestPeer, Clock::now() - stepped);
        fastestStep = std::min(fastestStep, stepped - start);
        // The total, not the fastest, feeds particles per second.
        step += stepped - start;
    }
    const long allocations = gAllocations.load() - allocationsBefore;
    // Fastest animator pass over fastest peer pass; above 1.5 fails.
    const double ratio =
        std::chrono::duration<double>(fastestStep).count() / std::chrono::duration<double>(fastestPeer).count();
    state.counters["ratio_to_columns"] = ratio;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["particles_per_second"] =
        static_cast<double>(kParticles) * static_cast<double>(state.iterations()) /
        std::chrono::duration<double>(step).count();
    // An allocation is reported ahead of the ratio when both fail.
    if (allocations != 0)
        state.SkipWithError("the animator step allocated");
    else if (ratio > 1.5)
        state.SkipWithError("the animator step took more than 1.5 times the structure-of-arrays loop");
}

// Runs with colour keys first, then without, under the argument name colour_keys.
BENCHMARK(BM_AnimatorStep)->Arg(1)->Arg(0)->ArgName("colour_keys");
} // namespace
