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
