/*
 * Checks Texture2D's size helpers, pixel storage, and stream reading and writing. Free helper
 * functions are called directly. The other tests use textures from the fixture's Make, which
 * produces a texture through the class factory, resets it and records it so that TearDown destroys
 * it. PaintGradient writes a known picture into level 0, so the scaled and padded copies can be
 * compared pixel by pixel. StoredTexture builds raw streams field by field, so reading can be
 * tested in both byte orders and with inconsistent sizes.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A texture made through the class factory, destroyed with the test.
class Texture2DTest : public testing::Test
{
protected:
    // SetUp runs before each test body, so classes are registered before Make calls
    // Object::Produce.
    void SetUp() override { EnsureClassesRegistered(); }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroyObject(texture);
    }

    Texture2D& Make()
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
        // Reset brings the produced object to the defaults that
        // AFreshTextureHasNoDimensionAndNoPixels checks.
        texture->Reset();
        m_Textures.push_back(texture);
        return *texture;
    }

private:
    std::vector<Texture2D*> m_Textures;
};

TEST(Texture2DSizes, MipOffsetsAndSourceLevels)
{
    // Level 3 starts after levels 0 to 2, which take 4x4x4 = 64, 2x2x4 = 16 and 1x1x4 = 4 bytes.
    EXPECT_EQ(CalculateMipMapOffset(4, 4, kTexFormatARGB32, 3), 64 + 16 + 4);
    // A 64x32 target from a 100x60 source reads level 1 (50x30), while a target larger than the
    // source reads level 0.
    EXPECT_EQ(SourceMipLevelForBlit(100, 60, 64, 32), 1);
    EXPECT_EQ(SourceMipLevelForBlit(16, 16, 64, 64), 0);
}

TEST(Texture2DSizes, EndianConversionSwapsOnlyMultiByteFormats)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // RGB24 has one-byte channels, so the six bytes stay as they are.
    ConvertTextureEndianessRead(kTexFormatRGB24, pixels.data(), 6);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // RGB565 swaps each two-byte pixel within the count: 1 2 3 4 becomes 2 1 4 3, and the bytes
    // past the count are left alone.
    ConvertTextureEndianessRead(kTexFormatRGB565, pixels.data(), 4);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{2, 1, 4, 3, 5, 6, 7, 8}));
    // RGBAFloat reverses each four-byte value: 2 1 4 3 becomes 3 4 1 2, and 5 6 7 8 becomes 8 7 6
    // 5.
    ConvertTextureEndianessRead(kTexFormatRGBAFloat, pixels.data(), 8);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{3, 4, 1, 2, 8, 7, 6, 5}));
}

TEST_F(Texture2DTest, AFreshTextureHasNoDimensionAndNoPixels)
{
    Texture2D& texture = Make();
    EXPECT_EQ(texture.GetDimension(), 0);
    EXPECT_EQ(texture.GetSourceRepresentation().data, nullptr);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture.GetSettings().m_FilterMode, 1);
}

TEST_F(Texture2DTest, InitTextureRefusesSizesOutsideTheRange)
{
    Texture2D& texture = Make();
    // 10000 is accepted as a width. The pixels allocated here are kept so the test can show that
    // refused calls leave them alone.
    EXPECT_TRUE(texture.InitTexture(10000, 1, kTexFormatARGB32, false, 1));
    const uint8_t* pixels = texture.GetSourceRepresentation().data;
    // One past that size and negative sizes, in either dimension, are each refused with a log
    // line.
    for (const auto& size : {std::pair{10001, 1}, std::pair{1, 10001}, std::pair{-1, 1}, std::pair{1, -1}})
    {
        const std::string output =
            CaptureStdout([&] { EXPECT_FALSE(texture.InitTexture(size.first, size.second, kTexFormatARGB32, false, 1)); });
        EXPECT_NE(output.find("Texture has out of range widht / height"), std::string::npos);
    }
    // Format 13 is refused even though the size is fine.
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(texture.InitTexture(4, 4, 13, false, 1)); });
    EXPECT_NE(output.find("TextureFormat is invalid!"), std::string::npos);
    // No refused call freed or replaced the pixels or changed the width.
    EXPECT_EQ(texture.GetSourceRepresentation().data, pixels);
    EXPECT_EQ(texture.GetDataWidth(), 10000);
}

TEST_F(Texture2DTest, PowerOfTwoTexturesShareTheirPixels)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(64, 64, kTexFormatRGB24, true, 1));
    EXPECT_FALSE(texture.IsNonPowerOfTwo());
    // For a power-of-two size the unscaled device name is the instance ID itself; in the
    // non-power-of-two case it is one higher.
    EXPECT_EQ(texture.GetUnscaledGLTextureName(), static_cast<unsigned>(texture.GetInstanceID()));
    // The scaled and padded representations point at the source pixels themselves.
    EXPECT_EQ(texture.GetScaledRepresentation().data, texture.GetSourceRepresentation().data);
    EXPECT_EQ(texture.GetPaddedRepresentation().data, texture.GetSourceRepresentation().data);
    // With mip maps a 64x64 texture has seven levels, 64 down to 1, so the offset of level 7 is
    // the size of the whole chain.
    EXPECT_EQ(texture.GetSourceRepresentation().imageSize, CalculateMipMapOffset(64, 64, kTexFormatRGB24, 7));
    EXPECT_EQ(texture.GetDimension(), kTexDim2D);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0F / 64);
}

// A 100x60 picture whose pixel (x, y) holds x in red, y in green and x + y in blue.
void PaintGradient(Texture2D& texture)
{
    ImageReference level0;
    ASSERT_TRUE(texture.GetWriteImageReference(&level0, 0, 0));
    for (int y = 0; y < level0.m_Height; ++y)
        for (int x = 0; x < level0.m_Width; ++x)
        {
            // Each ARGB32 pixel is four bytes with alpha first, and rows step by m_RowBytes. x + y
            // reaches at most 99 + 59 = 158, so no channel wraps.
            uint8_t* p = level0.m_Image + y * level0.m_RowBytes + x * 4;
            p[0] = 255;
            p[1] = static_cast<uint8_t>(x);
            p[2] = static_cast<uint8_t>(y);
            p[3] = static_cast<uint8_t>(x + y);
        }
}

TEST_F(Texture2DTest, NonPowerOfTwoTexturesKeepScaledAndPaddedCopies)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(100, 60, kTexFormatARGB32, true, 1));
    PaintGradient(texture);
    // The scaled and padded copies checked below are expected to hold the gradient, so painting
    // comes first.
    texture.UpdateImageData();

    EXPECT_TRUE(texture.IsNonPowerOfTwo());
    // Each side is rounded up to a power of two: 100 becomes 128 and 60 becomes 64.
    EXPECT_EQ(texture.GetGLWidth(), 128);
    EXPECT_EQ(texture.GetGLHeight(), 64);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0F / 128);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), 1.0F / 64);
    // The second device texture, holding the padded copy, takes the instance ID plus one.
    EXPECT_EQ(texture.GetUnscaledGLTextureName(), static_cast<unsigned>(texture.GetInstanceID()) + 1);

    // Padded level 0: the picture in the corner, its last column and row repeated into the rest.
    const TextureRepresentation& padded = texture.GetPaddedRepresentation();
    // Padded rows are 128 pixels of 4 bytes each.
    auto paddedPixel = [&](int x, int y) { return padded.data + (y * 128 + x) * 4; };
    EXPECT_EQ(paddedPixel(37, 21)[1], 37);
    EXPECT_EQ(paddedPixel(37, 21)[2], 21);
    // x = 120 is past the picture's last column, 99, so it repeats column 99 on the same row.
    EXPECT_EQ(paddedPixel(120, 21)[1], 99);
    EXPECT_EQ(paddedPixel(120, 21)[2], 21);
    // y = 63 is past the last row, 59, so it repeats that row.
    EXPECT_EQ(paddedPixel(37, 63)[2], 59);
    EXPECT_EQ(paddedPixel(127, 63)[1], 99);
    EXPECT_EQ(paddedPixel(127, 63)[2], 59);

    // Scaled level 0 is the stretched picture; level 1 (64x32) comes from source level 1 (50x30).
    Image expected0(128, 64, kTexFormatARGB32);
    ImageReference source0;
    ASSERT_TRUE(texture.GetWriteImageReference(&source0, 0, 0));
    // The expected picture is the source's level 0 stretched bilinearly to 128x64.
    expected0.BlitImage(source0, ImageReference::kBlitBilinearScale);
    const TextureRepresentation& scaled = texture.GetScaledRepresentation();
    EXPECT_EQ(std::memcmp(scaled.data, expected0.m_Image, 128 * 64 * 4), 0);

    Image expected1(64, 32, kTexFormatARGB32);
    ImageReference source1;
    ASSERT_TRUE(texture.GetWriteImageReference(&source1, 0, 1));
    EXPECT_EQ(source1.m_Width, 50);
    EXPECT_EQ(source1.m_Height, 30);
    expected1.BlitImage(source1, ImageReference::kBlitBilinearScale);
    // Scaled level 1 starts after the 128 x 64 x 4 = 32768 bytes of level 0.
    EXPECT_EQ(std::memcmp(scaled.data + CalculateMipMapOffset(128, 64, kTexFormatARGB32, 1), expected1.m_Image,
                          64 * 32 * 4),
              0);
}

TEST_F(Texture2DTest, ResizeKeepsFormatAndMipFlagWithOneImage)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGB24, true, 3));
    // Resizing from 8x8 with three images to 16x4 keeps RGB24 and the mip flag but leaves a single
    // image.
    ASSERT_TRUE(texture.Resize(16, 4));
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(texture.HasMipMap());
    EXPECT_EQ(texture.GetImageCount(), 1);
    const std::string output =
        CaptureStdout([&] { EXPECT_FALSE(texture.Resize(16, 16, kTexFormatDXT1, false)); });
    EXPECT_NE(output.find("Can't resize to a compressed texture format"), std::string::npos);
    EXPECT_EQ(texture.GetDataWidth(), 16);
}

TEST_F(Texture2DTest, CompressedTexturesDoNotRebuildMipMaps)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatDXT1, true, 1));
    // DXT1 takes 8 bytes per 4x4 block. 8x8 is four blocks (32 bytes), and the 4x4, 2x2 and 1x1
    // levels each still take a whole block.
    EXPECT_EQ(texture.GetSourceRepresentation().imageSize, 32 + 8 + 8 + 8);
    ImageReference unused;
    // Compressed pixels cannot be written through an image reference.
    EXPECT_FALSE(texture.GetWriteImageReference(&unused, 0, 0));
    const std::string output = CaptureStdout([&] { texture.RebuildMipMap(); });
    EXPECT_NE(output.find("Rebuilding mipmaps of compressed textures is not supported"), std::string::npos);
}

// Stream of a 2x1 texture in the stored layout, values written little-endian or big-endian.
std::vector<uint8_t> StoredTexture(bool bigEndian, int32_t dimension, TextureFormat format, int32_t completeSize,
                                   int32_t byteCount, const std::vector<uint8_t>& pixels, int32_t imageCount = 1)
{
    std::vector<uint8_t> bytes;
    // Writes a 32-bit value low byte first, or high byte first for big-endian: 2 becomes 02 00 00
    // 00 or 00 00 00 02.
    auto word = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
    };
    word(0);            // m_Name: empty
    word(2);            // m_Width
    word(1);            // m_Height
    word(completeSize); // m_CompleteImageSize
    word(format);       // m_TextureFormat
    bytes.insert(bytes.end(), {0, 0, 0, 0}); // m_MipMap false, aligned
    word(imageCount);   // m_ImageCount
    word(dimension);    // m_TextureDimension
    word(2);            // m_FilterMode trilinear
    word(3);            // m_Aniso
    word(0x3f800000);   // m_MipBias 1.0
    word(1);            // m_WrapMode clamp
    word(byteCount);    // image data
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    // The header is 13 words (52 bytes), so with 6 pixel bytes this pads 58 to 60; with 4 pixel
    // bytes it adds nothing.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}

TEST_F(Texture2DTest, StoredPixelsAreReadInEitherByteOrder)
{
    // RGB565 pixels 0x1234 and 0xabcd.
    Texture2D& native = Make();
    const std::vector<uint8_t> nativeStream = StoredTexture(false, 1, kTexFormatRGB565, 4, 4, {0x34, 0x12, 0xcd, 0xab});
    // ReadStream returns where reading stopped. A result equal to the size means every byte,
    // padding included, was consumed.
    EXPECT_EQ(ReadStream<false>(nativeStream, native), static_cast<int>(nativeStream.size()));
    Texture2D& swapped = Make();
    // These are the same two pixels with each 16-bit value stored high byte first, as a big-endian
    // file holds them.
    const std::vector<uint8_t> swappedStream = StoredTexture(true, 1, kTexFormatRGB565, 4, 4, {0x12, 0x34, 0xab, 0xcd});
    EXPECT_EQ(ReadStream<true>(swappedStream, swapped), static_cast<int>(swappedStream.size()));

    for (Texture2D* texture : {&native, &swapped})
    {
        EXPECT_EQ(texture->GetDimension(), kTexDim2D);
        EXPECT_EQ(texture->GetDataWidth(), 2);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB565);
        EXPECT_EQ(texture->GetSettings().m_FilterMode, 2);
        EXPECT_EQ(texture->GetSettings().m_Aniso, 3);
        EXPECT_FLOAT_EQ(texture->GetSettings().m_MipBias, 1.0F);
        EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
        const uint8_t* pixels = texture->GetSourceRepresentation().data;
        ASSERT_NE(pixels, nullptr);
        // Both loads give the same bytes in memory, so reading the big-endian stream swapped each
        // RGB565 pixel.
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{0x34, 0x12, 0xcd, 0xab}));
    }

    // RGB24 bytes stay as they are in a big-endian file.
    Texture2D& bytes = Make();
    ReadStream<true>(StoredTexture(true, 2, kTexFormatRGB24, 6, 6, {1, 2, 3, 4, 5, 6}), bytes);
    ASSERT_NE(bytes.GetSourceRepresentation().data, nullptr);
    EXPECT_EQ(bytes.GetSourceRepresentation().data[0], 1);
    EXPECT_EQ(bytes.GetSourceRepresentation().data[5], 6);
}

TEST_F(Texture2DTest, InconsistentStoredTexturesAreLoggedAndLeftEmpty)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        int32_t completeSize;
        int32_t byteCount;
        size_t pixelBytes;
        int32_t imageCount = 1;
    };
    // Each case breaks one rule. A 2x1 RGBA32 image needs 8 bytes, not 4. A byte count of 8
    // disagrees with the stated 4. 20 is not a format. An image count of 0 gives no pixels for a
    // 2x1 size.
    const Case cases[] = {
        {"image size too small for the format", kTexFormatRGBA32, 4, 4, 4},
        {"byte count differs from the image size", kTexFormatRGB565, 4, 8, 8},
        {"invalid format", 20, 4, 4, 4},
        {"a 2x1 size without images", kTexFormatRGB565, 4, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = Make();
        const std::vector<uint8_t> stream = StoredTexture(false, 2, c.format, c.completeSize, c.byteCount,
                                                          std::vector<uint8_t>(c.pixelBytes, 7), c.imageCount);
        int end = 0;
        const std::string output = CaptureStdout([&] { end = ReadStream<false>(stream, texture); });
        EXPECT_NE(output.find("Texture data is inconsistent"), std::string::npos) << c.name;
        // Even a refused texture reads all of its bytes, so whatever follows in a stream would
        // still be read from the right place.
        EXPECT_EQ(end, static_cast<int>(stream.size())) << c.name << ": the stream stays in step";
        EXPECT_EQ(texture.GetSourceRepresentation().data, nullptr) << c.name;
        EXPECT_EQ(texture.GetDataWidth(), 0) << c.name;
    }
}

TEST_F(Texture2DTest, WrittenTexturesReadBackTheSame)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(3, 2, kTexFormatRGB24, true, 1));
    uint8_t* pixels = texture.GetSourceRepresentation().data;
    const int64_t bytes = texture.GetSourceRepresentation().imageSize;
    for (int64_t i = 0; i < bytes; ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    // Filter mode 0 differs from the reset default of 1, so reading it back shows that it was
    // written.
    texture.SetFilterMode(0);
    const std::vector<uint8_t> stream = WriteStream(texture);
    Texture2D& copy = Make();
    EXPECT_EQ(ReadStream<false>(stream, copy), static_cast<int>(stream.size()));
    EXPECT_EQ(copy.GetDataWidth(), 3);
    EXPECT_TRUE(copy.HasMipMap());
    EXPECT_TRUE(copy.IsNonPowerOfTwo());
    EXPECT_EQ(copy.GetSettings().m_FilterMode, 0);
    EXPECT_EQ(std::memcmp(copy.GetSourceRepresentation().data, pixels, static_cast<size_t>(bytes)), 0);
}
} // namespace
