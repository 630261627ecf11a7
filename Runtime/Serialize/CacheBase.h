#pragma once

#include <cstdint>
#include <string>

// A source of fixed-size blocks that a CacheWrap reads or writes through.
class CacheBase
{
public:
    virtual ~CacheBase() = default;

    // Makes the block available: begin of its memory, end of its readable bytes, end of its memory.
    // Returns the number of readable bytes.
    virtual int LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool read) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual void Resize(int size) = 0;
    virtual int GetFileLength() const = 0;
    virtual int GetPhysicalFileLength() const = 0;
    virtual void DirectRead(uint8_t* destination, int position, int size) = 0;
    virtual void DirectWrite(const uint8_t* source, int position, int size) = 0;
    virtual int GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
};
