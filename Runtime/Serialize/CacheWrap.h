#pragma once

#include "Runtime/Serialize/CacheBase.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// Cursor over a CacheBase: reads a byte range of the source or writes from a position, one locked block
// at a time. Positions are absolute byte positions in the source. The first out-of-range access is
// reported once; from then on every slow-path read delivers zeros.
class CacheWrap
{
public:
    CacheWrap() = default;
    CacheWrap(const CacheWrap&) = delete;
    CacheWrap& operator=(const CacheWrap&) = delete;
    ~CacheWrap();

    void InitRead(CacheBase& source, int position, int size);
    void InitWrite(CacheBase& source, int position);
    void SetPosition(int position);
    int GetPosition() const { return m_Block * m_CacheSize + static_cast<int>(m_Cursor - m_CacheStart); }

    void Read(void* destination, int size);
    void Write(const void* source, int size);
    void UpdateReadCache(void* destination, int size);
    void UpdateWriteCache(const void* source, int size);

    // Reads one basic value at an absolute position.
    template<class T>
        requires std::is_arithmetic_v<T>
    void Read(T& value, int position);

    void Align4Read();
    void Align4Write();

    // Ends the wrap and returns the position after the last byte.
    int End();

    bool IsReading() const { return m_ReadMode; }
    bool IsErrorReported() const { return m_ErrorReported; }
    CacheBase* GetSource() const { return m_Cacher; }

    // True when `bytes` more bytes can be read from the current position within the range and the
    // source; otherwise reports like an out-of-range read (once) and returns false. Used to refuse
    // stored counts before anything is allocated for them.
    bool CheckReadAvailable(int64_t bytes);

protected:
    template<class T>
    void ReadValue(T& value)
    {
        if (m_Cursor + sizeof(T) <= m_CacheEnd)
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            UpdateReadCache(&value, sizeof(T));
    }

    template<class T>
    void WriteValue(const T& value)
    {
        if (m_Cursor + sizeof(T) <= m_CacheLimit)
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            UpdateWriteCache(&value, sizeof(T));
    }

    void LockCacheBlockBounded();
    void OutOfBoundsError(int64_t position, int64_t size);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_CacheStart = nullptr;
    uint8_t* m_CacheEnd = nullptr;
    uint8_t* m_CacheLimit = nullptr;
    int m_Block = -1;
    int m_CacheSize = 0;
    CacheBase* m_Cacher = nullptr;
    bool m_ReadMode = false;
    int m_RangeStart = 0;
    int m_RangeEnd = 0;
    bool m_ErrorReported = false;
};

template<class T>
    requires std::is_arithmetic_v<T>
void CacheWrap::Read(T& value, int position)
{
    const int64_t offset = static_cast<int64_t>(position) - static_cast<int64_t>(m_Block) * m_CacheSize;
    if (m_Block >= 0 && offset >= 0 && offset + static_cast<int64_t>(sizeof(T)) <= m_CacheEnd - m_CacheStart)
    {
        m_Cursor = m_CacheStart + offset;
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        return;
    }
    SetPosition(position);
    UpdateReadCache(&value, sizeof(T));
}

// Copies a byte range of a source into a buffer block by block, without a wrap and without reports.
// Bytes of the range beyond the source's end are left as they are.
void ReadFileCache(CacheBase& source, void* destination, int position, int size);

// Reverses the eight bytes of the value.
void SwapEndianBytes(uint64_t& value);
