/*
 * Tests of the tavik_pack command-line tool, which each test runs as a separate process. A test
 * writes data files with SerializedFileWriter into a temporary folder, runs the tool's dump,
 * verify or fields command through RunProcess, and checks the exit status and the text on the
 * output or error stream. PackToolTest's SetUp registers the test classes and makes a fresh
 * folder, which TearDown removes, and Save writes bytes into that folder. TreeOf gives the type
 * tree stored beside each raw object. In these tests, exit status 0 is success, 1 is a refused or
 * faulty file or class, and 2 is a bad command.
 */
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// The tool is found under the build directory and always runs as a child process, so nothing
// registered in this test process changes what it prints.
const std::string kPackTool = std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack";

class PackToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Done in every SetUp so that TestValue's class is registered before a test builds its
        // type tree.
        EnsureDataFileTestClassesRegistered();
        // mkdtemp replaces the six X's in place and creates the folder. The template must be a
        // writable array, not a string literal. On failure it returns null and the ASSERT ends
        // SetUp with a fatal failure.
        char pattern[] = "/tmp/tavik_pack_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    // Removes the folder with every file the test saved into it, so repeated runs leave nothing
    // behind.
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Returns the full path to hand to the tool. The stream is closed when out is destroyed at
    // return, so the bytes are on disk before the caller runs the tool.
    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_Folder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string m_Folder;
};

// Flags 0 are passed to GenerateTypeTree; dump prints this tree and verify reads the stored bytes
// back against it.
TypeTree TreeOf(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    return tree;
}
} // namespace

// The file holds two TestValue objects (class and type 1103) and one external reference. Each
// object's 12 data bytes match the Base size of 12 that the dumped tree shows.
TEST_F(PackToolTest, DumpShowsHeaderTypeTreesObjectsAndExternals)
{
    TestValue sample(kCreateObjectFromNonMainThread);
    SerializedFileWriter writer(6, false);
    writer.AddRawObject(1, 1103, 1103, TreeOf(sample), HexBytes("2a 00 00 00  01 00 00 00  05 00 00 00"));
    writer.AddRawObject(4, 1103, 1103, TreeOf(sample), HexBytes("00 00 00 00  00 00 00 00  00 00 00 00"));
    FileIdentifier external;
    external.pathName = "b.data";
    writer.AddExternalRef(external);
    const std::vector<uint8_t> bytes = writer.Finish();
    const std::string path = Save("a.data", bytes);

    // Each expected block is searched as a substring of the output, so the order of the blocks and
    // any other lines the dump prints are not checked.
    const ProcessResult result = RunProcess(kPackTool, {"dump", path});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // The two objects' data lie back to back at 12 and 24, 12 bytes each, and the metadata size
    // shown is the file size less 36.
    const std::string expectedLines[] = {
        "Header: metadata size " + std::to_string(bytes.size() - 36) + ", file size " + std::to_string(bytes.size()) +
            ", format version 6\n",
        "Byte order: little-endian (0)\n",
        "Type trees: 1\n  type ID 1103:\n    TestValue Base (size 12, index 0, array 0, version 1, flags 0x0)\n",
        "      PPtr<TestValue> m_Ref (size 8, index 2, array 0, version 1, flags 0x0)\n"
        "        SInt32 m_FileID (size 4, index 3, array 0, version 1, flags 0x1)\n",
        "Objects: 2\n  file ID 1: class 1103 (unregistered), type ID 1103, start 12, size 12\n"
        "  file ID 4: class 1103 (unregistered), type ID 1103, start 24, size 12\n",
        "External references: 1\n  1: \"b.data\", type 0, GUID 00000000000000000000000000000000, leading \"\"\n",
        "Trailing string: \"\"\n",
    };
    for (const std::string& line : expectedLines)
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\nin:\n" << result.output;
}

// EditorExtension stores no fields (the fields test below checks this), so empty data reads back
// and verify prints OK. The second file gives it 4 bytes that it cannot consume, so verify exits 1
// and names file ID 1.
TEST_F(PackToolTest, VerifyReadsBackRegisteredClassesAndFindsMismatches)
{
    EditorExtension sample(kCreateObjectFromNonMainThread);
    SerializedFileWriter good(4, true);
    good.AddRawObject(1, 18, 18, TreeOf(sample), {});
    const std::string goodPath = Save("good", good.Finish());
    ProcessResult result = RunProcess(kPackTool, {"verify", goodPath});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find(": OK, 1 objects, 1 read back, 0 not checked"), std::string::npos) << result.output;

    SerializedFileWriter bad(6, false);
    bad.AddRawObject(1, 18, 18, TreeOf(sample), HexBytes("01 02 03 04"));
    const std::string badPath = Save("bad", bad.Finish());
    result = RunProcess(kPackTool, {"verify", badPath});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("problem: file ID 1: EditorExtension does not read back its stored bytes"),
              std::string::npos)
        << result.output;
}

// Moves the stored start of an object's data: finds its object-table entry (little-endian file ID,
// start and size) in the metadata and rewrites the start.
void MoveObjectStart(std::vector<uint8_t>& bytes, int32_t fileID, int32_t start, int32_t size, int32_t newStart)
{
    // The entry is matched as the three int32 values in host memory order, so this only finds it
    // when the host is little-endian like the file.
    const int32_t entry[3] = {fileID, start, size};
    std::vector<uint8_t> pattern(sizeof(entry));
    std::memcpy(pattern.data(), entry, sizeof(entry));
    // The first place these 12 bytes occur is taken as the object-table entry.
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    // Inside this void helper, a failing ASSERT returns only from the helper; the calling test
    // goes on.
    ASSERT_NE(found, bytes.end());
    // The start is the entry's second int32, hence the offset of 4; newStart is written in host
    // byte order.
    std::memcpy(&*found + 4, &newStart, 4);
}

TEST_F(PackToolTest, VerifyFindsOverlappingDataInAnyStoredOrder)
{
    TestValue sample(kCreateObjectFromNonMainThread);
    SerializedFileWriter writer(6, false);
    writer.AddRawObject(1, 1103, 1103, TreeOf(sample), HexBytes("2a 00 00 00  00 00 00 00  00 00 00 00"));
    writer.AddRawObject(2, 1103, 1103, TreeOf(sample), HexBytes("2b 00 00 00  00 00 00 00  00 00 00 00"));
    writer.AddRawObject(3, 1103, 1103, TreeOf(sample), HexBytes("2c 00 00 00  00 00 00 00  00 00 00 00"));
    const std::vector<uint8_t> bytes = writer.Finish(); // file IDs 1, 2 and 3 at 12, 24 and 36, 12 bytes each
    struct Case
    {
        int32_t movedFileID;
        int32_t newStart;
        const char* problem;
    };
    const Case cases[] = {
        {2, 16, "problem: file ID 2: data overlaps that of file ID 1\n"}, // still in file ID order
        {1, 30, "problem: file ID 1: data overlaps that of file ID 2\n" // now after file ID 2
                "problem: file ID 3: data overlaps that of file ID 1\n"},
    };
    for (const Case& test : cases)
    {
        std::vector<uint8_t> moved = bytes;
        // The original start is 12 times the file ID (12, 24, 36), each 12 bytes long, as the
        // comment at Finish states.
        MoveObjectStart(moved, test.movedFileID, 12 * test.movedFileID, 12, test.newStart);
        // Each case saves under the same name "overlap", so it overwrites the previous case's
        // file.
        const ProcessResult result = RunProcess(kPackTool, {"verify", Save("overlap", moved)});
        EXPECT_EQ(result.exitStatus, 1) << result.output;
        EXPECT_NE(result.output.find(test.problem), std::string::npos) << result.output;
    }
}

// An 11-byte file is refused by both dump and verify with exit 1. A missing path fails with
// "cannot open", while an unknown command and an empty argument list exit 2.
TEST_F(PackToolTest, RefusedFilesAndBadArguments)
{
    const std::string path = Save("short", HexBytes("00 00 00 01  00 00 00 0c  00 00 00"));
    ProcessResult result = RunProcess(kPackTool, {"dump", path});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.errors.find("is not a valid data file"), std::string::npos);
    result = RunProcess(kPackTool, {"verify", path});
    EXPECT_EQ(result.exitStatus, 1);
    result = RunProcess(kPackTool, {"dump", m_Folder + "/missing"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.errors.find("cannot open"), std::string::npos);
    EXPECT_EQ(RunProcess(kPackTool, {"frobnicate", path}).exitStatus, 2);
    EXPECT_EQ(RunProcess(kPackTool, {}).exitStatus, 2);
}

namespace
{
// The fields a description can give, from the tree builds fill them by; an unknown class is refused
// with the nearest name.
TEST(PackFieldsTest, FieldsOfAClassListTheirTypesAndDefaults)
{
    // The help lists each field with its type and default value, taken from the tree that builds
    // fill objects by.
    const ProcessResult body = RunProcess(kPackTool, {"fields", "Rigidbody"});
    ASSERT_EQ(body.exitStatus, 0) << body.errors;
    // rfind with start 0 only matches at position 0, so this checks that the output begins with
    // the header line.
    EXPECT_EQ(body.output.rfind("Rigidbody (class ID 54): field, type, default\n", 0), 0u) << body.output;
    // Each expected line is wrapped in newlines so that it matches a whole line, not part of a
    // longer field name.
    for (const char* line : {"\n  m_GameObject: PPtr<GameObject> = null\n", "\n  m_Mass: float = 1\n",
                             "\n  m_Drag: float = 0\n", "\n  m_UseGravity: bool = true\n"})
        EXPECT_NE(body.output.find(line), std::string::npos) << line << " in\n" << body.output;

    const ProcessResult transform = RunProcess(kPackTool, {"fields", "Transform"});
    ASSERT_EQ(transform.exitStatus, 0) << transform.errors;
    EXPECT_NE(transform.output.find("\n  m_LocalScale: Vector3f = {x: 1, y: 1, z: 1}\n"), std::string::npos)
        << transform.output;
    // A vector field with an empty default is printed as the type vector with [].
    EXPECT_NE(transform.output.find("\n  m_Children: vector = []\n"), std::string::npos) << transform.output;

    // A class that stores nothing says so; fields a file can give say how.
    const struct
    {
        const char* className;
        const char* line;
    } described[] = {
        {"EditorExtension", "EditorExtension (class ID 18) stores no fields: a description gives it none\n"},
        {"AudioClip", "\n  audio data: TypelessData = [] (or {\"audioFile\": PATH}: an Ogg Vorbis or PCM WAV file, "
                      "which also gives m_Format, m_Frequency, m_Length and m_Size)\n"},
        {"Texture2D", "\n  image data: TypelessData = [] (or {\"imageFile\": PATH}: a PNG or JPEG picture, which also "
                      "gives m_Width, m_Height, m_ImageCount, m_CompleteImageSize and m_TextureDimension)\n"},
        {"Cubemap", "\n  image data: TypelessData = [] (or {\"imageFile\": PATH}: a PNG or JPEG picture"},
    };
    // The Cubemap entry is only the start of its note, so the rest of that line is free.
    for (const auto& fields : described)
    {
        const ProcessResult result = RunProcess(kPackTool, {"fields", fields.className});
        EXPECT_EQ(result.exitStatus, 0) << fields.className << "\n" << result.errors;
        EXPECT_NE(result.output.find(fields.line), std::string::npos) << fields.line << " in\n" << result.output;
    }

    // Three ways a class is refused. A near misspelling gets a suggestion, a name far from any
    // class gets none, and an abstract class is refused with its own message.
    const struct
    {
        const char* className;
        std::string message;
    } refused[] = {
        {"Rigidbdy", "tavik_pack: unknown class \"Rigidbdy\"; did you mean \"Rigidbody\"?\n"},
        {"Frobnicator", "tavik_pack: unknown class \"Frobnicator\"\n"},
        {"Collider", "tavik_pack: class \"Collider\" is abstract\n"},
    };
    for (const auto& unknown : refused)
    {
        const ProcessResult result = RunProcess(kPackTool, {"fields", unknown.className});
        EXPECT_EQ(result.exitStatus, 1) << unknown.className;
        // The whole error text is compared and the output must be empty, so a refused class prints
        // nothing else.
        EXPECT_EQ(result.errors, unknown.message);
        EXPECT_EQ(result.output, "") << unknown.className;
    }
}
} // namespace
