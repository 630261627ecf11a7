#pragma once

#include <cstdint>

// A growable byte store: a chain of blocks of doubling size, so stored data never moves while the
// array grows, copied into one contiguous buffer once at the end (Collapse).
class CustomArray
{
public:
    // Given initial data, firstBlockSize bytes of it fill the first block, which still counts as empty.
    explicit CustomArray(uint32_t firstBlockSize, const void* initialData = nullptr);
    ~CustomArray();
    CustomArray(const CustomArray&) = delete;
    CustomArray& operator=(const CustomArray&) = delete;

    // Values are appended in the machine's byte order, unaligned, after flushing pending bits.
    CustomArray& Store(uint32_t value);
    CustomArray& Store(uint16_t value);
    // The first bit of a byte lands in its most significant position.
    CustomArray& StoreBit(bool bit);

    // All stored bytes in one piece: copied into destination when given, else into a buffer the
    // array owns until the next Collapse (null when nothing was stored).
    void* Collapse(void* destination = nullptr);

    struct CustomCell
    {
        CustomCell* m_Next;
        uint8_t* m_Data;
        uint32_t m_Used;
        uint32_t m_Capacity;
    };

    CustomCell* m_CurrentCell;
    CustomCell* m_FirstCell;
    uint8_t* m_Collapsed;
    void* m_LastAddress;
    uint8_t m_BitCount;
    uint8_t m_BitBuffer;

private:
    CustomCell* NewBlock(CustomCell* previous, uint32_t size);
    void StoreBytes(const void* bytes, uint32_t size);
    void FlushBits();
};
