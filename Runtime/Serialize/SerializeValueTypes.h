/*
 * Supplies the serialization traits of the math value types. Each specialization gives its
 * type-tree name, its fixed stream size and whether its memory can move as one run of bytes. Its
 * Transfer names the fields in stream order. The transfer function passed in does the actual
 * reading or writing. These Transfers only name fields, set versions and meta flags, and convert
 * wherever the memory layout and the stream differ.
 */
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/Viewport.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>

// Declaring the template is enough to specialize it; SerializeTraits.h defines it and then
// includes this file.
template<class T>
struct SerializeTraits;

// The math value types: fixed-size fields of floats (a ColorRGBA32 is one 32-bit word).
template<class T, int kStreamSize, bool kMemoryIsStream>
struct ValueTypeSerializeTraits
{
    // A byte-run copy is only allowed when the struct is exactly its stream bytes. For example,
    // Vector3f must be 12 bytes, with no padding or extra members. Types passing false, such as
    // Viewport and Matrix4x4f, skip this check.
    static_assert(!kMemoryIsStream || sizeof(T) == kStreamSize, "memory layout differs from the stream");
    static constexpr bool kIsBasicType = false;
    // True lets containers of these values move as one run of bytes instead of field by field.
    static constexpr bool kIsPlainRun = kMemoryIsStream;
    // A stored count of these values is refused when count times this size exceeds the bytes left.
    static constexpr int64_t kMinStreamSize = kStreamSize;
};

template<>
struct SerializeTraits<Vector2f> : ValueTypeSerializeTraits<Vector2f, 8, true>
{
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template<>
struct SerializeTraits<Vector3f> : ValueTypeSerializeTraits<Vector3f, 12, true>
{
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        // Flags the Vector3f node as a value type before its fields; Vector2f, Rectf, Viewport,
        // Matrix4x4f and AABB add no such flag here.
        transfer.AddMetaFlag(kMetaValueType);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

// A Vector4f carries the type name of a Vector3f; only its four children tell them apart.
template<>
struct SerializeTraits<Vector4f> : ValueTypeSerializeTraits<Vector4f, 16, true>
{
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kMetaValueType);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template<>
struct SerializeTraits<Quaternionf> : ValueTypeSerializeTraits<Quaternionf, 16, true>
{
    static const char* GetTypeString() { return "Quaternionf"; }
    template<class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kMetaValueType);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template<>
struct SerializeTraits<Rectf> : ValueTypeSerializeTraits<Rectf, 16, true>
{
    static const char* GetTypeString() { return "Rectf"; }
    template<class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        // Declares version 2 of this type's layout before any field is moved.
        transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template<>
struct SerializeTraits<ColorRGBAf> : ValueTypeSerializeTraits<ColorRGBAf, 16, true>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kMetaValueType);
        // Each channel is hidden in the editor, while the color as a whole is marked a value type.
        transfer.Transfer(data.r, "r", kMetaHideInEditor);
        transfer.Transfer(data.g, "g", kMetaHideInEditor);
        transfer.Transfer(data.b, "b", kMetaHideInEditor);
        transfer.Transfer(data.a, "a", kMetaHideInEditor);
    }
};

// The stream order differs from the memory order, and the flag is a byte of its own.
template<>
struct SerializeTraits<Viewport> : ValueTypeSerializeTraits<Viewport, 21, false>
{
    // The stream size 21 is four floats (nearClip, farClip, fov, aspect, 16 bytes), then one flag
    // byte, then orthographicSize (4 bytes).
    static const char* GetTypeString() { return "Viewport"; }
    template<class TransferFunction>
    static void Transfer(Viewport& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.nearClip, "nearClip");
        transfer.Transfer(data.farClip, "farClip");
        transfer.Transfer(data.fieldOfView, "fov");
        transfer.Transfer(data.aspect, "aspect");
        // The flag goes through a byte typed "bool", so the stream holds exactly one byte. On
        // writing it is 0 or 1; on reading, any nonzero byte becomes true.
        uint8_t orthographic = data.orthographic ? 1 : 0;
        transfer.TransferWithTypeString(orthographic, "is ortho graphic", "bool");
        // The byte is copied back only after a read, since only then does it hold stream data.
        if (transfer.IsReading())
            data.orthographic = orthographic != 0;
        transfer.Transfer(data.orthographicSize, "orthgraphic size");
    }
};

// One 32-bit word holding the channels r, g, b, a in memory order; never byte-swapped, so the
// swapping reader swaps it back.
template<>
struct SerializeTraits<ColorRGBA32> : ValueTypeSerializeTraits<ColorRGBA32, 4, true>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.AddMetaFlag(kMetaValueType);
        // Native byte order is little-endian, so r is the word's lowest byte.
        uint32_t word = data.r | (data.g << 8) | (data.b << 16) | (static_cast<uint32_t>(data.a) << 24);
        transfer.TransferWithTypeString(word, "rgba", "UInt32", kMetaHideInEditor);
        if (transfer.IsReading())
        {
            // The swapping reader has just reversed the word's four bytes; reversing them again
            // restores the stored order of r, g, b, a.
            if (transfer.ConvertEndianess())
                word = __builtin_bswap32(word);
            // The channels are unpacked from low byte to high, mirroring the packing above.
            data.r = static_cast<uint8_t>(word);
            data.g = static_cast<uint8_t>(word >> 8);
            data.b = static_cast<uint8_t>(word >> 16);
            data.a = static_cast<uint8_t>(word >> 24);
        }
    }
};

// Memory holds the matrix column by column; the stream holds it row by row (eRC: row R, column C).
template<>
struct SerializeTraits<Matrix4x4f> : ValueTypeSerializeTraits<Matrix4x4f, 64, false>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template<class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        // The name table is static, so it is built once and not per call.
        static const char* const kNames[4][4] = {
            {"e00", "e01", "e02", "e03"},
            {"e10", "e11", "e12", "e13"},
            {"e20", "e21", "e22", "e23"},
            {"e30", "e31", "e32", "e33"},
        };
        // Row-major iteration puts stream entry k at row k/4, column k%4. For example, the sixth
        // value (k = 5) is e11.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row][column]);
    }
};

template<>
struct SerializeTraits<AABB> : ValueTypeSerializeTraits<AABB, 24, true>
{
    // The stream size 24 is two Vector3f of 12 bytes each, center then extent.
    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};
