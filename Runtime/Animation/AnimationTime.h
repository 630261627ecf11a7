#pragma once

#include <utility>

// A time inside the range (start, end) by the script wrap mode: 2 loop, 1 once and 8 clamp forever
// stop at the ends, 4 ping-pong; any other mode leaves the time as it is.
float WrapTime(float time, std::pair<float, float> range, int wrapMode);
