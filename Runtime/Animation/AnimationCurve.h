#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// The value types a curve interpolates, seen as a few independent floats.
template<class T>
struct CurveValue;

template<>
struct CurveValue<float>
{
    static constexpr int kComponents = 1;
    static constexpr float Zero() { return 0.0f; }
    static float& At(float& value, int) { return value; }
    static float At(const float& value, int) { return value; }
};

template<>
struct CurveValue<Vector3f>
{
    static constexpr int kComponents = 3;
    static constexpr Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
    static float& At(Vector3f& value, int i) { return value[i]; }
    static float At(const Vector3f& value, int i) { return value[i]; }
};

// Quaternion curves treat their values as four numbers: nothing here normalises them.
template<>
struct CurveValue<Quaternionf>
{
    static constexpr int kComponents = 4;
    static constexpr Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
    static float& At(Quaternionf& value, int i) { return value[i]; }
    static float At(const Quaternionf& value, int i) { return value[i]; }
};

// One key of a curve: the value at a time and the slopes (value per second) arriving at and leaving it.
template<class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveValue<T>::Zero();
    T inSlope = CurveValue<T>::Zero();
    T outSlope = CurveValue<T>::Zero();

    static const char* GetTypeString() { return "Keyframe"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }

    friend bool operator<(const KeyframeTpl& a, const KeyframeTpl& b) { return a.time < b.time; }
};

// A key's memory is its stream (floats only, no padding): the plain reader takes a curve's key block
// in one read.
template<class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static_assert(sizeof(KeyframeTpl<T>) == sizeof(float) * (1 + 3 * CurveValue<T>::kComponents));
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = true;
    static constexpr int64_t kMinStreamSize = sizeof(KeyframeTpl<T>);

    template<class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<class T>
class AnimationCurveTpl;

// The cached polynomial at t.
template<class T>
T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float t);

// Keys sorted by time, interpolated by cubic Hermite segments, extended before the first and after the
// last key by a wrap mode (stored codes 0 ping-pong, 1 repeat, 2 clamp). Evaluation keeps the segment
// it used last as a ready polynomial, so most evaluations are one range test and one cubic.
// Every change of keys or wrap modes through the members empties that cache; code that edits m_Curve
// directly calls InvalidateCache itself.
template<class T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using Keys = std::vector<Keyframe>;
    enum WrapMode : int32_t
    {
        kPingPong = 0,
        kRepeat = 1,
        kClamp = 2,
    };

    // The cached segment: index of its left key (the next search's start; -1 for none), its time span
    // and its polynomial in (t - time), highest power first. time = +infinity marks it empty.
    struct Cache
    {
        int32_t index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = 0.0f;
        T coeff[4] = {CurveValue<T>::Zero(), CurveValue<T>::Zero(), CurveValue<T>::Zero(), CurveValue<T>::Zero()};
    };

    static const char* GetTypeString() { return "AnimationCurve"; }

    // Inline where the cached segment holds t: sampling evaluates many curves per frame, and the
    // call would pass a quaternion back split over two registers.
    T Evaluate(float t) const
    {
        if (m_Cache.time < t && t < m_Cache.timeEnd)
            return EvaluateCache<T>(m_Cache, t);
        return EvaluateOutsideCache(t);
    }
    T EvaluateWithoutCache(float t) const;
    float WrapTime(float t) const;
    // Left key of the segment holding t, searched from cache.index; always in 0 .. key count - 2.
    int FindIndex(const Cache& cache, float t) const;
    // -1 unless t lies strictly inside the key range; else the left key of t's segment.
    int FindIndex(float t) const;
    void CalculateCacheData(Cache& cache, int lhsIndex, float timeOffset) const;
    void InvalidateCache();

    std::pair<float, float> GetRange() const;
    std::pair<float, float> GetPlayableRange() const;

    // Index of the inserted key, or -1 when a key has exactly that time.
    int AddKey(const Keyframe& key);
    void RemoveKeys(typename Keys::iterator first, typename Keys::iterator last);
    void Assign(const Keyframe* first, const Keyframe* last);
    void Sort();
    void SwapKeys(Keys& keys);

    // Script wrap modes: 2 loop, 4 ping-pong, anything else clamps.
    void SetPreInfinity(int scriptWrapMode);
    void SetPostInfinity(int scriptWrapMode);
    int GetPreInfinity() const;
    int GetPostInfinity() const;

    // The first key at or after a frame and the last key at or before it, at a sample rate; -1 for none.
    int FindFirstFrame(int frame, float sampleRate) const;
    int FindLastFrame(int frame, float sampleRate) const;

    bool IsValid() const { return m_Curve.size() >= 2; }
    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[static_cast<size_t>(index)]; }
    const Cache& GetCache() const { return m_Cache; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(m_Curve, "m_Curve", "set", kMetaHideInEditor);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaHideInEditor);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaHideInEditor);
        if constexpr (TransferFunction::IsReading())
        {
            // A curve whose bytes ran out is dropped whole rather than played half-read.
            if (transfer.IsErrorReported())
                Keys().swap(m_Curve);
            InvalidateCache();
        }
    }

    mutable Cache m_Cache;
    // Ascending by time; stored data and assigned arrays are taken in the order given.
    Keys m_Curve;
    int32_t m_PreInfinity = kClamp;
    int32_t m_PostInfinity = kClamp;

private:
    // Index of the first key whose time is not less than t (the search every lookup relies on).
    int LowerBound(float t) const;
    int FindKeyBesideFrame(int frame, float sampleRate, bool atOrAfter) const;
    // Evaluate where t lies outside the cached segment: fills the cache for t's segment.
    T EvaluateOutsideCache(float t) const;
};

template<class T>
inline T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    const float dt = t - cache.time;
    return cache.coeff[3] + dt * (cache.coeff[2] + dt * (cache.coeff[1] + dt * cache.coeff[0]));
}

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

// Cubic Hermite form on the normalised position u; m0, m1 are slopes times the segment's duration.
template<class T>
T HermiteInterpolate(float u, const T& p0, const T& m0, const T& m1, const T& p1);

// t wrapped into [0, length), negative t too. A length of 0, or a t that does not fit the wrap,
// gives 0: the start of the range.
float Repeat(float t, float length);

// The frame a time lies on at a sample rate, halves rounded away from zero. A product that is not a
// number gives frame 0; one beyond the int range the nearest int.
int FrameOfTime(float time, float sampleRate);

// Script wrap-mode values to the curve's stored codes and back.
int32_t WrapModeToCurveCode(int scriptWrapMode);
int CurveCodeToWrapMode(int32_t code);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
