/*
 * Tests reading, writing and comparing type trees. NodeWriter writes node headers in the layout of
 * a format version and byte order. Read passes those bytes to ReadTypeTree with stdout captured
 * and checks that the cursor stops at the buffer end. Chain and Fan build the deep and wide inputs
 * for the limit tests. Leaf, Compound and Vector3Field build trees in memory for
 * IsStreamedBinaryCompatbile, for the Type wrapper and for the copy tests.
 */
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Exact text ReadTypeTree prints whenever a tree is refused in these tests; the limit and
// truncation tests compare the whole captured output with it.
const char* const kInvalidHeader =
    "Fatal error while reading file. Header is invalid! (Filename: Runtime/Serialize/TypeTree Line: 315)\n";

// Narrows each int to a byte, so hand-written tables can mix character literals and numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int value : values)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// Writes nodes in the stored layout of a format version, in either byte order.
struct NodeWriter
{
    // Layout Node follows: 2 adds a word after the byte size, 3 drops the index and meta flag, and
    // any other value writes neither change.
    int version;
    // When true, Int writes the most significant byte first, which is what ReadTypeTree reads back
    // with swap set.
    bool bigEndian;
    std::vector<uint8_t> bytes;

    // Writes the characters and then one zero byte, the terminator that ends each string field.
    void String(const char* text)
    {
        for (; *text; ++text)
            bytes.push_back(static_cast<uint8_t>(*text));
        bytes.push_back(0);
    }
    void Int(int32_t value)
    {
        // Shifting the unsigned bits keeps negative values such as -1 well defined; 0x01020304
        // comes out as 04 03 02 01 little endian and 01 02 03 04 big endian.
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(bits >> (bigEndian ? 24 - 8 * i : 8 * i)));
    }
    // Writes one node header only; children are not nested here, so callers write each child's
    // header right after its parent in depth-first order, and children tells the reader how many
    // follow.
    void Node(const char* type, const char* name, int32_t byteSize, int32_t index, int32_t meta, int32_t children)
    {
        String(type);
        String(name);
        Int(byteSize);
        // The reader skips this word in version 2, so any value works; 0x7777 stands out if it
        // were read as the index.
        if (version == 2)
            Int(0x7777);
        if (version != 3)
            Int(index);
        // Array flag 0 and node version 1, the same as a default node.
        Int(0);
        Int(1);
        if (version != 3)
            Int(meta);
        Int(children);
    }
};

// Runs ReadTypeTree with stdout captured and hands the text back through report when given. On
// success it also expects the cursor to stop exactly at the end, so a reader that leaves bytes
// unread or reads past them fails even when it returns true.
bool Read(TypeTree& tree, const std::vector<uint8_t>& bytes, int version, bool swap, std::string* report = nullptr)
{
    const uint8_t* cursor = bytes.data();
    bool result = false;
    const std::string output =
        CaptureStdout([&] { result = ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), version, swap); });
    if (report != nullptr)
        *report = output;
    if (result)
    {
        EXPECT_EQ(cursor, bytes.data() + bytes.size());
    }
    return result;
}

// Builds depth nodes, each the only child of the one before; the level doubles as the index, and
// only the last node has no child.
std::vector<uint8_t> Chain(int depth)
{
    NodeWriter writer{5, false, {}};
    for (int level = 1; level <= depth; ++level)
        writer.Node("T", "n", 4, level, 0, level < depth ? 1 : 0);
    return writer.bytes;
}

// One root of byte size -1 followed by children int leaves indexed from 1.
std::vector<uint8_t> Fan(int32_t children)
{
    NodeWriter writer{5, false, {}};
    writer.Node("Base", "Base", -1, 0, 0, children);
    for (int32_t i = 0; i < children; ++i)
        writer.Node("int", "x", 4, i + 1, 0, 0);
    return writer.bytes;
}

// Sets only type, name, byte size and meta flag; every other field keeps the defaults checked in
// NewNodeHasTheDefaults.
TypeTree Leaf(const char* type, const char* name, int32_t byteSize, int32_t meta = 0)
{
    TypeTree node;
    node.m_Type = type;
    node.m_Name = name;
    node.m_ByteSize = byteSize;
    node.m_MetaFlag = meta;
    return node;
}

// The parent's byte size is the sum of its children's, or -1 once any child or the running sum is
// -1: an int and a float of 4 bytes give 8. Each child is pushed as a copy, and that copy's
// m_Father is pointed at the node being built.
TypeTree Compound(const char* type, const char* name, std::vector<TypeTree> children)
{
    TypeTree node = Leaf(type, name, 0);
    for (TypeTree& child : children)
    {
        node.m_ByteSize = child.m_ByteSize < 0 || node.m_ByteSize < 0 ? -1 : node.m_ByteSize + child.m_ByteSize;
        node.m_Children.push_back(child);
        node.m_Children.back().m_Father = &node;
    }
    return node;
}

// Builds a field named m_Position whose float components take 4 bytes each: three components give
// 12 bytes, four give 16.
TypeTree Vector3Field(const char* type, std::vector<const char*> components)
{
    std::vector<TypeTree> children;
    for (const char* component : components)
        children.push_back(Leaf("float", component, 4));
    return Compound(type, "m_Position", children);
}
} // namespace

TEST(TypeTree, NewNodeHasTheDefaults)
{
    const TypeTree node;
    EXPECT_TRUE(node.m_Children.empty());
    EXPECT_EQ(node.m_Father, nullptr);
    EXPECT_EQ(node.m_ByteSize, -1);
    EXPECT_EQ(node.m_Index, -1);
    EXPECT_EQ(node.m_IsArray, 0);
    EXPECT_EQ(node.m_Version, 1);
    EXPECT_EQ(node.m_MetaFlag, 0);
    EXPECT_EQ(node.m_ByteOffset, -1);
}

TEST(TypeTree, ReadsFullLayoutFromHandWrittenBytes)
{
    // "Base" of type "Foo" (byte size 4, index 0, not array, version 2, meta 0x8000) with one child
    // "m_X" of type "int" (4, index 1, array 0, version 1, meta 0x4000).
    const std::vector<uint8_t> bytes = Bytes({
        'F', 'o', 'o', 0, 'B', 'a', 's', 'e', 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
        0x00, 0x80, 0, 0, 1, 0, 0, 0,
        'i', 'n', 't', 0, 'm', '_', 'X', 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
        0x00, 0x40, 0, 0, 0, 0, 0, 0,
    });
    TypeTree tree;
    ASSERT_TRUE(Read(tree, bytes, 6, false));
    EXPECT_EQ(tree.m_Type, "Foo");
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(tree.m_MetaFlag, 0x8000);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& child = tree.m_Children.front();
    EXPECT_EQ(child.m_Type, "int");
    EXPECT_EQ(child.m_Name, "m_X");
    EXPECT_EQ(child.m_Index, 1);
    EXPECT_EQ(child.m_MetaFlag, 0x4000);
    // The reader links each child's m_Father to its parent inside the result tree.
    EXPECT_EQ(child.m_Father, &tree);
}

TEST(TypeTree, VersionThreeHasNoIndexOrMetaFlags)
{
    const std::vector<uint8_t> bytes = Bytes({
        'F', 0, 'B', 0, 4, 0, 0, 0, /*array*/ 0, 0, 0, 0, /*version*/ 3, 0, 0, 0, /*children*/ 1, 0, 0, 0,
        'i', 0, 'x', 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
    });
    TypeTree tree;
    ASSERT_TRUE(Read(tree, bytes, 3, false));
    // The stored version still comes through. Index and meta flag stay at the defaults -1 and 0
    // because version 3 has no fields for them.
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(tree.m_Index, -1);
    EXPECT_EQ(tree.m_MetaFlag, 0);
    EXPECT_EQ(tree.m_Children.front().m_Index, -1);
    EXPECT_EQ(tree.m_Children.front().m_MetaFlag, 0);
}

TEST(TypeTree, VersionTwoSkipsTheValueAfterTheByteSize)
{
    const std::vector<uint8_t> bytes = Bytes({
        'F', 0, 'B', 0, 8, 0, 0, 0, /*skipped*/ 0x55, 0x55, 0x55, 0x55, /*index*/ 7, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0, /*meta*/ 1, 0, 0, 0, 0, 0, 0, 0,
    });
    TypeTree tree;
    // With 0x55555555 skipped, the word after it is read as the index, 7.
    ASSERT_TRUE(Read(tree, bytes, 2, false));
    EXPECT_EQ(tree.m_ByteSize, 8);
    EXPECT_EQ(tree.m_Index, 7);
    EXPECT_EQ(tree.m_MetaFlag, 1);
}

TEST(TypeTree, SwappedLayoutReadsTheSameTree)
{
    // Each version's tree is written natively and byte-swapped from the same Node calls, and the
    // swapped bytes are read with swap set. Compatibility ignores the index and some meta bits, so
    // the last two checks compare those fields directly; for version 3 both sides hold the
    // defaults.
    for (int version : {2, 3, 5})
    {
        NodeWriter native{version, false, {}};
        NodeWriter swapped{version, true, {}};
        for (NodeWriter* writer : {&native, &swapped})
        {
            writer->Node("Base", "Base", 12, 0, 0x8000, 2);
            writer->Node("int", "a", 4, 1, 0x4000, 0);
            writer->Node("double", "b", 8, 2, 0x10, 0);
        }
        TypeTree a;
        TypeTree b;
        ASSERT_TRUE(Read(a, native.bytes, version, false));
        ASSERT_TRUE(Read(b, swapped.bytes, version, true));
        EXPECT_TRUE(IsStreamedBinaryCompatbile(a, b)) << version;
        EXPECT_EQ(a.m_Children.back().m_MetaFlag, b.m_Children.back().m_MetaFlag);
        EXPECT_EQ(a.m_Children.back().m_Index, b.m_Children.back().m_Index);
    }
}

TEST(TypeTree, DepthFiftyIsReadAndFiftyOneRefused)
{
    TypeTree deep;
    // Chain(50) nests fifty nodes, the deepest tree accepted.
    EXPECT_TRUE(Read(deep, Chain(50), 5, false));
    std::string report;
    TypeTree tooDeep;
    EXPECT_FALSE(Read(tooDeep, Chain(51), 5, false, &report));
    EXPECT_EQ(report, kInvalidHeader);
    // The nesting counter is back at 0: a tree of the full depth is still accepted.
    TypeTree again;
    EXPECT_TRUE(Read(again, Chain(50), 5, false));
}

TEST(TypeTree, ChildCountLimits)
{
    TypeTree wide;
    ASSERT_TRUE(Read(wide, Fan(5000), 5, false));
    EXPECT_EQ(wide.m_Children.size(), 5000u);
    NodeWriter negative{5, false, {}};
    // A negative child count is refused in the same way as a count above 5000.
    negative.Node("Base", "Base", -1, 0, 0, -1);
    for (const std::vector<uint8_t>& bytes : {Fan(5001), negative.bytes})
    {
        std::string report;
        TypeTree refused;
        EXPECT_FALSE(Read(refused, bytes, 5, false, &report));
        EXPECT_EQ(report, kInvalidHeader);
    }
}

TEST(TypeTree, NodeRunningPastTheBufferIsRefused)
{
    const std::vector<uint8_t> whole = Fan(3);
    // Bytes 0 to 4 hold the first "Base\0" and bytes 5 to 9 the second. A cut at 2 ends inside the
    // type string, a cut at 9 drops the name's terminator, and the last cut is one byte short of
    // the final child count.
    for (size_t cut : {size_t(2), size_t(9), whole.size() - 1})
    {
        const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + cut);
        TypeTree tree;
        std::string report;
        EXPECT_FALSE(Read(tree, truncated, 5, false, &report)) << cut;
        EXPECT_EQ(report, kInvalidHeader);
    }
}

TEST(TypeTree, WrittenTreeReadsBack)
{
    NodeWriter writer{5, false, {}};
    writer.Node("Base", "Base", 12, 0, 0x8000, 2);
    writer.Node("int", "a", 4, 1, 0x4000, 0);
    writer.Node("double", "b", 8, 2, 0x10, 0);
    TypeTree tree;
    ASSERT_TRUE(Read(tree, writer.bytes, 5, false));
    std::vector<uint8_t> written;
    // For the same bytes to come back, WriteTypeTree must emit these fields in the order
    // NodeWriter uses for version 5.
    WriteTypeTree(tree, written);
    EXPECT_EQ(written, writer.bytes);
}

TEST(TypeTree, CompatibilityTable)
{
    // Base is 8 bytes: the int and the float of 4 each.
    const TypeTree base = Compound("Foo", "Base", {Leaf("int", "a", 4), Leaf("float", "b", 4)});
    struct Case
    {
        const char* what;
        std::function<void(TypeTree&)> change;
        bool compatible;
    };
    const Case cases[] = {
        {"identical", [](TypeTree&) {}, true},
        {"index", [](TypeTree& t) { t.m_Children.front().m_Index = 9; }, true},
        {"array flag", [](TypeTree& t) { t.m_IsArray = 1; }, true},
        {"bit 0x8000", [](TypeTree& t) { t.m_MetaFlag |= 0x8000; }, true},
        {"other meta bits", [](TypeTree& t) { t.m_Children.back().m_MetaFlag |= 0x811; }, true},
        {"byte offset", [](TypeTree& t) { t.m_ByteOffset = 16; }, true},
        {"bit 0x4000", [](TypeTree& t) { t.m_Children.front().m_MetaFlag |= 0x4000; }, false},
        {"child name", [](TypeTree& t) { t.m_Children.back().m_Name = "c"; }, false},
        {"type name", [](TypeTree& t) { t.m_Children.back().m_Type = "int"; }, false},
        {"byte size", [](TypeTree& t) { t.m_ByteSize = 9; }, false},
        {"version", [](TypeTree& t) { t.m_Children.back().m_Version = 2; }, false},
        {"child order", [](TypeTree& t) { t.m_Children.splice(t.m_Children.begin(), t.m_Children, std::prev(t.m_Children.end())); }, false},
        {"child count", [](TypeTree& t) { t.m_Children.pop_back(); }, false},
    };
    // Each case changes a fresh copy of base and is checked with the arguments both ways round, so
    // the comparison must give the same answer in either order.
    for (const Case& c : cases)
    {
        TypeTree changed = base;
        c.change(changed);
        EXPECT_EQ(IsStreamedBinaryCompatbile(base, changed), c.compatible) << c.what;
        EXPECT_EQ(IsStreamedBinaryCompatbile(changed, base), c.compatible) << c.what;
    }
}

TEST(TypeTree, Vector3StoredAndVector4CurrentAreIncompatible)
{
    const TypeTree stored = Compound("Foo", "Base", {Vector3Field("Vector3f", {"x", "y", "z"})});
    const TypeTree current = Compound("Foo", "Base", {Vector3Field("Vector3f", {"x", "y", "z", "w"})});
    // The stored field has three floats and 12 bytes and the current one four floats and 16 bytes,
    // so child count and byte sizes both differ.
    EXPECT_FALSE(IsStreamedBinaryCompatbile(stored, current));
}

TEST(TypeTree, TypeIsCompatibleOnlyWithBothTrees)
{
    Type type;
    // A Type is compatible only while both an old and a new tree are set and match. A new tree
    // with a renamed child, or clearing the old tree, makes it incompatible again.
    EXPECT_FALSE(type.IsStreamCompatible());
    type.SetOldType(new TypeTree(Compound("Foo", "Base", {Leaf("int", "a", 4)})));
    EXPECT_FALSE(type.IsStreamCompatible());
    type.SetNewType(new TypeTree(Compound("Foo", "Base", {Leaf("int", "a", 4)})));
    EXPECT_TRUE(type.IsStreamCompatible());
    type.SetNewType(new TypeTree(Compound("Foo", "Base", {Leaf("int", "b", 4)})));
    EXPECT_FALSE(type.IsStreamCompatible());
    type.SetOldType(nullptr);
    EXPECT_FALSE(type.IsStreamCompatible());
}

TEST(TypeTree, CopiesAreDeepAndAssignmentKeepsOffsetAndPointer)
{
    const TypeTree source = Compound("Foo", "Base", {Compound("Bar", "m_B", {Leaf("int", "a", 4)})});
    // The copy constructor relinks every m_Father into the copy, down to the grandchild.
    const TypeTree copy = source;
    const TypeTree& child = copy.m_Children.front();
    EXPECT_EQ(child.m_Father, &copy);
    EXPECT_EQ(child.m_Children.front().m_Father, &child);

    TypeTree target;
    target.m_ByteOffset = 12;
    int marker = 0;
    target.m_DirectPtr = &marker;
    // Assignment copies the tree and relinks the children to the target, but leaves the target's
    // own m_ByteOffset and m_DirectPtr in place.
    target = source;
    EXPECT_EQ(target.m_ByteOffset, 12);
    EXPECT_EQ(target.m_DirectPtr, &marker);
    EXPECT_EQ(target.m_Type, "Foo");
    EXPECT_EQ(target.m_Children.front().m_Father, &target);
    EXPECT_TRUE(IsStreamedBinaryCompatbile(target, source));
}
