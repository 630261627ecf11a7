#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Writers and readers for tests: an object's stored tree and native stream, and reading them back
// through a stored tree.
template<class T>
TypeTree GenerateTree(T& object)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &object, sizeof(T));
    proxy.Transfer(object, "Base");
    return tree;
}

template<class T>
std::vector<uint8_t> WriteStream(T& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacher cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.InitWrite(cacher, 0);
    SerializeTraits<T>::Transfer(object, writer);
    writer.End();
    return bytes;
}

// Reads the object through the stored tree from the whole buffer; returns whether the stacks ended
// balanced.
template<class T>
bool SafeRead(T& object, const TypeTree& stored, const std::vector<uint8_t>& bytes, int flags = 0,
              const dynamic_bitset* mask = nullptr, SafeReadMatchCache* matches = nullptr)
{
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), mask, flags, matches);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    reader.TransferWithTypeString(object, "Base", T::GetTypeString());
    reader.End();
    return reader.IsStackEmpty();
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int value : values)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// The first node named `name`, searched depth-first; null when there is none.
inline TypeTree* FindNode(TypeTree& tree, const std::string& name)
{
    if (tree.m_Name == name)
        return &tree;
    for (TypeTree& child : tree.m_Children)
    {
        if (TypeTree* found = FindNode(child, name))
            return found;
    }
    return nullptr;
}
