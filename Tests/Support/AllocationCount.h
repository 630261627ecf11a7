#pragma once

#include <atomic>

// The number of allocations so far, counted by the operators of CountingNew.h; other files of the
// same executable read it through this header.
inline std::atomic<long> gAllocations{0};
