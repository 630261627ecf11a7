// Resuming a coroutine of each of 1000 script components through the engine's delayed-call queue,
// against a managed loop that steps 1000 enumerators of the same method, and against MoveNext and
// Current called on them through their thunks from native code. Each iteration is one frame's pass
// after Update; the peers report "engine/managed" and "engine/thunks", the engine's time per resume
// over theirs. ResumeRounds interleaves the three in rounds and reports medians and minimums. Any
// allocation in the engine's warm resumes fails it.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Tests/Support/BenchRounds.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/MonoTestRuntime.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
// Every peer steps this many coroutines, and every time per item is divided by it.
constexpr int kBehaviours = 1000;
const char* const kBenchIdentifier = "Bench";

// EngineResume sets this value and the two peers read it for their ratios. While it is 0 they
// report no ratio, which is why EngineResume is registered first below.
double gEngineNanoseconds = 0.0;

// Reads the managed static Steps of TavikBench.Spinning. EngineResume takes the difference of two
// reads as the number of resumes.
int Steps(const MonoTestRuntime& runtime)
{
    MonoClass* klass = runtime.TestClass("TavikBench", "Spinning");
    int steps = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                mono_class_get_field_from_name(klass, "Steps"), &steps);
    return steps;
}

// The managers of a running level and 1000 active script components, each with one coroutine.
struct SpinningScene
{
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;

    bool ready = false;

    // Starts the runtime, loads the script manager and fills the context slots the time and
    // delayed-call managers need. It then creates the components and calls each one's Begin. If
    // any component does not end up with exactly one running coroutine, construction stops and
    // ready stays false.
    SpinningScene()
    {
        StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
        MonoManager& manager = LoadScriptManager(TAVIK_BENCH_MANAGED_ASSEMBLY, kBenchIdentifier);
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kMonoManager] = &manager;
        context.m_Managers[ManagerContext::kBehaviourManager] = new BehaviourManager(kCreateObjectDefault);
        calls = new DelayedCallManager(kCreateObjectDefault);
        context.m_Managers[ManagerContext::kDelayedCallManager] = calls;
        time = new TimeManager(kCreateObjectDefault);
        context.m_Managers[ManagerContext::kTimeManager] = time;
        time->ResetTime();
        time->SetCaptureFramerate(30);
        MonoScript* script = nullptr;
        // The binding's output is captured, so it does not mix with the benchmark's report.
        CaptureStdout([&] { script = NewBoundScript(manager, "SpinningBehaviour", kBenchIdentifier); });
        for (int i = 0; i < kBehaviours; ++i)
        {
            MonoBehaviour* behaviour = &NewScriptComponent(*script);
            MonoObject* exception = nullptr;
            if (MonoMethod* begin = behaviour->FindMethod("Begin"))
                mono_runtime_invoke(begin, behaviour->GetInstance(), nullptr, &exception);
            if (behaviour->GetRunningCoroutineCount() != 1)
                return;
        }
        ready = true;
    }

    void Frame()
    {
        // Time is updated before the delayed-call queue runs, so the queue sees the new frame.
        time->Update();
        calls->Update(kRunDynamicFrameRate);
    }
};

SpinningScene& Scene()
{
    // A function-local static, so the costly scene is built on first use and then shared by
    // EngineResume and ResumeRounds.
    static SpinningScene scene;
    return scene;
}

void EngineResume(benchmark::State& state)
{
    SpinningScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the bench scripts did not load or start their coroutines");
        return;
    }
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
    // One warm-up frame outside the timing and the allocation count, so first-call costs are left
    // out.
    scene.Frame();
    const int before = Steps(runtime);
    const long allocationsBefore = gAllocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.Frame();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const long allocations = gAllocations.load() - allocationsBefore;
    const long resumed = Steps(runtime) - before;
    // Each frame must resume every coroutine once; three iterations, for example, require Steps to
    // grow by 3000.
    if (resumed != static_cast<long>(state.iterations()) * kBehaviours)
    {
        state.SkipWithError("not every coroutine was resumed once a frame");
        return;
    }
    state.SetItemsProcessed(resumed);
    state.counters["allocations"] = static_cast<double>(allocations);
    // Nanoseconds per resume, which the peers divide by their own times.
    gEngineNanoseconds = elapsed.count() / static_cast<double>(resumed);
    if (allocations != 0)
        state.SkipWithError("a warm resume allocated");
}

// 1000 enumerators of the benchmark's coroutine method, pinned while the peer lives.
struct Enumerators
{
    // The array made by MakeRoutines. It and each enumerator get a pinned GC handle, so the
    // collector neither frees nor moves them while native code holds their raw pointers.
    MonoObject* routines = nullptr;
    uint32_t routinesHandle = 0;
    std::vector<MonoObject*> each;
    std::vector<uint32_t> handles;

    explicit Enumerators(const MonoTestRuntime& runtime)
    {
        int count = kBehaviours;
        void* makeArguments[] = {&count};
        routines = runtime.InvokeStatic("TavikBench", "Spinning", "MakeRoutines", makeArguments);
        routinesHandle = mono_gchandle_new(routines, true);
        for (int i = 0; i < kBehaviours; ++i)
        {
            MonoObject* enumerator = mono_array_get(reinterpret_cast<MonoArray*>(routines), MonoObject*, i);
            handles.push_back(mono_gchandle_new(enumerator, true));
            each.push_back(enumerator);
        }
    }
    // Frees every handle the constructor took.
    ~Enumerators()
    {
        for (const uint32_t handle : handles)
            mono_gchandle_free(handle);
        mono_gchandle_free(routinesHandle);
    }
    // Copying is deleted because a copy would free the same handles twice.
    Enumerators(const Enumerators&) = delete;
    Enumerators& operator=(const Enumerators&) = delete;
};

// MoveNext, then Current, through the thunks the engine makes for a coroutine.
struct ThunkPeer
{
    Enumerators enumerators;
    ScriptThunk moveNext;
    ScriptThunk current;

    explicit ThunkPeer(const MonoTestRuntime& runtime) : enumerators(runtime)
    {
        // Both thunks are made from the first enumerator's class and then called on all of them.
        MonoClass* klass = mono_object_get_class(enumerators.each[0]);
        moveNext = MakeScriptThunk(FindMethod(klass, "MoveNext", false));
        current = MakeScriptThunk(FindGetMethodSubstringEndsWith(klass, "get_Current"));
    }
    // False when either method had no thunk made for it.
    bool Ready() const { return moveNext.entry != nullptr && current.entry != nullptr; }
    void StepAll() const
    {
        MonoObject* exception = nullptr;
        for (MonoObject* enumerator : enumerators.each)
            if (CallScriptThunkBool(moveNext, enumerator, &exception))
                benchmark::DoNotOptimize(CallScriptThunk(current, enumerator, nullptr, &exception));
    }
};

// The same enumerators stepped by a managed loop.
struct ManagedPeer
{
    Enumerators enumerators;
    MonoMethod* stepAll = nullptr;

    explicit ManagedPeer(const MonoTestRuntime& runtime)
        : enumerators(runtime), stepAll(runtime.TestMethod("TavikBench", "Spinning", "StepAll", 1))
    {
    }
    void StepAll() const
    {
        // The whole array goes to the managed StepAll, which steps every enumerator in one call.
        void* arguments[] = {enumerators.routines};
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(stepAll, nullptr, arguments, &exception));
    }
};

void ThunkCalls(benchmark::State& state)
{
    // Each peer builds its own enumerators, which live as long as the peer.
    const ThunkPeer peer(StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY));
    if (!peer.Ready())
    {
        state.SkipWithError("the enumerator's methods have no thunks");
        return;
    }
    // A warm-up pass outside the timing.
    peer.StepAll();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        peer.StepAll();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double resumed = static_cast<double>(state.iterations()) * kBehaviours;
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    // The engine's time per resume over the thunks' time: 200 ns against 100 ns reports 2, and
    // values above 1 mean the engine is slower.
    if (gEngineNanoseconds > 0.0)
        state.counters["engine/thunks"] = gEngineNanoseconds / (elapsed.count() / resumed);
}

void ManagedLoop(benchmark::State& state)
{
    const ManagedPeer peer(StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY));
    peer.StepAll(); // compiles the loop
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        peer.StepAll();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double resumed = static_cast<double>(state.iterations()) * kBehaviours;
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    if (gEngineNanoseconds > 0.0)
        state.counters["engine/managed"] = gEngineNanoseconds / (elapsed.count() / resumed);
}

// The engine's frame pass, the thunk peer and the managed peer in turn, once a round.
void ResumeRounds(benchmark::State& state)
{
    SpinningScene& scene = Scene();
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
    const ThunkPeer thunks(runtime);
    const ManagedPeer managed(runtime);
    if (!scene.ready || !thunks.Ready())
    {
        state.SkipWithError("the bench scripts did not load or start their coroutines");
        return;
    }
    scene.Frame();
    thunks.StepAll();
    managed.StepAll();
    std::vector<double> engineTimes;
    std::vector<double> thunkTimes;
    std::vector<double> managedTimes;
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        // Only the engine pass is inside the allocation count; the peers' allocations are not
        // checked.
        const double engine = NanosecondsPerItem([&] { scene.Frame(); }, kBehaviours);
        allocations += gAllocations.load() - before;
        engineTimes.push_back(engine);
        thunkTimes.push_back(NanosecondsPerItem([&] { thunks.StepAll(); }, kBehaviours));
        managedTimes.push_back(NanosecondsPerItem([&] { managed.StepAll(); }, kBehaviours));
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["engine_ns_median"] = Median(engineTimes);
    state.counters["thunks_ns_median"] = Median(thunkTimes);
    // Medians and minimums are divided separately. The ratio of minimums pairs each side's fastest
    // round, which may come from different rounds.
    state.counters["engine/thunks_median"] = Median(engineTimes) / Median(thunkTimes);
    state.counters["engine/thunks_min"] = Minimum(engineTimes) / Minimum(thunkTimes);
    state.counters["engine/managed_median"] = Median(engineTimes) / Median(managedTimes);
    if (allocations != 0)
        state.SkipWithError("a warm resume allocated");
}

BENCHMARK(EngineResume);
BENCHMARK(ManagedLoop);
BENCHMARK(ThunkCalls);
// 200 rounds interleave the three passes, so drift during the run affects every side alike.
BENCHMARK(ResumeRounds)->Iterations(200);
} // namespace
