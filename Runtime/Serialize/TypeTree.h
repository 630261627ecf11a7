#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// Meta flags carried by transferred fields and stored in type trees.
enum TypeTreeMetaFlags : int32_t
{
    kAlignBytesFlag = 0x4000,
    kAnyChildUsesAlignBytesFlag = 0x8000,
};

// One node of a field layout: a field's type name, name, byte size and flags, with its own fields as
// children in transfer order.
class TypeTree
{
public:
    using TypeTreeList = std::list<TypeTree>; // a list keeps the nodes in place, so father links stay valid

    TypeTree() = default;
    // Copies every field and, deeply, all children (whose fathers are the copies).
    TypeTree(const TypeTree& other);
    // Copies everything but the byte offset and the direct pointer; the copied children get this node
    // as their father.
    TypeTree& operator=(const TypeTree& other);

    TypeTreeList m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    int32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;
};

// An entry of a data file's type table: the stored tree and the one generated from the running class.
class Type
{
public:
    Type() = default;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    void SetOldType(TypeTree* tree);
    void SetNewType(TypeTree* tree);

    const TypeTree* GetOldType() const { return m_OldType.get(); }
    const TypeTree* GetNewType() const { return m_NewType.get(); }
    bool IsStreamCompatible() const { return m_Compatible; }

private:
    void UpdateCompatibility();

    std::unique_ptr<TypeTree> m_OldType;
    std::unique_ptr<TypeTree> m_NewType;
    bool m_Compatible = false;
};

// Reads one stored tree into the empty root node, advancing the cursor past it. The tree may not run
// past `end`, be deeper than 50 levels or have a node with more than 5000 children.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int formatVersion, bool swapBytes);

// Appends the tree in the full node layout (format versions other than 2 and 3), native byte order.
void WriteTypeTree(const TypeTree& tree, std::vector<uint8_t>& out);

// The node reached from the root through field names separated by "."; null when a name is missing.
const TypeTree* FindAttributeInTypeTree(const TypeTree& tree, const std::string& path);

// True when both trees describe byte for byte the same stream.
bool IsStreamedBinaryCompatbile(const TypeTree& a, const TypeTree& b);
