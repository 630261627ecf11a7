/*
 * Builds serialized files byte by byte and checks how SerializedFile and the persistent manager
 * read them. A file is a 12-byte big-endian header (metadata size, total size, format version),
 * then object data, then a metadata block. The metadata block holds a byte-order byte, the types
 * with their stored trees, the object table, the external references and a version-dependent
 * trailing string. Each test edits one part of a known-good file to probe which layouts are
 * accepted, refused, or reported, and what the object table yields.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Truncates to 32 bits, so negatives and 0xFFFFFFFF encode as two's complement. For example, 1
// gives 01 00 00 00 little-endian and 00 00 00 01 big-endian.
std::vector<uint8_t> Int32(int64_t value, bool bigEndian)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (bigEndian ? 24 - 8 * i : 8 * i)));
    return bytes;
}

// One stored tree node in the full layout.
std::vector<uint8_t> Node(const std::string& type, const std::string& name, int byteSize, int index, int metaFlags,
                          int childCount, bool bigEndian)
{
    // Type and name come first as strings, then six int32 fields in the file's byte order. Child
    // nodes are not nested here: they follow their parent in depth-first order, and childCount
    // alone gives the shape.
    std::vector<uint8_t> bytes = CString(type);
    Append(bytes, CString(name));
    for (int value : {byteSize, index, 0, 1, metaFlags, childCount})
        Append(bytes, Int32(value, bigEndian));
    return bytes;
}

// The stored tree of TestValue, written out from the format description.
std::vector<uint8_t> TestValueTree(bool bigEndian)
{
    // The root's 12 bytes are the int (4) plus the PPtr (8). m_Ref declares two children, so the
    // two SInt32 nodes after it belong to it.
    std::vector<uint8_t> tree = Node("TestValue", "Base", 12, 0, 0, 2, bigEndian);
    Append(tree, Node("int", "m_Value", 4, 1, 0, 0, bigEndian));
    Append(tree, Node("PPtr<TestValue>", "m_Ref", 8, 2, 0, 2, bigEndian));
    Append(tree, Node("SInt32", "m_FileID", 4, 3, 1, 0, bigEndian));
    Append(tree, Node("SInt32", "m_PathID", 4, 4, 1, 0, bigEndian));
    return tree;
}

// Keeps data and metadata apart so a test can alter one of them and reassemble with Assemble.
struct FixtureParts
{
    std::vector<uint8_t> objectData;
    std::vector<uint8_t> metadata;
};

// A format version 6 file with one TestValue (file ID 7, m_Value 42, m_Ref = (1, 5)) and one
// external reference "other.data".
FixtureParts TestValueFileParts(bool bigEndian)
{
    FixtureParts parts;
    // m_Value, then m_Ref's file ID and path ID, each in the file's byte order, with no header
    // bytes.
    parts.objectData = bigEndian ? HexBytes("00 00 00 2a  00 00 00 01  00 00 00 05")
                                 : HexBytes("2a 00 00 00  01 00 00 00  05 00 00 00");
    std::vector<uint8_t>& m = parts.metadata;
    // The byte-order byte is the first byte of the metadata block, so it sits at offset 12 plus
    // the data size.
    m.push_back(bigEndian ? 1 : 0);
    Append(m, Int32(1, bigEndian));    // type count
    Append(m, Int32(1103, bigEndian)); // type ID
    Append(m, TestValueTree(bigEndian));
    Append(m, Int32(1, bigEndian)); // object count
    // One object-table entry: four 4-byte fields followed by two 2-byte fields, the first field
    // being the file ID.
    Append(m, bigEndian ? HexBytes("00 00 00 07  00 00 00 0c  00 00 00 0c  00 00 04 4f  04 4f  00 00")
                        : HexBytes("07 00 00 00  0c 00 00 00  0c 00 00 00  4f 04 00 00  4f 04  00 00"));
    Append(m, Int32(1, bigEndian)); // external count
    Append(m, CString(""));         // leading string
    // Four GUID words then the type, as ExternalReferenceFieldsPerVersion expects them.
    Append(m, HexBytes("00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00")); // GUID, type
    Append(m, CString("other.data"));
    Append(m, CString("")); // trailing string
    return parts;
}

std::vector<uint8_t> Assemble(const std::vector<uint8_t>& objectData, const std::vector<uint8_t>& metadata,
                              int32_t version)
{
    // Header fields are always big-endian, whatever the byte-order byte says. The total counts the
    // 12 header bytes, so the 12-byte TestValue data gives 24 plus the metadata size.
    std::vector<uint8_t> file = Int32(static_cast<int64_t>(metadata.size()), true);
    Append(file, Int32(static_cast<int64_t>(12 + objectData.size() + metadata.size()), true));
    Append(file, Int32(version, true));
    Append(file, objectData);
    Append(file, metadata);
    return file;
}

std::vector<uint8_t> TestValueFile(bool bigEndian)
{
    const FixtureParts parts = TestValueFileParts(bigEndian);
    return Assemble(parts.objectData, parts.metadata, 6);
}

// Metadata with no types, no objects, the given external part and version-specific tail.
std::vector<uint8_t> EmptyMetadata(int32_t externalCount, const std::vector<uint8_t>& rest)
{
    // The byte-order byte 0, then zero types and zero objects.
    std::vector<uint8_t> m = HexBytes("00  00 00 00 00  00 00 00 00");
    Append(m, Int32(externalCount, false));
    Append(m, rest);
    return m;
}

// Only the result of InitializeMemory matters; the SerializedFile is destroyed on return.
bool Opens(const std::vector<uint8_t>& bytes)
{
    SerializedFile file;
    return file.InitializeMemory("test", bytes.data(), static_cast<int>(bytes.size()), 0);
}

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDataFileTestClassesRegistered();
        // Classes are registered before the manager is created; TearDown undoes the two steps in
        // reverse order.
        CreatePathNamePersistentManager(0, 2);
    }
    void TearDown() override
    {
        // Objects loaded through the manager are deleted before the manager itself is destroyed.
        DeleteDataFileTestObjects();
        DestroyPathNamePersistentManager();
    }
};
} // namespace

TEST_F(SerializedFileTest, HandWrittenFileIsReadInEitherByteOrder)
{
    // Memory streams read the caller's bytes until they are unloaded.
    const std::vector<uint8_t> files[] = {TestValueFile(false), TestValueFile(true)};
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::vector<uint8_t>& bytes = files[bigEndian ? 1 : 0];
        PersistentManager& manager = GetPersistentManager();
        const std::string path = bigEndian ? "be.data" : "le.data";
        // The path is only a name for the registered bytes; nothing is read from disk.
        manager.LoadMemoryStream(path, bytes.data(), static_cast<int>(bytes.size()));
        SerializedFile* file = manager.GetSerializedFileInternal(path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetFormatVersion(), 6);
        EXPECT_EQ(file->GetByteOrder(), bigEndian ? 1 : 0);
        ASSERT_EQ(file->GetExternalRefs().size(), 1u);
        EXPECT_EQ(file->GetExternalRefs()[0].pathName, "other.data");
        // The single object table entry has file ID 7, so it is also the highest ID.
        EXPECT_EQ(file->GetHighestID(), 7);
        EXPECT_EQ(file->GetClassID(7), 1103);

        const int32_t id = manager.GetInstanceIDFromPathAndFileID(path, 7);
        // Resolving and checking run inside the capture, so anything printed while the object is
        // produced lands in report, which must stay empty.
        const std::string report = CaptureStdout([&] {
            TestValue* value = dynamic_instanceID_cast<TestValue*>(id);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->m_Value, 42);
            // File ID 1 in m_Ref selects the single external reference, so the PPtr resolves to
            // file 5 of other.data.
            EXPECT_EQ(value->m_Ref.GetInstanceID(), manager.GetInstanceIDFromPathAndFileID("other.data", 5));
            EXPECT_TRUE(file->GetTypes().at(1103).IsStreamCompatible()) << "read by the fast reader";
        });
        EXPECT_EQ(report, "");
    }
}

TEST_F(SerializedFileTest, RefusedHeadersAreRefusedSilently)
{
    const std::vector<uint8_t> good = TestValueFile(false);
    ASSERT_TRUE(Opens(good));
    const FixtureParts parts = TestValueFileParts(false);

    // Overwrites one big-endian header field: offset 0 is the metadata size, 4 the total size, 8
    // the version.
    auto withHeaderField = [&](int offset, int64_t value) {
        std::vector<uint8_t> bytes = good;
        const std::vector<uint8_t> field = Int32(value, true);
        std::copy(field.begin(), field.end(), bytes.begin() + offset);
        return bytes;
    };
    auto withMetadata = [&](const std::vector<uint8_t>& metadata, int32_t version) {
        return Assemble(HexBytes("00 00 00 00"), metadata, version);
    };
    std::vector<uint8_t> badByteOrder = good;
    // 12 header bytes plus the data bring the index to the first metadata byte, the byte-order
    // byte.
    badByteOrder[12 + parts.objectData.size()] = 2;
    std::vector<uint8_t> badByteOrderFF = good;
    badByteOrderFF[12 + parts.objectData.size()] = 0xFF;
    std::vector<uint8_t> unterminatedTrailing = parts.metadata;
    unterminatedTrailing.back() = 'x';
    std::vector<uint8_t> truncatedExternal = parts.metadata;
    // The last four bytes are the empty trailing string's terminator and the last three characters
    // of "other.data", so the external path loses its end.
    truncatedExternal.resize(truncatedExternal.size() - 4); // inside "other.data"
    std::vector<uint8_t> negativeChildren = parts.metadata;
    // The root's child count (last four bytes of the root node) made -1.
    const size_t rootChildCount = 1 + 4 + 4 + Node("TestValue", "Base", 12, 0, 0, 2, false).size() - 4;
    std::copy_n(HexBytes("ff ff ff ff").begin(), 4, negativeChildren.begin() + rootChildCount);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool silent;
    };
    // Every case must fail to open. Only the negative child count also prints the header error;
    // all the others are refused with no output.
    const Case cases[] = {
        {"empty", {}, true},
        {"11 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11), true},
        {"file size one more than the length", withHeaderField(4, static_cast<int64_t>(good.size()) + 1), true},
        {"file size one less than the length", withHeaderField(4, static_cast<int64_t>(good.size()) - 1), true},
        {"metadata size 0xFFFFFFFF", withHeaderField(0, 0xFFFFFFFF), true},
        {"metadata larger than the file", withHeaderField(0, static_cast<int64_t>(good.size()) + 1), true},
        {"metadata size 0", withHeaderField(0, 0), true},
        {"version 1", withHeaderField(8, 1), true},
        {"version 7", withHeaderField(8, 7), true},
        {"version 0x7FFFFFFF", withHeaderField(8, INT_MAX), true},
        {"byte-order byte 2", badByteOrder, true},
        {"byte-order byte 0xFF", badByteOrderFF, true},
        {"metadata of 3 bytes", withMetadata(HexBytes("00 01 00"), 4), true},
        {"object table cut short", withMetadata(HexBytes("00  00 00 00 00  01 00 00 00  07 00 00 00"), 4), true},
        {"object count beyond the block", withMetadata(HexBytes("00  00 00 00 00  ff ff ff 7f  00 00 00 00"), 4), true},
        {"no external count", withMetadata(HexBytes("00  00 00 00 00  00 00 00 00"), 4), true},
        {"negative external count", withMetadata(EmptyMetadata(-1, {}), 4), true},
        {"external count beyond the block", withMetadata(EmptyMetadata(1000, CString("a")), 4), true},
        {"unterminated external path", withMetadata(EmptyMetadata(1, HexBytes("61 62")), 4), true},
        {"unterminated trailing string", Assemble(parts.objectData, unterminatedTrailing, 6), true},
        {"external cut inside its path", Assemble(parts.objectData, truncatedExternal, 6), true},
        {"version 5 without trailing string", withMetadata(EmptyMetadata(0, {}), 5), true},
        {"type tree with a negative child count", Assemble(parts.objectData, negativeChildren, 6), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting at true means EXPECT_FALSE passes only if Opens really ran and returned false.
        bool opened = true;
        const std::string report = CaptureStdout([&] { opened = Opens(c.bytes); });
        EXPECT_FALSE(opened);
        if (c.silent)
            EXPECT_EQ(report, "");
        else
            EXPECT_NE(report.find("Fatal error while reading file. Header is invalid!"), std::string::npos);
    }
}

TEST_F(SerializedFileTest, AcceptedVersionsAndNegativeTableCounts)
{
    struct Case
    {
        int32_t version;
        std::vector<uint8_t> metadata;
    };
    // Versions 5 and 6 need a trailing string after the external part; versions 4 and below read
    // none.
    const std::vector<uint8_t> trailing = CString("");
    const Case cases[] = {
        {2, EmptyMetadata(0, {})},
        {3, EmptyMetadata(0, {})},
        {4, EmptyMetadata(0, {})},
        {5, EmptyMetadata(0, trailing)},
        {6, EmptyMetadata(0, trailing)},
        {0, EmptyMetadata(0, {})},
        {-3, EmptyMetadata(0, {})},
        // Negative type and object counts read no entries.
        {4, HexBytes("00  ff ff ff ff  ff ff ff ff  00 00 00 00")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // No object data, so only the header and the metadata make up the file.
        const std::vector<uint8_t> bytes = Assemble({}, c.metadata, c.version);
        SerializedFile file;
        ASSERT_TRUE(file.InitializeMemory("test", bytes.data(), static_cast<int>(bytes.size()), 0));
        EXPECT_EQ(file.GetFormatVersion(), c.version);
        EXPECT_TRUE(file.GetObjects().empty());
        // With no objects read, the highest ID stays 0.
        EXPECT_EQ(file.GetHighestID(), 0);
    }
}

TEST_F(SerializedFileTest, ExternalReferenceFieldsPerVersion)
{
    // Twenty bytes: four GUID words, then the type, giving guid[0] 1 and type 9 in the
    // expectations.
    const std::vector<uint8_t> guid = HexBytes("01 00 00 00  02 00 00 00  03 00 00 00  04 00 00 00  09 00 00 00");
    // Version 4 stores only the path; version 5 adds GUID and type before it; version 6 also adds
    // a leading string first.
    std::vector<uint8_t> v4 = CString("four");
    std::vector<uint8_t> v5 = guid;
    Append(v5, CString("five"));
    Append(v5, CString("tail"));
    std::vector<uint8_t> v6 = CString("lead");
    Append(v6, guid);
    Append(v6, CString("six"));
    Append(v6, CString(""));

    struct Case
    {
        int32_t version;
        std::vector<uint8_t> rest;
        const char* path;
        const char* leading;
        uint32_t guid0;
        int32_t type;
    };
    const Case cases[] = {
        {4, v4, "four", "", 0, 0},
        {5, v5, "five", "", 1, 9},
        {6, v6, "six", "lead", 1, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = Assemble({}, EmptyMetadata(1, c.rest), c.version);
        SerializedFile file;
        ASSERT_TRUE(file.InitializeMemory("test", bytes.data(), static_cast<int>(bytes.size()), 0));
        ASSERT_EQ(file.GetExternalRefs().size(), 1u);
        const FileIdentifier& external = file.GetExternalRefs()[0];
        EXPECT_EQ(external.pathName, c.path);
        EXPECT_EQ(external.leadingString, c.leading);
        EXPECT_EQ(external.guid[0], c.guid0);
        EXPECT_EQ(external.type, c.type);
        // Only version 5 here has a non-empty trailing string; version 6 writes an empty one and
        // version 4 none.
        EXPECT_EQ(file.GetTrailingString(), c.version == 5 ? "tail" : "");
    }
}

TEST_F(SerializedFileTest, ObjectTableMarkersDuplicatesAndDestroy)
{
    // Entries: file ID 3 destroyed (marker 7), file ID 5 twice (the later wins), file ID 9 of an
    // unregistered class.
    std::vector<uint8_t> m = HexBytes("00  00 00 00 00  04 00 00 00");
    Append(m, HexBytes("03 00 00 00  0c 00 00 00  0c 00 00 00  4f 04 00 00  4f 04  07 00"));
    Append(m, HexBytes("05 00 00 00  0c 00 00 00  0c 00 00 00  4f 04 00 00  4d 04  00 00"));
    Append(m, HexBytes("05 00 00 00  0c 00 00 00  0c 00 00 00  4f 04 00 00  4f 04  00 00"));
    Append(m, HexBytes("09 00 00 00  0c 00 00 00  0c 00 00 00  4f 04 00 00  39 30  00 00"));
    // External count 0, and version 4 needs no trailing string.
    Append(m, HexBytes("00 00 00 00"));
    // Version 4 with 12 bytes of object data.
    const std::vector<uint8_t> bytes = Assemble(HexBytes("00 00 00 00  00 00 00 00  00 00 00 00"), m, 4);
    SerializedFile file;
    ASSERT_TRUE(file.InitializeMemory("test", bytes.data(), static_cast<int>(bytes.size()), 0));

    EXPECT_FALSE(file.IsAvailable(3));
    EXPECT_TRUE(file.IsAvailable(5));
    EXPECT_EQ(file.GetClassID(5), 1103) << "the later entry wins";
    std::vector<int32_t> ids;
    file.GetAllFileIDs(&ids);
    EXPECT_EQ(ids, std::vector<int32_t>{5}) << "destroyed and unregistered classes are not listed";
    // The highest ID counts every entry, including the destroyed one and the one of an unknown
    // class.
    EXPECT_EQ(file.GetHighestID(), 9);
    const TypeTree* tree = nullptr;
    bool tolerant = true;
    // Reading a destroyed entry returns null and leaves the tree output untouched.
    EXPECT_EQ(file.ReadObject(3, 100, kCreateObjectDefault, &tree, &tolerant), nullptr);
    EXPECT_EQ(tree, nullptr);

    // An entry whose class cannot be produced returns null and prints the class ID it failed on.
    std::string report = CaptureStdout([&] { EXPECT_EQ(file.ReadObject(9, 100, kCreateObjectDefault, &tree, &tolerant), nullptr); });
    EXPECT_NE(report.find("Could not produce class with ID 12345"), std::string::npos);

    EXPECT_FALSE(file.IsDirty());
    // Destroying an unknown file ID returns false, yet it still marks the file dirty and raises
    // the highest ID to 20.
    EXPECT_FALSE(file.DestroyObject(20));
    EXPECT_TRUE(file.IsDirty());
    EXPECT_FALSE(file.IsAvailable(20));
    EXPECT_EQ(file.GetHighestID(), 20);
    // Destroying a listed object returns true and removes it from availability.
    EXPECT_TRUE(file.DestroyObject(5));
    EXPECT_FALSE(file.IsAvailable(5));
}

TEST_F(SerializedFileTest, FastReadOfFewerBytesThanStoredReportsAndReturnsTheObject)
{
    FixtureParts parts = TestValueFileParts(false);
    // Byte size 16 where the object takes 12.
    const size_t sizeField = 1 + 4 + 4 + TestValueTree(false).size() + 4 + 8;
    parts.metadata[sizeField] = 0x10;
    // Padding the data to 16 bytes keeps the declared object range inside the data.
    parts.objectData.resize(16, 0);
    const std::vector<uint8_t> bytes = Assemble(parts.objectData, parts.metadata, 6);
    SerializedFile file;
    ASSERT_TRUE(file.InitializeMemory("test", bytes.data(), static_cast<int>(bytes.size()), 0));
    Object* object = nullptr;
    const TypeTree* tree = nullptr;
    bool tolerant = true;
    const std::string report = CaptureStdout([&] { object = file.ReadObject(7, 0, kCreateObjectFromNonMainThread, &tree, &tolerant); });
    // The read takes the 12 bytes it needs, prints the position mismatch, and still returns the
    // object.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TestValue*>(object)->m_Value, 42);
    // After the mismatch the read reports through tolerant that it was not tolerant, and hands
    // back the stored (old) tree.
    EXPECT_FALSE(tolerant);
    EXPECT_EQ(tree, file.GetTypes().at(1103).GetOldType());
    EXPECT_NE(report.find("position - info.byteStart != info.byteSize"), std::string::npos);
    EXPECT_NE(report.find("Line: 716"), std::string::npos);
    // The caller owns the returned object here, so the test deletes it.
    delete object;
}

TEST_F(SerializedFileTest, WriteOpenIsReportedAndKeepsNoReader)
{
    SerializedFile file;
    bool opened = false;
    // Opening for writing returns true but prints that write serialization is unsupported, and no
    // reader is created.
    const std::string report = CaptureStdout([&] { opened = file.Initialize("/nonexistent", 16384, 2, false, 0); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(file.GetReader(), nullptr);
    EXPECT_NE(report.find("Write serialize not supported"), std::string::npos);
}

TEST_F(SerializedFileTest, LargeObjectTablesAndTypeSectionsAreReadWhole)
{
    const int32_t kObjects = 9000;
    const struct
    {
        bool bigEndian;
        size_t extraTypeNameLength;
    } cases[] = {{false, 0}, {true, 0}, {false, 70000}, {true, 200000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bigEndian) + " " + std::to_string(c.extraTypeNameLength));
        const bool be = c.bigEndian;
        std::vector<uint8_t> m;
        m.push_back(be ? 1 : 0);
        Append(m, Int32(c.extraTypeNameLength > 0 ? 2 : 1, be));
        Append(m, Int32(1103, be));
        Append(m, TestValueTree(be));
        if (c.extraTypeNameLength > 0)
        {
            Append(m, Int32(999, be));
            Append(m, Node(std::string(c.extraTypeNameLength, 'x'), "Base", 4, 0, 0, 0, be));
        }
        Append(m, Int32(kObjects, be));
        // Every entry repeats the same fields after its file ID, so any file ID reads back the 42
        // stored in data.
        for (int32_t fileID = 1; fileID <= kObjects; ++fileID)
        {
            for (int32_t value : {fileID, 12, 12, 1103})
                Append(m, Int32(value, be));
            Append(m, be ? HexBytes("04 4f  00 00") : HexBytes("4f 04  00 00"));
        }
        Append(m, Int32(1, be));
        Append(m, CString(""));
        Append(m, std::vector<uint8_t>(20, 0));
        Append(m, CString("other.data"));
        Append(m, CString("tail"));
        const std::vector<uint8_t> data = be ? HexBytes("00 00 00 2a  00 00 00 01  00 00 00 05")
                                             : HexBytes("2a 00 00 00  01 00 00 00  05 00 00 00");
        const std::vector<uint8_t> bytes = Assemble(data, m, 6);

        SerializedFile file;
        ASSERT_TRUE(file.InitializeMemory("test", bytes.data(), static_cast<int>(bytes.size()), 0));
        EXPECT_EQ(file.GetByteOrder(), be ? 1 : 0);
        EXPECT_EQ(file.GetTypes().size(), c.extraTypeNameLength > 0 ? 2u : 1u);
        std::vector<int32_t> ids;
        file.GetAllFileIDs(&ids);
        ASSERT_EQ(ids.size(), static_cast<size_t>(kObjects));
        EXPECT_EQ(ids.front(), 1);
        EXPECT_EQ(ids.back(), kObjects);
        EXPECT_EQ(file.GetHighestID(), kObjects);
        // An entry from the middle of the table, to show it was read all the way through.
        EXPECT_EQ(file.GetClassID(kObjects / 2 + 1), 1103);
        ASSERT_EQ(file.GetExternalRefs().size(), 1u);
        EXPECT_EQ(file.GetExternalRefs()[0].pathName, "other.data");
        EXPECT_EQ(file.GetTrailingString(), "tail");

        const TypeTree* tree = nullptr;
        bool tolerant = true;
        Object* object = file.ReadObject(kObjects - 1, 0, kCreateObjectFromNonMainThread, &tree, &tolerant);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<TestValue*>(object)->m_Value, 42);
        delete object;

        // The same metadata cut short inside the object table, and inside the external part.
        for (size_t cut : {m.size() - 200 * 20 - 40, m.size() - 12})
        {
            std::vector<uint8_t> shortened(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(cut));
            const std::vector<uint8_t> refused = Assemble(data, shortened, 6);
            EXPECT_FALSE(Opens(refused)) << cut;
        }
    }
}
