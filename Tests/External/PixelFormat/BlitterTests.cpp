/*
 * Tests the generic pixel conversion path. It covers PixelFormat's derived channel data, BlitMask
 * shifting, and Surface::BlitImage in copy, nearest-scale and bilinear-scale modes. It also covers
 * clearing, vertical flipping, the refusal of float layouts, the cache of built Blitters, and the
 * match between the whole-byte bilinear loop and the per-channel one. Pixels owns a zeroed byte
 * buffer with one spare pixel and hands out Surfaces over it. Blit creates a destination of the
 * requested size and format, blits into it, and trims the spare pixel before returning the bytes.
 */
#include "External/PixelFormat/Blitter.h"
#include "External/PixelFormat/Surface.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace prcore;

namespace
{
constexpr PixelFormat kRGBA32(32, 0xff, 0xff00, 0xff0000, 0xff000000, kPixelFormatInteger);
constexpr PixelFormat kRGB24(24, 0xff, 0xff00, 0xff0000, 0, kPixelFormatInteger);
constexpr PixelFormat kRGB565(16, 0xf800, 0x7e0, 0x1f, 0, kPixelFormatInteger);
constexpr PixelFormat kARGB4444(16, 0xf00, 0xf0, 0xf, 0xf000, kPixelFormatInteger);
// The four-argument form; the first PixelFormat test checks that its flags come out with
// kPixelFormatIntensityAlpha set.
constexpr PixelFormat kAlpha8(8, 0, 0xff, kPixelFormatInteger);
constexpr PixelFormat kIntensity8(8, 0xff, 0, kPixelFormatInteger);
constexpr PixelFormat kFloat4(128, 2, 4, 8, 1, kPixelFormatFloat);

// Pixels of one layout in a buffer with a spare pixel, as images keep them.
struct Pixels
{
    // Allocates w * h + 1 pixels, all zero, so loops that read one pixel past the row find defined
    // bytes.
    Pixels(int w, int h, const PixelFormat& f) : width(w), height(h), format(f),
        bytes(static_cast<size_t>(w * h + 1) * f.GetBytes(), 0) {}
    // The stride is width * bytes per pixel, with no padding between rows.
    Surface MakeSurface() { return Surface(width, height, width * format.GetBytes(), format, bytes.data()); }
    int width;
    int height;
    PixelFormat format;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Blit(Pixels& source, int width, int height, const PixelFormat& format, Surface::BlitMode mode)
{
    Pixels destination(width, height, format);
    Surface target = destination.MakeSurface();
    target.BlitImage(source.MakeSurface(), mode);
    // Drops the spare pixel so results compare only the width * height pixels.
    destination.bytes.resize(static_cast<size_t>(width * height) * format.GetBytes());
    return destination.bytes;
}

TEST(PixelFormat, ChannelSizesAndTopBitsComeFromTheMasks)
{
    EXPECT_EQ(kRGB565.sizes[0], 5);
    EXPECT_EQ(kRGB565.sizes[1], 6);
    EXPECT_EQ(kRGB565.sizes[2], 5);
    EXPECT_EQ(kRGB565.sizes[3], 0);
    EXPECT_EQ(kRGB565.topBits[2], 15);
    EXPECT_EQ(kRGB565.topBits[3], 0xff);
    EXPECT_EQ(kAlpha8.flags, 8u | kPixelFormatInteger | kPixelFormatIntensityAlpha);
    // No set bit gives -1, and 0xf0 has its lowest set bit at 4.
    EXPECT_EQ(HighestBit(0), -1);
    EXPECT_EQ(LowestBit(0xf0), 4);
}

TEST(PixelFormat, LuminanceOfWhiteIs254)
{
    // White maps to the sum of the three weights, 254, not 255; the intensity conversion and the
    // intensity clear below expect the same value.
    EXPECT_EQ(Intensity(255, 255, 255), 76u + 149u + 29u);
}

TEST(BlitMaskTest, NarrowingTruncatesAndWideningLeavesLowBitsZero)
{
    BlitMask red;
    // The source mask comes first and the destination mask second. 0xf800 moves left by 8 to
    // 0xf80000, so 0xf800 becomes 248 in the top byte with zero low bits.
    MakeBlitMask(red, 0xf800, 0xff0000);
    EXPECT_EQ(red.left, 8u);
    EXPECT_EQ(red.right, 0u);
    EXPECT_EQ(red.mask, 0xf80000u);
    EXPECT_EQ(red.Apply(0xf800) >> 16, 248u);
    BlitMask narrow;
    MakeBlitMask(narrow, 0xff0000, 0xf800);
    EXPECT_EQ(narrow.right, 8u);
    // 0x0fffff shifted right by 8 is 0x0fff, and masking it with 0xf800 leaves only 0x0800.
    EXPECT_EQ(narrow.Apply(0x0fffff), 0x0800u);
    BlitMask empty;
    MakeBlitMask(empty, 0, 0xff);
    // With an empty source mask, every input gives 0.
    EXPECT_EQ(empty.Apply(0xffffffff), 0u);
}

TEST(Blitter, RGB565WhiteToRGBA32KeepsNoLowBitsAndSetsAlpha)
{
    Pixels source(1, 1, kRGB565);
    // The bytes ff ff are read low byte first as 0xffff, which is white.
    source.bytes[0] = 0xff;
    source.bytes[1] = 0xff;
    // Red 31 becomes 0xf8 and green 63 becomes 0xfc with zero low bits, and the missing alpha is
    // filled with 0xff.
    EXPECT_EQ(Blit(source, 1, 1, kRGBA32, Surface::kBlitCopy), (std::vector<uint8_t>{0xf8, 0xfc, 0xf8, 0xff}));
}

TEST(Blitter, ARGB4444AlphaWidensWithoutCopyingBits)
{
    Pixels source(1, 1, kARGB4444);
    source.bytes[0] = 0x00;
    // 0xf000 is alpha only. The generic path gives 0xf0, not the 0xff that the fast ARGB8888 loop
    // produces.
    source.bytes[1] = 0xf0;
    EXPECT_EQ(Blit(source, 1, 1, kRGBA32, Surface::kBlitCopy)[3], 0xf0);
}

struct ConversionCase
{
    const char* name;
    PixelFormat source;
    std::vector<uint8_t> sourcePixel;
    PixelFormat destination;
    std::vector<uint8_t> expected;
};

TEST(Blitter, GenericConversionsMoveChannelsAsTheirRecipesSay)
{
    // In the last case red 0x1f, green 0x2f, blue 0x3f and alpha 0x4f keep their top nibbles,
    // giving 0x4123, stored low byte first as {0x23, 0x41}.
    const std::vector<ConversionCase> cases = {
        {"RGBA32 to RGB24 drops alpha", kRGBA32, {10, 20, 30, 40}, kRGB24, {10, 20, 30}},
        {"RGB24 to Alpha8 fills alpha", kRGB24, {10, 20, 30}, kAlpha8, {0xff}},
        {"Alpha8 to RGBA32 is black with alpha", kAlpha8, {0x80}, kRGBA32, {0, 0, 0, 0x80}},
        {"intensity to RGBA32 is grey", kIntensity8, {0x60}, kRGBA32, {0x60, 0x60, 0x60, 0xff}},
        {"white RGB24 to intensity", kRGB24, {255, 255, 255}, kIntensity8, {254}},
        {"RGBA32 to ARGB4444 truncates", kRGBA32, {0x1f, 0x2f, 0x3f, 0x4f}, kARGB4444, {0x23, 0x41}},
    };
    for (const ConversionCase& c : cases)
    {
        Pixels source(1, 1, c.source);
        std::memcpy(source.bytes.data(), c.sourcePixel.data(), c.sourcePixel.size());
        EXPECT_EQ(Blit(source, 1, 1, c.destination, Surface::kBlitCopy), c.expected) << c.name;
    }
}

TEST(Blitter, BilinearHalvingAveragesCellCentres)
{
    // The top row holds 10, 20, 30, 40 and the bottom row 50, 60, 70, 80, with all four bytes of
    // each pixel equal.
    Pixels source(4, 2, kRGBA32);
    const uint8_t values[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    for (int i = 0; i < 8; ++i)
        std::memset(&source.bytes[i * 4], values[i], 4);
    // Each output averages one 2x2 cell: (10 + 20 + 50 + 60) / 4 = 35 and (30 + 40 + 70 + 80) / 4
    // = 55.
    EXPECT_EQ(Blit(source, 2, 1, kRGBA32, Surface::kBlitBilinearScale),
              (std::vector<uint8_t>{35, 35, 35, 35, 55, 55, 55, 55}));
}

TEST(Blitter, BilinearEnlargementMapsEndPixelsOntoEachOther)
{
    Pixels source(2, 1, kAlpha8);
    // The samples land at 0, 0.5 and 1, giving 0, 50 and 100. 77 never shows, because the spare
    // pixel is read only with weight 0.
    source.bytes = {0, 100, 77}; // the spare pixel is read with weight 0
    EXPECT_EQ(Blit(source, 3, 1, kAlpha8, Surface::kBlitBilinearScale), (std::vector<uint8_t>{0, 50, 100}));
}

TEST(Blitter, NearestScalingRepeatsPixels)
{
    Pixels source(2, 1, kRGB24);
    source.bytes = {1, 2, 3, 4, 5, 6, 0, 0, 0};
    // From 2 pixels to 4, each source pixel is written twice.
    EXPECT_EQ(Blit(source, 4, 1, kRGB24, Surface::kBlitScale),
              (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST(Blitter, ScaledConversionSamplesNearest)
{
    Pixels source(2, 1, kRGB24);
    source.bytes = {0, 0, 0, 100, 100, 100, 0, 0, 0};
    // Bilinear is requested, but with a change of layout the pixels are sampled nearest and
    // repeated, and the missing alpha is filled with 255.
    EXPECT_EQ(Blit(source, 4, 1, kRGBA32, Surface::kBlitBilinearScale),
              (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 100, 100, 100, 255, 100, 100, 100, 255}));
}

TEST(Blitter, CopyModeWritesOnlyTheCommonRectangle)
{
    Pixels source(1, 1, kRGB24);
    source.bytes = {9, 9, 9, 0, 0, 0};
    Pixels destination(2, 2, kRGBA32);
    Surface target = destination.MakeSurface();
    target.BlitImage(source.MakeSurface(), Surface::kBlitCopy);
    // The destination's second pixel stays zero, which shows only the 1x1 rectangle both surfaces
    // share was written.
    EXPECT_EQ(std::vector<uint8_t>(destination.bytes.begin(), destination.bytes.begin() + 8),
              (std::vector<uint8_t>{9, 9, 9, 255, 0, 0, 0, 0}));
    // Byte 8 is the first pixel of the second row, which the 1x1 source does not reach.
    EXPECT_EQ(destination.bytes[8], 0);
}

TEST(Blitter, FloatLayoutsAreRefusedWithAMessage)
{
    Pixels source(1, 1, kFloat4);
    Pixels destination(1, 1, kRGBA32);
    destination.bytes[0] = 7;
    Surface target = destination.MakeSurface();
    const std::string output = CaptureStdout([&] { target.BlitImage(source.MakeSurface(), Surface::kBlitCopy); });
    EXPECT_NE(output.find("Float blitting is not supported in the standalone player"), std::string::npos);
    // The refused blit must not touch the destination.
    EXPECT_EQ(destination.bytes[0], 7);

    Surface floatSurface = source.MakeSurface();
    // Changed after the Surface is made, so the check shows the clear left the buffer as it was.
    source.bytes[0] = 3;
    const std::string clearOutput = CaptureStdout([&] { floatSurface.ClearImage(0xffffffff, Surface::kClearColor); });
    EXPECT_NE(clearOutput.find("Clearing float images not supported in player"), std::string::npos);
    EXPECT_EQ(source.bytes[0], 3);
}

TEST(Blitter, ClearWritesOnlyTheChosenChannels)
{
    Pixels pixels(2, 1, kRGBA32);
    // The last four bytes are the spare pixel; neither clear may touch them.
    pixels.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
    Surface surface = pixels.MakeSurface();
    // An alpha-only clear writes 0x80 into byte 3 of each pixel and leaves the colour bytes alone.
    surface.ClearImage(0x80112233, Surface::kClearAlpha);
    EXPECT_EQ(pixels.bytes, (std::vector<uint8_t>{1, 2, 3, 0x80, 5, 6, 7, 0x80, 0, 0, 0, 0}));
    surface.ClearImage(0x80112233, Surface::kClearColor);
    EXPECT_EQ(pixels.bytes, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80, 0x11, 0x22, 0x33, 0x80, 0, 0, 0, 0}));

    Pixels grey(1, 1, kIntensity8);
    Surface greySurface = grey.MakeSurface();
    greySurface.ClearImage(0xffffffff, Surface::kClearColor);
    EXPECT_EQ(grey.bytes[0], 254);
}

TEST(Blitter, FlipExchangesRowsAndKeepsTheMiddleOne)
{
    // With three rows, rows one and three swap, the middle row stays, and the spare pixel is
    // untouched.
    Pixels pixels(1, 3, kRGB24);
    pixels.bytes = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0};
    pixels.MakeSurface().FlipImageY();
    EXPECT_EQ(pixels.bytes, (std::vector<uint8_t>{3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0}));

    // Unlike blitting and clearing, flipping also works on float layouts, here with two 16-byte
    // rows.
    Pixels floats(1, 2, kFloat4);
    floats.bytes[0] = 1;
    floats.bytes[16] = 2;
    floats.MakeSurface().FlipImageY();
    EXPECT_EQ(floats.bytes[0], 2);
    EXPECT_EQ(floats.bytes[16], 1);
}

// Computes the cache slot this test expects, from 0 to 63: the low two mode bits fill bits 4 and
// 5, and four bits of the mixed format hashes fill the rest. The test needs this to match the
// cache's own indexing.
int SlotOf(const PixelFormat& destination, const PixelFormat& source, int mode)
{
    return ((mode & 3) << 4) | ((HashValue(destination) ^ (HashValue(source) << 1)) & 15);
}

TEST(Blitter, CacheReusesABlitterAndACollidingPairReplacesIt)
{
    Pixels source(1, 1, kRGB565);
    // The first conversion builds the Blitter and leaves it in the cache.
    Blit(source, 1, 1, kRGBA32, Surface::kBlitCopy);
    const int slot = SlotOf(kRGBA32, kRGB565, kBlitterConvert);
    const Blitter* first = GetCachedBlitter(slot);
    ASSERT_NE(first, nullptr);
    Blit(source, 1, 1, kRGBA32, Surface::kBlitCopy);
    // The same pair must reuse the cached object rather than build a new one.
    EXPECT_EQ(GetCachedBlitter(slot), first);

    // Another pair with the same slot: search some layouts for a collision.
    const PixelFormat candidates[] = {kRGBA32, kRGB565, kRGB24, kARGB4444, kAlpha8, kIntensity8,
                                      PixelFormat(32, 0xff00, 0xff0000, 0xff000000, 0xff, kPixelFormatInteger)};
    for (const PixelFormat& destination : candidates)
        for (const PixelFormat& sourceFormat : candidates)
        {
            const bool firstPair = destination == kRGBA32 && sourceFormat == kRGB565;
            // Skips the first pair, pairs of identical layouts, and any pair that lands in another
            // slot.
            if (firstPair || destination == sourceFormat || SlotOf(destination, sourceFormat, kBlitterConvert) != slot)
                continue;
            Pixels other(1, 1, sourceFormat);
            Blit(other, 1, 1, destination, Surface::kBlitCopy);
            const Blitter* replaced = GetCachedBlitter(slot);
            ASSERT_NE(replaced, nullptr);
            EXPECT_TRUE(replaced->sourceFormat == sourceFormat);
            EXPECT_TRUE(replaced->destinationFormat == destination);
            // Stops at the first colliding pair; the failure below runs only if no candidate
            // collides.
            return;
        }
    GTEST_FAIL() << "no colliding pair among the candidates";
}

// Layouts whose channels are whole bytes scale through their own loop; it writes the bytes of the
// per-channel loop, enlarging and shrinking, at any fraction between the rows.
TEST(Blitter, WholeByteBilinearLoopWritesWhatThePerChannelLoopWrites)
{
    constexpr PixelFormat kARGB32(32, 0xff00, 0xff0000, 0xff000000, 0xff, kPixelFormatInteger);
    struct Row
    {
        int sourceCount;
        int count;
        uint32_t xStart;
        uint32_t xStep;
        uint32_t yFraction;
    };
    // The rows test three samplings. A step of (319 << 16) / 511 puts the last of the 512 samples
    // on the last of the 320 pixels. A step of 0x8000 doubles 5 pixels into 9. Shrinking 37 to 16
    // uses a step of 151552 with xStart 75776 - 32768 = 43008, which centres each sample in its
    // cell.
    const Row rows[] = {
        {320, 512, 0, (319 << 16) / 511, 0x9a3c},           // a picture's row stretched to a power of two
        {5, 9, 0, (4 << 16) / 8, 0xffff},                   // enlarging, the last row weighed fully
        {37, 16, ((37 << 16) / 16 >> 1) - 0x8000, (37 << 16) / 16, 0}, // shrinking
    };
    // A simple linear congruential generator with its state carried across every layout and row
    // keeps the data the same on every run.
    uint32_t seed = 12345;
    for (const PixelFormat& layout : {kRGBA32, kARGB32, kRGB24})
    {
        const Blitter fast(layout, layout, kBlitterStretch | kBlitterBilinear);
        const Blitter perChannel(layout, layout, kBlitterStretch | kBlitterBilinear, false);
        // Each of the three whole-byte layouts must have a loop of its own, or the comparison
        // would test a loop against itself.
        ASSERT_NE(fast.inner, perChannel.inner);
        const int bytes = layout.GetBytes();
        for (const Row& row : rows)
        {
            // Two source rows: the second is passed as nextSource.
            std::vector<uint8_t> source(static_cast<size_t>(row.sourceCount * bytes * 2));
            for (uint8_t& byte : source)
            {
                seed = seed * 1103515245u + 12345u;
                byte = static_cast<uint8_t>(seed >> 16);
            }
            std::vector<uint8_t> fastRow(static_cast<size_t>(row.count * bytes));
            std::vector<uint8_t> perChannelRow(fastRow.size());
            InnerInfo info;
            info.source = source.data();
            info.nextSource = source.data() + row.sourceCount * bytes;
            info.count = row.count;
            info.sourceCount = row.sourceCount;
            info.xStart = row.xStart;
            info.xStep = row.xStep;
            info.yFraction = row.yFraction;
            info.destination = fastRow.data();
            fast.inner(fast, info);
            info.destination = perChannelRow.data();
            perChannel.inner(perChannel, info);
            EXPECT_EQ(fastRow, perChannelRow) << bytes << " bytes, " << row.sourceCount << " -> " << row.count;
        }
    }
}

TEST(Blitter, ModesTheConstructorDoesNotBuildHaveNoLoop)
{
    // Bilinear without stretch has no loop, and neither does a float destination; stretching with
    // conversion does get one.
    EXPECT_EQ(Blitter(kRGBA32, kRGB24, kBlitterBilinear).inner, nullptr);
    EXPECT_EQ(Blitter(kFloat4, kRGBA32, kBlitterConvert).inner, nullptr);
    EXPECT_NE(Blitter(kRGBA32, kRGB24, kBlitterConvert | kBlitterStretch).inner, nullptr);
}
} // namespace
