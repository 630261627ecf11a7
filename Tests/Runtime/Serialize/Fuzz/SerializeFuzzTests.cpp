/*
 * Fuzzes the streamed binary reader and the type-tree reader with randomly damaged bytes. Seed
 * writes one Everything value, which covers strings, arrays, a multimap, maths types and typeless
 * data. Mutate applies one to eight edits to a copy of the seed. The stream test reads each
 * damaged copy in both byte orders and asserts nothing, so it passes as long as every read
 * returns. The type-tree test reads each damaged tree under three format versions and both byte
 * orders, and requires the cursor to stay within the buffer.
 */
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Everything
{
    int32_t number = 0;
    bool flag = false;
    std::string text;
    std::vector<std::string> names;
    std::vector<float> values;
    std::vector<uint8_t> bytes;
    std::multimap<std::string, int32_t> table;
    std::vector<Vector3f> points;
    Matrix4x4f matrix;
    std::vector<uint8_t> typeless;

    static const char* GetTypeString() { return "Everything"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(text, "text");
        transfer.Transfer(names, "names");
        transfer.Transfer(values, "values");
        transfer.Transfer(bytes, "bytes");
        transfer.Transfer(table, "table");
        transfer.Transfer(points, "points");
        transfer.Transfer(matrix, "matrix");
        // On write this carries the vector's current size. On read, TransferTypeless replaces it
        // with the stored size, and the vector is resized before TransferTypelessData copies into
        // it.
        int32_t size = static_cast<int32_t>(typeless.size());
        int32_t position = 0;
        transfer.TransferTypeless(&size, &position, "typeless");
        if (transfer.IsReading())
            typeless.resize(size);
        transfer.TransferTypelessData(position, 0, size, typeless.data());
    }
};

std::vector<uint8_t> Seed()
{
    Everything value;
    value.number = 42;
    value.text = "seed text";
    value.names = {"a", "bcd", ""};
    value.values = {1, 2, 3};
    value.bytes = {1, 2, 3, 4, 5};
    value.table = {{"k", 1}, {"k", 2}};
    value.points = {Vector3f(1, 2, 3)};
    // 300 bytes of typeless data make the stream long enough that edits often land inside it.
    value.typeless = std::vector<uint8_t>(300, 7);
    std::vector<uint8_t> bytes;
    MemoryCacher cache(bytes);
    StreamedBinaryWrite<false> writer;
    writer.InitWrite(cache, 0);
    writer.Transfer(value, "Base");
    writer.End();
    return bytes;
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 8);
    // A truncation can empty the vector, which ends the edits early.
    for (int i = 0; i < edits && !bytes.empty(); ++i)
    {
        const size_t at = random() % bytes.size();
        switch (random() % 4)
        {
        case 0: bytes[at] = static_cast<uint8_t>(random()); break;
        case 1: bytes[at] = 0xFF; break;
        case 2: bytes.resize(at); break;
        // Flipping the top bit turns small counts into large values or, read as signed, negative
        // ones.
        default: bytes[at] ^= 0x80; break;
        }
    }
    return bytes;
}

template<bool kSwap>
void ReadEverything(const std::vector<uint8_t>& bytes)
{
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    StreamedBinaryRead<kSwap> reader;
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    Everything value;
    reader.Transfer(value, "Base");
    reader.End();
}
} // namespace

TEST(SerializeFuzz, DamagedStreamsNeverCrashOrOverAllocate)
{
    std::mt19937 random(1234);
    const std::vector<uint8_t> seed = Seed();
    for (int run = 0; run < 3000; ++run)
    {
        const std::vector<uint8_t> bytes = Mutate(seed, random);
        // The readers' reports are captured and discarded, so only a crash or abort fails this
        // test.
        CaptureStdout([&] {
            ReadEverything<false>(bytes);
            ReadEverything<true>(bytes);
        });
    }
}

TEST(SerializeFuzz, DamagedTypeTreesAreReadOrRefused)
{
    TypeTree source;
    source.m_Type = "Base";
    source.m_Name = "Base";
    for (int i = 0; i < 20; ++i)
    {
        TypeTree& child = source.m_Children.emplace_back();
        child.m_Type = "int";
        child.m_Name = "field" + std::to_string(i);
        // Each int node gets a child, so the reader also meets nesting under a leaf type.
        child.m_Children.emplace_back().m_Name = "inner";
    }
    std::vector<uint8_t> seed;
    WriteTypeTree(source, seed);

    std::mt19937 random(99);
    for (int run = 0; run < 3000; ++run)
    {
        const std::vector<uint8_t> bytes = Mutate(seed, random);
        // Each damaged stream is read six times: versions 2, 3 and 6, each with and without
        // swapping.
        for (int version : {2, 3, 6})
        {
            for (bool swap : {false, true})
            {
                TypeTree tree;
                const uint8_t* cursor = bytes.data();
                CaptureStdout([&] { ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), version, swap); });
                // The reader may stop early or fail on damaged input, but it must never move the
                // cursor past the buffer end.
                EXPECT_LE(cursor, bytes.data() + bytes.size());
            }
        }
    }
}
