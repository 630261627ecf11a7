/*
 * Tests GenerateTypeTree, WriteObjectToVector, ReadObjectFromVector and CopySerialized on Object
 * subclasses built only for these tests. TestObject registers each class under its class ID when
 * an object is constructed. It routes the proxy, write, plain read and swapped read transfer
 * overloads to the subclass's own Transfer, and records calls to ClearPropertiesForCloning and
 * AwakeFromLoad. TransformFields lays out transform-like fields, including reference-shaped
 * members, so the generated tree can be matched node by node against a table. The remaining tests
 * check the written bytes, what a short stream does, and what happens when copying from one object
 * to another.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace
{
// Class IDs under which the two test classes register themselves.
constexpr int kTransformFieldsClassID = 9901;
constexpr int kOneIntClassID = 9902;

// Stands for a reference field: two 32-bit values under the reference's type name.
template<const char* kTypeName>
struct ReferenceFields
{
    int32_t fileID = 0;
    int32_t pathID = 0;

    static const char* GetTypeString() { return kTypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Both values are given the explicit type name "SInt32" rather than the name taken from
        // int32_t.
        transfer.TransferWithTypeString(fileID, "m_FileID", "SInt32", kMetaHideInEditor);
        transfer.TransferWithTypeString(pathID, "m_PathID", "SInt32", kMetaHideInEditor);
    }
};

// Named char arrays with static storage are needed here, because a string literal cannot be a
// non-type template argument.
constexpr char kGameObjectReference[] = "PPtr<GameObject>";
constexpr char kTransformReference[] = "PPtr<Transform>";

template<class Derived, int kClassID>
class TestObject : public Object
{
public:
    // Each construction registers kClassID with the subclass's type string, its pointer type name
    // from typeid and its size before any transfer runs.
    explicit TestObject() : Object(kCreateObjectFromNonMainThread)
    {
        Object::RegisterClass(kClassID, 0, Derived::GetTypeString(), typeid(Derived*).name(),
                              static_cast<int>(sizeof(Derived)), nullptr, false);
    }

    int GetClassID() const override { return kClassID; }
    // The call list records the order in which the copy code invokes these hooks.
    void ClearPropertiesForCloning() override { calls.push_back("ClearPropertiesForCloning"); }
    void AwakeFromLoad(AwakeFromLoadMode mode) override { calls.push_back("AwakeFromLoad " + std::to_string(mode)); }

    using Object::VirtualRedirectTransfer;
    // Each overload forwards to the subclass's templated Transfer for one transfer kind: proxy,
    // plain write, plain read or swapped read.
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { TransferRedirect(Self(), transfer); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { TransferRedirect(Self(), transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { TransferRedirect(Self(), transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { TransferRedirect(Self(), transfer); }

    std::vector<std::string> calls;

private:
    // The base class is a TestObject<Derived, ...>, so the downcast reaches the subclass's
    // Transfer.
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// A class with the fields of a transform, under a name of its own (the engine has its Transform).
class TransformFields : public TestObject<TransformFields, kTransformFieldsClassID>
{
public:
    static const char* GetTypeString() { return "TransformFields"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Object::Transfer runs first, yet the table in the test shows no node from it before
        // m_GameObject.
        Object::Transfer(transfer);
        // The flag passed with each field reappears on its node and on every node below it, as the
        // expected table shows.
        transfer.Transfer(m_GameObject, "m_GameObject", 0x10061);
        transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
        transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
        transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
        transfer.Transfer(m_Children, "m_Children", 0x10061);
        transfer.Transfer(m_Father, "m_Father", 0x10081);
    }

    ReferenceFields<kGameObjectReference> m_GameObject;
    Quaternionf m_LocalRotation{0, 0, 0, 1};
    Vector3f m_LocalPosition{0, 0, 0};
    Vector3f m_LocalScale{1, 1, 1};
    std::vector<ReferenceFields<kTransformReference>> m_Children;
    ReferenceFields<kTransformReference> m_Father;
};

class OneInt : public TestObject<OneInt, kOneIntClassID>
{
public:
    static const char* GetTypeString() { return "OneInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
    }

    int32_t m_Value = 0;
};

// One expected node of the flattened tree, given in depth-first order.
struct Row
{
    int index;
    const char* name;
    const char* type;
    int byteSize;
    int isArray;
    int metaFlags;
};

// Pre-order walk that lists a node before its children, which matches the m_Index numbering 0, 1,
// 2 and onward.
void Flatten(const TypeTree& node, std::vector<const TypeTree*>& out)
{
    out.push_back(&node);
    for (const TypeTree& child : node.m_Children)
        Flatten(child, out);
}

// Byte distance from the start of the object to the field's address, to compare with the tree's
// m_ByteOffset.
int OffsetIn(const Object& object, const void* field)
{
    return static_cast<int>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&object));
}
} // namespace

TEST(GenerateTypeTree, TransformFieldsGiveTheTransformTable)
{
    TransformFields object;
    TypeTree tree;
    GenerateTypeTree(object, tree, 0x2000);

    // Value-type fields show 0x2800, the field's own 0x800 combined with the 0x2000 those types
    // carry, while the reference fields keep exactly the flag they were given.
    const Row rows[] = {
        {0, "Base", "TransformFields", -1, 0, 0},
        {1, "m_GameObject", "PPtr<GameObject>", 8, 0, 0x10061},
        {2, "m_FileID", "SInt32", 4, 0, 0x10061},
        {3, "m_PathID", "SInt32", 4, 0, 0x10061},
        {4, "m_LocalRotation", "Quaternionf", 16, 0, 0x2800},
        {5, "x", "float", 4, 0, 0x2800},
        {6, "y", "float", 4, 0, 0x2800},
        {7, "z", "float", 4, 0, 0x2800},
        {8, "w", "float", 4, 0, 0x2800},
        {9, "m_LocalPosition", "Vector3f", 12, 0, 0x2800},
        {10, "x", "float", 4, 0, 0x2800},
        {11, "y", "float", 4, 0, 0x2800},
        {12, "z", "float", 4, 0, 0x2800},
        {13, "m_LocalScale", "Vector3f", 12, 0, 0x2800},
        {14, "x", "float", 4, 0, 0x2800},
        {15, "y", "float", 4, 0, 0x2800},
        {16, "z", "float", 4, 0, 0x2800},
        {17, "m_Children", "vector", -1, 0, 0x10061},
        {18, "Array", "Array", -1, 1, 0x10061},
        {19, "size", "SInt32", 4, 0, 0x10061},
        {20, "data", "PPtr<Transform>", 8, 0, 0x10061},
        {21, "m_FileID", "SInt32", 4, 0, 0x10061},
        {22, "m_PathID", "SInt32", 4, 0, 0x10061},
        {23, "m_Father", "PPtr<Transform>", 8, 0, 0x10081},
        {24, "m_FileID", "SInt32", 4, 0, 0x10081},
        {25, "m_PathID", "SInt32", 4, 0, 0x10081},
    };
    std::vector<const TypeTree*> nodes;
    Flatten(tree, nodes);
    // The table has 26 rows, so the tree must have exactly 26 nodes.
    ASSERT_EQ(nodes.size(), std::size(rows));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TypeTree& node = *nodes[i];
        const Row& row = rows[i];
        EXPECT_EQ(node.m_Index, row.index) << i;
        EXPECT_EQ(node.m_Name, row.name) << i;
        EXPECT_EQ(node.m_Type, row.type) << i;
        EXPECT_EQ(node.m_ByteSize, row.byteSize) << i;
        EXPECT_EQ(node.m_IsArray, row.isArray) << i;
        EXPECT_EQ(node.m_MetaFlag, row.metaFlags) << i;
        EXPECT_EQ(node.m_Version, 1) << i;
    }

    EXPECT_EQ(nodes[0]->m_ByteOffset, 0);
    EXPECT_EQ(nodes[1]->m_ByteOffset, OffsetIn(object, &object.m_GameObject));
    EXPECT_EQ(nodes[4]->m_ByteOffset, OffsetIn(object, &object.m_LocalRotation));
    EXPECT_EQ(nodes[7]->m_ByteOffset, OffsetIn(object, &object.m_LocalRotation.z));
    EXPECT_EQ(nodes[14]->m_ByteOffset, OffsetIn(object, &object.m_LocalScale.x));
    EXPECT_EQ(nodes[17]->m_ByteOffset, OffsetIn(object, &object.m_Children));
    // Nodes inside the vector's Array record -1, because the elements live in the vector's storage
    // and not at a fixed place in the object.
    EXPECT_EQ(nodes[18]->m_ByteOffset, -1);
    EXPECT_EQ(nodes[20]->m_ByteOffset, -1);
    EXPECT_EQ(nodes[21]->m_ByteOffset, -1);
    EXPECT_EQ(nodes[23]->m_ByteOffset, OffsetIn(object, &object.m_Father));

    const TypeTree* x = FindAttributeInTypeTree(tree, "m_LocalPosition.x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->m_ByteOffset, OffsetIn(object, &object.m_LocalPosition.x));
    // The lookup takes a dotted path, and a member that does not exist yields nullptr.
    EXPECT_EQ(FindAttributeInTypeTree(tree, "m_LocalPosition.q"), nullptr);
}

TEST(GenerateTypeTree, ReplacesWhatTheTreeHeld)
{
    OneInt object;
    TypeTree tree;
    // A stray child and a nonzero offset are placed in the tree first, so the test shows that
    // generation replaces them.
    tree.m_Children.emplace_back();
    tree.m_ByteOffset = 40;
    GenerateTypeTree(object, tree, 0);
    EXPECT_EQ(tree.m_Type, "OneInt");
    EXPECT_EQ(tree.m_ByteSize, 4);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children.front().m_Type, "int");
}

TEST(WriteObjectToVector, TransformFieldsStreamLayout)
{
    TransformFields object;
    object.m_GameObject.fileID = -6;
    object.m_LocalRotation = Quaternionf(0, 0, 0, 1);
    object.m_LocalPosition = Vector3f(1, 2, 3);
    object.m_LocalScale = Vector3f(1, 1, 1);
    object.m_Children.resize(1);
    object.m_Children[0].fileID = -8;
    object.m_Father.fileID = -10;
    // The three leftover bytes are absent from the expected output, so the vector's old contents
    // do not survive the write.
    std::vector<uint8_t> bytes = {9, 9, 9};
    WriteObjectToVector(object, bytes);
    // -6 as a little-endian 32-bit value is FA FF FF FF. The quaternion's w of 1 ends the rotation
    // with 00 00 80 3F, and m_Children is a count of 1 followed by one file/path pair. The total
    // is 8 + 16 + 12 + 12 + 12 + 8 = 68 bytes.
    const std::vector<uint8_t> expected = {
        0xFA, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,                                 // m_GameObject
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F,             // m_LocalRotation
        0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,                 // m_LocalPosition
        0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F,              // m_LocalScale
        1, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,                     // m_Children
        0xF6, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,                                 // m_Father
    };
    EXPECT_EQ(bytes, expected);

    TransformFields copy;
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(copy.m_GameObject.fileID, -6);
    EXPECT_EQ(copy.m_LocalPosition, Vector3f(1, 2, 3));
    ASSERT_EQ(copy.m_Children.size(), 1u);
    EXPECT_EQ(copy.m_Children[0].fileID, -8);
    EXPECT_EQ(copy.m_Father.fileID, -10);
}

TEST(ReadObjectFromVector, ShortStreamReadsZerosWithTheCursorReport)
{
    OneInt source;
    source.m_Value = 77;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(source, bytes);
    EXPECT_EQ(bytes.size(), 4u);

    // Cutting the 4-byte value to 3 bytes leaves the stream one byte short.
    bytes.resize(3);
    OneInt target;
    target.m_Value = 5;
    const std::string report = CaptureStdout([&] { ReadObjectFromVector(target, bytes); });
    // The target ends at 0, not at its earlier 5 and not at the stored 77.
    EXPECT_EQ(target.m_Value, 0);
    // The captured output must carry the corrupted-file report that names 'MemoryStream', and not
    // the generic read error.
    EXPECT_NE(report.find("The file 'MemoryStream' is corrupted!"), std::string::npos);
    EXPECT_EQ(report.find("Error while reading serialized data."), std::string::npos);
}

TEST(CopySerialized, CopiesStateThenClearsAwakesAndMarksDirty)
{
    TransformFields source;
    source.m_LocalPosition = Vector3f(4, 5, 6);
    source.m_Children.resize(3);
    source.m_Children[2].pathID = 12;
    TransformFields destination;
    // After the fields are copied, the destination gets ClearPropertiesForCloning and then
    // AwakeFromLoad with mode 0, in that order.
    CopySerialized(source, destination);
    EXPECT_EQ(destination.m_LocalPosition, Vector3f(4, 5, 6));
    ASSERT_EQ(destination.m_Children.size(), 3u);
    EXPECT_EQ(destination.m_Children[2].pathID, 12);
    EXPECT_EQ(destination.calls, (std::vector<std::string>{"ClearPropertiesForCloning", "AwakeFromLoad 0"}));
    // Both low bits of the destination's flag byte must be set after the copy.
    EXPECT_EQ(destination.GetFlagByte() & 3, 3);
}
