#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A number from outside (data files, shader texts, scripts) as an integer, truncated toward zero:
// NaN gives 0 and a value past the integer's range gives the nearer end of it, where a plain cast
// would be undefined.
template <class Int = int>
Int SaturatingCast(double value)
{
    static_assert(std::numeric_limits<Int>::is_integer);
    if (std::isnan(value))
        return 0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    // The first value past the top, exact in a double for every integer up to 64 bits.
    constexpr double pastTop = (static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1)) * 2.0;
    if (value <= lowest)
        return std::numeric_limits<Int>::lowest();
    if (value >= pastTop)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}
