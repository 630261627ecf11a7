/*
 * Blends the curve values of several animation states into bound targets. RebindStates gives every
 * distinct curve of the states' clips one index, passes the lookup to the binder, and hands each
 * state an array of curve pointers by that index. The blend functions then walk the bound curves
 * in index order and let BlendBoundCurve write one weighted sum per target. Weights come from
 * CalculateWeightsOf, which groups consecutive states of one layer, so states are expected in
 * SortAnimationStates order. BlendOptimized tracks contributors as bit masks and BlendGeneric as
 * index lists; BlendAdditive starts from what a target already holds, so it runs after either.
 */
#include "Runtime/Animation/AnimationBlending.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace
{
// The most states whose bits fit the uint32_t masks used here; with more states
// RebuildBoundStateMask leaves every mask and activeMask untouched.
constexpr int kMaxOptimizedStates = 31;
// States with this blend mode are left to BlendAdditive, since TakesPartInBlending accepts only
// mode 0.
constexpr int kAdditiveBlendMode = 1;

// The targets that BlendAdditive changes and that a state's ShouldMixTransform may refuse when
// RebindStates hands out curves.
bool IsTransformChannel(int type)
{
    return type == kBindTransformRotation || type == kBindTransformPosition || type == kBindTransformScale;
}

// Calls add for every record of the clip in binding order: rotations, positions, scales, floats.
template <class Add>
void ForEachClipCurve(AnimationClip& clip, Add add)
{
    // Transform records are keyed with class ID 4 and the whole property name, so one ID covers
    // every component of that property; both passes of RebindStates walk the records through this
    // one function, and the key count lets the second pass skip short curves.
    for (const AnimationClip::QuaternionCurve& record : clip.m_RotationCurves)
        add(CurveID(record.path.c_str(), 4, "m_LocalRotation", nullptr), &record.curve, record.curve.GetKeyCount());
    for (const AnimationClip::Vector3Curve& record : clip.m_PositionCurves)
        add(CurveID(record.path.c_str(), 4, "m_LocalPosition", nullptr), &record.curve, record.curve.GetKeyCount());
    for (const AnimationClip::Vector3Curve& record : clip.m_ScaleCurves)
        add(CurveID(record.path.c_str(), 4, "m_LocalScale", nullptr), &record.curve, record.curve.GetKeyCount());
    for (const AnimationClip::FloatCurve& record : clip.m_FloatCurves)
    {
        MonoScript* script = record.script;
        add(CurveID(record.path.c_str(), record.classID, record.attribute.c_str(), script), &record.curve,
            record.curve.GetKeyCount());
    }
}

// Groups the considered states by layer in state order and gives each its normalised share.
template <class Considered>
void CalculateWeightsOf(const AnimationStates& states, Considered considered, std::vector<float>& weights)
{
    // Scratch kept between calls, so that sampling allocates nothing once warmed up.
    thread_local std::vector<int> groupOf;
    thread_local std::vector<float> sums;
    thread_local std::vector<float> factors;
    const size_t count = states.size();
    // groupOf holds each state's layer group, or -1 when the state is not considered; sums holds
    // each group's total weight and factors the scale applied to its states.
    weights.assign(count, 0.0F);
    groupOf.assign(count, -1);
    sums.clear();
    // A group opens on the first considered state whatever its layer, then on each change of layer
    // between considered states; a layer that reappears after another one opens a second group.
    int currentLayer = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!considered(i))
            continue;
        const int layer = states[i]->GetLayer();
        if (sums.empty() || layer != currentLayer)
        {
            currentLayer = layer;
            sums.push_back(0.0F);
        }
        groupOf[i] = static_cast<int>(sums.size()) - 1;
        sums.back() += states[i]->GetWeight();
    }
    factors.assign(sums.size(), 0.0F);
    float remaining = 1.0F;
    for (size_t g = 0; g < sums.size(); ++g)
    {
        // Worked example: layer 2 weights 0.3 and 0.4 sum to 0.7, factor 1/max(0.7,1)=1, leaving
        // 0.3; layer 1 weight 1.0 then gets factor 0.3/1=0.3, leaving 0. Shares are 0.3, 0.4, 0.3.
        // A group summing above 1 is scaled down to fit what remains.
        factors[g] = remaining / std::max(sums[g], 1.0F);
        remaining -= remaining * sums[g];
        // The negated comparison also sends a NaN remainder to 0, so every later group gets factor
        // 0.
        if (!(remaining > 0.0F))
            remaining = 0.0F;
    }
    float total = 0.0F;
    for (size_t i = 0; i < count; ++i)
        if (groupOf[i] >= 0)
        {
            weights[i] = states[i]->GetWeight() * factors[static_cast<size_t>(groupOf[i])];
            total += weights[i];
        }
    // When the shares total 0.0001 or less every share becomes 0 instead of being divided by a
    // near-zero total.
    for (float& weight : weights)
        weight = total > 0.0001F ? weight / total : 0.0F;
}

// Field writes happen behind the objects' backs: each written object is awoken once it is done.
struct FieldWriteTracker
{
    // The object written most recently whose awake is still owed; null when none is.
    Object* last = nullptr;

    // Writes to one object in a row awake it once; a write to another object first finishes the
    // previous one, so an object written again later is awoken again.
    void Wrote(Object* object)
    {
        if (object != last)
            Finish();
        last = object;
    }
    // Must run after the last write of a blend, or the last written object is never awoken.
    void Finish()
    {
        if (last == nullptr)
            return;
        last->AwakeFromLoad(kDefaultAwakeFromLoad);
        last->SetDirty();
        last = nullptr;
    }
};

// The states of a mask, in state order.
struct MaskedStates
{
    uint32_t mask;
    template <class Visit>
    void ForEach(Visit visit) const
    {
        // bits &= bits - 1 clears the lowest set bit, so mask 0b1010 visits state 1 and then state
        // 3.
        for (uint32_t bits = mask; bits != 0; bits &= bits - 1)
            visit(static_cast<size_t>(std::countr_zero(bits)));
    }
};

// The states of a list of indices, in list order.
struct ListedStates
{
    // Both point into a caller's vector and stay valid only while that vector is not changed.
    const uint32_t* first;
    const uint32_t* last;
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const uint32_t* i = first; i != last; ++i)
            visit(static_cast<size_t>(*i));
    }
};

// The weighted sum of the contributing states' values of one curve, in state order; false when
// nothing contributed. Rotations join the sum on the side of the sum so far.
template <class T, class Contributors>
bool SumCurve(const AnimationStates& states, size_t index, const float* weights, const Contributors& contributors,
              T& blended)
{
    bool any = false;
    contributors.ForEach([&](size_t i) {
        const AnimationState& state = *states[i];
        // The cast assumes the curve stored at this index holds values of type T, the type the
        // target's case in BlendBoundCurve chose.
        const T value = static_cast<const AnimationCurveTpl<T>*>(state.GetCurves()[index])->Evaluate(state.GetTime());
        // The first value meets a zero sum, whose dot product is never negative; a whole weight
        // leaves the value as it is.
        const float w = weights[i];
        // q and -q are the same rotation: flipping a later value whose dot with the sum is
        // negative keeps the summed values in one hemisphere, so they don't cancel each other out.
        if constexpr (std::is_same_v<T, Quaternionf>)
            blended = blended + (!any && w == 1.0F ? value : value * (any && Dot(value, blended) < 0.0F ? -w : w));
        else
            blended = blended + (w == 1.0F ? value : value * w);
        any = true;
    });
    return any;
}

// Writes the weighted blend of the contributing states' curve values for one bound curve; false when
// nothing contributed.
template <class Contributors>
bool BlendBoundCurve(const AnimationStates& states, size_t index, BoundCurve& bound, const float* weights,
                     const Contributors& contributors, BoundMaterials& boundMaterials, FieldWriteTracker& fields)
{
    // targetType picks the value type of the sum; when no state contributes, the target keeps its
    // previous value.
    switch (bound.targetType)
    {
    case kBindTransformRotation:
    {
        // The sum starts at the zero quaternion and, being a weighted sum, is not unit length, so
        // it is normalised before being stored.
        Quaternionf rotation(0, 0, 0, 0);
        if (!SumCurve(states, index, weights, contributors, rotation))
            return false;
        *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeSafe(rotation);
        return true;
    }
    case kBindTransformPosition:
    case kBindTransformScale:
    {
        Vector3f vector = Vector3f::zero;
        if (!SumCurve(states, index, weights, contributors, vector))
            return false;
        *static_cast<Vector3f*>(bound.targetPtr) = vector;
        if (bound.targetType == kBindTransformScale)
            static_cast<Transform*>(bound.targetObject)->RecalculateTransformType();
        return true;
    }
    default:
    {
        float sum = 0.0F;
        if (!SumCurve(states, index, weights, contributors, sum))
            return false;
        WriteBoundFloat(bound, sum, boundMaterials);
        // Only field targets go through the tracker and get awoken; other float target types get
        // no awake here.
        if (bound.targetType == kBindFloat || bound.targetType == kBindBool)
            fields.Wrote(bound.targetObject);
        return true;
    }
    }
}

bool HasCurve(const AnimationState& state, size_t index)
{
    // A null slot marks a curve the state lacks or whose transform it refuses; the size check
    // covers arrays shorter than the index.
    return index < static_cast<size_t>(state.GetCurveCount()) && state.GetCurves()[index] != nullptr;
}
} // namespace

bool GreaterLayer(const AnimationState* a, const AnimationState* b)
{
    // Higher layers sort first; within a layer the greater name sorts first, and states equal in
    // both keep their order under stable_sort.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
}

void SortAnimationStates(AnimationStates& states)
{
    std::stable_sort(states.begin(), states.end(), GreaterLayer);
}

bool TakesPartInBlending(const AnimationState& state)
{
    return state.ShouldUse() && state.GetBlendMode() == 0;
}

void CalculateWeights(const AnimationStates& states, int curveIndex, std::vector<float>& weights)
{
    const size_t index = static_cast<size_t>(curveIndex);
    // A state is considered when it blends at all and has a curve for this index.
    CalculateWeightsOf(
        states, [&](size_t i) { return TakesPartInBlending(*states[i]) && HasCurve(*states[i], index); }, weights);
}

void CalculateWeightsMasked(const AnimationStates& states, uint32_t stateMask, std::vector<float>& weights)
{
    // The i < 32 test keeps the shift below the width of the mask.
    CalculateWeightsOf(states, [&](size_t i) { return i < 32 && ((stateMask >> i) & 1u) != 0; }, weights);
}

void RebindStates(AnimationStates& states, Transform& root, BoundCurves& boundCurves, BoundMaterials& boundMaterials,
                  TransformRoots& transformRoots, int& transformChangeMask)
{
    // First pass: every clip curve ID goes into lookup with a number from counter; those numbers
    // index boundCurves and each state's curve array below.
    CurveIDLookup lookup;
    int counter = 0;
    for (AnimationState* state : states)
        if (AnimationClip* clip = state->GetClip())
            ForEachClipCurve(*clip, [&](const CurveID& id, const void*, int) { InsertCurveIDIntoLookup(id, lookup, counter); });

    // The binder receives the complete lookup before any state gets its array.
    GetAnimationBinder().BindCurves(lookup, root, boundCurves, boundMaterials, transformRoots, transformChangeMask);

    for (AnimationState* state : states)
    {
        // Every state, including one without a clip, gets a fresh array of lookup.size() slots, so
        // HasCurve sees one slot per ID.
        state->CleanupCurves();
        state->AllocateCurves(static_cast<int>(lookup.size()));
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        ForEachClipCurve(*clip, [&](const CurveID& id, const void* curve, int keyCount) {
            const auto found = lookup.find(id);
            // Curves with fewer than two keys are never stored, which lets BlendAdditive read key
            // 0 of any stored curve.
            if (keyCount < 2 || found == lookup.end())
                return;
            const BoundCurve& bound = boundCurves[static_cast<size_t>(found->second)];
            // A transform target the state refuses to mix leaves its slot unset, so that state
            // never contributes to it.
            if (IsTransformChannel(bound.targetType) &&
                !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
                return;
            state->GetCurves()[found->second] = curve;
        });
    }
}

void RebuildBoundStateMask(const AnimationStates& states, BoundCurves& boundCurves, uint32_t& activeMask)
{
    if (states.size() > static_cast<size_t>(kMaxOptimizedStates))
        return;
    // Bit i is set for each blending state i; with at most 31 states the shift stays inside the
    // mask.
    uint32_t active = 0;
    for (size_t i = 0; i < states.size(); ++i)
        if (TakesPartInBlending(*states[i]))
            active |= 1u << i;
    // An unchanged set skips the per-curve pass, whose cost is states times curves.
    if (active == activeMask)
        return;
    activeMask = active;
    // Each curve's mask is the blending states that have it; for example, states 0 and 2 blending
    // with only state 2 holding curve j gives 0b100.
    for (size_t j = 0; j < boundCurves.size(); ++j)
    {
        uint32_t mask = 0;
        for (size_t i = 0; i < states.size(); ++i)
            if (((active >> i) & 1u) != 0 && HasCurve(*states[i], j))
                mask |= 1u << i;
        boundCurves[j].stateMask = mask;
    }
}

void BlendOptimized(const AnimationStates& states, BoundCurves& boundCurves, BoundMaterials& boundMaterials,
                    uint32_t& activeMask)
{
    RebuildBoundStateMask(states, boundCurves, activeMask);
    // With nothing blending, or nothing bound, every target keeps its value.
    if (activeMask == 0 || boundCurves.empty())
        return;
    thread_local std::vector<float> weights;
    // Weights are computed for the first curve's set and recomputed only when a curve's mask
    // differs from the one before, so runs of curves with the same contributors share one
    // computation.
    uint32_t weightsMask = boundCurves[0].stateMask;
    CalculateWeightsMasked(states, weightsMask, weights);
    FieldWriteTracker fields;
    const size_t count = boundCurves.size();
    const float* shares = weights.data();
    for (size_t j = 0; j < count; ++j)
    {
        const uint32_t mask = boundCurves[j].stateMask;
        if (mask != weightsMask)
        {
            weightsMask = mask;
            CalculateWeightsMasked(states, mask, weights);
            shares = weights.data();
        }
        if (mask == 0)
            continue;
        // Every state in the mask is summed, even one whose share came out as 0.
        BlendBoundCurve(states, j, boundCurves[j], shares, MaskedStates{mask}, boundMaterials, fields);
    }
    fields.Finish();
}

void BlendGeneric(const AnimationStates& states, BoundCurves& boundCurves, BoundMaterials& boundMaterials)
{
    // Weights depend only on which states are considered: consecutive curves with the same set share
    // them, and the states they give more than 0.0001 contribute.
    thread_local std::vector<float> weightScratch;
    thread_local std::vector<uint8_t> consideredScratch;
    thread_local std::vector<uint32_t> contributorScratch;
    std::vector<float>& weights = weightScratch;
    std::vector<uint8_t>& considered = consideredScratch;
    std::vector<uint32_t>& contributors = contributorScratch;
    const size_t count = states.size();
    const size_t curveCount = boundCurves.size();
    // Per state: 1 when it takes part in blending at all, and bit 1 when it was considered for the
    // curve before. When every state taking part has every curve, one set serves all curves.
    considered.resize(count);
    // sameForAll stays true only while each blending state holds a non-null curve in each of the
    // first curveCount slots.
    bool sameForAll = true;
    for (size_t i = 0; i < count; ++i)
    {
        const AnimationState& state = *states[i];
        // Resetting to 0 or 1 also clears the bit 1 left over from the previous call.
        considered[i] = TakesPartInBlending(state) ? 1 : 0;
        if (considered[i] != 0 && sameForAll)
        {
            const AnimationState::CurvePointer* curves = state.GetCurves();
            sameForAll = static_cast<size_t>(state.GetCurveCount()) >= curveCount &&
                         std::find(curves, curves + curveCount, nullptr) == curves + curveCount;
        }
    }
    FieldWriteTracker fields;
    ListedStates contributing{nullptr, nullptr};
    const float* shares = nullptr;
    for (size_t j = 0; j < curveCount; ++j)
    {
        // The first curve always computes weights; later ones only when their considered set
        // differs from the previous curve's.
        bool changed = j == 0;
        // With sameForAll, the set found for curve 0 holds for every curve, so the scan is skipped
        // and changed stays false.
        if (j == 0 || !sameForAll)
            for (size_t i = 0; i < count; ++i)
            {
                // now is 2 when the state blends and has curve j; comparing it with bit 1 detects
                // any state entering or leaving the set.
                const uint8_t now = (considered[i] & 1) != 0 && HasCurve(*states[i], j) ? 2 : 0;
                changed |= now != (considered[i] & 2);
                considered[i] = static_cast<uint8_t>((considered[i] & 1) | now);
            }
        if (changed)
        {
            CalculateWeights(states, static_cast<int>(j), weights);
            contributors.clear();
            // Contributors are listed in state order, the same order the masks of the optimized
            // form visit.
            for (size_t i = 0; i < count; ++i)
                if (weights[i] > 0.0001F)
                    contributors.push_back(static_cast<uint32_t>(i));
            contributing = ListedStates{contributors.data(), contributors.data() + contributors.size()};
            shares = weights.data();
        }
        // An empty contributor list leaves the target untouched.
        BlendBoundCurve(states, j, boundCurves[j], shares, contributing, boundMaterials, fields);
    }
    fields.Finish();
}

void BlendAdditive(const AnimationStates& states, BoundCurves& boundCurves)
{
    const auto isAdditive = [](const AnimationState* state) { return state->GetBlendMode() == kAdditiveBlendMode; };
    // Nothing is read or written unless at least one additive state is in use.
    if (std::none_of(states.begin(), states.end(), [&](const AnimationState* state) {
            return isAdditive(state) && state->ShouldUse();
        }))
        return;
    for (size_t j = 0; j < boundCurves.size(); ++j)
    {
        BoundCurve& bound = boundCurves[j];
        if (!IsTransformChannel(bound.targetType))
            continue;
        // Starting from the target's current value puts the additive change on top of what the
        // blend wrote.
        Quaternionf rotation = bound.targetType == kBindTransformRotation ? *static_cast<Quaternionf*>(bound.targetPtr)
                                                                          : Quaternionf::identity();
        Vector3f vector = bound.targetType != kBindTransformRotation ? *static_cast<Vector3f*>(bound.targetPtr)
                                                                     : Vector3f::zero;
        bool any = false;
        for (const AnimationState* state : states)
        {
            // Weights are clamped to 0..1; a NaN weight fails the > 0.0001 test and is skipped.
            const float w = std::clamp(state->GetWeight(), 0.0F, 1.0F);
            if (!isAdditive(state) || !HasCurve(*state, j) || !(w > 0.0001F))
                continue;
            any = true;
            const void* curve = state->GetCurves()[j];
            if (bound.targetType == kBindTransformRotation)
            {
                const auto& quaternions = *static_cast<const AnimationCurveQuat*>(curve);
                // The change is the current rotation relative to the curve's first key;
                // RebindStates stores only curves with at least two keys, so key 0 exists.
                const Quaternionf change = Conjugate(quaternions.GetKey(0).value) * quaternions.Evaluate(state->GetTime());
                // Lerp from identity scales the change by w, and each state's change is applied on
                // the right of the rotation so far.
                rotation = rotation * Lerp(Quaternionf::identity(), change, w);
            }
            else
            {
                const auto& vectors = *static_cast<const AnimationCurveVec3*>(curve);
                // Worked example: first key (0,1,0), current value (0,3,0), w 0.5 and target
                // (1,0,0) give (1,1,0).
                vector = vector + (vectors.Evaluate(state->GetTime()) - vectors.GetKey(0).value) * w;
            }
        }
        if (!any)
            continue;
        if (bound.targetType == kBindTransformRotation)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeSafe(rotation);
        else
        {
            *static_cast<Vector3f*>(bound.targetPtr) = vector;
            if (bound.targetType == kBindTransformScale)
                static_cast<Transform*>(bound.targetObject)->RecalculateTransformType();
        }
    }
}
