#pragma once

#include "Runtime/Animation/AnimationCurve.h"

#include <initializer_list>

// A float curve of (time, value, inSlope, outSlope) keys, taken in the order given.
inline AnimationCurve MakeCurve(std::initializer_list<KeyframeTpl<float>> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

// A curve of `count` keys half a second apart from `start`, with distinct values and slopes in every
// component.
template<class T>
AnimationCurveTpl<T> MakeSampleCurve(int count, float start)
{
    AnimationCurveTpl<T> curve;
    for (int k = 0; k < count; ++k)
    {
        KeyframeTpl<T> key;
        key.time = start + static_cast<float>(k) * 0.5f;
        for (int c = 0; c < CurveValue<T>::kComponents; ++c)
        {
            CurveValue<T>::At(key.value, c) = static_cast<float>(k * 3 + c) + 0.25f;
            CurveValue<T>::At(key.inSlope, c) = -static_cast<float>(c);
            CurveValue<T>::At(key.outSlope, c) = static_cast<float>(k * c) * 0.125f - 1.0f;
        }
        curve.AddKey(key);
    }
    return curve;
}
