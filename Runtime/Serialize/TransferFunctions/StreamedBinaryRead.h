#pragma once

#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/ResizeTrimmed.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <algorithm>
#include <cstdint>

// Reads the sequential stream: values in transfer order with no names or framing, in native byte order
// (kSwap false) or in the other byte order, reversing every value (kSwap true).
template<bool kSwap>
class StreamedBinaryRead : public CacheWrap
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianess() { return kSwap; }

    void SetFlags(int flags) { m_Flags = flags; }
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
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A C++ bool holding any byte but 0 or 1 is undefined behaviour: the stored byte is read as
            // a byte and any non-zero value becomes true.
            uint8_t byte = 0;
            ReadValue(byte);
            data = byte != 0;
        }
        else
        {
            ReadValue(data);
            if constexpr (kSwap && sizeof(T) > 1)
                SwapBytes(data);
        }
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = 0);

    template<class Container>
    void TransferSTLStyleMap(Container& data, int metaFlags = 0);

    void TransferTypeless(int32_t* byteSize, int32_t* position, const char* name, int metaFlags = 0);
    void TransferTypelessData(int32_t position, int32_t offset, int32_t byteSize, void* data, int metaFlags = 0);

    void ReadDirect(void* destination, int size) { Read(destination, size); }

    void Align() { Align4Read(); }
    void SetVersion(int) {}
    void AddMetaFlag(int) {}

    template<class T>
    static void SwapBytes(T& value)
    {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&value);
        std::reverse(bytes, bytes + sizeof(T));
    }

private:
    // Reads a stored count and checks that `count` elements of at least `elementSize` bytes fit in
    // what is left; a count that cannot is reported and read as 0.
    int32_t ReadCount(int64_t elementSize)
    {
        int32_t count = 0;
        TransferBasicData(count);
        if (!CheckReadAvailable(static_cast<int64_t>(count) * elementSize))
            return 0;
        return count;
    }

    int m_Flags = 0;
};

template<bool kSwap>
template<class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleArray(Container& data, int)
{
    using Element = typename Container::value_type;
    const int32_t count = ReadCount(MinElementStreamSize<Element>());
    resize_trimmed(data, static_cast<size_t>(count));
    if constexpr (SerializeTraits<Element>::kIsPlainRun && (!kSwap || sizeof(Element) == 1))
    {
        if (count > 0)
            Read(&data[0], static_cast<int>(static_cast<int64_t>(count) * sizeof(Element)));
    }
    else
    {
        for (Element& element : data)
            SerializeTraits<Element>::Transfer(element, *this);
    }
}

template<bool kSwap>
template<class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleMap(Container& data, int)
{
    using Element = typename NonConstContainerValueType<Container>::type;
    const int32_t count = ReadCount(MinElementStreamSize<Element>());
    data.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Element element{};
        SerializeTraits<Element>::Transfer(element, *this);
        data.insert(element);
    }
}

template<bool kSwap>
void StreamedBinaryRead<kSwap>::TransferTypeless(int32_t* byteSize, int32_t* position, const char*, int)
{
    int32_t length = 0;
    TransferBasicData(length);
    *position = GetPosition();
    if (!CheckReadAvailable(length))
        length = 0;
    *byteSize = length;
    SetPosition(*position + length);
    Align4Read();
}

template<bool kSwap>
void StreamedBinaryRead<kSwap>::TransferTypelessData(int32_t position, int32_t offset, int32_t byteSize, void* data, int)
{
    if (data == nullptr)
        return;
    const int resume = GetPosition();
    SetPosition(position + offset);
    Read(data, byteSize);
    SetPosition(resume);
}
