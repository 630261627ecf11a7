/*
 * Evaluates keyframed curves of floats, three-component vectors and quaternions, and keeps their
 * keys and wrap modes. Evaluate (inline in the header) reuses the cached cubic when t lies inside
 * its span. On a miss, EvaluateOutsideCache picks the wrap handling, FindIndex finds the segment
 * starting from the cached index, and CalculateCacheData turns that Hermite segment into
 * power-form coefficients. Stepped components are then flattened. EvaluateWithoutCache wraps the
 * time and interpolates directly, without writing the cache. Every member that changes keys or
 * wrap modes calls InvalidateCache, so an old polynomial is never evaluated against new keys.
 */
#include "Runtime/Animation/AnimationCurve.h"

#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
// Serves two roles: an infinite slope marks a step, and an infinite m_Cache.time marks the cache
// as empty, because `time < t` is then false for every t.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Shorter segments are cached as if they lasted this long, so the polynomial stays finite.
constexpr float kMinCachedSegment = 0.0001f;
// How far back a clamp before the first key reaches from the time that filled it.
constexpr float kPreClampSpan = 1000.0f;

// A slope of +infinity holds one side's value over the segment (per component); quaternion curves
// have no steps. Returns false when no component steps.
template<class T>
bool StepComponent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int c, float& value)
{
    if constexpr (std::is_same_v<T, Quaternionf>)
        return false;
    else
    {
        // The left key's out-slope is tested first, so when both slopes are infinite the right
        // key's value is held.
        if (CurveValue<T>::At(lhs.outSlope, c) == kInfinity)
        {
            value = CurveValue<T>::At(rhs.value, c);
            return true;
        }
        if (CurveValue<T>::At(rhs.inSlope, c) == kInfinity)
        {
            value = CurveValue<T>::At(lhs.value, c);
            return true;
        }
        return false;
    }
}

// Flattens the stepped components of a cached segment to their held value.
template<class T>
void SetupStepped(T* coeff, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    for (int c = 0; c < CurveValue<T>::kComponents; ++c)
    {
        float held;
        if (!StepComponent(lhs, rhs, c, held))
            continue;
        // Zeroing the three higher powers leaves coeff[3] as a constant, so EvaluateCache returns
        // the held value for every t in the span.
        CurveValue<T>::At(coeff[0], c) = 0.0f;
        CurveValue<T>::At(coeff[1], c) = 0.0f;
        CurveValue<T>::At(coeff[2], c) = 0.0f;
        CurveValue<T>::At(coeff[3], c) = held;
    }
}
} // namespace

float Repeat(float t, float length)
{
    // Example: t = 7, length = 3 gives turns 2.33, floor 2, result 1; t = -1 gives floor -1,
    // result 2. Length 0 makes turns infinite or NaN, and the negated `<` also rejects NaN.
    const float turns = t / length;
    // A zero span or a time beyond the int range has no repetition to land in.
    if (!(std::fabs(turns) < 2147483648.0f))
        return 0.0f;
    return t - static_cast<float>(FloorfToInt(turns)) * length;
}

// Script 2 maps to kRepeat (1) and 4 to kPingPong (0); every other value is stored as kClamp (2).
int32_t WrapModeToCurveCode(int scriptWrapMode)
{
    if (scriptWrapMode == 2)
        return AnimationCurve::kRepeat;
    if (scriptWrapMode == 4)
        return AnimationCurve::kPingPong;
    return AnimationCurve::kClamp;
}

// Clamp, and any code that is not repeat or ping-pong, reads back as 8, so a clamp set from script
// value 1 reads back as 8.
int CurveCodeToWrapMode(int32_t code)
{
    if (code == AnimationCurve::kRepeat)
        return 2;
    if (code == AnimationCurve::kPingPong)
        return 4;
    return 8;
}

int FrameOfTime(float time, float sampleRate)
{
    const float x = time * sampleRate;
    if (std::isnan(x))
        return 0;
    // The saturation happens before the cast, because converting an out-of-range float to int is
    // undefined behaviour.
    if (x >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    // Example: 1.5 gives static_cast<int>(2.0) = 2, and -1.5 gives -static_cast<int>(2.0) = -2.
    return x > 0.0f ? static_cast<int>(x + 0.5f) : -static_cast<int>(0.5f - x);
}

template<class T>
T HermiteInterpolate(float u, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float a = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float b = u3 - 2.0f * u2 + u;
    const float c = u3 - u2;
    const float d = -2.0f * u3 + 3.0f * u2;
    // At u = 0 the weights are a = 1 and b = c = d = 0, giving p0; at u = 1 they are d = 1 and the
    // rest 0, giving p1.
    return a * p0 + b * m0 + c * m1 + d * p1;
}

template<class T>
int AnimationCurveTpl<T>::LowerBound(float t) const
{
    // Needs m_Curve sorted by time; it returns the key count when every key is earlier than t.
    const auto found = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                                        [](const Keyframe& key, float probe) { return key.time < probe; });
    return static_cast<int>(found - m_Curve.begin());
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float length = last - first;
    int32_t mode;
    float end;
    if (t < first)
    {
        mode = m_PreInfinity;
        end = first;
    }
    else if (t > last)
    {
        mode = m_PostInfinity;
        end = last;
    }
    else
        return t;
    // Clamp returns the end key's time, so evaluation holds that key's value.
    if (mode == kClamp)
        return end;
    // Reflects over a period of twice the length. With keys 0..2: t = 3 gives Repeat 3, then 2 -
    // |3 - 2| = 1; t = 5 gives Repeat 1, then 2 - |1 - 2| = 1.
    if (mode == kPingPong)
        return first + (length - std::fabs(Repeat(t - first, length * 2.0f) - length));
    return first + Repeat(t - first, length);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t) const
{
    const int n = GetKeyCount();
    const int i = cache.index;
    // A walk of at most three keys from the cached segment before any binary search.
    if (i >= 0 && i < n)
    {
        // The forward walk runs only when at least three keys follow i, and it returns i + k for
        // the first boundary that lies after t. If none does, it falls through to the binary
        // search.
        if (t > m_Curve[i].time)
        {
            if (i + 3 < n)
                for (int k = 0; k < 3; ++k)
                    if (t < m_Curve[i + k + 1].time)
                        return i + k;
        }
        else if (i >= 3)
        {
            // Entered when t is at or before key i; it returns the nearest of the three earlier
            // keys that lies strictly before t.
            for (int k = 1; k <= 3; ++k)
                if (t > m_Curve[i - k].time)
                    return i - k;
        }
    }
    // Clamped to 0 .. n - 2, so out-of-range times get an end segment. With 5 keys, a t past the
    // end gives LowerBound 5, then 4, then 3; a t before the start gives -1, then 0. The function
    // needs at least two keys.
    return std::max(std::min(LowerBound(t) - 1, n - 2), 0);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    // t equal to either end key's time also gives -1.
    if (m_Curve.empty() || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    return std::max(std::min(LowerBound(t) - 1, GetKeyCount() - 2), 0);
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhsIndex, float timeOffset) const
{
    const Keyframe& lhs = m_Curve[lhsIndex];
    const Keyframe& rhs = m_Curve[lhsIndex + 1];
    cache.index = lhsIndex;
    // timeOffset moves the span into the repetition that holds t, so a later hit evaluates the
    // absolute t without wrapping it again.
    cache.time = timeOffset + lhs.time;
    cache.timeEnd = timeOffset + rhs.time;

    float dx = rhs.time - lhs.time;
    // Keeps the divisions finite for keys that share a time. The polynomial then reaches rhs.value
    // at dt = 0.0001, while timeEnd still uses the real rhs.time.
    if (dx < kMinCachedSegment)
        dx = kMinCachedSegment;
    const T dy = rhs.value - lhs.value;
    const T m1 = lhs.outSlope * dx;
    const T m2 = rhs.inSlope * dx;
    const float d = 1.0f / (dx * dx);
    // The powers of dt are in seconds. Example: keys (0, 0, slope 0) and (2, 4, slope 0) give dy =
    // 4 and d = 0.25, so coeff[0] = -1 and coeff[1] = 3. Then p(1) = 2 and p(2) = 4 = rhs.value.
    cache.coeff[0] = d * (m1 + m2 - dy - dy) / dx;
    cache.coeff[1] = d * (dy + dy + dy - m1 - m1 - m2);
    cache.coeff[2] = lhs.outSlope;
    cache.coeff[3] = lhs.value;
    SetupStepped(cache.coeff, lhs, rhs);
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    // An infinite start fails Evaluate's range test for every t, including +infinity and NaN.
    // Index 0 makes the next search start from the first key.
    m_Cache.time = kInfinity;
    m_Cache.index = 0;
}

template<class T>
T AnimationCurveTpl<T>::EvaluateOutsideCache(float t) const
{
    // No segment to cache: nothing, or one value everywhere.
    if (m_Curve.size() < 2)
        return m_Curve.empty() ? CurveValue<T>::Zero() : m_Curve.front().value;

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    // Here t is outside the keys. At exactly first or last, t takes the else branch and is
    // evaluated through the end segment's polynomial.
    if (t > last || t < first)
    {
        const bool after = t > last;
        const int32_t mode = after ? m_PostInfinity : m_PreInfinity;
        if (mode == kClamp)
        {
            const T held = EvaluateWithoutCache(after ? last : first);
            // A span reaching back from -infinity would make the polynomial NaN at every later hit.
            if (after || std::isfinite(t))
            {
                // Post-clamp caches the span (last, +infinity). Pre-clamp caches (t - 1000,
                // first), so later calls a little earlier than t still hit.
                m_Cache.time = after ? last : t - kPreClampSpan;
                m_Cache.timeEnd = after ? kInfinity : first;
                m_Cache.coeff[0] = m_Cache.coeff[1] = m_Cache.coeff[2] = CurveValue<T>::Zero();
                m_Cache.coeff[3] = held;
            }
            // The constant itself: at an infinite t the polynomial is NaN.
            return held;
        }
        // Ping-pong, and any code other than the three, is evaluated fresh on every call and never
        // cached.
        if (mode != kRepeat)
            return EvaluateWithoutCache(t);
        const float wrapped = first + Repeat(t - first, last - first);
        // The offset is a whole number of lengths. With keys 0..2 and t = 5, wrapped is 1 and
        // offset is 4, so the segment's span is cached shifted by 4.
        const float offset = t - wrapped;
        // A time too far out for its repetition evaluates where the wrap put it.
        if (!std::isfinite(offset))
            return EvaluateWithoutCache(wrapped);
        CalculateCacheData(m_Cache, FindIndex(m_Cache, wrapped), offset);
    }
    else
        CalculateCacheData(m_Cache, FindIndex(m_Cache, t), 0.0f);
    // Times that hit a span edge exactly miss the strict test in Evaluate next time and rebuild
    // the same segment.
    return EvaluateCache<T>(m_Cache, t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    if (m_Curve.size() < 2)
        return m_Curve.empty() ? CurveValue<T>::Zero() : m_Curve.front().value;
    const float wrapped = WrapTime(t);
    // m_Cache only seeds the search here; FindIndex takes it by const reference and this path
    // writes nothing.
    const int i = FindIndex(m_Cache, wrapped);
    const Keyframe& lhs = m_Curve[i];
    const Keyframe& rhs = m_Curve[i + 1];
    const float dx = rhs.time - lhs.time;
    // Keys sharing a time give their left key.
    const float u = dx != 0.0f ? (wrapped - lhs.time) / dx : 0.0f;
    // Unlike the cached path, there is no minimum segment length, so u and the slope terms use the
    // real dx.
    T result = HermiteInterpolate(u, lhs.value, lhs.outSlope * dx, rhs.inSlope * dx, rhs.value);
    // Infinite slopes step here as they do in the cached polynomial.
    for (int c = 0; c < CurveValue<T>::kComponents; ++c)
    {
        float held;
        if (StepComponent(lhs, rhs, c, held))
            CurveValue<T>::At(result, c) = held;
    }
    return result;
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The empty range is inverted, so a min/max union with it leaves the other range unchanged.
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetPlayableRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    // A side that does not clamp goes on forever, so it is reported as infinite.
    return {m_PreInfinity == kClamp ? m_Curve.front().time : -kInfinity,
            m_PostInfinity == kClamp ? m_Curve.back().time : kInfinity};
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    // The cache is emptied even when the key is rejected.
    InvalidateCache();
    const int at = LowerBound(key.time);
    // Only an exact time match is rejected; keys a hair apart are both kept.
    if (at < GetKeyCount() && m_Curve[at].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + at, key);
    return at;
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(typename Keys::iterator first, typename Keys::iterator last)
{
    InvalidateCache();
    m_Curve.erase(first, last);
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    m_Curve.assign(first, last);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::Sort()
{
    // Orders by time alone through operator<, and std::sort is not stable, so the relative order
    // of keys that share a time is unspecified.
    std::sort(m_Curve.begin(), m_Curve.end());
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SwapKeys(Keys& keys)
{
    m_Curve.swap(keys);
    InvalidateCache();
}

// The key found by time, else the one before it, provided it lies on the wanted side of the frame.
template<class T>
int AnimationCurveTpl<T>::FindKeyBesideFrame(int frame, float sampleRate, bool atOrAfter) const
{
    // The comparison is done in frame numbers, because a key's time rounded to a frame can differ
    // from frame / sampleRate.
    const int n = GetKeyCount();
    const auto onSide = [&](int k) {
        const int keyFrame = FrameOfTime(m_Curve[k].time, sampleRate);
        return atOrAfter ? keyFrame >= frame : keyFrame <= frame;
    };
    const int k = LowerBound(static_cast<float>(frame) / sampleRate);
    if (k == n)
        return n > 0 && onSide(n - 1) ? n - 1 : -1;
    if (onSide(k))
        return k;
    // With k = 0 this tests key 0 again, so a key 0 on the wrong side gives -1.
    const int j = std::max(k - 1, 0);
    return onSide(j) ? j : -1;
}

template<class T>
int AnimationCurveTpl<T>::FindFirstFrame(int frame, float sampleRate) const
{
    return FindKeyBesideFrame(frame, sampleRate, true);
}

template<class T>
int AnimationCurveTpl<T>::FindLastFrame(int frame, float sampleRate) const
{
    return FindKeyBesideFrame(frame, sampleRate, false);
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int scriptWrapMode)
{
    // Cached clamp and repeat spans depend on the mode, so changing it must empty the cache.
    m_PreInfinity = WrapModeToCurveCode(scriptWrapMode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int scriptWrapMode)
{
    m_PostInfinity = WrapModeToCurveCode(scriptWrapMode);
    InvalidateCache();
}

template<class T>
int AnimationCurveTpl<T>::GetPreInfinity() const
{
    return CurveCodeToWrapMode(m_PreInfinity);
}

template<class T>
int AnimationCurveTpl<T>::GetPostInfinity() const
{
    return CurveCodeToWrapMode(m_PostInfinity);
}

// These explicit instantiations pair with the header's extern template declarations, so the three
// curve types are compiled here only.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

template float HermiteInterpolate<float>(float, const float&, const float&, const float&, const float&);
template Vector3f HermiteInterpolate<Vector3f>(float, const Vector3f&, const Vector3f&, const Vector3f&, const Vector3f&);
template Quaternionf HermiteInterpolate<Quaternionf>(float, const Quaternionf&, const Quaternionf&, const Quaternionf&,
                                                     const Quaternionf&);
