// Engine messages and calls by name reaching 1,000 script components, against a C# loop that calls
// the same method on the same 1,000 instances. The engine runs report "engine/csharp", the time per
// call over the loop's. The per-frame call: the engine's Update of 1,000 components with an empty
// Update, against a bare embedding calling an empty method that no script check reaches (the class
// library's object constructor) on the same instances through its native entry, and the Update through
// mono_runtime_invoke; interleaved rounds, median and minimum reported. The value message:
// OnLevelWasLoaded(int) handed to the same 1,000 components by the engine's message handler, against
// the bare entry taking the int and mono_runtime_invoke, in rounds as well. A script's Update calling
// four small helpers of its own, against the same work written out in one method and the empty
// reference, through their native entries.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/BenchRounds.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kBehaviours = 1000;
const char* const kBenchIdentifier = "Bench";

// The script manager with the bench assembly as script assembly, and 1,000 active components.
struct DispatchScene
{
    const MonoTestRuntime* runtime = nullptr;
    std::vector<MonoBehaviour*> behaviours;
    std::vector<MonoBehaviour*> updaters;
    std::vector<MonoBehaviour*> helperUsers;
    MonoMethod* update = nullptr;
    MonoMethod* emptyReference = nullptr;
    MonoMethod* helperUpdate = nullptr;
    MonoMethod* writtenOut = nullptr;
    MonoMethod* peerLoop = nullptr;
    MonoMethod* handler = nullptr;
    int levelMessageID = -1;
    bool ready = false;
};

const DispatchScene& Scene()
{
    static const DispatchScene scene = [] {
        DispatchScene made;
        made.runtime = &StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
        Tavik::GameObject::InitializeMessageIdentifiers();
        MonoBehaviour::InitializeClass();
        Tavik::GameObject::InitializeMessageHandlers();
        MonoManager& manager = LoadScriptManager(TAVIK_BENCH_MANAGED_ASSEMBLY, kBenchIdentifier);
        GetManagerContext().m_Managers[ManagerContext::kMonoManager] = &manager;

        MonoScript* script = nullptr;
        CaptureStdout([&] { script = NewBoundScript(manager, "DispatchTarget", kBenchIdentifier, "TavikBench"); });
        for (int i = 0; i < kBehaviours; ++i)
        {
            MonoBehaviour* behaviour = &NewScriptComponent(*script);
            made.behaviours.push_back(behaviour);
        }
        MonoScript* updateScript = nullptr;
        CaptureStdout([&] { updateScript = NewBoundScript(manager, "UpdateTarget", kBenchIdentifier, "TavikBench"); });
        for (int i = 0; i < kBehaviours; ++i)
            made.updaters.push_back(&NewScriptComponent(*updateScript));
        MonoScript* helperScript = nullptr;
        CaptureStdout([&] { helperScript = NewBoundScript(manager, "HelperTarget", kBenchIdentifier, "TavikBench"); });
        for (int i = 0; i < kBehaviours; ++i)
            made.helperUsers.push_back(&NewScriptComponent(*helperScript));
        made.update = made.updaters.front()->GetMethod(MonoScript::kUpdate);
        made.emptyReference = mono_class_get_method_from_name(mono_get_object_class(), ".ctor", 0);
        made.helperUpdate = made.helperUsers.front()->GetMethod(MonoScript::kUpdate);
        made.writtenOut = made.helperUsers.front()->FindMethod("WrittenOut");
        made.peerLoop = made.runtime->TestMethod("TavikBench", "DispatchTarget", "CallAll", 1);
        made.handler = made.behaviours.front()->FindMethod("OnLevelWasLoaded");
        made.levelMessageID = Tavik::GameObject::GetMessageHandler().MessageNameToID("OnLevelWasLoaded");
        made.ready = made.peerLoop != nullptr && made.handler != nullptr && made.levelMessageID >= 0 &&
                     made.update != nullptr && made.emptyReference != nullptr && made.helperUpdate != nullptr &&
                     made.writtenOut != nullptr;
        return made;
    }();
    return scene;
}

// Nanoseconds per call of the C# loop's last run.
double gPeerNanoseconds = 0.0;

template <class Body>
void TimeCalls(benchmark::State& state, Body body, bool isPeer)
{
    const DispatchScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the bench script did not bind");
        return;
    }
    body(scene); // compiles what the calls reach
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body(scene);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double perCall = elapsed.count() / (static_cast<double>(state.iterations()) * kBehaviours);
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    if (isPeer)
        gPeerNanoseconds = perCall;
    else if (gPeerNanoseconds > 0.0)
        state.counters["engine/csharp"] = perCall / gPeerNanoseconds;
}

void CSharpLoop(benchmark::State& state)
{
    TimeCalls(
        state,
        [](const DispatchScene& scene) {
            int level = 1;
            void* arguments[] = {&level};
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(scene.peerLoop, nullptr, arguments, &exception));
        },
        true);
}

void EngineMessage(benchmark::State& state)
{
    const MessageIdentifier level =
        Tavik::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(Scene().levelMessageID);
    TimeCalls(
        state,
        [&level](const DispatchScene& scene) {
            for (MonoBehaviour* behaviour : scene.behaviours)
            {
                MessageData data = MessageData::With<int>(1);
                behaviour->GetGameObjectPtr()->SendMessageAny(level, data);
            }
        },
        false);
}

void CallByName(benchmark::State& state)
{
    TimeCalls(
        state,
        [](const DispatchScene& scene) {
            int level = 1;
            MonoObject* argument = mono_value_box(mono_domain_get(), mono_get_int32_class(), &level);
            for (MonoBehaviour* behaviour : scene.behaviours)
                behaviour->InvokeMethodOrCoroutineChecked(scene.handler, argument);
        },
        false);
}

using UpdateEntry = void (*)(MonoObject*, MonoException**);

UpdateEntry EntryOf(MonoMethod* method)
{
    return reinterpret_cast<UpdateEntry>(mono_method_get_unmanaged_thunk(method));
}

std::vector<MonoObject*> InstancesOf(const std::vector<MonoBehaviour*>& behaviours)
{
    std::vector<MonoObject*> instances;
    for (MonoBehaviour* behaviour : behaviours)
        instances.push_back(behaviour->GetInstance());
    return instances;
}

// Fails the run, with the ratio, when the counter lies above its bound.
void FailAboveBound(benchmark::State& state, const std::string& counter, double bound)
{
    const double ratio = state.counters[counter];
    if (ratio <= bound)
        return;
    char message[160];
    std::snprintf(message, sizeof(message), "%s %.2f is above its bound %.2f", counter.c_str(), ratio, bound);
    state.SkipWithError(message);
}

// Calls the native entry on every instance.
void CallEach(UpdateEntry entry, const std::vector<MonoObject*>& instances)
{
    for (MonoObject* instance : instances)
    {
        MonoException* exception = nullptr;
        entry(instance, &exception);
        benchmark::DoNotOptimize(exception);
    }
}

// Warms the three ways up and runs them in rounds, each round the three in turn so that load on the
// machine falls on all of them alike; reports medians, minimums and the ratios.
template <class BareThunk, class BareInvoke, class Engine>
void ReportRounds(benchmark::State& state, BareThunk bareThunk, BareInvoke bareInvoke, Engine engine)
{
    bareThunk();
    bareInvoke();
    engine();
    std::vector<double> thunkTimes;
    std::vector<double> invokeTimes;
    std::vector<double> engineTimes;
    for (auto _ : state)
    {
        thunkTimes.push_back(NanosecondsPerItem(bareThunk, kBehaviours));
        invokeTimes.push_back(NanosecondsPerItem(bareInvoke, kBehaviours));
        engineTimes.push_back(NanosecondsPerItem(engine, kBehaviours));
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["thunk_ns_median"] = Median(thunkTimes);
    state.counters["thunk_ns_min"] = Minimum(thunkTimes);
    state.counters["invoke_ns_median"] = Median(invokeTimes);
    state.counters["engine_ns_median"] = Median(engineTimes);
    state.counters["engine_ns_min"] = Minimum(engineTimes);
    state.counters["invoke/thunk_median"] = Median(invokeTimes) / Median(thunkTimes);
    state.counters["engine/thunk_median"] = Median(engineTimes) / Median(thunkTimes);
    state.counters["engine/thunk_min"] = Minimum(engineTimes) / Minimum(thunkTimes);
    state.counters["engine/invoke_median"] = Median(engineTimes) / Median(invokeTimes);
}

// The engine's Update of components with an empty Update, against the bare entry of an empty method
// and the invoke path. Above kEmptyUpdateBound the engine's call pays for checks it need not make
// (about 1.8 without them, 2.8 with the entry check on the runtime's wrapper and the empty method).
constexpr double kEmptyUpdateBound = 2.3;

void EmptyUpdateRounds(benchmark::State& state)
{
    const DispatchScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the bench script did not bind");
        return;
    }
    const UpdateEntry entry = EntryOf(scene.emptyReference);
    const std::vector<MonoObject*> instances = InstancesOf(scene.updaters);
    const auto bareThunk = [&] { CallEach(entry, instances); };
    const auto bareInvoke = [&] {
        for (MonoObject* instance : instances)
        {
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(scene.update, instance, nullptr, &exception));
        }
    };
    const auto engine = [&] {
        for (MonoBehaviour* behaviour : scene.updaters)
            behaviour->Update();
    };
    ReportRounds(state, bareThunk, bareInvoke, engine);
    FailAboveBound(state, "engine/thunk_median", kEmptyUpdateBound);
}

// A script method calling four small helpers of its own, against the bare entry of the empty method:
// about 2.1 while the helpers are left unchecked (and the small ones inlined), 4.2 when every helper
// and the wrapper pay the entry check.
constexpr double kHelperBound = 3.0;

void HelperCallRounds(benchmark::State& state)
{
    const DispatchScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the bench script did not bind");
        return;
    }
    const std::vector<MonoObject*> instances = InstancesOf(scene.helperUsers);
    const UpdateEntry sides[] = {EntryOf(scene.emptyReference), EntryOf(scene.writtenOut), EntryOf(scene.helperUpdate)};
    for (const UpdateEntry side : sides)
        CallEach(side, instances);
    std::vector<double> times[3];
    for (auto _ : state)
        for (int side = 0; side < 3; ++side)
            times[side].push_back(NanosecondsPerItem([&] { CallEach(sides[side], instances); }, kBehaviours));
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["reference_ns_median"] = Median(times[0]);
    state.counters["written_out_ns_median"] = Median(times[1]);
    state.counters["helpers_ns_median"] = Median(times[2]);
    state.counters["helpers/written_out_median"] = Median(times[2]) / Median(times[1]);
    state.counters["helpers/written_out_min"] = Minimum(times[2]) / Minimum(times[1]);
    state.counters["helpers/reference_median"] = Median(times[2]) / Median(times[0]);
    FailAboveBound(state, "helpers/reference_median", kHelperBound);
}

// The engine's handler of a message with an int, against the method's entry and the invoke path.
void IntMessageRounds(benchmark::State& state)
{
    const DispatchScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the bench script did not bind");
        return;
    }
    using IntEntry = void (*)(MonoObject*, int32_t, MonoException**);
    const auto entry = reinterpret_cast<IntEntry>(mono_method_get_unmanaged_thunk(scene.handler));
    const std::vector<MonoObject*> instances = InstancesOf(scene.behaviours);
    const auto bareThunk = [&] {
        for (MonoObject* instance : instances)
        {
            MonoException* exception = nullptr;
            entry(instance, 1, &exception);
            benchmark::DoNotOptimize(exception);
        }
    };
    const auto bareInvoke = [&] {
        for (MonoObject* instance : instances)
        {
            int32_t level = 1;
            void* arguments[] = {&level};
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(scene.handler, instance, arguments, &exception));
        }
    };
    const auto engine = [&] {
        for (MonoBehaviour* behaviour : scene.behaviours)
        {
            MessageData data = MessageData::With<int>(1);
            MonoBehaviour::HandleNotifications(behaviour, scene.levelMessageID, data);
        }
    };
    ReportRounds(state, bareThunk, bareInvoke, engine);
}

BENCHMARK(CSharpLoop);
BENCHMARK(EngineMessage);
BENCHMARK(CallByName);
BENCHMARK(EmptyUpdateRounds)->Iterations(200);
BENCHMARK(HelperCallRounds)->Iterations(200);
BENCHMARK(IntMessageRounds)->Iterations(200);
} // namespace
