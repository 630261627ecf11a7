// Blending 30 bones x 3 channels from 1, 2 and 4 playing states, through the optimized and the generic
// path, next to a peer loop that evaluates the same curves of every state, blends them by weight and
// writes them into the transforms directly, as the transforms' setters store them. The counter is the fastest time per sample as a
// ratio to the peer's fastest; one state slower than 1.5 times the peer, or any allocation while
// sampling, fails the benchmark.
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// Thirty chained bones, each with a rotation, a position and a scale curve per clip. Each timed
// run takes kSamples samples, and kRounds interleaved runs of the peer and the sampling keep only
// the fastest of each.
constexpr int kBones = 30;
constexpr int kSamples = 200;
constexpr int kRounds = 20;

// Three keys with flat tangents, from `from` at 0 to `to` at 0.5 and back at 1. Multiplying `from`
// by zero gives a zero tangent of the same type, so one template serves floats, vectors and
// quaternions.
template <class T>
AnimationCurveTpl<T> Swing(const T& from, const T& to)
{
    AnimationCurveTpl<T> curve;
    const T zero = from * 0.0F;
    curve.AddKey(KeyframeTpl<T>{0.0F, from, zero, zero});
    curve.AddKey(KeyframeTpl<T>{0.5F, to, zero, zero});
    curve.AddKey(KeyframeTpl<T>{1.0F, from, zero, zero});
    return curve;
}

// Owns the bone hierarchy, one clip per state, the states, and the bindings that RebindStates
// fills in; the benchmark finds its write targets in `bound`.
struct Rig
{
    Tavik::GameObject* root = nullptr;
    std::vector<Transform*> bones;
    std::vector<AnimationClip*> clips;
    AnimationStates states;
    BoundCurves bound;
    BoundMaterials materials;
    TransformRoots roots;
    int mask = 0;
    uint32_t active = 0;

    // Every state has weight 1 and starts at time 0.3. State s swings by 0.1 × (s + 1), so state 1
    // turns 0.2 rad about y, moves x to 0.2 and scales x to 1.2, and the states never agree.
    explicit Rig(int stateCount)
    {
        EnsureClassesRegistered();
        root = MakeObject("Root", nullptr);
        // Each bone is parented to the previous one and Bone0 to the root, so the bones form a
        // single chain.
        for (int b = 0; b < kBones; ++b)
            bones.push_back(MakeObject("Bone" + std::to_string(b), bones.empty() ? Root() : bones.back())
                                ->QueryComponent<Transform>());
        std::string path;
        std::vector<std::string> paths;
        for (int b = 0; b < kBones; ++b)
        {
            // The paths follow the chain from the root: b = 0 gives "Bone0", and b = 1 gives
            // "Bone0/Bone1".
            path += (b == 0 ? "" : "/") + std::string("Bone") + std::to_string(b);
            paths.push_back(path);
        }
        for (int s = 0; s < stateCount; ++s)
        {
            auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kCreateObjectDefault));
            const float amount = 0.1F * static_cast<float>(s + 1);
            for (const std::string& bonePath : paths)
            {
                clip->m_RotationCurves.push_back(
                    {bonePath, Swing(Quaternionf::identity(), AxisAngleToQuaternion(Vector3f(0, 1, 0), amount))});
                clip->m_PositionCurves.push_back({bonePath, Swing(Vector3f(0, 1, 0), Vector3f(amount, 1, 0))});
                clip->m_ScaleCurves.push_back({bonePath, Swing(Vector3f(1, 1, 1), Vector3f(1 + amount, 1, 1))});
            }
            clips.push_back(clip);
            auto* state = new AnimationState();
            state->Init("State" + std::to_string(s), clip, 0.0, 2);
            state->SetEnabled(true);
            state->SetWeight(1.0F);
            state->SetTime(0.3F);
            states.push_back(state);
        }
        // Binds the curves of all states against the root's hierarchy; rig.bound, rig.materials
        // and rig.active are used by every later blend.
        RebindStates(states, *Root(), bound, materials, roots, mask);
    }
    // Releases the states first, then destroys the root object and finally the clips.
    ~Rig()
    {
        for (AnimationState* state : states)
            state->Release();
        DestroyObject(root);
        for (AnimationClip* clip : clips)
            DestroyObject(clip);
    }

    Transform* Root() const { return root->QueryComponent<Transform>(); }
    static Tavik::GameObject* MakeObject(const std::string& name, Transform* parent)
    {
        auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
        gameObject->Reset();
        gameObject->SetName(name);
        auto* transform = new Transform(kCreateObjectDefault);
        transform->Reset();
        gameObject->AddComponent(*transform);
        if (parent != nullptr)
            transform->SetParent(parent, 0);
        return gameObject;
    }
};

// Calls the sample kSamples times with t = (i % 100) × 0.01, so t runs from 0 to 0.99 twice (i =
// 150 gives 0.5), and returns the mean nanoseconds per call.
template <class Sample>
double NanosecondsPerSample(Sample sample)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kSamples; ++i)
        sample(static_cast<float>(i % 100) * 0.01F);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kSamples;
}

// The fastest times per sample of interleaved short runs of the peer and the sampling: other work
// on the machine slows single runs, rarely all of them.
struct Fastest
{
    double peer = 0.0;
    double sample = 0.0;
};

// Running the peer and the sampling back to back each round exposes both to the same machine load.
// Only the sampling is wrapped by the allocation counter, so allocations made by the peer are not
// counted. Round 0 seeds both minima. The allocation total adds up in the caller's variable across
// calls.
template <class Peer, class Sample>
Fastest FastestTimes(Peer peer, Sample sample, long& allocations)
{
    Fastest fastest;
    for (int round = 0; round < kRounds; ++round)
    {
        const double peerTime = NanosecondsPerSample(peer);
        const long before = gAllocations.load();
        const double sampleTime = NanosecondsPerSample(sample);
        allocations += gAllocations.load() - before;
        fastest.peer = round == 0 ? peerTime : std::min(fastest.peer, peerTime);
        fastest.sample = round == 0 ? sampleTime : std::min(fastest.sample, sampleTime);
    }
    return fastest;
}

void BM_AnimationSample(benchmark::State& state)
{
    // The first argument is the state count, 1, 2 or 4; a non-zero second argument selects
    // BlendGeneric.
    const int stateCount = static_cast<int>(state.range(0));
    const bool generic = state.range(1) != 0;
    Rig rig(stateCount);
    std::vector<Quaternionf*> rotations;
    std::vector<Vector3f*> positions;
    std::vector<Vector3f*> scales;
    std::vector<Transform*> scaled;
    // Bindings are sorted by target type, and anything that is neither rotation nor position is
    // taken as a scale. The peer indexes these vectors by bone number, so it assumes rig.bound
    // lists each kind once per bone, in bone order.
    for (const BoundCurve& bound : rig.bound)
    {
        if (bound.targetType == kBindTransformRotation)
            rotations.push_back(static_cast<Quaternionf*>(bound.targetPtr));
        else if (bound.targetType == kBindTransformPosition)
            positions.push_back(static_cast<Vector3f*>(bound.targetPtr));
        else
        {
            scales.push_back(static_cast<Vector3f*>(bound.targetPtr));
            scaled.push_back(static_cast<Transform*>(bound.targetObject));
        }
    }
    // Evaluates every state's curves, blends them by the states' equal weights (rotations on the first
    // one's side) and writes each value as the transform's own setters store it, without their
    // notifications (the sampling notifies the roots once afterwards): a written scale updates the
    // transform's type.
    const float share = 1.0F / static_cast<float>(rig.clips.size());
    const auto peer = [&](float t) {
        for (size_t b = 0; b < static_cast<size_t>(kBones); ++b)
        {
            // The zero start makes the first Dot equal 0, which is not negative, so the first
            // clip's rotation is taken as it is. A later clip is negated when it lies on the other
            // side of the running sum.
            Quaternionf rotation(0, 0, 0, 0);
            Vector3f position(0, 0, 0);
            Vector3f scale(0, 0, 0);
            for (const AnimationClip* clip : rig.clips)
            {
                const Quaternionf q = clip->m_RotationCurves[b].curve.Evaluate(t);
                rotation += (Dot(q, rotation) < 0.0F ? -q : q) * share;
                position += clip->m_PositionCurves[b].curve.Evaluate(t) * share;
                scale += clip->m_ScaleCurves[b].curve.Evaluate(t) * share;
            }
            *rotations[b] = NormalizeSafe(rotation);
            *positions[b] = position;
            *scales[b] = scale;
            scaled[b]->RecalculateTransformType();
        }
    };
    // Sets every state's time before blending, as the peer evaluates all clips at the same t; only
    // the optimized path takes rig.active.
    const auto sample = [&](float t) {
        for (AnimationState* animationState : rig.states)
            animationState->SetTime(t);
        if (generic)
            BlendGeneric(rig.states, rig.bound, rig.materials);
        else
            BlendOptimized(rig.states, rig.bound, rig.materials, rig.active);
    };
    // One untimed sample first, so any work done only on a first blend is neither timed nor
    // counted as an allocation.
    sample(0.0F);

    double ratio = 0.0;
    long allocations = 0;
    Fastest fastest;
    // Iterations(3) runs this body three times. The counters report the last iteration's times,
    // while allocations add up over all three.
    for (auto _ : state)
    {
        fastest = FastestTimes(peer, sample, allocations);
        ratio = fastest.sample / fastest.peer;
    }
    state.counters["ratio_to_direct_writes"] = ratio;
    state.counters["sample_ns"] = fastest.sample;
    state.counters["direct_writes_ns"] = fastest.peer;
    state.counters["allocations"] = static_cast<double>(allocations);
    // Allocation is checked first. The time limit applies only to one state, where, for example,
    // 1600 ns against a peer's 1000 ns gives 1.6 > 1.5 and fails.
    if (allocations != 0)
        state.SkipWithError("sampling allocated");
    else if (stateCount == 1 && ratio > 1.5)
        FailBenchmark(state, "one state samples " + std::to_string(ratio) + " times as long as the direct writes (" +
                                 std::to_string(fastest.sample) + " ns against " + std::to_string(fastest.peer) + " ns)");
}
// ArgsProduct gives six runs: 1, 2 and 4 states, each through the optimized and the generic path.
BENCHMARK(BM_AnimationSample)->ArgsProduct({{1, 2, 4}, {0, 1}})->Iterations(3)->Unit(benchmark::kMicrosecond);
} // namespace
