// Deep chains of transforms, the way scripts and the player meet them: a chain built link by link with
// the world values kept (a script's "transform.parent = last"), and from the bottom up (the chain so far
// parented under each new link, with and without a listener of change messages at the bottom, which
// each parenting tells), every link's world matrix read after
// the root moved (a frame drawing a renderer on each link), and a copy of the whole chain. Each runs at
// 2,000, 8,000 and 32,000 links; the "ns per link" counter (processor time of this thread) stays flat
// when the cost is linear in the length, and the fitted complexity is printed after each family. A run
// whose time per link at 32,000 links is more than 4 times that at 2,000 fails. Each length is built
// once before it is measured, so that the measured runs reuse memory the process already has.
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Runtime/Graphics/TransformChangeListener.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace
{
// Processor time of this thread, which the other work of a busy machine does not stretch.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int kShortest = 2000;
constexpr int kLongest = 32000;
constexpr double kMostGrowthPerLink = 4.0;

Transform* MakeLink(const std::string& name, bool listens = false)
{
    EnsureTransformTestEngine();
    return &TransformOf(MakeGameObject(name, nullptr, listens));
}

// Hangs links one unit above each other at the bottom of the chain, as a script does.
std::vector<Transform*> BuildChain(int links)
{
    std::vector<Transform*> chain;
    chain.reserve(static_cast<size_t>(links));
    for (int i = 0; i < links; ++i)
    {
        Transform* link = MakeLink("Link" + std::to_string(i));
        if (!chain.empty())
        {
            link->SetParent(chain.back(), Transform::kWorldPositionStays);
            link->SetLocalPosition(Vector3f(0, 1, 0));
        }
        chain.push_back(link);
    }
    return chain;
}

// Hangs the chain built so far under a new link one unit below it each time, so that the root carrying the
// whole chain is the one parented, as a script building from the bottom up does. The first link, the
// bottom, may have a listener of change messages, which each parenting tells. Listed top first.
std::vector<Transform*> BuildChainBottomUp(int links, bool bottomListens)
{
    std::vector<Transform*> chain;
    chain.reserve(static_cast<size_t>(links));
    for (int i = 0; i < links; ++i)
    {
        Transform* link = MakeLink("Link" + std::to_string(i), bottomListens && i == 0);
        link->SetLocalPosition(Vector3f(0, static_cast<float>(-i), 0));
        if (!chain.empty())
            chain.back()->SetParent(link, Transform::kWorldPositionStays);
        chain.push_back(link);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void DestroyChain(const std::vector<Transform*>& chain)
{
    if (!chain.empty())
        DestroyObject(chain.front()->GetGameObjectPtr());
}

// Time per link of each length, to compare the longest with the shortest when both have run.
std::map<std::string, std::map<int, double>> gNanosecondsPerLink;

void ReportPerLink(benchmark::State& state, const std::string& family, int links, double seconds)
{
    const double perLink = seconds * 1e9 / (static_cast<double>(links) * static_cast<double>(state.iterations()));
    state.counters["ns per link"] = perLink;
    state.SetComplexityN(links);
    std::map<int, double>& byLength = gNanosecondsPerLink[family];
    byLength[links] = perLink;
    if (links == kLongest && byLength.contains(kShortest) && perLink > kMostGrowthPerLink * byLength[kShortest])
        FailBenchmark(state, family + ": " + std::to_string(perLink) + " ns per link at " + std::to_string(kLongest) +
                                 " links against " + std::to_string(byLength[kShortest]) + " at " +
                                 std::to_string(kShortest));
}

void BM_ChainBuiltLinkByLink(benchmark::State& state)
{
    const int links = static_cast<int>(state.range(0));
    DestroyChain(BuildChain(links));
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        const std::vector<Transform*> chain = BuildChain(links);
        seconds += ThreadSeconds() - start;
        benchmark::DoNotOptimize(chain.back()->GetPosition());
        DestroyChain(chain);
    }
    ReportPerLink(state, "built link by link", links, seconds);
}

void ChainBuiltBottomUp(benchmark::State& state, bool bottomListens, const std::string& family)
{
    const int links = static_cast<int>(state.range(0));
    DestroyChain(BuildChainBottomUp(links, bottomListens));
    double seconds = 0;
    for (auto _ : state)
    {
        TransformChangeListener::changes.clear();
        const double start = ThreadSeconds();
        const std::vector<Transform*> chain = BuildChainBottomUp(links, bottomListens);
        seconds += ThreadSeconds() - start;
        if (chain.back()->GetPosition().y != 0 || chain.front()->GetPosition().y != static_cast<float>(1 - links))
        {
            FailBenchmark(state, "the chain's links are not where they were built");
            break;
        }
        // Once when placed, then three messages (rotation, position, then the rest) each time the chain
        // so far is parented.
        if (bottomListens && TransformChangeListener::changes.size() != 1 + 3 * static_cast<size_t>(links - 1))
        {
            FailBenchmark(state, "the bottom was told " + std::to_string(TransformChangeListener::changes.size()) +
                                     " times, not once and then three times a link above it");
            break;
        }
        DestroyChain(chain);
    }
    ReportPerLink(state, family, links, seconds);
}

void BM_ChainBuiltBottomUp(benchmark::State& state)
{
    ChainBuiltBottomUp(state, false, "built bottom up");
}

void BM_ChainBuiltBottomUpAListenerAtTheBottom(benchmark::State& state)
{
    ChainBuiltBottomUp(state, true, "built bottom up, a listener at the bottom");
}

void BM_ChainWorldMatricesAfterTheRootMoved(benchmark::State& state)
{
    const int links = static_cast<int>(state.range(0));
    const std::vector<Transform*> chain = BuildChain(links);
    float x = 0;
    const auto moveAndReadAll = [&] {
        chain.front()->SetLocalPosition(Vector3f(x += 1, 0, 0));
        // Bottom first, as renderers listed in no particular order may ask.
        Matrix4x4f matrix;
        for (auto link = chain.rbegin(); link != chain.rend(); ++link)
            benchmark::DoNotOptimize((*link)->CalculateTransformMatrix(matrix));
    };
    moveAndReadAll();
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        moveAndReadAll();
        seconds += ThreadSeconds() - start;
    }
    ReportPerLink(state, "world matrices", links, seconds);
    DestroyChain(chain);
}

void BM_ChainInstantiated(benchmark::State& state)
{
    const int links = static_cast<int>(state.range(0));
    const std::vector<Transform*> chain = BuildChain(links);
    DestroyObject(InstantiateObject(*chain.front()->GetGameObjectPtr(), Vector3f(3, 0, 0), Quaternionf::identity()));
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        Object* copy = InstantiateObject(*chain.front()->GetGameObjectPtr(), Vector3f(3, 0, 0), Quaternionf::identity());
        seconds += ThreadSeconds() - start;
        if (copy == nullptr)
        {
            FailBenchmark(state, "the chain was not copied");
            break;
        }
        DestroyObject(copy);
    }
    ReportPerLink(state, "instantiated", links, seconds);
    DestroyChain(chain);
}

BENCHMARK(BM_ChainBuiltLinkByLink)->Arg(kShortest)->Arg(8000)->Arg(kLongest)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainBuiltBottomUp)->Arg(kShortest)->Arg(8000)->Arg(kLongest)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainBuiltBottomUpAListenerAtTheBottom)->Arg(kShortest)->Arg(8000)->Arg(kLongest)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainWorldMatricesAfterTheRootMoved)->Arg(kShortest)->Arg(8000)->Arg(kLongest)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainInstantiated)->Arg(kShortest)->Arg(8000)->Arg(kLongest)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
} // namespace
