/*
 * Checks the linear congruential generator Rand and the helpers built on it. The test keeps its
 * own copy of the step constants, so it can predict every draw, and it can run the step backwards.
 * GeneratorBefore uses that inverse to build a generator whose next state is chosen, which reaches
 * draws of exactly 0 and exactly 32767. With those draws the tests pin down the bounds of
 * RangedRandom for both argument orders, and the poles of the random unit vectors. The remaining
 * tests check how many draws each random-geometry helper takes.
 */
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace
{
// The state update is state × kMultiplier + kIncrement, modulo 2^32.
const uint32_t kMultiplier = 214013U;
const uint32_t kIncrement = 2531011U;

// The multiplicative inverse modulo 2^32 of an odd number (Newton's iteration doubles the correct bits).
uint32_t InverseModulo32(uint32_t a)
{
    // For odd a, a × a ≡ 1 mod 8, so the start is right in 3 bits; five steps give 3, 6, 12, 24,
    // 48 ≥ 32 bits.
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2U - a * inverse;
    return inverse;
}

// A generator whose next step lands on the given state.
Rand GeneratorBefore(uint32_t state)
{
    // This runs one step backwards: (state - kIncrement) × kMultiplier⁻¹, so the next Get advances
    // to state.
    return Rand((state - kIncrement) * InverseModulo32(kMultiplier));
}

TEST(Rand, SeedZeroDrawsThirtyEightFirst)
{
    Rand rand(0);
    // Seed 0 steps to 2531011; 2531011 >> 16 is 38, and masking with 0x7FFF keeps 38.
    EXPECT_EQ(rand.Get(), 38U);
    EXPECT_EQ(rand.GetSeed(), kIncrement);
    rand.SetSeed(0);
    // GetFloat divides the same draw by 32767, so the float range is 0..1 with both ends included.
    EXPECT_EQ(rand.GetFloat(), 38.0F / 32767.0F);
}

TEST(Rand, ASeedRepeatsItsSequence)
{
    Rand first(12345);
    Rand second(99);
    second.SetSeed(12345);
    uint32_t state = 12345;
    for (int i = 0; i < 100; ++i)
    {
        state = state * kMultiplier + kIncrement;
        // Each draw is bits 16..30 of the new state, a value from 0 to 32767.
        const uint32_t expected = (state >> 16) & 0x7FFFU;
        EXPECT_EQ(first.Get(), expected);
        EXPECT_EQ(second.Get(), expected);
    }
}

TEST(Rand, DrawsReachBothEndsOfTheUnitInterval)
{
    // 0x0000FFFF has zeros in bits 16..30, so the draw is 0; 0x7FFF0000 gives 32767, which is 1.0.
    Rand low = GeneratorBefore(0x0000FFFFU);
    EXPECT_EQ(low.GetFloat(), 0.0F);
    Rand high = GeneratorBefore(0x7FFF0000U);
    EXPECT_EQ(high.GetFloat(), 1.0F);
    // Bit 31 of the state is not part of the draw.
    Rand topBit = GeneratorBefore(0xFFFF0000U);
    // 0xFFFF0000 >> 16 is 0xFFFF, and the mask leaves 0x7FFF.
    EXPECT_EQ(topBit.Get(), 0x7FFFU);
}

TEST(RangedRandom, IntegerBoundsFollowTheirOrder)
{
    Rand rand(7);
    // Ascending bounds give min..max-1; descending bounds give max+1..min, so {5, 2} allows 3, 4
    // and 5.
    const struct
    {
        int min, max;
        std::set<int> allowed;
    } cases[] = {
        {0, 1, {0}},
        {0, 3, {0, 1, 2}},
        {5, 2, {3, 4, 5}},
        {-2, 1, {-2, -1, 0}},
        {1, -2, {1, 0, -1}},
    };
    // 200 draws are enough to expect every value of the small ranges to appear.
    for (const auto& c : cases)
    {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(RangedRandom(rand, c.min, c.max));
        EXPECT_EQ(seen, c.allowed) << c.min << ".." << c.max;
    }
}

TEST(RangedRandom, EqualBoundsTakeNoStep)
{
    Rand rand(42);
    EXPECT_EQ(RangedRandom(rand, 3, 3), 3);
    // Equal bounds return the bound without advancing the state, so the seed stays 42.
    EXPECT_EQ(RangedRandom(rand, INT_MIN, INT_MIN), INT_MIN);
    EXPECT_EQ(rand.GetSeed(), 42U);
}

TEST(RangedRandom, EqualFloatBoundsGiveTheBoundAfterOneStep)
{
    // 0.1 × (1 − t) + 0.1 × t misses 0.1 for most draws.
    Rand rand(42);
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t seed = rand.GetSeed();
        // Equal float bounds still advance the state once, but they must return the bound exactly.
        ASSERT_EQ(RangedRandom(rand, 0.1F, 0.1F), 0.1F);
        ASSERT_EQ(rand.GetSeed(), seed * kMultiplier + kIncrement);
    }
}

TEST(RangedRandom, TheWidestIntegerRangesStayInside)
{
    for (uint32_t state : {0x0000FFFFU, 0x7FFF0000U})
    {
        // The two states give the extreme draws 0 and 32767.
        Rand up = GeneratorBefore(state);
        const int r = RangedRandom(up, INT_MIN, INT_MAX);
        EXPECT_GE(r, INT_MIN);
        EXPECT_LT(r, INT_MAX);
        Rand down = GeneratorBefore(state);
        const int s = RangedRandom(down, INT_MAX, INT_MIN);
        EXPECT_GT(s, INT_MIN);
        EXPECT_LE(s, INT_MAX);
    }
    Rand last = GeneratorBefore(0x7FFF0000U);
    // A draw of 32767 across the whole int range gives INT_MIN + 32767.
    EXPECT_EQ(RangedRandom(last, INT_MIN, INT_MAX), INT_MIN + 32767);
}

TEST(RangedRandom, FloatRangeReachesBothBoundsInEitherOrder)
{
    Rand atZero = GeneratorBefore(0x0000FFFFU);
    // A zero draw gives the max bound, and a draw of one gives the min bound.
    EXPECT_EQ(RangedRandom(atZero, 0.0F, 1.0F), 1.0F) << "a zero draw gives max";
    Rand atOne = GeneratorBefore(0x7FFF0000U);
    EXPECT_EQ(RangedRandom(atOne, 0.0F, 1.0F), 0.0F) << "a draw of one gives min";
    Rand rand(3);
    for (int i = 0; i < 200; ++i)
    {
        // Reversed float bounds are accepted, and results stay between them.
        const float r = RangedRandom(rand, 4.0F, -2.0F);
        EXPECT_GE(r, -2.0F);
        EXPECT_LE(r, 4.0F);
    }
}

TEST(RandomPoints, LieOnOrInsideTheirUnitShapes)
{
    Rand rand(2024);
    for (int i = 0; i < 500; ++i)
    {
        const Vector3f onSphere = RandomUnitVector(rand);
        EXPECT_NEAR(Magnitude(onSphere), 1.0F, 1e-5F);
        EXPECT_LE(Magnitude(RandomPointInsideUnitSphere(rand)), 1.0F + 1e-6F);
        const Vector2f onCircle = RandomUnitVector2(rand);
        // SqrMagnitude and sqrt stand in for a magnitude on Vector2f.
        EXPECT_NEAR(std::sqrt(SqrMagnitude(onCircle)), 1.0F, 1e-6F);
        EXPECT_LE(std::sqrt(SqrMagnitude(RandomPointInsideUnitCircle(rand))), 1.0F + 1e-6F);
        const Quaternionf q = RandomQuaternion(rand);
        EXPECT_NEAR(Magnitude(q), 1.0F, 1e-5F);
        // The random rotation is kept in the w ≥ 0 hemisphere.
        EXPECT_GE(q.w, 0.0F);
    }
}

TEST(RandomPoints, TakeTheirDrawsInOrder)
{
    // Two draws for a unit vector, one more for the sphere's radius; one and two on the circle; four
    // for a rotation.
    const struct
    {
        const char* name;
        int draws;
        void (*draw)(Rand&);
    } cases[] = {
        {"RandomUnitVector", 2, [](Rand& r) { RandomUnitVector(r); }},
        {"RandomPointInsideUnitSphere", 3, [](Rand& r) { RandomPointInsideUnitSphere(r); }},
        {"RandomUnitVector2", 1, [](Rand& r) { RandomUnitVector2(r); }},
        {"RandomPointInsideUnitCircle", 2, [](Rand& r) { RandomPointInsideUnitCircle(r); }},
        {"RandomQuaternion", 4, [](Rand& r) { RandomQuaternion(r); }},
    };
    for (const auto& c : cases)
    {
        // Both generators start alike; after the helper and n plain Gets, equal seeds mean the
        // helper took exactly n draws.
        Rand drawn(11);
        Rand stepped(11);
        c.draw(drawn);
        for (int i = 0; i < c.draws; ++i)
            stepped.Get();
        EXPECT_EQ(drawn.GetSeed(), stepped.GetSeed()) << c.name;
    }
}

TEST(RandomPoints, ExtremeDrawsGiveThePoles)
{
    // A first draw of 0 puts z at 1, of 1 at -1, where the circle around the axis has no radius.
    Rand north = GeneratorBefore(0x0000FFFFU);
    // The pole is hit exactly: x and y must be zero, not merely small.
    const Vector3f top = RandomUnitVector(north);
    EXPECT_EQ(top.z, 1.0F);
    EXPECT_EQ(top.x, 0.0F);
    EXPECT_EQ(top.y, 0.0F);
    Rand south = GeneratorBefore(0x7FFF0000U);
    EXPECT_EQ(RandomUnitVector(south).z, -1.0F);
}
} // namespace
