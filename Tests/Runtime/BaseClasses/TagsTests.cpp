/*
 * Checks the tag and layer name registry: built-in lookups both ways, names read back from a
 * stored tag manager, how duplicates are reported, the tag manager's stream round trip and type
 * tree, and the HighestBit helper. The registry is reached through free functions rather than a
 * fixture member, so each test starts and ends with the defaults registered again and no names it
 * adds reach a later test.
 */
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
class TagsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Classes must be registered before any tag manager object is made in a test.
        EnsureClassesRegistered();
        RegisterDefaultTagsAndLayerMasks();
    }
    // Resets again so a test's registrations are gone even when it fails midway.
    void TearDown() override { RegisterDefaultTagsAndLayerMasks(); }
};

TEST_F(TagsTest, BuiltinTagsAndLayers)
{
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(StringToTag("MainCamera"), 5);
    // Unknown names give -1 rather than a default tag.
    EXPECT_EQ(StringToTag("Nonexistent"), -1);
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(TagToString(7), "GameController");
    EXPECT_EQ(StringToLayer("Water"), 4);
    EXPECT_EQ(StringToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerToString(3), "");
    // Out-of-range layers on either side give an empty name, as unnamed ones do.
    EXPECT_EQ(LayerToString(32), "");
    EXPECT_EQ(LayerToString(-1), "");
    EXPECT_EQ(GetDefaultLayer(), 0);
}

TEST_F(TagsTest, ReadNamesRegisterUserTagsAndLayers)
{
    TagManager::StoredNames names;
    // The trailing empty tag registers nothing: user tags are numbered from 20000 in list order,
    // and 20001 stays unnamed.
    names.tags = {"Stone", ""};
    // A name in a built-in slot is not taken: layer 3 stays unnamed.
    names.layers[3] = "Ignored";
    names.layers[8] = "Stones";
    TagManager::ApplyReadNames(names);
    EXPECT_EQ(StringToTag("Stone"), 20000);
    EXPECT_EQ(TagToString(20001), "");
    EXPECT_EQ(LayerToString(3), "");
    EXPECT_EQ(StringToLayer("Stones"), 8);
}

TEST_F(TagsTest, DuplicatesAreReportedAndTheFirstWins)
{
    TagManager::StoredNames names;
    names.tags = {"Player"};
    names.layers[8] = "Same";
    names.layers[9] = "Same";
    // The reads still go ahead; only a message per duplicate is printed, captured here to compare
    // exactly.
    const std::string output = CaptureStdout([&] { TagManager::ApplyReadNames(names); });
    EXPECT_EQ(output, "Default GameObject Tag: Player already registered (Filename: Runtime/BaseClasses/Tags Line: 120)\n"
                      "Default GameObject BitMask: Same already registered (Filename: Runtime/BaseClasses/Tags Line: 129)\n");
    // Name lookups keep the first registration, while the duplicate's number still maps back to
    // its name.
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(TagToString(20000), "Player");
    EXPECT_EQ(LayerToString(9), "Same");
    EXPECT_EQ(StringToLayer("Same"), 8);
}

TEST_F(TagsTest, StreamRoundTripEndsTheTagListWithAnEmptyName)
{
    RegisterTag(20000, "Stone");
    RegisterLayer(10, "Ice");
    // A fresh manager with no names of its own, yet the write carries Stone and Ice, so it stores
    // what the registry holds.
    TagManager* manager = new TagManager(kCreateObjectDefault);
    std::vector<uint8_t> data;
    WriteObjectToVector(*manager, data);

    // Clearing the registry before the read means the lookups below pass only if the stream put
    // the names back.
    RegisterDefaultTagsAndLayerMasks();
    ReadObjectFromVector(*manager, data);
    EXPECT_EQ(StringToTag("Stone"), 20000);
    EXPECT_EQ(TagToString(20001), "");
    EXPECT_EQ(StringToLayer("Ice"), 10);

    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    DestroyObject(manager);
    EXPECT_EQ(tree.m_Type, "TagManager");
    // One tags entry plus 32 layer entries: the layers after tags are named Builtin Layer 0 to 7,
    // then User Layer 8 onwards, so advancing 8 from layer 0 lands on User Layer 8.
    ASSERT_EQ(tree.m_Children.size(), 33u);
    auto child = tree.m_Children.begin();
    EXPECT_EQ(child->m_Name, "tags");
    EXPECT_EQ(child->m_MetaFlag & 0x800, 0x800);
    ++child;
    EXPECT_EQ(child->m_Name, "Builtin Layer 0");
    EXPECT_EQ(child->m_MetaFlag & 0x810, 0x810);
    std::advance(child, 8);
    EXPECT_EQ(child->m_Name, "User Layer 8");
    EXPECT_EQ(child->m_Type, "string");
}

TEST(HighestBit, Table)
{
    // Zero has no set bit and gives -1; otherwise the index of the top set bit, so 5 (binary 101)
    // gives 2 and 0xFF gives 7.
    const std::pair<uint32_t, int> cases[] = {{0, -1}, {1, 0}, {5, 2}, {65536, 16}, {0x80000000u, 31}, {0xFFu, 7}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(HighestBit(value), expected) << value;
}
} // namespace
