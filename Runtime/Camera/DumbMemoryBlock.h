#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// A growable byte block. Records inside it are held by offset: an Allocate may move the bytes.
class DumbMemoryBlock
{
public:
    DumbMemoryBlock() = default;
    ~DumbMemoryBlock() { std::free(m_Data); }
    DumbMemoryBlock(const DumbMemoryBlock&) = delete;
    DumbMemoryBlock& operator=(const DumbMemoryBlock&) = delete;

    // n more bytes at the end; grows to twice the capacity, or twice the used size + n when that
    // is still too small.
    void* Allocate(size_t n)
    {
        if (m_Used + n > m_Capacity)
        {
            size_t capacity = m_Capacity * 2;
            if (capacity < m_Used + n)
                capacity = m_Used * 2 + n;
            void* data = std::realloc(m_Data, capacity);
            if (data == nullptr)
                throw std::bad_alloc();
            m_Data = static_cast<unsigned char*>(data);
            m_Capacity = capacity;
        }
        void* result = m_Data + m_Used;
        m_Used += n;
        return result;
    }
    template <class T>
    T& At(size_t offset)
    {
        return *reinterpret_cast<T*>(m_Data + offset);
    }

    const unsigned char* GetData() const { return m_Data; }
    size_t GetUsed() const { return m_Used; }
    // Only ever shrinks back to an earlier used size.
    void SetUsed(size_t used) { m_Used = used; }
    size_t GetCapacity() const { return m_Capacity; }

private:
    unsigned char* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Used = 0;
};
