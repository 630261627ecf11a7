/*
 * Seven small PNG and JPEG pictures are built with the fixture encoders. Copies of them are
 * damaged at random and loaded through LoadMemoryBufferIntoTexture into textures that start in
 * four different states. After every load, ExpectConsistent checks the size, the format, the image
 * count and the source buffer size, and reads every byte of every mip level. The generator has a
 * fixed seed, so the 10000 rounds follow the same sequence on each run.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/ImageFixtures.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Samples are (i * 7919) mod 2^bitDepth, which spreads them over the depth's range. For example,
// at depth 2, i = 1 gives 7919 % 4 = 3. Palette pictures then overwrite every sample with index 1
// so that each one names an existing entry.
std::vector<uint8_t> SeedPng(int colorType, int bitDepth, bool interlaced, int width, int height)
{
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colorType = colorType;
    fixture.bitDepth = bitDepth;
    fixture.interlaced = interlaced;
    const int channels = PngChannels(colorType);
    for (int i = 0; i < width * height * channels; ++i)
        fixture.samples.push_back(static_cast<uint16_t>((i * 7919) % (1 << (bitDepth == 16 ? 16 : bitDepth))));
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        for (int i = 0; i < (1 << bitDepth); ++i)
            fixture.palette.push_back(png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(i), 9});
        fixture.paletteAlpha = {0, 80, 160};
        fixture.samples.assign(fixture.samples.size(), 1);
    }
    // A positive gamma makes the encoder write a gAMA chunk, and only RGB seeds get one.
    fixture.gamma = colorType == PNG_COLOR_TYPE_RGB ? 0.45455 : 0.0;
    return EncodePngFixture(fixture);
}

std::vector<uint8_t> SeedJpeg(int components, bool progressive, int width, int height)
{
    JpegFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.components = components;
    fixture.progressive = progressive;
    for (int i = 0; i < width * height * components; ++i)
        fixture.pixels.push_back(static_cast<uint8_t>(i * 31));
    return EncodeJpegFixture(fixture);
}

// The bytes are taken by value, and a damaged copy is returned. One of four cases is picked:
// truncation, which may leave the buffer empty; a short run of bytes with the top four bits set; a
// duplicated range; or no structural change. Up to five single-byte overwrites follow in every
// case.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random)
{
    switch (random() % 4)
    {
    case 0: // cut off
        bytes.resize(random() % (bytes.size() + 1));
        break;
    case 1: // a run of large bytes: sizes and lengths near their limits
    {
        const size_t at = random() % bytes.size();
        for (size_t i = at; i < std::min(bytes.size(), at + 1 + random() % 4); ++i)
            bytes[i] = static_cast<uint8_t>(0xF0 | random());
        break;
    }
    case 2: // a repeated range
    {
        const size_t at = random() % bytes.size();
        const size_t length = std::min<size_t>(bytes.size() - at, 1 + random() % 64);
        // The range is copied out first because inserting a vector's own iterators into itself is
        // not allowed.
        const std::vector<uint8_t> range(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
        bytes.insert(bytes.begin() + static_cast<long>(random() % bytes.size()), range.begin(), range.end());
        break;
    }
    default:
        break;
    }
    // The emptiness check matters because case 0 can shrink the buffer to zero bytes.
    for (int flips = static_cast<int>(random() % 6); flips > 0 && !bytes.empty(); --flips)
        bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    return bytes;
}

// What any load leaves: one image of a decoded picture or the 8 x 8 fallback, all of it readable.
void ExpectConsistent(Texture2D& texture)
{
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    ASSERT_GE(width, 1);
    ASSERT_GE(height, 1);
    ASSERT_LE(width, 10000);
    ASSERT_LE(height, 10000);
    // The product is widened to 64 bits, so two sides that each pass the 10000 bound cannot
    // overflow int here.
    ASSERT_LE(int64_t{width} * height, kMaxDecodedImagePixels);
    const TextureFormat format = texture.GetTextureFormat();
    ASSERT_TRUE(format == kTexFormatARGB32 || format == kTexFormatRGB24) << format;
    ASSERT_EQ(texture.GetImageCount(), 1);
    const TextureRepresentation& source = texture.GetSourceRepresentation();
    ASSERT_NE(source.data, nullptr);
    // The source block must be exactly the size of every level of the mip chain together.
    ASSERT_EQ(source.imageSize, CalculateMipMapOffset(width, height, format, texture.CountDataMipmaps()));
    // Each byte of each level is read, so a level whose buffer is shorter than its rows claim gets
    // touched. The sum only gives the reads a use.
    for (int level = 0; level < texture.CountDataMipmaps(); ++level)
    {
        ImageReference image;
        ASSERT_TRUE(texture.GetWriteImageReference(&image, 0, level));
        unsigned sum = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int i = 0; i < image.GetRowBytes(); ++i)
                sum += image.GetImageData()[y * image.GetRowBytes() + i];
        (void)sum;
    }
}

TEST(ImageLoaderFuzz, DamagedPicturesLeaveAConsistentTexture)
{
    const std::vector<std::vector<uint8_t>> seeds = {
        SeedPng(PNG_COLOR_TYPE_PALETTE, 4, true, 13, 9), SeedPng(PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 8, 8),
        SeedPng(PNG_COLOR_TYPE_GRAY, 2, true, 17, 3),    SeedPng(PNG_COLOR_TYPE_RGB, 8, false, 6, 6),
        SeedJpeg(3, false, 24, 16),                     SeedJpeg(3, true, 16, 24),
        SeedJpeg(1, false, 9, 9),
    };
    std::mt19937 random(20261213);
    int decoded = 0;
    CaptureStderr([&] {
        for (int round = 0; round < 10000; ++round)
        {
            // Each round picks a seed with the generator, so a run's choices depend on every
            // earlier draw.
            const std::vector<uint8_t>& seed = seeds[random() % seeds.size()];
            const std::vector<uint8_t> bytes = Mutate(seed, random);
            ScopedTexture<Texture2D> texture;
            // Start from textures of several sizes, formats and mip flags.
            switch (round % 4)
            {
            case 1:
                texture->InitTexture(8, 8, kTexFormatARGB32, true, 1);
                break;
            case 2:
                texture->InitTexture(24, 16, kTexFormatRGB24, false, 1);
                break;
            case 3:
                texture->InitTexture(4, 4, kTexFormatAlpha8, true, 1);
                break;
            default:
                break;
            }
            // Stdout is captured so the loader's messages do not flood the test log, and the text
            // is not checked.
            const std::string output =
                CaptureStdout([&] { EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size())); });
            ExpectConsistent(*texture);
            // The fallback picture is 8 wide, so any other width means a real decode. The 8 x 8
            // RGBA seed can never count, which makes this a lower bound.
            if (texture->GetDataWidth() != 8)
                ++decoded;
            // An ASSERT inside ExpectConsistent only returns from that helper, so the loop is
            // stopped here on the first fatal failure.
            if (HasFatalFailure())
                return;
        }
    });
    // The damage leaves many pictures decodable, so the decoders' inner paths are reached.
    EXPECT_GT(decoded, 1000);
}
} // namespace
