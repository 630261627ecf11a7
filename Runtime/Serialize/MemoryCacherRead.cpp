#include "Runtime/Serialize/MemoryCacherRead.h"

#include <algorithm>
#include <cstring>

int MemoryCacherRead::LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool)
{
    // Blocks outside the memory are empty views at its end, so nothing outside it is ever touched.
    const int64_t start = std::clamp<int64_t>(static_cast<int64_t>(block) * kBlockSize, 0, m_Size);
    const int64_t readable = std::min<int64_t>(kBlockSize, m_Size - start);
    uint8_t* const data = const_cast<uint8_t*>(m_Data);
    *begin = data + start;
    *end = *begin + readable;
    *limit = *begin + kBlockSize;
    return static_cast<int>(readable);
}

void MemoryCacherRead::DirectRead(uint8_t* destination, int position, int size)
{
    if (position < 0 || size <= 0 || static_cast<int64_t>(position) + size > m_Size)
        return;
    std::memcpy(destination, m_Data + position, size);
}
