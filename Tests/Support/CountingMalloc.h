#pragma once

// Replaces malloc, calloc, realloc and aligned_alloc (and so operator new) with ones that count a
// thread's allocations while that thread's counting is on, leaving the driver's threads out. Include
// it in exactly one file of an executable.

#include "Tests/Support/AllocationCount.h"

#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

inline thread_local bool tCountingAllocations = false;

inline void CountAllocation()
{
    if (tCountingAllocations)
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}

extern "C" void* malloc(size_t size) noexcept
{
    CountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    CountAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    CountAllocation();
    return __libc_realloc(block, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

// The allocations the function asks for on this thread.
template <typename Function>
long CountAllocations(Function&& function)
{
    tCountingAllocations = true;
    const long before = gAllocations.load();
    function();
    const long counted = gAllocations.load() - before;
    tCountingAllocations = false;
    return counted;
}
