/*
 * Checks that reading damaged clip bytes stays bounded and does not disturb the object stored
 * after it. Two sample clips, one with times from 0 and one from 10, are serialized. The first has
 * random bytes overwritten and is sometimes cut, then the intact second is appended. Both are read
 * through the plain, the byte-swapping and the type-tree-guided reader. The damaged clip may read
 * as anything within a record count its byte size allows, while the neighbour must read whole,
 * silently and with its original range.
 */
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
enum class Reader
{
    kPlain,
    kSwapping,
    kTolerant,
};

// Texts are four-letter palindromes, the same after every stream word is byte-swapped.
ClipPtr SampleClip(float start)
{
    ClipPtr clip = MakeClip();
    clip->SetName("abba");
    clip->m_RotationCurves.push_back({"otto", MakeSampleCurve<Quaternionf>(3, start)});
    clip->m_PositionCurves.push_back({"deed", MakeSampleCurve<Vector3f>(2, start)});
    clip->m_ScaleCurves.push_back({"", MakeSampleCurve<Vector3f>(2, start)});
    AnimationClip::FloatCurve record;
    record.path = "noon";
    record.attribute = "peep";
    record.classID = 23;
    record.curve = MakeSampleCurve<float>(3, start);
    clip->m_FloatCurves.push_back(record);
    AnimationEvent event;
    event.time = start;
    event.functionName = "sees";
    clip->m_Events.push_back(event);
    return clip;
}

// Reads `size` bytes starting at `start` of the shared buffer into the clip. The tolerant reader
// is guided by the type tree generated from the undamaged clip.
void Read(Reader reader, TypeTree& stored, const std::vector<uint8_t>& buffer, int start, int size,
          AnimationClip& clip)
{
    MemoryCacherRead source(buffer.data(), static_cast<int>(buffer.size()));
    if (reader == Reader::kTolerant)
    {
        SafeBinaryRead read;
        read.Init(&stored, start, size, nullptr, 0);
        read.InitRead(source, start, size);
        clip.VirtualRedirectTransfer(read);
        read.End();
    }
    else if (reader == Reader::kSwapping)
    {
        StreamedBinaryRead<true> read;
        read.SetFlags(0x200);
        read.InitRead(source, start, size);
        clip.VirtualRedirectTransfer(read);
        read.End();
    }
    else
    {
        StreamedBinaryRead<false> read;
        read.InitRead(source, start, size);
        clip.VirtualRedirectTransfer(read);
        read.End();
    }
}

// Sums the records in all five lists, for comparison with the damaged clip's byte size.
size_t RecordCount(const AnimationClip& clip)
{
    return clip.m_RotationCurves.size() + clip.m_PositionCurves.size() + clip.m_ScaleCurves.size() +
           clip.m_FloatCurves.size() + clip.m_Events.size();
}

// A damaged clip reads without harm into lists no longer than its bytes allow, and the clip
// stored after it still reads whole and silently.
TEST(AnimationClipFuzz, DamagedClipsStayBoundedAndTheirNeighboursRead)
{
    // A fixed seed makes every run reproduce the same damage.
    std::mt19937 random(20261214);
    for (Reader reader : {Reader::kPlain, Reader::kSwapping, Reader::kTolerant})
    {
        ClipPtr damagedSource = SampleClip(0.0f);
        ClipPtr neighbour = SampleClip(10.0f);
        TypeTree stored;
        GenerateTypeTree(*damagedSource, stored, 0);
        std::vector<uint8_t> sample;
        std::vector<uint8_t> after;
        WriteObjectToVector(*damagedSource, sample);
        WriteObjectToVector(*neighbour, after);
        // For the swapping reader, every whole 4-byte word of both buffers is reversed so that the
        // swapped read recovers the original values.
        if (reader == Reader::kSwapping)
            for (std::vector<uint8_t>* bytes : {&sample, &after})
                for (size_t i = 0; i + 4 <= bytes->size(); i += 4)
                    std::reverse(bytes->begin() + i, bytes->begin() + i + 4);
        for (int round = 0; round < 800; ++round)
        {
            std::vector<uint8_t> buffer = sample;
            // One to four overwrites, each either a random byte or a value from 0xFD to 0xFF.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
            {
                const size_t at = random() % buffer.size();
                buffer[at] = random() % 2 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(0xFF - random() % 3);
            }
            // Cuts too; objects in a file start on word boundaries, which the string padding counts on.
            if (random() % 5 == 0)
                buffer.resize(random() % buffer.size() / 4 * 4);
            const int damagedSize = static_cast<int>(buffer.size());
            // The neighbour follows the damaged bytes directly, so it starts at damagedSize.
            buffer.insert(buffer.end(), after.begin(), after.end());

            ClipPtr clip = MakeClip();
            CaptureStdout([&] { Read(reader, stored, buffer, 0, damagedSize, *clip); });
            // Each record costs at least 4 bytes, plus 4 bytes of slack, so 100 damaged bytes
            // allow at most 26 records.
            ASSERT_LE(RecordCount(*clip) * 4, static_cast<size_t>(damagedSize) + 4);
            // The damaged clip's range queries only need to return; their values are not checked.
            clip->GetRange();
            clip->GetPlayableRange();

            ClipPtr next = MakeClip();
            const std::string nextOutput = CaptureStdout(
                [&] { Read(reader, stored, buffer, damagedSize, static_cast<int>(after.size()), *next); });
            EXPECT_EQ(nextOutput, "");
            EXPECT_EQ(next->GetName(), "abba");
            ASSERT_EQ(next->m_FloatCurves.size(), 1u);
            EXPECT_EQ(next->m_FloatCurves[0].attribute, "peep");
            // The neighbour's range must equal the range of the clip it was written from.
            EXPECT_EQ(next->GetRange(), neighbour->GetRange());
        }
    }
}
} // namespace
