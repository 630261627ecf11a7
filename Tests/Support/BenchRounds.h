#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Interleaved rounds of a comparison: each round times every side once in turn, so that load on the
// machine falls on all of them alike; the median and the minimum of the rounds are reported.

// Nanoseconds per item of one run of the body over that many items.
template <class Body>
double NanosecondsPerItem(Body body, int items)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / items;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}
