/*
 * Tests editing an AnimationClip through SetCurve, AddEvent, ClearCurves and ClipAnimation, and
 * the time ranges a clip reports. Each test gets a fresh clip, a recorder that collects did-modify
 * callbacks, and a two-key curve whose values are 1 and 3. Set hands a curve to SetCurve by path,
 * class ID, attribute and optional script while capturing standard output, so tests can check
 * which edits print an error; a null curve asks for removal. Transform attributes on class 4 fold
 * into one position, rotation or scale record per path, and other attributes become float records.
 */
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const PPtr<MonoScript> kNoScript;

class AnimationClipEditing : public testing::Test
{
protected:
    ClipPtr clip = MakeClip();
    // Its constructor clears calls left from earlier tests; it is destroyed with the fixture,
    // which uninstalls the callback.
    ClipCallbackRecorder recorder;
    AnimationCurve curve = MakeCurve({{0, 1, 0, 0}, {1, 3, 0, 0}});

    // Counts every recorded callback since the recorder was made or the list last cleared, from
    // any clip.
    size_t Notifications() const { return ClipCallbackRecorder::Calls().size(); }
    // Returns what SetCurve printed, so an empty string means the edit raised no message.
    std::string Set(const std::string& path, int classID, const std::string& attribute, const AnimationCurve* c,
                    PPtr<MonoScript> script = PPtr<MonoScript>())
    {
        return CaptureStdout([&] { clip->SetCurve(path, classID, script, attribute, c); });
    }
};

TEST_F(AnimationClipEditing, PositionComponentsMergeIntoOneRecordWithTheFirstCurvesWrapModes)
{
    curve.SetPreInfinity(4);
    curve.SetPostInfinity(2);
    // Setting only y creates one position record that takes this curve's wrap modes, with x left
    // at 0 in the key values.
    EXPECT_EQ(Set("Arm", 4, "m_LocalPosition.y", &curve), "");
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    const AnimationClip::Vector3Curve& record = clip->m_PositionCurves[0];
    EXPECT_EQ(record.path, "Arm");
    EXPECT_EQ(record.curve.m_PreInfinity, curve.m_PreInfinity);
    EXPECT_EQ(record.curve.m_PostInfinity, curve.m_PostInfinity);
    ASSERT_EQ(record.curve.GetKeyCount(), 2);
    EXPECT_EQ(record.curve.GetKey(1).value.y, 3.0f);
    EXPECT_EQ(record.curve.GetKey(1).value.x, 0.0f);

    AnimationCurve x = MakeCurve({{0, 5, 0, 0}, {1, 7, 0, 0}});
    // Setting x afterwards merges into the same record, so key 1 becomes (7, 3, …); the name
    // without the "m_" prefix is accepted as well. Each SetCurve notifies once, giving two
    // notifications.
    Set("Arm", 4, "localPosition.x", &x);
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    EXPECT_EQ(clip->m_PositionCurves[0].curve.GetKey(1).value.x, 7.0f);
    EXPECT_EQ(clip->m_PositionCurves[0].curve.GetKey(1).value.y, 3.0f);
    EXPECT_EQ(Notifications(), 2u);
    EXPECT_EQ(ClipCallbackRecorder::Calls()[0].clip, clip.get());
}

TEST_F(AnimationClipEditing, ComponentsComeFromTheLastCharacter)
{
    struct Case
    {
        const char* attribute;
        const char* error;
    };
    // The component is read from the attribute's last character: "q" is no rotation component and
    // "w" is no position component, so both print an error, while "m_LocalPositionX" counts as x.
    const Case cases[] = {
        {"m_LocalRotation.q", "Can't assign curve because m_LocalRotation.q is not a valid Transform property."},
        {"m_LocalPosition.w", "Can't assign curve because m_LocalPosition.w is not a valid Transform property."},
        {"m_LocalRotation.w", nullptr},
        {"m_LocalPositionX", nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh clip per case keeps the record and call counts from adding up across cases.
        ClipPtr fresh = MakeClip();
        ClipCallbackRecorder::Calls().clear();
        const std::string log =
            CaptureStdout([&] { fresh->SetCurve("New", 4, kNoScript, c.attribute, &curve); });
        if (c.error != nullptr)
            EXPECT_NE(log.find(c.error), std::string::npos) << c.attribute << log;
        else
            EXPECT_EQ(log, "") << c.attribute;
        // Even an attribute that prints an error still notifies once and leaves exactly one
        // transform record and no float record.
        EXPECT_EQ(ClipCallbackRecorder::Calls().size(), 1u) << c.attribute;
        EXPECT_EQ(fresh->m_RotationCurves.size() + fresh->m_PositionCurves.size(), 1u) << c.attribute;
        EXPECT_TRUE(fresh->m_FloatCurves.empty()) << c.attribute;
    }

    // On one path: ".w" writes the rotation's w (3 at key 1), the invalid ".q" adds no second
    // record, and "m_LocalPositionX" writes x of a new position record while y stays 0.
    Set("Hand", 4, "m_LocalRotation.w", &curve);
    ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
    EXPECT_EQ(clip->m_RotationCurves[0].curve.GetKey(1).value.w, 3.0f);
    Set("Hand", 4, "m_LocalRotation.q", &curve);
    EXPECT_EQ(clip->m_RotationCurves.size(), 1u);
    Set("Hand", 4, "m_LocalPositionX", &curve);
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    EXPECT_EQ(clip->m_PositionCurves[0].curve.GetKey(1).value.x, 3.0f);
    EXPECT_EQ(clip->m_PositionCurves[0].curve.GetKey(1).value.y, 0.0f);
}

TEST_F(AnimationClipEditing, ScaleIsRemovedOnlyWhole)
{
    Set("Leg", 4, "m_LocalScale.x", &curve);
    ClipCallbackRecorder::Calls().clear();
    // Removing one scale component is refused with a message; the record stays and no notification
    // is sent.
    const std::string log = Set("Leg", 4, "m_LocalScale.x", nullptr);
    EXPECT_NE(log.find("Can't remove individual scale animation curve m_LocalScale.x you must remove the entire "
                       "animation curve with m_LocalScale."),
              std::string::npos)
        << log;
    EXPECT_EQ(clip->m_ScaleCurves.size(), 1u);
    EXPECT_EQ(Notifications(), 0u);
    // Removing scale from a path that has none prints nothing and does not notify.
    EXPECT_EQ(Set("Other", 4, "localScale", nullptr), "");
    EXPECT_EQ(Notifications(), 0u);
    // Removing the whole scale curve deletes the record and notifies once.
    EXPECT_EQ(Set("Leg", 4, "m_LocalScale", nullptr), "");
    EXPECT_TRUE(clip->m_ScaleCurves.empty());
    EXPECT_EQ(Notifications(), 1u);
}

TEST_F(AnimationClipEditing, FloatCurvesAreIdentifiedByClassPathAttributeAndScript)
{
    AnimationCurve other = MakeCurve({{0, 9, 0, 0}});
    // A non-transform attribute on class 4 becomes a float record; setting the same class, path
    // and attribute twice replaces rather than adds, so there are two records, and a script with
    // its own instance ID makes a third.
    Set("Arm", 4, "m_Other", &curve);
    Set("Arm", 114, "speed", &curve);
    Set("Arm", 114, "speed", &curve);
    EXPECT_EQ(clip->m_FloatCurves.size(), 2u);
    PPtr<MonoScript> script;
    script.SetInstanceID(12345);
    Set("Arm", 114, "speed", &other, script);
    ASSERT_EQ(clip->m_FloatCurves.size(), 3u);
    // Without the script this matches record 1 again, which takes the single key of other.
    Set("Arm", 114, "speed", &other);
    EXPECT_EQ(clip->m_FloatCurves[1].curve.GetKeyCount(), 1) << "replaced in place";
    EXPECT_EQ(clip->m_FloatCurves[0].classID, 4);
    EXPECT_EQ(clip->m_FloatCurves[0].attribute, "m_Other");
    EXPECT_EQ(clip->m_FloatCurves[2].script.GetInstanceID(), 12345);

    ClipCallbackRecorder::Calls().clear();
    // Removing a curve that is not there changes nothing and sends no notification.
    Set("Arm", 114, "absent", nullptr);
    EXPECT_EQ(Notifications(), 0u);
    // Removing the scripted record leaves the unscripted "speed" at index 1.
    Set("Arm", 114, "speed", nullptr, script);
    EXPECT_EQ(Notifications(), 1u);
    ASSERT_EQ(clip->m_FloatCurves.size(), 2u);
    EXPECT_EQ(clip->m_FloatCurves[1].attribute, "speed");
}

TEST_F(AnimationClipEditing, EventsGoBeforeEqualTimesAndClearingCurvesKeepsThem)
{
    for (float time : {0.5f, 1.0f, 2.0f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "old";
        clip->AddEvent(event);
    }
    AnimationEvent event;
    event.time = 1.0f;
    event.functionName = "new";
    ClipCallbackRecorder::Calls().clear();
    // The new event at 1.0 goes in before the existing one at 1.0, landing at index 1 after the
    // 0.5 event; each AddEvent notifies once.
    clip->AddEvent(event);
    EXPECT_EQ(Notifications(), 1u);
    ASSERT_EQ(clip->m_Events.size(), 4u);
    EXPECT_EQ(clip->m_Events[1].functionName, "new");

    Set("", 4, "m_LocalPosition.x", &curve);
    // ClearCurves drops the curves but keeps the events, so the range comes from the events alone:
    // 0.5 to 2.0.
    clip->ClearCurves();
    EXPECT_TRUE(clip->m_PositionCurves.empty());
    EXPECT_EQ(clip->m_Events.size(), 4u);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 2.0f));
}

TEST_F(AnimationClipEditing, RangesSpanKeysAndFirstAndLastEvents)
{
    // An empty clip reports the inverted range (+inf, -inf), so any key or event narrows it.
    EXPECT_EQ(clip->GetRange(), std::make_pair(kInfinity, -kInfinity));
    AnimationEvent event;
    event.time = 2.0f;
    clip->AddEvent(event);
    // One event at 2 gives a range of a single point.
    EXPECT_EQ(clip->GetRange(), std::make_pair(2.0f, 2.0f));

    ClipPtr looping = MakeClip();
    AnimationCurve repeating = curve;
    repeating.SetPostInfinity(2);
    // The range covers only keys 0 to 1, but with post-infinity mode 2 the playable range runs to
    // infinity.
    looping->SetCurve("", 23, kNoScript, "m_Intensity", &repeating);
    EXPECT_EQ(looping->GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(looping->GetPlayableRange(), std::make_pair(0.0f, kInfinity));
}

TEST_F(AnimationClipEditing, CuttingTakesFramesInEitherOrderAndClampsEveryCurve)
{
    for (bool loop : {false, true})
    {
        ClipPtr cut = MakeClip();
        cut->m_SampleRate = 10.0f;
        AnimationCurve ramp = MakeCurve({{0, 0, 1, 1}, {5, 5, 1, 1}});
        ramp.SetPreInfinity(2);
        ramp.SetPostInfinity(4);
        cut->SetCurve("", 4, kNoScript, "m_LocalPosition.x", &ramp);
        cut->SetCurve("", 4, kNoScript, "m_LocalRotation.w", &ramp);
        cut->SetCurve("", 23, kNoScript, "m_Intensity", &ramp);
        ClipCallbackRecorder::Calls().clear();
        // Frames 30 to 10 are given in reverse and still cut the same span: at 10 frames per
        // second that is times 1.0 to 3.0, shifted to start at 0, so the range is 0 to 2.0, plus
        // one frame (0.1 s) when looping. Evaluate(0) is the ramp's value at 1.0, which is 1.
        // Every record, float or transform, ends with wrap mode 2 at both ends, the cut sends no
        // notification, and the playable range equals the range.
        ClipAnimation(*cut, 30, 10, loop);
        EXPECT_EQ(Notifications(), 0u);
        const std::pair<float, float> range = cut->GetRange();
        EXPECT_FLOAT_EQ(range.first, 0.0f) << loop;
        EXPECT_FLOAT_EQ(range.second, loop ? 2.1f : 2.0f) << loop;
        EXPECT_FLOAT_EQ(cut->m_FloatCurves[0].curve.Evaluate(0.0f), 1.0f) << loop;
        EXPECT_EQ(cut->m_PositionCurves[0].curve.m_PreInfinity, 2);
        EXPECT_EQ(cut->m_PositionCurves[0].curve.m_PostInfinity, 2);
        EXPECT_EQ(cut->m_RotationCurves[0].curve.m_PostInfinity, 2);
        EXPECT_EQ(cut->m_FloatCurves[0].curve.m_PreInfinity, 2);
        EXPECT_EQ(cut->m_FloatCurves[0].curve.m_PostInfinity, 2);
        EXPECT_EQ(cut->GetPlayableRange(), range);
    }
}

TEST_F(AnimationClipEditing, ALoopCutOverTheWholeIntRangeAddsItsLoopFrameAfterTheEnd)
{
    // The frame count of the loop frame spans 2^32 frames: it must not wrap round to no frames at all.
    ClipPtr cut = MakeClip();
    cut->m_SampleRate = 10.0f;
    AnimationCurve ramp = MakeCurve({{0, 0, 1, 1}, {5, 5, 1, 1}});
    cut->SetCurve("", 23, kNoScript, "m_Intensity", &ramp);
    // Both ends lie outside the ramp's keys at 0 and 5, so both keys stay and looping appends a
    // third key, which must come after 5 and be finite.
    ClipAnimation(*cut, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), true);
    const AnimationCurve& looped = cut->m_FloatCurves[0].curve;
    ASSERT_EQ(looped.GetKeyCount(), 3);
    EXPECT_GT(looped.GetKey(2).time, 5.0f);
    EXPECT_TRUE(std::isfinite(looped.GetKey(2).time));
}
} // namespace
