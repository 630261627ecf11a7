#pragma once

#include <utility>

// t minus whole lengths: t - floor(t / length) * length.
float RepeatTime(float t, float length);

// A range with a finite, positive length; only such a range can be wrapped or counted in passes.
bool IsPlayableRange(std::pair<float, float> range);

// A time inside the range (start, end) by the script wrap mode: 2 loop, 1 once and 8 clamp forever
// stop at the ends, 4 ping-pong; any other mode leaves the time as it is. A range that is not
// playable wraps to its start.
float WrapTime(float time, std::pair<float, float> range, int wrapMode);
