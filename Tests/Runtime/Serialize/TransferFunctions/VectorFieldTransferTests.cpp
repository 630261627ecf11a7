/*
 * Tests how a std::vector field is described, written and read when it sits between two ints, so
 * that count, padding and the bytes after the vector can all be seen. Case and GenerateTree build
 * a tree for every element type and check the vector/Array/size/data node chain and which nodes
 * carry the alignment flags. Hand-made byte streams pin down the written layout and are read back
 * with StreamedBinaryRead, with and without swapping. The SafeRead tests read streams against a
 * stored tree that differs from the holder, through the registered basic-type converters set up by
 * InitializeStdConverters.
 */
#include "Runtime/Serialize/BasicTypeConversion.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One vector field between two ints, so alignment and placement show.
template<class T>
struct Holder
{
    // The fixed values 1 and 2 of before and after appear in every expected stream and show that
    // reading stayed in step.
    int32_t before = 1;
    std::vector<T> values;
    int32_t after = 2;

    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(before, "m_Before");
        transfer.Transfer(values, "m_Values");
        transfer.Transfer(after, "m_After");
    }
};

// The same holder stored before it had the vector.
struct HolderWithoutValues
{
    int32_t before = 1;
    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(before, "m_Before");
    }
};

// Moves the given elements into a fresh holder while before and after keep their defaults of 1 and
// 2.
template<class T>
Holder<T> Make(std::vector<T> values)
{
    Holder<T> holder;
    holder.values = std::move(values);
    return holder;
}

std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.push_back(child.m_Name);
    return names;
}

struct ElementCase
{
    const char* label;
    TypeTree tree;
    const char* typeName;
    int byteSize;
    std::vector<std::string> children;
};

// Generates the tree of a default Holder<T> and pairs it with the expected element node, so every
// table row is built the same way.
template<class T>
ElementCase Case(const char* label, const char* typeName, int byteSize, std::vector<std::string> children)
{
    Holder<T> holder;
    return ElementCase{label, GenerateTree(holder), typeName, byteSize, std::move(children)};
}

TEST(VectorFieldTransfer, TypeTreeOfEveryElementType)
{
    const std::vector<std::string> xyzw = {"x", "y", "z", "w"};
    const ElementCase cases[] = {
        Case<int32_t>("int", "int", 4, {}),
        Case<float>("float", "float", 4, {}),
        Case<uint8_t>("UInt8", "UInt8", 1, {}),
        Case<BitField>("BitField", "BitField", 4, {"m_Bits"}),
        Case<Vector2f>("Vector2f", "Vector2f", 8, {"x", "y"}),
        Case<Vector3f>("Vector3f", "Vector3f", 12, {"x", "y", "z"}),
        Case<Vector4f>("Vector4f", "Vector3f", 16, xyzw),
        Case<Quaternionf>("Quaternionf", "Quaternionf", 16, xyzw),
        Case<ColorRGBAf>("ColorRGBAf", "ColorRGBA", 16, {"r", "g", "b", "a"}),
        Case<Rectf>("Rectf", "Rectf", 16, {"x", "y", "width", "height"}),
        Case<Matrix4x4f>("Matrix4x4f", "Matrix4x4f", 64,
                         {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23", "e30",
                          "e31", "e32", "e33"}),
    };
    for (const ElementCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        TypeTree tree = c.tree;
        // FindNode looks up the m_Values field node by name; the assertion stops this case early
        // if it is absent.
        const TypeTree* field = FindNode(tree, "m_Values");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->m_Type, "vector");
        // A vector node has no fixed size and records -1, and so does its Array child.
        EXPECT_EQ(field->m_ByteSize, -1);
        ASSERT_EQ(field->m_Children.size(), 1u);
        const TypeTree& array = field->m_Children.front();
        EXPECT_EQ(array.m_Name, "Array");
        EXPECT_EQ(array.m_Type, "Array");
        EXPECT_EQ(array.m_IsArray, 1);
        EXPECT_EQ(array.m_ByteSize, -1);
        ASSERT_EQ(ChildNames(array), (std::vector<std::string>{"size", "data"}));
        // The count is described as a 4-byte SInt32 named "size", followed by a "data" node for
        // one element.
        EXPECT_EQ(array.m_Children.front().m_Type, "SInt32");
        EXPECT_EQ(array.m_Children.front().m_ByteSize, 4);
        const TypeTree& data = array.m_Children.back();
        EXPECT_EQ(data.m_Type, c.typeName);
        EXPECT_EQ(data.m_ByteSize, c.byteSize);
        EXPECT_EQ(ChildNames(data), c.children);

        // Only a byte vector is aligned: its array node, then the field and every ancestor.
        const bool bytes = std::string(c.label) == "UInt8";
        EXPECT_EQ((array.m_MetaFlag & kAlignBytesFlag) != 0, bytes);
        EXPECT_EQ((field->m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0, bytes);
        EXPECT_EQ((tree.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0, bytes);
    }
}

// Reads a whole stream into the holder through a memory cache and a reader that swaps when kSwap
// is set. It then checks that End() equals the stream length, which means each byte was consumed
// and no more.
template<bool kSwap, class T>
void ReadBackWith(const std::vector<uint8_t>& bytes, Holder<T>& holder)
{
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    StreamedBinaryRead<kSwap> reader;
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    holder.Transfer(reader);
    EXPECT_EQ(reader.End(), static_cast<int>(bytes.size()));
}

// Hand-made streams: the writer must produce exactly these, the readers read them back.
TEST(VectorFieldTransfer, StreamLayoutIsCountThenPackedElements)
{
    Holder<int32_t> empty;
    // An empty vector writes only its zero count: 4 bytes for before, 4 for the count and 4 for
    // after, 12 in all.
    EXPECT_EQ(WriteStream(empty), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));

    Holder<uint8_t> bytes = Make<uint8_t>({7, 8, 9});
    // Three byte elements are followed by one zero pad byte, so after starts on a 4-byte boundary:
    // 4 + 4 + 3 + 1 + 4 = 16 bytes.
    EXPECT_EQ(WriteStream(bytes), Bytes({1, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9, 0, 2, 0, 0, 0}));

    Holder<Vector2f> vectors = Make<Vector2f>({Vector2f(1.0f, -2.0f)});
    // 1.0f is written as 00 00 80 3F and -2.0f as 00 00 00 C0, both little-endian.
    EXPECT_EQ(WriteStream(vectors),
              Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 2, 0, 0, 0}));

    // Stored row by row: e01 (row 0, column 1) is the second float.
    Matrix4x4f matrix;
    matrix.Get(0, 1) = 2.0f;
    Holder<Matrix4x4f> matrices = Make<Matrix4x4f>({matrix});
    const std::vector<uint8_t> stream = WriteStream(matrices);
    // The stream is before, the count, one 64-byte matrix and after.
    ASSERT_EQ(stream.size(), 4u + 4u + 64u + 4u);
    float second = 0.0f;
    // Offset 8 skips before and the count, and 4 more skips e00, which lands on e01.
    std::memcpy(&second, &stream[8 + 4], 4);
    EXPECT_EQ(second, 2.0f);

    Holder<Matrix4x4f> read;
    ReadBackWith<false>(stream, read);
    ASSERT_EQ(read.values.size(), 1u);
    // Comparing all 64 bytes shows every element survives the round trip, not just the one that
    // was set.
    EXPECT_EQ(std::memcmp(&read.values[0], &matrix, sizeof(Matrix4x4f)), 0);
}

TEST(VectorFieldTransfer, SwappedStreamsReverseEveryWordButBytes)
{
    Holder<int32_t> ints;
    // Each 32-bit word is swapped: before 1, count 3, then 5, 256 and -2 (FF FF FF FE), then after
    // 2.
    ReadBackWith<true>(Bytes({0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 2}), ints);
    EXPECT_EQ(ints.values, (std::vector<int32_t>{5, 256, -2}));
    EXPECT_EQ(ints.after, 2);

    Holder<uint8_t> bytes;
    // The count is swapped but the three element bytes keep their order, and the pad byte still
    // comes before after.
    ReadBackWith<true>(Bytes({0, 0, 0, 1, 0, 0, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2}), bytes);
    EXPECT_EQ(bytes.values, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(bytes.after, 2);

    Holder<Vector2f> vectors;
    ReadBackWith<true>(Bytes({0, 0, 0, 1, 0, 0, 0, 1, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 2}), vectors);
    ASSERT_EQ(vectors.values.size(), 1u);
    EXPECT_EQ(vectors.values[0].x, 1.0f);
    EXPECT_EQ(vectors.values[0].y, -2.0f);

    Holder<BitField> masks;
    // Each BitField element is swapped as one whole word, giving 0x80000001.
    ReadBackWith<true>(Bytes({0, 0, 0, 1, 0, 0, 0, 1, 0x80, 0, 0, 0x01, 0, 0, 0, 2}), masks);
    ASSERT_EQ(masks.values.size(), 1u);
    EXPECT_EQ(masks.values[0].m_Bits, 0x80000001u);
}
// Tolerant reads take the stored count: fewer elements trim the vector, more grow it.
TEST(VectorFieldTransfer, TolerantReadTakesTheStoredCount)
{
    Holder<int32_t> two = Make<int32_t>({4, 5});
    const TypeTree twoTree = GenerateTree(two);
    Holder<int32_t> five = Make<int32_t>({1, 2, 3, 4, 5});
    // The stored tree and stream hold two elements, so the five-element target is reduced to
    // exactly those two.
    ASSERT_TRUE(SafeRead(five, twoTree, WriteStream(two)));
    EXPECT_EQ(five.values, (std::vector<int32_t>{4, 5}));
    // A capacity of 2 shows the vector ends up with exact storage for the stored count rather than
    // keeping its old room for five.
    EXPECT_EQ(five.values.capacity(), 2u);

    Holder<int32_t> stored = Make<int32_t>({9, 8, 7, 6, 5});
    const TypeTree fiveTree = GenerateTree(stored);
    Holder<int32_t> grown = Make<int32_t>({1, 2});
    ASSERT_TRUE(SafeRead(grown, fiveTree, WriteStream(stored)));
    EXPECT_EQ(grown.values, (std::vector<int32_t>{9, 8, 7, 6, 5}));
}

// Stored elements of another basic type go through the registered converter; integers and floats
// have none between them, so such elements keep what they held.
TEST(VectorFieldTransfer, TolerantReadConvertsStoredElementsWhereAConverterExists)
{
    // The converters must be registered before SafeRead can turn stored ints into another element
    // type.
    InitializeStdConverters();
    Holder<int32_t> stored = Make<int32_t>({3, 260});
    const TypeTree tree = GenerateTree(stored);
    const std::vector<uint8_t> bytes = WriteStream(stored);

    Holder<uint8_t> narrow = Make<uint8_t>({9, 9, 9});
    ASSERT_TRUE(SafeRead(narrow, tree, bytes));
    // The stored count of 2 is kept, and 260 turns into 4 because only its low byte fits in a
    // uint8_t.
    EXPECT_EQ(narrow.values, (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(narrow.after, 2);

    Holder<float> floats = Make<float>({0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(SafeRead(floats, tree, bytes));
    // The vector takes the stored count of two, but no int-to-float converter exists, so the
    // remaining elements keep their earlier value of 0.5f.
    EXPECT_EQ(floats.values, (std::vector<float>{0.5f, 0.5f}));
    // after still reads 2, so skipping the stored ints kept the stream in step.
    EXPECT_EQ(floats.after, 2);
}

// A stored field of another kind without a converter, or no such field, leaves the vector alone.
TEST(VectorFieldTransfer, TolerantReadWithoutTheFieldKeepsTheVector)
{
    HolderWithoutValues other;
    const TypeTree tree = GenerateTree(other);
    // The stored tree has no m_Values node, so the vector keeps its single element and its values.
    Holder<Vector3f> read = Make<Vector3f>({Vector3f(1, 2, 3)});
    ASSERT_TRUE(SafeRead(read, tree, WriteStream(other)));
    ASSERT_EQ(read.values.size(), 1u);
    EXPECT_EQ(read.values[0].z, 3.0f);
}
} // namespace
