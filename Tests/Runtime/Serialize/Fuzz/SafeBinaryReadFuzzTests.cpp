/*
 * Fuzzes the type-tree-driven safe reader. A Sample is written once, then each run damages its
 * type tree, its bytes or both. The stream is read back into Reader, which asks for the same
 * fields in another order with some different types. Each run must return a true result from
 * SafeRead and produce no more elements than the damaged bytes can bound. Enough runs must print a
 * corruption report to show that the damage reached the reader.
 */
#include "Runtime/Serialize/BasicTypeConversion.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Entry
{
    bool flag = false;
    std::string text;
    std::vector<int16_t> values;

    static const char* GetTypeString() { return "Entry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(text, "text");
        transfer.Transfer(values, "values");
        // The trailing Align keeps each element a multiple of four bytes, so the next Entry in the
        // array starts aligned.
        transfer.Align();
    }
};

struct Sample
{
    int32_t number = 1;
    std::vector<std::string> names{"one", "two", "three"};
    // The three entries mix non-empty, empty and one-element value lists, so array counts of 3, 0
    // and 1 all appear in the stream.
    std::vector<Entry> entries{{true, "x", {1, 2, 3}}, {false, "yy", {}}, {true, "zzz", {4}}};
    std::map<std::string, int32_t> table{{"a", 1}, {"bc", 2}};
    std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
    double ratio = 0.5;
    int16_t small = 3;

    static const char* GetTypeString() { return "Sample"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "m_Number");
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(entries, "m_Entries");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(bytes, "m_Bytes");
        transfer.Transfer(ratio, "m_Ratio");
        transfer.Transfer(small, "m_Small");
        transfer.Align();
    }
};

// Reads the same type with other field types and order, so conversions and searches run too.
struct Reader
{
    int16_t small = 0;
    std::map<std::string, int32_t> table;
    float ratio = 0;
    std::vector<Entry> entries;
    std::vector<std::string> names;
    uint8_t number = 0;
    std::vector<uint8_t> bytes;

    static const char* GetTypeString() { return "Sample"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(small, "m_Small");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(ratio, "m_Ratio");
        transfer.Transfer(entries, "m_Entries");
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(number, "m_Number");
        transfer.Transfer(bytes, "m_Bytes");
    }

    // Every element the read produced, counting string characters (readers size containers exactly).
    size_t ElementCount() const
    {
        size_t count = table.size() + names.size() + bytes.size() + entries.size();
        for (const auto& entry : table)
            count += entry.first.size();
        for (const std::string& name : names)
            count += name.size();
        for (const Entry& entry : entries)
            count += entry.text.size() + entry.values.size();
        return count;
    }
};

// Collects every node in pre-order. MutateTree changes only node fields and never resizes a
// children vector, so these pointers stay valid while it runs.
void CollectNodes(TypeTree& tree, std::vector<TypeTree*>& out)
{
    out.push_back(&tree);
    for (TypeTree& child : tree.m_Children)
        CollectNodes(child, out);
}

void MutateTree(TypeTree& tree, std::mt19937& random)
{
    std::vector<TypeTree*> nodes;
    CollectNodes(tree, nodes);
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i)
    {
        TypeTree& node = *nodes[random() % nodes.size()];
        switch (random() % 6)
        {
        // Usually a size from -2 to 13 (random() % 16 of 0 gives -2). One time in three it is a
        // full random word minus 2, which can turn negative when cast to int32_t.
        case 0: node.m_ByteSize = static_cast<int32_t>(random() % 3 == 0 ? random() : random() % 16) - 2; break;
        case 1: node.m_MetaFlag ^= kAlignBytesFlag; break;
        case 2: node.m_MetaFlag ^= kAnyChildUsesAlignBytesFlag; break;
        case 3: node.m_IsArray ^= 1; break;
        case 4: node.m_Type = nodes[random() % nodes.size()]->m_Type; break;
        case 5: node.m_Name = nodes[random() % nodes.size()]->m_Name; break;
        }
    }
}

void MutateBytes(std::vector<uint8_t>& bytes, std::mt19937& random)
{
    switch (random() % 3)
    {
    case 0: // a few random bytes
        for (int i = 0; i < 4 && !bytes.empty(); ++i)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        break;
    case 1: // a large or negative count at a 4-byte position
        if (bytes.size() >= 4)
        {
            const size_t at = (random() % (bytes.size() / 4)) * 4;
            // Writes the value little-endian: either just below the largest positive int32, or
            // 0x80000000 plus up to 15, which reads as a large negative count.
            const uint32_t value = random() % 2 == 0 ? 0x7FFFFFFFu - random() % 16 : 0x80000000u + random() % 16;
            for (int k = 0; k < 4; ++k)
                bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
        }
        break;
    case 2: // truncated
        // Cuts the stream to any length from 0 up to its full size.
        bytes.resize(random() % (bytes.size() + 1));
        break;
    }
}

TEST(SafeBinaryReadFuzzTest, DamagedTreesAndStreamsStayWithinTheirBytes)
{
    InitializeStdConverters();
    Sample sample;
    const TypeTree original = GenerateTree(sample);
    const std::vector<uint8_t> stream = WriteStream(sample);

    std::mt19937 random(20261213);
    int reported = 0;
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        TypeTree tree = original;
        std::vector<uint8_t> bytes = stream;
        // Iterations cycle through damage to the tree only, the bytes only, and both.
        const int kind = iteration % 3;
        if (kind != 1)
            MutateTree(tree, random);
        if (kind != 0)
            MutateBytes(bytes, random);
        // One run in four reads with byte swapping, so the swapped paths see the same damage.
        const int flags = random() % 4 == 0 ? kSwapEndianess : 0;

        Reader reader;
        bool balanced = false;
        // A run counts as reported when the read printed anything.
        if (!CaptureStdout([&] { balanced = SafeRead(reader, tree, bytes, flags); }).empty())
            ++reported;

        ASSERT_TRUE(balanced) << "iteration " << iteration;
        // Each count is bounded by the bytes after it; a damaged size may let stored fields overlap, so
        // the fields together may claim the same bytes a few times over.
        ASSERT_LE(reader.ElementCount(), 8 * bytes.size()) << "iteration " << iteration;
    }
    // The damage reached the reader: many runs were reported as corrupt.
    EXPECT_GT(reported, 500);
}
} // namespace
