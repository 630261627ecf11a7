#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>

// Builds the type tree of the transferred fields; touches no data.
class ProxyTransfer
{
public:
    // objectStart and objectSize give the extent of the object whose fields are transferred, so nodes
    // of fields inside it get their byte offsets; objectStart may be null.
    ProxyTransfer(TypeTree& tree, int flags, const void* objectStart, int objectSize);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianess() { return false; }
    int GetFlags() const { return m_Flags; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        TransferWithTypeString(data, name, GetValueTypeString(data), metaFlags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, int metaFlags = 0)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_ActiveFather->m_ByteSize = sizeof(T);
        else
            SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = 0)
    {
        BeginArrayTransfer("Array", "Array", metaFlags);
        typename Container::value_type sample{};
        Transfer(sample, "data", 0);
        EndArrayTransfer();
    }

    // An array whose "data" node is described from the given element rather than a default one (the
    // element's type name or fields depend on the element).
    template<class Element>
    void TransferSTLStyleArrayWithElement(Element& prototype, int metaFlags = 0)
    {
        BeginArrayTransfer("Array", "Array", metaFlags);
        Transfer(prototype, "data", 0);
        EndArrayTransfer();
    }

    template<class Container>
    void TransferSTLStyleMap(Container& data, int metaFlags = 0)
    {
        BeginArrayTransfer("Array", "Array", metaFlags);
        typename NonConstContainerValueType<Container>::type sample{};
        Transfer(sample, "data", 0);
        EndArrayTransfer();
    }

    void TransferTypeless(int32_t* byteSize, int32_t* position, const char* name, int metaFlags = 0);
    void TransferTypelessData(int32_t, int32_t, int32_t, const void*, int = 0) {}

    void BeginTransfer(const char* name, const char* typeName, const void* address, int metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, int metaFlags);
    void EndArrayTransfer();

    void Align();
    void SetVersion(int version);
    // Adds meta flags to the current node (the value types mark their own node this way); fields that
    // begin after it inherit them.
    void AddMetaFlag(int metaFlags);

private:
    TypeTree& m_Tree;
    TypeTree* m_ActiveFather = nullptr;
    int m_Flags;
    const uint8_t* m_ObjectStart;
    int m_ObjectSize;
    int m_NextIndex = 0;
};
