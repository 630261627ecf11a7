#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <span>

// Half the time one of the edge values, else a float of random bits (NaNs, infinities and denormals
// among them).
inline float EdgeOrRandomBits(std::mt19937& random, std::span<const float> edges)
{
    if (random() % 2 == 0)
        return edges[random() % edges.size()];
    const uint32_t bits = static_cast<uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
