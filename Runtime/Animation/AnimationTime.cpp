#include "Runtime/Animation/AnimationTime.h"

#include <cmath>

namespace
{
constexpr int kWrapOnce = 1;
constexpr int kWrapLoop = 2;
constexpr int kWrapPingPong = 4;
constexpr int kWrapClampForever = 8;

// t minus whole lengths; an empty or unbounded length (a clip of one event, or none) leaves 0.
float Repeat(float t, float length)
{
    if (!(length > 0.0F) || !std::isfinite(length) || !std::isfinite(t))
        return 0.0F;
    return t - std::floor(t / length) * length;
}
} // namespace

float WrapTime(float time, std::pair<float, float> range, int wrapMode)
{
    const float start = range.first;
    const float end = range.second;
    if (!(time > end) && !(time < start))
        return time;
    const float length = end - start;
    switch (wrapMode)
    {
    case kWrapLoop:
        return start + Repeat(time - start, length);
    case kWrapOnce:
    case kWrapClampForever:
        return time > end ? end : start;
    case kWrapPingPong:
        return start + (length - std::abs(Repeat(time - start, 2.0F * length) - length));
    default:
        return time;
    }
}
