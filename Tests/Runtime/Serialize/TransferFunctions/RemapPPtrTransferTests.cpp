#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Tests/Runtime/Serialize/RemapTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using remap_test::PlainTestObject;
using remap_test::RecordingFunctor;
using remap_test::RemapTest;
using remap_test::RemapTestNode;

TEST_F(RemapTest, VisitsReferencesInFieldOrderWithAccumulatedMetaFlags)
{
    MakeHierarchy();
    RemapTestNode* node = MakeNode();
    node->children = {child, grandchild};
    node->father = parent;
    node->material = asset;
    node->table = {{"k", PPtr<Object>(child)}};
    node->immediate = asset;

    RecordingFunctor functor;
    RemapPPtrTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    node->VirtualRedirectTransfer(transfer);

    const std::vector<std::pair<int32_t, int>> expected = {
        {child->GetInstanceID(), 0x10061},  {grandchild->GetInstanceID(), 0x10061}, {parent->GetInstanceID(), 0x10081},
        {asset->GetInstanceID(), 0x2},      {0, 0x4},                               {0, 0},
        {child->GetInstanceID(), 0},        {asset->GetInstanceID(), 0},
    };
    EXPECT_EQ(functor.calls, expected);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0);
}

TEST_F(RemapTest, ObjectWithoutReferencesNeverCallsTheFunctor)
{
    auto* plain = static_cast<PlainTestObject*>(Object::Produce(PlainTestObject::GetClassIDStatic(), 0, kCreateObjectDefault));
    m_Objects.push_back(plain);
    RecordingFunctor functor;
    RemapPPtrTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    plain->VirtualRedirectTransfer(transfer);
    EXPECT_TRUE(functor.calls.empty());
}

TEST_F(RemapTest, RemapFunctorRules)
{
    const std::map<int32_t, int32_t> map = {{10, 110}, {12, 112}};
    SetInstanceIDHasDataFilePathFunction([](int32_t id) { return id > 0; });
    const struct
    {
        int32_t id;
        int metaFlags;
        int options;
        int32_t expected;
    } cases[] = {
        {10, 0, 0, 110},          // mapped
        {20, 0, 0, 20},           // outside the set: kept
        {10, 0x2, 6, 10},         // keep flag wins over the map
        {10, 0x4, 4, 0},          // clear flag with option 4, even when mapped
        {10, 0x4, 0, 110},        // clear flag without option 4: mapped as usual
        {10, 0x6, 4, 0},          // clear comes before keep
        {20, 0x80, 6, 0},         // local reference outside the set: cleared
        {12, 0x80, 6, 112},       // local reference inside the set: mapped
        {-20, 0, 1, 0},           // option 1: object from no data file
        {20, 0, 1, 20},           // option 1: object from a data file
        {0, 0x80, 7, 0},          // null stays null
        {0, 0x2, 0, 0},
        {0, 0, 1, 0},
    };
    for (const auto& testCase : cases)
    {
        RemapFunctor functor(map, testCase.options);
        EXPECT_EQ(functor.GenerateInstanceID(testCase.id, testCase.metaFlags), testCase.expected)
            << "id " << testCase.id << " flags " << testCase.metaFlags << " options " << testCase.options;
    }
}

TEST_F(RemapTest, OptionOneWithoutAPersistentManagerTreatsNothingAsFromAFile)
{
    const std::map<int32_t, int32_t> empty;
    RemapFunctor functor(empty, 1);
    EXPECT_EQ(functor.GenerateInstanceID(20, 0), 0);
}

TEST_F(RemapTest, RemapPPtrsRewritesCopiesAsCloningDoes)
{
    MakeHierarchy();
    // Copies of child and grandchild; the parent and the asset were not copied.
    RemapTestNode* childCopy = MakeNode();
    RemapTestNode* grandchildCopy = MakeNode();
    const std::map<int32_t, int32_t> map = {{child->GetInstanceID(), childCopy->GetInstanceID()},
                                            {grandchild->GetInstanceID(), grandchildCopy->GetInstanceID()},
                                            {asset->GetInstanceID(), -999}};
    child->table = {{"me", PPtr<Object>(child)}};
    child->immediate = grandchild;
    child->cleared = grandchild;

    RemapPPtrs(*child, map, 6);
    EXPECT_TRUE(child->father.IsNull());                                         // father outside the set
    EXPECT_EQ(child->children[0].GetInstanceID(), grandchildCopy->GetInstanceID());  // child inside the set
    EXPECT_EQ(child->material.GetInstanceID(), asset->GetInstanceID());           // kept even when mapped
    EXPECT_TRUE(child->cleared.IsNull());                                         // flag 0x4 with option 4
    EXPECT_EQ(child->table.at("me").GetInstanceID(), child->GetInstanceID());      // maps keep their values
    EXPECT_TRUE(child->immediate.IsTagged());
    EXPECT_EQ(child->immediate.GetInstanceID(), grandchildCopy->GetInstanceID());
    EXPECT_EQ(child->immediate.Get(), grandchildCopy);

    RemapPPtrs(*grandchild, map, 6);
    EXPECT_EQ(grandchild->father.GetInstanceID(), childCopy->GetInstanceID());   // father inside the set
    EXPECT_EQ(grandchild->other.GetInstanceID(), -999);                           // plain reference mapped
}

} // namespace
