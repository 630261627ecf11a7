/*
 * Unit tests for AnimationCurve evaluation and its one-segment cache. They cover the empty curve,
 * the mapping between script wrap modes and stored codes, and key insertion. They also cover
 * Hermite segments, clamping, repeating and ping-pong outside the keys, infinite slopes,
 * FindIndex's walk and binary search, and cache invalidation. The rest covers degenerate curves
 * and the Repeat and FrameOfTime helpers. Most tests compare the cached Evaluate with
 * EvaluateWithoutCache, or inspect the cache's time, timeEnd, index and coefficients.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, ANewCurveHasAnEmptyRangeAndClampsBothWays)
{
    const AnimationCurve curve;
    // With no keys the range runs from +infinity down to -infinity, so it contains no time.
    EXPECT_EQ(curve.GetRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.GetPlayableRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.GetPreInfinity(), 8);
    EXPECT_EQ(curve.GetPostInfinity(), 8);
    // An infinite cache time marks the cache as empty.
    EXPECT_EQ(curve.GetCache().time, kInf);
    EXPECT_EQ(curve.GetCache().index, 0);
}

TEST(AnimationCurve, ScriptWrapModesMapToStoredCodesAndBack)
{
    struct Case
    {
        int set;
        int32_t stored;
        int read;
    };
    // Mode 2 stores 1 and mode 4 stores 0, while 1, 0 and 8 all store 2, which reads back as 8. So
    // 2, 4 and 8 come back unchanged, while 0 and 1 come back as 8.
    const Case cases[] = {{2, 1, 2}, {4, 0, 4}, {1, 2, 8}, {0, 2, 8}, {8, 2, 8}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPostInfinity(c.set);
        curve.SetPreInfinity(c.set);
        EXPECT_EQ(curve.m_PostInfinity, c.stored) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.read) << c.set;
        EXPECT_EQ(curve.m_PreInfinity, c.stored) << c.set;
        EXPECT_EQ(curve.GetPreInfinity(), c.read) << c.set;
    }
}

TEST(AnimationCurve, AddKeyRefusesATakenTimeAndReturnsTheIndexOfAnInsertedOne)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {2, 2, 0, 0}});
    // A key at an existing time is refused with -1, and the old value stays in place.
    EXPECT_EQ(curve.AddKey({2, 9, 0, 0}), -1);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
    // Inserted keys land in time order, and the return value is their index: 1 between times 0 and
    // 2, and 0 before everything.
    EXPECT_EQ(curve.AddKey({1, 5, 0, 0}), 1);
    EXPECT_EQ(curve.GetKey(1).value, 5.0f);
    EXPECT_EQ(curve.AddKey({-1, 5, 0, 0}), 0);
}

TEST(AnimationCurve, HermiteSegmentsFollowTheirSlopes)
{
    const AnimationCurve flat = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // With zero tangents the Hermite midpoint is the average of the end values: (0 + 1) / 2.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(flat.EvaluateWithoutCache(0.5f), 0.5f);
    // Tangents of 1 equal the chord's slope, so the segment is the line y = t.
    const AnimationCurve line = MakeCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    for (float t = 0.0f; t <= 1.0f; t += 0.125f)
    {
        EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
        EXPECT_NEAR(line.EvaluateWithoutCache(t), t, 1e-6f) << t;
    }
}

TEST(AnimationCurve, ClampHoldsTheEndValuesAndCachesTheSpanAfterTheEnd)
{
    const AnimationCurve curve = MakeCurve({{0, 2, 0, 0}, {1, 5, 0, 0}});
    EXPECT_EQ(curve.Evaluate(-10.0f), 2.0f);
    // Before the first key the cache holds a span that ends at key 0's time, 0.
    EXPECT_EQ(curve.GetCache().time, -1010.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f);
    EXPECT_EQ(curve.Evaluate(10.0f), 5.0f);
    // After the last key the cache holds the span from key 1's time to +infinity.
    EXPECT_EQ(curve.GetCache().time, 1.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, kInf);
    // Served from that span: a segment search would have moved the cache's index.
    const auto before = curve.GetCache();
    EXPECT_EQ(curve.Evaluate(20.0f), 5.0f);
    EXPECT_EQ(curve.GetCache().time, before.time);
    EXPECT_EQ(curve.GetCache().timeEnd, before.timeEnd);
    // Infinite times still give the end values.
    EXPECT_EQ(curve.Evaluate(-kInf), 2.0f);
    EXPECT_EQ(curve.Evaluate(kInf), 5.0f);
}

TEST(AnimationCurve, RepeatCachesTheSegmentShiftedIntoTheRepetition)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 3}, {2, 4, -1, 0}});
    curve.SetPostInfinity(2);
    // Repeat (mode 2) maps 5 into the 2 s curve as 5 − 2 × 2 = 1.
    const float atOne = curve.EvaluateWithoutCache(1.0f);
    EXPECT_EQ(curve.Evaluate(5.0f), atOne);
    // The cached segment is shifted by the same 4 s and runs from 4 to 6, so 5.5 reuses it and
    // matches 1.5.
    EXPECT_EQ(curve.GetCache().time, 4.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 6.0f);
    const float atFiveAndAHalf = curve.Evaluate(5.5f);
    EXPECT_EQ(curve.GetCache().time, 4.0f);
    EXPECT_NEAR(atFiveAndAHalf, curve.EvaluateWithoutCache(1.5f), 1e-5f);
    // Before the first key the pre-infinity still clamps.
    EXPECT_EQ(curve.Evaluate(-3.0f), 0.0f);
    // Repeating after the end opens only the upper end of the playable range.
    EXPECT_EQ(curve.GetPlayableRange(), std::make_pair(0.0f, kInf));
}

TEST(AnimationCurve, PingPongMirrorsWithoutTouchingTheCache)
{
    AnimationCurve curve = MakeCurve({{0, 1, 0, 3}, {2, 4, -1, 0}});
    curve.SetPostInfinity(4);
    curve.Evaluate(0.5f);
    const auto before = curve.GetCache();
    // Ping-pong (mode 4) mirrors 3 back to 2 − (3 − 2) = 1, and mirrors 4 to 0, whose value is 1.
    EXPECT_NEAR(curve.Evaluate(3.0f), curve.EvaluateWithoutCache(1.0f), 1e-6f);
    EXPECT_NEAR(curve.Evaluate(3.0f), curve.Evaluate(1.0f), 1e-5f);
    curve.Evaluate(0.5f);
    EXPECT_EQ(curve.Evaluate(4.0f), 1.0f);
    // The mirrored evaluations leave the cache exactly as the evaluation at 0.5 set it.
    EXPECT_EQ(curve.GetCache().time, before.time);
    EXPECT_EQ(curve.GetCache().timeEnd, before.timeEnd);
    EXPECT_EQ(curve.GetCache().index, before.index);
    EXPECT_EQ(curve.GetPlayableRange(), std::make_pair(0.0f, kInf));
}

TEST(AnimationCurve, PositiveInfiniteSlopesStepAndNegativeOnesDoNot)
{
    // A +infinity out tangent on the left key makes the whole segment hold the right key's value.
    // A +infinity in tangent on the right key makes it hold the left key's value.
    const AnimationCurve holdsRight = MakeCurve({{0, 1, 0, kInf}, {1, 3, 0, 0}});
    const AnimationCurve holdsLeft = MakeCurve({{0, 1, 0, 0}, {1, 3, kInf, 0}});
    for (float t : {0.01f, 0.5f, 0.99f})
    {
        EXPECT_EQ(holdsRight.Evaluate(t), 3.0f) << t;
        EXPECT_EQ(holdsRight.EvaluateWithoutCache(t), 3.0f) << t;
        EXPECT_EQ(holdsLeft.Evaluate(t), 1.0f) << t;
        EXPECT_EQ(holdsLeft.EvaluateWithoutCache(t), 1.0f) << t;
    }
    const AnimationCurve negative = MakeCurve({{0, 1, 0, -kInf}, {1, 3, 0, 0}});
    // Negative infinity gets no such treatment and gives a non-finite value.
    EXPECT_FALSE(std::isfinite(negative.Evaluate(0.5f)));

    // Per component on vector curves.
    AnimationCurveVec3 vector;
    KeyframeTpl<Vector3f> keys[2];
    keys[0].value = Vector3f(1, 1, 1);
    keys[0].outSlope = Vector3f(kInf, 0, 0);
    keys[1].time = 1;
    keys[1].value = Vector3f(3, 3, 3);
    vector.Assign(keys, keys + 2);
    const Vector3f middle = vector.Evaluate(0.5f);
    // Only x has the infinite slope and steps to 3, while y interpolates normally to the midpoint
    // 2.
    EXPECT_EQ(middle.x, 3.0f);
    EXPECT_FLOAT_EQ(middle.y, 2.0f);
}

TEST(AnimationCurve, KeysCloserThanTheLeastSegmentAreCachedAsThatLong)
{
    const AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {0.00002f, 1, 0, 0}});
    curve.Evaluate(0.00001f);
    const auto& cache = curve.GetCache();
    // The cached span still ends at the real key time, 0.00002.
    EXPECT_EQ(cache.timeEnd, 0.00002f);
    // The quadratic term of a flat segment of length 0.0001 rising by 1.
    EXPECT_FLOAT_EQ(cache.coeff[1], 3.0f / (0.0001f * 0.0001f));
}

TEST(AnimationCurve, SearchesWalkFromTheCachedSegmentAndFallBackToBinarySearch)
{
    AnimationCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.AddKey({static_cast<float>(i), static_cast<float>(i * i), 0, 0});
    AnimationCurve::Cache cache;
    cache.index = 2;
    // From cached index 2 the walk goes forward to segment 4 and then 7. From index 6 it walks
    // back to 3 and then 0.
    EXPECT_EQ(curve.FindIndex(cache, 4.5f), 4);
    EXPECT_EQ(curve.FindIndex(cache, 7.5f), 7);
    cache.index = 6;
    EXPECT_EQ(curve.FindIndex(cache, 3.5f), 3);
    EXPECT_EQ(curve.FindIndex(cache, 0.5f), 0);
    // A time on a later key selects the segment that starts there on the walk.
    cache.index = 2;
    EXPECT_EQ(curve.FindIndex(cache, 3.0f), 3);
    cache.index = -1;
    // Index -1 forces the binary search. It puts time 3 in the segment that ends at key 3, and
    // clamps far times to the first and last segments, 0 and 8.
    EXPECT_EQ(curve.FindIndex(cache, 3.0f), 2);
    EXPECT_EQ(curve.FindIndex(cache, 100.0f), 8);
    EXPECT_EQ(curve.FindIndex(cache, -100.0f), 0);
    // Without a cache, times exactly on the first or last key give -1, and 8.5 lies in the last
    // segment, 8.
    EXPECT_EQ(curve.FindIndex(0.0f), -1);
    EXPECT_EQ(curve.FindIndex(9.0f), -1);
    EXPECT_EQ(curve.FindIndex(8.5f), 8);
}

TEST(AnimationCurve, PlayableRangeFollowsTheClampingEnds)
{
    AnimationCurve curve = MakeCurve({{1, 0, 0, 0}, {3, 1, 0, 0}});
    // With both ends clamped, the playable range is the keys' range. Repeat then opens the upper
    // end and ping-pong the lower end.
    EXPECT_EQ(curve.GetPlayableRange(), std::make_pair(1.0f, 3.0f));
    curve.SetPostInfinity(2);
    EXPECT_EQ(curve.GetPlayableRange(), std::make_pair(1.0f, kInf));
    curve.SetPreInfinity(4);
    EXPECT_EQ(curve.GetPlayableRange(), std::make_pair(-kInf, kInf));
}

TEST(AnimationCurve, ChangesEmptyTheCacheAndCopiesKeepIt)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    curve.Evaluate(0.5f);
    const AnimationCurve copy = curve;
    // A copy keeps the cached segment, whose start is 0.
    EXPECT_EQ(copy.GetCache().time, 0.0f);
    // Changing a wrap mode, adding a key and removing keys each empty the cache.
    curve.SetPreInfinity(2);
    EXPECT_EQ(curve.GetCache().time, kInf);
    curve.Evaluate(0.5f);
    curve.AddKey({2, 0, 0, 0});
    EXPECT_EQ(curve.GetCache().time, kInf);
    curve.Evaluate(0.5f);
    curve.RemoveKeys(curve.m_Curve.begin(), curve.m_Curve.begin() + 1);
    EXPECT_EQ(curve.GetCache().time, kInf);
}

// Mends: curves without a segment and spans of zero length evaluate to a key's value, never to a
// value a float-to-int conversion made up.
TEST(AnimationCurve, CurvesWithoutASegmentAndZeroSpansGiveAKeysValue)
{
    // For each mode, no keys evaluate to 0 and one key to its value, 7. Two keys at the same time
    // give the first key's value without the cache, and some finite value with it.
    for (int mode : {2, 4, 8})
    {
        AnimationCurve none;
        none.SetPreInfinity(mode);
        none.SetPostInfinity(mode);
        AnimationCurve one = none;
        one.AddKey({3, 7, 1, 1});
        AnimationCurve same = one;
        same.m_Curve.push_back({3, 9, 1, 1});
        for (float t : {-kInf, -5.0f, 3.0f, 4.0f, 1e30f, kInf})
        {
            EXPECT_EQ(none.Evaluate(t), 0.0f) << mode << " " << t;
            EXPECT_EQ(none.EvaluateWithoutCache(t), 0.0f) << mode << " " << t;
            EXPECT_EQ(one.Evaluate(t), 7.0f) << mode << " " << t;
            EXPECT_EQ(one.EvaluateWithoutCache(t), 7.0f) << mode << " " << t;
            EXPECT_EQ(same.EvaluateWithoutCache(t), 7.0f) << mode << " " << t;
            EXPECT_TRUE(std::isfinite(same.Evaluate(t))) << mode << " " << t << " " << same.Evaluate(t);
        }
    }
    // Repeat gives 0 for a zero length, an infinite time and NaN, and wraps -1 into the 360 range
    // as 359.
    EXPECT_EQ(Repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(Repeat(kInf, 2.0f), 0.0f);
    EXPECT_EQ(Repeat(std::nanf(""), 2.0f), 0.0f);
    EXPECT_EQ(Repeat(-1.0f, 360.0f), 359.0f);
    AnimationCurve repeating = MakeCurve({{0, 4, 0, 0}, {2, 8, 0, 0}});
    repeating.SetPostInfinity(2);
    // Infinity repeats to 0, and 3e12 is an exact multiple of 2, so both evaluate at the first
    // key, value 4.
    EXPECT_EQ(repeating.Evaluate(kInf), 4.0f);
    EXPECT_EQ(repeating.Evaluate(3e12f), 4.0f);
}

TEST(AnimationCurve, FramesOfTimesRoundHalvesAwayFromZeroAndSaturate)
{
    // 0.25 × 10 = 2.5 rounds away from zero to 3, and -2.5 rounds to -3; 2.4 rounds to 2.
    EXPECT_EQ(FrameOfTime(0.25f, 10.0f), 3);
    EXPECT_EQ(FrameOfTime(-0.25f, 10.0f), -3);
    EXPECT_EQ(FrameOfTime(0.24f, 10.0f), 2);
    // Infinity times 0 is NaN, which gives frame 0, and infinite products saturate at the int
    // limits.
    EXPECT_EQ(FrameOfTime(kInf, 0.0f), 0);
    EXPECT_EQ(FrameOfTime(1.0f, kInf), std::numeric_limits<int>::max());
    EXPECT_EQ(FrameOfTime(-1.0f, kInf), std::numeric_limits<int>::min());
}
} // namespace
