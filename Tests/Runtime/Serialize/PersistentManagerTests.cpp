/*
 * Tests the path-name persistent manager end to end: objects are given a path and file ID, written
 * with SerializedFileWriter, registered again from memory or opened from disk in a fresh manager,
 * and read back on demand. WriteFile makes objects persistent and writes them. Reopen then drops
 * every test object and creates a new manager, so later reads can only come from stored data. The
 * tests check the order in which instance IDs are handed out, references across files, format
 * versions and byte order, and whole and partial file loads. They also check path letter case and
 * remapping, and the order of IDs listed at a path.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
// Each test starts with the data-file test classes registered and a manager created with options
// 0; tests that need other options or a clean run replace m_Manager themselves.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDataFileTestClassesRegistered();
        // The first argument is the options word; ConsistencyOptionChecksBeforeAwaking passes
        // kCheckConsistencyOption there instead of 0.
        m_Manager = &CreatePathNamePersistentManager(0, 2);
    }
    void TearDown() override
    {
        DeleteDataFileTestObjects();
        // Test objects are deleted while the manager still exists, and only then is the manager
        // destroyed.
        DestroyPathNamePersistentManager();
    }

    // Returns a live asset with no path or file ID yet; it is left for DeleteDataFileTestObjects
    // to remove.
    TestAsset* NewAsset(const std::string& name, int32_t value)
    {
        TestAsset* asset = new TestAsset(kCreateObjectDefault);
        asset->SetName(name);
        asset->m_Value = value;
        return asset;
    }

    // Writes the objects, made persistent at path with file IDs 1, 2, ..., into a data file.
    std::vector<uint8_t> WriteFile(const std::string& path, const std::vector<Object*>& objects,
                                   std::vector<FileIdentifier>* externals = nullptr, int32_t version = 6,
                                   bool bigEndian = false)
    {
        std::vector<int32_t> ids;
        for (Object* object : objects)
            ids.push_back(object->GetInstanceID());
        // Zero entries let the manager choose the file IDs;
        // ObjectIDsAtPathListTheFileFirstThenLiveObjectsItDoesNotList passes explicit ones
        // instead.
        std::vector<int32_t> fileIDs(ids.size(), 0);
        m_Manager->MakeObjectsPersistent(ids.data(), fileIDs.data(), static_cast<int>(ids.size()), path);
        SerializedFileWriter writer(version, bigEndian);
        // EXPECT rather than ASSERT, so a failed write still returns whatever the writer finished
        // and the test goes on to fail at its reads.
        EXPECT_TRUE(m_Manager->WriteFile(path, ids, writer));
        if (externals != nullptr)
            *externals = writer.GetExternalRefs();
        return writer.Finish();
    }

    // Starts a fresh run: no live test objects, a new manager, the files registered from memory.
    void Reopen(const std::vector<std::pair<std::string, const std::vector<uint8_t>*>>& files)
    {
        // Objects go first, so nothing from the previous run stays live and every later read must
        // come from the registered bytes.
        DeleteDataFileTestObjects();
        m_Manager = &CreatePathNamePersistentManager(0, 2);
        for (const auto& [path, bytes] : files)
            m_Manager->LoadMemoryStream(path, bytes->data(), static_cast<int>(bytes->size()));
    }

    // Reassigned by SetUp, Reopen and by tests that create a manager themselves; every call goes
    // through the latest one.
    PersistentManager* m_Manager = nullptr;
};
} // namespace

TEST_F(PersistentManagerTest, TwoFilesWithReferencesAcrossThemRoundTrip)
{
    TestAsset* a1 = NewAsset("a1", 11);
    TestAsset* a2 = NewAsset("a2", 12);
    TestAsset* b1 = NewAsset("b1", 21);
    a1->m_Other = b1;
    a1->m_Text = "hello";
    a1->m_Flag = 1;
    a1->m_Scale = 2.5f;
    a1->m_List = {a2, b1, PPtr<TestAsset>()};
    a2->m_Other = a1;
    b1->m_Other = a2;
    // runtimeOnly is never made persistent, so b1's list stores it without identity and it reads
    // back as ID 0.
    TestAsset* runtimeOnly = NewAsset("runtime", 0);
    b1->m_List = {runtimeOnly};

    std::vector<FileIdentifier> externalsA;
    std::vector<FileIdentifier> externalsB;
    const std::vector<Object*> objectsA = {a1, a2};
    const std::vector<Object*> objectsB = {b1};
    // b.data must have its identity before a.data refers to it.
    std::vector<int32_t> bID = {b1->GetInstanceID()};
    std::vector<int32_t> bFileID = {0};
    // Without this, a1's reference to b1 would have no path when a.data is written and could not
    // become an external reference to b.data.
    m_Manager->MakeObjectsPersistent(bID.data(), bFileID.data(), 1, "b.data");
    const std::vector<uint8_t> fileA = WriteFile("a.data", objectsA, &externalsA);
    const std::vector<uint8_t> fileB = WriteFile("b.data", objectsB, &externalsB);
    // a2 lives in a.data itself, so a.data's only external is b.data; b.data refers back only
    // through b1->m_Other, which is a2.
    ASSERT_EQ(externalsA.size(), 1u);
    EXPECT_EQ(externalsA[0].pathName, "b.data");
    ASSERT_EQ(externalsB.size(), 1u);
    EXPECT_EQ(externalsB[0].pathName, "a.data");

    Reopen({{"a.data", &fileA}, {"b.data", &fileB}});
    // IDs are handed out 2, 4, ... in request order, and nothing is loaded by asking.
    const int32_t idB1 = m_Manager->GetInstanceIDFromPathAndFileID("b.data", 1);
    const int32_t idA1 = m_Manager->GetInstanceIDFromPathAndFileID("a.data", 1);
    EXPECT_EQ(idB1, 2);
    EXPECT_EQ(idA1, 4);
    EXPECT_EQ(Object::IDToPointer(idA1), nullptr);

    // FromInstanceID reads a1 from a.data on this first dereference; the object is awoken once,
    // with kDidLoadFromDisk.
    TestAsset* readA1 = PPtr<TestAsset>::FromInstanceID(idA1);
    ASSERT_NE(readA1, nullptr);
    EXPECT_EQ(readA1->GetName(), "a1");
    EXPECT_EQ(readA1->m_Value, 11);
    EXPECT_EQ(readA1->m_Text, "hello");
    EXPECT_EQ(readA1->m_Flag, 1);
    EXPECT_EQ(readA1->m_Scale, 2.5f);
    EXPECT_EQ(readA1->awakeCount, 1);
    EXPECT_EQ(readA1->lastAwakeMode, kDidLoadFromDisk);
    EXPECT_TRUE(readA1->IsPersistent());
    // The stored reference resolved to b1's ID without loading it.
    EXPECT_EQ(readA1->m_Other.GetInstanceID(), idB1);
    EXPECT_EQ(Object::IDToPointer(idB1), nullptr);
    ASSERT_EQ(readA1->m_List.size(), 3u);
    const int32_t idA2 = readA1->m_List[0].GetInstanceID();
    EXPECT_EQ(idA2, 6) << "a2 got the next ID when its reference was read";
    EXPECT_EQ(readA1->m_List[1].GetInstanceID(), idB1);
    EXPECT_EQ(readA1->m_List[2].GetInstanceID(), 0);

    // Dereferencing m_Other is what reads b1 from b.data.
    TestAsset* readB1 = readA1->m_Other;
    ASSERT_NE(readB1, nullptr);
    EXPECT_EQ(readB1->m_Value, 21);
    EXPECT_EQ(readB1->m_Other.GetInstanceID(), idA2);
    ASSERT_EQ(readB1->m_List.size(), 1u);
    EXPECT_EQ(readB1->m_List[0].GetInstanceID(), 0) << "a run-time object has no stored identity";
    TestAsset* readA2 = readB1->m_Other;
    ASSERT_NE(readA2, nullptr);
    EXPECT_EQ(readA2->GetName(), "a2");
    // a2's reference back to a1 resolves to the object already read, not to a second copy.
    EXPECT_EQ(static_cast<TestAsset*>(readA2->m_Other), readA1);
}

TEST_F(PersistentManagerTest, EveryWritableVersionAndByteOrderRoundTrips)
{
    // Each version value, 0 included, is expected back from GetFormatVersion exactly as written,
    // in both byte orders.
    for (int32_t version : {2, 3, 4, 5, 6, 0})
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian" : ""));
            TestValue* a = new TestValue(kCreateObjectDefault);
            TestValue* b = new TestValue(kCreateObjectDefault);
            a->m_Value = 7;
            a->m_Ref = b;
            b->m_Value = -9;
            b->m_Ref = a;
            const std::vector<uint8_t> file = WriteFile("v.data", {a, b}, nullptr, version, bigEndian);
            // Reopen deletes a and b, so readA and readB below can only come from the file.
            Reopen({{"v.data", &file}});
            SerializedFile* serialized = m_Manager->GetSerializedFileInternal("v.data");
            ASSERT_NE(serialized, nullptr);
            EXPECT_EQ(serialized->GetFormatVersion(), version);
            EXPECT_EQ(serialized->GetByteOrder(), bigEndian ? 1 : 0);
            // A return of 0 means the file loaded; a path with neither stream nor file returns 1,
            // as LoadingAListedSubsetAndMissingFiles shows.
            ASSERT_EQ(m_Manager->LoadFileCompletely("v.data", nullptr, -1), 0);
            TestValue* readA = dynamic_instanceID_cast<TestValue*>(m_Manager->GetInstanceIDFromPathAndFileID("v.data", 1));
            ASSERT_NE(readA, nullptr);
            EXPECT_EQ(readA->m_Value, 7);
            TestValue* readB = readA->m_Ref;
            ASSERT_NE(readB, nullptr);
            EXPECT_EQ(readB->m_Value, -9);
            EXPECT_EQ(static_cast<TestValue*>(readB->m_Ref), readA);
            // Reset at the end of each pass so the next WriteFile starts in an empty manager; the
            // last one is destroyed by TearDown.
            DeleteDataFileTestObjects();
            m_Manager = &CreatePathNamePersistentManager(0, 2);
        }
}

TEST_F(PersistentManagerTest, BigEndianObjectDataIsTheSwappedStream)
{
    TestAsset* a = NewAsset("n", 0x01020304);
    const std::vector<uint8_t> little = WriteFile("l.data", {a}, nullptr, 6, false);
    // Both writes use the same live object and path; only the byte order differs.
    const std::vector<uint8_t> big = WriteFile("l.data", {a}, nullptr, 6, true);
    // Object data: name "n" (count, 1 byte, 3 padding), m_Value, m_Flag + padding, ...
    ASSERT_GT(little.size(), 28u);
    // Bytes 12 to 23 are the name length 1 as a four-byte integer (01 00 00 00, or 00 00 00 01
    // big-endian), then the single byte 6e for "n" padded to four, then 0x01020304 stored low byte
    // first (04 03 02 01) or high byte first.
    EXPECT_EQ(std::vector<uint8_t>(little.begin() + 12, little.begin() + 24),
              HexBytes("01 00 00 00  6e 00 00 00  04 03 02 01"));
    EXPECT_EQ(std::vector<uint8_t>(big.begin() + 12, big.begin() + 24), HexBytes("00 00 00 01  6e 00 00 00  01 02 03 04"));

    a->m_Text = "xyz";
    a->m_List = {a};
    const std::vector<uint8_t> swapped = WriteFile("l.data", {a}, nullptr, 6, true);
    Reopen({{"l.data", &swapped}});
    TestAsset* read = dynamic_instanceID_cast<TestAsset*>(m_Manager->GetInstanceIDFromPathAndFileID("l.data", 1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "n");
    EXPECT_EQ(read->m_Value, 0x01020304);
    EXPECT_EQ(read->m_Text, "xyz");
    ASSERT_EQ(read->m_List.size(), 1u);
    // A reference to itself resolves to the very object being read.
    EXPECT_EQ(static_cast<TestAsset*>(read->m_List[0]), read);
}

TEST_F(PersistentManagerTest, WholeFileLoadsOnceAndDetachedObjectsLoadAgainWithNewIDs)
{
    TestAsset* a = NewAsset("a", 1);
    TestAsset* b = NewAsset("b", 2);
    const std::vector<uint8_t> file = WriteFile("level0", {a, b});
    Reopen({{"level0", &file}});

    // The path is given in capitals yet finds the stream registered as level0, so lookup ignores
    // letter case.
    std::string report = CaptureStdout([&] { EXPECT_EQ(m_Manager->LoadFileCompletely("LEVEL0", nullptr, -1), 0); });
    // rfind with position 0 returns 0 only when the report starts with that text.
    EXPECT_EQ(report.rfind("\n\nEnd Load File completely ", 0), 0u);
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
    std::set<int32_t> ids;
    m_Manager->GetObjectIDsAtPath("level0", &ids);
    // The two stored objects get 2 and 4, the first IDs this fresh manager hands out.
    EXPECT_EQ(ids, (std::set<int32_t>{2, 4}));
    EXPECT_EQ(m_Manager->CountObjectIDsAtPath("level0"), 2);

    std::vector<Object*> before;
    Object::FindObjectsOfType(TestAsset::GetClassIDStatic(), &before);
    EXPECT_EQ(before.size(), 2u);
    // A second load finds both IDs live and creates nothing.
    m_Manager->LoadFileCompletely("level0", nullptr, -1);
    std::vector<Object*> again;
    Object::FindObjectsOfType(TestAsset::GetClassIDStatic(), &again);
    EXPECT_EQ(again.size(), 2u) << "every ID is live: nothing is read the second time";

    for (int32_t id : ids)
        m_Manager->MakeObjectUnpersistent(id, kDontDestroyFromFile);
    EXPECT_FALSE(Object::IDToPointer(2)->IsPersistent());
    EXPECT_EQ(m_Manager->ReadObject(2), nullptr) << "a detached ID has no identity";
    // With the old identities gone, the stored objects are read again into new objects with the
    // next IDs, 6 and 8; the detached objects at 2 and 4 stay live until TearDown.
    m_Manager->LoadFileCompletely("level0", nullptr, -1);
    std::set<int32_t> newIDs;
    m_Manager->GetLoadedObjectIDsAtPath("level0", &newIDs);
    EXPECT_EQ(newIDs, (std::set<int32_t>{6, 8}));
}

TEST_F(PersistentManagerTest, ConsistencyOptionChecksBeforeAwaking)
{
    TestAsset* a = NewAsset("a", 1);
    const std::vector<uint8_t> file = WriteFile("checked", {a});
    // The file is written once with the fixture's manager; each pass registers the same bytes in a
    // manager created with the pass's options.
    for (int options : {0, PersistentManager::kCheckConsistencyOption})
    {
        DeleteDataFileTestObjects();
        m_Manager = &CreatePathNamePersistentManager(options, 2);
        m_Manager->LoadMemoryStream("checked", file.data(), static_cast<int>(file.size()));
        TestAsset* read = PPtr<TestAsset>::FromInstanceID(m_Manager->GetInstanceIDFromPathAndFileID("checked", 1));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->consistencyCheckedBeforeAwake, options != 0);
        EXPECT_EQ(read->awakeCount, 1);
        // Both load-state flags are cleared once loading is done.
        EXPECT_EQ(read->GetFlagByte() & (Object::kLoadStateFlag | Object::kPersistentLoadStateFlag), 0);
    }
}

TEST_F(PersistentManagerTest, LoadingAListedSubsetAndMissingFiles)
{
    TestAsset* a = NewAsset("a", 1);
    TestAsset* b = NewAsset("b", 2);
    const std::vector<uint8_t> file = WriteFile("data", {a, b});
    Reopen({{"data", &file}});
    // The object read has m_Value 2, which is b, written with file ID 2, so the listed entry
    // selects it.
    const int32_t only[] = {2};
    EXPECT_EQ(m_Manager->LoadFileCompletely("data", only, 1), 0);
    std::set<int32_t> loaded;
    m_Manager->GetLoadedObjectIDsAtPath("data", &loaded);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(static_cast<TestAsset*>(Object::IDToPointer(*loaded.begin()))->m_Value, 2);

    EXPECT_EQ(m_Manager->LoadFileCompletely("no such file", nullptr, -1), 1);
    // Prefilled with 99 to show the output is replaced, not appended to.
    std::vector<int32_t> fileIDs = {99};
    m_Manager->GetAllFileIDs("no such file", &fileIDs);
    EXPECT_TRUE(fileIDs.empty());
    // A different letter case still gets an ID, but the path has no data, so nothing is known or
    // readable for it.
    const int32_t missing = m_Manager->GetInstanceIDFromPathAndFileID("No Such File", 3);
    EXPECT_EQ(m_Manager->GetSerializedClassID(missing), -1);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(missing));
    EXPECT_EQ(m_Manager->ReadObject(missing), nullptr);
    EXPECT_EQ(m_Manager->GetPathName(missing), "no such file") << "the first registration's letter case";
}

TEST_F(PersistentManagerTest, FilesOnDiskOpenOnFirstUseRelativeToTheDataFolder)
{
    // mkdtemp replaces the six X characters in place and returns null on failure.
    char pattern[] = "/tmp/tavik_data_folderXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string previousDirectory = File::GetCurrentDirectory();
    // Relative paths such as mainData are opened from the current directory, so the test moves
    // into the temporary folder.
    File::SetCurrentDirectory(folder);

    TestAsset* a = NewAsset("on disk", 5);
    TestAsset* b = NewAsset("beside", 6);
    a->m_Other = b;
    std::vector<int32_t> bID = {b->GetInstanceID()};
    std::vector<int32_t> bFileID = {0};
    // As in the first test, level1 must be b's path before mainData is written, so a's reference
    // becomes external.
    m_Manager->MakeObjectsPersistent(bID.data(), bFileID.data(), 1, "level1");
    for (const auto& [path, object] : {std::pair<std::string, Object*>{"mainData", a}, {"level1", b}})
    {
        int32_t id = object->GetInstanceID();
        int32_t fileID = 0;
        m_Manager->MakeObjectsPersistent(&id, &fileID, 1, path);
        SerializedFileWriter writer;
        ASSERT_TRUE(m_Manager->WriteFile(path, {id}, writer));
        ASSERT_TRUE(writer.WriteToFile(folder + "/" + path));
    }
    DeleteDataFileTestObjects();
    // This manager has no registered streams, so mainData and level1 can only be opened from disk
    // by name.
    m_Manager = &CreatePathNamePersistentManager(0, 2);

    // A file that is refused stays absent and is tried again on the next use.
    const std::string brokenPath = folder + "/broken";
    {
        SerializedFileWriter writer;
        const std::vector<uint8_t> good = writer.Finish();
        std::FILE* broken = std::fopen(brokenPath.c_str(), "wb");
        // One byte short of a complete file from a writer with no objects, so the manager refuses
        // it.
        std::fwrite(good.data(), 1, good.size() - 1, broken);
        std::fclose(broken);
        EXPECT_EQ(m_Manager->GetSerializedFileInternal("broken"), nullptr);
        ASSERT_TRUE(writer.WriteToFile(brokenPath));
        EXPECT_NE(m_Manager->GetSerializedFileInternal("broken"), nullptr);
    }

    const int32_t id = m_Manager->GetInstanceIDFromPathAndFileID("mainData", 1);
    TestAsset* readA = PPtr<TestAsset>::FromInstanceID(id);
    ASSERT_NE(readA, nullptr);
    EXPECT_EQ(readA->GetName(), "on disk");
    // mainData's reference to level1 gets an ID without opening level1; the dereference below
    // opens it.
    EXPECT_EQ(Object::IDToPointer(readA->m_Other.GetInstanceID()), nullptr);
    TestAsset* readB = readA->m_Other;
    ASSERT_NE(readB, nullptr);
    EXPECT_EQ(readB->m_Value, 6);
    // The path is reported as used, without the folder.
    EXPECT_EQ(m_Manager->GetPathName(readB->GetInstanceID()), "level1");

    // Unloaded, the file opens again by name for objects not yet loaded.
    m_Manager->UnloadStream("mainData");
    // The instance ID survives unloading: asking again for file ID 1 returns the same ID, and its
    // class ID comes from the file reopened by name.
    const int32_t again = m_Manager->GetInstanceIDFromPathAndFileID("mainData", 1);
    EXPECT_EQ(again, id);
    EXPECT_EQ(m_Manager->GetSerializedClassID(again), TestAsset::GetClassIDStatic());

    // The remap sends one whole path elsewhere.
    m_Manager->SetPathRemap("library/tavik default resources", folder + "/level1");
    // The remap key is lower case and the lookup uses other capitals; it still reaches level1's
    // file.
    EXPECT_NE(m_Manager->GetSerializedFileInternal("Library/Tavik Default Resources"), nullptr);

    DeleteDataFileTestObjects();
    DestroyPathNamePersistentManager();
    // The working directory is restored before the folder is removed.
    File::SetCurrentDirectory(previousDirectory);
    std::filesystem::remove_all(folder);
}

TEST_F(PersistentManagerTest, ObjectIDsAtPathListTheFileFirstThenLiveObjectsItDoesNotList)
{
    // The file lists file IDs 2, 5 and 9; live objects of the path sit between, after and far
    // beyond them.
    std::vector<TestAsset*> stored = {NewAsset("a", 1), NewAsset("b", 2), NewAsset("c", 3)};
    std::vector<int32_t> storedIDs;
    for (TestAsset* asset : stored)
        storedIDs.push_back(asset->GetInstanceID());
    // Explicit file IDs are kept as given, leaving gaps between 2, 5 and 9.
    std::vector<int32_t> storedFileIDs = {2, 5, 9};
    m_Manager->MakeObjectsPersistent(storedIDs.data(), storedFileIDs.data(), 3, "level0");
    SerializedFileWriter writer(6, false);
    ASSERT_TRUE(m_Manager->WriteFile("level0", storedIDs, writer));
    const std::vector<uint8_t> file = writer.Finish();
    Reopen({{"level0", &file}});
    // Loading first gives the stored objects their IDs, so idOf below only looks them up.
    m_Manager->LoadFileCompletely("level0", nullptr, -1);

    std::vector<int32_t> extraFileIDs = {12, 1, 7, 5000000, 3};
    std::vector<int32_t> extraIDs;
    for (size_t i = 0; i < extraFileIDs.size(); ++i)
        extraIDs.push_back(NewAsset("extra", 0)->GetInstanceID());
    // Made persistent after the load, so these are live objects at the path that the file does not
    // list.
    m_Manager->MakeObjectsPersistent(extraIDs.data(), extraFileIDs.data(), static_cast<int>(extraIDs.size()),
                                     "level0");

    std::vector<int32_t> ids;
    // The vector overload keeps the order checked below; the set overloads used elsewhere sort by
    // ID.
    m_Manager->GetObjectIDsAtPath("level0", &ids);
    const auto idOf = [&](int32_t fileID) { return m_Manager->GetInstanceIDFromPathAndFileID("level0", fileID); };
    // Stored file IDs first in file order (2, 5, 9), then the others by ascending file ID: 1, 3,
    // 7, 12, 5000000.
    const std::vector<int32_t> expected = {idOf(2), idOf(5),  idOf(9),      idOf(1),
                                           idOf(3), idOf(7), idOf(12), idOf(5000000)};
    EXPECT_EQ(ids, expected);
}
