/*
 * Tests Texture2D pixel access on CPU-side image data, using ScopedTexture to own each texture for
 * one test. It covers RepeatInt wrapping, single-pixel reads and writes for each supported format,
 * wrap modes, and bilinear sampling. Rectangle reads and writes, and the order in which their
 * argument checks fail, are covered too. It also checks the extra mip level of a non-power-of-two
 * texture, ReadPixels clipping, ReadPixels on a device that renders nothing, and EncodeToPNG.
 * Tests reach the raw bytes through Pixels and compare logged errors with Contains.
 */
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Pixel bytes of level 0, image 0.
uint8_t* Pixels(Texture2D& texture)
{
    // Points straight into the source bytes, so writes through it change the texture without going
    // through SetPixel.
    return texture.GetSourceRepresentation().data;
}

void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

const char* const kUnsupportedPixelFormat =
    "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8";

TEST(RepeatInt, WrapsEveryValueIntoTheSize)
{
    // Results always fall in [0, size): -1 mod 4 gives 3, -5 gives 3, and 9 gives 1. INT_MIN mod 3
    // gives 1, since -2147483648 = -715827883 × 3 + 1. INT_MAX mod 4 gives 3.
    const int cases[][3] = {{-1, 4, 3}, {-4, 4, 0}, {-5, 4, 3}, {9, 4, 1}, {0, 4, 0}, {3, 4, 3}, {INT_MIN, 3, 1},
                            {INT_MAX, 4, 3}};
    for (const auto& test : cases)
        EXPECT_EQ(RepeatInt(test[0], test[1]), test[2]) << test[0] << " " << test[1];
}

TEST(TexturePixels, ARGB32AndRGB24PixelsReadAndWriteByChannel)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, false, 1));
    const uint8_t bytes[] = {0x80, 0xFF, 0x00, 0x40};
    // Offset 4 is pixel (1, 0). ARGB32 stores alpha first, so the bytes read as alpha 0x80 = 128,
    // red 255, green 0 and blue 0x40 = 64.
    std::memcpy(Pixels(*texture) + 4, bytes, 4);
    ExpectColor(texture->GetPixel(0, 1, 0), ColorRGBAf(1.0F, 0.0F, 64 / 255.0F, 128 / 255.0F));

    ScopedTexture<Texture2D> rgb;
    ASSERT_TRUE(rgb->InitTexture(2, 2, kTexFormatRGB24, false, 1));
    // Channels are clamped to 0–1 and scaled by 255: 1.2 → 255, -0.1 → 0, and 0.5 → 127.5, stored
    // as 128. Row 1 starts at 2 pixels × 3 bytes = 6.
    rgb->SetPixel(0, 0, 1, ColorRGBAf(1.2F, -0.1F, 0.5F, 1.0F));
    const uint8_t* written = Pixels(*rgb) + 2 * 3;
    EXPECT_EQ(std::vector<uint8_t>(written, written + 3), (std::vector<uint8_t>{255, 0, 128}));
    ExpectColor(rgb->GetPixel(0, 0, 1), ColorRGBAf(1.0F, 0.0F, 128 / 255.0F, 1.0F));
}

TEST(TexturePixels, CoordinatesOutsideRepeatOrClampByTheWrapMode)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(4, 1, kTexFormatAlpha8, false, 1));
    const uint8_t columns[] = {10, 20, 30, 40};
    std::memcpy(Pixels(*texture), columns, 4);
    struct Case
    {
        int wrapMode;
        int x;
        uint8_t alpha;
    };
    // Wrap mode 0 repeats and 1 clamps. For example, -1 repeats to column 3 (40) but clamps to
    // column 0 (10), and -6 repeats to -6 + 8 = 2 (30).
    const Case cases[] = {{0, -1, 40}, {1, -1, 10}, {0, 4, 10}, {1, 4, 40}, {0, -6, 30}, {1, 100, 40}};
    for (const Case& test : cases)
    {
        texture->SetWrapMode(test.wrapMode);
        EXPECT_FLOAT_EQ(texture->GetPixel(0, test.x, 0).a, test.alpha / 255.0F) << test.wrapMode << " " << test.x;
        // Rows wrap the same way.
        EXPECT_FLOAT_EQ(texture->GetPixel(0, 0, test.x).a, 10 / 255.0F) << test.wrapMode << " " << test.x;
    }
    texture->SetWrapMode(0);
    // Writes wrap too: x = -1 lands on column 3, byte 3.
    texture->SetPixel(0, -1, 0, ColorRGBAf(0, 0, 0, 1.0F));
    EXPECT_EQ(Pixels(*texture)[3], 255);
}

TEST(TexturePixels, BilinearSamplesBlendTheFourNeighbours)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatRGB24, false, 1));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            texture->SetPixel(0, x, y, ColorRGBAf(x * 60 / 255.0F, y * 200 / 255.0F, 0.0F, 1.0F));
    texture->SetWrapMode(0);
    ExpectColor(texture->GetPixelBilinear(0, 0.0F, 0.0F), texture->GetPixel(0, 0, 0));
    // u times the width gives the pixel position without a half-pixel offset: 0.125 × 4 = 0.5,
    // halfway between red 0 and 60, which gives 30. Likewise v = 0.25 × 2 = 0.5 gives green 100.
    ExpectColor(texture->GetPixelBilinear(0, 0.5F / 4, 0.0F), ColorRGBAf(30 / 255.0F, 0.0F, 0.0F, 1.0F));
    ExpectColor(texture->GetPixelBilinear(0, 0.0F, 0.25F), ColorRGBAf(0.0F, 100 / 255.0F, 0.0F, 1.0F));
    // Half a pixel before the right edge: the last column and, repeated, column 0.
    ExpectColor(texture->GetPixelBilinear(0, 3.5F / 4, 0.0F), ColorRGBAf(90 / 255.0F, 0.0F, 0.0F, 1.0F));
    texture->SetWrapMode(1);
    // Clamping keeps column 3 on both sides of the blend, so red stays at 180.
    ExpectColor(texture->GetPixelBilinear(0, 3.5F / 4, 0.0F), ColorRGBAf(180 / 255.0F, 0.0F, 0.0F, 1.0F));
    // Coordinates no texture reaches still sample a pixel of the image.
    for (float u : {1.0e20F, -1.0e20F, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_LE(texture->GetPixelBilinear(0, u, u).r, 1.0F);
}

TEST(TexturePixels, Alpha8ReadsWhiteAsOneByteForSinglePixelsAndAsFullForRectangles)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatAlpha8, false, 1));
    // Byte 255 at column 0 and 51 at column 1; the checks below fix how each read path turns them
    // into a colour.
    Pixels(*texture)[0] = 255;
    Pixels(*texture)[1] = 51;
    const float oneByte = 1 / 255.0F;
    ExpectColor(texture->GetPixel(0, 0, 0), ColorRGBAf(oneByte, oneByte, oneByte, 1.0F));
    ExpectColor(texture->GetPixelBilinear(0, 0.0F, 0.0F), ColorRGBAf(oneByte, oneByte, oneByte, 1.0F));
    ColorRGBAf colors[2];
    ASSERT_TRUE(texture->GetPixels(0, 0, 2, 1, 0, colors));
    ExpectColor(colors[0], ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    ExpectColor(colors[1], ColorRGBAf(1.0F, 1.0F, 1.0F, 51 / 255.0F));
    // Writing keeps only the alpha.
    texture->SetPixel(0, 1, 0, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.2F));
    EXPECT_EQ(Pixels(*texture)[1], 51);
}

TEST(TexturePixels, RectanglesRunRowByRowFromTheirFirstRowUp)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(3, 3, kTexFormatRGB24, false, 1));
    std::vector<ColorRGBAf> colors;
    for (int i = 0; i < 4; ++i)
        colors.emplace_back(i * 50 / 255.0F, 0.0F, 0.0F, 1.0F);
    // Array size 4 covers the 2 × 2 rectangle. A pixel's red byte sits at (y × 3 + x) × 3 in the
    // 3-wide image.
    texture->SetPixels(1, 1, 2, 2, 4, colors.data(), 0);
    // Pixel (1, 1) first, then (2, 1), then the row above.
    EXPECT_EQ(Pixels(*texture)[(1 * 3 + 1) * 3], 0);
    EXPECT_EQ(Pixels(*texture)[(1 * 3 + 2) * 3], 50);
    EXPECT_EQ(Pixels(*texture)[(2 * 3 + 1) * 3], 100);
    EXPECT_EQ(Pixels(*texture)[(2 * 3 + 2) * 3], 150);
    ColorRGBAf back[4];
    ASSERT_TRUE(texture->GetPixels(1, 1, 2, 2, 0, back));
    for (int i = 0; i < 4; ++i)
        ExpectColor(back[i], colors[static_cast<size_t>(i)]);
}

TEST(TexturePixels, GetPixelsRefusesWithTheFirstFaultItMeets)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, true, 1));
    ColorRGBAf out[16];
    out[0] = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    // An empty rectangle returns true before any other check, even with mip 99, and leaves the
    // output untouched.
    std::string output = CaptureStdout([&] { EXPECT_TRUE(texture->GetPixels(0, 0, 0, -1, 99, out)); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(out[0].r, 0.5F);
    struct Case
    {
        int x, y, width, height, mip;
        const char* message;
    };
    // Size is checked before the mip level, and the mip level before the bounds. The 4 × 4 texture
    // has levels 0–2 (4, 2 and 1 pixels wide), so level 3 is refused. At level 1, 2 × 2 fits but 3
    // × 1 does not.
    const Case cases[] = {
        {0, 0, -1, 2, 99, "Width and height must be positive"},
        {9, 9, 2, 2, 3, "Invalid mip level"},
        {0, 0, 1, 1, -1, "Invalid mip level"},
        {3, 0, 2, 1, 0, "Texture rectangle is out of bounds"},
        {0, 0, 2, 2, 1, nullptr},
        {0, 0, 3, 1, 1, "Texture rectangle is out of bounds"},
        {-1, 0, 1, 1, 0, "Texture rectangle is out of bounds"},
    };
    for (const Case& test : cases)
    {
        bool result = false;
        output = CaptureStdout([&] { result = texture->GetPixels(test.x, test.y, test.width, test.height, test.mip, out); });
        EXPECT_EQ(result, test.message == nullptr) << output;
        if (test.message != nullptr)
        {
            EXPECT_TRUE(Contains(output, test.message)) << output;
        }
    }
}

TEST(TexturePixels, SetPixelsChecksSizeThenArrayThenMipThenImageThenBounds)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, false, 1));
    ScopedTexture<Texture2D> compressed;
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatDXT1, false, 1));
    ScopedTexture<Texture2D> rgb565;
    ASSERT_TRUE(rgb565->InitTexture(4, 4, kTexFormatRGB565, false, 1));
    const ColorRGBAf colors[16] = {};
    struct Case
    {
        Texture2D* texture;
        int x, width, arraySize, mip;
        const char* message;
    };
    // The compressed DXT1 texture is refused for its format while x = 9 is still out of bounds.
    // RGB565 is refused for bounds at x = 9 and for its format only once the rectangle fits. A 2 ×
    // 2 rectangle needs at least 4 colours, so 3 is too few.
    const Case cases[] = {
        {&*texture, 9, -2, 0, 9, "Width and height must be positive"},
        {&*texture, 9, 2, 3, 9, "Array size must be at least width*height"},
        {&*texture, 9, 2, 4, 9, "Invalid mip level"},
        {&*compressed, 9, 2, 4, 0, kUnsupportedPixelFormat},
        {&*rgb565, 9, 2, 4, 0, "Texture rectangle is out of bounds"},
        {&*rgb565, 0, 2, 4, 0, kUnsupportedPixelFormat},
    };
    for (const Case& test : cases)
    {
        const std::string output =
            CaptureStdout([&] { test.texture->SetPixels(test.x, 0, test.width, 2, test.arraySize, colors, test.mip); });
        EXPECT_TRUE(Contains(output, test.message)) << test.message << " / " << output;
    }
    // Nothing at all for an empty rectangle.
    EXPECT_EQ(CaptureStdout([&] { texture->SetPixels(0, 0, 0, -5, 0, nullptr, 0); }), "");
}

TEST(TexturePixels, ImagesOutsideTheTextureAreRefusedWithWhite)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, false, 1));
    std::memset(Pixels(*texture), 0, 12);
    // Image indices 1 and -1 fall outside the single image 0. The read returns white and the write
    // logs the same "GetPixel" message, writing nothing.
    for (int image : {1, -1})
    {
        ColorRGBAf color;
        const std::string output = CaptureStdout([&] { color = texture->GetPixel(image, 0, 0); });
        EXPECT_TRUE(Contains(output, "GetPixel called on an undefined image (valid values are 0 - 0")) << output;
        ExpectColor(color, ColorRGBAf(1, 1, 1, 1));
        const std::string setOutput =
            CaptureStdout([&] { texture->SetPixel(image, 0, 0, ColorRGBAf(1, 1, 1, 1)); });
        EXPECT_TRUE(Contains(setOutput, "GetPixel called on an undefined image")) << setOutput;
    }
    EXPECT_EQ(Pixels(*texture)[0], 0);

    ScopedTexture<Texture2D> fresh;
    // A texture with no pixel data has no image to read.
    EXPECT_TRUE(Contains(CaptureStdout([&] { fresh->GetPixels(0, 0, 1, 1, 0, nullptr); }),
                         "Unable to retrieve image reference"));
    ScopedTexture<Texture2D> compressed;
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatDXT5, false, 1));
    EXPECT_TRUE(Contains(CaptureStdout([&] { compressed->GetPixel(0, 0, 0); }), kUnsupportedPixelFormat));
}

TEST(TexturePixels, TheExtraMipLevelOfANonPowerOfTwoTextureIsTheSparePixel)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(5, 1, kTexFormatARGB32, true, 1));
    // Data levels for width 5 are 5, 2 and 1, which makes 3. The extra fourth level is a single
    // spare pixel stored after them, at offset imageSize.
    EXPECT_EQ(texture->CountDataMipmaps(), 3);
    EXPECT_EQ(texture->CountMipmaps(), 4);
    const ColorRGBAf color(0.2F, 0.4F, 0.6F, 0.8F);
    texture->SetPixels(0, 0, 1, 1, 1, &color, 3);
    ColorRGBAf back;
    ASSERT_TRUE(texture->GetPixels(0, 0, 1, 1, 3, &back));
    // 0.2, 0.4, 0.6 and 0.8 × 255 give 51, 102, 153 and 204, stored in ARGB order as 204, 51, 102,
    // 153.
    ExpectColor(back, ColorRGBAf(51 / 255.0F, 102 / 255.0F, 153 / 255.0F, 204 / 255.0F));
    const uint8_t* spare = Pixels(*texture) + texture->GetSourceRepresentation().imageSize;
    EXPECT_EQ(std::vector<uint8_t>(spare, spare + 4), (std::vector<uint8_t>{204, 51, 102, 153}));
}

TEST(ReadPixels, TheRectangleIsClippedToTheTexture)
{
    struct Case
    {
        ReadPixelsRect in;
        ReadPixelsRect out;
    };
    // The fields are source x, y, width and height, then destination x and y, clipped against the
    // 8 × 8 texture. A source start at -3, -2 drops 3 columns and 2 rows, leaving 5 × 6. A
    // destination at 4, 6 leaves room for only 4 × 2.
    const Case cases[] = {
        {{0, 0, 8, 8, 0, 0}, {0, 0, 8, 8, 0, 0}},
        {{-3, -2, 8, 8, 0, 0}, {0, 0, 5, 6, 0, 0}},
        {{0, 0, 8, 8, 4, 6}, {0, 0, 4, 2, 4, 6}},
        // A negative destination drops the columns and rows that would land before the texture.
        {{10, 20, 8, 8, -3, -5}, {13, 25, 5, 3, 0, 0}},
        {{0, 0, 4, 4, -6, 0}, {6, 0, -2, 4, 0, 0}},
        // Extreme values from scripts: sums past the int range saturate instead of overflowing.
        {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0, 0}, {0, 0, INT32_MIN, INT32_MIN, 0, 0}},
        {{INT32_MAX, 0, 8, 8, INT32_MIN, 0}, {INT32_MAX, 0, 8 + INT32_MIN, 8, 0, 0}},
        {{0, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {0, 0, 8 - INT32_MAX, 8 - INT32_MAX, INT32_MAX, INT32_MAX}},
    };
    for (const Case& test : cases)
    {
        const ReadPixelsRect clipped = ClipReadPixelsRect(test.in, 8, 8);
        EXPECT_EQ(clipped.x, test.out.x);
        EXPECT_EQ(clipped.y, test.out.y);
        EXPECT_EQ(clipped.width, test.out.width);
        EXPECT_EQ(clipped.height, test.out.height);
        EXPECT_EQ(clipped.destX, test.out.destX);
        EXPECT_EQ(clipped.destY, test.out.destY);
    }
}

TEST(ReadPixels, OnThisDeviceOnlyFlipAndMipRebuildChangeThePixels)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, true, 1));
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::memcpy(Pixels(*texture), rows, sizeof(rows));
    Pixels(*texture)[12] = 99;
    // With both trailing flags false, even the 1 × 1 mip byte at index 12 keeps 99, so nothing is
    // written.
    texture->ReadPixels(0, -5, -5, 100, 100, -1, -1, false, false);
    EXPECT_EQ(std::vector<uint8_t>(Pixels(*texture), Pixels(*texture) + 13),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99}));
    // With both flags set, the two 6-byte rows swap places and the mip chain is rebuilt from the
    // new data.
    texture->ReadPixels(0, 0, 0, 2, 2, 0, 0, true, true);
    EXPECT_EQ(std::vector<uint8_t>(Pixels(*texture), Pixels(*texture) + 12),
              (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    // The 1 x 1 level is the average of the four pixels' red, 5.5, rounded either way.
    EXPECT_NEAR(Pixels(*texture)[12], 5.5, 0.5);
}

TEST(ReadPixels, RefusalsNameTheirReason)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, false, 1));
    // Only image 0 exists, and only ARGB32 and RGB24 are accepted.
    EXPECT_TRUE(Contains(CaptureStdout([&] { texture->ReadPixels(1, 0, 0, 1, 1, 0, 0, true, false); }),
                         "ReadPixels called on undefined image 1 (valid values are 0 - 0"));
    ScopedTexture<Texture2D> alpha;
    ASSERT_TRUE(alpha->InitTexture(2, 2, kTexFormatAlpha8, false, 1));
    EXPECT_TRUE(Contains(CaptureStdout([&] { alpha->ReadPixels(0, 0, 0, 1, 1, 0, 0, true, false); }),
                         "Unsupported image format - the texture needs to be ARGB32 or RGB24"));
}

TEST(EncodeToPNG, TheTopLevelOfImageZeroBecomesAPng)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(3, 2, kTexFormatARGB32, true, 1));
    // Six distinct pixels, so a mismatch anywhere in the 3 × 2 level would show.
    for (int i = 0; i < 6; ++i)
        texture->SetPixel(0, i % 3, i / 3, ColorRGBAf(i / 5.0F, 0.5F, 1.0F - i / 5.0F, 0.25F + i / 10.0F));
    std::vector<uint8_t> png = {42};
    ASSERT_TRUE(texture->EncodeToPNG(png));
    // The PNG is appended after the byte already in the buffer, which is why decoding starts at
    // offset 1.
    EXPECT_EQ(png[0], 42);

    ScopedTexture<Texture2D> decoded;
    ASSERT_TRUE(LoadPngIntoTexture(*decoded, png.data() + 1, png.size() - 1));
    ASSERT_EQ(decoded->GetDataWidth(), 3);
    // 3 × 2 pixels × 4 bytes = 24: only level 0 is encoded, and it must round-trip byte for byte.
    EXPECT_EQ(std::vector<uint8_t>(Pixels(*decoded), Pixels(*decoded) + 24),
              std::vector<uint8_t>(Pixels(*texture), Pixels(*texture) + 24));
}

TEST(EncodeToPNG, OnlyARGB32AndRGB24TexturesWithPixelsEncode)
{
    ScopedTexture<Texture2D> alpha;
    ASSERT_TRUE(alpha->InitTexture(2, 2, kTexFormatAlpha8, false, 1));
    std::vector<uint8_t> png;
    std::string output = CaptureStdout([&] { EXPECT_FALSE(alpha->EncodeToPNG(png)); });
    EXPECT_TRUE(Contains(output, "Unsupported image format - the texture needs to be ARGB32 or RGB24")) << output;
    ScopedTexture<Texture2D> fresh;
    output = CaptureStdout([&] { EXPECT_FALSE(fresh->EncodeToPNG(png)); });
    EXPECT_TRUE(Contains(output, "Unable to retrieve image reference")) << output;
    // Neither refusal appends any bytes to the buffer.
    EXPECT_TRUE(png.empty());
}
} // namespace
