#pragma once

#include <atomic>

// Allocations counted by the operator new of CountingNew.h, which one file of an executable includes;
// other files of that executable read the count through this header.
inline std::atomic<long> gAllocations{0};
