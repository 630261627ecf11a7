#pragma once

#include <cstddef>
#include <vector>

// Fixed-size blocks handed out from ever larger bubbles: the k-th bubble (from 0) holds
// (k + 1) * blocksPerBubble blocks. Blocks are aligned to the given alignment (a power of two, by
// default alignof(std::max_align_t), at most that) and carry no header.
class MemoryPool
{
public:
    MemoryPool(int blockSize, int blocksPerBubble, const char* name,
               size_t alignment = alignof(std::max_align_t));
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A whole block for any size up to the block size; null (with a report) for more or when out of memory.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Null is ignored.
    void Deallocate(void* block);
    // Frees every bubble; the next allocation starts again with blocksPerBubble blocks.
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetAllocatedCount() const { return m_AllocatedCount; }
    int GetBubbleCount() const { return static_cast<int>(m_Bubbles.size()); }
    // Blocks held by the bubble at index.
    int GetBubbleBlockCount(int index) const;
    const char* GetName() const { return m_Name; }

private:
    void AllocNewBubble();

    int m_BlockSize;
    int m_BlocksPerBubble;
    std::vector<void*> m_Bubbles;
    // Freed blocks, reused first.
    void* m_FreeBlocks = nullptr;
    // The newest bubble's blocks not handed out yet.
    char* m_UntouchedBlocks = nullptr;
    char* m_UntouchedEnd = nullptr;
    int m_AllocatedCount = 0;
    const char* m_Name;
    size_t m_BlockStride;
};
