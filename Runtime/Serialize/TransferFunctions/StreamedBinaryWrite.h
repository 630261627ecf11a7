/*
 * Writes an object's fields as the sequential binary stream that StreamedBinaryRead<false> reads
 * back: values in transfer order, with no names, framing or byte swapping. Transfer and
 * TransferWithTypeString ignore names and type strings and pass each field to its SerializeTraits,
 * which end in TransferBasicData, the container methods or the typeless pair. Array and map counts
 * go out as int32 before their elements. TransferTypeless and TransferTypelessData are used in
 * that order: the first records where a block starts, the second fills it.
 */
#pragma once

#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

// Writes the sequential stream in native byte order. A byte-swapped stream is never written.
template<bool kSwap>
class StreamedBinaryWrite : public CacheWrap
{
    // Instantiating the writer with kSwap true fails to compile, so ConvertEndianess is always
    // false.
    static_assert(!kSwap, "only the native byte order is written");

public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool ConvertEndianess() { return false; }

    void Init(int flags) { m_Flags = flags; }
    int GetFlags() const { return m_Flags; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, int metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(const T& data)
    {
        // A bool goes out as one byte, 0 or 1, which the reader turns back into a bool.
        if constexpr (std::is_same_v<T, bool>)
            WriteValue(static_cast<uint8_t>(data));
        else
            WriteValue(data);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = 0)
    {
        using Element = typename Container::value_type;
        // The count is written as int32, the width the reader reads back before any element.
        const int32_t count = static_cast<int32_t>(data.size());
        TransferBasicData(count);
        // Plain-run elements go out as one block of count times sizeof(Element) bytes, e.g. 3
        // floats give 12 bytes after the count; other elements go one by one through their traits.
        if constexpr (SerializeTraits<Element>::kIsPlainRun)
        {
            if (count > 0)
                Write(&data[0], static_cast<int>(static_cast<int64_t>(count) * sizeof(Element)));
        }
        else
        {
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
        }
    }

    template<class Container>
    void TransferSTLStyleMap(Container& data, int metaFlags = 0)
    {
        const int32_t count = static_cast<int32_t>(data.size());
        TransferBasicData(count);
        for (auto& element : data)
        {
            // Containers with a mapped_type write each key followed by its value; sets write each
            // element alone.
            if constexpr (requires { typename Container::mapped_type; })
            {
                // The writer only reads the key.
                auto& key = const_cast<typename Container::key_type&>(element.first);
                SerializeTraits<typename Container::key_type>::Transfer(key, *this);
                SerializeTraits<typename Container::mapped_type>::Transfer(element.second, *this);
            }
            else
            {
                // Set elements are const as well; the cast lets them pass through the non-const
                // Transfer signature.
                auto& value = const_cast<typename Container::value_type&>(element);
                SerializeTraits<typename Container::value_type>::Transfer(value, *this);
            }
        }
    }

    // Only the length is written here, and the position just after it is recorded; the data bytes
    // are written later by TransferTypelessData at that position plus offset.
    void TransferTypeless(int32_t* byteSize, int32_t* position, const char* name, int metaFlags = 0)
    {
        TransferBasicData(*byteSize);
        *position = GetPosition();
    }

    void TransferTypelessData(int32_t position, int32_t offset, int32_t byteSize, const void* data, int metaFlags = 0)
    {
        if (data == nullptr)
            return;
        SetPosition(position + offset);
        Write(data, byteSize);
        // Leaves the stream after the block and aligns it, matching the reader's TransferTypeless,
        // which skips the length bytes and then aligns.
        SetPosition(position + offset + byteSize);
        Align4Write();
    }

    void Align() { Align4Write(); }
    void SetVersion(int) {}
    void AddMetaFlag(int) {}

private:
    int m_Flags = 0;
};
