/*
 * Appends bytes and bits to a singly linked chain of heap blocks, each new block at least double
 * the last, and joins them in order into one buffer on Collapse. Whole values go through
 * StoreBytes, which opens a block whenever the current one lacks room. Bits collect in a one-byte
 * buffer that is padded and written before any whole value or collapse.
 */
#include "Runtime/Filters/Mesh/CustomArray.h"

#include <algorithm>
#include <cstring>

CustomArray::CustomArray(uint32_t firstBlockSize, const void* initialData)
    : m_CurrentCell(nullptr), m_FirstCell(nullptr), m_Collapsed(nullptr), m_LastAddress(nullptr), m_BitCount(0),
      m_BitBuffer(0)
{
    m_FirstCell = NewBlock(nullptr, firstBlockSize);
    m_CurrentCell = m_FirstCell;
    m_LastAddress = m_FirstCell->m_Data;
    // The copied bytes are not counted in m_Used, so Collapse skips them and the first stores
    // overwrite them.
    if (initialData != nullptr && firstBlockSize > 0)
        std::memcpy(m_FirstCell->m_Data, initialData, firstBlockSize);
}

CustomArray::~CustomArray()
{
    delete[] m_Collapsed;
    CustomCell* cell = m_FirstCell;
    while (cell != nullptr)
    {
        CustomCell* next = cell->m_Next;
        delete[] cell->m_Data;
        delete cell;
        cell = next;
    }
}

CustomArray::CustomCell* CustomArray::NewBlock(CustomCell* previous, uint32_t size)
{
    // Doubling; never smaller than the value that needs the block (a tiny first block).
    const uint32_t capacity = previous != nullptr ? std::max(previous->m_Capacity * 2, size) : size;
    auto* cell = new CustomCell{nullptr, new uint8_t[capacity], 0, capacity};
    if (previous != nullptr)
        previous->m_Next = cell;
    return cell;
}

void CustomArray::StoreBytes(const void* bytes, uint32_t size)
{
    // If a 16-byte block holds 14 bytes, storing 4 bytes opens a 32-byte block and the 2 spare
    // bytes stay unused, so a value never spans two blocks.
    if (m_CurrentCell->m_Capacity - m_CurrentCell->m_Used < size)
        m_CurrentCell = NewBlock(m_CurrentCell, size);
    uint8_t* address = m_CurrentCell->m_Data + m_CurrentCell->m_Used;
    std::memcpy(address, bytes, size);
    m_LastAddress = address;
    m_CurrentCell->m_Used += size;
}

void CustomArray::FlushBits()
{
    // The partial byte is padded with zero bits: after bits 1, 0, 1, five zeros follow and the
    // stored byte is 0xA0.
    while (m_BitCount != 0)
        StoreBit(false);
}

CustomArray& CustomArray::Store(uint32_t value)
{
    FlushBits();
    StoreBytes(&value, sizeof(value));
    return *this;
}

CustomArray& CustomArray::Store(uint16_t value)
{
    FlushBits();
    StoreBytes(&value, sizeof(value));
    return *this;
}

CustomArray& CustomArray::StoreBit(bool bit)
{
    m_BitBuffer = static_cast<uint8_t>((m_BitBuffer << 1) | (bit ? 1 : 0));
    if (++m_BitCount == 8)
    {
        m_BitCount = 0;
        StoreBytes(&m_BitBuffer, 1);
        m_BitBuffer = 0;
    }
    return *this;
}

void* CustomArray::Collapse(void* destination)
{
    FlushBits();
    if (destination == nullptr)
    {
        delete[] m_Collapsed;
        m_Collapsed = nullptr;
        uint64_t total = 0;
        for (const CustomCell* cell = m_FirstCell; cell != nullptr; cell = cell->m_Next)
            total += cell->m_Used;
        if (total == 0)
            return nullptr;
        m_Collapsed = new uint8_t[total];
        destination = m_Collapsed;
    }
    uint8_t* write = static_cast<uint8_t*>(destination);
    for (const CustomCell* cell = m_FirstCell; cell != nullptr; cell = cell->m_Next)
    {
        if (cell->m_Used > 0)
            std::memcpy(write, cell->m_Data, cell->m_Used);
        write += cell->m_Used;
    }
    return destination;
}
