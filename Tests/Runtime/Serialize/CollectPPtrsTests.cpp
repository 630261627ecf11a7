/*
 * Checks how CollectPPtrs gathers the instance IDs reachable from an object, and how
 * CollectAndProduceIsland fills a remap table. The RemapTest fixture supplies the nodes, either
 * through MakeHierarchy (parent, child, grandchild) or one at a time through MakeNode. Each test
 * rebuilds its graph and compares the resulting ID set or map.
 */
#include "Runtime/Serialize/CollectPPtrs.h"
#include "Tests/Runtime/Serialize/RemapTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using remap_test::RemapTest;
using remap_test::RemapTestNode;

TEST_F(RemapTest, CollectPPtrsFollowsStrongReferencesOnly)
{
    MakeHierarchy();
    std::set<int32_t> island;
    // Starting at the middle node gives child and grandchild but not parent, so the link back up
    // to parent is not followed.
    CollectPPtrs(*child, island);
    EXPECT_EQ(island, (std::set<int32_t>{child->GetInstanceID(), grandchild->GetInstanceID()}));

    island.clear();
    CollectPPtrs(*parent, island);
    EXPECT_EQ(island, (std::set<int32_t>{parent->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()}));
}

TEST_F(RemapTest, CollectPPtrsStopsAtCyclesAndSkipsDanglingReferences)
{
    MakeHierarchy();
    // Linking grandchild back to parent closes a cycle, and ID 123456 names no live object, so the
    // walk must neither loop forever nor add that ID.
    grandchild->children = {PPtr<Object>(parent), PPtr<Object>::FromInstanceID(123456)};
    std::set<int32_t> island;
    CollectPPtrs(*child, island);
    EXPECT_EQ(island, (std::set<int32_t>{parent->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()}));
}

TEST_F(RemapTest, CollectPPtrsWalksAFiftyThousandDeepChain)
{
    const int depth = 50000;
    RemapTestNode* top = MakeNode();
    RemapTestNode* link = top;
    // Builds the chain top, then 49,999 more nodes, each the only child of the one before it and
    // pointing back to it as father.
    for (int i = 1; i < depth; ++i)
    {
        RemapTestNode* next = MakeNode();
        link->children.push_back(next);
        next->father = link;
        link = next;
    }
    std::set<int32_t> island;
    CollectPPtrs(*top, island);
    EXPECT_EQ(island.size(), static_cast<size_t>(depth));
    // The last link is reached only if the walk follows every one of the 50,000 child links.
    EXPECT_EQ(island.count(link->GetInstanceID()), 1u);
}

TEST_F(RemapTest, CollectAndProduceIslandMakesCopiesOnlyForUnmappedObjects)
{
    MakeHierarchy();
    // Grandchild starts already mapped to -777, so only child needs a new copy, and the map grows
    // from one entry to two.
    std::map<int32_t, int32_t> remap = {{grandchild->GetInstanceID(), -777}};
    CollectAndProduceIsland(*child, remap);
    ASSERT_EQ(remap.size(), 2u);
    EXPECT_EQ(remap[grandchild->GetInstanceID()], -777);
    Object* copy = Object::IDToPointer(remap[child->GetInstanceID()]);
    ASSERT_NE(copy, nullptr);
    // The copy is added to m_Objects with the fixture's other objects.
    m_Objects.push_back(copy);
    EXPECT_NE(copy, child);
    EXPECT_EQ(copy->GetClassID(), RemapTestNode::GetClassIDStatic());
    // The copy has the node's class but an empty children list.
    EXPECT_TRUE(static_cast<RemapTestNode*>(copy)->children.empty());
}
} // namespace
