/*
 * Exercises the curve editing helpers on small float, vector and quaternion curves, checking each
 * result against slopes, times and values worked out by hand from the keys. Keys are written as
 * {time, value, inSlope, outSlope}. Times reduces a curve to its key times, so one assertion
 * compares a whole ordering. Several tests fill the evaluation cache first and expect its time to
 * be infinity after the edit. Wherever a frame number is passed, it becomes a time by dividing it
 * by the sample rate passed with it.
 */
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Key times in stored order, so a single comparison checks both the count and the sorting.
std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const auto& key : curve.m_Curve)
        times.push_back(key.time);
    return times;
}

TEST(CurveEditing, SmoothSlopesWeighTheSegmentsByBias)
{
    struct Case
    {
        int key;
        float bias;
        float slope;
    };
    // Keys (0,0), (1,1), (3,5) give segment slopes 1 and 2 around key 1: bias 0 averages them to
    // 1.5, bias 1 takes the left one and -1 the right one; end keys 0 and 2 take their single
    // segment's slope, 1 and 2.
    const Case cases[] = {{1, 0.0f, 1.5f}, {1, 1.0f, 1.0f}, {1, -1.0f, 2.0f}, {0, 0.0f, 1.0f}, {2, 0.0f, 2.0f}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 5, 0, 0}});
        // Fills the cache so the check below can see the slope change clear it.
        curve.Evaluate(0.5f);
        RecalculateSplineSlope(curve, c.key, c.bias);
        EXPECT_FLOAT_EQ(curve.GetKey(c.key).inSlope, c.slope) << c.key << " " << c.bias;
        EXPECT_FLOAT_EQ(curve.GetKey(c.key).outSlope, c.slope) << c.key << " " << c.bias;
        EXPECT_EQ(curve.GetCache().time, std::numeric_limits<float>::infinity());
    }
}

TEST(CurveEditing, ANeighbourTooCloseGivesNoSlopeFromItsSide)
{
    // Key 1 sits 0.000005 s after key 0, too close for the left segment to count, so only the
    // right segment's slope 2 / 0.999995 enters, at its bias-0 weight of one half.
    AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {0.000005f, 1, 0, 0}, {1, 3, 0, 0}});
    RecalculateSplineSlope(curve, 1, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 0.5f * 2.0f / (1.0f - 0.000005f));
    // A lone key has no segment, so its slopes of 3 stay as they were.
    AnimationCurve one = MakeCurve({{0, 4, 3, 3}});
    RecalculateSplineSlope(one, 0, 0.0f);
    EXPECT_EQ(one.GetKey(0).inSlope, 3.0f);
}

TEST(CurveEditing, LoopSlopesAcrossTheSeam)
{
    // Keys 0 and 2 share value 0 on either side of the seam; around each key the values rise and
    // fall by 1 over 1 s, so every slope, starting at 9, comes out 0.
    AnimationCurve curve = MakeCurve({{0, 0, 9, 9}, {1, 1, 9, 9}, {2, 0, 9, 9}});
    for (int key = 0; key < 3; ++key)
    {
        RecalculateSplineSlopeLoop(curve, key, 0.0f);
        EXPECT_EQ(curve.GetKey(key).inSlope, 0.0f) << key;
        EXPECT_EQ(curve.GetKey(key).outSlope, 0.0f) << key;
    }
    // The segment on the far side of the seam gives the duration: (2 - 1) / 1 in, (1 - 2) / 2 out.
    AnimationCurve uneven = MakeCurve({{0, 2, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 2, 0, 0}});
    RecalculateSplineSlopeLoop(uneven, 0, 0.0f);
    EXPECT_FLOAT_EQ(uneven.GetKey(0).outSlope, 0.5f * 1.0f + 0.5f * -0.5f);
}

TEST(CurveEditing, AddKeySmoothTangentsSmoothsTheKeyAndItsNeighbours)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {3, 5, 0, 0}});
    // Adding (1, 1) between (0, 0) and (3, 5) returns index 1 and smooths three keys: key 0 gets
    // the first segment's slope 1, the new key the mean of 1 and 4 / 2, and the last key 2.
    EXPECT_EQ(AddKeySmoothTangents(curve, 1, 1), 1);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 1.5f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, 2.0f);
    const AnimationCurve before = curve;
    // A second key at a time already taken returns -1 and leaves every key unchanged byte for
    // byte.
    EXPECT_EQ(AddKeySmoothTangents(curve, 1, 7), -1);
    EXPECT_EQ(std::memcmp(curve.m_Curve.data(), before.m_Curve.data(), 3 * sizeof(KeyframeTpl<float>)), 0);
    AnimationCurve empty;
    // In an empty curve the key lands at index 0 with no neighbour to give it a slope.
    EXPECT_EQ(AddKeySmoothTangents(empty, 2, 3), 0);
    EXPECT_EQ(empty.GetKey(0).outSlope, 0.0f);
}

TEST(CurveEditing, MovedKeysKeepTheirTimeNearAnotherKey)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}});
    // The target 2.000005 is that close to the key at 2, so the key keeps its time 1 and its index
    // but takes the new value and slopes.
    EXPECT_EQ(MoveCurveKey(curve, 1, {2.000005f, 7, 3, 4}), 1);
    EXPECT_EQ(Times(curve), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(curve.GetKey(1).value, 7.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 4.0f);
    // Moved to 5, the key sorts past the others, and the returned index follows it to 2.
    EXPECT_EQ(MoveCurveKey(curve, 0, {5, 8, 0, 0}), 2);
    EXPECT_EQ(Times(curve), (std::vector<float>{1, 2, 5}));
    // Onto a taken time exactly: the key stays where it was, with the new value.
    EXPECT_EQ(MoveCurveKey(curve, 0, {2.0f, 8, 0, 0}), 0);
    EXPECT_EQ(Times(curve), (std::vector<float>{1, 2, 5}));
    EXPECT_EQ(curve.GetKey(0).value, 8.0f);
}

TEST(CurveEditing, ALoopingFrameRepeatsKeyZeroAndMatchesItsSlope)
{
    AnimationCurve curve = MakeCurve({{0, 1, 0, 0}, {1, 3, 0, 0}, {1.5f, 3, 0, 0}});
    // Frame 60 at 30 frames per second puts the repeat of key 0 at 2 s.
    AddLoopingFrame(curve, 60, 30.0f);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(3).time, 2.0f);
    EXPECT_EQ(curve.GetKey(3).value, 1.0f);
    EXPECT_NE(curve.GetKey(0).outSlope, 0.0f);
    // The first key and its repeat get matching slopes, in to out and out to in, and the slope
    // must not be zero.
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, curve.GetKey(3).inSlope);
    EXPECT_FLOAT_EQ(curve.GetKey(0).inSlope, curve.GetKey(3).outSlope);
    AnimationCurve one = MakeCurve({{0, 1, 0, 0}});
    // A curve of one key gets no looping frame.
    AddLoopingFrame(one, 60, 30.0f);
    EXPECT_EQ(one.GetKeyCount(), 1);
}

TEST(CurveEditing, QuaternionContinuityKeepsNeighboursInOneHemisphere)
{
    const Quaternionf q(0.5f, -0.5f, 0.5f, 0.5f);
    AnimationCurveQuat curve;
    // q, -q, q; continuity must turn every key to q, the sign of its neighbours, and every
    // out-slope must come out zero.
    const Quaternionf values[] = {q, -q, q};
    for (int k = 0; k < 3; ++k)
    {
        KeyframeTpl<Quaternionf> key;
        key.time = static_cast<float>(k);
        key.value = values[k];
        curve.AddKey(key);
    }
    EnsureQuaternionContinuity(curve);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(curve.GetKey(k).value, q) << k;
        EXPECT_EQ(curve.GetKey(k).outSlope, Quaternionf(0, 0, 0, 0)) << k;
    }
    curve.m_Curve[2].value = -q;
    // With the last key flipped, the loop-frame version makes it match the sign of key 0.
    EnsureQuaternionContinuityLoopFrame(curve);
    EXPECT_EQ(curve.GetKey(2).value, q);
}

TEST(CurveEditing, InbetweenKeysKeepTheSegmentsShape)
{
    const KeyframeTpl<float> lhs{0, 0, 0, 2};
    const KeyframeTpl<float> rhs{2, 4, 1, 0};
    AnimationCurve curve = MakeCurve({lhs, rhs});
    // The middle key's value must equal the original segment at 0.5, and splitting there must keep
    // the curve within 1e-5 at the sampled times.
    const KeyframeTpl<float> middle = CalculateInbetweenKey(lhs, rhs, 0.5f);
    EXPECT_FLOAT_EQ(middle.value, curve.EvaluateWithoutCache(0.5f));
    AnimationCurve split = curve;
    split.AddKey(middle);
    for (float t : {0.25f, 1.0f, 1.75f})
        EXPECT_NEAR(split.Evaluate(t), curve.Evaluate(t), 1e-5f) << t;

    // Before lhs the key is flat at lhs's value; after rhs it takes rhs's value with a flat
    // out-slope.
    const KeyframeTpl<float> before = CalculateInbetweenKey(lhs, rhs, -1.0f);
    EXPECT_EQ(before.time, -1.0f);
    EXPECT_EQ(before.value, 0.0f);
    EXPECT_EQ(before.inSlope, 0.0f);
    EXPECT_EQ(before.outSlope, 0.0f);
    const KeyframeTpl<float> after = CalculateInbetweenKey(lhs, rhs, 3.0f);
    EXPECT_EQ(after.value, 4.0f);
    EXPECT_EQ(after.outSlope, 0.0f);
    // Keys 1e-8 apart: the expected out-slope is finite and far below the 1e8 a straight line
    // between the two values would give.
    const KeyframeTpl<float> tiny = CalculateInbetweenKey(KeyframeTpl<float>{0, 0, 0, 1}, KeyframeTpl<float>{1e-8f, 1, 1, 0}, 0.5e-8f);
    EXPECT_EQ(tiny.outSlope, 5729578.0f);
}

TEST(CurveEditing, ACutKeepsTheFramesAndStartsAtZero)
{
    AnimationCurve curve = MakeCurve({{0, 0, 1, 1}, {1, 2, 1, 1}, {2, 5, 0, 0}});
    const KeyframeTpl<float> computed = CalculateInbetweenKey(curve, 0.5f);
    // Frames 5 to 20 at 10 per second are 0.5 s to 2 s; the keys shift back by 0.5 s, and the
    // start, which falls between keys, becomes an inbetween key.
    ClipAnimationCurve(curve, 5, 20, 10.0f);
    ASSERT_EQ(Times(curve), (std::vector<float>{0, 0.5f, 1.5f}));
    EXPECT_EQ(curve.GetKey(0).value, computed.value);
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
    EXPECT_EQ(curve.GetKey(2).value, 5.0f);

    // Frames outside the keys clamp to them; an end between keys is computed.
    AnimationCurve wide = MakeCurve({{0, 0, 1, 1}, {1, 2, 1, 1}, {2, 5, 0, 0}});
    // -4 s clamps to the key at 0, so no shift is applied, and 1.5 s adds a computed end key.
    ClipAnimationCurve(wide, -40, 15, 10.0f);
    EXPECT_EQ(Times(wide), (std::vector<float>{0, 1, 1.5f}));

    AnimationCurve same = MakeCurve({{0, 0, 1, 1}, {1, 2, 1, 1}});
    // Frames 30 to 40 lie past both keys, so both ends clamp to the same time and the cut is
    // empty.
    ClipAnimationCurve(same, 30, 40, 10.0f);
    EXPECT_EQ(same.GetKeyCount(), 0);
    AnimationCurve one = MakeCurve({{0, 0, 1, 1}});
    // A single key gives a cut of zero length, which is emptied as well.
    ClipAnimationCurve(one, 0, 10, 10.0f);
    EXPECT_EQ(one.GetKeyCount(), 0);
    // No sample rate: every key lies on frame 0.
    AnimationCurve still = MakeCurve({{0, 0, 1, 1}, {1, 2, 1, 1}});
    ClipAnimationCurve(still, 0, 10, 0.0f);
    EXPECT_EQ(still.GetKeyCount(), 0);
}

TEST(CurveEditing, FrameSearchesFindTheKeysBesideAFrame)
{
    const AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}});
    // Frame 5 at 10 per second is 0.5 s: the first key at or after it is 1 and the last at or
    // before it is 0. At 1 s both searches find key 1. At 3 s, past the end, only the last-frame
    // search finds a key.
    EXPECT_EQ(curve.FindFirstFrame(5, 10.0f), 1);
    EXPECT_EQ(curve.FindLastFrame(5, 10.0f), 0);
    EXPECT_EQ(curve.FindFirstFrame(10, 10.0f), 1);
    EXPECT_EQ(curve.FindLastFrame(10, 10.0f), 1);
    EXPECT_EQ(curve.FindFirstFrame(30, 10.0f), -1);
    EXPECT_EQ(curve.FindLastFrame(30, 10.0f), 2);
}

TEST(CurveEditing, AFloatCurveMergesIntoOneComponent)
{
    const AnimationCurve source = MakeCurve({{0, 2, 0.5f, 0.5f}});
    AnimationCurveVec3 vector;
    // Component 1 of an empty Vector3 curve: the key's value and slopes fill y, and x and z stay
    // 0.
    CombineCurve(source, 1, vector);
    ASSERT_EQ(vector.GetKeyCount(), 1);
    EXPECT_EQ(vector.GetKey(0).time, 0.0f);
    EXPECT_EQ(vector.GetKey(0).value, Vector3f(0, 2, 0));
    EXPECT_EQ(vector.GetKey(0).inSlope, Vector3f(0, 0.5f, 0));
    EXPECT_EQ(vector.GetKey(0).outSlope, Vector3f(0, 0.5f, 0));

    // Source keys add destination keys unless one lies within 0.002 s.
    AnimationCurveVec3 path;
    KeyframeTpl<Vector3f> key;
    key.value = Vector3f(1, 1, 1);
    path.AddKey(key);
    key.time = 2.0f;
    key.value = Vector3f(3, 3, 3);
    path.AddKey(key);
    const AnimationCurve height = MakeCurve({{0.001f, 7, 0, 0}, {1, 8, 0, 0}, {3, 9, 0, 0}});
    // Height keys at 0.001, 1 and 3 against path keys at 0 and 2: the first merges into the key at
    // 0, and keys at 1 and 3 are added, four keys in all.
    CombineCurve(height, 2, path);
    ASSERT_EQ(path.GetKeyCount(), 4);
    EXPECT_EQ(path.GetKey(1).time, 1.0f);
    // With flat slopes, the path's x between (0, 1) and (2, 3) is 2 at the midpoint.
    EXPECT_FLOAT_EQ(path.GetKey(1).value.x, 2.0f);
    EXPECT_EQ(path.GetKey(0).value.z, 7.0f);
    EXPECT_EQ(path.GetKey(1).value.z, 8.0f);
    // The path's existing key at 2 takes the height curve evaluated there.
    EXPECT_FLOAT_EQ(path.GetKey(2).value.z, height.EvaluateWithoutCache(2.0f));
    // Beyond the destination's keys the added key continues its end value flat.
    EXPECT_EQ(path.GetKey(3).time, 3.0f);
    EXPECT_EQ(path.GetKey(3).value.x, 3.0f);
    EXPECT_EQ(path.GetKey(3).outSlope.x, 0.0f);
    EXPECT_EQ(path.GetKey(3).value.z, 9.0f);

    AnimationCurveQuat rotation;
    CombineCurve(source, 3, rotation);
    // Component 3 fills the fourth constructor argument of the quaternion.
    EXPECT_EQ(rotation.GetKey(0).value, Quaternionf(0, 0, 0, 2));
}
} // namespace
