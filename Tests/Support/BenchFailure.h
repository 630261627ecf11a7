#pragma once

#include <benchmark/benchmark.h>

#include <list>
#include <string>
#include <utility>

// Fails a benchmark run with a composed message. The library keeps the message's pointer until it
// reports, after the run, so the texts live as long as the process.
inline void FailBenchmark(benchmark::State& state, std::string message)
{
    static std::list<std::string> kept;
    state.SkipWithError(kept.emplace_back(std::move(message)).c_str());
}
