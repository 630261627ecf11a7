/*
 * Checks how a script's object reference is described, streamed and remapped, using a holder whose
 * reference array is followed by an int so that a read consuming too much or too little shows. The
 * holder is described for the type tree through a prototype element. It is written and read back
 * in both byte orders, and loaded through a tree whose element names a class. It is also walked by
 * a remap transfer whose functor records every ID and flag set it sees.
 */
#include "Runtime/Mono/MonoPPtr.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// A script's reference array as the field walker moves it: described from a prototype.
struct ReferenceHolder
{
    std::vector<MonoPPtr> references;
    int32_t after = 2;

    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // A type-tree pass describes the array's element from this prototype, so the tree is
        // complete even when the vector is empty, as it is in a default holder.
        if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        {
            std::string typeName;
            MonoPPtr prototype{0, &typeName, nullptr};
            TransferWithProxyElement(transfer, references, prototype, "m_References", 0x800);
        }
        else
            transfer.Transfer(references, "m_References", 0x800);
        // m_After follows the array so the stream tests can see the reader stop at the right byte;
        // the swapped read must still leave it at 2.
        transfer.Transfer(after, "m_After");
    }
};

ReferenceHolder Make(std::vector<int32_t> ids)
{
    ReferenceHolder holder;
    for (int32_t id : ids)
        holder.references.push_back(MonoPPtr{id, nullptr, nullptr});
    return holder;
}

std::vector<int32_t> IDs(const ReferenceHolder& holder)
{
    std::vector<int32_t> ids;
    for (const MonoPPtr& reference : holder.references)
        ids.push_back(reference.m_InstanceID);
    return ids;
}

template<bool kSwap>
void ReadStream(const std::vector<uint8_t>& bytes, ReferenceHolder& holder)
{
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    StreamedBinaryRead<kSwap> reader;
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    holder.Transfer(reader);
    // End must equal the buffer size, so the holder's fields consumed every byte.
    EXPECT_EQ(reader.End(), static_cast<int>(bytes.size()));
}

class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) override
    {
        calls.emplace_back(oldInstanceID, metaFlags);
        // Adding 100 makes each remapped ID differ from its source, so the test can see that every
        // element was written back.
        return oldInstanceID + 100;
    }
    std::vector<std::pair<int32_t, int>> calls;
};

TEST(MonoPPtr, TypeStringNamesTheClassOrNothing)
{
    std::string buffer;
    EXPECT_STREQ(CalculateMonoPPtrTypeString(buffer, nullptr), "PPtr<$>");
    EXPECT_STREQ(GetValueTypeString(MonoPPtr{}), "PPtr<$>");
}

TEST(MonoPPtr, VectorTypeTreeHasTheReferenceChildren)
{
    ReferenceHolder holder;
    TypeTree tree = GenerateTree(holder);
    const TypeTree* field = FindNode(tree, "m_References");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_Type, "vector");
    EXPECT_EQ(field->m_MetaFlag, 0x800);
    // The vector node's first child is the array; the array's last child, after the size, is the
    // element.
    const TypeTree& data = field->m_Children.front().m_Children.back();
    EXPECT_EQ(data.m_Type, "PPtr<$>");
    // Eight bytes: m_FileID and m_PathID, four each.
    EXPECT_EQ(data.m_ByteSize, 8);
    ASSERT_EQ(data.m_Children.size(), 2u);
    EXPECT_EQ(data.m_Children.front().m_Name, "m_FileID");
    EXPECT_EQ(data.m_Children.back().m_Name, "m_PathID");
}

// Outside data files a stored reference is the instance ID and 0.
TEST(MonoPPtr, StreamsInBothByteOrders)
{
    ReferenceHolder written = Make({7, 0, -3});
    const std::vector<uint8_t> bytes = WriteStream(written);
    // Count 3, then one 8-byte pair per reference, (7,0), (0,0) and (-3 as FD FF FF FF, 0), then
    // m_After 2: 32 bytes, little-endian.
    EXPECT_EQ(bytes, Bytes({3, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0, 0,
                          0, 0, 2, 0, 0, 0}));
    ReferenceHolder read;
    ReadStream<false>(bytes, read);
    EXPECT_EQ(IDs(read), (std::vector<int32_t>{7, 0, -3}));

    ReferenceHolder swapped;
    // Big-endian: count 1, ID 9, 0, then m_After 2, which is 16 bytes in all.
    ReadStream<true>(Bytes({0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 2}), swapped);
    EXPECT_EQ(IDs(swapped), (std::vector<int32_t>{9}));
    EXPECT_EQ(swapped.after, 2);
}

// Data stored with the class in the element's type name loads into an element that names none.
TEST(MonoPPtr, TolerantReadAcceptsAnyStoredReferenceClass)
{
    ReferenceHolder stored = Make({11, 12});
    TypeTree tree = GenerateTree(stored);
    FindNode(tree, "m_References")->m_Children.front().m_Children.back().m_Type = "PPtr<$Transform>";
    ReferenceHolder read = Make({1, 2, 3, 4, 5});
    ASSERT_TRUE(SafeRead(read, tree, WriteStream(stored)));
    EXPECT_EQ(IDs(read), (std::vector<int32_t>{11, 12}));
    // The five-element target ends with a capacity of exactly 2, so the read sizes its storage to
    // the stored count.
    EXPECT_EQ(read.references.capacity(), 2u);
}

TEST(MonoPPtr, RemapVisitsEveryReferenceWithTheFlagsInForce)
{
    const struct
    {
        int fieldFlags;
        int expectedFlags;
    } cases[] = {{0, 0x10}, {0x800, 0x810}};
    for (const auto& c : cases)
    {
        ReferenceHolder holder = Make({4, 0});
        RecordingFunctor functor;
        RemapPPtrTransfer transfer(0);
        transfer.SetGenerateIDFunctor(&functor);
        transfer.PushMetaFlag(0x10);
        transfer.Transfer(holder.references, "m_References", c.fieldFlags);
        // The field's flags are gone again after the call, leaving only the pushed 0x10.
        EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x10);
        transfer.PopMetaFlag();
        const std::vector<std::pair<int32_t, int>> expected = {{4, c.expectedFlags}, {0, c.expectedFlags}};
        EXPECT_EQ(functor.calls, expected);
        // Both IDs come back plus 100, the 0 included: 4 becomes 104 and 0 becomes 100.
        EXPECT_EQ(IDs(holder), (std::vector<int32_t>{104, 100}));
    }
}
} // namespace
