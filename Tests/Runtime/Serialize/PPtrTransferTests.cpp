/*
 * Checks how PPtr fields transfer: the cached type string, the type tree node with two fields, and
 * the in-memory binary form in both byte orders, set against the data-file form when no persistent
 * manager exists. Objects are written with StreamedBinaryWrite into a MemoryCacher and read back
 * with StreamedBinaryRead over a MemoryCacherRead. The fixture registers the test classes first,
 * then deletes the objects and any manager afterwards.
 */
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PPtrTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureDataFileTestClassesRegistered(); }
    void TearDown() override
    {
        DeleteDataFileTestObjects();
        DestroyPathNamePersistentManager();
    }
};

// Transfers the object into a new byte vector with the given flags, and calls End before the
// vector is returned.
std::vector<uint8_t> WriteInMemory(Object& object, int flags)
{
    std::vector<uint8_t> bytes;
    MemoryCacher cache(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(flags);
    writer.InitWrite(cache, 0);
    object.VirtualRedirectTransfer(writer);
    writer.End();
    return bytes;
}

// kSwap has to agree with the flags; the swapped read below pairs it with kSwapEndianess.
template<bool kSwap>
void ReadInMemory(Object& object, const std::vector<uint8_t>& bytes, int flags)
{
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    StreamedBinaryRead<kSwap> reader;
    reader.SetFlags(flags);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    object.VirtualRedirectTransfer(reader);
    reader.End();
}
} // namespace

TEST_F(PPtrTransferTest, TypeStringIsBuiltOnceFromTheTargetClass)
{
    const char* first = SerializeTraits<PPtr<TestAsset>>::GetTypeString();
    EXPECT_STREQ(first, "PPtr<TestAsset>");
    // The equal pointers show that the string is built on the first call and the same buffer is
    // returned afterwards.
    EXPECT_EQ(SerializeTraits<PPtr<TestAsset>>::GetTypeString(), first);
    EXPECT_STREQ(SerializeTraits<PPtr<Object>>::GetTypeString(), "PPtr<Object>");
}

TEST_F(PPtrTransferTest, TypeTreeNodeHasTwoSInt32Children)
{
    TestValue value(kCreateObjectFromNonMainThread);
    TypeTree tree;
    GenerateTypeTree(value, tree, 0);
    const TypeTree* reference = FindAttributeInTypeTree(tree, "m_Ref");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->m_Type, "PPtr<TestValue>");
    // Eight bytes, made up of the two 4-byte children checked below.
    EXPECT_EQ(reference->m_ByteSize, 8);
    ASSERT_EQ(reference->m_Children.size(), 2u);
    const char* names[] = {"m_FileID", "m_PathID"};
    int i = 0;
    for (const TypeTree& child : reference->m_Children)
    {
        EXPECT_EQ(child.m_Name, names[i++]);
        EXPECT_EQ(child.m_Type, "SInt32");
        EXPECT_EQ(child.m_ByteSize, 4);
        EXPECT_EQ(child.m_MetaFlag & 1, 1);
    }
}

TEST_F(PPtrTransferTest, InMemoryCopyKeepsInstanceIDsInEitherByteOrder)
{
    TestValue target(kCreateObjectDefault);
    TestValue source(kCreateObjectDefault);
    source.m_Value = 5;
    source.m_Ref = &target;
    ASSERT_LT(target.GetInstanceID(), 0);
    const std::vector<uint8_t> bytes = WriteInMemory(source, 0);
    // The 12 bytes are m_Value followed by the reference as two 32-bit words.
    ASSERT_EQ(bytes.size(), 12u);
    int32_t stored[3];
    std::memcpy(stored, bytes.data(), 12);
    // The in-memory form stores the instance ID in the first word and 0 in the second; the
    // instance ID of an object made at run time is negative here.
    EXPECT_EQ(stored[1], target.GetInstanceID());
    EXPECT_EQ(stored[2], 0);

    TestValue copy(kCreateObjectFromNonMainThread);
    ReadInMemory<false>(copy, bytes, 0);
    EXPECT_EQ(copy.m_Ref.GetInstanceID(), target.GetInstanceID());

    std::vector<uint8_t> swapped = bytes;
    // Reversing each 4-byte word turns the little-endian words big-endian, so 05 00 00 00 becomes
    // 00 00 00 05.
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
    TestValue swappedCopy(kCreateObjectFromNonMainThread);
    ReadInMemory<true>(swappedCopy, swapped, kSwapEndianess);
    EXPECT_EQ(swappedCopy.m_Value, 5);
    EXPECT_EQ(swappedCopy.m_Ref.GetInstanceID(), target.GetInstanceID());
}

TEST_F(PPtrTransferTest, DataFileFormWithoutAManagerIsNull)
{
    TestValue target(kCreateObjectDefault);
    TestValue source(kCreateObjectDefault);
    source.m_Ref = &target;
    const std::vector<uint8_t> bytes = WriteInMemory(source, kReadWriteFromSerializedFile);
    // With the data-file flag and no manager created in this test, the reference is written as all
    // zeros.
    EXPECT_EQ(bytes, HexBytes("00 00 00 00  00 00 00 00  00 00 00 00"));
    TestValue copy(kCreateObjectFromNonMainThread);
    // This is set beforehand, so the check below shows that the read overwrote it.
    copy.m_Ref = &target;
    // A non-zero path ID of 7 still reads back as a null reference.
    ReadInMemory<false>(copy, HexBytes("00 00 00 00  00 00 00 00  07 00 00 00"), kReadWriteFromSerializedFile);
    EXPECT_EQ(copy.m_Ref.GetInstanceID(), 0);
}
