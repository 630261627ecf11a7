/*
 * Declares a source that copies and owns nothing: the caller's memory must outlive it. Locking is
 * pointer arithmetic alone, so the unlock, resize and write hooks do nothing.
 */
#pragma once

#include "Runtime/Serialize/CacheBase.h"

// Read-only source over memory owned by the caller; its blocks are 4096-byte views into that memory.
class MemoryCacherRead : public CacheBase
{
public:
    static constexpr int kBlockSize = 4096;

    MemoryCacherRead(const uint8_t* data, int size) : m_Data(data), m_Size(size) {}

    int LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool read) override;
    void UnlockCacheBlock(int) override {}
    void Resize(int) override {}
    int GetFileLength() const override { return m_Size; }
    int GetPhysicalFileLength() const override { return m_Size; }
    void DirectRead(uint8_t* destination, int position, int size) override;
    void DirectWrite(const uint8_t*, int, int) override {}
    // Block n starts at n * 4096 bytes into the memory.
    int GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "none"; }

private:
    const uint8_t* m_Data;
    int m_Size;
};
