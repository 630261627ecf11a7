/*
 * Pins down the exact bytes StreamedBinaryWrite produces and round-trips them through
 * StreamedBinaryRead. Strings and arrays are written as a 32-bit little-endian count followed by
 * their data. Arrays of one-byte elements are padded to a multiple of four, while float arrays get
 * no padding. Typeless blocks take the same shape, and reading big-endian bytes with swapping
 * gives the same object as native reading. Further tests cover multimap duplicates, bool
 * normalisation, refusal of counts that cannot fit before anything is allocated, and streams long
 * enough to cross blocks.
 */
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
struct StringAndInt
{
    std::string text;
    int32_t number = 0;

    static const char* GetTypeString() { return "StringAndInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(text, "m_Text");
        transfer.Transfer(number, "m_Number");
    }
};

template<class Container>
struct ContainerAndInt
{
    Container values;
    int32_t number = 0;

    static const char* GetTypeString() { return "ContainerAndInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "m_Values");
        transfer.Transfer(number, "m_Number");
    }
};

struct Typeless
{
    std::vector<uint8_t> data;
    int32_t after = 0;
    int32_t position = -1;

    static const char* GetTypeString() { return "Typeless"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t size = static_cast<int32_t>(data.size());
        transfer.TransferTypeless(&size, &position, "m_Data");
        // Resizing before TransferTypelessData gives the read a buffer of the stored size to fill.
        if (transfer.IsReading())
            data.resize(size);
        transfer.TransferTypelessData(position, 0, size, data.data());
        transfer.Transfer(after, "m_After");
    }
};

// Every basic kind, to compare native and byte-swapped streams.
struct Mixed
{
    int32_t i = 0;
    int16_t s = 0;
    uint16_t u = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    uint8_t byte = 0;
    std::string text;
    std::vector<int32_t> numbers;
    std::map<std::string, int32_t> named;

    static const char* GetTypeString() { return "Mixed"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(i, "i");
        transfer.Transfer(s, "s");
        transfer.Transfer(u, "u");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(flag, "flag");
        transfer.Transfer(byte, "byte");
        // i, s, u, f and d take 20 bytes and the two one-byte fields bring this to 22. This Align
        // pads to 24 so text starts on a four-byte boundary, which is why the swapped streams
        // carry two zero bytes.
        transfer.Align();
        transfer.Transfer(text, "text");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(named, "named");
    }
    // The defaulted comparison lets a test check a whole decoded object in one expectation.
    bool operator==(const Mixed&) const = default;
};
} // namespace

TEST(StreamedBinary, StringIsLengthBytesAndPadding)
{
    StringAndInt value{"abcde", 7};
    const std::vector<uint8_t> bytes = WriteStream(value);
    // The bytes are the count, the five characters, three padding bytes to reach 12, then the int.
    // That makes 16 bytes, which is also the position the read ends at.
    EXPECT_EQ(bytes, Hex({0x05, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0, 0x07, 0, 0, 0}));
    StringAndInt read;
    EXPECT_EQ(ReadStream<false>(bytes, read), 16);
    EXPECT_EQ(read.text, "abcde");
    EXPECT_EQ(read.number, 7);
}

TEST(StreamedBinary, EmptyStringIsItsZeroLength)
{
    StringAndInt value{"", 1};
    // An empty string writes only its zero count and needs no padding after it.
    EXPECT_EQ(WriteStream(value), Hex({0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(StreamedBinary, VectorsAreAlignedOnlyAfterBytes)
{
    ContainerAndInt<std::vector<float>> floats{{1.0f, 2.0f, -2.0f}, 9};
    // Floats follow their count directly with no padding. The three single bytes get one pad byte
    // before the 9, and each string in the vector is padded on its own.
    EXPECT_EQ(WriteStream(floats), Hex({3, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0xC0, 9, 0, 0, 0}));

    ContainerAndInt<std::vector<uint8_t>> bytes{{1, 2, 3}, 9};
    EXPECT_EQ(WriteStream(bytes), Hex({3, 0, 0, 0, 1, 2, 3, 0, 9, 0, 0, 0}));

    ContainerAndInt<std::vector<std::string>> strings{{"a", "bc"}, 9};
    EXPECT_EQ(WriteStream(strings), Hex({2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 2, 0, 0, 0, 'b', 'c', 0, 0, 9, 0, 0, 0}));

    ContainerAndInt<std::vector<std::string>> read;
    ReadStream<false>(WriteStream(strings), read);
    EXPECT_EQ(read.values, strings.values);
}

TEST(StreamedBinary, ReadVectorHasExactCapacity)
{
    ContainerAndInt<std::vector<float>> value{{1.0f, 2.0f, 3.0f}, 0};
    ContainerAndInt<std::vector<float>> read;
    // Reserving 10 and filling 5 beforehand shows that reading replaces the contents and leaves a
    // capacity of exactly the 3 read.
    read.values.reserve(10);
    read.values.assign(5, 0.0f);
    ReadStream<false>(WriteStream(value), read);
    EXPECT_EQ(read.values, value.values);
    EXPECT_EQ(read.values.capacity(), 3u);
}

TEST(StreamedBinary, TypelessBlockIsLengthBytesAndPadding)
{
    Typeless value{{1, 2, 3, 4, 5}, 0x11};
    const std::vector<uint8_t> bytes = WriteStream(value);
    // Writing sets position to 4, the offset of the block's data just past its count. Reading
    // reports the same offset.
    EXPECT_EQ(value.position, 4);
    EXPECT_EQ(bytes, Hex({5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0x11, 0, 0, 0}));

    Typeless read;
    EXPECT_EQ(ReadStream<false>(bytes, read), 16);
    EXPECT_EQ(read.position, 4);
    EXPECT_EQ(read.data, value.data);
    EXPECT_EQ(read.after, 0x11);
}

TEST(StreamedBinary, SwappedReadingGivesTheSameObject)
{
    // The same values are laid out twice. In big, each multi-byte field is reversed, while single
    // bytes, padding and characters stay where they are.
    const std::vector<uint8_t> little = Hex({
        0x78, 0x56, 0x34, 0x12,             // i
        0xFE, 0xFF,                         // s
        0x34, 0x12,                         // u
        0x00, 0x00, 0xC0, 0x3F,             // f = 1.5
        0, 0, 0, 0, 0, 0, 0x04, 0xC0,       // d = -2.5
        0x01,                               // flag
        0x02,                               // byte
        0, 0,                               // align
        2, 0, 0, 0, 'h', 'i', 0, 0,         // text
        2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, // numbers
        1, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 0, 0, 5, 0, 0, 0, // named
    });
    const std::vector<uint8_t> big = Hex({
        0x12, 0x34, 0x56, 0x78,
        0xFF, 0xFE,
        0x12, 0x34,
        0x3F, 0xC0, 0x00, 0x00,
        0xC0, 0x04, 0, 0, 0, 0, 0, 0,
        0x01,
        0x02,
        0, 0,
        0, 0, 0, 2, 'h', 'i', 0, 0,
        0, 0, 0, 2, 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF,
        0, 0, 0, 1, 0, 0, 0, 1, 'k', 0, 0, 0, 0, 0, 0, 5,
    });
    Mixed expected;
    expected.i = 0x12345678;
    expected.s = -2;
    expected.u = 0x1234;
    expected.f = 1.5f;
    expected.d = -2.5;
    expected.flag = true;
    expected.byte = 2;
    expected.text = "hi";
    expected.numbers = {1, 0x7FFFFFFF};
    expected.named = {{"k", 5}};

    Mixed native;
    Mixed swapped;
    EXPECT_EQ(ReadStream<false>(little, native), static_cast<int>(little.size()));
    EXPECT_EQ(ReadStream<true>(big, swapped), static_cast<int>(big.size()));
    EXPECT_EQ(native, expected);
    EXPECT_EQ(swapped, expected);
    // Writing the expected object reproduces the little-endian bytes, so the writer used here
    // emits native order.
    EXPECT_EQ(WriteStream(expected), little);
}

TEST(StreamedBinary, MultimapKeepsDuplicateKeys)
{
    // The entries are written in key order: a first, then both b entries in their insertion order,
    // 2 before 3.
    ContainerAndInt<std::multimap<std::string, int32_t>> value{{{"b", 2}, {"a", 1}, {"b", 3}}, 0};
    const std::vector<uint8_t> bytes = WriteStream(value);
    EXPECT_EQ(bytes, Hex({3, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 0, 0, 2, 0, 0, 0,
                          1, 0, 0, 0, 'b', 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
    ContainerAndInt<std::multimap<std::string, int32_t>> read;
    ReadStream<false>(bytes, read);
    EXPECT_EQ(read.values, value.values);
}

TEST(StreamedBinary, ByteKeepsItsValueAndBoolIsNormalised)
{
    Mixed stored;
    stored.byte = 2;
    std::vector<uint8_t> bytes = WriteStream(stored);
    // Offset 20 follows i, s, u, f and d (4+2+2+4+8 bytes). Storing 2 there checks that a nonzero
    // bool reads as true, while the plain byte field keeps its 2.
    bytes[20] = 2; // the bool's byte
    Mixed read;
    ReadStream<false>(bytes, read);
    EXPECT_EQ(read.byte, 2);
    EXPECT_TRUE(read.flag);
}

TEST(StreamedBinary, CountsThatCannotFitAreRefusedBeforeAllocating)
{
    const std::vector<std::vector<uint8_t>> streams = {
        Hex({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}), // 2^31 - 1 floats
        Hex({0x03, 0, 0, 0, 1, 0, 0, 0}),          // three floats in four bytes
        Hex({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}), // negative
    };
    for (const std::vector<uint8_t>& bytes : streams)
    {
        ContainerAndInt<std::vector<float>> read;
        // Starting with one element means empty() proves the refused read cleared the vector
        // rather than leaving it untouched.
        read.values = {4.0f};
        const std::string report = CaptureStdout([&] { ReadStream<false>(bytes, read); });
        EXPECT_NE(report.find("The file 'none' is corrupted!"), std::string::npos);
        EXPECT_TRUE(read.values.empty());
    }

    ContainerAndInt<std::map<std::string, int32_t>> map;
    // Read with byte swapping, the leading count is more than the eight bytes can hold, so the map
    // stays empty.
    const std::string report = CaptureStdout([&] { ReadStream<true>(Hex({0x10, 0, 0, 0, 0, 0, 0, 0}), map); });
    EXPECT_NE(report.find("[Position out of bounds!]"), std::string::npos);
    EXPECT_TRUE(map.values.empty());

    Typeless typeless;
    // A typeless length that cannot fit leaves data empty. Only the result is checked here, not
    // the report text.
    CaptureStdout([&] { ReadStream<false>(Hex({0x00, 0x00, 0x00, 0x40, 1, 2, 3, 4}), typeless); });
    EXPECT_TRUE(typeless.data.empty());
}

TEST(StreamedBinary, LongStreamsCrossBlocks)
{
    ContainerAndInt<std::vector<std::string>> value;
    // 300 strings of 0 to 16 repeated letters make a stream long enough to cross the cache's
    // blocks, both when writing and when reading.
    for (int i = 0; i < 300; ++i)
        value.values.push_back(std::string(i % 17, static_cast<char>('a' + i % 26)));
    value.number = 12345;
    const std::vector<uint8_t> bytes = WriteStream(value);
    ContainerAndInt<std::vector<std::string>> read;
    EXPECT_EQ(ReadStream<false>(bytes, read), static_cast<int>(bytes.size()));
    EXPECT_EQ(read.values, value.values);
    EXPECT_EQ(read.number, 12345);
}
