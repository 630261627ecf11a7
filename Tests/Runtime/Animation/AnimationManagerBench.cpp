// The animation manager's frame walk over 8,000 and over 16,000 playing components whose looping clips
// hold only events, next to calling each component's own update directly. The two crowds are made in
// turns of 500 and 1,000 components and live side by side, each under managers of its own with its
// own frame clock. They are timed in interleaved rounds (the crowd timed first alternates) in thread
// CPU time, each timed frame right after an untimed one of the same crowd. Their clips start at
// staggered times, so every frame some components fire events. Counters, each as the median of the
// rounds' ratios and as the ratio of the fastest frames (only the medians can fail: under load the
// shorter frame finds a quiet moment more often): the 16,000-component walk against the
// 8,000-component walk (above 2 fails), the walk per component against the direct updates per component
// (above 1.5 fails), and the 16,000-component walk against two frames' walks of the 8,000 timed as one,
// which share out the timing's own cost alike (crowds of 1,000 and 2,000, whose data stays in the
// caches, read about 1.04 there: the second walk of a pair finds the first one's traces).
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/BenchRounds.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kRounds = 101;
constexpr int kFramesPerSecond = 30;
constexpr int kPhases = 15;

AnimationClip* MakeCueClip()
{
    auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kCreateObjectDefault));
    clip->SetName("Cues");
    clip->m_Events.push_back(AnimationEvent{0.25F, "Cue", "", 0, nullptr});
    clip->m_Events.push_back(AnimationEvent{0.75F, "Cue", "", 0, nullptr});
    return clip;
}

// Playing components under a time manager and an animation manager of their own; the time manager
// steps one frame per update.
struct PlayingCrowd
{
    TimeManager* time = nullptr;
    AnimationManager* manager = nullptr;
    std::vector<int32_t> objects;
    std::vector<Animation*> animations;

    PlayingCrowd()
    {
        time = new TimeManager(kCreateObjectDefault);
        time->Reset();
        time->SetCaptureFramerate(kFramesPerSecond);
        manager = new AnimationManager(kCreateObjectDefault);
        Enter();
        time->Update();
    }
    void Add(AnimationClip& clip, int count)
    {
        Enter();
        for (int i = 0; i < count; ++i)
        {
            Tavik::GameObject* gameObject = CreateGameObject("Cued", {"Transform", "Animation"});
            auto* animation = gameObject->QueryComponent<Animation>();
            animation->AddClip(clip, "Cues", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
            animation->SetWrapMode(2);
            animation->Play("Cues", 0);
            const auto [start, end] = clip.GetRange();
            const float phase = static_cast<float>(animations.size() % kPhases) / kPhases;
            animation->GetState("Cues")->SetTime(start + (end - start) * phase);
            objects.push_back(gameObject->GetInstanceID());
            animations.push_back(animation);
        }
    }
    ~PlayingCrowd()
    {
        Enter();
        for (const int32_t id : objects)
            DestroyObject(Object::IDToPointer(id));
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = nullptr;
        context.m_Managers[ManagerContext::kAnimationManager] = nullptr;
        DestroyObject(manager);
        DestroyObject(time);
    }
    PlayingCrowd(const PlayingCrowd&) = delete;
    PlayingCrowd& operator=(const PlayingCrowd&) = delete;

    void Enter()
    {
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = time;
        context.m_Managers[ManagerContext::kAnimationManager] = manager;
    }

    template <class Walk>
    double CpuSecondsOfAFrame(Walk walk)
    {
        Enter();
        time->Update();
        const double start = CpuSeconds();
        walk();
        return CpuSeconds() - start;
    }

    double Walk()
    {
        return CpuSecondsOfAFrame([&] { manager->Update(); });
    }

    // Two frames' walks timed as one: as many component updates as a crowd twice the size, with the
    // timing's own cost counted once.
    double TwoWalks()
    {
        return CpuSecondsOfAFrame([&] {
            manager->Update();
            time->Update();
            manager->Update();
        });
    }

    double Direct()
    {
        return CpuSecondsOfAFrame([&] {
            const double now = time->GetCurTime();
            for (Animation* animation : animations)
                animation->UpdateAnimation(now);
        });
    }
};

struct Frames
{
    std::vector<double> walk;
    std::vector<double> direct;
    std::vector<double> twoWalks;

    // A frame of the crowd first, so that the timed frames find its data as warm as it stays.
    void Time(PlayingCrowd& crowd)
    {
        crowd.Walk();
        walk.push_back(crowd.Walk());
        direct.push_back(crowd.Direct());
        twoWalks.push_back(crowd.TwoWalks());
    }
};

std::vector<double> Ratios(const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < numerators.size(); ++i)
        ratios.push_back(numerators[i] / denominators[i]);
    return ratios;
}

// The median of the rounds' ratios and the ratio of the fastest frames.
std::pair<double, double> MedianAndFastestRatio(const std::vector<double>& numerators,
                                                const std::vector<double>& denominators)
{
    return {Median(Ratios(numerators, denominators)), Minimum(numerators) / Minimum(denominators)};
}

void BM_AnimationManagerUpdate(benchmark::State& state)
{
    EnsureClassesRegistered();
    Tavik::GameObject::InitializeMessageIdentifiers();
    RebuildEngineMessageHandlers();
    AnimationState::InitializeClass();
    AnimationClip* clip = MakeCueClip();
    Frames eight;
    Frames sixteen;
    {
        PlayingCrowd eightCrowd;
        PlayingCrowd sixteenCrowd;
        // Made in turns, so that neither crowd alone gets the memory the engine's start-up left behind;
        // each turn's components still lie together, as a crowd made at once does.
        for (int turn = 0; turn < 16; ++turn)
        {
            eightCrowd.Add(*clip, 500);
            sixteenCrowd.Add(*clip, 1000);
        }
        for (auto _ : state)
        {
            for (int round = 0; round < kRounds; ++round)
            {
                if (round % 2 == 0)
                {
                    eight.Time(eightCrowd);
                    sixteen.Time(sixteenCrowd);
                }
                else
                {
                    sixteen.Time(sixteenCrowd);
                    eight.Time(eightCrowd);
                }
            }
        }
    }
    DestroyObject(clip);

    const auto [scalingMedian, scalingFastest] = MedianAndFastestRatio(sixteen.walk, eight.walk);
    const auto [perComponentMedian, perComponentFastest] = MedianAndFastestRatio(sixteen.walk, sixteen.direct);
    const auto [directScalingMedian, directScalingFastest] = MedianAndFastestRatio(sixteen.direct, eight.direct);
    const auto [twiceMedian, twiceFastest] = MedianAndFastestRatio(sixteen.walk, eight.twoWalks);
    state.counters["walk_ns_per_component_16000"] = Median(sixteen.walk) * 1e9 / 16000;
    state.counters["walk_ns_per_component_8000"] = Median(eight.walk) * 1e9 / 8000;
    state.counters["direct_ns_per_component_16000"] = Median(sixteen.direct) * 1e9 / 16000;
    state.counters["walk_16000_to_8000_median"] = scalingMedian;
    state.counters["walk_16000_to_8000_fastest"] = scalingFastest;
    state.counters["walk_to_direct_16000_median"] = perComponentMedian;
    state.counters["walk_to_direct_16000_fastest"] = perComponentFastest;
    state.counters["direct_16000_to_8000_median"] = directScalingMedian;
    state.counters["direct_16000_to_8000_fastest"] = directScalingFastest;
    state.counters["walk_16000_to_two_8000_walks_median"] = twiceMedian;
    state.counters["walk_16000_to_two_8000_walks_fastest"] = twiceFastest;
    const std::string ratios = "16,000 components take " + std::to_string(scalingMedian) + " (median) and " +
                               std::to_string(scalingFastest) + " (fastest) times 8,000 and " +
                               std::to_string(twiceMedian) + " (median) times two walks of 8,000; the walk takes " +
                               std::to_string(perComponentMedian) + " (median) times the direct updates";
    if (scalingMedian > 2.0 || perComponentMedian > 1.5)
        FailBenchmark(state, ratios);
}
BENCHMARK(BM_AnimationManagerUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
