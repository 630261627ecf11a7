#pragma once

#include <cstdint>

// A growable block of memory that cooking writes and mesh creation reads back from the start.
// Values are stored as their raw native-order bytes.
class MemoryStream
{
public:
    // With data: reads that caller's block of size bytes and never frees it. With null: allocates
    // size bytes and owns them.
    MemoryStream(uint8_t* data, uint32_t size);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadByte() const;
    uint16_t ReadWord() const;
    uint32_t ReadDword() const;
    float ReadFloat() const;
    double ReadDouble() const;
    // Copies nothing and keeps the position when fewer than length bytes remain.
    void ReadBuffer(void* destination, uint32_t length) const;

    MemoryStream& StoreByte(uint8_t value);
    MemoryStream& StoreWord(uint16_t value);
    MemoryStream& StoreDword(uint32_t value);
    MemoryStream& StoreFloat(float value);
    MemoryStream& StoreDouble(double value);
    MemoryStream& StoreBuffer(const void* source, uint32_t length);

    const uint8_t* GetData() const { return m_Block; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetCapacity() const { return m_Capacity; }
    // A store that overflowed the 32-bit size or could not allocate; later stores are dropped.
    bool HasFailed() const { return m_Failed; }

private:
    bool m_OwnsBlock;
    mutable uint32_t m_ReadPosition;
    uint32_t m_WritePosition;
    uint32_t m_Capacity;
    // Bytes that hold data: the caller's block, or what was stored. Reads stop there, never in
    // uninitialised growth.
    uint32_t m_Length;
    bool m_Failed;
    uint8_t* m_Block;
};
