/*
 * Fuzzes the reading of stored animation curves for float, Vector3f and Quaternionf values. Each
 * round writes a four-key curve, damages some bytes or cuts the end off, and appends an intact
 * neighbour curve. It then reads only the damaged range with one of three readers and checks the
 * result: at most two corruption reports, no keys kept after a report, a key count the range could
 * hold, and safe evaluation. Write and Read must agree on byte order, since the swapping reader is
 * only given words that Write reversed. The tolerant reader also needs the TypeTree that
 * ProxyTransfer builds from the same curve type.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Picks the reader: kSwapping reads the 32-bit words that Write reversed, and kTolerant reads
// against a stored TypeTree.
enum class Reader
{
    kPlain,
    kSwapping,
    kTolerant,
};

template<class T>
AnimationCurveTpl<T> SampleCurve(float start)
{
    AnimationCurveTpl<T> curve = MakeSampleCurve<T>(4, start);
    // Sets a repeat post-infinity mode so that the later check of the neighbour's m_PostInfinity
    // compares a mode set here.
    curve.m_PostInfinity = AnimationCurveTpl<T>::kRepeat;
    return curve;
}

template<class T>
std::vector<uint8_t> Write(AnimationCurveTpl<T>& curve, bool swapped)
{
    // Serialises one curve into a fresh byte vector. When swapped is set, it reverses each
    // complete 4-byte group in place and keeps any shorter tail as it is: for 10 bytes, the groups
    // at 0 and 4 are reversed and bytes 8 and 9 stay.
    std::vector<uint8_t> bytes;
    MemoryCacher cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.InitWrite(cacher, 0);
    writer.Transfer(curve, "Base");
    writer.End();
    // Every stored value is a 32-bit word.
    if (swapped)
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
            std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
    return bytes;
}

// Reads one curve from its own byte range of a larger buffer, as a file's objects are read.
template<class T>
void Read(Reader reader, const TypeTree& stored, const std::vector<uint8_t>& buffer, int start, int size,
          AnimationCurveTpl<T>& curve)
{
    // The source spans the whole buffer; start and size alone keep the reader inside one curve's
    // bytes.
    MemoryCacherRead source(buffer.data(), static_cast<int>(buffer.size()));
    if (reader == Reader::kTolerant)
    {
        SafeBinaryRead read;
        // The tolerant reader is given the stored tree before InitRead, so it can match the bytes
        // to the fields by that tree.
        read.Init(&stored, start, size, nullptr, 0, nullptr);
        read.InitRead(source, start, size);
        read.TransferWithTypeString(curve, "Base", "AnimationCurve");
        read.End();
    }
    else if (reader == Reader::kSwapping)
    {
        StreamedBinaryRead<true> read;
        read.InitRead(source, start, size);
        read.Transfer(curve, "Base");
        read.End();
    }
    else
    {
        StreamedBinaryRead<false> read;
        read.InitRead(source, start, size);
        read.Transfer(curve, "Base");
        read.End();
    }
}

size_t CountOf(const std::string& text, const std::string& part)
{
    // Overlapping matches count too, because the search resumes one character after each hit:
    // "aaa" holds "aa" twice.
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

template<class T>
class CurveFuzz : public testing::Test
{
};
using CurveValueTypes = testing::Types<float, Vector3f, Quaternionf>;
TYPED_TEST_SUITE(CurveFuzz, CurveValueTypes);

// A damaged curve is reported once and left empty, or read as the bytes say and evaluated without
// harm; the curve stored after it still reads whole.
TYPED_TEST(CurveFuzz, DamagedCurvesAreDroppedAndTheirNeighboursRead)
{
    using Curve = AnimationCurveTpl<TypeParam>;
    // A fixed seed makes every failing round repeat on the next run.
    std::mt19937 random(20261214);
    int emptied = 0;
    for (Reader reader : {Reader::kPlain, Reader::kSwapping, Reader::kTolerant})
    {
        Curve damagedSource = SampleCurve<TypeParam>(0.0f);
        Curve neighbour = SampleCurve<TypeParam>(10.0f);
        TypeTree stored;
        // Builds the tree of field names and types from the curve's layout; only the tolerant
        // reader uses it.
        ProxyTransfer proxy(stored, 0, &damagedSource, sizeof(Curve));
        proxy.Transfer(damagedSource, "Base");
        const bool swapped = reader == Reader::kSwapping;
        const std::vector<uint8_t> sample = Write(damagedSource, swapped);
        const std::vector<uint8_t> after = Write(neighbour, swapped);
        // 1500 rounds for each of the three readers, so 4500 damaged reads per value type.
        for (int round = 0; round < 1500; ++round)
        {
            std::vector<uint8_t> buffer = sample;
            // Between one and four bytes change each round.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
            {
                // Mostly the count and codes' bytes near their limits, sometimes any byte anywhere.
                const size_t at = random() % 2 == 0 ? random() % 4 : random() % buffer.size();
                // One time in three the byte becomes random; otherwise it becomes 0xFF, 0xFE or
                // 0xFD.
                buffer[at] = random() % 3 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(0xFF - random() % 3);
            }
            // Cuts too: the stored curve ends early.
            if (random() % 5 == 0)
                buffer.resize(random() % buffer.size());
            // Marks where the damaged curve ends, before the neighbour's bytes follow; the first
            // read gets exactly this range.
            const int damagedSize = static_cast<int>(buffer.size());
            buffer.insert(buffer.end(), after.begin(), after.end());

            // Starts from a non-empty curve, so a read that empties it is visible in the key
            // count.
            Curve curve = SampleCurve<TypeParam>(5.0f);
            const std::string output = CaptureStdout([&] { Read(reader, stored, buffer, 0, damagedSize, curve); });
            // Whatever the read did, the evaluation cache must be unset, which an infinite cached
            // time marks.
            EXPECT_EQ(curve.GetCache().time, std::numeric_limits<float>::infinity());
            // Times far before, just before, inside, past and far past the keys.
            for (float t : {-1e9f, -3.0f, 0.25f, 0.75f, 4.0f, 1e9f})
            {
                curve.Evaluate(t);
                curve.EvaluateWithoutCache(t);
            }
            // One out-of-range report, naming each bound the read crossed.
            const size_t reports = CountOf(output, "is corrupted");
            // One report, naming two crossed bounds at most, so more than 2 fails.
            ASSERT_LE(reports, 2u) << output;
            if (reports > 0)
            {
                EXPECT_EQ(curve.GetKeyCount(), 0) << output;
                ++emptied;
            }
            // A count taken from damaged bytes must never give more keys than the range has bytes
            // to hold them.
            ASSERT_LE(static_cast<size_t>(curve.GetKeyCount()) * sizeof(KeyframeTpl<TypeParam>),
                      static_cast<size_t>(damagedSize));

            Curve next;
            // The neighbour is read from its own range that starts at damagedSize, so damage in
            // the first curve must not shift or leak into it.
            const std::string nextOutput =
                CaptureStdout([&] { Read(reader, stored, buffer, damagedSize, static_cast<int>(after.size()), next); });
            EXPECT_EQ(nextOutput, "");
            ASSERT_EQ(next.GetKeyCount(), neighbour.GetKeyCount());
            // Compares the raw key bytes, so the neighbour must come back bit for bit.
            EXPECT_EQ(std::memcmp(next.m_Curve.data(), neighbour.m_Curve.data(),
                                  neighbour.m_Curve.size() * sizeof(KeyframeTpl<TypeParam>)),
                      0);
            EXPECT_EQ(next.m_PostInfinity, neighbour.m_PostInfinity);
        }
    }
    // The damage reaches the reports often enough to test them.
    EXPECT_GT(emptied, 300);
}
} // namespace
