/*
 * Serves fixed-size blocks in a set order. Freed blocks come first, from a free list threaded
 * through the blocks themselves. Next comes the untouched tail of the newest bubble. A new, larger
 * bubble is malloc'd only when both are empty. Each bubble begins with a header unit holding its
 * byte size, which GetBubbleBlockCount reads back, and DeallocateAll frees every bubble at once.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t kAlignment = alignof(std::max_align_t);
// The bubble's byte size is stored first; the header takes a whole alignment unit so blocks stay aligned.
constexpr size_t kBubbleHeaderSize = kAlignment;

size_t RoundUpToAlignment(size_t size, size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

void* NextFreeBlock(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void SetNextFreeBlock(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}
} // namespace

// A block is at least pointer-sized because a freed block stores the next free link. The stride
// rounds the block size up to the alignment clamped between pointer size and max_align_t, so size
// 20 with alignment 16 gives stride 32. m_BlockStride is declared last, so m_BlockSize is already
// set when the stride is computed.
MemoryPool::MemoryPool(int blockSize, int blocksPerBubble, const char* name, size_t alignment)
    : m_BlockSize(blockSize < static_cast<int>(sizeof(void*)) ? static_cast<int>(sizeof(void*)) : blockSize),
      m_BlocksPerBubble(blocksPerBubble < 1 ? 1 : blocksPerBubble),
      m_Name(name),
      m_BlockStride(
          RoundUpToAlignment(static_cast<size_t>(m_BlockSize), std::clamp(alignment, sizeof(void*), kAlignment)))
{
    AllocNewBubble();
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

int MemoryPool::GetBubbleBlockCount(int index) const
{
    size_t byteSize;
    std::memcpy(&byteSize, m_Bubbles[static_cast<size_t>(index)], sizeof(byteSize));
    return static_cast<int>(byteSize / m_BlockStride);
}

void MemoryPool::AllocNewBubble()
{
    // Bubble k, counted from 0, holds (k + 1) * blocksPerBubble blocks; with 32 per bubble that is
    // 32, 64, 96 and so on.
    const size_t blockCount = (m_Bubbles.size() + 1) * static_cast<size_t>(m_BlocksPerBubble);
    const size_t byteSize = blockCount * m_BlockStride;
    char* bubble = static_cast<char*>(std::malloc(kBubbleHeaderSize + byteSize));
    // On failure the untouched range stays empty, and Allocate reports this as out of memory.
    if (bubble == nullptr)
        return;
    std::memcpy(bubble, &byteSize, sizeof(byteSize));
    m_Bubbles.push_back(bubble);

    // Blocks are handed out in address order as they are needed: a bubble's pages are touched only
    // once its blocks are used.
    m_UntouchedBlocks = bubble + kBubbleHeaderSize;
    m_UntouchedEnd = m_UntouchedBlocks + byteSize;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        DebugStringToFile("requested larger amount than block size!", 0, "Runtime/Utilities/MemoryPool", 76,
                          kLogModeError);
        return nullptr;
    }
    void* block = m_FreeBlocks;
    if (block != nullptr)
    {
        m_FreeBlocks = NextFreeBlock(block);
    }
    else
    {
        if (m_UntouchedBlocks == m_UntouchedEnd)
        {
            AllocNewBubble();
            if (m_UntouchedBlocks == m_UntouchedEnd)
            {
                DebugStringToFile("out of memory!", 0, "Runtime/Utilities/MemoryPool", 86, kLogModeError);
                return nullptr;
            }
        }
        block = m_UntouchedBlocks;
        m_UntouchedBlocks += m_BlockStride;
    }
    ++m_AllocatedCount;
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    --m_AllocatedCount;
    // The link is copied into the block's first bytes, so the most recently freed block is the
    // next one handed out.
    SetNextFreeBlock(block, m_FreeBlocks);
    m_FreeBlocks = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        std::free(bubble);
    m_Bubbles.clear();
    m_AllocatedCount = 0;
    m_FreeBlocks = nullptr;
    m_UntouchedBlocks = nullptr;
    m_UntouchedEnd = nullptr;
}
