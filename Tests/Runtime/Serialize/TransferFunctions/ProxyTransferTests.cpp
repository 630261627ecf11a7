/*
 * Generates type trees from Transfer functions through ProxyTransfer and checks each node's type,
 * name, byte size, version, meta flags, index, offset and parent. Small structs cover alignment,
 * containers, typeless data and fields left out of the numbering. Child walks the child list by
 * position, and FindAttributeInTypeTree is checked against dotted paths.
 */
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct BoolAlignInt
{
    bool flag = false;
    int32_t number = 0;

    static const char* GetTypeString() { return "BoolAlignInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "m_Flag");
        // Align marks the field before it with 0x4000 and the enclosing node with 0x8000.
        transfer.Align();
        transfer.Transfer(number, "m_Number");
    }
};

struct Containers
{
    std::vector<std::string> names;
    std::map<std::string, float> weights;
    std::vector<uint8_t> bytes;
    int32_t typelessSize = 0;

    static const char* GetTypeString() { return "Containers"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        // The 0x10 given here is carried down to the element string and its characters.
        transfer.Transfer(names, "m_Names", 0x10);
        transfer.Transfer(weights, "m_Weights");
        transfer.Transfer(bytes, "m_Bytes");
        int32_t position = 0;
        // TransferTypeless writes the size and position, which TransferTypelessData then uses.
        transfer.TransferTypeless(&typelessSize, &position, "m_Image", 0x1);
        transfer.TransferTypelessData(position, 0, typelessSize, nullptr);
    }
};

struct Unindexed
{
    int32_t a = 0;
    int32_t b = 0;

    static const char* GetTypeString() { return "Unindexed"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // 0x1000 marks this field; with the 0x20 option it is left out of the index numbering.
        transfer.Transfer(a, "a", 0x1000);
        transfer.Transfer(b, "b");
    }
};

template<class T>
TypeTree Generate(T& value, int flags = 0)
{
    TypeTree tree;
    // flags reaches ProxyTransfer unchanged; the tests use 0 or 0x20.
    ProxyTransfer proxy(tree, flags, &value, sizeof(T));
    proxy.Transfer(value, "Base", 0);
    return tree;
}

const TypeTree& Child(const TypeTree& node, size_t index)
{
    // std::advance walks the list one child at a time; index must be below the child count, since
    // nothing is checked.
    auto it = node.m_Children.begin();
    std::advance(it, index);
    return *it;
}
} // namespace

TEST(ProxyTransfer, AlignMarksThePreviousFieldAndTheEnclosingOne)
{
    BoolAlignInt value;
    const TypeTree tree = Generate(value);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "BoolAlignInt");
    // The bool (1) plus the int (4) gives 5; alignment padding is not counted in the byte size.
    EXPECT_EQ(tree.m_ByteSize, 5);
    EXPECT_EQ(tree.m_MetaFlag, 0x8000);
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    EXPECT_EQ(Child(tree, 0).m_Type, "bool");
    EXPECT_EQ(Child(tree, 0).m_ByteSize, 1);
    EXPECT_EQ(Child(tree, 0).m_MetaFlag, 0x4000);
    EXPECT_EQ(Child(tree, 1).m_Type, "int");
    EXPECT_EQ(Child(tree, 1).m_MetaFlag, 0);
    // The root is 0 and the bool is 1, so the int is 2. Its byte offset is the field's real offset
    // within the struct.
    EXPECT_EQ(Child(tree, 1).m_Index, 2);
    EXPECT_EQ(Child(tree, 1).m_ByteOffset, static_cast<int>(offsetof(BoolAlignInt, number)));
    EXPECT_EQ(Child(tree, 1).m_Father, &tree);
}

TEST(ProxyTransfer, ContainersShowOneDefaultElement)
{
    Containers value;
    const TypeTree tree = Generate(value);
    // Any variable-size child makes the whole struct size -1.
    EXPECT_EQ(tree.m_ByteSize, -1);
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(tree.m_MetaFlag, 0x8000);

    const TypeTree& names = Child(tree, 0);
    EXPECT_EQ(names.m_Type, "vector");
    EXPECT_EQ(names.m_ByteSize, -1);
    // 0x10 is the flag passed for m_Names; 0x8000 comes from the aligned character array inside
    // the element string.
    EXPECT_EQ(names.m_MetaFlag, 0x10 | 0x8000);
    const TypeTree& array = Child(names, 0);
    EXPECT_EQ(array.m_Type, "Array");
    EXPECT_EQ(array.m_Name, "Array");
    EXPECT_EQ(array.m_IsArray, 1);
    EXPECT_EQ(array.m_ByteSize, -1);
    EXPECT_EQ(Child(array, 0).m_Name, "size");
    EXPECT_EQ(Child(array, 0).m_Type, "SInt32");
    EXPECT_EQ(Child(array, 0).m_ByteSize, 4);
    const TypeTree& element = Child(array, 1);
    EXPECT_EQ(element.m_Name, "data");
    EXPECT_EQ(element.m_Type, "string");
    // The one default element has no fixed offset within the struct, so its offset is -1.
    EXPECT_EQ(element.m_ByteOffset, -1);
    EXPECT_EQ(element.m_MetaFlag, 0x10 | 0x8000);
    const TypeTree& characters = Child(element, 0);
    EXPECT_EQ(characters.m_MetaFlag, 0x10 | 0x1 | 0x4000);
    EXPECT_EQ(Child(characters, 1).m_Type, "char");

    const TypeTree& weights = Child(tree, 1);
    EXPECT_EQ(weights.m_Type, "map");
    const TypeTree& pair = Child(Child(weights, 0), 1);
    EXPECT_EQ(pair.m_Type, "pair");
    EXPECT_EQ(Child(pair, 0).m_Name, "first");
    EXPECT_EQ(Child(pair, 0).m_Type, "string");
    EXPECT_EQ(Child(pair, 1).m_Name, "second");
    EXPECT_EQ(Child(pair, 1).m_Type, "float");
    // No aligned marker reaches the map node itself.
    EXPECT_EQ((weights.m_MetaFlag & 0x4000), 0);

    const TypeTree& bytes = Child(tree, 2);
    EXPECT_EQ(bytes.m_MetaFlag, 0x8000);
    EXPECT_EQ(Child(bytes, 0).m_MetaFlag, 0x4000);
    EXPECT_EQ(Child(Child(bytes, 0), 1).m_Type, "UInt8");

    const TypeTree& image = Child(tree, 3);
    EXPECT_EQ(image.m_Type, "TypelessData");
    EXPECT_EQ(image.m_IsArray, 1);
    EXPECT_EQ(image.m_ByteSize, -1);
    // 0x1 is the flag passed to TransferTypeless; 0x4000 marks the data as aligned after it.
    EXPECT_EQ(image.m_MetaFlag, 0x1 | 0x4000);
    ASSERT_EQ(image.m_Children.size(), 2u);
    EXPECT_EQ(Child(image, 0).m_Type, "SInt32");
    EXPECT_EQ(Child(image, 1).m_Type, "UInt8");
    EXPECT_EQ(Child(image, 1).m_MetaFlag, 0x1);
}

TEST(ProxyTransfer, NodesAreNumberedInTransferOrder)
{
    Containers value;
    const TypeTree tree = Generate(value);
    int expected = 0;
    // Each node must carry the next number before its children are visited, that is depth-first
    // order starting at 0.
    std::function<void(const TypeTree&)> check = [&](const TypeTree& node) {
        EXPECT_EQ(node.m_Index, expected++) << node.m_Name;
        for (const TypeTree& child : node.m_Children)
            check(child);
    };
    check(tree);
}

TEST(ProxyTransfer, UnindexedNodesWithTheOption)
{
    Unindexed value;
    EXPECT_EQ(Child(Generate(value), 0).m_Index, 1);
    const TypeTree tree = Generate(value, 0x20);
    // The skipped field gets -1 and the next one takes 1, so no number is left unused.
    EXPECT_EQ(Child(tree, 0).m_Index, -1);
    EXPECT_EQ(Child(tree, 1).m_Index, 1);
}

TEST(ProxyTransfer, FindAttributeFollowsDottedPaths)
{
    Containers value;
    const TypeTree tree = Generate(value);
    const TypeTree* size = FindAttributeInTypeTree(tree, "m_Names.Array.size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->m_Type, "SInt32");
    // Paths start below the root and every segment must match a child name exactly.
    EXPECT_EQ(FindAttributeInTypeTree(tree, "m_Names.Array.nothing"), nullptr);
    // "m_Name" is not matched as a prefix of "m_Names".
    EXPECT_EQ(FindAttributeInTypeTree(tree, "m_Name"), nullptr);
    EXPECT_EQ(FindAttributeInTypeTree(tree, "m_Image"), &Child(tree, 3));
}
