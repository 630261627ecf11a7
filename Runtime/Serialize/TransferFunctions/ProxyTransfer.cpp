/*
 * Builds a TypeTree by being driven through an object's transfer functions without touching any
 * data. Each BeginTransfer either fills the root or appends a child under m_ActiveFather and makes
 * it the active node; EndTransfer steps back to the father and adds the child's byte size to it.
 * Nodes are numbered in the order they are visited. Arrays and typeless data mark their node -1
 * (variable size), and that -1 spreads up to every ancestor.
 */
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"

#include "Runtime/Serialize/TransferFlags.h"

ProxyTransfer::ProxyTransfer(TypeTree& tree, int flags, const void* objectStart, int objectSize)
    : m_Tree(tree), m_Flags(flags), m_ObjectStart(static_cast<const uint8_t*>(objectStart)), m_ObjectSize(objectSize)
{
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, const void* address, int metaFlags)
{
    TypeTree* node;
    if (m_ActiveFather == nullptr)
    {
        node = &m_Tree;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_ActiveFather->m_Children.emplace_back();
        node->m_Father = m_ActiveFather;
        // A child inherits its father's meta flags, except the aligned-child bit, which is set
        // only through Align and EndTransfer.
        node->m_MetaFlag = (metaFlags | m_ActiveFather->m_MetaFlag) & ~kAnyChildUsesAlignBytesFlag;
        node->m_IsArray = 0;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // An unindexed node gets -1 and does not use up a number, so the nodes after it keep
    // consecutive indices.
    if ((node->m_MetaFlag & kMetaUnindexed) != 0 && (m_Flags & kIgnoreUnindexedProperties) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    const uint8_t* const data = static_cast<const uint8_t*>(address);
    // Only fields whose address lies inside the object get a byte offset; others keep the offset
    // they already have.
    if (m_ObjectStart != nullptr && data != nullptr && data >= m_ObjectStart && data < m_ObjectStart + m_ObjectSize)
        node->m_ByteOffset = static_cast<int32_t>(data - m_ObjectStart);
    node->m_DirectPtr = const_cast<void*>(address);
    m_ActiveFather = node;
}

void ProxyTransfer::EndTransfer()
{
    TypeTree* const child = m_ActiveFather;
    m_ActiveFather = child->m_Father;
    if (m_ActiveFather == nullptr)
        return;
    // Sizes add up, with -1 absorbing: a father of 8 plus a child of 4 becomes 12, and a father of
    // 8 plus a child of -1 becomes -1.
    if (m_ActiveFather->m_ByteSize == -1 || child->m_ByteSize == -1)
        m_ActiveFather->m_ByteSize = -1;
    else
        m_ActiveFather->m_ByteSize += child->m_ByteSize;
    // The aligned-child bit moves up one level on each EndTransfer, so it reaches every ancestor.
    if ((child->m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        m_ActiveFather->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, int metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_ActiveFather->m_IsArray = 1;
    int32_t size = 0;
    // An array node always gets a "size" SInt32 child first; the caller then adds the "data"
    // element child before EndArrayTransfer.
    TransferWithTypeString(size, "size", "SInt32", 0);
}

void ProxyTransfer::EndArrayTransfer()
{
    // The size is set to -1 before stepping back, so the father also becomes variable-sized.
    m_ActiveFather->m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::TransferTypeless(int32_t*, int32_t*, const char* name, int metaFlags)
{
    // Typeless data is described as an array with a size child and a UInt8 data child, then
    // aligned like other arrays.
    BeginTransfer(name, "TypelessData", nullptr, metaFlags);
    m_ActiveFather->m_IsArray = 1;
    int32_t size = 0;
    TransferWithTypeString(size, "size", "SInt32", 0);
    uint8_t element = 0;
    TransferWithTypeString(element, "data", "UInt8", metaFlags);
    m_ActiveFather->m_ByteSize = -1;
    EndTransfer();
    Align();
}

void ProxyTransfer::Align()
{
    if (m_ActiveFather == nullptr || m_ActiveFather->m_Children.empty())
        return;
    // Align marks the last completed child, not the node being built, and records on the father
    // that one of its children aligns.
    m_ActiveFather->m_Children.back().m_MetaFlag |= kAlignBytesFlag;
    m_ActiveFather->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void ProxyTransfer::SetVersion(int version)
{
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_Version = version;
}

void ProxyTransfer::AddMetaFlag(int metaFlags)
{
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_MetaFlag |= metaFlags;
}
