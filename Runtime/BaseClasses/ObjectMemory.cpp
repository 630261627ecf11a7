#include "Runtime/BaseClasses/ObjectMemory.h"

#include "Runtime/Utilities/MemoryPool.h"

#include <array>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIK_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVIK_OBJECT_MEMORY_FROM_HEAP 1
#endif

namespace
{
// A pooled block would stay reachable through its pool, hiding a leaked object from the leak
// checker, and a freed block is reused at once: the sanitized build keeps one heap block per object.
#if defined(TAVIK_OBJECT_MEMORY_FROM_HEAP)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Size classes step by 8 bytes. A class whose stride is a multiple of 16 hands out 16-byte
// aligned blocks; any other serves only sizes that are not multiples of 16, whose types need at most 8.
constexpr std::size_t kSizeClassStep = 8;
// Objects above this size are rare (managers, cameras) and come from the heap.
constexpr std::size_t kLargestPooledSize = 1024;
// The first bubble of a pool holds about this many bytes; later ones grow by as much each.
constexpr std::size_t kBubbleBytes = 16 * 1024;

std::size_t SizeClass(std::size_t size)
{
    return (size + kSizeClassStep - 1) / kSizeClassStep;
}

// Created on first use and never freed: objects destroyed while the process exits still return
// their blocks.
std::array<MemoryPool*, kLargestPooledSize / kSizeClassStep + 1>& Pools()
{
    static std::array<MemoryPool*, kLargestPooledSize / kSizeClassStep + 1> pools{};
    return pools;
}

MemoryPool* FindPool(std::size_t size)
{
    return size <= kLargestPooledSize ? Pools()[SizeClass(size)] : nullptr;
}
} // namespace

void* AllocateObjectMemory(std::size_t size)
{
    if (!kPooled || size > kLargestPooledSize)
        return ::operator new(size);
    MemoryPool*& pool = Pools()[SizeClass(size)];
    if (pool == nullptr)
    {
        const std::size_t blockSize = SizeClass(size) * kSizeClassStep;
        pool = new MemoryPool(static_cast<int>(blockSize), static_cast<int>(kBubbleBytes / blockSize + 1), "Object",
                              kSizeClassStep);
    }
    void* block = pool->Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void FreeObjectMemory(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr)
        return;
    if (!kPooled || size > kLargestPooledSize)
    {
        ::operator delete(memory, size);
        return;
    }
    Pools()[SizeClass(size)]->Deallocate(memory);
}

bool ObjectMemoryIsPooled()
{
    return kPooled;
}

int GetPooledObjectCount(std::size_t size)
{
    const MemoryPool* pool = FindPool(size);
    return pool != nullptr ? pool->GetAllocatedCount() : 0;
}

int GetObjectPoolBubbleCount(std::size_t size)
{
    const MemoryPool* pool = FindPool(size);
    return pool != nullptr ? pool->GetBubbleCount() : 0;
}
