#pragma once

#include "Runtime/Serialize/CacheBase.h"

#include <vector>

// Read and write source over a byte vector owned by the caller, in 256-byte blocks. Writing grows the
// vector block by block; ending a write trims it to the stream's length.
class MemoryCacher : public CacheBase
{
public:
    static constexpr int kBlockSize = 256;

    explicit MemoryCacher(std::vector<uint8_t>& bytes)
        : m_Bytes(&bytes), m_Length(static_cast<int>(bytes.size()))
    {
    }

    int LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool read) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    void Resize(int size) override;
    int GetFileLength() const override { return m_Length; }
    int GetPhysicalFileLength() const override { return m_Length; }
    void DirectRead(uint8_t* destination, int position, int size) override;
    void DirectWrite(const uint8_t* source, int position, int size) override;
    int GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }

    int GetLockCount() const { return m_LockCount; }

private:
    std::vector<uint8_t>* m_Bytes;
    int m_Length;
    int m_LockCount = 0;
};
