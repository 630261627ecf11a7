// The engine's managed Vector3, Quaternion and Matrix4x4 against System.Numerics in the same embedded
// runtime. Each benchmark calls a managed loop of kBatch operations; the System.Numerics run of an
// operation reports "engine/numerics", the engine's time per operation over the peer's.

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace
{
constexpr int kBatch = 1000;

const char* const kOperations[] = {
    "Vector3Add",        "Vector3Cross",     "Vector3Dot",         "Vector3Normalize",        "Vector3Lerp",
    "QuaternionProduct", "QuaternionRotateVector", "QuaternionSlerp", "Matrix4x4Product", "Matrix4x4TransformPoint",
    "Matrix4x4Inverse",  "Matrix4x4TRS",
};

// Nanoseconds per operation of the engine's last run, by operation.
std::map<std::string, double> gEngineNanoseconds;

void RunManagedLoop(benchmark::State& state, const char* className, const char* operation)
{
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
    MonoMethod* loop = runtime.TestMethod("TavikBench", className, operation, 1);
    if (loop == nullptr)
    {
        state.SkipWithError("the managed loop is missing (System.Numerics.Vectors not installed?)");
        return;
    }
    int count = kBatch;
    void* arguments[] = {&count};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(loop, nullptr, arguments, &exception); // compiles the loop
    if (exception != nullptr)
    {
        state.SkipWithError("the managed loop threw");
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        MonoObject* sum = mono_runtime_invoke(loop, nullptr, arguments, &exception);
        benchmark::DoNotOptimize(sum);
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double perOperation = elapsed.count() / (static_cast<double>(state.iterations()) * kBatch);
    state.SetItemsProcessed(state.iterations() * kBatch);

    if (std::string(className) == "EngineMath")
        gEngineNanoseconds[operation] = perOperation;
    else if (const auto engine = gEngineNanoseconds.find(operation); engine != gEngineNanoseconds.end())
        state.counters["engine/numerics"] = engine->second / perOperation;
}

// Each operation runs on the engine's types, then on System.Numerics.
const bool gRegistered = [] {
    for (const char* operation : kOperations)
    {
        benchmark::RegisterBenchmark((std::string(operation) + "/Engine").c_str(),
                                     [operation](benchmark::State& state) { RunManagedLoop(state, "EngineMath", operation); });
        benchmark::RegisterBenchmark((std::string(operation) + "/Numerics").c_str(),
                                     [operation](benchmark::State& state) { RunManagedLoop(state, "NumericsMath", operation); });
    }
    return true;
}();
} // namespace
