/*
 * Checks how Transform serializes: the type tree it generates with and without hierarchy links,
 * the byte layout of a plain write and a round trip into a fresh transform. It also checks the
 * objects collected from a child and a tolerant read against a stored layout missing a field. Node
 * and Flatten turn a TypeTree into a pre-order list of plain records, so a whole tree compares
 * with one EXPECT_EQ and prints readably on failure. WriteObjectToVector and ReadObjectFromVector
 * carry objects through byte vectors. The tolerant read instead drives SafeBinaryRead directly
 * over a MemoryCacherRead with a hand-edited type tree.
 */
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/CollectPPtrs.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <cstring>

namespace
{
using Tavik::GameObject;
using TransformSerializationTest = TransformTest;

// One type tree entry without its children; the defaulted == compares every field.
struct Node
{
    int index;
    std::string name;
    std::string type;
    int byteSize;
    int isArray;
    int metaFlags;
    int version;
    bool operator==(const Node&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Node& node)
{
    // Flags print in hex, and std::dec restores decimal so the version prints normally.
    return out << node.index << " " << node.name << " " << node.type << " size " << node.byteSize << " array "
               << node.isArray << " flags 0x" << std::hex << node.metaFlags << std::dec << " version " << node.version;
}

// Pre-order: the node, then each child subtree in turn, so the expected list's indices rise by
// one.
void Flatten(const TypeTree& tree, std::vector<Node>& out)
{
    out.push_back(Node{tree.m_Index, tree.m_Name, tree.m_Type, tree.m_ByteSize, tree.m_IsArray, tree.m_MetaFlag,
                       tree.m_Version});
    for (const TypeTree& child : tree.m_Children)
        Flatten(child, out);
}

std::vector<Node> GeneratedNodes(Object& object, int options)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, options);
    std::vector<Node> nodes;
    Flatten(tree, nodes);
    return nodes;
}

TEST_F(TransformSerializationTest, GeneratedTypeTreeOfTransform)
{
    Transform& transform = TransformOf(Make("Tree"));
    // The expected tree uses only these three flag values: one shared by the game object and
    // children links, one for the father, and one for the stored values.
    const int link = 0x10061;
    const int father = 0x10081;
    const int value = 0x2800;
    // Each PPtr is 8 bytes, a file ID and a path ID of 4 each. The whole and the vector parts have
    // size -1, and only the Array node is marked as an array.
    const std::vector<Node> expected = {
        {0, "Base", "Transform", -1, 0, 0, 1},
        {1, "m_GameObject", "PPtr<GameObject>", 8, 0, link, 1},
        {2, "m_FileID", "SInt32", 4, 0, link, 1},
        {3, "m_PathID", "SInt32", 4, 0, link, 1},
        {4, "m_LocalRotation", "Quaternionf", 16, 0, value, 1},
        {5, "x", "float", 4, 0, value, 1},
        {6, "y", "float", 4, 0, value, 1},
        {7, "z", "float", 4, 0, value, 1},
        {8, "w", "float", 4, 0, value, 1},
        {9, "m_LocalPosition", "Vector3f", 12, 0, value, 1},
        {10, "x", "float", 4, 0, value, 1},
        {11, "y", "float", 4, 0, value, 1},
        {12, "z", "float", 4, 0, value, 1},
        {13, "m_LocalScale", "Vector3f", 12, 0, value, 1},
        {14, "x", "float", 4, 0, value, 1},
        {15, "y", "float", 4, 0, value, 1},
        {16, "z", "float", 4, 0, value, 1},
        {17, "m_Children", "vector", -1, 0, link, 1},
        {18, "Array", "Array", -1, 1, link, 1},
        {19, "size", "SInt32", 4, 0, link, 1},
        {20, "data", "PPtr<Transform>", 8, 0, link, 1},
        {21, "m_FileID", "SInt32", 4, 0, link, 1},
        {22, "m_PathID", "SInt32", 4, 0, link, 1},
        {23, "m_Father", "PPtr<Transform>", 8, 0, father, 1},
        {24, "m_FileID", "SInt32", 4, 0, father, 1},
        {25, "m_PathID", "SInt32", 4, 0, father, 1},
    };
    EXPECT_EQ(GeneratedNodes(transform, kGenerateCurrentTypeTree), expected);

    TypeTree tree;
    GenerateTypeTree(transform, tree, kGenerateCurrentTypeTree);
    const TypeTree* gameObject = FindAttributeInTypeTree(tree, "m_GameObject");
    const TypeTree* positionX = FindAttributeInTypeTree(tree, "m_LocalPosition.x");
    const TypeTree* rotation = FindAttributeInTypeTree(tree, "m_LocalRotation");
    ASSERT_NE(gameObject, nullptr);
    ASSERT_NE(positionX, nullptr);
    ASSERT_NE(rotation, nullptr);
    // The root is at offset 0, the game object reference comes before the rotation, and the
    // position starts 16 bytes after the rotation, right after its four floats.
    EXPECT_EQ(tree.m_ByteOffset, 0);
    EXPECT_GT(gameObject->m_ByteOffset, 0);
    EXPECT_LT(gameObject->m_ByteOffset, rotation->m_ByteOffset);
    EXPECT_EQ(positionX->m_ByteOffset, rotation->m_ByteOffset + 16) << "position follows rotation";
    // An unknown member name gives null.
    EXPECT_EQ(FindAttributeInTypeTree(tree, "m_LocalPosition.q"), nullptr);
    // Elements inside the vector have no fixed offset, shown as -1.
    EXPECT_EQ(FindAttributeInTypeTree(tree, "m_Children.Array.data")->m_ByteOffset, -1);
}

TEST_F(TransformSerializationTest, HierarchyLinksAreLeftOutOnRequest)
{
    Transform& transform = TransformOf(Make("Links"));
    std::vector<std::string> names;
    for (const Node& node : GeneratedNodes(transform, kIgnoreHierarchyLinks))
        names.push_back(node.name);
    const std::vector<std::string> expected = {"Base", "m_LocalRotation", "x", "y", "z", "w", "m_LocalPosition",
                                               "x", "y", "z", "m_LocalScale", "x", "y", "z"};
    EXPECT_EQ(names, expected);

    Transform& father = TransformOf(Make("Father"));
    Transform& child = TransformOf(Make("Child", &father));
    std::vector<uint8_t> stream;
    WriteObjectToVector(child, stream, kIgnoreHierarchyLinks);
    // Without links, the stream holds 16 bytes of rotation, 12 of position and 12 of scale, 40 in
    // all.
    EXPECT_EQ(stream.size(), 40u) << "three values only";
    Transform& copy = TransformOf(Make("Copy"));
    ReadObjectFromVector(copy, stream, kIgnoreHierarchyLinks);
    // No links are read, so the copy keeps its own game object and gets no father.
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetGameObjectPtr()->GetName(), "Copy");
}

TEST_F(TransformSerializationTest, StreamRoundTripKeepsValuesAndLinks)
{
    Transform& father = TransformOf(Make("Father"));
    Transform& source = TransformOf(Make("Source", &father));
    Transform& child = TransformOf(Make("Child", &source));
    source.SetLocalPosition(Vector3f(1, 2, 3));
    source.SetLocalScale(Vector3f(-2, -2, -2));
    source.SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.25F));

    std::vector<uint8_t> stream;
    WriteObjectToVector(source, stream);
    // m_GameObject, rotation, position, scale, one child, father: references as (instance ID, 0).
    ASSERT_EQ(stream.size(), 8u + 16 + 12 + 12 + 4 + 8 + 8);
    int32_t gameObjectID = 0;
    std::memcpy(&gameObjectID, stream.data(), 4);
    EXPECT_EQ(gameObjectID, source.GetGameObjectPtr()->GetInstanceID());

    // A bare transform with no game object. Reading takes the source's links, so it points at
    // father, child and the source's game object without being listed by any of them.
    Transform* copy = new Transform(kCreateObjectDefault);
    ReadObjectFromVector(*copy, stream);
    EXPECT_EQ(copy->GetLocalPosition(), source.GetLocalPosition());
    EXPECT_EQ(copy->GetLocalScale(), source.GetLocalScale());
    EXPECT_EQ(copy->GetLocalRotation(), source.GetLocalRotation());
    EXPECT_EQ(copy->GetTransformType(), 10) << "the type is recomputed after reading";
    EXPECT_EQ(copy->GetParent(), &father);
    ASSERT_EQ(copy->GetChildrenCount(), 1);
    EXPECT_EQ(copy->GetChild(0), &child);
    EXPECT_EQ(copy->GetGameObjectPtr(), source.GetGameObjectPtr());
    // The copy is not really in the hierarchy; detach it before it goes.
    copy->SetGameObject(nullptr);
    // Reading the empty transform's stream replaces the copy's father and child links with
    // Empty's, which are none. That read also set Empty's game object, hence the second
    // SetGameObject(nullptr).
    std::vector<uint8_t> detached;
    Transform& empty = TransformOf(Make("Empty"));
    WriteObjectToVector(empty, detached);
    ReadObjectFromVector(*copy, detached);
    copy->SetGameObject(nullptr);
    DestroyObject(copy);
}
TEST_F(TransformSerializationTest, IslandOfAChildHoldsItsSubtreeButNotItsParent)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", &TransformOf(parent));
    GameObject* grandchild = Make("Grandchild", &TransformOf(child));
    std::set<int32_t> island;
    // Collecting from the child follows game object and children links downward but not the father
    // link. The parent's game object and transform are missing from the expected set.
    CollectPPtrs(*child, island);
    const std::set<int32_t> expected = {child->GetInstanceID(), TransformOf(child).GetInstanceID(),
                                        grandchild->GetInstanceID(), TransformOf(grandchild).GetInstanceID()};
    EXPECT_EQ(island, expected);
}

TEST_F(TransformSerializationTest, TolerantReadKeepsFieldsTheStoredLayoutLacks)
{
    Transform& source = TransformOf(Make("Source"));
    source.SetLocalPosition(Vector3f(7, 8, 9));
    source.SetLocalScale(Vector3f(3, 3, 3));
    TypeTree stored;
    // The tree and the bytes come from the same source under the same flag, so they describe each
    // other field by field.
    GenerateTypeTree(source, stored, kGenerateCurrentTypeTree | kIgnoreHierarchyLinks);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(source, bytes, kIgnoreHierarchyLinks);
    // An older layout without the scale: drop its node and its 12 bytes at the end.
    ASSERT_EQ(stored.m_Children.back().m_Name, "m_LocalScale");
    // Scale is the last node and the last 12 bytes, so both can be cut from the end.
    stored.m_Children.pop_back();
    bytes.resize(bytes.size() - 12);

    Transform& destination = TransformOf(Make("Destination"));
    // This non-uniform scale has no matching data in the edited layout, so the read must leave it
    // in place.
    destination.SetLocalScale(Vector3f(1, 2, 1));
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // The reader follows the edited tree: fields the tree lacks are not read, so destination keeps
    // its own values for them.
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, kIgnoreHierarchyLinks);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    destination.VirtualRedirectTransfer(reader);
    reader.End();
    EXPECT_EQ(destination.GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(destination.GetLocalScale(), Vector3f(1, 2, 1));
    // The type comes from the kept (1,2,1) scale, not from the source's uniform (3,3,3).
    EXPECT_EQ(destination.GetTransformType(), kNonUniformScaleTransform);
    EXPECT_EQ(destination.GetGameObjectPtr()->GetName(), "Destination");
}

} // namespace
