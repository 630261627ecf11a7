/*
 * Checks the standard-layout fast loops that FindStandardLoop hands to the Blitter. The tests
 * cover which format pairs and modes have a loop, that conversions match the generic rule apart
 * from alpha widening, that 16-bit pixels give the same values at any word offset, that stretching
 * repeats converted pixels, and the bilinear weights of each layout. Convert writes packed values
 * low byte first into aligned stack buffers at chosen byte offsets, runs one row of the inner loop
 * at one source pixel per output pixel, and reads the results back. ScaleRGB565 goes through
 * Surface::BlitImage instead.
 */
#include "External/PixelFormat/Blitter.h"
#include "External/PixelFormat/BlitterStandard.h"
#include "External/PixelFormat/Surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace prcore;

namespace
{
constexpr PixelFormat kRGB332(8, 0xe0, 0x1c, 0x3, 0, kPixelFormatInteger);
constexpr PixelFormat kRGB565(16, 0xf800, 0x7e0, 0x1f, 0, kPixelFormatInteger);
constexpr PixelFormat kRGB888(24, 0xff0000, 0xff00, 0xff, 0, kPixelFormatInteger);
constexpr PixelFormat kARGB1555(16, 0x7c00, 0x3e0, 0x1f, 0x8000, kPixelFormatInteger);
constexpr PixelFormat kARGB4444(16, 0xf00, 0xf0, 0xf, 0xf000, kPixelFormatInteger);
constexpr PixelFormat kARGB8888(32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger);
constexpr PixelFormat kRGBA32(32, 0xff, 0xff00, 0xff0000, 0xff000000, kPixelFormatInteger);
constexpr PixelFormat kRGB24(24, 0xff, 0xff00, 0xff0000, 0, kPixelFormatInteger);
constexpr PixelFormat kIntensity8(8, 0xff, 0, kPixelFormatInteger);

const PixelFormat kStandard[] = {kRGB332, kRGB565, kRGB888, kARGB1555, kARGB4444, kARGB8888};

// Reads bytes low byte first: {0x34, 0x12} with 2 bytes gives 0x1234.
uint32_t ReadValue(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t{p[i]} << (8 * i);
    return value;
}

// The inverse of ReadValue; only the low bytes * 8 bits of value are stored.
void WriteValue(uint8_t* p, int bytes, uint32_t value)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Converts pixel values with one row of the blitter's loop; the rows start at the given byte
// offsets into word-aligned buffers.
std::vector<uint32_t> Convert(const Blitter& blitter, const std::vector<uint32_t>& pixels, int sourceOffset = 0,
                              int destinationOffset = 0)
{
    const int sourceBytes = blitter.sourceFormat.GetBytes();
    const int destinationBytes = blitter.destinationFormat.GetBytes();
    // Both 256-byte buffers must hold the offset plus every pixel. The callers use at most five
    // 16-bit pixels after an offset of 2, or three 32-bit pixels.
    alignas(8) uint8_t source[256] = {};
    alignas(8) uint8_t destination[256] = {};
    for (size_t i = 0; i < pixels.size(); ++i)
        WriteValue(source + sourceOffset + i * sourceBytes, sourceBytes, pixels[i]);
    InnerInfo info;
    info.source = source + sourceOffset;
    info.destination = destination + destinationOffset;
    info.count = static_cast<int>(pixels.size());
    info.sourceCount = info.count;
    // 0x10000 is one source pixel per output pixel in 16.16, so the row is a straight conversion.
    info.xStep = 0x10000;
    blitter.inner(blitter, info);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < pixels.size(); ++i)
        out.push_back(ReadValue(destination + destinationOffset + i * destinationBytes, destinationBytes));
    return out;
}

// Across all ordered pairs of the six standard layouts, plain and stretched conversion loops exist
// exactly when the two layouts differ. A same-layout bilinear loop exists for every one of them
// except RGB332.
TEST(StandardLoops, EveryOrderedPairOfDifferentLayoutsHasItsConversionLoops)
{
    for (const PixelFormat& source : kStandard)
        for (const PixelFormat& destination : kStandard)
        {
            const bool different = !(source == destination);
            EXPECT_EQ(FindStandardLoop(destination, source, kBlitterConvert) != nullptr, different);
            EXPECT_EQ(FindStandardLoop(destination, source, kBlitterConvert | kBlitterStretch) != nullptr, different);
        }
    for (const PixelFormat& layout : kStandard)
        EXPECT_EQ(FindStandardLoop(layout, layout, kBlitterStretch | kBlitterBilinear) != nullptr, !(layout == kRGB332));
}

TEST(StandardLoops, LayoutsOutsideTheTableTakeTheGenericLoops)
{
    // RGB24 and RGBA32 store red in the low byte, and intensity has no colour masks, so none of
    // them is in the standard table.
    EXPECT_EQ(FindStandardLoop(kRGB24, kRGB565, kBlitterConvert), nullptr);
    EXPECT_EQ(FindStandardLoop(kRGB565, kRGBA32, kBlitterConvert), nullptr);
    EXPECT_EQ(FindStandardLoop(kIntensity8, kRGB565, kBlitterConvert), nullptr);
    EXPECT_EQ(FindStandardLoop(kRGB24, kRGB24, kBlitterStretch | kBlitterBilinear), nullptr);
    // A pair without a fast loop still gets an inner loop; a pair with one gets exactly the loop
    // FindStandardLoop returns.
    const Blitter generic(kRGB24, kRGB565, kBlitterConvert);
    const Blitter fast(kARGB4444, kRGB565, kBlitterConvert);
    EXPECT_EQ(fast.inner, FindStandardLoop(kARGB4444, kRGB565, kBlitterConvert));
    EXPECT_NE(generic.inner, nullptr);
    // RGB565 0xf81f is red 31, green 0 and blue 31. Each 5-bit value widens to 0xf8 with zero low
    // bits, red goes to RGB24's low byte and blue to its high byte, which gives 0xf800f8.
    EXPECT_EQ(Convert(generic, {0xf81f}), (std::vector<uint32_t>{0xf800f8}));
}

// Channel values through the generic rule, except that a wider alpha copies its bits downwards.
TEST(StandardLoops, ConversionsFollowTheGenericRuleAndWidenAlpha)
{
    struct Case
    {
        PixelFormat source;
        PixelFormat destination;
        std::vector<uint32_t> in;
        std::vector<uint32_t> out;
    };
    // For example, ARGB4444 0xf123 has alpha f, which copies downward to ff, while red 1, green 2
    // and blue 3 widen with zero low bits to 0x10, 0x20 and 0x30, giving 0xff102030. RGB565 0x8410
    // narrows each channel to 8 and gains a full alpha, giving 0xf888.
    const Case cases[] = {
        {kARGB4444, kARGB8888, {0xf123, 0x0fff, 0x7abc}, {0xff102030, 0x00f0f0f0, 0x77a0b0c0}},
        {kARGB1555, kARGB4444, {0x8000 | 0x7fff, 0x7fff}, {0xffff, 0x0fff}},
        {kARGB1555, kARGB8888, {0x8000, 0x0000}, {0xff000000, 0}},
        {kRGB565, kARGB4444, {0xffff, 0x8410}, {0xffff, 0xf888}},
        {kARGB4444, kRGB565, {0xf123, 0x0fff}, {0x1106, 0xf79e}},
        {kRGB332, kARGB8888, {0xff, 0x00}, {0xffe0e0c0, 0xff000000}},
        {kARGB8888, kRGB332, {0x80ff8040}, {0xf1}},
        {kARGB8888, kARGB1555, {0x80ff8040, 0x7fff8040}, {0xfe08, 0x7e08}},
        {kRGB888, kRGB565, {0xff8040}, {0xfc08}},
    };
    for (const Case& c : cases)
    {
        const Blitter blitter(c.destination, c.source, kBlitterConvert);
        EXPECT_EQ(Convert(blitter, c.in), c.out) << c.source.GetBits() << " -> " << c.destination.GetBits();
    }
}

TEST(StandardLoops, TheGenericLoopLeavesZerosUnderAWidenedAlpha)
{
    // The fast loop copies the alpha nibble downward (0xf to 0xff), while the generic loop shifts
    // it and leaves zeros (0xf0).
    const Blitter fast(kARGB8888, kARGB4444, kBlitterConvert);
    const Blitter generic(kARGB8888, kARGB4444, kBlitterConvert, false);
    EXPECT_EQ(Convert(fast, {0xf000}), (std::vector<uint32_t>{0xff000000}));
    EXPECT_EQ(Convert(generic, {0xf000}), (std::vector<uint32_t>{0xf0000000}));
    // RGBA32 has no fast loop, so ARGB4444 to RGBA32 goes through the generic rule and keeps the
    // zero low bits.
    const Blitter toRGBA32(kRGBA32, kARGB4444, kBlitterConvert);
    EXPECT_EQ(Convert(toRGBA32, {0xf000})[0] >> 24, 0xf0u);
}

// Two 16-bit pixels per word when both rows sit at the same offset in a word, else one by one:
// either way every pixel keeps its own alpha.
TEST(StandardLoops, SixteenBitPairsConvertTwoPerWordWithTheSameResult)
{
    const Blitter blitter(kARGB4444, kARGB1555, kBlitterConvert);
    // A set ARGB1555 alpha bit becomes alpha 0xf and a clear one becomes 0, and each 5-bit channel
    // of 31 narrows to 0xf; 0x83e0 has alpha and full green only.
    const std::vector<uint32_t> pixels = {0x8000, 0x7c00, 0xffff, 0x001f, 0x83e0};
    const std::vector<uint32_t> expected = {0xf000, 0x0f00, 0xffff, 0x000f, 0xf0f0};
    // Matching offsets (0,0 and 2,2) take the path that handles two pixels per word, while
    // mismatched offsets take the single-pixel path; both must give the same five values.
    for (const auto& [sourceOffset, destinationOffset] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{0, 2}, std::pair{2, 0}})
        EXPECT_EQ(Convert(blitter, pixels, sourceOffset, destinationOffset), expected)
            << sourceOffset << ", " << destinationOffset;
}

TEST(StandardLoops, ScaledConversionsConvertLikeTheUnscaledOnes)
{
    // A step of 0x8000 is half a source pixel per output pixel, so four outputs repeat each of the
    // two source pixels twice. The second pixel, 0x0456, has alpha 0 and becomes 0x00405060.
    const Blitter blitter(kARGB8888, kARGB4444, kBlitterConvert | kBlitterStretch);
    alignas(4) uint16_t source[3] = {0xf123, 0x0456, 0x0000};
    uint32_t destination[4] = {};
    InnerInfo info;
    info.source = reinterpret_cast<const uint8_t*>(source);
    info.destination = reinterpret_cast<uint8_t*>(destination);
    info.count = 4;
    info.sourceCount = 2;
    info.xStart = 0;
    info.xStep = 0x8000;
    blitter.inner(blitter, info);
    EXPECT_EQ(destination[0], 0xff102030u);
    EXPECT_EQ(destination[1], 0xff102030u);
    EXPECT_EQ(destination[2], 0x00405060u);
    EXPECT_EQ(destination[3], 0x00405060u);
}

// The copy has no spare pixel after the image, and both surfaces use a stride of width * 2 bytes
// with no row padding.
std::vector<uint16_t> ScaleRGB565(const std::vector<uint16_t>& pixels, int width, int height, int newWidth,
                                  int newHeight)
{
    std::vector<uint16_t> source(pixels);
    std::vector<uint16_t> destination(static_cast<size_t>(newWidth * newHeight));
    Surface target(newWidth, newHeight, newWidth * 2, kRGB565, destination.data());
    target.BlitImage(Surface(width, height, width * 2, kRGB565, source.data()), Surface::kBlitBilinearScale);
    return destination;
}

uint32_t Red565(uint16_t pixel)
{
    // The top five bits of an RGB565 pixel hold red.
    return pixel >> 11;
}

TEST(StandardLoops, BilinearHalvingOfRGB565AveragesEachRowThenTheRows)
{
    // This 2x2 image has red 31 and 0 alternating in each row. Averaging a row gives 15
    // (truncated), and averaging the two equal rows keeps 15.
    const std::vector<uint16_t> halved = ScaleRGB565({31 << 11, 0, 31 << 11, 0}, 2, 2, 1, 1);
    EXPECT_EQ(Red565(halved[0]), 15u);
}

// The middle sample has the 5-bit weight 16; the last sample lies on the last pixel, and the pixel
// after the row is not read (the source vector has no spare pixel).
TEST(StandardLoops, BilinearEnlargingOfRGB565UsesFiveBitWeights)
{
    // Two pixels map onto three: the samples fall at 0, 0.5 and 1 source pixels, so the ends copy
    // the end pixels exactly.
    const std::vector<uint16_t> enlarged = ScaleRGB565({0, 31 << 11}, 2, 1, 3, 1);
    ASSERT_EQ(enlarged.size(), 3u);
    EXPECT_EQ(Red565(enlarged[0]), 0u);
    EXPECT_EQ(Red565(enlarged[1]), 15u);
    EXPECT_EQ(Red565(enlarged[2]), 31u);
}

// Weights of the fast loops per layout, against the per-channel formula.
TEST(StandardLoops, BilinearWeightsPerLayout)
{
    struct Case
    {
        PixelFormat layout;
        uint32_t a, b, c, d;
        uint32_t x;         // 16.16 position of the sample between a and b
        uint32_t yFraction; // between the rows
        uint32_t expected;
    };
    // In the ARGB1555 cases x is halfway and yFraction is 0, so colour averages 31 and 0 to 15.
    // Alpha comes from a alone: it is set in the first case and clear in the second, even though
    // b, c and d carry it there. In the ARGB4444 case each channel mixes 0xf and 0 at weight 8 of
    // 16, giving 7.
    const Case cases[] = {
        // 5-bit weights: f = 0x6000 >> 11 = 12, g = 0xc000 >> 11 = 24; red 31 -> 31 * 20 >> 5 = 19 -> 19 * 8 >> 5 = 4.
        {kRGB565, 0xffff, 0x0000, 0x0000, 0x0000, 0x6000, 0xc000, (4 << 11) | (9 << 5) | 4},
        // ARGB1555 keeps the left-hand alpha bit.
        {kARGB1555, 0x8000 | 0x7fff, 0x0000, 0x7fff, 0x7fff, 0x8000, 0, 0x8000 | (15 << 10) | (15 << 5) | 15},
        {kARGB1555, 0x7fff, 0x8000, 0x8000, 0x8000, 0x8000, 0, (15 << 10) | (15 << 5) | 15},
        // 4-bit weights: f = 0x8000 >> 12 = 8.
        {kARGB4444, 0xf0f0, 0x0f0f, 0xf0f0, 0x0f0f, 0x8000, 0, 0x7777},
        // 8-bit weights: f = 0x40, g = 0x80; 255 * 192 >> 8 = 191 -> 191 * 128 >> 8 = 95.
        {kARGB8888, 0xff000000, 0x00ff0000, 0x0000ff00, 0x000000ff, 0x4000, 0x8000, 0x5f1f5f1f},
        {kRGB888, 0xff0000, 0x00ff00, 0x0000ff, 0x000000, 0x4000, 0x8000, 0x5f1f5f},
    };
    for (const Case& c : cases)
    {
        const Blitter blitter(c.layout, c.layout, kBlitterStretch | kBlitterBilinear);
        const int bytes = c.layout.GetBytes();
        // Each row buffer holds two pixels of up to four bytes, and out holds one.
        uint8_t top[8] = {};
        uint8_t bottom[8] = {};
        uint8_t out[4] = {};
        WriteValue(top, bytes, c.a);
        WriteValue(top + bytes, bytes, c.b);
        WriteValue(bottom, bytes, c.c);
        WriteValue(bottom + bytes, bytes, c.d);
        InnerInfo info;
        info.source = top;
        info.nextSource = bottom;
        info.destination = out;
        info.count = 1;
        info.sourceCount = 2;
        // sourceCount 2 gives the loop exactly the two pixels a and b; xStart alone places the
        // single sample between them.
        info.xStart = c.x;
        info.yFraction = c.yFraction;
        blitter.inner(blitter, info);
        EXPECT_EQ(ReadValue(out, bytes), c.expected) << c.layout.GetBits();
    }
}
} // namespace
