/*
 * Editing helpers for curves. They compute key slopes from neighbouring keys, on an open or a
 * looped curve, and build on that to add a key with smooth slopes, move a key, and append a
 * loop-closing key. They also keep quaternion keys on one sign of each rotation, compute a key
 * inside a segment, cut a curve to a frame range, and merge a float curve into one component of a
 * vector or quaternion curve. Helpers that write m_Curve directly call InvalidateCache; the others
 * go through AddKey, RemoveKeys or SwapKeys, which do it themselves. CalculateInbetweenKey is the
 * common step behind clipping and combining.
 */
#include "Runtime/Animation/AnimationCurveUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Divisors this small count as zero; keys moved this close to another take its time.
constexpr float kSafeDelta = 0.00001f;
// Tolerance on the normalised position of an in-between key.
constexpr float kInbetweenBelow = -0.00001f;
constexpr float kInbetweenAbove = 1.00001f;
// Segments shorter than this get a fixed steep slope instead of a division by their length.
constexpr float kShortestSlopeSegment = 1.7453293e-07f;
// CalculateInbetweenKey gives this value to every component when a segment is no longer than
// kShortestSlopeSegment.
constexpr float kShortSegmentSlope = 5729578.0f;
// Keys of two curves this close in time count as the same key when merging.
constexpr float kCombineTimeTolerance = 0.002f;

template<class T>
T Filled(float value)
{
    T result = CurveValue<T>::Zero();
    for (int c = 0; c < CurveValue<T>::kComponents; ++c)
        CurveValue<T>::At(result, c) = value;
    return result;
}

template<class T>
T BiasedSlope(const T& slopeIn, const T& slopeOut, float bias)
{
    // Bias 0 averages the two slopes, 1 keeps only slopeIn and -1 keeps only slopeOut. Example: in
    // 2, out 4, bias 0 gives 3.
    return (0.5f + 0.5f * bias) * slopeIn + (0.5f * (1.0f - bias)) * slopeOut;
}

template<class T>
void SetBothSlopes(AnimationCurveTpl<T>& curve, int key, const T& slope)
{
    curve.m_Curve[key].inSlope = slope;
    curve.m_Curve[key].outSlope = slope;
    // The slopes were written into m_Curve directly, so the cached polynomial must be dropped
    // here.
    curve.InvalidateCache();
}

// The segment holding t, searched from `start`; for a curve of at least two keys.
template<class T>
int SegmentFrom(const AnimationCurveTpl<T>& curve, int start, float t)
{
    typename AnimationCurveTpl<T>::Cache cache;
    cache.index = start;
    // The cache is a throwaway that only seeds FindIndex's short walk; the result lies in 0 .. key
    // count - 2.
    return curve.FindIndex(cache, t);
}
} // namespace

template<class T>
T SafeDeltaDivide(const T& y, float x)
{
    // A difference over 0.00001 s or less gives a flat slope instead of a huge or infinite one.
    if (std::fabs(x) > kSafeDelta)
        return y / x;
    return CurveValue<T>::Zero();
}

template<class T>
void RecalculateSplineSlope(AnimationCurveTpl<T>& curve, int i, float bias)
{
    const int n = curve.GetKeyCount();
    if (n <= 1)
        return;
    const auto& keys = curve.m_Curve;
    T slope;
    if (i == 0)
        slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    else if (i == n - 1)
        slope = (keys[n - 1].value - keys[n - 2].value) / (keys[n - 1].time - keys[n - 2].time);
    else
    {
        // Interior keys blend the slopes of their two segments. Example: keys (0, 0), (1, 2) and
        // (3, 6) give slopeIn 2 and slopeOut 2, so the slope is 2 at any bias.
        const T slopeIn = SafeDeltaDivide(keys[i].value - keys[i - 1].value, keys[i].time - keys[i - 1].time);
        const T slopeOut = SafeDeltaDivide(keys[i + 1].value - keys[i].value, keys[i + 1].time - keys[i].time);
        slope = BiasedSlope(slopeIn, slopeOut, bias);
    }
    SetBothSlopes(curve, i, slope);
}

template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int i, float bias)
{
    const int n = curve.GetKeyCount();
    if (n <= 1)
        return;
    const auto& keys = curve.m_Curve;
    // Key n - 1 is skipped as the neighbour of key 0, and key 0 as the neighbour of key n - 1,
    // because each end is treated as the other end's point of the loop.
    const int prev = i == 0 ? n - 2 : i - 1;
    const int next = i == n - 1 ? 1 : i + 1;
    // Across the seam the segment on the other side of the loop gives the duration.
    const float timeIn = i == 0 ? keys[n - 1].time - keys[n - 2].time : keys[i].time - keys[prev].time;
    // Example: times 0, 1, 2, 3 at i = 0 give prev 2 and timeIn 3 - 2 = 1, so slopeIn = (value0 -
    // value2) / 1.
    const float timeOut = i == n - 1 ? keys[1].time - keys[0].time : keys[next].time - keys[i].time;
    const T slopeIn = SafeDeltaDivide(keys[i].value - keys[prev].value, timeIn);
    const T slopeOut = SafeDeltaDivide(keys[next].value - keys[i].value, timeOut);
    SetBothSlopes(curve, i, BiasedSlope(slopeIn, slopeOut, bias));
}

int AddKeySmoothTangents(AnimationCurve& curve, float time, float value)
{
    AnimationCurve::Keyframe key;
    key.time = time;
    key.value = value;
    // On a duplicate time, AddKey leaves the keys unchanged and no slopes are touched.
    const int i = curve.AddKey(key);
    if (i == -1)
        return -1;
    // An interior slope depends only on adjacent keys, so the new key and its two neighbours are
    // the only ones whose slopes change.
    if (i > 0)
        RecalculateSplineSlope(curve, i - 1, 0.0f);
    RecalculateSplineSlope(curve, i, 0.0f);
    if (i + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, i + 1, 0.0f);
    return i;
}

int MoveCurveKey(AnimationCurve& curve, int index, KeyframeTpl<float> key)
{
    const float oldTime = curve.m_Curve[index].time;
    // Removing the key first keeps it from counting as its own near neighbour.
    curve.RemoveKeys(curve.m_Curve.begin() + index, curve.m_Curve.begin() + index + 1);
    // Only the keys on either side of the new time can lie that close.
    const auto& keys = curve.m_Curve;
    const auto after = std::lower_bound(keys.begin(), keys.end(), key);
    const bool nearAfter = after != keys.end() && std::fabs(after->time - key.time) < kSafeDelta;
    const bool nearBefore = after != keys.begin() && std::fabs((after - 1)->time - key.time) < kSafeDelta;
    // A target within 0.00001 of another key keeps the old time, while value and slopes still come
    // from the passed key.
    if (nearAfter || nearBefore)
        key.time = oldTime;
    return curve.AddKey(key);
}

template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, int frameCount, float sampleRate)
{
    if (curve.GetKeyCount() < 2)
        return;
    KeyframeTpl<T> end = curve.m_Curve[0];
    // The closing key copies key 0's value at frameCount / sampleRate, with equal in- and
    // out-slopes.
    end.time = static_cast<float>(frameCount) / sampleRate;
    end.inSlope = end.outSlope;
    // A key already at that time serves as the loop's end.
    curve.AddKey(end);
    // Both ends are recomputed as neighbours across the seam, so the loop joins smoothly.
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

void EnsureQuaternionContinuity(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    // Starting from the last key aligns key 0 to it; after that, each key is aligned to the
    // already adjusted key before it.
    Quaternionf previous = curve.m_Curve[n - 1].value;
    for (int i = 0; i < n; ++i)
    {
        Quaternionf& value = curve.m_Curve[i].value;
        // For unit quaternions, q and -q are the same rotation. Making each dot product
        // non-negative keeps the componentwise interpolation between neighbours on the shorter
        // arc.
        if (Dot(previous, value) < 0.0f)
            value = -value;
        previous = value;
    }
    // Every value may have changed sign, so every slope is rebuilt.
    for (int i = 0; i < n; ++i)
        RecalculateSplineSlope(curve, i, 0.0f);
}

void EnsureQuaternionContinuityLoopFrame(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    Quaternionf& last = curve.m_Curve[n - 1].value;
    // Only the last key is aligned to its predecessor; the rest of the curve stays as it is.
    if (Dot(curve.m_Curve[n - 2].value, last) < 0.0f)
        last = -last;
    RecalculateSplineSlopeLoop(curve, n - 1, 0.0f);
}

template<class T>
T HermiteInterpolateDerived(float u, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float u2 = u * u;
    // The derivative with respect to u of HermiteInterpolate's basis: 6u² - 6u for p0, 3u² - 4u +
    // 1 for m0, 3u² - 2u for m1 and 6u - 6u² for p1. Callers divide by dx to get a slope per
    // second.
    return (3.0f * u2 - 4.0f * u + 1.0f) * m0 + (6.0f * u2 - 6.0f * u) * p0 + (3.0f * u2 - 2.0f * u) * m1 +
           (6.0f * u - 6.0f * u2) * p1;
}

template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time)
{
    const float dx = rhs.time - lhs.time;
    const float u = (time - lhs.time) / dx;
    // Past the tolerance, the nearer end key is copied to the time with flat slopes: lhs before
    // the segment, rhs after it.
    if (u < kInbetweenBelow || u > kInbetweenAbove)
    {
        KeyframeTpl<T> flat = u < kInbetweenBelow ? lhs : rhs;
        flat.time = time;
        flat.inSlope = flat.outSlope = CurveValue<T>::Zero();
        return flat;
    }
    const T m0 = dx * lhs.outSlope;
    const T m1 = dx * rhs.inSlope;
    const T derived = HermiteInterpolateDerived(u, lhs.value, m0, m1, rhs.value);
    // Example: keys (0, 0, slope 0) and (2, 4, slope 0) at time 1 give u = 0.5, value 2, a
    // derivative of 1.5 × 4 = 6 and a slope of 6 / 2 = 3.
    const T slope = dx > kShortestSlopeSegment ? derived / dx : Filled<T>(kShortSegmentSlope);
    KeyframeTpl<T> key;
    key.time = time;
    key.value = HermiteInterpolate(u, lhs.value, m0, m1, rhs.value);
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const AnimationCurveTpl<T>& curve, float time)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
    {
        // A one-key curve gives that key moved to the time; an empty curve gives a zero key. Both
        // get flat slopes.
        KeyframeTpl<T> only = n == 1 ? curve.GetKey(0) : KeyframeTpl<T>();
        only.time = time;
        only.inSlope = only.outSlope = CurveValue<T>::Zero();
        return only;
    }
    // FindIndex gives -1 at either end key too. Those times take the end segment and are then
    // interpolated at u = 0 or u = 1.
    int i = curve.FindIndex(time);
    // Times outside the key range take the end segment on their side.
    if (i < 0)
        i = time <= curve.GetKey(0).time ? 0 : n - 2;
    return CalculateInbetweenKey(curve.GetKey(i), curve.GetKey(i + 1), time);
}

template<class T>
void ClipAnimationCurve(AnimationCurveTpl<T>& curve, int startFrame, int endFrame, float sampleRate)
{
    using Keys = typename AnimationCurveTpl<T>::Keys;
    const int n = curve.GetKeyCount();
    const float r = sampleRate;
    const int firstFrame = n > 0 ? FrameOfTime(curve.GetKey(0).time, r) : 0;
    const int lastFrame = n > 0 ? FrameOfTime(curve.GetKey(n - 1).time, r) : 0;
    // The requested frames are clamped to the curve's own frame range, so a clip is never longer
    // than the keys.
    const int start = std::clamp(startFrame, firstFrame, std::max(firstFrame, lastFrame));
    const int end = std::clamp(endFrame, firstFrame, std::max(firstFrame, lastFrame));
    if (n <= 1 || start == end)
    {
        Keys none;
        curve.SwapKeys(none);
        return;
    }
    // a is the first key at or after start and b the last key at or before end; the clamp turns a
    // -1 into an end index.
    const int a = std::clamp(curve.FindFirstFrame(start, r), 0, n - 1);
    const int b = std::clamp(curve.FindLastFrame(end, r), 0, n - 1);

    Keys cut;
    cut.reserve(static_cast<size_t>(std::max(b - a, 0) + 3));
    // Example: keys at frames 0, 10 and 20 clipped to 5..15 give a = b = 1, and both ends are
    // computed. The cut is then a key at frame 5, key 1 and a key at frame 15.
    const bool startComputed = !(FrameOfTime(curve.GetKey(a).time, r) == start || a <= 0);
    const bool endComputed = FrameOfTime(curve.GetKey(b).time, r) != end;
    cut.push_back(startComputed ? CalculateInbetweenKey(curve, static_cast<float>(start) / r) : curve.GetKey(a));
    // A key that lands exactly on an end frame is pushed as that end and skipped in the loop. The
    // reserve of b - a + 3 covers at most two end keys plus keys a..b.
    const int from = startComputed ? a : a + 1;
    const int to = endComputed ? b : b - 1;
    for (int i = from; i <= to; ++i)
        cut.push_back(curve.GetKey(i));
    cut.push_back(endComputed ? CalculateInbetweenKey(curve, static_cast<float>(end) / r) : curve.GetKey(b));

    // Times move so the start frame becomes time 0. Example: rate 30 and start 15 shift a key at
    // 0.6 to 0.1.
    const float shift = static_cast<float>(start) / r;
    for (KeyframeTpl<T>& key : cut)
        key.time -= shift;
    curve.SwapKeys(cut);
}

template<class T>
void CombineCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination)
{
    const int sourceCount = source.GetKeyCount();
    if (sourceCount == 0)
        return;
    // An empty destination takes the source's key times. Only `component` is set, and the other
    // components stay zero.
    if (destination.GetKeyCount() == 0)
    {
        typename AnimationCurveTpl<T>::Keys keys(static_cast<size_t>(sourceCount));
        for (int i = 0; i < sourceCount; ++i)
        {
            const KeyframeTpl<float>& from = source.GetKey(i);
            keys[i].time = from.time;
            CurveValue<T>::At(keys[i].value, component) = from.value;
            CurveValue<T>::At(keys[i].inSlope, component) = from.inSlope;
            CurveValue<T>::At(keys[i].outSlope, component) = from.outSlope;
        }
        destination.SwapKeys(keys);
        return;
    }

    // Destination keys where the source has keys.
    int segment = 0;
    for (int i = 0; i < sourceCount; ++i)
    {
        const float s = source.GetKey(i).time;
        // A one-key destination has no segment to interpolate, so its key is copied to the source
        // time. After that the count is two, unless the time was already present.
        if (destination.GetKeyCount() == 1)
        {
            KeyframeTpl<T> copy = destination.GetKey(0);
            copy.time = s;
            destination.AddKey(copy);
            segment = 0;
            continue;
        }
        segment = SegmentFrom(destination, segment, s);
        const KeyframeTpl<T>& lhs = destination.GetKey(segment);
        const KeyframeTpl<T>& rhs = destination.GetKey(segment + 1);
        // A destination key within 0.002 s counts as the same key, so nothing is inserted there.
        if (std::fabs(s - lhs.time) < kCombineTimeTolerance || std::fabs(s - rhs.time) < kCombineTimeTolerance)
            continue;
        destination.AddKey(CalculateInbetweenKey(lhs, rhs, s));
        // Inserting shifts indices, so the search restarts from the first segment.
        segment = 0;
    }

    // The source's value and slopes at every destination key.
    int sourceSegment = 0;
    for (KeyframeTpl<T>& key : destination.m_Curve)
    {
        KeyframeTpl<float> from;
        // A single source key supplies its value and slopes at every destination time.
        if (sourceCount == 1)
            from = source.GetKey(0);
        else
        {
            sourceSegment = SegmentFrom(source, sourceSegment, key.time);
            const KeyframeTpl<float>& lhs = source.GetKey(sourceSegment);
            const KeyframeTpl<float>& rhs = source.GetKey(sourceSegment + 1);
            // Destination times outside the source's range get the source's end keys, copied with
            // flat slopes by CalculateInbetweenKey.
            if (std::fabs(key.time - lhs.time) < kCombineTimeTolerance)
                from = lhs;
            else if (std::fabs(key.time - rhs.time) < kCombineTimeTolerance)
                from = rhs;
            else
                from = CalculateInbetweenKey(lhs, rhs, key.time);
        }
        // Only `component` is overwritten. The other components keep the values and slopes that
        // the first pass interpolated from the destination's own curve.
        CurveValue<T>::At(key.value, component) = from.value;
        CurveValue<T>::At(key.inSlope, component) = from.inSlope;
        CurveValue<T>::At(key.outSlope, component) = from.outSlope;
    }
    // The loop above wrote m_Curve directly, so the cache is emptied here.
    destination.InvalidateCache();
}

// The value types provided here for each helper: RecalculateSplineSlope for float and quaternion,
// and CombineCurve only into vector and quaternion curves.
template float SafeDeltaDivide<float>(const float&, float);
template Vector3f SafeDeltaDivide<Vector3f>(const Vector3f&, float);
template Quaternionf SafeDeltaDivide<Quaternionf>(const Quaternionf&, float);
template void RecalculateSplineSlope<float>(AnimationCurve&, int, float);
template void RecalculateSplineSlope<Quaternionf>(AnimationCurveQuat&, int, float);
template void RecalculateSplineSlopeLoop<float>(AnimationCurve&, int, float);
template void RecalculateSplineSlopeLoop<Vector3f>(AnimationCurveVec3&, int, float);
template void RecalculateSplineSlopeLoop<Quaternionf>(AnimationCurveQuat&, int, float);
template void AddLoopingFrame<float>(AnimationCurve&, int, float);
template void AddLoopingFrame<Vector3f>(AnimationCurveVec3&, int, float);
template void AddLoopingFrame<Quaternionf>(AnimationCurveQuat&, int, float);
template float HermiteInterpolateDerived<float>(float, const float&, const float&, const float&, const float&);
template Vector3f HermiteInterpolateDerived<Vector3f>(float, const Vector3f&, const Vector3f&, const Vector3f&,
                                                      const Vector3f&);
template Quaternionf HermiteInterpolateDerived<Quaternionf>(float, const Quaternionf&, const Quaternionf&,
                                                            const Quaternionf&, const Quaternionf&);
template KeyframeTpl<float> CalculateInbetweenKey<float>(const KeyframeTpl<float>&, const KeyframeTpl<float>&, float);
template KeyframeTpl<Vector3f> CalculateInbetweenKey<Vector3f>(const KeyframeTpl<Vector3f>&,
                                                               const KeyframeTpl<Vector3f>&, float);
template KeyframeTpl<Quaternionf> CalculateInbetweenKey<Quaternionf>(const KeyframeTpl<Quaternionf>&,
                                                                     const KeyframeTpl<Quaternionf>&, float);
template KeyframeTpl<float> CalculateInbetweenKey<float>(const AnimationCurve&, float);
template KeyframeTpl<Vector3f> CalculateInbetweenKey<Vector3f>(const AnimationCurveVec3&, float);
template KeyframeTpl<Quaternionf> CalculateInbetweenKey<Quaternionf>(const AnimationCurveQuat&, float);
template void ClipAnimationCurve<float>(AnimationCurve&, int, int, float);
template void ClipAnimationCurve<Vector3f>(AnimationCurveVec3&, int, int, float);
template void ClipAnimationCurve<Quaternionf>(AnimationCurveQuat&, int, int, float);
template void CombineCurve<Vector3f>(const AnimationCurve&, int, AnimationCurveVec3&);
template void CombineCurve<Quaternionf>(const AnimationCurve&, int, AnimationCurveQuat&);
