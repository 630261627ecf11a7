/*
 * Declares two test object classes, a recording ID functor and a gtest fixture for remap and
 * island tests. RemapTestNode holds a value and a name plus plain, flagged, map and immediate
 * references. PlainTestObject holds values only. The fixture registers both classes once per
 * suite, produces nodes that TearDown destroys, and restores whatever data-file query was
 * installed when it was constructed.
 */
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeValueTypes.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Test classes for reference remapping and island collection: objects holding references of every
// kind, with a fixture that registers them and builds a small hierarchy.
namespace remap_test
{
// An object with references of every kind the remapping visits.
class RemapTestNode : public Object
{
public:
    using Super = Object;

    explicit RemapTestNode(ObjectCreationMode mode) : Object(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }
    // 1001 is both the key registered in SetUpTestSuite and the class passed to Object::Produce.
    static int GetClassIDStatic() { return 1001; }
    static const char* GetTypeString() { return "RemapTestNode"; }
    static void RegisterClass() { RegisterClassWithBase<RemapTestNode>("RemapTestNode", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<RemapTestNode>(mode); }

    // Routes a remap transfer into the templated Transfer; the using declaration keeps the base
    // overloads for other transfer types visible.
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { TransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Base fields go first; the fields below follow in declaration order, which is the order a
        // transfer visits them.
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
    // A separate class ID from RemapTestNode, so both can be registered and produced side by side.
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
        // Marked strong although these fields hold values, not references.
        transfer.Transfer(position, "m_Position", kMetaStrongReference);
        transfer.Transfer(names, "m_Names", kMetaStrongReference);
        transfer.Transfer(pairs, "m_Pairs");
    }

    std::vector<float> numbers{1, 2};
    Vector3f position{1, 2, 3};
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
    // One entry per visit, in order: the ID before remapping and the meta flags in effect.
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
        // Puts back the query saved at construction, undoing any query a test installed.
        SetInstanceIDHasDataFilePathFunction(m_SavedDataFileQuery);
    }

    // Captured when the fixture is constructed, before the test body can replace the query.
    const InstanceIDHasDataFilePathFunction m_SavedDataFileQuery = GetInstanceIDHasDataFilePathFunction();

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
        // m_Other; nothing lists it as a child.
        grandchild->other = asset;
    }

    std::vector<Object*> m_Objects;
    RemapTestNode* parent = nullptr;
    RemapTestNode* child = nullptr;
    RemapTestNode* grandchild = nullptr;
    RemapTestNode* asset = nullptr;
};

} // namespace remap_test
