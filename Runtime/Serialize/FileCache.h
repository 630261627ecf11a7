#pragma once

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Utilities/File.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Read-only source over a file on disk: keeps up to a maximum of blocks in memory (more only while
// more are locked) and evicts the least recently used unlocked one. The file is opened on first use
// through the shared cache of open files.
class FileCacherRead : public CacheBase
{
public:
    struct CacheBlock
    {
        std::unique_ptr<uint8_t[]> data;
        int block = 0;
        int lockCount = 0;
        uint32_t timeStamp = 0;
    };

    FileCacherRead(const std::string& path, int cacheSize, int maxCacheBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    int LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool read) override;
    void UnlockCacheBlock(int block) override;
    void Resize(int size) override;
    int GetFileLength() const override { return m_FileSize; }
    int GetPhysicalFileLength() const override { return m_FileSize; }
    void DirectRead(uint8_t* destination, int position, int size) override;
    void DirectWrite(const uint8_t*, int, int) override {}
    int GetCacheSize() const override { return m_CacheSize; }
    std::string GetPathName() const override { return m_Path; }

    int GetCachedBlockCount() const { return static_cast<int>(m_Cache.size()); }
    bool IsBlockCached(int block) const { return m_Cache.count(block) != 0; }
    const File& GetFile() const { return m_File; }

private:
    bool FreeSingleCache();
    void ReadFromFile(uint8_t* destination, int position, int size);

    std::map<int, CacheBlock> m_Cache;
    int m_CacheSize;
    int m_MaxCacheBlocks;
    int m_FileSize;
    uint32_t m_UseCounter = 0;
    std::string m_Path;
    File m_File;
};

// The files that disk sources hold open: at most five; the least recently used is closed first.
struct OpenFilesCache
{
    static constexpr int kSlotCount = 5;

    // Marks the file as used, opening it for reading in a slot when it is not open there.
    void OpenCached(File& file, const std::string& path);
    // Closes the file and frees its slot when it holds one.
    void Forget(File& file);
    bool IsCached(const File& file) const;

    File* m_Files[kSlotCount] = {};
    uint32_t m_TimeStamps[kSlotCount] = {};
    uint32_t m_UseCounter = 0;
};

extern OpenFilesCache gOpenFilesCache;
