/*
 * Checks how a named object and a global game manager serialize: the bytes each one writes,
 * reading those bytes back, and the type tree generated for each.
 */
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

namespace
{
class TestAsset : public NamedObject
{
public:
    TestAsset() : NamedObject(kCreateObjectFromNonMainThread) {}
};

class TestManager : public GlobalGameManager
{
public:
    TestManager() : GlobalGameManager(kCreateObjectFromNonMainThread) {}
};
} // namespace

TEST(ObjectTransfer, NamedObjectIsItsNameWithPadding)
{
    TestAsset asset;
    asset.SetName("abcde");
    std::vector<uint8_t> bytes;
    WriteObjectToVector(asset, bytes);
    // The name is a 4-byte little-endian length, then the characters, then zero padding to a
    // multiple of 4: 4 + 5 = 9 bytes round up to 12.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x05, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));

    TestAsset read;
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(read.GetName(), "abcde");

    TypeTree tree;
    GenerateTypeTree(asset, tree, 0x2000);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "NamedObject");
    // The root's byte size is -1 here, against 0 for the manager below, whose tree has no fields.
    EXPECT_EQ(tree.m_ByteSize, -1);
    EXPECT_EQ(tree.m_MetaFlag, 0x8000);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& name = tree.m_Children.front();
    EXPECT_EQ(name.m_Name, "m_Name");
    EXPECT_EQ(name.m_Type, "string");
    EXPECT_EQ(name.m_MetaFlag, 0x8001);
    EXPECT_EQ(name.m_Children.front().m_MetaFlag, 0x4001);
}

TEST(ObjectTransfer, ManagerBaseTransfersNoField)
{
    TestManager manager;
    std::vector<uint8_t> bytes = {1, 2};
    // Writing replaces the vector's earlier contents, so a manager that transfers nothing leaves
    // the vector empty.
    WriteObjectToVector(manager, bytes);
    EXPECT_TRUE(bytes.empty());

    TypeTree tree;
    GenerateTypeTree(manager, tree, 0x2000);
    EXPECT_EQ(tree.m_Type, "GlobalGameManager");
    EXPECT_EQ(tree.m_ByteSize, 0);
    EXPECT_TRUE(tree.m_Children.empty());
}
