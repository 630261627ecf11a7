// Curve evaluation on cache hits, on sequential times (mostly hits, sometimes a short walk) and on
// random times (a search per call), for float and quaternion curves, next to a peer that evaluates
// without a cache: a binary search for the segment and the Hermite form. The counters are each mode's
// time per evaluation as a ratio to the peer's; a hit slower than a third of the peer, or any
// allocation while evaluating, fails the benchmark.
#include "Runtime/Animation/AnimationCurve.h"
#include "Tests/Support/CountingNew.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kKeys = 64;
constexpr int kTimes = 4096;

template<class T>
AnimationCurveTpl<T> MakeCurve()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    AnimationCurveTpl<T> curve;
    for (int k = 0; k < kKeys; ++k)
    {
        KeyframeTpl<T> key;
        key.time = static_cast<float>(k) * 0.25f;
        for (int c = 0; c < CurveValue<T>::kComponents; ++c)
        {
            CurveValue<T>::At(key.value, c) = value(random);
            CurveValue<T>::At(key.inSlope, c) = value(random);
            CurveValue<T>::At(key.outSlope, c) = value(random);
        }
        curve.AddKey(key);
    }
    return curve;
}

// The peer: no cache, a binary search for every time.
template<class T>
T EvaluateBySearch(const std::vector<KeyframeTpl<T>>& keys, float t)
{
    const auto right = std::upper_bound(keys.begin() + 1, keys.end() - 1, t,
                                        [](float time, const KeyframeTpl<T>& key) { return time < key.time; });
    const KeyframeTpl<T>& rhs = *right;
    const KeyframeTpl<T>& lhs = *(right - 1);
    const float dx = rhs.time - lhs.time;
    const float u = std::clamp((t - lhs.time) / dx, 0.0f, 1.0f);
    return HermiteInterpolate(u, lhs.value, lhs.outSlope * dx, rhs.inSlope * dx, rhs.value);
}

template<class Evaluate>
double NanosecondsPerCall(const std::vector<float>& times, int rounds, Evaluate evaluate)
{
    const Clock::time_point start = Clock::now();
    for (int round = 0; round < rounds; ++round)
        for (float t : times)
            benchmark::DoNotOptimize(evaluate(t));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           (static_cast<double>(times.size()) * rounds);
}

template<class T>
void BM_CurveEvaluate(benchmark::State& state)
{
    const AnimationCurveTpl<T> curve = MakeCurve<T>();
    const float end = curve.GetRange().second;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> anywhere(0.0f, end);
    std::uniform_real_distribution<float> inSegment(5.01f, 5.24f);
    std::vector<float> hits(kTimes), sequential(kTimes), scattered(kTimes);
    for (int i = 0; i < kTimes; ++i)
    {
        hits[i] = inSegment(random);
        sequential[i] = end * static_cast<float>(i) / kTimes;
        scattered[i] = anywhere(random);
    }

    double hit = 0, walk = 0, search = 0, peerHit = 0, peerSequential = 0, peerScattered = 0;
    long allocations = 0;
    const auto cached = [&](float t) { return curve.Evaluate(t); };
    const auto peer = [&](float t) { return EvaluateBySearch(curve.m_Curve, t); };
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        hit += NanosecondsPerCall(hits, 16, cached);
        walk += NanosecondsPerCall(sequential, 16, cached);
        search += NanosecondsPerCall(scattered, 16, cached);
        allocations += gAllocations.load() - before;
        peerHit += NanosecondsPerCall(hits, 16, peer);
        peerSequential += NanosecondsPerCall(sequential, 16, peer);
        peerScattered += NanosecondsPerCall(scattered, 16, peer);
    }
    state.counters["hit_to_peer"] = hit / peerHit;
    state.counters["sequential_to_peer"] = walk / peerSequential;
    state.counters["random_to_peer"] = search / peerScattered;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("evaluation allocated");
    else if (hit * 3.0 > peerHit)
        state.SkipWithError("a cache hit costs more than a third of the search and Hermite form");
}

BENCHMARK_TEMPLATE(BM_CurveEvaluate, float);
BENCHMARK_TEMPLATE(BM_CurveEvaluate, Quaternionf);
} // namespace
