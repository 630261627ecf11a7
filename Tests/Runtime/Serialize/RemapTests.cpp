/*
 * Tests the Remapper that ties (path ID, file ID) pairs to instance IDs, the reference visits of
 * RemapPPtrTransfer, and the rules of RemapFunctor and RemapPPtrs. It also tests island collection
 * with CollectPPtrs and CollectAndProduceIsland. The file defines its own test classes; the
 * RemapTest fixture registers them once, produces nodes that TearDown destroys, and builds a small
 * hierarchy. RecordingFunctor answers each visit with the ID unchanged, so the visit order and
 * flags can be read without altering the objects.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/CollectPPtrs.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// An object with references of every kind the remapping visits.
class RemapTestNode : public Object
{
public:
    using Super = Object;

    explicit RemapTestNode(ObjectCreationMode mode) : Object(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }
    static int GetClassIDStatic() { return 1001; }
    static const char* GetTypeString() { return "RemapTestNode"; }
    static void RegisterClass() { RegisterClassWithBase<RemapTestNode>("RemapTestNode", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<RemapTestNode>(mode); }

    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { TransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(name, "m_Name", kMetaHideInEditor);
        // The meta flags given with a field apply to each reference inside it.
        transfer.Transfer(children, "m_Children", 0x10061);
        transfer.Transfer(father, "m_Father", 0x10081);
        transfer.Transfer(material, "m_Material", kMetaKeepReferenceWhenRemapping);
        transfer.Transfer(cleared, "m_Cleared", kMetaClearReferenceWhenRemapping);
        transfer.Transfer(other, "m_Other");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(immediate, "m_Immediate");
    }

    int32_t value = 0;
    std::string name;
    std::vector<PPtr<Object>> children;
    PPtr<Object> father;
    PPtr<Object> material;
    PPtr<Object> cleared;
    PPtr<Object> other;
    std::map<std::string, PPtr<Object>> table;
    ImmediatePtr<Object> immediate;
};

// An object whose fields hold no references.
class PlainTestObject : public Object
{
public:
    using Super = Object;

    explicit PlainTestObject(ObjectCreationMode mode) : Object(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }
    static int GetClassIDStatic() { return 1002; }
    static const char* GetTypeString() { return "PlainTestObject"; }
    static void RegisterClass() { RegisterClassWithBase<PlainTestObject>("PlainTestObject", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<PlainTestObject>(mode); }

    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { TransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numbers, "m_Numbers");
        // Marked strong although it holds strings, not references.
        transfer.Transfer(names, "m_Names", kMetaStrongReference);
        transfer.Transfer(pairs, "m_Pairs");
    }

    std::vector<float> numbers{1, 2};
    std::vector<std::string> names{"a"};
    std::map<int32_t, std::string> pairs{{1, "x"}};
};

// Records every call and answers with the ID unchanged.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) override
    {
        calls.emplace_back(oldInstanceID, metaFlags);
        // Returning the ID unchanged means a transfer through this functor records visits without
        // rewriting any reference.
        return oldInstanceID;
    }
    std::vector<std::pair<int32_t, int>> calls;
};

class RemapTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterInitializeClassCallback(RemapTestNode::GetClassIDStatic(), &RemapTestNode::RegisterClass, nullptr, nullptr);
        RegisterInitializeClassCallback(PlainTestObject::GetClassIDStatic(), &PlainTestObject::RegisterClass, nullptr, nullptr);
        // Run after both callbacks are registered, so both classes can be produced in every test
        // of the suite.
        Object::InitializeAllClasses();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObject(object);
        // Resets the query to null, not to a saved one;
        // OptionOneWithoutAPersistentManagerTreatsNothingAsFromAFile relies on no query being set.
        SetInstanceIDHasDataFilePathFunction(nullptr);
    }

    RemapTestNode* MakeNode()
    {
        // Produced through the class registry, then tracked so TearDown destroys it.
        auto* node = static_cast<RemapTestNode*>(Object::Produce(RemapTestNode::GetClassIDStatic(), 0, kCreateObjectDefault));
        m_Objects.push_back(node);
        return node;
    }

    // parent -> child -> grandchild through strong "m_Children", fathers back through "m_Father".
    void MakeHierarchy()
    {
        parent = MakeNode();
        child = MakeNode();
        grandchild = MakeNode();
        asset = MakeNode();
        parent->children.push_back(child);
        child->children.push_back(grandchild);
        child->father = parent;
        grandchild->father = child;
        child->material = asset;
        // asset is only referenced, through child's keep-flagged m_Material and grandchild's plain
        // m_Other.
        grandchild->other = asset;
    }

    std::vector<Object*> m_Objects;
    RemapTestNode* parent = nullptr;
    RemapTestNode* child = nullptr;
    RemapTestNode* grandchild = nullptr;
    RemapTestNode* asset = nullptr;
};

// Identity remapping.

TEST(RemapperTest, GeneratesEvenIDsInFirstRequestOrder)
{
    Remapper remapper;
    // Each new (path ID, file ID) pair gets the next even ID starting at 2; a repeated pair gets
    // its first ID back.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 100), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(1, 7), 4);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 3), 6);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 100), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(1, 7), 4);
    // (5, 0) is a new pair, so it takes the next ID, 8.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 0), 8);
    // GetPathID maps an ID back to its path ID; 10 was never handed out, so -1.
    EXPECT_EQ(remapper.GetPathID(4), 1);
    EXPECT_EQ(remapper.GetPathID(6), 5);
    EXPECT_EQ(remapper.GetPathID(10), -1);
}

TEST(RemapperTest, RemovedIdentityGetsANewIDUnlessKeptForReuse)
{
    Remapper remapper;
    const int32_t first = remapper.GetOrGenerateMemoryID(0, 1);
    // first is 2 and second is 4.
    const int32_t second = remapper.GetOrGenerateMemoryID(0, 2);

    remapper.Remove(first, false);
    EXPECT_EQ(remapper.GetPathID(first), -1);
    // Removed without keeping, (0, 1) is a new pair again and gets the next ID, 6.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 1), 6);

    remapper.Remove(second, true);
    EXPECT_EQ(remapper.GetPathID(second), -1);
    // Kept for reuse, (0, 2) gets its old ID 4 back.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 2), second);
    // Reused once: removed again without keeping, it gets a new ID.
    remapper.Remove(second, false);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 2), 8);

    remapper.Remove(12345, true); // no identity: nothing happens
    // 10 follows 8: removing an unknown ID neither used up nor freed an ID.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 3), 10);
}

TEST(RemapperTest, SetupRemappingReplacesBothSides)
{
    Remapper remapper;
    const int32_t owner = remapper.GetOrGenerateMemoryID(3, 9);
    // Binds -20 to (3, 9): ID 2, which owned that pair, loses it, and the pair now answers -20.
    remapper.SetupRemapping(-20, 3, 9);
    EXPECT_EQ(remapper.GetPathID(owner), -1);
    EXPECT_EQ(remapper.GetPathID(-20), 3);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(3, 9), -20);

    // Rebinding -20 to (4, 1) releases (3, 9), which then gets a freshly generated ID, 4.
    remapper.SetupRemapping(-20, 4, 1);
    EXPECT_EQ(remapper.GetPathID(-20), 4);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(3, 9), 4); // the old identity is free again

    // Setting up an identity that was kept for reuse forgets the kept ID.
    const int32_t kept = remapper.GetOrGenerateMemoryID(6, 1);
    remapper.Remove(kept, true);
    remapper.SetupRemapping(-40, 6, 1);
    remapper.Remove(-40, false);
    EXPECT_NE(remapper.GetOrGenerateMemoryID(6, 1), kept);
}

TEST_F(RemapTest, LoadedObjectsAtPathAreTheLiveOnesOfThatPathOnly)
{
    Remapper remapper;
    RemapTestNode* live = MakeNode();
    RemapTestNode* neighbour = MakeNode();
    remapper.SetupRemapping(live->GetInstanceID(), 2, 5);
    remapper.SetupRemapping(neighbour->GetInstanceID(), 3, 5);
    remapper.GetOrGenerateMemoryID(2, 6); // not loaded
    // -2147483647 - 1 is the lowest int32_t, written so because 2147483648 does not fit in int;
    // like (2, 6), it gets an ID but has no live object.
    remapper.GetOrGenerateMemoryID(2, -2147483647 - 1);

    std::set<int32_t> loaded;
    // Only IDs at path 2 with a live object are reported; neighbour is at path 3, and the two
    // generated pairs have no objects.
    remapper.GetAllLoadedObjectsAtPath(2, &loaded);
    EXPECT_EQ(loaded, std::set<int32_t>{live->GetInstanceID()});

    loaded.clear();
    remapper.GetAllLoadedObjectsAtPath(7, &loaded);
    EXPECT_TRUE(loaded.empty());
}

// Reference remapping.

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
    // RecordingFunctor returns each ID as it is, so the node is not changed by this visit.
    node->VirtualRedirectTransfer(transfer);

    // Visit order follows Transfer: two children with 0x10061, father with 0x10081, and material
    // with kMetaKeepReferenceWhenRemapping seen as 0x2. Then the null cleared with
    // kMetaClearReferenceWhenRemapping seen as 0x4, the null other, the map value and the
    // immediate reference with 0. Null references are visited too; m_Value and m_Name are not.
    const std::vector<std::pair<int32_t, int>> expected = {
        {child->GetInstanceID(), 0x10061},  {grandchild->GetInstanceID(), 0x10061}, {parent->GetInstanceID(), 0x10081},
        {asset->GetInstanceID(), 0x2},      {0, 0x4},                               {0, 0},
        {child->GetInstanceID(), 0},        {asset->GetInstanceID(), 0},
    };
    EXPECT_EQ(functor.calls, expected);
    // The flags set for a field are dropped after it, so none remain once the transfer ends.
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0);
}

TEST_F(RemapTest, ObjectWithoutReferencesNeverCallsTheFunctor)
{
    auto* plain = static_cast<PlainTestObject*>(Object::Produce(PlainTestObject::GetClassIDStatic(), 0, kCreateObjectDefault));
    m_Objects.push_back(plain);
    RecordingFunctor functor;
    RemapPPtrTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    // Vectors, strings and maps of values give the functor nothing to visit, even when flagged
    // strong.
    plain->VirtualRedirectTransfer(transfer);
    EXPECT_TRUE(functor.calls.empty());
}

TEST_F(RemapTest, RemapFunctorRules)
{
    const std::map<int32_t, int32_t> map = {{10, 110}, {12, 112}};
    // Positive IDs count as coming from a data file, so under option 1 the case with -20 is
    // cleared and the one with 20 kept.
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
        // A new functor for each case, so every case sees only its own options.
        RemapFunctor functor(map, testCase.options);
        EXPECT_EQ(functor.GenerateInstanceID(testCase.id, testCase.metaFlags), testCase.expected)
            << "id " << testCase.id << " flags " << testCase.metaFlags << " options " << testCase.options;
    }
}

TEST_F(RemapTest, OptionOneWithoutAPersistentManagerTreatsNothingAsFromAFile)
{
    const std::map<int32_t, int32_t> empty;
    RemapFunctor functor(empty, 1);
    // With no query installed, 20 is not seen as coming from a data file, so option 1 clears it.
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

    // Option 6, the same options as the local-reference cases in RemapFunctorRules.
    RemapPPtrs(*child, map, 6);
    EXPECT_TRUE(child->father.IsNull());                                         // father outside the set
    EXPECT_EQ(child->children[0].GetInstanceID(), grandchildCopy->GetInstanceID());  // child inside the set
    EXPECT_EQ(child->material.GetInstanceID(), asset->GetInstanceID());           // kept even when mapped
    EXPECT_TRUE(child->cleared.IsNull());                                         // flag 0x4 with option 4
    EXPECT_EQ(child->table.at("me").GetInstanceID(), child->GetInstanceID());      // maps keep their values
    // The immediate reference is rewritten to the copy's ID and resolves again to the live copy.
    EXPECT_TRUE(child->immediate.IsTagged());
    EXPECT_EQ(child->immediate.GetInstanceID(), grandchildCopy->GetInstanceID());
    EXPECT_EQ(child->immediate.Get(), grandchildCopy);

    RemapPPtrs(*grandchild, map, 6);
    EXPECT_EQ(grandchild->father.GetInstanceID(), childCopy->GetInstanceID());   // father inside the set
    EXPECT_EQ(grandchild->other.GetInstanceID(), -999);                           // plain reference mapped
}

// Islands.

TEST_F(RemapTest, CollectPPtrsFollowsStrongReferencesOnly)
{
    MakeHierarchy();
    std::set<int32_t> island;
    // From child, grandchild joins through m_Children; parent through m_Father and asset through
    // m_Material are not followed.
    CollectPPtrs(*child, island);
    EXPECT_EQ(island, (std::set<int32_t>{child->GetInstanceID(), grandchild->GetInstanceID()}));

    island.clear();
    CollectPPtrs(*parent, island);
    EXPECT_EQ(island, (std::set<int32_t>{parent->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()}));
}

TEST_F(RemapTest, CollectPPtrsStopsAtCyclesAndSkipsDanglingReferences)
{
    MakeHierarchy();
    // The cycle back to parent brings parent in once; 123456 names no live object and is left out.
    grandchild->children = {PPtr<Object>(parent), PPtr<Object>::FromInstanceID(123456)};
    std::set<int32_t> island;
    CollectPPtrs(*child, island);
    EXPECT_EQ(island, (std::set<int32_t>{parent->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()}));
}

TEST_F(RemapTest, CollectAndProduceIslandMakesCopiesOnlyForUnmappedObjects)
{
    MakeHierarchy();
    std::map<int32_t, int32_t> remap = {{grandchild->GetInstanceID(), -777}};
    // grandchild already has a target, -777, so only child, the unmapped member of the island,
    // gets a produced object and a map entry.
    CollectAndProduceIsland(*child, remap);
    ASSERT_EQ(remap.size(), 2u);
    EXPECT_EQ(remap[grandchild->GetInstanceID()], -777);
    Object* copy = Object::IDToPointer(remap[child->GetInstanceID()]);
    ASSERT_NE(copy, nullptr);
    // The produced copy is tracked so TearDown destroys it.
    m_Objects.push_back(copy);
    EXPECT_NE(copy, child);
    EXPECT_EQ(copy->GetClassID(), RemapTestNode::GetClassIDStatic());
    // The copy is freshly produced: child's references are not copied into it.
    EXPECT_TRUE(static_cast<RemapTestNode*>(copy)->children.empty());
}
} // namespace
