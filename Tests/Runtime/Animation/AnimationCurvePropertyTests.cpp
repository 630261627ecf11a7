#include "Runtime/Animation/AnimationCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
template<class T>
class CachedEvaluation : public testing::Test
{
};
using CurveValueTypes = testing::Types<float, Vector3f, Quaternionf>;
TYPED_TEST_SUITE(CachedEvaluation, CurveValueTypes);

// The cached polynomial and the direct Hermite form are two roundings of one value. They differ by
// what a rounding of the time moves along the segment (its steepness times the time's last bit) and
// by the polynomial's cancellation on short segments; keys 0.0001 s apart with values +-100 are
// steep, so the bound scales with that.
template<class T>
float Tolerance(const AnimationCurveTpl<T>& curve, float t)
{
    float steepness = 0.0f;
    float largest = 0.0f;
    for (int k = 0; k + 1 < curve.GetKeyCount(); ++k)
    {
        const auto& lhs = curve.GetKey(k);
        const auto& rhs = curve.GetKey(k + 1);
        const float dx = std::max(rhs.time - lhs.time, 0.0001f);
        for (int c = 0; c < CurveValue<T>::kComponents; ++c)
        {
            const float dy = std::fabs(CurveValue<T>::At(rhs.value, c) - CurveValue<T>::At(lhs.value, c));
            steepness = std::max(steepness, 3.0f * dy / dx + std::fabs(CurveValue<T>::At(lhs.outSlope, c)) +
                                                std::fabs(CurveValue<T>::At(rhs.inSlope, c)));
            largest = std::max(largest, std::fabs(CurveValue<T>::At(lhs.value, c)));
        }
    }
    const float timeBit = std::ldexp(1.0f, -22) * (std::fabs(t) + std::fabs(curve.GetKey(0).time) + 1.0f);
    return 1e-4f * (largest + 1.0f) + 8.0f * steepness * timeBit;
}

TYPED_TEST(CachedEvaluation, CachedEvaluateMatchesTheUncachedFormInEveryWrapMode)
{
    using T = TypeParam;
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> bounded(-100.0f, 100.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0;
    for (int round = 0; round < 300; ++round)
    {
        AnimationCurveTpl<T> curve;
        const int keyCount = 2 + static_cast<int>(random() % 6);
        float time = bounded(random) * 0.1f;
        for (int k = 0; k < keyCount; ++k)
        {
            KeyframeTpl<T> key;
            key.time = time;
            for (int c = 0; c < CurveValue<T>::kComponents; ++c)
            {
                CurveValue<T>::At(key.value, c) = bounded(random);
                CurveValue<T>::At(key.inSlope, c) = bounded(random);
                CurveValue<T>::At(key.outSlope, c) = bounded(random);
            }
            curve.AddKey(key);
            // Mostly ordinary gaps, sometimes the least one the cache allows.
            time += random() % 4 == 0 ? 0.0001f + unit(random) * 0.001f : 0.05f + unit(random) * 2.0f;
        }
        const int modes[] = {2, 4, 8};
        curve.SetPreInfinity(modes[random() % 3]);
        curve.SetPostInfinity(modes[random() % 3]);
        const auto [first, last] = curve.GetRange();
        const float length = last - first;
        // Sequential sweeps and random jumps both, so the walk and the binary search are used.
        for (int step = 0; step < 200; ++step)
        {
            const float t = step < 100 ? first - 3.0f * length + static_cast<float>(step) * 0.07f * length
                                       : first + (unit(random) * 8.0f - 4.0f) * length;
            const T cached = curve.Evaluate(t);
            const T direct = curve.EvaluateWithoutCache(t);
            const float tolerance = Tolerance(curve, t);
            for (int c = 0; c < CurveValue<T>::kComponents; ++c)
                ASSERT_NEAR(CurveValue<T>::At(cached, c), CurveValue<T>::At(direct, c), tolerance)
                    << "round " << round << " t " << t << " component " << c;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 300 * 200);
}
} // namespace
