#pragma once

#include <cstdint>

// The nearest power of two, the larger at a tie. Values past the largest power an int holds (from
// 3 * 2^29 up) give 2^30 and values below 1 give 0, so the result is never negative and no loop
// can run past the int range.
inline int32_t ClosestPowerOfTwo(int32_t value)
{
    if (value <= 0)
        return 0;
    const uint32_t v = static_cast<uint32_t>(value);
    if (v >= 3U << 29)
        return 1 << 30;
    uint32_t upper = v - 1;
    upper |= upper >> 16;
    upper |= upper >> 8;
    upper |= upper >> 4;
    upper |= upper >> 2;
    upper |= upper >> 1;
    upper += 1;
    const uint32_t lower = upper >> 1;
    return static_cast<int32_t>(v - lower < upper - v ? lower : upper);
}
