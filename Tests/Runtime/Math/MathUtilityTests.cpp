/*
 * Tests scalar conversions and small math types. SaturatingCast is checked to truncate toward zero
 * and clamp to the target range, and FloorfToInt is compared with std::floor. The remaining tests
 * cover color conversion between byte and float forms, Rect clamping, Viewport defaults and
 * properties of Perlin noise. Table-driven checks stream the input into the failure message.
 */
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Math/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(SaturatingCast, TruncatesInRangeAndStopsAtTheEnds)
{
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    const struct
    {
        double value;
        int expected;
    } cases[] = {
        {2.9, 2},           {-2.9, -2},          {0.0, 0},           {nan, 0},
        {1e30, INT32_MAX},  {-1e30, INT32_MIN},  {infinity, INT32_MAX}, {-infinity, INT32_MIN},
        {2147483647.0, INT32_MAX}, {2147483648.0, INT32_MAX}, {-2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingCast(c.value), c.expected) << c.value;
    EXPECT_EQ(SaturatingCast<int16_t>(40000.0), INT16_MAX);
    EXPECT_EQ(SaturatingCast<uint8_t>(-3.0), 0);
    EXPECT_EQ(SaturatingCast<int64_t>(1e300), INT64_MAX);
}

TEST(FloorfToInt, MatchesFloorAcrossSignsAndWholeNumbers)
{
    const struct
    {
        float value;
        int expected;
    } cases[] = {
        {2.5F, 2},   {-2.5F, -3},   {-3.0F, -3},       {0.3F, 0},          {-0.5F, -1},
        {-0.25F, -1}, {0.0F, 0},    {-0.0F, 0},        {1.0F, 1},          {-1.0F, -1},
        {16777216.0F, 16777216},    {-8388607.5F, -8388608}, {123456.75F, 123456}, {-1e-30F, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloorfToInt(c.value), c.expected) << c.value;

    // Stepping by 0.37 from -100 gives about 540 values, so most of the inputs are not whole
    // numbers.
    for (float f = -100.0F; f < 100.0F; f += 0.37F)
        EXPECT_EQ(FloorfToInt(f), static_cast<int>(std::floor(f))) << f;
}

TEST(Color, ConversionsBetweenBytesAndFloats)
{
    // Converts bytes to floats by dividing by 255: 128 / 255 = 0.50196.
    const ColorRGBAf converted = ColorRGBA32(255, 0, 128, 255);
    EXPECT_EQ(converted.r, 1.0F);
    EXPECT_EQ(converted.g, 0.0F);
    EXPECT_NEAR(converted.b, 0.50196F, 1e-5F);
    EXPECT_EQ(converted.a, 1.0F);

    ColorRGBA32 bytes;
    // Out-of-range floats clamp to 0 and 255. 0.5 * 255 = 127.5 becomes 128 and 0.999 * 255 =
    // 254.7 becomes 255, so in-range values are rounded rather than truncated.
    bytes.Set(ColorRGBAf(-1.0F, 2.0F, 0.5F, 0.999F));
    EXPECT_EQ(bytes, ColorRGBA32(0, 255, 128, 255));

    // Lerp does not clamp t, so t = 2 gives twice the second color.
    const ColorRGBAf mid = Lerp(ColorRGBAf(0, 0, 0, 0), ColorRGBAf(1, 2, 3, 4), 2.0F);
    EXPECT_EQ(mid, ColorRGBAf(2, 4, 6, 8));
}

TEST(Rect, ClampIntersectsAndNeverGoesNegative)
{
    Rectf inside(10, 10, 100, 100);
    // The rect spans 10 to 110 and is clamped into 0 to 50 across and 0 to 60 down, leaving a
    // width of 40 and a height of 50.
    inside.Clamp(Rectf(0, 0, 50, 60));
    EXPECT_EQ(inside, Rectf(10, 10, 40, 50));

    Rectf outside(100, 100, 10, 10);
    // With no overlap, the size becomes 0 instead of negative.
    outside.Clamp(Rectf(0, 0, 50, 50));
    EXPECT_EQ(outside.width, 0);
    EXPECT_EQ(outside.height, 0);

    EXPECT_EQ(Rectf(), Rectf(0, 0, 0, 0));
}

TEST(Viewport, Defaults)
{
    const Viewport viewport;
    EXPECT_EQ(viewport.orthographicSize, 100.0F);
    EXPECT_EQ(viewport.nearClip, 0.1F);
    EXPECT_EQ(viewport.farClip, 1000.0F);
    EXPECT_EQ(viewport.fieldOfView, 47.0F);
    EXPECT_EQ(viewport.aspect, 1.0F);
    EXPECT_FALSE(viewport.orthographic);
}

TEST(PerlinNoise, ZeroOnTheLatticeAndMirrored)
{
    // The noise is zero at every integer point tested, from x = -3 to 297 in steps of 7.
    for (int x = -3; x <= 300; x += 7)
        for (int y = -2; y <= 5; ++y)
            EXPECT_EQ(PerlinNoise::Noise(static_cast<float>(x), static_cast<float>(y)), 0.0F);

    bool varies = false;
    for (float x = 0.1F; x < 5.0F; x += 0.3F)
    {
        const float value = PerlinNoise::Noise(x, 1.7F);
        // Flipping the sign of either coordinate gives the same value.
        EXPECT_EQ(value, PerlinNoise::Noise(-x, 1.7F));
        EXPECT_EQ(value, PerlinNoise::Noise(x, -1.7F));
        EXPECT_LE(std::fabs(value), 1.0F);
        varies = varies || value != 0.0F;
        // NoiseNormalized must equal (value + 0.69) / 1.483 exactly, computed the same way.
        EXPECT_EQ(PerlinNoise::NoiseNormalized(x, 1.7F), (value + 0.69F) / 1.483F);
    }
    EXPECT_TRUE(varies);
}
} // namespace
