/*
 * Tests how an AnimationClip is stored and read back. A fully populated clip is written to bytes
 * and read with the plain stream reader, with the byte-swapping reader after every 4-byte word is
 * reversed, and with the tolerant reader driven by a type tree; each result is compared field by
 * field with the original. Other tests check the generated type tree's field order and types, a
 * hand-written byte image that must read and write back unchanged, defaults kept when the tolerant
 * reader's tree lacks a field, the resizing of a prefilled list, and the did-modify callback on
 * load and on destruction.
 */
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
// Reverses each whole 4-byte group of a copy; trailing bytes that do not fill a group are left as
// they are.
std::vector<uint8_t> SwapWords(std::vector<uint8_t> bytes)
{
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
    return bytes;
}

template <bool kSwap>
void ReadClip(AnimationClip& clip, const std::vector<uint8_t>& bytes)
{
    // Reads the whole buffer from offset 0 into clip; the swapping reader is the one given flag
    // 0x200.
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    StreamedBinaryRead<kSwap> reader;
    reader.SetFlags(kSwap ? 0x200 : 0);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    clip.VirtualRedirectTransfer(reader);
    reader.End();
}

void ReadTolerant(AnimationClip& clip, TypeTree& stored, const std::vector<uint8_t>& bytes)
{
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // The stored tree describes the layout of bytes; the tests show that fields the tree lacks
    // keep the values already in the clip.
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    clip.VirtualRedirectTransfer(reader);
    reader.End();
}

const TypeTree& Child(const TypeTree& tree, size_t index)
{
    // The children are reached by stepping an iterator rather than by indexing; index must be
    // below the child count.
    return *std::next(tree.m_Children.begin(), static_cast<std::ptrdiff_t>(index));
}

void RemoveField(TypeTree& tree, const char* name)
{
    const auto before = tree.m_Children.size();
    tree.m_Children.erase(std::remove_if(tree.m_Children.begin(), tree.m_Children.end(),
                                         [&](const TypeTree& child) { return child.m_Name == name; }),
                          tree.m_Children.end());
    // Every child with the name is removed, and exactly one must have been there; the assertion
    // stops only this helper.
    ASSERT_EQ(tree.m_Children.size() + 1, before) << name;
}

AnimationEvent MakeEvent(float time, const char* function, const char* data, int options)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.data = data;
    event.messageOptions = options;
    return event;
}

// A clip with one record in every list and events stored out of time order. Its texts are runs of
// four-letter palindromes, which read the same after every word of the stream is byte-swapped.
ClipPtr MakeFullClip()
{
    ClipPtr clip = MakeClip();
    clip->SetName("noon");
    clip->m_SampleRate = 24.0f;
    clip->m_RotationCurves.push_back({"ABBA", MakeSampleCurve<Quaternionf>(2, 0.0f)});
    clip->m_PositionCurves.push_back({"ABBAotto", MakeSampleCurve<Vector3f>(3, 0.5f)});
    // An empty path, which stands for the clip's root.
    clip->m_PositionCurves.push_back({"", MakeSampleCurve<Vector3f>(1, 0.0f)});
    clip->m_ScaleCurves.push_back({"deed", MakeSampleCurve<Vector3f>(2, 1.0f)});
    AnimationClip::FloatCurve floatCurve;
    floatCurve.path = "ABBA";
    floatCurve.attribute = "peep";
    floatCurve.classID = 108;
    floatCurve.curve = MakeSampleCurve<float>(4, 0.0f);
    clip->m_FloatCurves.push_back(floatCurve);
    clip->m_Events.push_back(MakeEvent(2.0f, "sees", "ollo", 1));
    clip->m_Events.push_back(MakeEvent(0.5f, "noonabba", "", 0));
    return clip;
}

template <class Records>
void ExpectSameCurves(const Records& read, const Records& written)
{
    // Key counts are asserted equal before memcmp so it never reads past the shorter key list;
    // comparing raw bytes demands bit-identical keys.
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].path, written[i].path);
        ASSERT_EQ(read[i].curve.GetKeyCount(), written[i].curve.GetKeyCount());
        EXPECT_EQ(std::memcmp(read[i].curve.m_Curve.data(), written[i].curve.m_Curve.data(),
                              read[i].curve.m_Curve.size() * sizeof(read[i].curve.m_Curve[0])),
                  0);
        EXPECT_EQ(read[i].curve.m_PreInfinity, written[i].curve.m_PreInfinity);
        EXPECT_EQ(read[i].curve.m_PostInfinity, written[i].curve.m_PostInfinity);
    }
}

void ExpectSameClip(const AnimationClip& read, const AnimationClip& written)
{
    EXPECT_EQ(read.GetName(), written.GetName());
    EXPECT_EQ(read.m_SampleRate, written.m_SampleRate);
    ExpectSameCurves(read.m_RotationCurves, written.m_RotationCurves);
    ExpectSameCurves(read.m_PositionCurves, written.m_PositionCurves);
    ExpectSameCurves(read.m_ScaleCurves, written.m_ScaleCurves);
    ExpectSameCurves(read.m_FloatCurves, written.m_FloatCurves);
    // The bound uses the smaller size because the assertion inside ExpectSameCurves returns only
    // from that helper, so this loop still runs when the counts differ.
    for (size_t i = 0; i < std::min(read.m_FloatCurves.size(), written.m_FloatCurves.size()); ++i)
    {
        EXPECT_EQ(read.m_FloatCurves[i].attribute, written.m_FloatCurves[i].attribute);
        EXPECT_EQ(read.m_FloatCurves[i].classID, written.m_FloatCurves[i].classID);
        EXPECT_EQ(read.m_FloatCurves[i].script.GetInstanceID(), written.m_FloatCurves[i].script.GetInstanceID());
    }
    ASSERT_EQ(read.m_Events.size(), written.m_Events.size());
    for (size_t i = 0; i < read.m_Events.size(); ++i)
    {
        EXPECT_EQ(read.m_Events[i].time, written.m_Events[i].time);
        EXPECT_EQ(read.m_Events[i].functionName, written.m_Events[i].functionName);
        EXPECT_EQ(read.m_Events[i].data, written.m_Events[i].data);
        EXPECT_EQ(read.m_Events[i].messageOptions, written.m_Events[i].messageOptions);
        // Whatever the written clip held, a read event has no firing state.
        EXPECT_EQ(read.m_Events[i].firingState, nullptr);
    }
}

TEST(AnimationClipAsset, ANewClipIsEmptyAtSixtyFramesPerSecond)
{
    ClipPtr clip = MakeClip();
    // Class ID 74 maps to the name "AnimationClip"; a new clip samples at 60 frames per second and
    // has every list empty.
    EXPECT_EQ(clip->GetClassID(), 74);
    EXPECT_EQ(Object::ClassIDToString(74), "AnimationClip");
    EXPECT_EQ(clip->m_SampleRate, 60.0f);
    EXPECT_TRUE(clip->m_RotationCurves.empty());
    EXPECT_TRUE(clip->m_PositionCurves.empty());
    EXPECT_TRUE(clip->m_ScaleCurves.empty());
    EXPECT_TRUE(clip->m_FloatCurves.empty());
    EXPECT_TRUE(clip->m_Events.empty());
    EXPECT_TRUE(clip->m_UserList.empty());
    const AnimationEvent event;
    EXPECT_TRUE(event.functionName.empty() && event.data.empty());
    EXPECT_EQ(event.messageOptions, 0);
    EXPECT_EQ(event.firingState, nullptr);
}

TEST(AnimationClipAsset, BothStreamReadersGiveBackWhatTheWriterWroteInStoredOrder)
{
    ClipPtr written = MakeFullClip();
    // A non-null firing state is set just for the write, to show it is not stored; it is cleared
    // afterwards so the comparisons can expect null.
    written->m_Events[0].firingState = reinterpret_cast<AnimationState*>(written.get());
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*written, bytes);
    written->m_Events[0].firingState = nullptr;

    ClipPtr plain = MakeClip();
    ReadClip<false>(*plain, bytes);
    ExpectSameClip(*plain, *written);
    // Events come back in stored order (2.0 before 0.5), not sorted by time.
    EXPECT_EQ(plain->m_Events[0].time, 2.0f) << "stored event order is kept";

    ClipPtr swapped = MakeClip();
    ReadClip<true>(*swapped, SwapWords(bytes));
    ExpectSameClip(*swapped, *written);

    TypeTree stored;
    // A tree generated from the same object describes exactly the bytes just written.
    GenerateTypeTree(*written, stored, 0);
    ClipPtr tolerant = MakeClip();
    ReadTolerant(*tolerant, stored, bytes);
    ExpectSameClip(*tolerant, *written);
}

TEST(AnimationClipAsset, TheTypeTreeNamesTheFieldsInStoredOrderWithTheCurveFirst)
{
    ClipPtr clip = MakeClip();
    TypeTree tree;
    GenerateTypeTree(*clip, tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    // The tree is version 2, and its children must follow the stored field order.
    EXPECT_EQ(tree.m_Version, 2);
    const std::vector<std::string> expected = {"m_Name",      "m_RotationCurves", "m_PositionCurves", "m_ScaleCurves",
                                               "m_FloatCurves", "m_SampleRate",   "m_Events"};
    ASSERT_EQ(tree.m_Children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Child(tree, i).m_Name, expected[i]);
    // Child 4 is m_FloatCurves; stepping to child 0 and then child 1 reaches the record type,
    // whose fields begin with the curve.
    const TypeTree& floatRecord = Child(Child(Child(tree, 4), 0), 1);
    EXPECT_EQ(floatRecord.m_Type, "FloatCurve");
    std::vector<std::string> fields;
    for (const TypeTree& child : floatRecord.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ(fields, (std::vector<std::string>{"curve:AnimationCurve", "attribute:string", "path:string",
                                                "classID:int", "script:PPtr<MonoScript>"}));
}

// Name "", one position record for "Arm" with one key (time 0, value (1, 2, 3)), 30 frames per second.
const std::vector<uint8_t> kOneRecordClip = Hex({
    0x00, 0x00, 0x00, 0x00,                         // name: empty
    0x00, 0x00, 0x00, 0x00,                         // rotation curves: none
    0x01, 0x00, 0x00, 0x00,                         // position curves: one
    0x01, 0x00, 0x00, 0x00,                         // key count
    0x00, 0x00, 0x00, 0x00,                         // time 0
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, // value 1, 2,
    0x00, 0x00, 0x40, 0x40,                         // 3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // inSlope 0, 0,
    0x00, 0x00, 0x00, 0x00,                         // 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // outSlope 0, 0,
    0x00, 0x00, 0x00, 0x00,                         // 0
    0x02, 0x00, 0x00, 0x00,                         // pre-infinity clamp
    0x01, 0x00, 0x00, 0x00,                         // post-infinity repeat
    0x03, 0x00, 0x00, 0x00, 'A', 'r', 'm', 0x00,    // path "Arm", padded
    0x00, 0x00, 0x00, 0x00,                         // scale curves: none
    0x00, 0x00, 0x00, 0x00,                         // float curves: none
    0x00, 0x00, 0xf0, 0x41,                         // sample rate 30
    0x00, 0x00, 0x00, 0x00,                         // events: none
});

TEST(AnimationClipAsset, AHandWrittenOneRecordClipReads)
{
    ClipPtr clip = MakeClip();
    // Reading the hand-written image and writing it again must give the same bytes, so reader and
    // writer agree on this layout, padding included.
    ReadClip<false>(*clip, kOneRecordClip);
    EXPECT_EQ(clip->m_SampleRate, 30.0f);
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    const AnimationClip::Vector3Curve& record = clip->m_PositionCurves[0];
    EXPECT_EQ(record.path, "Arm");
    ASSERT_EQ(record.curve.GetKeyCount(), 1);
    EXPECT_EQ(record.curve.GetKey(0).value, Vector3f(1, 2, 3));
    EXPECT_EQ(record.curve.m_PostInfinity, 1);
    EXPECT_TRUE(clip->m_RotationCurves.empty() && clip->m_ScaleCurves.empty() && clip->m_FloatCurves.empty());
    std::vector<uint8_t> again;
    WriteObjectToVector(*clip, again);
    EXPECT_EQ(again, kOneRecordClip);
}

TEST(AnimationClipAsset, TheTolerantReaderKeepsDefaultsForFieldsTheDataLacks)
{
    ClipPtr written = MakeClip();
    written->m_SampleRate = 30.0f;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*written, bytes);
    TypeTree stored;
    GenerateTypeTree(*written, stored, 0);

    TypeTree withoutEvents = stored;
    RemoveField(withoutEvents, "m_Events");
    ClipPtr noEvents = MakeClip();
    // m_Events is the last field, so dropping the final 4 bytes (its count) matches the tree
    // without it; the sample rate read earlier survives.
    ReadTolerant(*noEvents, withoutEvents, std::vector<uint8_t>(bytes.begin(), bytes.end() - 4));
    EXPECT_TRUE(noEvents->m_Events.empty());
    EXPECT_EQ(noEvents->m_SampleRate, 30.0f);

    TypeTree withoutRate = stored;
    RemoveField(withoutRate, "m_SampleRate");
    std::vector<uint8_t> rateless = bytes;
    // m_SampleRate is the second-to-last field, so bytes end-8 to end-4 hold it; without them the
    // clip keeps its default of 60.
    rateless.erase(rateless.end() - 8, rateless.end() - 4);
    ClipPtr noRate = MakeClip();
    ReadTolerant(*noRate, withoutRate, rateless);
    EXPECT_EQ(noRate->m_SampleRate, 60.0f);
}

TEST(AnimationClipAsset, ReadingThreeRecordsIntoFiveLeavesExactlyThree)
{
    ClipPtr written = MakeClip();
    for (const char* path : {"a", "b", "c"})
        written->m_ScaleCurves.push_back({path, MakeSampleCurve<Vector3f>(2, 0.0f)});
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*written, bytes);

    ClipPtr read = MakeClip();
    // Five default records are in place before reading three, and the read must leave exactly
    // three, with capacity 3 as well.
    read->m_ScaleCurves.resize(5);
    ReadClip<false>(*read, bytes);
    ASSERT_EQ(read->m_ScaleCurves.size(), 3u);
    EXPECT_EQ(read->m_ScaleCurves.capacity(), 3u);
    EXPECT_EQ(read->m_ScaleCurves[2].path, "c");
}

TEST(AnimationClipAsset, LoadingAndDestroyingTellTheUsers)
{
    // Declared first, so it uninstalls the callback only after the clip has been destroyed.
    ClipCallbackRecorder recorder;
    // Statics let the capture-free lambda below reach test state.
    static size_t eventsAtDestruction = 0;
    ClipPtr clip = MakeClip();
    clip->m_Events.push_back(MakeEvent(1.0f, "A", "", 0));
    AnimationClip* raw = clip.get();
    // Loading notifies once, passing the clip and its own user list.
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(ClipCallbackRecorder::Calls().size(), 1u);
    EXPECT_EQ(ClipCallbackRecorder::Calls()[0].clip, raw);
    EXPECT_EQ(ClipCallbackRecorder::Calls()[0].users, &raw->m_UserList);

    static AnimationClip* dying = nullptr;
    dying = raw;
    // On destruction the callback gets a null clip together with the dying clip's user list.
    AnimationClip::SetDidModifyClipCallback([](AnimationClip* modified, AnimationClipUserList& users) {
        EXPECT_EQ(modified, nullptr);
        EXPECT_EQ(&users, &dying->m_UserList);
        // The lists are still whole when the users hear of the destruction.
        eventsAtDestruction = dying->m_Events.size();
    });
    clip.reset();
    EXPECT_EQ(eventsAtDestruction, 1u);
}

TEST(AnimationClipAsset, AClipWithoutACallbackInstalledStillWorks)
{
    // With no callback installed, SetCurve and AwakeFromLoad still go through and the curve is
    // kept.
    AnimationClip::SetDidModifyClipCallback(nullptr);
    ClipPtr clip = MakeClip();
    AnimationCurve curve = MakeCurve({{0, 1, 0, 0}, {1, 2, 0, 0}});
    clip->SetCurve("", 23, PPtr<MonoScript>(), "m_Intensity", &curve);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(clip->m_FloatCurves.size(), 1u);
}
} // namespace
