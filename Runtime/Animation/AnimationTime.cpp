/*
 * Maps an animation time into a clip's (start, end) range by wrap mode. Loop and ping-pong fold
 * the time with RepeatTime, once and clamp forever pin it to the end it passed, and other modes
 * leave it as it is.
 */
#include "Runtime/Animation/AnimationTime.h"

#include <cmath>

namespace
{
constexpr int kWrapOnce = 1;
constexpr int kWrapLoop = 2;
constexpr int kWrapPingPong = 4;
constexpr int kWrapClampForever = 8;
} // namespace

float RepeatTime(float t, float length)
{
    return t - std::floor(t / length) * length;
}

bool IsPlayableRange(std::pair<float, float> range)
{
    return std::isfinite(range.first) && std::isfinite(range.second) && range.second - range.first > 0.0F;
}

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
        // Loop example: range (1, 3) and time 4.5 give 1 + RepeatTime(3.5, 2) = 1 + 1.5 = 2.5.
        return IsPlayableRange(range) && std::isfinite(time) ? start + RepeatTime(time - start, length) : start;
    case kWrapOnce:
    case kWrapClampForever:
        return time > end ? end : start;
    case kWrapPingPong:
        // Ping-pong folds over twice the length: range (0, 2) and time 3 give 2 - |RepeatTime(3,
        // 4) - 2| = 1.
        return IsPlayableRange(range) && std::isfinite(time)
                   ? start + (length - std::abs(RepeatTime(time - start, 2.0F * length) - length))
                   : start;
    default:
        return time;
    }
}
