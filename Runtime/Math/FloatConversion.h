/*
 * Computes floor(f) as an int from the float's sign, exponent and mantissa bits.
 */
#pragma once

#include <cstdint>
#include <cstring>

// The greatest integer not above f, computed from the float's bits. f must lie within the int range.
inline int FloorfToInt(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;

    // Magnitude below 1 gives 0, or -1 for negative values other than -0.
    if (exponent < 0)
        return negative && (bits & 0x7FFFFFFF) != 0 ? -1 : 0;

    uint32_t integerPart;
    bool hasFraction;
    if (exponent >= 23)
    {
        integerPart = exponent - 23 < 8 ? mantissa << (exponent - 23) : 0x80000000U;
        hasFraction = false;
    }
    else
    {
        integerPart = mantissa >> (23 - exponent);
        hasFraction = (mantissa & ((1U << (23 - exponent)) - 1)) != 0;
    }
    if (!negative)
        return static_cast<int>(integerPart);
    const int64_t whole = -static_cast<int64_t>(integerPart);
    // Negative values with a fraction step down one. Example: -2.5 has integer part 2 and a
    // fraction, giving -3.
    return static_cast<int>(hasFraction ? whole - 1 : whole);
}
