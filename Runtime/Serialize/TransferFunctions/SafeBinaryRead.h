#pragma once

#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/ResizeTrimmed.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/SafeReadMatchCache.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

class dynamic_bitset;
class SafeBinaryRead;

// Reads a stored basic value at the reader's current field and stores it, converted, at `data`.
using ConversionFunction = bool (*)(void* data, SafeBinaryRead& transfer);

// Reads data laid out by a stored type tree that may differ from the fields the class asks for today:
// every requested field is looked up by name among the stored fields of the enclosing field, stored
// fields nobody asks for are skipped, and missing fields keep their values. Positions come from the
// stored tree alone.
class SafeBinaryRead : public CacheWrap
{
public:
    enum BeginResult
    {
        kNotFound = 0,
        kMatchesType = 1,
        kFastPathMatchesType = 2,
        kNeedConversion = -1,
    };

    struct StackedInfo
    {
        const TypeTree* type;
        const char* currentTypeName;
        int32_t bytePosition;
        int32_t version;
        int32_t cachedBytePosition;
        TypeTree::TypeTreeList::const_iterator cachedIterator;
        // The cached iterator's place among the children (kept when a match cache is in use).
        int32_t cachedIndex = 0;
    };

    struct ArrayPositionInfo
    {
        int32_t arrayPosition = 0;
        int32_t cachedBytePosition = -1;
        int32_t cachedArrayPosition = 0x7FFFFFFF;
    };

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    bool ConvertEndianess() const { return (m_Flags & kSwapEndianess) != 0; }
    int GetFlags() const { return m_Flags; }

    // Reads the object stored at [position, position + size) through the stored tree. The caller then
    // initialises the cursor with InitRead. A match cache, when given, keeps which stored field answers
    // each requested one across every object read through the same stored tree.
    void Init(const TypeTree* oldBase, int position, int size, const dynamic_bitset* fieldMask, int flags,
              SafeReadMatchCache* matches = nullptr);
    // Reads the parent's current field on its own, with its stored type, through the parent's source.
    void Init(const SafeBinaryRead& parent);

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        TransferWithTypeString(data, name, GetValueTypeString(data), metaFlags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, int metaFlags = 0)
    {
        ReadField(data, name, typeName);
    }

    template<class T>
    void TransferBasicData(T& data);

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = 0);

    template<class Container>
    void TransferSTLStyleMap(Container& data, int metaFlags = 0);

    void TransferTypeless(int32_t* byteSize, int32_t* position, const char* name, int metaFlags = 0);
    void TransferTypelessData(int32_t position, int32_t offset, int32_t byteSize, void* data, int metaFlags = 0);

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count);
    void EndArrayTransfer();

    void Align() {}
    void AddMetaFlag(int) {}
    void SetVersion(int version) { m_CurrentStackInfo->version = version; }
    bool IsCurrentVersion() const { return m_CurrentStackInfo->version == m_CurrentStackInfo->type->m_Version; }
    bool IsOldVersion(int version) const { return m_CurrentStackInfo->type->m_Version == version; }
    bool CompareVersion(int version) const { return m_CurrentStackInfo->type->m_Version == version; }

    bool ShouldOverride(int index) const;

    // The stored field the reader stands on, or null outside any field.
    const TypeTree* GetActiveOldTypeTree() const { return m_CurrentStackInfo != nullptr ? m_CurrentStackInfo->type : nullptr; }
    bool IsStackEmpty() const { return m_StackInfo.empty() && m_PositionInArray.empty(); }

    // Registries shared by every reader; names are kept as pointers and must stay valid for the run.
    static void RegisterConverter(const char* oldType, const char* newType, ConversionFunction converter);
    static void RegisterAllowTypeNameConversion(const char* oldTypeName, const char* newTypeName);
    static void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);

    static ConversionFunction FindConverter(const char* oldType, const char* newType);
    static bool AllowTypeNameConversion(const char* oldType, const char* newType);

    // Moves a position past one stored field without reading its values (only the counts of arrays
    // that cannot be skipped by size are read).
    int Walk(const TypeTree& type, int position);

private:
    template<class T>
    bool ReadField(T& data, const char* name, const char* typeName);

    template<class T>
    void ReadFieldValue(T& data)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    StackedInfo& PushLevel(const TypeTree& type, const char* typeName, int position);
    void SetupCurrentLevel(int position);
    bool FindChild(const char* name, TypeTree::TypeTreeList::const_iterator& found, int& position);
    // FindChild through the match cache: the same child, position and walks over stored fields that
    // read, without walking plain fixed-size fields one by one or comparing names again.
    bool FindChildThroughCache(const char* name, TypeTree::TypeTreeList::const_iterator& found, int& position,
                               int& foundIndex);
    int WalkChildren(const SafeReadMatchCache::Node& node, int from, int to, int position);
    int ElementPosition(const TypeTree& element, int dataPosition);
    // Position just past the current level's cached child (after an array's "size": its first element).
    int PositionAfterCachedChild();
    // Refuses a stored count whose elements, each at least `elementSize` bytes, cannot fit between
    // `position` and the end of what may be read; reports like an out-of-range read.
    bool CountFits(int position, int64_t count, int64_t elementSize);

    int32_t m_BaseBytePosition = 0;
    int32_t m_BaseByteSize = 0;
    const TypeTree* m_OldBaseType = nullptr;
    StackedInfo* m_CurrentStackInfo = nullptr;
    ArrayPositionInfo* m_CurrentPositionInArray = nullptr;
    std::vector<StackedInfo> m_StackInfo;
    std::vector<ArrayPositionInfo> m_PositionInArray;
    int m_Flags = 0;
    const dynamic_bitset* m_FieldMask = nullptr;
    SafeReadMatchCache* m_Matches = nullptr;
};

// The fewest bytes one stored value of this node takes in the stream (alignment only adds), used to
// bound stored counts by the bytes left.
int64_t StoredSizeLowerBound(const TypeTree& type);

template<class T>
bool SafeBinaryRead::ReadField(T& data, const char* name, const char* typeName)
{
    ConversionFunction converter = nullptr;
    const int result = BeginTransfer(name, typeName, &converter);
    if (result == kNotFound)
        return false;
    if (result > 0)
        ReadFieldValue(data);
    else if (converter != nullptr)
        converter(&data, *this);
    EndTransfer();
    return true;
}

template<class T>
void SafeBinaryRead::TransferBasicData(T& data)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        uint8_t byte = 0;
        Read(byte, m_CurrentStackInfo->bytePosition);
        data = byte != 0;
    }
    else
    {
        Read(data, m_CurrentStackInfo->bytePosition);
        if (ConvertEndianess() && sizeof(T) > 1)
        {
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&data);
            std::reverse(bytes, bytes + sizeof(T));
        }
    }
}

template<class Container>
void SafeBinaryRead::TransferSTLStyleArray(Container& data, int)
{
    using Element = typename Container::value_type;
    int32_t count = static_cast<int32_t>(data.size());
    if (!BeginArrayTransfer("Array", "Array", count))
        return;

    resize_trimmed(data, static_cast<size_t>(count));
    if (count != 0)
    {
        const char* const elementType = GetValueTypeString(*data.begin());
        const int result = BeginTransfer("data", elementType, nullptr);
        if (result == kFastPathMatchesType)
        {
            const int64_t byteSize = m_CurrentStackInfo->type->m_ByteSize;
            const int64_t start = m_CurrentStackInfo->bytePosition;
            m_CurrentPositionInArray->arrayPosition = 0;
            for (Element& element : data)
            {
                const int64_t position = start + byteSize * m_CurrentPositionInArray->arrayPosition;
                SetupCurrentLevel(static_cast<int>(std::min<int64_t>(position, INT32_MAX)));
                ++m_CurrentPositionInArray->arrayPosition;
                ReadFieldValue(element);
            }
            EndTransfer();
        }
        else if (result != kNotFound)
        {
            EndTransfer();
            m_CurrentPositionInArray->arrayPosition = 0;
            for (Element& element : data)
                ReadField(element, "data", elementType);
        }
    }
    EndArrayTransfer();
}

template<class Container>
void SafeBinaryRead::TransferSTLStyleMap(Container& data, int)
{
    using Element = typename NonConstContainerValueType<Container>::type;
    int32_t count = static_cast<int32_t>(data.size());
    if (!BeginArrayTransfer("Array", "Array", count))
        return;

    data.clear();
    Element element{};
    for (int32_t i = 0; i < count; ++i)
    {
        ReadField(element, "data", SerializeTraits<Element>::GetTypeString());
        data.insert(element);
    }
    EndArrayTransfer();
}
