#pragma once

// The timed part the frame benchmarks share: one frame of the player, then one of the replayed stream,
// per iteration, each on the main thread's CPU clock, and the counters they report.

#include "Tests/Support/GLReplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename PlayerFrame, typename ReplayedFrame>
void TimeAgainstReplay(benchmark::State& state, PlayerFrame&& playerFrame, ReplayedFrame&& replayedFrame,
                       size_t glCalls, long allocations)
{
    double player = 0;
    double replay = 0;
    for (auto _ : state)
    {
        double start = ThreadCPUMicroseconds();
        playerFrame();
        double end = ThreadCPUMicroseconds();
        player += end - start;
        start = end;
        replayedFrame();
        end = ThreadCPUMicroseconds();
        replay += end - start;
        state.SetIterationTime((player + replay) * 1e-6);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["player_us"] = player / frames;
    state.counters["replay_us"] = replay / frames;
    state.counters["ratio"] = player / replay;
    state.counters["gl_calls"] = static_cast<double>(glCalls);
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("a warm frame allocated");
}

// With --benchmark_repetitions the rounds' minimum is printed next to their median.
inline double MinimumOfRounds(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}
