#pragma once

#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <new>

// The shared pool for nodes of one size, created on first use and kept for the whole run so that containers
// destroyed during exit can still return their nodes.
template <size_t NodeSize>
struct memory_pool_impl
{
    static MemoryPool& pool()
    {
        static MemoryPool* const sharedPool = new MemoryPool(static_cast<int>(NodeSize), 256, "mempoolalloc");
        return *sharedPool;
    }
};

// Container allocator that takes single nodes from the shared pool of their size; arrays come from the heap.
template <class T>
class memory_pool
{
public:
    using value_type = T;

    memory_pool() noexcept = default;
    template <class U>
    memory_pool(const memory_pool<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "pool blocks are aligned to max_align_t");
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T)));
        void* block = memory_pool_impl<sizeof(T)>::pool().Allocate(sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc(); // as every standard allocator does when memory runs out
        return static_cast<T*>(block);
    }

    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count != 1)
            ::operator delete(pointer);
        else
            memory_pool_impl<sizeof(T)>::pool().Deallocate(pointer);
    }

    template <class U>
    bool operator==(const memory_pool<U>&) const noexcept
    {
        return true;
    }
};
