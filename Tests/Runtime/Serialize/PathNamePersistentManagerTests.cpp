/*
 * Exercises PathNamePersistentManager. The tests cover numbering and matching path names, path
 * remapping, resolving stored references to instance IDs, unpersisting objects, unloaded and
 * refused memory streams, file ID allocation, and reading objects whose stored type tree differs
 * from the current layout. Each test gets a fresh manager from the fixture and builds its files in
 * memory with SerializedFileWriter, mostly through LoadReferenceFile. In that file, each TestValue
 * stores its own file ID as m_Value, followed by a reference given as a file index and a file ID.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Packs each value as 4 bytes, low byte first: 7 gives 07 00 00 00 and -1 gives FF FF FF FF.
std::vector<uint8_t> LittleEndian(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return bytes;
}

template<class T>
TypeTree GeneratedTree()
{
    // The sample exists only to drive GenerateTypeTree and goes out of scope on return.
    T sample(kCreateObjectFromNonMainThread);
    TypeTree tree;
    GenerateTypeTree(sample, tree, 0);
    return tree;
}

class PathNamePersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDataFileTestClassesRegistered();
        m_Manager = &CreatePathNamePersistentManager(0, 2);
    }
    void TearDown() override
    {
        DeleteDataFileTestObjects();
        DestroyPathNamePersistentManager();
    }

    // "refs.data": TestValue objects with file IDs 1.. whose stored references are given as
    // (local file index, file ID), one external reference "ext.data", and an OtherTestAsset with
    // file ID 10.
    void LoadReferenceFile(const std::vector<std::pair<int32_t, int32_t>>& references)
    {
        SerializedFileWriter writer(6, false);
        const TypeTree valueTree = GeneratedTree<TestValue>();
        int32_t fileID = 0;
        // Objects get file IDs 1 to n in list order, so the third entry {2, 7} becomes the data
        // {3, 2, 7}.
        for (const auto& [fileIndex, pathID] : references)
        {
            ++fileID;
            // The second argument keys the type table that GetTypes() reads back; 1103 is the
            // class ID that GetSerializedClassID later reports.
            writer.AddRawObject(fileID, 1103, 1103, valueTree, LittleEndian({fileID, fileIndex, pathID}));
        }
        // File ID 10 is above every TestValue these tests write, so it is the highest file ID in
        // the file.
        writer.AddRawObject(10, 1102, 1102, GeneratedTree<OtherTestAsset>(), HexBytes("01 00 00 00  78 00 00 00"));
        FileIdentifier external;
        external.pathName = "ext.data";
        // The single external reference is file index 1, while index 0 resolves within this file.
        writer.AddExternalRef(external);
        m_Bytes = writer.Finish();
        m_Manager->LoadMemoryStream("refs.data", m_Bytes.data(), static_cast<int>(m_Bytes.size()));
    }

    PersistentManager* m_Manager = nullptr;
    // Holds the bytes passed to LoadMemoryStream for the rest of the test.
    std::vector<uint8_t> m_Bytes;
};
} // namespace

TEST_F(PathNamePersistentManagerTest, PathsAreNumberedInOrderAndComparedWithoutCase)
{
    const int before = m_Manager->GetStreamCount();
    // -1 means the path is not registered, and asking without create leaves it that way.
    EXPECT_EQ(m_Manager->InsertPathName("Data/Level", false), -1);
    EXPECT_EQ(m_Manager->GetStreamCount(), before) << "asking without create adds nothing";
    const int first = m_Manager->InsertPathName("Data/Level", true);
    // Path IDs start at 0 here and rise by one for each new path.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(m_Manager->GetStreamCount(), before + 1);
    // A case-insensitive match returns the existing ID instead of adding a path.
    EXPECT_EQ(m_Manager->InsertPathName("data/level", true), first);
    EXPECT_EQ(m_Manager->InsertPathName("./data/level", true), first + 1) << "no path normalisation beyond case";
    // The stored spelling is the one registered first, not any later variant.
    EXPECT_EQ(m_Manager->PathIDToPathName(first), "Data/Level");
    FileIdentifier identifier;
    identifier.pathName = "DATA/LEVEL";
    identifier.type = 3;
    identifier.guid[0] = 77;
    // Matching uses the path alone and ignores case; the type and GUID given here are not stored,
    // as the read-back below shows.
    EXPECT_EQ(m_Manager->InsertFileIdentifier(identifier, false), first);
    const FileIdentifier written = m_Manager->PathIDToFileIdentifier(first);
    EXPECT_EQ(written.pathName, "Data/Level");
    EXPECT_EQ(written.type, 0);
    EXPECT_EQ(written.guid[0], 0u);

    // Unloading a path that was never registered does not register it.
    m_Manager->UnloadStream("never registered");
    EXPECT_EQ(m_Manager->InsertPathName("never registered", false), -1);
}

TEST_F(PathNamePersistentManagerTest, PathRemapIsAWholePathMatchWithoutCase)
{
    m_Manager->SetPathRemap("library/tavik default resources", "/bundle/Data/tavik default resources");
    // A match replaces the whole path with the remap target as written, whatever the case of the
    // query.
    EXPECT_EQ(m_Manager->RemapToAbsolutePath("Library/Tavik Default Resources"), "/bundle/Data/tavik default resources");
    // A path that only starts with the remapped one is not remapped and is made absolute as usual.
    EXPECT_EQ(m_Manager->RemapToAbsolutePath("library/tavik default resources2"),
              PathToAbsolutePath("library/tavik default resources2"));
    EXPECT_EQ(m_Manager->RemapToAbsolutePath("/abs/path"), "/abs/path");
}

TEST_F(PathNamePersistentManagerTest, StoredReferencesResolveRelativeToTheirFile)
{
    // Traced: object 1 holds {0,0}, object 2 {3,0}, object 3 {2,7}, object 4 {0,7} and object 5
    // {1,5}, where index 0 is this file and index 1 is ext.data.
    LoadReferenceFile({{0, 0}, {3, 0}, {2, 7}, {0, 7}, {1, 5}});
    EXPECT_NE(m_Manager->InsertPathName("ext.data", false), -1) << "opening registers referenced files";
    // 0 reports success here; the refused-stream test below gets 1.
    ASSERT_EQ(m_Manager->LoadFileCompletely("refs.data", nullptr, -1), 0);
    auto referenceOf = [&](int32_t fileID) {
        Object* object = Object::IDToPointer(m_Manager->GetInstanceIDFromPathAndFileID("refs.data", fileID));
        return static_cast<TestValue*>(object)->m_Ref.GetInstanceID();
    };
    EXPECT_EQ(referenceOf(1), 0);
    EXPECT_EQ(referenceOf(2), 0) << "file ID 0 is null whatever the file index";
    EXPECT_EQ(referenceOf(3), 0) << "a file index beyond the external list is null";
    // Index 0 with file ID 7 gives this file's instance ID for file ID 7, even though no object is
    // stored there.
    EXPECT_EQ(referenceOf(4), m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 7));
    const int32_t external = referenceOf(5);
    EXPECT_EQ(external, m_Manager->GetInstanceIDFromPathAndFileID("ext.data", 5));
    // An instance ID is assigned even though ext.data is neither loaded nor present.
    EXPECT_EQ(Object::IDToPointer(external), nullptr);
    EXPECT_EQ(ReadObjectFromPersistentManager(external), nullptr) << "ext.data does not exist";
}

TEST_F(PathNamePersistentManagerTest, ReferenceToAnObjectOfTheWrongClassResolvesToNull)
{
    // Object 1's PPtr<TestValue> points at file ID 10, which holds the OtherTestAsset.
    LoadReferenceFile({{0, 10}});
    TestValue* value = dynamic_instanceID_cast<TestValue*>(m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 1));
    ASSERT_NE(value, nullptr);
    // A non-null sentinel, so the check shows that the conversion assigned null rather than
    // leaving the value untouched.
    TestValue* target = reinterpret_cast<TestValue*>(1);
    // Converting the PPtr prints a report naming the actual class, and that report is captured
    // here.
    const std::string report = CaptureStdout([&] { target = value->m_Ref; });
    EXPECT_EQ(target, nullptr);
    EXPECT_NE(report.find("OtherTestAsset"), std::string::npos);
    // The referenced object is in memory all the same, with its stored class.
    Object* loaded = Object::IDToPointer(value->m_Ref.GetInstanceID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassID(), OtherTestAsset::GetClassIDStatic());
}

TEST_F(PathNamePersistentManagerTest, ClassIDsAvailabilityAndDestroyingFromTheFile)
{
    LoadReferenceFile({{0, 0}, {0, 0}});
    const int32_t first = m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 1);
    const int32_t other = m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 10);
    const int32_t absent = m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 99);
    EXPECT_EQ(m_Manager->GetSerializedClassID(first), 1103);
    EXPECT_EQ(m_Manager->GetSerializedClassID(other), 1102);
    // A file ID that the file does not hold gives -1, even though an instance ID was assigned for
    // it.
    EXPECT_EQ(m_Manager->GetSerializedClassID(absent), -1);
    EXPECT_TRUE(m_Manager->IsObjectAvailable(first));
    EXPECT_FALSE(m_Manager->IsObjectAvailable(absent));
    EXPECT_EQ(m_Manager->GetPathName(first), "refs.data");
    // An instance ID that no path knows gives an empty name.
    EXPECT_EQ(m_Manager->GetPathName(12345), "");

    // Mode 2 keeps the ID for the identity; mode 1 gives a new one.
    m_Manager->MakeObjectUnpersistent(first, kDestroyFromFileKeepInstanceID);
    // The file no longer offers file ID 1, yet the path and file ID still map to the same instance
    // ID.
    EXPECT_FALSE(m_Manager->GetSerializedFileInternal("refs.data")->IsAvailable(1));
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 1), first);
    const int32_t second = m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 2);
    m_Manager->MakeObjectUnpersistent(second, kDestroyFromFile);
    // After kDestroyFromFile, the next lookup assigns a fresh, higher instance ID.
    EXPECT_GT(m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 2), second);
    std::vector<int32_t> fileIDs;
    m_Manager->GetAllFileIDs("refs.data", &fileIDs);
    // Both TestValue entries are gone from the file, leaving only the OtherTestAsset.
    EXPECT_EQ(fileIDs, std::vector<int32_t>{10});
}

TEST_F(PathNamePersistentManagerTest, UnloadedMemoryStreamReadsNothingButKeepsItsIDs)
{
    LoadReferenceFile({{0, 0}});
    const int32_t id = m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 1);
    const int pathID = m_Manager->InsertPathName("refs.data", false);
    // Unloading matches the path without regard to case and keeps its path ID.
    m_Manager->UnloadStream("REFS.data");
    EXPECT_EQ(m_Manager->InsertPathName("refs.data", false), pathID);
    // With the stream unloaded nothing can be read, yet the file ID still maps to the same
    // instance ID.
    EXPECT_EQ(m_Manager->ReadObject(id), nullptr);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 1), id);
}

TEST_F(PathNamePersistentManagerTest, RefusedMemoryStreamLeavesThePathWithoutAFile)
{
    LoadReferenceFile({{0, 0}});
    const int32_t id = m_Manager->GetInstanceIDFromPathAndFileID("refs.data", 1);
    // These 8 bytes are not a file the manager accepts.
    const std::vector<uint8_t> refused = HexBytes("00 00 00 01  00 00 00 0c");
    m_Manager->LoadMemoryStream("refs.data", refused.data(), static_cast<int>(refused.size()));
    // The refused stream also drops the file that was loaded at this path before.
    EXPECT_EQ(m_Manager->GetSerializedFileInternal("refs.data"), nullptr);
    EXPECT_EQ(m_Manager->ReadObject(id), nullptr);
    // LoadFileCompletely returns 1 when the path has no file to load.
    EXPECT_EQ(m_Manager->LoadFileCompletely("refs.data", nullptr, -1), 1);
}

TEST_F(PathNamePersistentManagerTest, NewFileIDsFollowTheHighestKnown)
{
    LoadReferenceFile({{0, 0}}); // highest object file ID 10
    TestValue* a = new TestValue(kCreateObjectDefault);
    TestValue* b = new TestValue(kCreateObjectDefault);
    // File ID 12 is placed explicitly, above the file's highest stored ID of 10.
    m_Manager->MakeObjectPersistentAtFileID(a->GetInstanceID(), 12, "refs.data");
    int32_t id = b->GetInstanceID();
    int32_t fileID = 0;
    m_Manager->MakeObjectsPersistent(&id, &fileID, 1, "refs.data");
    // A requested file ID of 0 takes one above the highest known: 12 + 1 = 13.
    EXPECT_EQ(fileID, 13);
    EXPECT_TRUE(b->IsPersistent());
    EXPECT_EQ(m_Manager->GetFileID(b->GetInstanceID()), 13);
    std::set<int32_t> loaded;
    m_Manager->GetLoadedObjectIDsAtPath("refs.data", &loaded);
    // Objects that sit only in the file and were never read are not in the set.
    EXPECT_EQ(loaded, (std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID()}));

    // Already persistent at this path: file ID 0 keeps it where it is.
    int32_t again = 0;
    m_Manager->MakeObjectsPersistent(&id, &again, 1, "refs.data");
    // The 0 passed in is left as it is, so no new file ID was handed out.
    EXPECT_EQ(again, 0);
    EXPECT_EQ(m_Manager->GetFileID(b->GetInstanceID()), 13);

    // A run-time object that is not persistent is left alone by unpersisting.
    TestValue* loose = new TestValue(kCreateObjectDefault);
    m_Manager->MakeObjectUnpersistent(loose->GetInstanceID(), kDestroyFromFile);
    EXPECT_FALSE(loose->IsPersistent());
}

TEST_F(PathNamePersistentManagerTest, DifferentStoredLayoutIsReadByName)
{
    // Stored: m_Ref before m_Value, an extra field in front, and a reference without "m_PathID" in a
    // second type.
    TypeTree stored = GeneratedTree<TestValue>();
    // GenerateTypeTree lists m_Value first and m_Ref last, and the front and back picks here rely
    // on that order.
    TypeTree value = stored.m_Children.front();
    TypeTree reference = stored.m_Children.back();
    TypeTree extra = value;
    extra.m_Name = "m_Extra";
    stored.m_Children.clear();
    for (const TypeTree* child : {&extra, &reference, &value})
        stored.m_Children.push_back(*child);
    TypeTree withoutPathID = GeneratedTree<TestValue>();
    // m_PathID is dropped, so the reference shrinks to 4 bytes and the whole object to 8.
    withoutPathID.m_Children.back().m_Children.pop_back();
    withoutPathID.m_Children.back().m_ByteSize = 4;
    withoutPathID.m_ByteSize = 8;

    SerializedFileWriter writer(6, false);
    // The data follows the stored order: m_Extra 99, then m_Ref with file index 0 and file ID 2,
    // then m_Value 42.
    writer.AddRawObject(1, 50, 1103, stored, LittleEndian({99, 0, 2, 42}));
    // m_Value 7, then the reference's only remaining field, m_FileID 0.
    writer.AddRawObject(2, 51, 1103, withoutPathID, LittleEndian({7, 0}));
    // Type key 52 with class 1104, a PerObjectTestValue holding m_Value 5.
    writer.AddRawObject(3, 52, 1104, GeneratedTree<PerObjectTestValue>(), LittleEndian({5}));
    m_Bytes = writer.Finish();
    m_Manager->LoadMemoryStream("layout.data", m_Bytes.data(), static_cast<int>(m_Bytes.size()));
    SerializedFile* file = m_Manager->GetSerializedFileInternal("layout.data");
    ASSERT_NE(file, nullptr);

    const TypeTree* tree = nullptr;
    bool tolerant = false;
    // The last two arguments receive the stored type tree used for the read and the tolerant flag.
    std::unique_ptr<Object> first(file->ReadObject(1, 0, kCreateObjectFromNonMainThread, &tree, &tolerant));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(tolerant);
    EXPECT_EQ(tree, file->GetTypes().at(50).GetOldType());
    // m_Value is found by name despite the extra field in front and the changed order.
    EXPECT_EQ(static_cast<TestValue&>(*first).m_Value, 42);

    const int32_t id = m_Manager->GetInstanceIDFromPathAndFileID("layout.data", 1);
    TestValue* loaded = dynamic_instanceID_cast<TestValue*>(id);
    ASSERT_NE(loaded, nullptr);
    // The reference with file index 0 and file ID 2 resolves to the second object in this file.
    EXPECT_EQ(loaded->m_Ref.GetInstanceID(), m_Manager->GetInstanceIDFromPathAndFileID("layout.data", 2));
    TestValue* second = loaded->m_Ref;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 7);
    EXPECT_EQ(second->m_Ref.GetInstanceID(), 0) << "a stored reference without m_PathID is null";

    tolerant = true;
    // The flag is set to true first, so the check shows that ReadObject writes false.
    std::unique_ptr<Object> perObject(file->ReadObject(3, 0, kCreateObjectFromNonMainThread, &tree, &tolerant));
    ASSERT_NE(perObject, nullptr);
    EXPECT_FALSE(tolerant) << "per-object classes always read by name and report it as false";
    EXPECT_EQ(static_cast<PerObjectTestValue&>(*perObject).m_Value, 5);
    EXPECT_EQ(file->GetTypes().at(52).GetNewType(), nullptr) << "a per-object class never gets a current tree";
}
