/*
 * Checks the stored byte form of animation curves: a key count, the keys' raw fields, then the two
 * infinity codes. The form is matched against a hand-written stream and read back in both native
 * and word-swapped byte order. A read replaces any existing keys and empties the evaluation cache.
 * Stored key order and codes are taken without checks.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Every 32-bit word of a stream in the other byte order.
std::vector<uint8_t> SwapWords(std::vector<uint8_t> bytes)
{
    // Reverses each whole 4-byte group in place. Every field in these streams is 32 bits, so this
    // gives the other byte order; a trailing partial group would be left as it is.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
    return bytes;
}

// Keys (0, 1, 0, 0) and (1, 2, 0, 0), both codes clamp, written out by hand.
const std::vector<uint8_t> kTwoKeys = Hex({
    0x02, 0x00, 0x00, 0x00,                                                 // key count
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, // time 0, value 1, inSlope 0
    0x00, 0x00, 0x00, 0x00,                                                 // outSlope 0
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, // time 1, value 2, inSlope 0
    0x00, 0x00, 0x00, 0x00,                                                 // outSlope 0
    0x02, 0x00, 0x00, 0x00,                                                 // pre-infinity: clamp
    0x02, 0x00, 0x00, 0x00,                                                 // post-infinity: clamp
});

TEST(AnimationCurveStoredForm, AFloatCurveIsItsCountItsKeysAndItsTwoCodes)
{
    AnimationCurve curve = MakeCurve({{0, 1, 0, 0}, {1, 2, 0, 0}});
    EXPECT_EQ(WriteStream(curve), kTwoKeys);

    AnimationCurve read;
    // The target starts with a post-infinity setting and a filled cache, so the read is seen to
    // overwrite both.
    read.SetPostInfinity(2);
    read.Evaluate(0.5f);
    // The read consumes 44 bytes: 4 for the count, 16 for each of the two keys and 4 for each
    // code.
    EXPECT_EQ(ReadStream<false>(kTwoKeys, read), 44);
    ASSERT_EQ(read.GetKeyCount(), 2);
    EXPECT_EQ(read.GetKey(1).time, 1.0f);
    EXPECT_EQ(read.GetKey(1).value, 2.0f);
    EXPECT_EQ(read.m_PreInfinity, 2);
    EXPECT_EQ(read.m_PostInfinity, 2);
    // An infinite cache time means the cache is empty, so the read discarded the segment that
    // Evaluate cached.
    EXPECT_EQ(read.GetCache().time, std::numeric_limits<float>::infinity());

    AnimationCurve swapped;
    swapped.Evaluate(0.5f);
    EXPECT_EQ(ReadStream<true>(SwapWords(kTwoKeys), swapped), 44);
    EXPECT_EQ(swapped.m_Curve.size(), 2u);
    // The 32 bytes are the two 16-byte keys, so the swapped read matches the native one bit for
    // bit.
    EXPECT_EQ(std::memcmp(swapped.m_Curve.data(), read.m_Curve.data(), 32), 0);
    EXPECT_EQ(swapped.m_PostInfinity, 2);
}

template<class T>
class AnimationCurveStoredKinds : public testing::Test
{
};
using CurveValueTypes = testing::Types<float, Vector3f, Quaternionf>;
TYPED_TEST_SUITE(AnimationCurveStoredKinds, CurveValueTypes);

TYPED_TEST(AnimationCurveStoredKinds, KeysTakeSixteenFortyOrFiftyTwoBytesAndReadBackInBothByteOrders)
{
    using Curve = AnimationCurveTpl<TypeParam>;
    constexpr int kComponents = CurveValue<TypeParam>::kComponents;
    Curve curve = MakeSampleCurve<TypeParam>(3, 0.0f);
    curve.m_PreInfinity = 0;
    curve.m_PostInfinity = 1;
    const std::vector<uint8_t> bytes = WriteStream(curve);
    // Each key stores its time, then value, inSlope and outSlope with k components at 4 bytes
    // each. For Vector3f that is 4 + 3 × (4 + 36) + 8 = 132 bytes.
    EXPECT_EQ(bytes.size(), 4u + 3u * (4u + 12u * kComponents) + 8u);
    // The in-memory key has exactly its stored size, with no padding, which lets the check below
    // compare whole keys with memcmp.
    EXPECT_EQ(sizeof(KeyframeTpl<TypeParam>), kComponents == 1 ? 16u : kComponents == 3 ? 40u : 52u);

    for (bool swap : {false, true})
    {
        Curve read;
        // Five stale keys and a filled cache show that the read replaces them rather than
        // appending to them.
        read.m_Curve.resize(5);
        read.Evaluate(0.2f);
        if (swap)
            ReadStream<true>(SwapWords(bytes), read);
        else
            ReadStream<false>(bytes, read);
        ASSERT_EQ(read.GetKeyCount(), 3) << swap;
        EXPECT_EQ(std::memcmp(read.m_Curve.data(), curve.m_Curve.data(), 3 * sizeof(KeyframeTpl<TypeParam>)), 0);
        EXPECT_EQ(read.m_PreInfinity, 0);
        EXPECT_EQ(read.m_PostInfinity, 1);
        EXPECT_EQ(read.GetCache().time, std::numeric_limits<float>::infinity());
    }
}

TEST(AnimationCurveStoredForm, StoredKeysAndCodesAreTakenAsTheyAre)
{
    // Keys out of time order and an out-of-range code both go in unchanged.
    AnimationCurve unsorted = MakeCurve({{2, 1, 0, 0}, {1, 2, 0, 0}});
    unsorted.m_PreInfinity = 7;
    AnimationCurve read;
    ReadStream<false>(WriteStream(unsorted), read);
    ASSERT_EQ(read.GetKeyCount(), 2);
    EXPECT_EQ(read.GetKey(0).time, 2.0f);
    EXPECT_EQ(read.m_PreInfinity, 7);
    // Code 7 stays as stored, and its script mode reads as 8, as code 2 does in the mapping test.
    EXPECT_EQ(read.GetPreInfinity(), 8);
}
} // namespace
