/*
 * Tests how fixed-size value types such as matrices, colours, vectors, rectangles, boxes, bit
 * masks and viewports are written, read back with and without byte swapping, and described in type
 * trees. Holder wraps one value as its only field, so a written holder is exactly that value's
 * bytes. FieldTree runs ProxyTransfer over a holder and hands back the node for the value alone.
 * FloatBytes builds expected float bytes in either byte order, and the tests compare them with
 * what the stream helpers WriteStream and ReadStream produce or consume. Hex builds raw byte
 * vectors.
 */
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// Wraps one value as the single field "m_Value", so its tree has one child and its stream holds
// nothing but the value.
template<class T>
struct Holder
{
    // Brace initialisation value-initialises T, so any member a test leaves unset starts at zero.
    T value{};

    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "m_Value");
    }
};

// Builds the tree of Holder<T> under the root name "Base" and returns a copy of its first child,
// which is the node describing T itself rather than the holder.
template<class T>
TypeTree FieldTree()
{
    Holder<T> holder;
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &holder, sizeof(holder));
    proxy.Transfer(holder, "Base", 0);
    return tree.m_Children.front();
}

std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.push_back(child.m_Name);
    return names;
}

// Copies each float's bit pattern into an integer and emits its four bytes, low byte first, or
// high byte first when bigEndian is set; 1.0f (bits 0x3F800000) gives 00 00 80 3F, or 3F 80 00 00
// when big-endian.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values, bool bigEndian = false)
{
    std::vector<uint8_t> bytes;
    for (float value : values)
    {
        uint32_t bits;
        // memcpy reads the float's bits without reinterpreting it through an integer pointer.
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(bits >> (bigEndian ? 24 - 8 * i : 8 * i)));
    }
    return bytes;
}
} // namespace

TEST(ValueTypeTransfer, MatrixIsStreamedRowByRow)
{
    Holder<Matrix4x4f> matrix;
    for (int i = 0; i < 16; ++i)
        matrix.value.m_Data[i] = static_cast<float>(i);
    // With m_Data[i] = i, the stream starts 0, 4, 8, 12, so the written order takes m_Data[0],
    // [4], [8], [12] first; the element at row r, column c is m_Data[r + 4c].
    const std::vector<uint8_t> expected = FloatBytes({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
    EXPECT_EQ(WriteStream(matrix), expected);

    Holder<Matrix4x4f> swapped;
    // The same order written big-endian and read with swapping must restore m_Data[i] == i
    // exactly.
    ReadStream<true>(FloatBytes({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}, true), swapped);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(swapped.value.m_Data[i], static_cast<float>(i));

    const TypeTree tree = FieldTree<Matrix4x4f>();
    EXPECT_EQ(tree.m_Type, "Matrix4x4f");
    EXPECT_EQ(tree.m_ByteSize, 64);
    EXPECT_EQ(tree.m_MetaFlag, 0);
    const std::vector<std::string> names = ChildNames(tree);
    ASSERT_EQ(names.size(), 16u);
    // Child names follow the stream order as e<row><column>: the second is e01 and the fifth
    // starts row one with e10.
    EXPECT_EQ(names[0], "e00");
    EXPECT_EQ(names[1], "e01");
    EXPECT_EQ(names[4], "e10");
    EXPECT_EQ(names[15], "e33");
}

TEST(ValueTypeTransfer, ColorRGBA32KeepsItsBytesInEitherOrder)
{
    Holder<ColorRGBA32> color;
    color.value = ColorRGBA32(1, 2, 3, 4);
    const std::vector<uint8_t> bytes = WriteStream(color);
    // The four channels come out as four separate bytes in r, g, b, a order.
    EXPECT_EQ(bytes, Hex({1, 2, 3, 4}));
    Holder<ColorRGBA32> native;
    Holder<ColorRGBA32> swapped;
    ReadStream<false>(bytes, native);
    // Both readers must give the same channels, so the swapping reader leaves these four bytes in
    // order even though the tree shows a single UInt32 node.
    ReadStream<true>(bytes, swapped);
    for (const Holder<ColorRGBA32>* read : {&native, &swapped})
    {
        EXPECT_EQ(read->value.r, 1);
        EXPECT_EQ(read->value.g, 2);
        EXPECT_EQ(read->value.b, 3);
        EXPECT_EQ(read->value.a, 4);
    }
    Holder<std::vector<ColorRGBA32>> many;
    // The big-endian count 00 00 00 02 is swapped to 2, but each element's bytes stay in order, so
    // the second colour reads r = 5 and a = 8.
    ReadStream<true>(Hex({0, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8}), many);
    ASSERT_EQ(many.value.size(), 2u);
    EXPECT_EQ(many.value[1].r, 5);
    EXPECT_EQ(many.value[1].a, 8);

    const TypeTree tree = FieldTree<ColorRGBA32>();
    EXPECT_EQ(tree.m_Type, "ColorRGBA");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(tree.m_MetaFlag, 0x2000);
    EXPECT_EQ(tree.m_Children.front().m_Type, "UInt32");
    EXPECT_EQ(tree.m_Children.front().m_Name, "rgba");
}

TEST(ValueTypeTransfer, TreeShapesOfTheValueTypes)
{
    struct Shape
    {
        TypeTree tree;
        const char* type;
        int byteSize;
        int version;
        int metaFlags;
        std::vector<std::string> children;
    };
    // Each row lists the expected type name, byte size, version, meta flag and child names for one
    // value type's node.
    const Shape shapes[] = {
        {FieldTree<Vector2f>(), "Vector2f", 8, 1, 0, {"x", "y"}},
        {FieldTree<Vector3f>(), "Vector3f", 12, 1, 0x2000, {"x", "y", "z"}},
        {FieldTree<Vector4f>(), "Vector3f", 16, 1, 0x2000, {"x", "y", "z", "w"}},
        {FieldTree<Quaternionf>(), "Quaternionf", 16, 1, 0x2000, {"x", "y", "z", "w"}},
        {FieldTree<Rectf>(), "Rectf", 16, 2, 0, {"x", "y", "width", "height"}},
        {FieldTree<ColorRGBAf>(), "ColorRGBA", 16, 1, 0x2000, {"r", "g", "b", "a"}},
        {FieldTree<AABB>(), "AABB", 24, 1, 0, {"m_Center", "m_Extent"}},
        {FieldTree<BitField>(), "BitField", 4, 2, 0, {"m_Bits"}},
    };
    for (const Shape& shape : shapes)
    {
        EXPECT_EQ(shape.tree.m_Type, shape.type);
        // Streaming the type name into each expectation tells which row failed.
        EXPECT_EQ(shape.tree.m_ByteSize, shape.byteSize) << shape.type;
        EXPECT_EQ(shape.tree.m_Version, shape.version) << shape.type;
        EXPECT_EQ(shape.tree.m_MetaFlag, shape.metaFlags) << shape.type;
        EXPECT_EQ(ChildNames(shape.tree), shape.children) << shape.type;
    }
    // A child can carry a flag different from its parent's, as the first channel of ColorRGBAf
    // does here.
    EXPECT_EQ(FieldTree<ColorRGBAf>().m_Children.front().m_MetaFlag, 0x2001);
    // The 24-byte size of AABB comes from two 12-byte Vector3f children.
    EXPECT_EQ(FieldTree<AABB>().m_Children.front().m_Type, "Vector3f");
    EXPECT_EQ(FieldTree<BitField>().m_Children.front().m_Type, "UInt32");
}

TEST(ValueTypeTransfer, ViewportStreamsClipsFieldOfViewAspectFlagThenSize)
{
    const TypeTree tree = FieldTree<Viewport>();
    EXPECT_EQ(tree.m_Type, "Viewport");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"nearClip", "farClip", "fov", "aspect", "is ortho graphic",
                                                          "orthgraphic size"}));
    // The fifth child is the orthographic flag, a one-byte bool.
    const TypeTree& flag = *std::next(tree.m_Children.begin(), 4);
    EXPECT_EQ(flag.m_Type, "bool");
    EXPECT_EQ(flag.m_ByteSize, 1);

    Holder<Viewport> viewport;
    viewport.value.orthographic = true;
    viewport.value.orthographicSize = 5;
    // Only the flag and the size are set, so the first four floats are whatever the Viewport
    // constructor gives.
    std::vector<uint8_t> expected = FloatBytes({0.1f, 1000, 47, 1});
    // The flag takes a single byte and the size float follows with no padding, making 4 * 4 + 1 +
    // 4 = 21 bytes.
    expected.push_back(1);
    const std::vector<uint8_t> size = FloatBytes({5});
    expected.insert(expected.end(), size.begin(), size.end());
    EXPECT_EQ(WriteStream(viewport), expected);

    Holder<Viewport> read;
    // A swapped read reverses each float, but the lone flag byte has nothing to reverse.
    std::vector<uint8_t> stored = FloatBytes({0.5f, 200, 60, 1.5f}, true);
    stored.push_back(1);
    const std::vector<uint8_t> storedSize = FloatBytes({12}, true);
    stored.insert(stored.end(), storedSize.begin(), storedSize.end());
    ReadStream<true>(stored, read);
    EXPECT_EQ(read.value.nearClip, 0.5f);
    EXPECT_EQ(read.value.farClip, 200);
    EXPECT_EQ(read.value.fieldOfView, 60);
    EXPECT_EQ(read.value.aspect, 1.5f);
    EXPECT_TRUE(read.value.orthographic);
    EXPECT_EQ(read.value.orthographicSize, 12);
}

TEST(ValueTypeTransfer, VectorOfVector3IsCountAndFloats)
{
    Holder<std::vector<Vector3f>> points;
    points.value = {Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
    const std::vector<uint8_t> bytes = WriteStream(points);
    // The element count comes first as a little-endian 32-bit integer, followed by the nine floats
    // back to back.
    std::vector<uint8_t> expected = Hex({3, 0, 0, 0});
    const std::vector<uint8_t> floats = FloatBytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
    expected.insert(expected.end(), floats.begin(), floats.end());
    EXPECT_EQ(bytes, expected);

    Holder<std::vector<Vector3f>> read;
    // ReadStream returns the bytes consumed: 4 for the count plus 3 * 12 for the elements gives
    // 40.
    EXPECT_EQ(ReadStream<false>(bytes, read), 40);
    EXPECT_EQ(read.value, points.value);
    // The capacity matches the stored count of three exactly, with no spare room.
    EXPECT_EQ(read.value.capacity(), 3u);
}

TEST(ValueTypeTransfer, SwappedValueTypesReadTheSame)
{
    Holder<AABB> box;
    // An AABB reads its centre and then its extent, each as three floats in the field order.
    ReadStream<true>(FloatBytes({1, 2, 3, 0.5f, 0.25f, 4}, true), box);
    EXPECT_EQ(box.value.m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(box.value.m_Extent, Vector3f(0.5f, 0.25f, 4));

    Holder<Rectf> rect;
    ReadStream<true>(FloatBytes({1, 2, 30, 40}, true), rect);
    EXPECT_EQ(rect.value.width, 30);
    EXPECT_EQ(rect.value.height, 40);

    Holder<std::vector<Quaternionf>> rotations;
    // In a swapped stream the count is big-endian as well: 00 00 00 01 means one quaternion.
    std::vector<uint8_t> bytes = Hex({0, 0, 0, 1});
    const std::vector<uint8_t> floats = FloatBytes({0.5f, -0.5f, 0.25f, 1}, true);
    bytes.insert(bytes.end(), floats.begin(), floats.end());
    ReadStream<true>(bytes, rotations);
    ASSERT_EQ(rotations.value.size(), 1u);
    EXPECT_EQ(rotations.value[0].y, -0.5f);
    EXPECT_EQ(rotations.value[0].w, 1);

    Holder<BitField> mask;
    // A BitField is one word, so swapping 80 00 00 20 yields 0x80000020.
    ReadStream<true>(Hex({0x80, 0, 0, 0x20}), mask);
    EXPECT_EQ(mask.value.m_Bits, 0x80000020u);
}
