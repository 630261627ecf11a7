#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/ImageFixtures.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace
{
// Quality 100 without colour subsampling: flat blocks come back within a few steps.
constexpr int kJpegTolerance = 4;

// A 16 x 16 picture of four flat 8 x 8 blocks: file rows 0-7 hold the top blocks.
JpegFixture FourBlocks(int components)
{
    const uint8_t colours[4][4] = {{220, 30, 30, 0}, {30, 200, 40, 60}, {20, 40, 210, 120}, {200, 200, 200, 255}};
    JpegFixture fixture;
    fixture.width = fixture.height = 16;
    fixture.components = components;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t* colour = colours[(y / 8) * 2 + x / 8];
            for (int c = 0; c < components; ++c)
                fixture.pixels.push_back(components == 1 ? colour[0] : colour[c]);
        }
    return fixture;
}

// The RGB24 texture pixel at column x, texture row y (rows bottom first).
const uint8_t* TexturePixel(const Texture2D& texture, int x, int y)
{
    return texture.GetSourceRepresentation().data + (y * texture.GetDataWidth() + x) * 3;
}

void ExpectPixelNear(const uint8_t* pixel, int r, int g, int b, const std::string& where)
{
    EXPECT_NEAR(pixel[0], r, kJpegTolerance) << where;
    EXPECT_NEAR(pixel[1], g, kJpegTolerance) << where;
    EXPECT_NEAR(pixel[2], b, kJpegTolerance) << where;
}

TEST(JpegDecoding, ColourPicturesDecodeToRGB24BottomRowFirst)
{
    for (bool progressive : {false, true})
    {
        JpegFixture fixture = FourBlocks(3);
        fixture.progressive = progressive;
        const std::vector<uint8_t> jpeg = EncodeJpegFixture(fixture);
        ASSERT_FALSE(jpeg.empty());
        ScopedTexture<Texture2D> texture;
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, true, 1));
        ASSERT_TRUE(LoadJpegIntoTexture(*texture, jpeg.data(), jpeg.size()));
        EXPECT_EQ(texture->GetDataWidth(), 16);
        EXPECT_EQ(texture->GetDataHeight(), 16);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_TRUE(texture->HasMipMap());
        // The top-left block of the file is at the top of the texture: rows 8-15.
        ExpectPixelNear(TexturePixel(*texture, 2, 13), 220, 30, 30, "top left");
        ExpectPixelNear(TexturePixel(*texture, 12, 9), 30, 200, 40, "top right");
        ExpectPixelNear(TexturePixel(*texture, 3, 2), 20, 40, 210, "bottom left");
        ExpectPixelNear(TexturePixel(*texture, 13, 6), 200, 200, 200, "bottom right");
    }
}

TEST(JpegDecoding, GreyPicturesFillAllThreeChannels)
{
    const std::vector<uint8_t> jpeg = EncodeJpegFixture(FourBlocks(1));
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(LoadJpegIntoTexture(*texture, jpeg.data(), jpeg.size()));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    ExpectPixelNear(TexturePixel(*texture, 2, 13), 220, 220, 220, "top left");
    ExpectPixelNear(TexturePixel(*texture, 12, 9), 30, 30, 30, "top right");
    ExpectPixelNear(TexturePixel(*texture, 3, 2), 20, 20, 20, "bottom left");
    ExpectPixelNear(TexturePixel(*texture, 13, 6), 200, 200, 200, "bottom right");
}

TEST(JpegDecoding, CmykAndForeignDataAreRefusedSilently)
{
    const std::vector<uint8_t> cmyk = EncodeJpegFixture(FourBlocks(4));
    ASSERT_FALSE(cmyk.empty());
    const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56};
    ScopedTexture<Texture2D> texture;
    const std::string errors = CaptureStderr([&] {
        const std::string output = CaptureStdout([&] {
            EXPECT_FALSE(LoadJpegIntoTexture(*texture, cmyk.data(), cmyk.size()));
            EXPECT_FALSE(LoadJpegIntoTexture(*texture, garbage, sizeof(garbage)));
            EXPECT_FALSE(LoadJpegIntoTexture(*texture, garbage, 0));
            EXPECT_FALSE(LoadJpegIntoTexture(*texture, nullptr, 10));
        });
        EXPECT_EQ(output, "");
    });
    EXPECT_EQ(errors, "");
}

TEST(JpegDecoding, ACutOffPictureLoadsAsFarAsItGoes)
{
    // Noise, so that the scan data spreads evenly over the rows.
    JpegFixture fixture;
    fixture.width = fixture.height = 32;
    std::mt19937 random(23);
    for (int i = 0; i < 32 * 32 * 3; ++i)
        fixture.pixels.push_back(static_cast<uint8_t>(random()));
    const std::vector<uint8_t> jpeg = EncodeJpegFixture(fixture);
    // Keep the headers and three quarters of the scan data.
    size_t scanStart = 0;
    for (size_t i = 0; i + 1 < jpeg.size() && scanStart == 0; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            scanStart = i;
    ASSERT_NE(scanStart, 0u);
    const size_t cut = scanStart + (jpeg.size() - scanStart) * 3 / 4;

    ScopedTexture<Texture2D> texture;
    std::string errors;
    errors = CaptureStderr([&] { ASSERT_TRUE(LoadJpegIntoTexture(*texture, jpeg.data(), cut)); });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(texture->GetDataWidth(), 32);
    EXPECT_EQ(texture->GetDataHeight(), 32);
    // The first file rows decoded: they are the texture's top rows.
    for (int fileRow = 0; fileRow < 8; ++fileRow)
        for (int x = 0; x < 32; ++x)
        {
            const uint8_t* source = &fixture.pixels[(fileRow * 32 + x) * 3];
            const uint8_t* pixel = TexturePixel(*texture, x, 31 - fileRow);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(pixel[c], source[c], 8) << x << "," << fileRow;
        }
}

// A JPEG whose frame header claims another size.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> jpeg, int width, int height)
{
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
        {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return jpeg;
}

TEST(JpegDecoding, APictureTheTextureCannotTakeIsNotWrittenIntoTheOldPixels)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatARGB32, false, 1));
    const uint8_t* block = texture->GetSourceRepresentation().data;

    // Too many pixels: refused before the texture changes.
    const std::vector<uint8_t> huge = WithClaimedSize(EncodeJpegFixture(FourBlocks(3)), 4097, 4097);
    EXPECT_FALSE(LoadJpegIntoTexture(*texture, huge.data(), huge.size()));
    EXPECT_EQ(texture->GetSourceRepresentation().data, block);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);

    // Few pixels but a side InitTexture refuses: the loader fails instead of writing 10001 columns.
    const std::vector<uint8_t> wide = WithClaimedSize(EncodeJpegFixture(FourBlocks(3)), 10001, 16);
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(LoadJpegIntoTexture(*texture, wide.data(), wide.size())); });
    EXPECT_NE(output.find("Texture has out of range widht / height"), std::string::npos);
    EXPECT_EQ(texture->GetSourceRepresentation().data, block);
    EXPECT_EQ(texture->GetDataWidth(), 16);
}

// The question mark as its rows' red columns, row 0 at the bottom.
bool IsRedInErrorImage(int x, int y)
{
    const std::vector<std::vector<int>> redColumns = {{3, 4}, {3, 4}, {}, {3, 4}, {4, 5}, {1, 2, 5, 6}, {1, 2, 5, 6},
                                                      {2, 3, 4, 5}};
    for (int column : redColumns[static_cast<size_t>(y)])
        if (column == x)
            return true;
    return false;
}

void ExpectErrorImage(const Texture2D& texture)
{
    ASSERT_EQ(texture.GetDataWidth(), 8);
    ASSERT_EQ(texture.GetDataHeight(), 8);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(texture.HasMipMap());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = TexturePixel(texture, x, y);
            const bool red = IsRedInErrorImage(x, y);
            EXPECT_EQ(pixel[0], 255) << x << "," << y;
            EXPECT_EQ(pixel[1], red ? 0 : 255) << x << "," << y;
            EXPECT_EQ(pixel[2], red ? 0 : 255) << x << "," << y;
        }
}

TEST(MemoryBufferLoading, BytesThatDecodeAsNeitherGiveTheQuestionMark)
{
    const uint8_t threeBytes[] = {1, 2, 3};
    const std::vector<uint8_t> cmyk = EncodeJpegFixture(FourBlocks(4));
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>(threeBytes, threeBytes + 3), cmyk})
    {
        ScopedTexture<Texture2D> texture;
        ASSERT_TRUE(texture->InitTexture(32, 32, kTexFormatARGB32, true, 1));
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size()));
        ExpectErrorImage(*texture);
    }
}

// Starts the process's resident-memory high-water mark afresh from its current size; false where the
// system does not allow it.
bool RestartPeakResidentMemory()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return clearRefs.good();
}

// The process's resident-memory high-water mark in kilobytes.
long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmHWM:")
        {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return -1;
}

TEST(MemoryBufferLoading, APictureOfTenComponentsIsRefusedWithoutReadingItsScans)
{
    // Ten components, the most a JPEG may have, claiming 4096 x 4096 pixels: beyond the small picture's
    // blocks every scan decodes as the fill for missing data, 32 MB of coefficients per component.
    JpegFixture fixture;
    fixture.width = fixture.height = 16;
    fixture.components = 10;
    fixture.progressive = true;
    fixture.pixels.assign(16 * 16 * 10, 128);
    const std::vector<uint8_t> encoded = EncodeJpegFixture(fixture);
    ASSERT_FALSE(encoded.empty());
    const std::vector<uint8_t> jpeg = WithClaimedSize(encoded, 4096, 4096);
    if (!RestartPeakResidentMemory())
        GTEST_SKIP() << "the resident-memory high-water mark cannot be restarted here";
    const long peakBefore = PeakResidentKilobytes();
    ASSERT_GT(peakBefore, 0);

    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(32, 32, kTexFormatARGB32, true, 1));
    const std::string errors = CaptureStderr([&] {
        const std::string output = CaptureStdout([&] {
            EXPECT_FALSE(LoadJpegIntoTexture(*texture, jpeg.data(), jpeg.size()));
            EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, jpeg.data(), jpeg.size()));
        });
        EXPECT_EQ(output, "");
    });
    EXPECT_EQ(errors, "");
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 16 * 1024);
    ExpectErrorImage(*texture);
}

TEST(MemoryBufferLoading, PngBytesLoadAfterTheJpegDecoderDeclinesAndTheMipChainIsRebuilt)
{
    PngFixture fixture;
    fixture.width = fixture.height = 4;
    for (int i = 0; i < 16; ++i)
        for (uint16_t sample : {10, 120, 250})
            fixture.samples.push_back(sample);
    const std::vector<uint8_t> png = EncodePngFixture(fixture);
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, true, 1));
    EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, png.data(), png.size()));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    // Level 2 (1 x 1) of a flat picture is the picture's colour.
    const uint8_t* lastLevel =
        texture->GetSourceRepresentation().data + CalculateMipMapOffset(4, 4, kTexFormatARGB32, 2);
    EXPECT_EQ(std::vector<uint8_t>(lastLevel, lastLevel + 4), (std::vector<uint8_t>{255, 10, 120, 250}));
}

// The progressive picture followed by empty scans of its first component, up to `totalScans` scans in all.
std::vector<uint8_t> WithScansRepeatedUpTo(int totalScans)
{
    JpegFixture fixture = FourBlocks(3);
    fixture.progressive = true;
    std::vector<uint8_t> jpeg = EncodeJpegFixture(fixture);
    int scans = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA ? 1 : 0;
    // A DC scan of component 1 with tables 0 and no entropy data, then the end-of-image marker again.
    const uint8_t emptyScan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    jpeg.resize(jpeg.size() - 2);
    for (; scans < totalScans; ++scans)
        jpeg.insert(jpeg.end(), std::begin(emptyScan), std::end(emptyScan));
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

TEST(JpegDecoding, APictureWithMoreScansThanAnyEncoderWritesIsRefused)
{
    struct Case
    {
        int totalScans;
        bool loads;
    };
    for (const Case& test : {Case{500, true}, Case{501, false}, Case{100000, false}})
    {
        const std::vector<uint8_t> jpeg = WithScansRepeatedUpTo(test.totalScans);
        ScopedTexture<Texture2D> texture;
        const std::string errors = CaptureStderr([&] {
            const std::string output = CaptureStdout([&] {
                EXPECT_EQ(LoadJpegIntoTexture(*texture, jpeg.data(), jpeg.size()), test.loads) << test.totalScans;
                EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, jpeg.data(), jpeg.size()));
            });
            EXPECT_EQ(output, "");
        });
        EXPECT_EQ(errors, "");
        // The empty scans decode as the library's fill for missing data: the picture keeps its size only.
        if (test.loads)
            EXPECT_EQ(texture->GetDataWidth(), 16);
        else
            ExpectErrorImage(*texture);
    }
}
} // namespace
