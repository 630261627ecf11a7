/*
 * Checks the PVRTC decoder by giving Decompress hand-built blocks whose colour words, modulation
 * bits and mode flag are set directly, then comparing every decoded RGBA pixel with values worked
 * out from the 5-bit and 4-bit expansion rules. Block packs the two colour words and the flag.
 * DecodeUniform fills a minimal grid with one repeated block, so neither neighbour interpolation
 * nor block order can change the result. ExpectBlockCentres and EncodeOpaque4Bit place distinct
 * blocks through TwiddleUV, so there block order does matter. Size checks go through
 * DecompressNativeTextureFormat and CalculateImageSize.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PVRTCDecompression.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Colour words of hand-built blocks: A and B in each of their two layouts.
constexpr uint32_t kOpaqueA = 0x8000 | 20 << 10 | 10 << 5 | 9 << 1;     // r5 20, g5 10, b4 9
constexpr uint32_t kOpaqueB = 0x8000 | 3 << 10 | 31 << 5 | 7;           // r5 3, g5 31, b5 7
constexpr uint32_t kTranslucentA = 5 << 12 | 0xc << 8 | 3 << 4 | 6 << 1; // a3 5, r4 12, g4 3, b3 6
constexpr uint32_t kTranslucentB = 2 << 12 | 1 << 8 | 0xf << 4 | 8;     // a3 2, r4 1, g4 15, b4 8

// Expanded to 8 bits: a 5-bit c is 8c + (8c >> 5), a 4-bit a is 16a + a.
constexpr uint8_t kOpaqueAPixel[4] = {165, 82, 156, 255};      // blue 9 -> 19 (top bit copied down)
// Red 3 gives 24 + 0 = 24, green 31 gives 248 + 7 = 255, and blue 7 gives 56 + 1 = 57.
constexpr uint8_t kOpaqueBPixel[4] = {24, 255, 57, 255};
constexpr uint8_t kTranslucentAPixel[4] = {206, 49, 222, 170}; // r 25, g 6, b 27, a 10
constexpr uint8_t kTranslucentBPixel[4] = {16, 255, 140, 68};  // r 2, g 31, b 17, a 4

// The first word is the modulation. The second holds colour B in its high half and colour A in its
// low half, with the flag ORed into bit 0, which the A layouts above leave clear.
AMTC_BLOCK_STRUCT Block(uint32_t modulation, uint32_t colorA, uint32_t colorB, bool flag)
{
    return AMTC_BLOCK_STRUCT{{modulation, (colorB << 16) | colorA | (flag ? 1u : 0u)}};
}

// At least two blocks each way are decoded, even for smaller pictures. Because every block is
// identical, neither interpolation between neighbours nor block order can change any pixel. For 8
// x 8 in 4-bit mode that is 2 x 2 blocks, and for 16 x 8 in 2-bit mode it is also 2 x 2.
std::vector<uint8_t> DecodeUniform(const AMTC_BLOCK_STRUCT& block, bool twoBit, int width, int height)
{
    const int blocks = std::max(2, width / (twoBit ? 8 : 4)) * std::max(2, height / 4);
    const std::vector<AMTC_BLOCK_STRUCT> data(static_cast<size_t>(blocks), block);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    EXPECT_TRUE(Decompress(data.data(), twoBit, width, height, pixels.data()));
    return pixels;
}

// ASSERT_EQ only leaves this helper, so checking stops at the first wrong pixel and the caller
// carries on. The message names the case and the pixel index.
void ExpectEveryPixel(const std::vector<uint8_t>& pixels, const uint8_t (&expected)[4], const char* what)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4),
                  std::vector<uint8_t>(expected, expected + 4))
            << what << ", pixel " << i / 4;
}

struct ColorCase
{
    const char* name;
    uint32_t colorA;
    uint32_t colorB;
    // These are held by reference, so each case must point at arrays that outlive it, as the
    // file-scope constants do.
    const uint8_t (&pixelA)[4];
    const uint8_t (&pixelB)[4];
};

// Modulation 0 must yield colour A everywhere and all-ones modulation must yield colour B, in
// 4-bit and 2-bit mode alike, with the flag clear. The third case mixes a translucent A with an
// opaque B in one block.
TEST(PVRTCDecompression, EachColourLayoutUnpacksAndExpands)
{
    const ColorCase cases[] = {
        {"opaque A and B", kOpaqueA, kOpaqueB, kOpaqueAPixel, kOpaqueBPixel},
        {"translucent A and B", kTranslucentA, kTranslucentB, kTranslucentAPixel, kTranslucentBPixel},
        {"translucent A, opaque B", kTranslucentA, kOpaqueB, kTranslucentAPixel, kOpaqueBPixel},
    };
    for (const ColorCase& c : cases)
    {
        ExpectEveryPixel(DecodeUniform(Block(0x00000000, c.colorA, c.colorB, false), false, 8, 8), c.pixelA, c.name);
        ExpectEveryPixel(DecodeUniform(Block(0xffffffff, c.colorA, c.colorB, false), false, 8, 8), c.pixelB, c.name);
        ExpectEveryPixel(DecodeUniform(Block(0x00000000, c.colorA, c.colorB, false), true, 16, 8), c.pixelA, c.name);
        ExpectEveryPixel(DecodeUniform(Block(0xffffffff, c.colorA, c.colorB, false), true, 16, 8), c.pixelB, c.name);
    }
}

TEST(PVRTCDecompression, EqualColoursMakeModulationIrrelevant)
{
    // B stores five blue bits: 19 is what A's four bits 9 unpack to.
    constexpr uint32_t kOpaqueBLikeA = 0x8000 | 20 << 10 | 10 << 5 | 19;
    // The modulation word is arbitrary: when A and B unpack to the same pixel, every weight gives
    // that pixel.
    ExpectEveryPixel(DecodeUniform(Block(0x1b2c3d4e, kOpaqueA, kOpaqueBLikeA, false), false, 8, 8), kOpaqueAPixel,
                     "A equals B");
}

TEST(PVRTCDecompression, PunchThroughValueTwoIsTransparentHalfway)
{
    const std::vector<uint8_t> pixels = DecodeUniform(Block(0xaaaaaaaa, kOpaqueA, kOpaqueB, true), false, 8, 8);
    // Each 2-bit value 2 with the flag set gives the plain average with alpha 0: (165 + 24) / 2 =
    // 94, (82 + 255) / 2 = 168 and (156 + 57) / 2 = 106.
    const uint8_t expected[4] = {(165 + 24) / 2, (82 + 255) / 2, (156 + 57) / 2, 0};
    ExpectEveryPixel(pixels, expected, "punch-through");
}

TEST(PVRTCDecompression, StandardWeightsAreEighthsOfTheWayToB)
{
    // Every 4-bit value 1: weight 3.
    const std::vector<uint8_t> pixels = DecodeUniform(Block(0x55555555, kOpaqueA, kOpaqueB, false), false, 8, 8);
    uint8_t expected[4];
    // The blend is (8A + w(B - A)) >> 3. For red that is (1320 + 3 x (24 - 165)) >> 3 = 897 >> 3 =
    // 112.
    for (int c = 0; c < 4; ++c)
        expected[c] = static_cast<uint8_t>((kOpaqueAPixel[c] * 8 + 3 * (kOpaqueBPixel[c] - kOpaqueAPixel[c])) >> 3);
    ExpectEveryPixel(pixels, expected, "weight 3");
}

TEST(PVRTCDecompression, TwoBitInterpolatedModeAveragesTheFourNeighbours)
{
    // Stored fields of block rows 0 and 2 hold 3 (weight 8), rows 1 and 3 hold 0; every pixel not
    // stored sees two neighbours of each: (8 + 8 + 0 + 0 + 2) / 4 = 4.
    const std::vector<uint8_t> pixels = DecodeUniform(Block(0x00ff00ff, kOpaqueA, kOpaqueB, true), true, 16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Pixels where x and y have the same parity show their own stored value; the rest come
            // from their neighbours.
            const bool stored = ((x ^ y) & 1) == 0;
            const int weight = !stored ? 4 : ((y & 1) == 0 ? 8 : 0);
            for (int c = 0; c < 4; ++c)
            {
                const int expected = (kOpaqueAPixel[c] * 8 + weight * (kOpaqueBPixel[c] - kOpaqueAPixel[c])) >> 3;
                ASSERT_EQ(pixels[(y * 16 + x) * 4 + c], expected) << x << "," << y << " channel " << c;
            }
        }
}

TEST(PVRTCDecompression, TwiddleInterleavesRowAndColumnBits)
{
    // The first two arguments are the grid's rows and columns. Row bits land at even positions and
    // column bits at odd ones while both sides still have bits, and the longer side's remaining
    // bits follow above them.
    EXPECT_EQ(TwiddleUV(2, 2, 1, 0), 1u);
    EXPECT_EQ(TwiddleUV(2, 2, 0, 1), 2u);
    // For 2 rows by 4 columns at column 3, column bit 0 goes to bit 1 and its extra bit 1 goes to
    // bit 2, giving 6.
    EXPECT_EQ(TwiddleUV(2, 4, 0, 3), 6u);
    EXPECT_EQ(TwiddleUV(4, 4, 3, 3), 15u);
    // For 4 rows by 2 columns at row 3 and column 1, row bit 0 goes to bit 0, column bit 0 to bit
    // 1 and row bit 1 to bit 2, giving 7.
    EXPECT_EQ(TwiddleUV(4, 2, 3, 1), 7u);
}

// A grid of blocks whose colour A names their row and column; the pixel at each block centre shows
// exactly its block's colour.
void ExpectBlockCentres(bool twoBit, int width, int height)
{
    const int blockWidth = twoBit ? 8 : 4;
    const int blocksX = width / blockWidth;
    const int blocksY = height / 4;
    std::vector<AMTC_BLOCK_STRUCT> data(static_cast<size_t>(blocksX * blocksY));
    for (int row = 0; row < blocksY; ++row)
        for (int column = 0; column < blocksX; ++column)
        {
            // Red holds column * 3 + 1 and green holds row * 3 + 1. Both are at most 22 on the
            // eight-block sides used below, so each fits in 5 bits. Colour B is black, and
            // modulation 0 selects A.
            const uint32_t colorA = 0x8000 | static_cast<uint32_t>(column * 3 + 1) << 10 |
                                    static_cast<uint32_t>(row * 3 + 1) << 5;
            // Blocks are stored at their twiddled index, so a decoder that read them in row order
            // would show the wrong colour at the centres.
            data[TwiddleUV(blocksY, blocksX, row, column)] = Block(0, colorA, 0x8000, false);
        }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    ASSERT_TRUE(Decompress(data.data(), twoBit, width, height, pixels.data()));
    for (int row = 0; row < blocksY; ++row)
        for (int column = 0; column < blocksX; ++column)
        {
            // This is the block's centre: 2 pixels in on 4-pixel-wide blocks and 4 in on
            // 8-pixel-wide ones.
            const int x = column * blockWidth + blockWidth / 2;
            const int y = row * 4 + 2;
            // This is the 5-bit expansion: column 2 stores 7, giving 56 + 1 = 57.
            const int red = (column * 3 + 1) * 8 + (((column * 3 + 1) * 8) >> 5);
            const int green = (row * 3 + 1) * 8 + (((row * 3 + 1) * 8) >> 5);
            EXPECT_EQ(pixels[(y * width + x) * 4], red) << "block " << row << "," << column;
            EXPECT_EQ(pixels[(y * width + x) * 4 + 1], green) << "block " << row << "," << column;
        }
}

TEST(PVRTCDecompression, BlocksAreFoundInTwiddledOrderOnNonSquareGrids)
{
    // The grids are 8 x 2 and 2 x 8 blocks in 4-bit mode and 8 x 2 and 2 x 4 in 2-bit mode, so the
    // twiddle's leftover bits are exercised on both the row side and the column side.
    ExpectBlockCentres(false, 32, 8);
    ExpectBlockCentres(false, 8, 32);
    ExpectBlockCentres(true, 64, 8);
    ExpectBlockCentres(true, 16, 16);
}

TEST(PVRTCDecompression, SizesThatAreNotPowersOfTwoAreRefused)
{
    std::vector<uint32_t> source(64, 0);
    std::vector<uint32_t> destination(12 * 8, 7);
    // Width 12 and then height 6 each fail on their own, since the other side is a power of two.
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 12, 8, source.data(), 12, 8, destination.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 16, 6, source.data(), 16, 6, destination.data()));
    // The 7 filling shows that a refused call leaves the destination untouched.
    EXPECT_EQ(destination, std::vector<uint32_t>(12 * 8, 7));
}

// Test-only encoder: per 4x4 block the channel minimum as colour A, the maximum as colour B and
// each pixel's nearest standard weight between them, ignoring the interpolation between blocks.
std::vector<AMTC_BLOCK_STRUCT> EncodeOpaque4Bit(const std::vector<uint8_t>& rgba, int width, int height)
{
    const int blocksX = width / 4;
    const int blocksY = height / 4;
    // These are the weights reachable from each 2-bit index; index 1 lands 3/8 of the way from A
    // to B.
    constexpr int kWeights[4] = {0, 3, 5, 8};
    std::vector<AMTC_BLOCK_STRUCT> blocks(static_cast<size_t>(blocksX * blocksY));
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            int low[3] = {255, 255, 255};
            int high[3] = {0, 0, 0};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    for (int c = 0; c < 3; ++c)
                    {
                        const int v = rgba[((by * 4 + y) * width + bx * 4 + x) * 4 + c];
                        low[c] = std::min(low[c], v);
                        high[c] = std::max(high[c], v);
                    }
            // Channel values lose their low bits. Red and green keep 5 bits. A's blue keeps 4 and
            // sits one bit up, above the flag bit, while B's blue keeps 5.
            const uint32_t colorA = 0x8000 | static_cast<uint32_t>(low[0] >> 3) << 10 |
                                    static_cast<uint32_t>(low[1] >> 3) << 5 | static_cast<uint32_t>(low[2] >> 4) << 1;
            const uint32_t colorB = 0x8000 | static_cast<uint32_t>(high[0] >> 3) << 10 |
                                    static_cast<uint32_t>(high[1] >> 3) << 5 | static_cast<uint32_t>(high[2] >> 3);
            uint32_t modulation = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    int best = 0;
                    int bestError = 1 << 30;
                    for (int index = 0; index < 4; ++index)
                    {
                        int error = 0;
                        for (int c = 0; c < 3; ++c)
                        {
                            const int v = rgba[((by * 4 + y) * width + bx * 4 + x) * 4 + c];
                            // Where red spans 20 to 38 in a block, index 2 approximates 20 + 5 x
                            // 18 / 8 = 31.
                            const int approx = low[c] + kWeights[index] * (high[c] - low[c]) / 8;
                            error += (v - approx) * (v - approx);
                        }
                        // The strict comparison keeps the lowest index on a tie.
                        if (error < bestError)
                        {
                            bestError = error;
                            best = index;
                        }
                    }
                    // Pixel (x, y) of the block takes the 2 bits at position 2(4y + x), filled row
                    // by row from the low end.
                    modulation |= static_cast<uint32_t>(best) << (2 * (y * 4 + x));
                }
            // Blocks are stored at their twiddled index, matching the order the decoder reads in
            // the centre test.
            blocks[TwiddleUV(blocksY, blocksX, by, bx)] = Block(modulation, colorA, colorB, false);
        }
    return blocks;
}

TEST(PVRTCDecompression, ASmoothPictureSurvivesARoundTrip)
{
    constexpr int kSize = 32;
    std::vector<uint8_t> picture(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* p = &picture[(y * kSize + x) * 4];
            // Red runs from 20 to 206 and green from 40 to 195. Blue is 128 + 2(x - y), ranging
            // from 66 to 190, so no channel wraps.
            p[0] = static_cast<uint8_t>(x * 6 + 20);
            p[1] = static_cast<uint8_t>(y * 5 + 40);
            p[2] = static_cast<uint8_t>(128 + (x - y) * 2);
            p[3] = 255;
        }
    const std::vector<AMTC_BLOCK_STRUCT> blocks = EncodeOpaque4Bit(picture, kSize, kSize);
    // At 8 bytes per block, the 64 blocks give the 512 bytes that the size calculation gives for a
    // 32 x 32 RGB4 picture.
    ASSERT_EQ(static_cast<int64_t>(blocks.size() * 8), CalculateImageSize(kSize, kSize, kTexFormatPVRTC_RGB4));
    std::vector<uint8_t> decoded(picture.size());
    ASSERT_TRUE(Decompress(blocks.data(), false, kSize, kSize, decoded.data()));
    int worst = 0;
    long total = 0;
    // The wrapped border interpolates with the far side of the picture; judge the inside.
    for (int y = 2; y < kSize - 2; ++y)
        for (int x = 2; x < kSize - 2; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const int difference = std::abs(decoded[(y * kSize + x) * 4 + c] - picture[(y * kSize + x) * 4 + c]);
                worst = std::max(worst, difference);
                total += difference;
            }
    // The encoder ignores interpolation between blocks, so the bounds are loose: a worst error of
    // 24 per channel, and a mean of at most 6 over the 28 x 28 x 4 values judged, alpha included.
    EXPECT_LE(worst, 24);
    EXPECT_LE(total / ((kSize - 4) * (kSize - 4) * 4), 6);
}
} // namespace
