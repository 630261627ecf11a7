/*
 * These tests cover Image, ImageReference and the free helpers of Image.h: construction, clipping,
 * reformatting, blitting, mip generation, size arithmetic, compressed block copies, border padding
 * and pixel format descriptions. Each test builds buffers small enough that the expected bytes,
 * sizes and pointers can be worked out by hand.
 */
#include "Runtime/Graphics/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Zero-sized and compressed images get no pixel block, yet clear, blit and flip must accept them.
// Scaling from the pixel-less source leaves the real image's first byte at 0.
TEST(Image, EmptySizesAndCompressedFormatsOwnNoPixels)
{
    Image noWidth(0, 5, kTexFormatRGBA32);
    Image compressed(4, 4, kTexFormatDXT1);
    EXPECT_EQ(noWidth.m_Image, nullptr);
    EXPECT_EQ(compressed.m_Image, nullptr);
    EXPECT_EQ(compressed.m_Width, 4);
    noWidth.ClearImage(ColorRGBA32(1, 2, 3, 4), ImageReference::kClearColorAlpha);
    noWidth.BlitImage(compressed, ImageReference::kBlitCopy);
    compressed.FlipImageY();
    Image real(2, 2, kTexFormatRGBA32);
    real.BlitImage(compressed, ImageReference::kBlitScale);
    EXPECT_EQ(real.m_Image[0], 0);
}

TEST(ImageReference, ClipMeasuresFromTheClampedCorner)
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    const ImageReference image(8, 8, 8 * 4, kTexFormatRGBA32, pixels.data());
    // The corner clamps to 0,0 and the width of 10 is then cut to the image's 8 columns.
    const ImageReference whole = image.ClipImage(-3, -3, 10, 10);
    EXPECT_EQ(whole.m_Width, 8);
    EXPECT_EQ(whole.m_Height, 8);
    EXPECT_EQ(whole.m_RowBytes, 32);
    EXPECT_EQ(whole.m_Image, pixels.data());

    // For the rectangle at 2,3 the width is min(100, 8 - 2) = 6, and the start is 2 * 4 + 3 * 32 =
    // 104 bytes in.
    const ImageReference inner = image.ClipImage(2, 3, 100, 2);
    EXPECT_EQ(inner.m_Width, 6);
    EXPECT_EQ(inner.m_Height, 2);
    EXPECT_EQ(inner.m_Image, pixels.data() + 2 * 4 + 3 * 32);

    const ImageReference outside = image.ClipImage(8, 0, 4, 4);
    EXPECT_EQ(outside.m_Image, nullptr);

    // Clipping a reference that has no pixels keeps its format but leaves its width and row bytes
    // at 0.
    const ImageReference fromEmpty = outside.ClipImage(0, 0, 1, 1);
    EXPECT_EQ(fromEmpty.m_Width, 0);
    EXPECT_EQ(fromEmpty.m_RowBytes, 0);
    EXPECT_EQ(fromEmpty.m_Format, kTexFormatRGBA32);
}

TEST(Image, ReformatToTheSameShapeKeepsTheBlock)
{
    Image image(4, 4, kTexFormatRGB24);
    const uint8_t* block = image.m_Image;
    image.ReformatImage(4, 4, kTexFormatRGB24, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(image.m_Image, block);
}

// White RGB565 becomes 0xf8, 0xfc, 0xf8: the 5-bit value 31 shifted up by 3 bits and the 6-bit
// value 63 shifted up by 2, with alpha 0xff. Row bytes are 4 pixels * 4 = 16.
TEST(Image, ReformatConvertsAndScales)
{
    Image image(2, 1, kTexFormatRGB565);
    const uint16_t white = 0xffff;
    std::memcpy(image.m_Image, &white, 2);
    image.ReformatImage(4, 2, kTexFormatRGBA32, ImageReference::kBlitScale);
    EXPECT_EQ(image.m_RowBytes, 16);
    EXPECT_EQ(image.m_Format, kTexFormatRGBA32);
    for (int i = 0; i < 8; i += 4)
        EXPECT_EQ(std::vector<uint8_t>(image.m_Image + i, image.m_Image + i + 4),
                  (std::vector<uint8_t>{0xf8, 0xfc, 0xf8, 0xff}));
}

TEST(ImageReference, CopyModeChangesOnlyTheCommonTopLeftRectangle)
{
    Image source(4, 4, kTexFormatAlpha8);
    source.ClearImage(ColorRGBA32(0, 0, 0, 9), ImageReference::kClearAlpha);
    Image destination(8, 8, kTexFormatAlpha8);
    destination.BlitImage(source, ImageReference::kBlitCopy);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(destination.m_Image[y * 8 + x], x < 4 && y < 4 ? 9 : 0) << x << "," << y;
}

TEST(CreateMipMap, LevelsFollowLevelZeroAsTruncatingAverages)
{
    // 4x2 RGBA32 level 0, then 2x1 and 1x1, plus the spare pixel.
    std::vector<uint8_t> data((8 + 2 + 1 + 1) * 4, 0);
    // Each value is set into all four channels of pixel i. Level 1 pixel 0 averages four 10s,
    // pixel 1 averages four 20s, and level 2 averages 10 and 20 to give 15.
    const uint8_t level0[8] = {10, 10, 20, 20, 10, 10, 20, 20};
    for (int i = 0; i < 8; ++i)
        std::memset(&data[i * 4], level0[i], 4);
    CreateMipMap(data.data(), 4, 2, 1, 4, kTexFormatRGBA32);
    EXPECT_EQ(data[8 * 4], 10);
    EXPECT_EQ(data[9 * 4], 20);
    EXPECT_EQ(data[10 * 4], 15);

    std::vector<uint8_t> odd((2 + 1 + 1) * 4, 0);
    std::memset(&odd[0], 10, 4);
    std::memset(&odd[4], 21, 4);
    CreateMipMap(odd.data(), 2, 1, 1, 4, kTexFormatRGBA32);
    EXPECT_EQ(odd[8], 15); // (10 + 21) / 2, truncated
}

TEST(CalculateImageSize, CompressedFormatsHaveMinimumBlocks)
{
    // Both PVRTC formats give 32 bytes at 4 x 4. DXT1 at 5 x 5 rounds up to 2 x 2 blocks of 8
    // bytes, and DXT5 at 8 x 4 gives 2 blocks of 16 bytes.
    EXPECT_EQ(CalculateImageSize(4, 4, kTexFormatPVRTC_RGB4), 32);
    EXPECT_EQ(CalculateImageSize(4, 4, kTexFormatPVRTC_RGB2), 32);
    EXPECT_EQ(CalculateImageSize(5, 5, kTexFormatDXT1), 32);
    EXPECT_EQ(CalculateImageSize(8, 4, kTexFormatDXT5), 32);
    EXPECT_EQ(CalculateImageSize(3, 3, kTexFormatRGB24), 27);
    // 65536 * 65536 * 4 = 2^34 does not fit in 32 bits, so the size must come back as 64 bits.
    EXPECT_EQ(CalculateImageSize(65536, 65536, kTexFormatRGBA32), int64_t{1} << 34);
}

TEST(CalculateMipMapCount3D, CountsLevelsDownToOnePixel)
{
    // 256 halves eight times down to 1, which gives 9 levels, and zero sizes give none.
    EXPECT_EQ(CalculateMipMapCount3D(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 0);
}

TEST(BlitCopyCompressedImage, CopiesBlockRowsAndClearsTheRest)
{
    std::vector<uint8_t> source(2 * 8, 0xab); // a 5x4 DXT1 image: two blocks in one row
    std::vector<uint8_t> destination(4 * 2 * 8, 0x11); // 16x8: four blocks by two rows
    // The source is 2 blocks in 1 row, 16 bytes. The destination row holds 4 blocks, so with
    // clearing on, its other 16 bytes and the whole second block row become 0.
    BlitCopyCompressedImage(kTexFormatDXT1, source.data(), 5, 4, destination.data(), 16, 8, true);
    for (size_t i = 0; i < destination.size(); ++i)
        EXPECT_EQ(destination[i], i < 16 ? 0xab : 0) << i;

    std::vector<uint8_t> untouched(4 * 2 * 8, 0x11);
    BlitCopyCompressedImage(kTexFormatDXT1, source.data(), 5, 4, untouched.data(), 16, 8, false);
    EXPECT_EQ(untouched[16], 0x11);
    EXPECT_EQ(untouched[63], 0x11);
}

TEST(BlitCopyCompressedDXT1ToDXT5, PutsAnOpaqueAlphaBlockBeforeEachColourBlock)
{
    const std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> destination(32, 0);
    // The 4 x 4 source is a single DXT1 block, so only the first 16-byte DXT5 block is written: 8
    // bytes of 0xff alpha, then the colour block.
    BlitCopyCompressedDXT1ToDXT5(source.data(), 4, 4, destination.data(), 8, 4);
    EXPECT_EQ(std::vector<uint8_t>(destination.begin(), destination.begin() + 16),
              (std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(destination[16], 0);
}

TEST(PadImageBorder, RepeatsTheLastColumnAndRow)
{
    Image image(3, 3, kTexFormatAlpha8);
    const uint8_t values[4] = {1, 2, 3, 4};
    image.m_Image[0] = values[0];
    image.m_Image[1] = values[1];
    image.m_Image[3] = values[2];
    image.m_Image[4] = values[3];
    // The 2 x 2 corner is filled, and padding copies column 1 into column 2 and row 1 into row 2.
    PadImageBorder(image, 2, 2);
    EXPECT_EQ(std::vector<uint8_t>(image.m_Image, image.m_Image + 9),
              (std::vector<uint8_t>{1, 2, 2, 3, 4, 4, 3, 4, 4}));

    const std::vector<uint8_t> before(image.m_Image, image.m_Image + 9);
    image.m_Image[8] = 9;
    // When the padded size equals the image size, no pixel changes.
    PadImageBorder(image, 3, 3);
    EXPECT_EQ(image.m_Image[8], 9);
    EXPECT_EQ(image.m_Image[0], before[0]);
}

TEST(GetProphecyPixelFormat, DescribesTheMemoryLayouts)
{
    // The two 32-bit layouts put alpha at opposite ends of the mask, and the compressed DXT5
    // format has no flags.
    EXPECT_EQ(GetProphecyPixelFormat(kTexFormatARGB32).alphaMask, 0xffu);
    EXPECT_EQ(GetProphecyPixelFormat(kTexFormatRGBA32).alphaMask, 0xff000000u);
    EXPECT_TRUE(GetProphecyPixelFormat(kTexFormatRGB24) == GetProphecyPixelFormat(kTexFormat24Bit));
    EXPECT_TRUE(GetProphecyPixelFormat(kTexFormatAlpha8).IsIntensityAlpha());
    EXPECT_TRUE(GetProphecyPixelFormat(kTexFormatRGBAFloat).IsFloat());
    EXPECT_EQ(GetProphecyPixelFormat(kTexFormatDXT5).flags, 0u);
}
} // namespace
