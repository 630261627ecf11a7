#pragma once

// Replaces the global operator new and delete with ones that count every allocation, for benchmarks
// that must not allocate. Include it in exactly one file of an executable.

#include "Tests/Support/AllocationCount.h"

#include <cstdlib>
#include <new>

// The replacements below pair malloc with free; the compiler cannot tell them from the library's.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
