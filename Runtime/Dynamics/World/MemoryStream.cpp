/*
 * A byte buffer that either reads a caller's block or owns a block from malloc that StoreBuffer
 * grows. Reads and stores keep separate positions, and m_Length keeps reads within bytes that hold
 * data. A store that overflows or cannot allocate sets a flag that drops every later store. The
 * typed Read and Store methods pass sizeof(T) bytes through ReadBuffer and StoreBuffer.
 */
#include "Runtime/Dynamics/World/MemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
constexpr uint32_t kGrowStep = 4096;

template <class T>
T ReadValue(const MemoryStream& stream)
{
    // Value-initialised, so a read past the data returns zero.
    T value{};
    stream.ReadBuffer(&value, sizeof(T));
    return value;
}
} // namespace

MemoryStream::MemoryStream(uint8_t* data, uint32_t size)
    : m_OwnsBlock(data == nullptr), m_ReadPosition(0), m_WritePosition(0), m_Capacity(size),
      m_Length(data == nullptr ? 0 : size), m_Failed(false), m_Block(data)
{
    // An owned block starts with a length of 0, so nothing can be read from it until something is
    // stored.
    if (data == nullptr && size != 0)
    {
        m_Block = static_cast<uint8_t*>(std::malloc(size));
        if (m_Block == nullptr)
        {
            // On an allocation failure, the stream fails at once, and every store is dropped.
            m_Capacity = 0;
            m_Failed = true;
        }
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBlock)
        std::free(m_Block);
}

void MemoryStream::ReadBuffer(void* destination, uint32_t length) const
{
    // Written as a subtraction so that position plus length cannot wrap around.
    if (length > m_Length || m_ReadPosition > m_Length - length)
        return;
    if (length != 0)
        std::memcpy(destination, m_Block + m_ReadPosition, length);
    m_ReadPosition += length;
}

uint8_t MemoryStream::ReadByte() const
{
    return ReadValue<uint8_t>(*this);
}

uint16_t MemoryStream::ReadWord() const
{
    return ReadValue<uint16_t>(*this);
}

uint32_t MemoryStream::ReadDword() const
{
    return ReadValue<uint32_t>(*this);
}

float MemoryStream::ReadFloat() const
{
    return ReadValue<float>(*this);
}

double MemoryStream::ReadDouble() const
{
    return ReadValue<double>(*this);
}

MemoryStream& MemoryStream::StoreBuffer(const void* source, uint32_t length)
{
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    if (m_Failed || length > kMax - m_WritePosition)
    {
        m_Failed = true;
        return *this;
    }
    // Reaching the capacity exactly grows too.
    if (m_WritePosition + length >= m_Capacity)
    {
        // For example, with capacity 4096 and a write position of 4000, a 200-byte store adds 4096
        // to give 8192, while a 10000-byte store adds 20000.
        const uint64_t extra = length <= kGrowStep ? kGrowStep : uint64_t{length} * 2;
        const uint64_t capacity = uint64_t{m_Capacity} + extra;
        // A capacity past the 32-bit limit fails like an allocation failure.
        uint8_t* block = capacity > kMax ? nullptr : static_cast<uint8_t*>(std::malloc(capacity));
        if (block == nullptr)
        {
            m_Failed = true;
            return *this;
        }
        if (m_WritePosition != 0)
            std::memcpy(block, m_Block, m_WritePosition);
        // A caller's block is never freed, even after the stream moves to its own.
        if (m_OwnsBlock)
            std::free(m_Block);
        m_Block = block;
        m_OwnsBlock = true;
        m_Capacity = static_cast<uint32_t>(capacity);
        // Growth copies only what was written: the caller's unread tail is not carried over.
        m_Length = std::min(m_Length, m_WritePosition);
    }
    if (length != 0)
        std::memcpy(m_Block + m_WritePosition, source, length);
    m_WritePosition += length;
    // Stores into the middle of existing data leave the length as it was.
    m_Length = std::max(m_Length, m_WritePosition);
    return *this;
}

MemoryStream& MemoryStream::StoreByte(uint8_t value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreWord(uint16_t value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreDword(uint32_t value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreFloat(float value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreDouble(double value)
{
    return StoreBuffer(&value, sizeof(value));
}
