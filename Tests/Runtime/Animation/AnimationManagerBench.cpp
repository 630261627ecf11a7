// The animation manager's frame walk over 8,000 and then 16,000 playing components whose looping clips
// hold only events, next to calling each component's own update directly. Counters: the fastest walk per
// component as a ratio to the fastest direct update per component (above 1.5 fails), and the fastest
// 16,000-component walk as a ratio to the fastest 8,000-component walk (above 2 fails).
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;
constexpr int64_t kFrameNanoseconds = 33333333;

int64_t gNow = 0;
int64_t ManualClock()
{
    return gNow;
}

// Playing components under a time manager on a clock the benchmark moves.
struct PlayingCrowd
{
    TimeManager* time = nullptr;
    AnimationManager* manager = nullptr;
    AnimationClip* clip = nullptr;
    std::vector<int32_t> objects;
    std::vector<Animation*> animations;

    PlayingCrowd()
    {
        EnsureClassesRegistered();
        Tavik::GameObject::InitializeMessageIdentifiers();
        RebuildEngineMessageHandlers();
        AnimationState::InitializeClass();
        gNow = 0;
        SetClockSource(ManualClock);
        time = new TimeManager(kCreateObjectDefault);
        time->Reset();
        manager = new AnimationManager(kCreateObjectDefault);
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = time;
        context.m_Managers[ManagerContext::kAnimationManager] = manager;
        time->Update();
        clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kCreateObjectDefault));
        clip->SetName("Cues");
        clip->m_Events.push_back(AnimationEvent{0.25F, "Cue", "", 0, nullptr});
        clip->m_Events.push_back(AnimationEvent{0.75F, "Cue", "", 0, nullptr});
    }
    ~PlayingCrowd()
    {
        for (const int32_t id : objects)
            DestroyObject(Object::IDToPointer(id));
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = nullptr;
        context.m_Managers[ManagerContext::kAnimationManager] = nullptr;
        DestroyObject(manager);
        DestroyObject(time);
        DestroyObject(clip);
        UseMonotonicClock();
    }

    void Add(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Tavik::GameObject* gameObject = CreateGameObject("Cued", {"Transform", "Animation"});
            auto* animation = gameObject->QueryComponent<Animation>();
            animation->AddClip(*clip, "Cues", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
            animation->SetWrapMode(2);
            animation->Play("Cues", 0);
            objects.push_back(gameObject->GetInstanceID());
            animations.push_back(animation);
        }
    }

    template <class Walk>
    double SecondsOfAFrame(Walk walk)
    {
        gNow += kFrameNanoseconds;
        time->Update();
        const Clock::time_point start = Clock::now();
        walk();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // The fastest manager walk and the fastest direct updates of interleaved frames.
    std::pair<double, double> Fastest()
    {
        double walked = 0.0;
        double direct = 0.0;
        for (int round = 0; round < kRounds; ++round)
        {
            const double walk = SecondsOfAFrame([&] { manager->Update(); });
            const double alone = SecondsOfAFrame([&] {
                const double now = time->GetCurTime();
                for (Animation* animation : animations)
                    animation->UpdateAnimation(now);
            });
            walked = round == 0 ? walk : std::min(walked, walk);
            direct = round == 0 ? alone : std::min(direct, alone);
        }
        return {walked, direct};
    }
};

void BM_AnimationManagerUpdate(benchmark::State& state)
{
    PlayingCrowd crowd;
    std::pair<double, double> eight;
    std::pair<double, double> sixteen;
    for (auto _ : state)
    {
        crowd.Add(8000);
        eight = crowd.Fastest();
        crowd.Add(8000);
        sixteen = crowd.Fastest();
    }
    const double perComponent = sixteen.first / sixteen.second;
    const double scaling = sixteen.first / eight.first;
    state.counters["walk_ns_per_component_16000"] = sixteen.first * 1e9 / 16000;
    state.counters["direct_ns_per_component_16000"] = sixteen.second * 1e9 / 16000;
    state.counters["walk_to_direct_16000"] = perComponent;
    state.counters["walk_to_direct_8000"] = eight.first / eight.second;
    state.counters["walk_16000_to_8000"] = scaling;
    state.counters["direct_16000_to_8000"] = sixteen.second / eight.second;
    const std::string ratios = "the walk takes " + std::to_string(perComponent) +
                               " times the direct updates per component; 16,000 components take " +
                               std::to_string(scaling) + " times 8,000";
    if (perComponent > 1.5 || scaling > 2.0)
        FailBenchmark(state, ratios);
}
BENCHMARK(BM_AnimationManagerUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
