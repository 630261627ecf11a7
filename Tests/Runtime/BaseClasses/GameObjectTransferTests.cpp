/*
 * Checks how a game object and a component serialize: the type trees generated for them, the exact
 * bytes a game object writes and reads back, and what loading does with bad data. Each test either
 * writes objects to a byte vector or builds one by hand, then reads it into a fresh object and
 * checks the result. Some checks only pass after AwakeFromLoad or CheckConsistency, since that is
 * where refused layers and unloadable or mistyped components are reported and removed. The fixture
 * numbers message identifiers before each test, because game objects are made and given components
 * throughout.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Runtime/BaseClasses/MessageTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Tavik::Component;
using Tavik::GameObject;

class GameObjectTransferTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // The helper numbers identifiers only on its first call in the process, so later tests
        // reuse the same IDs.
        EnsureMessagesNumbered();
    }
};

// Appends the four bytes of value in host byte order, the order the writer's 32-bit fields compare
// equal to in the fixtures below.
void AppendInt32(std::vector<uint8_t>& out, int32_t value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Flattens a type tree into one line per node: name, type, byte size and meta flag, indented two
// spaces per depth. Here every node that holds a vector or a string shows a byte size of -1.
std::string Describe(const TypeTree& node, int depth = 0)
{
    std::string text = std::string(static_cast<size_t>(depth) * 2, ' ') + node.m_Name + " " + node.m_Type + " " +
                       std::to_string(node.m_ByteSize) + " " + std::to_string(node.m_MetaFlag) + "\n";
    for (const TypeTree& child : node.m_Children)
        text += Describe(child, depth + 1);
    return text;
}

TEST_F(GameObjectTransferTest, GeneratedTypeTreesOfGameObjectAndComponent)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    TypeTree tree;
    GenerateTypeTree(*gameObject, tree, kGenerateCurrentTypeTree);
    EXPECT_EQ(tree.m_Version, 3);
    // The same meta flag marks every node of the component list and of the component's owner
    // reference; it is compared as a plain number.
    const std::string link = std::to_string(0x10061);
    // The name aligns after its bytes, so its array node carries 0x4000 and its ancestors 0x8000.
    const std::string expected = "Base GameObject -1 " + std::to_string(0x8000) + "\n"
                                 "  m_Component vector -1 " + link + "\n"
                                 "    Array Array -1 " + link + "\n"
                                 "      size SInt32 4 " + link + "\n"
                                 "      data pair 12 " + link + "\n"
                                 "        first SInt32 4 " + link + "\n"
                                 "        second PPtr<Component> 8 " + link + "\n"
                                 "          m_FileID SInt32 4 " + link + "\n"
                                 "          m_PathID SInt32 4 " + link + "\n"
                                 "  m_Layer UInt32 4 0\n"
                                 "  m_Name string -1 " + std::to_string(0x8000) + "\n"
                                 "    Array Array -1 " + std::to_string(0x4001) + "\n"
                                 "      size SInt32 4 1\n"
                                 "      data char 1 1\n"
                                 "  m_Tag UInt16 2 0\n"
                                 "  m_IsActive UInt8 1 1\n";
    // Each list entry is a pair of a 4-byte class ID and an 8-byte reference, 12 bytes in all. The
    // name's array node shows 0x4001, which is the alignment flag combined with the 1 its children
    // carry.
    EXPECT_EQ(Describe(tree), expected);

    Component* component = new Component(kCreateObjectDefault);
    // The same tree object is regenerated, so each call replaces what the previous one put there.
    // A component's whole layout is its 8-byte owner reference.
    GenerateTypeTree(*component, tree, kGenerateCurrentTypeTree);
    EXPECT_EQ(Describe(tree), "Base Component 8 0\n"
                              "  m_GameObject PPtr<GameObject> 8 " + link + "\n"
                              "    m_FileID SInt32 4 " + link + "\n"
                              "    m_PathID SInt32 4 " + link + "\n");
    // With hierarchy links ignored, the owner reference is left out, and a component then has no
    // fields at all.
    GenerateTypeTree(*component, tree, kIgnoreHierarchyLinks);
    EXPECT_TRUE(tree.m_Children.empty()) << "the owner link is a hierarchy link";
    DestroyObject(component);
    DestroyObject(gameObject);
}

// The streamed layout, written out by hand: count, (class ID, reference) per component, layer, name
// with padding, tag, active flag.
TEST_F(GameObjectTransferTest, StreamedLayoutMatchesAHandWrittenFixture)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->Reset();
    Transform* transform = new Transform(kCreateObjectDefault);
    gameObject->AddComponent(*transform);
    gameObject->SetName("Cube");
    // Only the last name is written; setting a longer one first shows that renaming replaces the
    // stored length.
    gameObject->SetName("Abc");
    gameObject->SetLayer(5);
    // Tag 0x0102 has two distinct bytes, so the fixture pins the byte order of the 16-bit field.
    gameObject->SetTag(0x0102);

    std::vector<uint8_t> expected;
    // Component count, then one entry: Transform's class ID 4, and its reference written as the
    // instance ID followed by a zero, matching the two SInt32 fields of the reference.
    AppendInt32(expected, 1);
    AppendInt32(expected, 4);
    AppendInt32(expected, transform->GetInstanceID());
    AppendInt32(expected, 0);
    // Layer, then the name length 3.
    AppendInt32(expected, 5);
    AppendInt32(expected, 3);
    // The three name bytes plus one zero byte bring the name to a 4-byte boundary: it starts at
    // offset 24, so the tag begins at 28.
    expected.insert(expected.end(), {'A', 'b', 'c', 0});
    // Tag low byte first, then the active flag 1, with no padding after the last byte: 31 bytes in
    // all.
    expected.insert(expected.end(), {0x02, 0x01, 0x01});

    std::vector<uint8_t> stream;
    WriteObjectToVector(*gameObject, stream);
    EXPECT_EQ(stream, expected);

    GameObject* copy = new GameObject(kCreateObjectDefault);
    // Reading the hand-written fixture rather than the written stream checks the reader against
    // the layout on its own.
    ReadObjectFromVector(*copy, expected);
    EXPECT_EQ(copy->GetName(), "Abc");
    EXPECT_EQ(copy->GetLayer(), 5);
    EXPECT_EQ(copy->GetTag(), 0x0102u);
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 1);
    EXPECT_EQ(copy->GetComponentClassIDAtIndex(0), 4);
    EXPECT_TRUE(copy->GetComponentContainer()[0].component.IsTagged()) << "read references resolve on first use";
    // Resolving the stored instance ID gives back the first game object's transform, which still
    // exists.
    EXPECT_EQ(copy->GetComponentAtIndex(0), transform);
    // The copy refers to the same transform as the first game object, so its properties are
    // cleared before it is destroyed, leaving the transform to be destroyed once, with the first
    // game object.
    copy->ClearPropertiesForCloning();
    DestroyObject(copy);
    DestroyObject(gameObject);
}

// The check happens when the object wakes from load: each of these layers, including all bits set,
// is reported there and replaced by 0.
TEST_F(GameObjectTransferTest, AStoredLayerOutsideTheLayersIsRefusedOnLoad)
{
    for (const uint32_t layer : {32u, 40u, 0xFFFFFFFFu})
    {
        std::vector<uint8_t> stream;
        // Empty component list, the layer, an empty name that needs no padding, tag 0 in two
        // bytes, and the active flag.
        AppendInt32(stream, 0);
        AppendInt32(stream, static_cast<int32_t>(layer));
        AppendInt32(stream, 0);
        stream.insert(stream.end(), {0, 0, 1});
        GameObject* loaded = new GameObject(kCreateObjectDefault);
        ReadObjectFromVector(*loaded, stream);
        const std::string output = CaptureStdout([&] { loaded->AwakeFromLoad(kDidLoadFromDisk); });
        EXPECT_NE(output.find("A game object can only be in one layer. The layer needs to be in the range [0...32]"),
                  std::string::npos)
            << layer << ": " << output;
        EXPECT_EQ(loaded->GetLayer(), 0) << layer;
        DestroyObject(loaded);
    }
}

TEST_F(GameObjectTransferTest, ReadingResizesTheComponentListToTheStoredCount)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->AddComponent(*new Component(kCreateObjectDefault));
    gameObject->AddComponent(*new Component(kCreateObjectDefault));
    std::vector<uint8_t> stream;
    // Count 0, layer 0, an empty name, tag 0 and an active flag of 0, so the read leaves no
    // components and an inactive object.
    AppendInt32(stream, 0);
    AppendInt32(stream, 0);
    AppendInt32(stream, 0);
    stream.insert(stream.end(), {0, 0, 0});
    GameObject* target = new GameObject(kCreateObjectDefault);
    ReadObjectFromVector(*target, stream);
    EXPECT_EQ(target->GetComponentCount(), 0);
    EXPECT_FALSE(target->IsActive());
    DestroyObject(target);
    DestroyObject(gameObject);
}

TEST_F(GameObjectTransferTest, ConsistencyCheckDropsComponentsThatCannotBeLoaded)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Component* kept = new Component(kCreateObjectDefault);
    Component* lost = new Component(kCreateObjectDefault);
    gameObject->AddComponent(*kept);
    gameObject->AddComponent(*lost);
    std::vector<uint8_t> stream;
    // The stream keeps both entries, including the one destroyed next.
    WriteObjectToVector(*gameObject, stream);
    gameObject->RemoveComponent(*lost);
    DestroyObject(lost);
    // Reading it back restores two entries, one referring to an object that no longer exists; the
    // read itself does not check them.
    ReadObjectFromVector(*gameObject, stream);
    ASSERT_EQ(gameObject->GetComponentCount(), 2);

    // The consistency check finds the dead reference, logs it and drops that entry, leaving only
    // the kept component at index 0.
    const std::string output = CaptureStdout([&] { gameObject->CheckConsistency(); });
    EXPECT_NE(output.find("Component could not be loaded. Cleaning up!"), std::string::npos) << output;
    ASSERT_EQ(gameObject->GetComponentCount(), 1);
    EXPECT_EQ(gameObject->GetComponentAtIndex(0), kept);
    DestroyObject(gameObject);
}
TEST_F(GameObjectTransferTest, LoadedEntryOfAnotherClassThanStoredIsDropped)
{
    GameObject* source = new GameObject(kCreateObjectDefault);
    Component* plain = new Component(kCreateObjectDefault);
    source->AddComponent(*plain);
    std::vector<uint8_t> stream;
    WriteObjectToVector(*source, stream);
    // The entry's class ID follows the count: a plain component stored as a transform.
    const int32_t transformClassID = Transform::GetClassIDStatic();
    // Offset 4 is the first entry's class ID in the layout above, while the reference still points
    // at the plain component.
    std::memcpy(stream.data() + 4, &transformClassID, 4);

    GameObject* loaded = new GameObject(kCreateObjectDefault);
    ReadObjectFromVector(*loaded, stream);
    // On waking, an entry whose object is not of the stored class is logged under that class's
    // name and removed, leaving no components.
    const std::string output = CaptureStdout([&] { loaded->AwakeFromLoad(kDidLoadFromDisk); });
    EXPECT_NE(output.find("Failed to load component (Transform)! Removing it!"), std::string::npos) << output;
    EXPECT_EQ(loaded->QueryComponent<Transform>(), nullptr);
    EXPECT_EQ(loaded->GetComponentCount(), 0);
    DestroyObject(loaded);
    DestroyObject(source);
}
} // namespace
