/*
 * Implements the disk-backed read source and the process-wide table of open files that it reads
 * through. Each FileCacherRead keeps loaded blocks in a map keyed by block index, each with a lock
 * count and a use stamp. LockCacheBlock loads a missing block, zero-filled past the file's end.
 * Locking at the maximum, or unlocking while above it, evicts the least recently used unlocked
 * block. Every disk read first calls gOpenFilesCache.OpenCached, which holds at most five File
 * objects open and closes the least recently used one to make room, so a closed file is reopened
 * on its next read.
 */
#include "Runtime/Serialize/FileCache.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

OpenFilesCache gOpenFilesCache;

namespace
{
// The file name handed to the fatal reports below.
const char* const kFileCacheFile = "Runtime/Serialize/FileCache";
}

// The counter advances on every call, hit or miss, so stamps keep increasing. A file already in a
// slot only gets a fresh stamp and is not reopened. Otherwise the slot with the smallest stamp is
// taken, the first one on ties. Empty slots carry stamp 0, so they fill first. Example: stamps {3,
// 7, 0, 5, 6} pick slot 2.
void OpenFilesCache::OpenCached(File& file, const std::string& path)
{
    ++m_UseCounter;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_Files[slot] == &file)
        {
            m_TimeStamps[slot] = m_UseCounter;
            return;
        }
    }
    int oldest = 0;
    for (int slot = 1; slot < kSlotCount; ++slot)
    {
        if (m_TimeStamps[slot] < m_TimeStamps[oldest])
            oldest = slot;
    }
    // The evicted File is closed before its slot is reused; its owner reopens it here on its next
    // read.
    if (m_Files[oldest] != nullptr)
        m_Files[oldest]->Close();
    m_Files[oldest] = &file;
    m_TimeStamps[oldest] = m_UseCounter;
    file.Open(path, File::kReadPermission);
}

// Scans every slot instead of stopping at the first match. Resetting the stamp to 0 makes the
// freed slot the first choice on the next miss.
void OpenFilesCache::Forget(File& file)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_Files[slot] == &file)
        {
            file.Close();
            m_Files[slot] = nullptr;
            m_TimeStamps[slot] = 0;
        }
    }
}

bool OpenFilesCache::IsCached(const File& file) const
{
    return std::find(std::begin(m_Files), std::end(m_Files), &file) != std::end(m_Files);
}

// The path is made absolute once. The length is taken at construction and not refreshed; blocks
// and DirectRead work from that size.
FileCacherRead::FileCacherRead(const std::string& path, int cacheSize, int maxCacheBlocks)
    : m_CacheSize(cacheSize), m_MaxCacheBlocks(maxCacheBlocks), m_Path(PathToAbsolutePath(path))
{
    m_FileSize = ::GetFileLength(m_Path);
}

FileCacherRead::~FileCacherRead()
{
    // Leaves no pointer to this File in the shared table once the source is gone.
    gOpenFilesCache.Forget(m_File);
}

// The file may have been closed for another source since the last read, so it is reopened through
// the shared table first. A negative result from Read counts as zero bytes read, and the whole
// range is zeroed.
void FileCacherRead::ReadFromFile(uint8_t* destination, int position, int size)
{
    gOpenFilesCache.OpenCached(m_File, m_Path);
    const int read = m_File.Read(position, destination, size);
    // What could not be read stays zero.
    if (read < size)
        std::memset(destination + std::max(read, 0), 0, size - std::max(read, 0));
}

int FileCacherRead::LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool)
{
    const int64_t start = static_cast<int64_t>(block) * m_CacheSize;
    // The bytes of this block that lie inside the file, clamped to 0..cache size. Example: cache
    // size 4096 and file size 10000; block 2 starts at 8192 and gets 1808 bytes, block 3 gets 0.
    const int readable = static_cast<int>(std::clamp<int64_t>(m_FileSize - start, 0, m_CacheSize));
    auto found = m_Cache.find(block);
    if (found == m_Cache.end())
    {
        // Room is made before inserting. If every block is locked, nothing is freed and the map
        // grows past the maximum.
        if (static_cast<int>(m_Cache.size()) >= m_MaxCacheBlocks)
            FreeSingleCache();
        CacheBlock cached;
        // Value-initialised to zeros, so bytes past the file's end, and blocks never read, are
        // zero.
        cached.data.reset(new uint8_t[m_CacheSize]());
        cached.block = block;
        // Negative blocks and blocks past the end stay all-zero entries without touching the file.
        if (block >= 0 && readable > 0)
            ReadFromFile(cached.data.get(), static_cast<int>(start), readable);
        found = m_Cache.emplace(block, std::move(cached)).first;
    }
    CacheBlock& cached = found->second;
    // Each lock refreshes the stamp that eviction compares.
    cached.timeStamp = ++m_UseCounter;
    ++cached.lockCount;
    *begin = cached.data.get();
    *end = *begin + (block >= 0 ? readable : 0);
    *limit = *begin + m_CacheSize;
    // The limit spans the whole block, while end stops at the valid bytes; that valid count is
    // returned.
    return static_cast<int>(*end - *begin);
}

// Unknown blocks and blocks that are not locked are ignored. A block evicts something here only
// when the map is above the maximum, which happens when locks kept FreeSingleCache from freeing
// earlier.
void FileCacherRead::UnlockCacheBlock(int block)
{
    const auto found = m_Cache.find(block);
    if (found == m_Cache.end() || found->second.lockCount == 0)
        return;
    --found->second.lockCount;
    if (found->second.lockCount == 0 && static_cast<int>(m_Cache.size()) > m_MaxCacheBlocks)
        FreeSingleCache();
}

// A linear scan for the unlocked block with the smallest stamp; returns false when every block is
// locked.
bool FileCacherRead::FreeSingleCache()
{
    auto oldest = m_Cache.end();
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it)
    {
        if (it->second.lockCount == 0 && (oldest == m_Cache.end() || it->second.timeStamp < oldest->second.timeStamp))
            oldest = it;
    }
    if (oldest == m_Cache.end())
        return false;
    m_Cache.erase(oldest);
    return true;
}

void FileCacherRead::DirectRead(uint8_t* destination, int position, int size)
{
    // A range reaching past the recorded file size is reported as fatal before any read.
    if (static_cast<int64_t>(m_FileSize) - position < size)
        DebugStringToFile("m_FileSize - position < size", 0, kFileCacheFile, 152, kLogModeFatal);
    if (size <= 0)
        return;
    ReadFromFile(destination, position, size);
}

// This source has a fixed size, so any resize request is reported as fatal.
void FileCacherRead::Resize(int)
{
    DebugStringToFile("Never to be called", 0, kFileCacheFile, 249, kLogModeFatal);
}
