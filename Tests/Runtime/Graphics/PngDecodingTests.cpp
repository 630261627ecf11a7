/*
 * Encodes small PNGs covering each colour type, bit depth, interlacing, transparency and gamma
 * with EncodePngFixture. Each is decoded with LoadPngIntoTexture and compared byte for byte with
 * ExpectedARGB, which applies the expansion, transparency and gamma rules without using the
 * decoder. MakeFixture derives the samples, palette and transparent colour from a PngCase, so the
 * fixture and the expected pixels come from the same data. Further tests check that bad or cut-off
 * data is refused, that a texture of matching size is reused while others are re-initialised, and
 * that oversized pictures are refused before the texture changes.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/ImageFixtures.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include <zlib.h>

namespace
{
// A 7 x 5 picture: odd sizes leave partial bytes at small depths and empty interlace passes.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

struct PngCase
{
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool transparency;
    double gamma;
};

void PrintTo(const PngCase& test, std::ostream* out)
{
    *out << test.name;
}

// This is the all-ones value for the depth: 15 for 4 bits and 65535 for 16.
uint16_t MaxSample(int bitDepth)
{
    return static_cast<uint16_t>((1u << bitDepth) - 1);
}

// Samples that differ between pixels and channels; 16-bit ones differ in both bytes.
uint16_t Sample(int x, int y, int channel, int bitDepth)
{
    // At 16 bits, base * 257 repeats base in both bytes and x * 3 then shifts the low byte. Other
    // depths wrap base into the depth's range; for example, pixel (0, 0) channel 0 at 2 bits is 11
    // % 4 = 3.
    const unsigned base = static_cast<unsigned>(x * 37 + y * 101 + channel * 53 + 11);
    if (bitDepth == 16)
        return static_cast<uint16_t>(base * 257 + static_cast<unsigned>(x) * 3);
    return static_cast<uint16_t>(base % (MaxSample(bitDepth) + 1u));
}

int PaletteSize(int bitDepth)
{
    // 8-bit palettes use 20 entries; lower depths use every index the depth allows.
    return bitDepth == 8 ? 20 : 1 << bitDepth;
}

PngFixture MakeFixture(const PngCase& test)
{
    PngFixture fixture;
    fixture.width = kWidth;
    fixture.height = kHeight;
    fixture.colorType = test.colorType;
    fixture.bitDepth = test.bitDepth;
    fixture.interlaced = test.interlaced;
    fixture.gamma = test.gamma;
    const int channels = PngChannels(test.colorType);
    // Palette pictures store one index per pixel, equal to (x + 3y) mod the palette size. Other
    // types store one Sample per channel.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c)
                fixture.samples.push_back(test.colorType == PNG_COLOR_TYPE_PALETTE
                                              ? static_cast<uint16_t>((x + 3 * y) % PaletteSize(test.bitDepth))
                                              : Sample(x, y, c, test.bitDepth));
    if (test.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        for (int i = 0; i < PaletteSize(test.bitDepth); ++i)
            fixture.palette.push_back(png_color{static_cast<png_byte>(i * 40 % 256), static_cast<png_byte>(255 - i * 11),
                                                static_cast<png_byte>(i * 7)});
        // Fewer alpha entries than colours: the rest are opaque.
        if (test.transparency)
            for (int i = 0; i < PaletteSize(test.bitDepth) / 2 + 1; ++i)
                fixture.paletteAlpha.push_back(static_cast<uint8_t>(i * 60 % 256));
    }
    else if (test.transparency)
    {
        // The colour of pixel (1, 1) is the transparent one.
        fixture.hasTransparentColor = true;
        // Grey and red both take channel 0 of pixel (1, 1), and the colour type decides which one
        // counts. Any other pixel with the same samples also becomes transparent in ExpectedARGB.
        fixture.transparentColor.gray = Sample(1, 1, 0, test.bitDepth);
        fixture.transparentColor.red = Sample(1, 1, 0, test.bitDepth);
        fixture.transparentColor.green = Sample(1, 1, 1, test.bitDepth);
        fixture.transparentColor.blue = Sample(1, 1, 2, test.bitDepth);
    }
    return fixture;
}

uint8_t To8Bits(uint16_t sample, int bitDepth)
{
    if (bitDepth == 16)
        return static_cast<uint8_t>(sample >> 8);
    // This scales to 0..255 with truncation: a 2-bit 1 gives 85, and a 4-bit 9 gives 153.
    return static_cast<uint8_t>(sample * 255 / MaxSample(bitDepth));
}

uint8_t Corrected(uint8_t value, double gamma)
{
    // A gamma of zero or below leaves the value unchanged.
    if (gamma <= 0.0)
        return value;
    // Raises the value to the power 1 / (2 gamma). Gamma 1.0 gives a square root, so 64 becomes
    // round(255 x 0.501) = 128. Gamma 0.45455 gives an exponent of about 1.1.
    return static_cast<uint8_t>(std::lround(255.0 * std::pow(value / 255.0, 1.0 / (gamma * 2.0))));
}

// The ARGB32 texture the decoding rules give: rows bottom first, so texture row y is file row
// height - 1 - y.
std::vector<uint8_t> ExpectedARGB(const PngCase& test, const PngFixture& fixture)
{
    std::vector<uint8_t> expected;
    const int channels = PngChannels(test.colorType);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int fileRow = kHeight - 1 - y;
            // The samples are read at the file row, while y counts texture rows from the bottom.
            const uint16_t* s = &fixture.samples[(static_cast<size_t>(fileRow) * kWidth + x) * channels];
            uint8_t a = 255, r = 0, g = 0, b = 0;
            switch (test.colorType)
            {
            case PNG_COLOR_TYPE_PALETTE:
                r = fixture.palette[s[0]].red;
                g = fixture.palette[s[0]].green;
                b = fixture.palette[s[0]].blue;
                // Indices past the alpha list are opaque. Without transparency the list is empty,
                // so every entry is opaque.
                a = s[0] < fixture.paletteAlpha.size() ? fixture.paletteAlpha[s[0]] : 255;
                break;
            case PNG_COLOR_TYPE_GRAY:
                r = g = b = To8Bits(s[0], test.bitDepth);
                // Every pixel whose sample equals the transparent grey is cleared, not only pixel
                // (1, 1).
                if (test.transparency && s[0] == fixture.transparentColor.gray)
                    a = 0;
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                r = g = b = To8Bits(s[0], test.bitDepth);
                a = To8Bits(s[1], test.bitDepth);
                break;
            case PNG_COLOR_TYPE_RGB:
                r = To8Bits(s[0], test.bitDepth);
                g = To8Bits(s[1], test.bitDepth);
                b = To8Bits(s[2], test.bitDepth);
                if (test.transparency && s[0] == fixture.transparentColor.red &&
                    s[1] == fixture.transparentColor.green && s[2] == fixture.transparentColor.blue)
                    a = 0;
                break;
            // Among the cases below, only RGB_ALPHA reaches this branch.
            default:
                r = To8Bits(s[0], test.bitDepth);
                g = To8Bits(s[1], test.bitDepth);
                b = To8Bits(s[2], test.bitDepth);
                a = To8Bits(s[3], test.bitDepth);
                break;
            }
            // Each pixel is pushed alpha first, then the colour channels; only the colour channels
            // go through gamma correction.
            for (uint8_t value : {a, Corrected(r, test.gamma), Corrected(g, test.gamma), Corrected(b, test.gamma)})
                expected.push_back(value);
        }
    return expected;
}

// With gamma 0, Corrected does nothing, so only the last two cases expect corrected values.
const PngCase kPngCases[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false, 0},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false, 0},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false, 0},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, 0},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false, 0},
    {"grey4_tRNS", PNG_COLOR_TYPE_GRAY, 4, false, true, 0},
    {"grey8_tRNS", PNG_COLOR_TYPE_GRAY, 8, false, true, 0},
    {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0},
    {"grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 0},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, 0},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false, 0},
    {"rgb8_tRNS", PNG_COLOR_TYPE_RGB, 8, false, true, 0},
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0},
    {"palette1_tRNS", PNG_COLOR_TYPE_PALETTE, 1, false, true, 0},
    {"palette2_tRNS", PNG_COLOR_TYPE_PALETTE, 2, false, true, 0},
    {"palette4_tRNS", PNG_COLOR_TYPE_PALETTE, 4, false, true, 0},
    {"palette8_tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, true, 0},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false, 0},
    {"interlaced_grey2", PNG_COLOR_TYPE_GRAY, 2, true, false, 0},
    {"interlaced_rgb8", PNG_COLOR_TYPE_RGB, 8, true, false, 0},
    {"interlaced_rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false, 0},
    {"interlaced_palette4_tRNS", PNG_COLOR_TYPE_PALETTE, 4, true, true, 0},
    {"gamma_rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, 0.45455},
    {"gamma_grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, 1.0},
};

class PngDecoding : public testing::TestWithParam<PngCase>
{
};

TEST_P(PngDecoding, DecodesToARGB32BottomRowFirst)
{
    const PngCase& test = GetParam();
    const PngFixture fixture = MakeFixture(test);
    const std::vector<uint8_t> png = EncodePngFixture(fixture);
    ASSERT_FALSE(png.empty());

    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(LoadPngIntoTexture(*texture, png.data(), png.size()));
    EXPECT_EQ(texture->GetDataWidth(), kWidth);
    EXPECT_EQ(texture->GetDataHeight(), kHeight);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture->GetImageCount(), 1);

    const std::vector<uint8_t> expected = ExpectedARGB(test, fixture);
    const uint8_t* pixels = texture->GetSourceRepresentation().data;
    // Gamma tables round their own way: one step either side.
    const int tolerance = test.gamma > 0.0 ? 1 : 0;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(pixels[i], expected[i], tolerance)
            << "pixel " << (i / 4) % kWidth << "," << (i / 4) / kWidth << " byte " << i % 4;
}

// Each instance is named after its case's name, so the names must be unique and use only
// characters gtest accepts in test names.
INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngDecoding, testing::ValuesIn(kPngCases),
                         [](const testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

std::vector<uint8_t> SmallRgbPng(int width, int height)
{
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    // There are three samples per pixel, cycling through 0 to 250.
    for (int i = 0; i < width * height * 3; ++i)
        fixture.samples.push_back(static_cast<uint16_t>(i % 251));
    return EncodePngFixture(fixture);
}

TEST(PngDecodingRefusals, ShortOrForeignDataIsRefusedWithoutTouchingTheTexture)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGB24, false, 1));
    const std::vector<uint8_t> png = SmallRgbPng(3, 2);
    const uint8_t notPng[16] = {'G', 'I', 'F', '8', '9', 'a'};
    // A null pointer with a nonzero size, only 7 bytes (shorter than the 8-byte PNG signature) and
    // a GIF header must all be refused.
    EXPECT_FALSE(LoadPngIntoTexture(*texture, nullptr, 100));
    EXPECT_FALSE(LoadPngIntoTexture(*texture, png.data(), 7));
    EXPECT_FALSE(LoadPngIntoTexture(*texture, notPng, sizeof(notPng)));
    // The 4-wide RGB24 set-up surviving shows that none of the refused calls touched the texture.
    EXPECT_EQ(texture->GetDataWidth(), 4);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
}

TEST(PngDecodingRefusals, ACutOffPngFailsWithLibpngsOwnMessage)
{
    const std::vector<uint8_t> png = SmallRgbPng(16, 16);
    ScopedTexture<Texture2D> texture;
    std::string errors;
    const std::string output = CaptureStdout([&] {
        // The truncated buffer must fail with libpng's message on stderr and nothing on stdout.
        errors = CaptureStderr([&] { EXPECT_FALSE(LoadPngIntoTexture(*texture, png.data(), png.size() / 2)); });
    });
    EXPECT_NE(errors.find("libpng error"), std::string::npos) << errors;
    EXPECT_EQ(output, "");
}

TEST(PngDecodingTarget, ATextureOfTheSameSizeKeepsItsMipMapsAndIsNotReinitialised)
{
    const std::vector<uint8_t> png = SmallRgbPng(8, 8);
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatARGB32, true, 1));
    const uint8_t* block = texture->GetSourceRepresentation().data;
    ASSERT_TRUE(LoadPngIntoTexture(*texture, png.data(), png.size()));
    // The unchanged data pointer shows the same-size texture was written in place rather than
    // re-initialised.
    EXPECT_EQ(texture->GetSourceRepresentation().data, block);
    EXPECT_TRUE(texture->HasMipMap());

    // Another size or format is re-initialised, keeping the mip flag.
    const std::vector<uint8_t> wide = SmallRgbPng(16, 8);
    ASSERT_TRUE(LoadPngIntoTexture(*texture, wide.data(), wide.size()));
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_TRUE(texture->HasMipMap());
    // 16 x 8 with mip maps gives levels 16, 8, 4, 2 and 1 wide, so there are 5.
    EXPECT_EQ(texture->CountDataMipmaps(), 5);
}

TEST(PngDecodingTarget, ATextureThatRefusesTheSizeIsNotWrittenInto)
{
    // 10001 pixels wide: within the pixel cap, beyond what InitTexture takes.
    const std::vector<uint8_t> png = SmallRgbPng(10001, 1);
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, false, 1));
    // Filling the start of the storage with 7 makes any write by the refused load show up.
    std::memset(texture->GetSourceRepresentation().data, 7, 2 * 2 * 3 + 3);
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(LoadPngIntoTexture(*texture, png.data(), png.size())); });
    // The message is matched exactly as the loader prints it.
    EXPECT_NE(output.find("Texture has out of range widht / height"), std::string::npos);
    EXPECT_EQ(texture->GetDataWidth(), 2);
    const uint8_t* pixels = texture->GetSourceRepresentation().data;
    for (int i = 0; i < 2 * 2 * 3 + 3; ++i)
        ASSERT_EQ(pixels[i], 7) << i;
}

// The image header of a PNG with the size changed; its CRC is made to match.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    // Width and height are the first 8 bytes of IHDR data, at offset 16 after the 8-byte
    // signature, the 4-byte length and the 4-byte type. They are written big-endian.
    for (int i = 0; i < 4; ++i)
    {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    // The CRC covers the chunk type and its 13 data bytes, which is 17 bytes from offset 12. It is
    // stored right after them, at offset 29.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST(PngDecodingTarget, APictureOfTooManyPixelsIsRefusedBeforeTheTextureChanges)
{
    ScopedTexture<Texture2D> texture;
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, false, 1));
    // 4097 x 4096 = 16781312 pixels is refused, while 4096 x 4096 = 16777216 is accepted below, so
    // the cap lies between the two.
    const std::vector<uint8_t> png = WithClaimedSize(SmallRgbPng(2, 2), 4097, 4096);
    CaptureStderr([&] { EXPECT_FALSE(LoadPngIntoTexture(*texture, png.data(), png.size())); });
    EXPECT_EQ(texture->GetDataWidth(), 2);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);

    // At the cap the texture is re-initialised, and the missing rows fail the decode.
    const std::vector<uint8_t> atCap = WithClaimedSize(SmallRgbPng(2, 2), 4096, 4096);
    CaptureStderr([&] { EXPECT_FALSE(LoadPngIntoTexture(*texture, atCap.data(), atCap.size())); });
    // A width of 4096 shows the texture was re-initialised before the short data made the decode
    // fail.
    EXPECT_EQ(texture->GetDataWidth(), 4096);
}
} // namespace
