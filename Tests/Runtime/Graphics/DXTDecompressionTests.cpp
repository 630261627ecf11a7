/*
 * Tests the DXT1/3/5 decoder behind DecompressNativeTextureFormat. Hand-built blocks pin single
 * colour and alpha modes, and random or encoded images are compared byte for byte with libsquish's
 * decoder. Decode pads the output height to whole 4-row blocks and fills it with a marker first,
 * so any texel the decoder skips shows up as 0xdeadbeef. Bytes views the 32-bit texels as R, G, B,
 * A bytes in memory order, which the equality with libsquish's RGBA output requires.
 */
#include "Runtime/Graphics/DXTDecompression.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
std::vector<uint32_t> Decode(TextureFormat format, int width, int height, const std::vector<uint8_t>& blocks,
                             int destinationWidth)
{
    // One extra word, so a block size that is not a multiple of 4 still fits after the copy.
    std::vector<uint32_t> words(blocks.size() / 4 + 1);
    std::memcpy(words.data(), blocks.data(), blocks.size());
    // For example, height 2 gives 4 rows, room for the one partial block.
    const int rows = (height + 3) / 4 * 4;
    std::vector<uint32_t> pixels(static_cast<size_t>(destinationWidth) * rows, 0xdeadbeef);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, width, height, words.data(), destinationWidth, rows,
                                              pixels.data()));
    return pixels;
}

std::vector<uint8_t> Bytes(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

// Eight bytes of a colour block with every index the same.
std::vector<uint8_t> ColorBlock(uint16_t color0, uint16_t color1, uint8_t index)
{
    // Each index takes 2 bits, so multiplying by 0x55 repeats it four times in a byte: 2 gives
    // 0xAA and 3 gives 0xFF.
    const uint8_t row = static_cast<uint8_t>(index * 0x55);
    return {static_cast<uint8_t>(color0), static_cast<uint8_t>(color0 >> 8), static_cast<uint8_t>(color1),
            static_cast<uint8_t>(color1 >> 8), row, row, row, row};
}

std::vector<uint8_t> Pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return {r, g, b, a};
}

std::vector<uint8_t> FirstPixel(const std::vector<uint32_t>& pixels)
{
    const std::vector<uint8_t> bytes = Bytes(pixels);
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4);
}

TEST(DXTDecompression, DXT1ColourModesFollowTheOrderOfTheTwoColours)
{
    // color0 0xffff > color1 0 selects four-colour mode; index 2 is (2 * 255 + 0) / 3 = 170.
    const std::vector<uint32_t> fourColours = Decode(kTexFormatDXT1, 4, 4, ColorBlock(0xffff, 0x0000, 2), 4);
    for (uint32_t pixel : fourColours)
        EXPECT_EQ(pixel, fourColours[0]);
    EXPECT_EQ(FirstPixel(fourColours), Pixel(170, 170, 170, 255));
    // color0 < color1 selects three-colour mode, where index 3 is transparent black.
    EXPECT_EQ(FirstPixel(Decode(kTexFormatDXT1, 4, 4, ColorBlock(0x0000, 0xffff, 3), 4)), Pixel(0, 0, 0, 0));
    // In three-colour mode index 2 is the midpoint of the two colours, 127 here.
    EXPECT_EQ(FirstPixel(Decode(kTexFormatDXT1, 4, 4, ColorBlock(0x0000, 0xffff, 2), 4)), Pixel(127, 127, 127, 255));
}

TEST(DXTDecompression, DXT5UsesFourColoursAndItsAlphaBlock)
{
    std::vector<uint8_t> block = {0, 255, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}; // a0 0, a1 255, every code 7
    const std::vector<uint8_t> colors = ColorBlock(0x0000, 0xffff, 3);
    block.insert(block.end(), colors.begin(), colors.end());
    // DXT5's colour block always uses four colours: index 3 is (0 + 2 * 255) / 3 = 170. Alpha code
    // 7 with a0 <= a1 is 255.
    EXPECT_EQ(FirstPixel(Decode(kTexFormatDXT5, 4, 4, block, 4)), Pixel(170, 170, 170, 255));

    // Code 6 with a0 <= a1 is 0; codes 2 with a0 255, a1 0 is 218.
    block[2] = 0x06;
    // Texel 0's alpha code is the low 3 bits of byte 2.
    block[3] = block[4] = 0;
    EXPECT_EQ(FirstPixel(Decode(kTexFormatDXT5, 4, 4, block, 4))[3], 0);
    block[0] = 255;
    block[1] = 0;
    block[2] = 0x02;
    // (6 * 255 + 1 * 0) / 7 = 218.57, which becomes 218.
    EXPECT_EQ(FirstPixel(Decode(kTexFormatDXT5, 4, 4, block, 4))[3], 218);
}

TEST(DXTDecompression, DXT3AlphaIsTheNibbleCopiedIntoBothHalves)
{
    // Texel 0 takes the low nibble 0xa, so its alpha is 0xaa = 170; texel 1 takes the high nibble
    // 0.
    std::vector<uint8_t> block = {0x0a, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> colors = ColorBlock(0xffff, 0xffff, 0);
    block.insert(block.end(), colors.begin(), colors.end());
    const std::vector<uint32_t> pixels = Decode(kTexFormatDXT3, 4, 4, block, 4);
    EXPECT_EQ(FirstPixel(pixels), Pixel(255, 255, 255, 170));
    // Byte 7 is the alpha of the second texel.
    EXPECT_EQ(Bytes(pixels)[7], 0);
}

TEST(DXTDecompression, SmallImagesDecodeAWholeBlock)
{
    // A 2x2 image still occupies one block; the whole 4x4 destination is written, with no marker
    // left.
    const std::vector<uint32_t> pixels = Decode(kTexFormatDXT1, 2, 2, ColorBlock(0xffff, 0xffff, 0), 4);
    for (uint32_t pixel : pixels)
        EXPECT_EQ(pixel, 0xffffffffu);
}

TEST(DXTDecompression, OtherFormatsWriteNothing)
{
    std::vector<uint32_t> source(16, 0x12345678);
    std::vector<uint32_t> destination(16, 7);
    // Non-DXT formats return false and leave the destination as it was.
    const TextureFormat others[] = {kTexFormatRGBA32, kTexFormatAlpha16, 13, 29, 34};
    for (TextureFormat format : others)
        EXPECT_FALSE(DecompressNativeTextureFormat(format, 4, 4, source.data(), 4, 4, destination.data()));
    EXPECT_EQ(destination, std::vector<uint32_t>(16, 7));
}

// A picture with smooth gradients, hard edges and, for DXT1, some cut-out pixels.
std::vector<uint8_t> MakePicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const int edge = ((x / 7 + y / 5) % 3) * 60;
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise(random), 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + edge / 2, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(edge + noise(random) + 40, 0, 255));
            // Texels where (37x + 11y) % 9 == 0 get alpha 0; these are the cut-outs DXT1 has to
            // encode.
            p[3] = static_cast<uint8_t>((x * 37 + y * 11) % 9 == 0 ? 0 : std::clamp(255 - x * 3 + noise(random), 0, 255));
        }
    return rgba;
}

struct SquishCase
{
    TextureFormat format;
    int flags;
    int width;
    int height;
};

TEST(DXTDecompression, DecodesImagesMadeByAReferenceEncoderLikeItsDecoder)
{
    const SquishCase cases[] = {
        {kTexFormatDXT1, squish::kDxt1 | squish::kColourRangeFit, 64, 32},
        {kTexFormatDXT1, squish::kDxt1 | squish::kColourClusterFit, 32, 16},
        {kTexFormatDXT3, squish::kDxt3, 32, 32},
        {kTexFormatDXT5, squish::kDxt5, 48, 16},
        {kTexFormatDXT5, squish::kDxt5 | squish::kColourRangeFit, 64, 64},
    };
    for (const SquishCase& c : cases)
    {
        const std::vector<uint8_t> picture = MakePicture(c.width, c.height, static_cast<unsigned>(c.width + c.flags));
        std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(c.width, c.height, c.flags)));
        // The size formula must match libsquish's storage, or the two would disagree on where
        // blocks lie.
        ASSERT_EQ(static_cast<int64_t>(blocks.size()), CalculateImageSize(c.width, c.height, c.format));
        squish::CompressImage(picture.data(), c.width, c.height, blocks.data(), c.flags);
        std::vector<uint8_t> expected(picture.size());
        squish::DecompressImage(expected.data(), c.width, c.height, blocks.data(), c.flags);
        // Destination width equals image width, so the rows are tight and compare directly with
        // libsquish's output.
        EXPECT_EQ(Bytes(Decode(c.format, c.width, c.height, blocks, c.width)), expected)
            << "format " << c.format << " flags " << c.flags;
    }
}

TEST(DXTDecompression, DXT1BlocksWithTransparencyMatchTheReferenceDecoder)
{
    // Hand-made blocks covering both colour orders and every index, against the reference decoder.
    std::mt19937 random(7);
    // 64 random 8-byte blocks make a 32x32 image, and random colour pairs make both colour orders
    // likely.
    std::vector<uint8_t> blocks(8 * 64);
    for (uint8_t& byte : blocks)
        byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> expected(32 * 32 * 4);
    squish::DecompressImage(expected.data(), 32, 32, blocks.data(), squish::kDxt1);
    EXPECT_EQ(Bytes(Decode(kTexFormatDXT1, 32, 32, blocks, 32)), expected);

    // The same 16-byte blocks are decoded as DXT5 and then as DXT3, so each alpha scheme reads
    // identical bytes.
    std::vector<uint8_t> blocks5(16 * 64);
    for (uint8_t& byte : blocks5)
        byte = static_cast<uint8_t>(random());
    squish::DecompressImage(expected.data(), 32, 32, blocks5.data(), squish::kDxt5);
    EXPECT_EQ(Bytes(Decode(kTexFormatDXT5, 32, 32, blocks5, 32)), expected);
    squish::DecompressImage(expected.data(), 32, 32, blocks5.data(), squish::kDxt3);
    EXPECT_EQ(Bytes(Decode(kTexFormatDXT3, 32, 32, blocks5, 32)), expected);
}
} // namespace
