/*
 * Tests how the safe reader converts a field stored under one type name into a field requested
 * under another. Each case writes a one-field struct, generates its type tree, and reads those
 * bytes into a struct whose field carries a different type name. The standard converters are
 * registered once for the whole suite. Where no converter exists, the target field keeps the value
 * it started with, so tests give it a distinct initial value to tell "not read" from "read as
 * zero".
 */
#include "Runtime/Serialize/BasicTypeConversion.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// One field "m_Value" transferred under a chosen type name.
template<class T>
struct OneField
{
    T value{};
    // Left empty by default; every case sets it explicitly.
    const char* typeName = "";

    static const char* GetTypeString() { return "OneField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The explicit type string lets the same C++ type be recorded under any name, so the test
        // chooses the type mismatch rather than T.
        transfer.TransferWithTypeString(value, "m_Value", typeName);
    }
};

// Writes `value` as a field of type `fromName` and reads it into a field of type `toName` that
// starts as `initial`.
template<class From, class To>
To ReadAs(From value, const char* fromName, const char* toName, To initial = To{})
{
    OneField<From> stored{value, fromName};
    OneField<To> current{initial, toName};
    // The tree and the bytes both come from the stored struct; only the requested struct's type
    // name differs, and that difference drives the conversion.
    SafeRead(current, GenerateTree(stored), WriteStream(stored));
    return current.value;
}

class TypeConversionTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeStdConverters(); }
};

TEST_F(TypeConversionTest, IntegersWrapToTheTargetWidth)
{
    // Worked values: 300 mod 256 = 44; -1 in 16 bits is 65535; -2 widened to 32 unsigned bits is
    // 4294967294; the low byte of 0x180 is 0x80, which is -128 signed; 70000 − 65536 = 4464.
    EXPECT_EQ((ReadAs<int32_t, uint8_t>(300, "SInt32", "UInt8")), 44);
    EXPECT_EQ((ReadAs<int32_t, uint16_t>(-1, "SInt32", "UInt16")), 65535);
    EXPECT_EQ((ReadAs<int16_t, uint32_t>(-2, "SInt16", "UInt32")), 4294967294u);
    EXPECT_EQ((ReadAs<uint32_t, int8_t>(0x180, "UInt32", "SInt8")), -128);
    EXPECT_EQ((ReadAs<int32_t, int16_t>(70000, "int", "SInt16")), 4464);
}

TEST_F(TypeConversionTest, SignednessOfTheStoredTypeDecidesTheExtension)
{
    // The type name "char" is extended as signed, so 0xFF becomes -1; "UInt8" is zero-extended, so
    // the same byte becomes 255.
    EXPECT_EQ((ReadAs<char, int32_t>(static_cast<char>(0xFF), "char", "int")), -1);
    EXPECT_EQ((ReadAs<uint8_t, int32_t>(0xFF, "UInt8", "int")), 255);
    EXPECT_EQ((ReadAs<int8_t, uint16_t>(-1, "SInt8", "UInt16")), 65535);
}

TEST_F(TypeConversionTest, BoolConversions)
{
    EXPECT_EQ((ReadAs<int32_t, bool>(-1, "SInt32", "bool")), true);
    // A true initial value shows that the zero was actually written rather than left alone.
    EXPECT_EQ((ReadAs<int32_t, bool>(0, "SInt32", "bool", true)), false);
    EXPECT_EQ((ReadAs<bool, int32_t>(true, "bool", "SInt32")), 1);
    EXPECT_EQ((ReadAs<bool, int32_t>(false, "bool", "SInt32", 5)), 0);
}

TEST_F(TypeConversionTest, FloatingPointConversions)
{
    // The double 0.1 narrowed to float rounds to the same value as the literal 0.1f.
    EXPECT_EQ((ReadAs<double, float>(0.1, "double", "float")), 0.1f);
    EXPECT_EQ((ReadAs<float, double>(0.1f, "float", "double")), static_cast<double>(0.1f));
}

TEST_F(TypeConversionTest, NoConverterBetweenFloatingPointAndIntegers)
{
    // The initial 7 survives because no converter exists between these names, so the field is
    // never written.
    EXPECT_EQ((ReadAs<float, int32_t>(3.0f, "float", "int", 7)), 7);
    EXPECT_EQ((ReadAs<int32_t, float>(3, "int", "float", 7.0f)), 7.0f);
    EXPECT_EQ(SafeBinaryRead::FindConverter("float", "int"), nullptr);
    EXPECT_EQ(SafeBinaryRead::FindConverter("double", "SInt32"), nullptr);
}

TEST_F(TypeConversionTest, EveryIntegerPairHasAConverter)
{
    // Ten names give 100 ordered pairs, including a name paired with itself and both directions
    // involving bool.
    const char* const names[] = {"SInt32", "UInt32", "int", "unsigned int", "UInt16",
                                 "SInt16", "UInt8",  "SInt8", "char",        "bool"};
    for (const char* from : names)
    {
        for (const char* to : names)
            EXPECT_NE(SafeBinaryRead::FindConverter(from, to), nullptr) << from << " -> " << to;
    }
}

TEST_F(TypeConversionTest, StoredValueInTheOtherByteOrderIsSwappedBeforeConverting)
{
    OneField<uint16_t> stored{0, "UInt16"};
    OneField<int32_t> current{0, "int"};
    // With the swap flag, bytes 01 02 are taken as 0x0102, i.e. 258, before being widened to int.
    SafeRead(current, GenerateTree(stored), Bytes({0x01, 0x02}), kSwapEndianess);
    EXPECT_EQ(current.value, 258);
}

// A reference-like field: two ints under a PPtr type name.
struct Reference
{
    int32_t fileID = 0;
    // pathID 9 marks a field that was read; 0 means it was skipped.
    int32_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

TEST_F(TypeConversionTest, AllowedTypeNamesAreReadWithoutConversion)
{
    // Each case pairs a stored reference type name with a requested one; read says whether that
    // pairing is accepted as-is, which shows up as pathID 9 rather than 0.
    const struct
    {
        const char* stored;
        const char* requested;
        bool read;
    } cases[] = {
        {"PPtr<FileTexture>", "PPtr<Texture2D>", true},
        {"PPtr<FileTexture>", "PPtr<Texture>", true},
        {"PPtr<TransformComponent>", "PPtr<Transform>", true},
        {"PPtr<Texture>", "PPtr<$MyScript>", true},
        {"PPtr<Texture2D>", "PPtr<FileTexture>", false},
        {"PPtr<Texture>", "PPtr<Material>", false},
    };
    for (const auto& testCase : cases)
    {
        OneField<Reference> stored{{3, 9}, testCase.stored};
        OneField<Reference> current{{}, testCase.requested};
        SafeRead(current, GenerateTree(stored), WriteStream(stored));
        EXPECT_EQ(current.value.pathID, testCase.read ? 9 : 0) << testCase.stored << " as " << testCase.requested;
    }
}

TEST_F(TypeConversionTest, StoredListIsReadAsVector)
{
    // The stored name "list" is requested as "vector"; the element layout is the same, so the
    // values come through unchanged.
    OneField<std::vector<int32_t>> stored{{4, 5, 6}, "list"};
    OneField<std::vector<int32_t>> current{{}, "vector"};
    SafeRead(current, GenerateTree(stored), WriteStream(stored));
    EXPECT_EQ(current.value, (std::vector<int32_t>{4, 5, 6}));
}

TEST_F(TypeConversionTest, ArrayElementsAreConvertedOneByOne)
{
    // Each int16 element is widened to int32 on its own: -1 keeps its sign and 300 keeps its
    // value.
    OneField<std::vector<int16_t>> stored{{-1, 2, 300}, "vector"};
    std::vector<uint8_t> bytes = WriteStream(stored);
    const TypeTree tree = GenerateTree(stored);
    OneField<std::vector<int32_t>> current{{}, "vector"};
    SafeRead(current, tree, bytes);
    EXPECT_EQ(current.value, (std::vector<int32_t>{-1, 2, 300}));
}
} // namespace
