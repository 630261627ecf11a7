/*
 * Round-trips objects through in-memory serialized files and checks edge cases of the file format,
 * of the persistent manager's flags and of Remapper ID reuse. Each test registers its classes once
 * through EnsureColorAsset or EnsureClassesRegistered. It then builds a PathNamePersistentManager,
 * loads bytes with LoadMemoryStream and destroys the manager again, so no file state carries over
 * to the next test.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
// An asset holding a 32-bit colour and a number.
class ColorAsset : public TransferRedirects<ColorAsset, NamedObject>
{
public:
    using Super = NamedObject;
    explicit ColorAsset(ObjectCreationMode mode) : TransferRedirects(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }

    // The stored layout is the NamedObject fields, then the four one-byte colour channels, then
    // the 32-bit number.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(number, "m_Number");
    }

    ColorRGBA32 color{1, 2, 3, 4};
    int32_t number = 0x01020304;

    static int GetClassIDStatic() { return 1190; }
    static const char* GetTypeString() { return "ColorAsset"; }
    static void RegisterClass() { RegisterClassWithBase<ColorAsset>("ColorAsset", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<ColorAsset>(mode); }
};

void EnsureColorAsset()
{
    EnsureClassesRegistered();
    // The static initialiser runs the lambda once per process, so later calls neither re-register
    // class 1190 nor re-run InitializeAllClasses.
    static const bool registered = [] {
        RegisterInitializeClassCallback(ColorAsset::GetClassIDStatic(), &ColorAsset::RegisterClass, nullptr, nullptr);
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
}

TEST(DataFileEdges, BigEndianFilesKeepColoursInTheirByteOrder)
{
    EnsureColorAsset();
    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);
    ColorAsset* asset = new ColorAsset(kCreateObjectDefault);
    asset->color = ColorRGBA32(10, 20, 30, 40);
    SerializedFileWriter writer(6, true);
    ASSERT_TRUE(writer.AddObject(1, *asset));
    const std::vector<uint8_t> file = writer.Finish();
    // The original is destroyed before loading, so the object found afterwards must have been
    // built from the file bytes.
    DestroyObject(asset);

    persistent.LoadMemoryStream("colors", file.data(), static_cast<int>(file.size()));
    // File ID 1 matches the one given to AddObject, so this finds the object read from the stream.
    ColorAsset* loaded = PPtr<ColorAsset>::FromInstanceID(persistent.GetInstanceIDFromPathAndFileID("colors", 1));
    ASSERT_NE(loaded, nullptr);
    // Each channel is a single byte and must keep its place, r to a, while the 32-bit number
    // beside it is still read back as one value.
    EXPECT_EQ(loaded->color.r, 10);
    EXPECT_EQ(loaded->color.g, 20);
    EXPECT_EQ(loaded->color.b, 30);
    EXPECT_EQ(loaded->color.a, 40);
    EXPECT_EQ(loaded->number, 0x01020304);
    DestroyObject(loaded);
    DestroyPathNamePersistentManager();
}

// Writes the most significant byte first, so 0x0000012C becomes 00 00 01 2C.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes the least significant byte first, so 0x0000012C becomes 2C 01 00 00.
void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A version-3 file whose metadata holds four one-node type trees and no objects: each type entry
// takes 24 bytes, the least any format version stores.
TEST(DataFileEdges, VersionThreeMetadataWithSmallTypeEntriesIsRead)
{
    EnsureClassesRegistered();
    std::vector<uint8_t> metadata = {0}; // little-endian
    AppendLittleEndian(metadata, 4);
    for (uint32_t typeID = 1; typeID <= 4; ++typeID)
    {
        AppendLittleEndian(metadata, typeID);
        // The NUL-terminated strings "a" and "b" serve as the node's type and name.
        metadata.insert(metadata.end(), {'a', 0, 'b', 0});
        for (const uint32_t value : {4u, 0u, 1u, 0u}) // size, array flag, version, children
            AppendLittleEndian(metadata, value);
    }
    AppendLittleEndian(metadata, 0); // objects
    AppendLittleEndian(metadata, 0); // external references
    std::vector<uint8_t> file;
    // The header is three big-endian words: metadata size, total file size and format version. For
    // example, with 1 + 4 + 4*24 + 4 + 4 = 109 metadata bytes, the file size is 12 + 109 = 121.
    AppendBigEndian(file, static_cast<uint32_t>(metadata.size()));
    AppendBigEndian(file, static_cast<uint32_t>(12 + metadata.size()));
    AppendBigEndian(file, 3);
    file.insert(file.end(), metadata.begin(), metadata.end());

    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);
    persistent.LoadMemoryStream("small", file.data(), static_cast<int>(file.size()));
    // Reading succeeds only if the manager registered a serialized file under the path.
    EXPECT_NE(persistent.GetSerializedFileInternal("small"), nullptr);
    DestroyPathNamePersistentManager();
}

TEST(DataFileEdges, ObjectsMadePersistentCarryTheLoadStateFlags)
{
    EnsureClassesRegistered();
    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);
    TextAsset* text = new TextAsset(kCreateObjectDefault);
    // The flags start cleared, so any bit seen afterwards was set by MakeObjectsPersistent.
    text->ClearLoadStateFlags();
    int32_t id = text->GetInstanceID();
    int32_t fileID = 0;
    persistent.MakeObjectsPersistent(&id, &fileID, 1, "texts");
    const int expected = Object::kPersistentFlag | Object::kLoadStateFlag | Object::kPersistentLoadStateFlag;
    // Masking keeps only the three persistence bits, so other flags on the object cannot affect
    // the result.
    EXPECT_EQ(text->GetFlagByte() & expected, expected);
    DestroyObject(text);
    DestroyPathNamePersistentManager();
}

TEST(DataFileEdges, AReusableIDGivenANewIdentityIsNotHandedOutAgain)
{
    Remapper remapper;
    // Gets a memory ID for the pair (0, 5). Remove then frees it, and SetupRemapping binds the
    // same ID to (1, 9).
    const int32_t id = remapper.GetOrGenerateMemoryID(0, 5);
    remapper.Remove(id, true);
    remapper.SetupRemapping(id, 1, 9);
    const int32_t again = remapper.GetOrGenerateMemoryID(0, 5);
    // The ID now belongs to (1, 9), so asking for (0, 5) again must produce a different one.
    EXPECT_NE(again, id);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(1, 9), id);
}
} // namespace
