#include "Runtime/Utilities/Prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr size_t kSmallestPrefaultedBlock = 64 * 1024;
}

bool PrefaultForWriting(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (data == nullptr || bytes < kSmallestPrefaultedBlock)
        return false;
    // The pages that hold the block, from the one of its first byte to the one of its last. A refusal
    // (an older kernel, no memory left just now) leaves them to fault in as they are written.
    const uintptr_t pageMask = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1;
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~pageMask;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes + pageMask) & ~pageMask;
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}
