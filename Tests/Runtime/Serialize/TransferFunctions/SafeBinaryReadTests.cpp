/*
 * Exercises SafeBinaryRead, which matches the fields a class asks for against a stored type tree
 * by name rather than by position. Each test builds a stored layout with GenerateTree and
 * WriteStream. It then reads that layout into a differently shaped class through SafeRead, whose
 * result the first test expects to be true. The cases cover reordered, renamed, widened, added and
 * dropped fields, skipped arrays measured through the tree, field masks, swapped byte order, maps,
 * typeless blocks, version queries, the BitField upgrade, a shared match cache and counts refused
 * as corrupt. The suite setup registers the standard conversions and one rename keyed by the type
 * name Thing.
 */
#include "Runtime/Serialize/BasicTypeConversion.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// An element that aligns inside: a bool, padding, an int.
struct Item
{
    // The Align after the one-byte flag pads every element. This gives the skipping tests an array
    // whose elements contain padding.
    bool flag = false;
    int32_t number = 0;

    static const char* GetTypeString() { return "Item"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(number, "number");
    }
};

// The layout a data file was written with ...
struct OldThing
{
    int32_t keep = 5;
    float oldName = 2.5f;
    std::string dropped = "gone";
    std::vector<std::string> strings{"a", "bcd", "efghi"};
    bool flag = true;
    int16_t shortValue = -2;
    std::vector<Item> items{{true, 7}, {false, 8}, {true, 9}};
    std::vector<int32_t> numbers{10, 20, 30};
    int32_t last = 99;

    static const char* GetTypeString() { return "Thing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(keep, "m_Keep");
        transfer.Transfer(oldName, "m_OldName");
        transfer.Transfer(dropped, "m_Dropped");
        transfer.Transfer(strings, "m_Strings");
        transfer.Transfer(flag, "m_Flag");
        // Aligning after the bool and after the 16-bit value makes each next field start on a
        // four-byte boundary in the written stream.
        transfer.Align();
        // This is written with the type string SInt16, while NewThing asks for m_Short as a 32-bit
        // int. Reading -2 into it therefore relies on the converters registered in the suite
        // setup.
        transfer.TransferWithTypeString(shortValue, "m_Short", "SInt16");
        transfer.Align();
        transfer.Transfer(items, "m_Items");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(last, "m_Last");
    }
};

// ... and the class of the same type name today: other order, a renamed field, a widened field, a new
// field, a dropped field.
struct NewThing
{
    // last is asked for first although it is stored last. missing has no stored node and keeps its
    // 42. newName matches only through the registered rename from m_OldName. m_Dropped is never
    // asked for and must be skipped.
    int32_t last = -1;
    int32_t keep = -1;
    float newName = -1.0f;
    int32_t missing = 42;
    std::vector<std::string> strings;
    int32_t shortValue = 0;
    std::vector<Item> items;
    std::vector<int32_t> numbers;
    bool flag = false;

    static const char* GetTypeString() { return "Thing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(last, "m_Last");
        transfer.Transfer(keep, "m_Keep");
        transfer.Transfer(newName, "m_NewName");
        transfer.Transfer(missing, "m_Missing");
        transfer.Transfer(strings, "m_Strings");
        transfer.Transfer(flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(shortValue, "m_Short");
        transfer.Transfer(items, "m_Items");
        transfer.Transfer(numbers, "m_Numbers");
    }
};

class SafeBinaryReadTest : public testing::Test
{
protected:
    // Runs once for the suite. The converters allow the SInt16 to int read, and the rename applies
    // only inside the type Thing.
    static void SetUpTestSuite()
    {
        InitializeStdConverters();
        SafeBinaryRead::RegisterAllowNameConversion("Thing", "m_OldName", "m_NewName");
    }
};

TEST_F(SafeBinaryReadTest, OlderLayoutOfTheSameTypeLoadsByFieldName)
{
    OldThing old;
    const TypeTree stored = GenerateTree(old);
    const std::vector<uint8_t> bytes = WriteStream(old);

    NewThing current;
    std::string output;
    bool balanced = false;
    // CaptureStdout collects anything the reader prints. An empty string shows that the renamed,
    // reordered and widened fields raised no report.
    output = CaptureStdout([&] { balanced = SafeRead(current, stored, bytes); });
    EXPECT_TRUE(balanced);
    EXPECT_EQ(output, "");

    EXPECT_EQ(current.last, 99);
    EXPECT_EQ(current.keep, 5);
    EXPECT_EQ(current.newName, 2.5f);
    EXPECT_EQ(current.missing, 42);
    EXPECT_EQ(current.strings, (std::vector<std::string>{"a", "bcd", "efghi"}));
    EXPECT_TRUE(current.flag);
    EXPECT_EQ(current.shortValue, -2);
    ASSERT_EQ(current.items.size(), 3u);
    EXPECT_EQ(current.items[0].number, 7);
    EXPECT_FALSE(current.items[1].flag);
    EXPECT_EQ(current.items[1].number, 8);
    EXPECT_TRUE(current.items[2].flag);
    EXPECT_EQ(current.items[2].number, 9);
    EXPECT_EQ(current.numbers, (std::vector<int32_t>{10, 20, 30}));
}

// Asks only for the last field: every array before it, with aligned elements or not, is skipped.
struct OnlyLast
{
    int32_t last = 0;
    static const char* GetTypeString() { return "Thing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(last, "m_Last");
    }
};

TEST_F(SafeBinaryReadTest, SkippedFieldsAreMeasuredThroughTheStoredTree)
{
    OldThing old;
    // An empty string, a five-character string and a fourth Item change the byte sizes of the
    // arrays. Skipping them must therefore follow the stored counts rather than fixed sizes.
    old.strings = {"", "12345", "x"};
    old.items.push_back({true, 10});
    OnlyLast current;
    EXPECT_TRUE(SafeRead(current, GenerateTree(old), WriteStream(old)));
    EXPECT_EQ(current.last, 99);
}

// Fields asked for out of stored order: c, then a (found by the second search), b skipped.
struct ABC
{
    int32_t a = 1, b = 2, c = 3;
    static const char* GetTypeString() { return "ABC"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
    }
};

struct CA
{
    int32_t c = 0, a = 0;
    static const char* GetTypeString() { return "ABC"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(c, "c");
        transfer.Transfer(a, "a");
    }
};

TEST_F(SafeBinaryReadTest, FieldsAskedOutOfOrderAreFound)
{
    ABC old{10, 20, 30};
    CA current;
    EXPECT_TRUE(SafeRead(current, GenerateTree(old), WriteStream(old)));
    EXPECT_EQ(current.c, 30);
    EXPECT_EQ(current.a, 10);
}

TEST_F(SafeBinaryReadTest, RootOfAnotherNameIsReportedOnceAndStillRead)
{
    ABC old{10, 20, 30};
    TypeTree stored = GenerateTree(old);
    stored.m_Name = "Other";
    CA current;
    const std::string output = CaptureStdout([&] { SafeRead(current, stored, WriteStream(old)); });
    // The report contains a fixed path and line, so the expected text has to match exactly.
    EXPECT_EQ(output, "name != m_OldBaseType->m_Name (Filename: Runtime/Serialize/TransferFunctions/SafeBinaryRead Line: 201)\n");
    EXPECT_EQ(current.c, 30);
}

TEST_F(SafeBinaryReadTest, FieldMaskReadsOnlyMarkedFields)
{
    ABC old{10, 20, 30};
    const TypeTree stored = GenerateTree(old);
    // Bit i marks the i-th node of the stored tree: 0 is the root, 1 is a, 2 is b, 3 is c. Leaving
    // bit 1 clear keeps a at its default of 0 even though its bytes are present.
    dynamic_bitset mask(4);
    mask.set_(0);
    mask.set_(3); // "c"; "a" is index 1
    CA current;
    SafeRead(current, stored, WriteStream(old), 0, &mask);
    EXPECT_EQ(current.c, 30);
    EXPECT_EQ(current.a, 0);
}

// Stored in the other byte order, written out by hand: a vector of UInt16 that one class skips (its
// count must be reversed to skip it) and another reads, then an int.
struct SkipAndValue
{
    std::vector<uint16_t> skipped{1, 2};
    int32_t value = 7;
    static const char* GetTypeString() { return "Swapped"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(skipped, "m_Skip");
        transfer.Transfer(value, "m_Value");
    }
};

struct OnlyValue
{
    int32_t value = 0;
    static const char* GetTypeString() { return "Swapped"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "m_Value");
    }
};

TEST_F(SafeBinaryReadTest, SwappedByteOrderReversesValuesAndSkippedCounts)
{
    SkipAndValue layout;
    const TypeTree stored = GenerateTree(layout);
    const std::vector<uint8_t> bigEndian = Bytes({0, 0, 0, 2, 0, 1, 0, 2, 0, 0, 0, 7});

    OnlyValue skipping;
    // The same bytes are read twice, once skipping m_Skip and once reading it. Both reads must
    // reverse the count and land on m_Value = 7.
    SafeRead(skipping, stored, bigEndian, kSwapEndianess);
    EXPECT_EQ(skipping.value, 7);

    SkipAndValue reading;
    reading.skipped.clear();
    reading.value = 0;
    SafeRead(reading, stored, bigEndian, kSwapEndianess);
    EXPECT_EQ(reading.skipped, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(reading.value, 7);
}

TEST_F(SafeBinaryReadTest, ArrayWhoseElementIsNotNamedDataIsResizedAndSkipped)
{
    SkipAndValue layout;
    TypeTree stored = GenerateTree(layout);
    // Renaming the element node away from data makes the reader resize the vector to the stored
    // count but leave the elements at zero. It still finds m_Value afterwards.
    FindNode(stored, "data")->m_Name = "item";
    SkipAndValue current;
    current.skipped = {};
    current.value = 0;
    SafeRead(current, stored, WriteStream(layout));
    EXPECT_EQ(current.skipped, (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(current.value, 7);
}

// A map of strings and a typeless block.
struct Containers
{
    std::map<std::string, int32_t> table{{"one", 1}, {"three", 3}};
    std::vector<uint8_t> block{1, 2, 3, 4, 5};
    int32_t after = 11;

    static const char* GetTypeString() { return "Containers"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(table, "m_Table");
        // size and position are locals. TransferTypeless records or reads the block length and
        // fills in position, and TransferTypelessData then copies size bytes starting at that
        // position.
        int32_t size = static_cast<int32_t>(block.size());
        int32_t position = 0;
        transfer.TransferTypeless(&size, &position, "m_Block");
        // if constexpr keeps the resize out of writer instantiations. When reading, the vector
        // must hold size bytes before data() is filled.
        if constexpr (TransferFunction::IsReading())
            block.resize(size);
        transfer.TransferTypelessData(position, 0, size, block.data());
        transfer.Transfer(after, "m_After");
    }
};

TEST_F(SafeBinaryReadTest, MapsAndTypelessBlocksAreRead)
{
    Containers old;
    Containers current;
    current.table.clear();
    current.block.clear();
    current.after = 0;
    SafeRead(current, GenerateTree(old), WriteStream(old));
    EXPECT_EQ(current.table, old.table);
    EXPECT_EQ(current.block, old.block);
    EXPECT_EQ(current.after, 11);
}

struct AbsentBlock
{
    int32_t size = -1;
    int32_t position = 0;
    static const char* GetTypeString() { return "ABC"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferTypeless(&size, &position, "m_Nothing");
    }
};

TEST_F(SafeBinaryReadTest, AbsentTypelessBlockGivesSizeZeroAtMinus6666)
{
    ABC old;
    AbsentBlock current;
    // ABC stores no m_Nothing node. The absent block must therefore set size to 0, and the test
    // expects the reader to leave position at -6666.
    SafeRead(current, GenerateTree(old), WriteStream(old));
    EXPECT_EQ(current.size, 0);
    EXPECT_EQ(current.position, -6666);
}

// Versions: the class expects 2, the stored node has 1.
struct Versioned
{
    int32_t a = 0;
    bool current = true;
    bool old = false;
    static const char* GetTypeString() { return "ABC"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // SetVersion(2) sets the version the class expects. Both queries then compare against the
        // stored node's version 1, so IsCurrentVersion is false and IsOldVersion(1) is true.
        transfer.SetVersion(2);
        current = transfer.IsCurrentVersion();
        old = transfer.IsOldVersion(1);
        transfer.Transfer(a, "a");
    }
};

TEST_F(SafeBinaryReadTest, VersionQueriesCompareWithTheStoredNode)
{
    ABC old{10, 20, 30};
    Versioned current;
    SafeRead(current, GenerateTree(old), WriteStream(old));
    EXPECT_FALSE(current.current);
    EXPECT_TRUE(current.old);
    EXPECT_EQ(current.a, 10);
}

// "Thing" registers m_OldName -> m_NewName; a type named otherwise does not see it.
struct Renamed
{
    float newName = -1.0f;
    static const char* GetTypeString() { return "NotThing"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(newName, "m_NewName");
    }
};

struct Layers
{
    BitField mask;
    static const char* GetTypeString() { return "Layers"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mask, "m_Mask");
    }
};

TEST_F(SafeBinaryReadTest, BitFieldOfVersionOneWidensBit5ToTheUpperHalf)
{
    const struct
    {
        uint32_t stored;
        int version;
        uint32_t read;
    } cases[] = {{0x20, 1, 0xFFFF0020u}, {0x10, 1, 0x10}, {0x20, 2, 0x20}};
    for (const auto& testCase : cases)
    {
        Layers old;
        old.mask.m_Bits = testCase.stored;
        TypeTree stored = GenerateTree(old);
        // The bytes are the same for every case, so only the node version decides whether the
        // upgrade is applied.
        FindNode(stored, "m_Mask")->m_Version = testCase.version;
        Layers current;
        SafeRead(current, stored, WriteStream(old));
        EXPECT_EQ(current.mask.m_Bits, testCase.read) << testCase.stored << " v" << testCase.version;
    }
}

TEST_F(SafeBinaryReadTest, RenameIsKeyedByTheEnclosingTypeName)
{
    OldThing old;
    Renamed current;
    // The type name NotThing does not match the key of the m_OldName to m_NewName rename. newName
    // therefore keeps its -1 default.
    SafeRead(current, GenerateTree(old), WriteStream(old));
    EXPECT_EQ(current.newName, -1.0f);
}

// One match cache serves every object read through the same stored tree: each reads what the reader
// without it reads, whatever its array lengths, and a rename stays keyed by the enclosing type.
TEST_F(SafeBinaryReadTest, MatchCacheReadsEveryObjectLikeTheReaderWithoutIt)
{
    OldThing old;
    const TypeTree stored = GenerateTree(old);
    // One cache is shared by every round and by the Renamed reads. It must keep matching correctly
    // as strings shrinks to round elements while numbers and items grow, and it must not carry
    // Thing's rename over to NotThing.
    SafeReadMatchCache matches;
    for (int round = 0; round < 3; ++round)
    {
        old.keep = round;
        old.numbers.push_back(round);
        old.items.push_back({round % 2 == 0, round});
        old.strings.resize(static_cast<size_t>(round));
        const std::vector<uint8_t> bytes = WriteStream(old);

        NewThing plain;
        NewThing cached;
        EXPECT_TRUE(SafeRead(plain, stored, bytes));
        EXPECT_TRUE(SafeRead(cached, stored, bytes, 0, nullptr, &matches));
        EXPECT_EQ(cached.last, plain.last);
        EXPECT_EQ(cached.keep, round);
        EXPECT_EQ(cached.newName, plain.newName);
        EXPECT_EQ(cached.missing, plain.missing);
        EXPECT_EQ(cached.strings, plain.strings);
        EXPECT_EQ(cached.flag, plain.flag);
        EXPECT_EQ(cached.shortValue, plain.shortValue);
        ASSERT_EQ(cached.items.size(), plain.items.size());
        for (size_t i = 0; i < plain.items.size(); ++i)
        {
            EXPECT_EQ(cached.items[i].flag, plain.items[i].flag);
            EXPECT_EQ(cached.items[i].number, plain.items[i].number);
        }
        EXPECT_EQ(cached.numbers, plain.numbers);

        Renamed renamed;
        SafeRead(renamed, stored, bytes, 0, nullptr, &matches);
        EXPECT_EQ(renamed.newName, -1.0f);
    }
}

// Counts that cannot fit in the bytes left are refused before anything is allocated.
TEST_F(SafeBinaryReadTest, CountBeyondTheBytesLeftIsRefusedWithTheCorruptionReport)
{
    SkipAndValue layout;
    const TypeTree stored = GenerateTree(layout);
    // The leading count cannot fit in the eight bytes that follow it, so the reader refuses it.
    const std::vector<uint8_t> bytes = Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 1, 0, 2, 7, 0, 0, 0});
    SkipAndValue current;
    const std::string output = CaptureStdout([&] { SafeRead(current, stored, bytes); });
    EXPECT_TRUE(current.skipped.empty());
    // Capacity 0 shows that nothing was reserved for the refused count.
    EXPECT_EQ(current.skipped.capacity(), 0u);
    // rfind at position 0 checks that the output begins with the corruption report followed by the
    // bounds message.
    EXPECT_EQ(output.rfind("The file 'none' is corrupted! Remove it and launch tavik again!\n[Position out of bounds!]", 0), 0u);
    // The object counts as damaged: what follows reads as zeros.
    EXPECT_EQ(current.value, 0);
}

TEST_F(SafeBinaryReadTest, NegativeCountIsRefused)
{
    SkipAndValue layout;
    const TypeTree stored = GenerateTree(layout);
    // These leading four bytes form a negative count. Both the skipping class and the reading
    // class must print a report and leave value at 0, and the reading class must also leave
    // skipped empty.
    const std::vector<uint8_t> bytes = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0, 1, 0, 2, 7, 0, 0, 0});
    OnlyValue skipping;
    std::string output = CaptureStdout([&] { SafeRead(skipping, stored, bytes); });
    EXPECT_NE(output, "");
    EXPECT_EQ(skipping.value, 0);
    SkipAndValue reading;
    output = CaptureStdout([&] { SafeRead(reading, stored, bytes); });
    EXPECT_NE(output, "");
    EXPECT_TRUE(reading.skipped.empty());
}
} // namespace
