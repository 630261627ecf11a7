/*
 * Copies, reads, writes, compares and searches trees of TypeTree nodes. TypeTreeReader walks a
 * stored tree depth first from a byte cursor; the format version picks the node layout, and the
 * caller picks whether each int is byte-swapped. ReadTypeTree keeps one nesting counter per byte
 * order across calls. WriteTypeTree emits the full layout in native order. Type owns a stored and
 * a generated tree and recomputes whether they stream alike each time either one is set.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Limits checked as each node is read: nesting depth, with the root counted as 1, and the number
// of children of one node.
constexpr int kMaxDepth = 50;
constexpr int32_t kMaxChildren = 5000;

// Copies the stored fields only; the father, byte offset, direct pointer and children are left to
// the caller.
void CopyNodeData(TypeTree& to, const TypeTree& from)
{
    to.m_Type = from.m_Type;
    to.m_Name = from.m_Name;
    to.m_ByteSize = from.m_ByteSize;
    to.m_Index = from.m_Index;
    to.m_IsArray = from.m_IsArray;
    to.m_Version = from.m_Version;
    to.m_MetaFlag = from.m_MetaFlag;
}

void CopyChildren(TypeTree& to, const TypeTree& from)
{
    // Copying the list copies each child together with its subtree, and each copied child repoints
    // its own children; the loop then points the direct children at this node.
    to.m_Children = from.m_Children;
    for (TypeTree& child : to.m_Children)
        child.m_Father = &to;
}

void ReportInvalidHeader()
{
    DebugStringToFile("Fatal error while reading file. Header is invalid!", 0, "Runtime/Serialize/TypeTree", 315,
                      kLogModeError);
}

class TypeTreeReader
{
public:
    TypeTreeReader(const uint8_t*& cursor, const uint8_t* end, int version, bool swap)
        : m_Cursor(cursor), m_End(end), m_Version(version), m_Swap(swap)
    {
    }

    // Reads one node's fields in stored order, then its children recursively. Format 2 stores an
    // extra int after the byte size, which is read and dropped. Format 3 stores no index and no
    // meta flag, so those keep their current values. A short or unterminated field, a negative
    // count, more than 5000 children or nesting past 50 is reported once and returns false. Depth
    // is restored on every path.
    bool ReadNode(TypeTree& node, int& depth)
    {
        if (!ReadString(node.m_Type) || !ReadString(node.m_Name) || !ReadInt(node.m_ByteSize))
            return Refuse();
        if (m_Version == 2)
        {
            int32_t skipped = 0;
            if (!ReadInt(skipped))
                return Refuse();
        }
        if (m_Version != 3 && !ReadInt(node.m_Index))
            return Refuse();
        if (!ReadInt(node.m_IsArray) || !ReadInt(node.m_Version))
            return Refuse();
        if (m_Version != 3 && !ReadInt(node.m_MetaFlag))
            return Refuse();
        int32_t childCount = 0;
        if (!ReadInt(childCount))
            return Refuse();

        // Depth counts this node before its children are read, e.g. the root makes it 1, and a
        // node 50 levels down makes it 50, the last level accepted.
        ++depth;
        if (depth > kMaxDepth || childCount < 0 || childCount > kMaxChildren)
        {
            --depth;
            return Refuse();
        }
        for (int32_t i = 0; i < childCount; ++i)
        {
            // The child is appended before it is read, so its father pointer targets its final
            // place in the list; on failure the partly read child stays in the list.
            TypeTree& child = node.m_Children.emplace_back();
            if (!ReadNode(child, depth))
            {
                // The failing descendant has already reported the error, so the failure is only
                // passed up.
                --depth;
                return false;
            }
            child.m_Father = &node;
        }
        --depth;
        return true;
    }

private:
    bool Refuse()
    {
        ReportInvalidHeader();
        return false;
    }

    bool ReadString(std::string& out)
    {
        // The terminator is searched for only up to end. A cursor already at end, or a string with
        // no terminator before end, fails; on success the cursor moves past the terminator.
        const void* terminator = m_Cursor < m_End ? std::memchr(m_Cursor, 0, m_End - m_Cursor) : nullptr;
        if (terminator == nullptr)
            return false;
        const uint8_t* const stop = static_cast<const uint8_t*>(terminator);
        out.assign(reinterpret_cast<const char*>(m_Cursor), stop - m_Cursor);
        m_Cursor = stop + 1;
        return true;
    }

    bool ReadInt(int32_t& out)
    {
        if (m_End - m_Cursor < 4)
            return false;
        uint32_t value;
        // memcpy reads the 4 bytes at any alignment. With swapping the bytes are reversed, e.g.
        // bytes 00 00 00 01 give 1 on a little-endian host.
        std::memcpy(&value, m_Cursor, 4);
        if (m_Swap)
            value = __builtin_bswap32(value);
        out = static_cast<int32_t>(value);
        m_Cursor += 4;
        return true;
    }

    // Refers to the caller's cursor, so the caller sees it advanced past every byte consumed,
    // including on failure.
    const uint8_t*& m_Cursor;
    const uint8_t* m_End;
    int m_Version;
    bool m_Swap;
};

// Nesting counters, one per byte order; back at their previous value after every read.
int gNativeDepth = 0;
int gSwappedDepth = 0;

// Raw native bytes of the value, four per int, which matches ReadInt with swapping off on the same
// host.
void AppendInt(std::vector<uint8_t>& out, int32_t value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

void AppendString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
} // namespace

TypeTree::TypeTree(const TypeTree& other)
    : m_Father(other.m_Father), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    CopyNodeData(*this, other);
    CopyChildren(*this, other);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    CopyNodeData(*this, other);
    CopyChildren(*this, other);
    return *this;
}

void Type::SetOldType(TypeTree* tree)
{
    m_OldType.reset(tree);
    UpdateCompatibility();
}

void Type::SetNewType(TypeTree* tree)
{
    m_NewType.reset(tree);
    UpdateCompatibility();
}

// Both trees must be present; with either missing, the entry counts as incompatible.
void Type::UpdateCompatibility()
{
    m_Compatible = m_OldType != nullptr && m_NewType != nullptr && IsStreamedBinaryCompatbile(*m_OldType, *m_NewType);
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int formatVersion, bool swapBytes)
{
    TypeTreeReader reader(cursor, end, formatVersion, swapBytes);
    // Each byte order has its own counter, so a read in one order does not count against the
    // other's depth limit.
    return reader.ReadNode(tree, swapBytes ? gSwappedDepth : gNativeDepth);
}

void WriteTypeTree(const TypeTree& tree, std::vector<uint8_t>& out)
{
    AppendString(out, tree.m_Type);
    AppendString(out, tree.m_Name);
    AppendInt(out, tree.m_ByteSize);
    AppendInt(out, tree.m_Index);
    AppendInt(out, tree.m_IsArray);
    AppendInt(out, tree.m_Version);
    AppendInt(out, tree.m_MetaFlag);
    AppendInt(out, static_cast<int32_t>(tree.m_Children.size()));
    // Children follow their parent's child count depth first, the order ReadNode expects.
    for (const TypeTree& child : tree.m_Children)
        WriteTypeTree(child, out);
}

bool IsStreamedBinaryCompatbile(const TypeTree& a, const TypeTree& b)
{
    // Only byte size, name, type, version and the align flag are compared. Index, array flag and
    // other meta bits may differ, e.g. two trees that differ only in kAnyChildUsesAlignBytesFlag
    // are compatible.
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type || a.m_Version != b.m_Version)
        return false;
    if ((a.m_MetaFlag & kAlignBytesFlag) != (b.m_MetaFlag & kAlignBytesFlag))
        return false;
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    // Children are compared pairwise in order, so the same fields in another order are
    // incompatible.
    auto childOfB = b.m_Children.begin();
    for (const TypeTree& childOfA : a.m_Children)
    {
        if (!IsStreamedBinaryCompatbile(childOfA, *childOfB))
            return false;
        ++childOfB;
    }
    return true;
}

const TypeTree* FindAttributeInTypeTree(const TypeTree& tree, const std::string& path)
{
    const TypeTree* node = &tree;
    size_t start = 0;
    while (true)
    {
        // Each segment between dots must equal a child's whole name, and the first matching child
        // is taken. For "a.b" the root's child a is found, then a's child b is returned. An empty
        // segment matches only a child with an empty name.
        const size_t dot = path.find('.', start);
        const size_t length = (dot == std::string::npos ? path.size() : dot) - start;
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            if (child.m_Name.compare(0, std::string::npos, path, start, length) == 0)
            {
                found = &child;
                break;
            }
        }
        if (found == nullptr || dot == std::string::npos)
            return found;
        node = found;
        start = dot + 1;
    }
}
