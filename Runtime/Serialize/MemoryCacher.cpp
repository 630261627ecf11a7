/*
 * Implements the growable in-memory source. Locked blocks are views straight into the caller's
 * vector. m_Length holds the stream's logical size apart from the vector's size; only Resize
 * changes it.
 */
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>
#include <cstring>

int MemoryCacher::LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool read)
{
    // Negative blocks are treated as block 0. A write lock grows the vector, zero-filled, to hold
    // the whole block. Example: a write lock of block 3 needs 1024 bytes.
    const int64_t start = static_cast<int64_t>(std::max(block, 0)) * kBlockSize;
    if (!read && static_cast<int64_t>(m_Bytes->size()) < start + kBlockSize)
        m_Bytes->resize(start + kBlockSize, 0);
    ++m_LockCount;
    // Reached only when reading.
    if (static_cast<int64_t>(m_Bytes->size()) < start + kBlockSize)
    {
        // A block the vector does not hold in full (reading): a view of the bytes it does hold,
        // with no room to write.
        const int64_t available = std::max<int64_t>(static_cast<int64_t>(m_Bytes->size()) - start, 0);
        *begin = m_Bytes->data() + std::min<int64_t>(start, m_Bytes->size());
        *end = *begin + std::clamp<int64_t>(m_Length - start, 0, available);
        *limit = *begin + available;
        return static_cast<int>(*end - *begin);
    }
    *begin = m_Bytes->data() + start;
    *end = *begin + std::clamp<int64_t>(m_Length - start, 0, kBlockSize);
    *limit = *begin + kBlockSize;
    // End stops at m_Length, so bytes written past the logical length read as absent until Resize.
    return static_cast<int>(*end - *begin);
}

void MemoryCacher::Resize(int size)
{
    // Negative sizes become 0. The vector is trimmed or zero-extended to match.
    m_Length = std::max(size, 0);
    m_Bytes->resize(m_Length, 0);
}

void MemoryCacher::DirectRead(uint8_t* destination, int position, int size)
{
    // Reads out of range leave the destination untouched. Bounds use the vector's size, not
    // m_Length.
    if (position < 0 || size <= 0 || static_cast<int64_t>(position) + size > static_cast<int64_t>(m_Bytes->size()))
        return;
    std::memcpy(destination, m_Bytes->data() + position, size);
}

void MemoryCacher::DirectWrite(const uint8_t* source, int position, int size)
{
    if (position < 0 || size <= 0)
        return;
    // Grows the vector but leaves m_Length as it was.
    if (static_cast<int64_t>(m_Bytes->size()) < static_cast<int64_t>(position) + size)
        m_Bytes->resize(static_cast<size_t>(position) + size, 0);
    std::memcpy(m_Bytes->data() + position, source, size);
}
