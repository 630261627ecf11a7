/*
 * Checks the PNG encoder on in-memory buffers and on files, using libpng's reader as an
 * independent decoder. The buffer tests encode small images through ConvertImageToPNGBuffer. They
 * decode the result with DecodeWithLibpng and compare the colour type, the size and the RGBA
 * bytes. The file tests use the PngFileWriting fixture, which gives each test its own folder and
 * removes it afterwards. Those tests cover relative paths, failed opens, empty images and a write
 * cut short by a file-size limit.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// The eight-byte signature every PNG stream begins with; the append test looks for it right after
// the bytes that were already in the buffer.
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What libpng's own reader makes of PNG bytes: RGBA rows top first and the stored colour type.
struct DecodedPng
{
    bool ok = false;
    int width = 0;
    int height = 0;
    int colorType = -1;
    std::vector<uint8_t> rgba;
};

// Uses libpng's simplified API: reads the header from memory, then asks for RGBA output whatever
// the stored colour type, so every test can compare 4-byte pixels. Stride 0 lets libpng derive the
// row size. If the header read fails, the result keeps ok false and zero sizes.
DecodedPng DecodeWithLibpng(const uint8_t* data, size_t size)
{
    DecodedPng decoded;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return decoded;
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) != 0;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    // In a PNG, byte 25 is the IHDR colour type: 8 signature + 4 length + 4 chunk type + 4 width +
    // 4 height + 1 bit depth = 25. A buffer of 25 bytes or fewer gives -1.
    decoded.colorType = size > 25 ? data[25] : -1;
    return decoded;
}

// A 3 x 2 RGB24 image whose pixels are all different, rows bottom first.
std::vector<uint8_t> SmallRGB24()
{
    return {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180};
}

TEST(PngEncoding, RGBImagesWriteRGBWithTheTopRowFirst)
{
    std::vector<uint8_t> pixels = SmallRGB24();
    // Row bytes 9 = 3 pixels × 3 bytes, so the rows have no padding.
    const ImageReference image(3, 2, 9, kTexFormatRGB24, pixels.data());
    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, png));
    const DecodedPng decoded = DecodeWithLibpng(png.data(), png.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    // The PNG's first row is the image's last (top) row.
    const std::vector<uint8_t> expected = {100, 110, 120, 255, 130, 140, 150, 255, 160, 170, 180, 255,
                                           10,  20,  30,  255, 40,  50,  60,  255, 70,  80,  90,  255};
    // For an RGB stream libpng fills alpha with 255, which is why each source triple gains a 255.
    EXPECT_EQ(decoded.rgba, expected);
}

TEST(PngEncoding, ChannelsFollowTheImageFormat)
{
    struct Case
    {
        TextureFormat format;
        int colorType;
    };
    // RGB24 and RGB565 have no alpha and must give an RGB PNG; every format with alpha, Alpha8
    // included, must give RGBA.
    const Case cases[] = {{kTexFormatRGB24, PNG_COLOR_TYPE_RGB},       {kTexFormatRGB565, PNG_COLOR_TYPE_RGB},
                          {kTexFormatAlpha8, PNG_COLOR_TYPE_RGB_ALPHA}, {kTexFormatARGB32, PNG_COLOR_TYPE_RGB_ALPHA},
                          {kTexFormatRGBA32, PNG_COLOR_TYPE_RGB_ALPHA}, {kTexFormatARGB4444, PNG_COLOR_TYPE_RGB_ALPHA}};
    for (const Case& test : cases)
    {
        Image image(2, 2, test.format);
        image.ClearImage(ColorRGBA32(255, 0, 0, 77), ImageReference::kClearColorAlpha);
        std::vector<uint8_t> png;
        ASSERT_TRUE(ConvertImageToPNGBuffer(image, png)) << test.format;
        const DecodedPng decoded = DecodeWithLibpng(png.data(), png.size());
        ASSERT_TRUE(decoded.ok) << test.format;
        EXPECT_EQ(decoded.colorType, test.colorType) << test.format;
    }

    // An Alpha8 image keeps its alpha; RGB565 red stays red.
    Image alpha(1, 1, kTexFormatAlpha8);
    // Alpha 77 must survive the round trip as the fourth byte of the decoded pixel.
    alpha.GetImageData()[0] = 77;
    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(alpha, png));
    EXPECT_EQ(DecodeWithLibpng(png.data(), png.size()).rgba[3], 77);
    // Read as a little-endian 16-bit value, these bytes form 0xF800: all five red bits set, green
    // and blue zero. The red byte comes back as at least 0xF8 = 248, depending on how the five
    // bits are widened.
    uint8_t red565[2] = {0x00, 0xF8};
    png.clear();
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(1, 1, 2, kTexFormatRGB565, red565), png));
    const std::vector<uint8_t> rgba = DecodeWithLibpng(png.data(), png.size()).rgba;
    EXPECT_GE(rgba[0], 248);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[2], 0);
}

TEST(PngEncoding, EncodingAppendsAfterTheBytesAlreadyThere)
{
    std::vector<uint8_t> pixels = SmallRGB24();
    const ImageReference image(3, 2, 9, kTexFormatRGB24, pixels.data());
    std::vector<uint8_t> alone;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, alone));
    std::vector<uint8_t> out = {1, 2, 3};
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, out));
    // The output grows by exactly the standalone PNG's length, so the three prefix bytes are
    // neither overwritten nor dropped.
    ASSERT_EQ(out.size(), alone.size() + 3);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(0, std::memcmp(out.data() + 3, kPngSignature, sizeof(kPngSignature)));
    EXPECT_TRUE(DecodeWithLibpng(out.data() + 3, out.size() - 3).ok);
}

TEST(PngEncoding, AnEmptyImageWritesNothing)
{
    std::vector<uint8_t> out = {9};
    // A default ImageReference has no pixels; the call fails and the buffer is left as it was
    // rather than cleared.
    EXPECT_FALSE(ConvertImageToPNGBuffer(ImageReference(), out));
    EXPECT_EQ(out, std::vector<uint8_t>{9});
}

class PngFileWriting : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name make the folder unique, so concurrent runs or tests never
        // share files; TearDown deletes it with everything inside.
        m_Folder = std::filesystem::path(GetTestOutputFolder()) /
                   ("png_file_writing_" + std::to_string(getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // 64 x 64 noise: a PNG of about 16 KB that no compression shrinks.
    static void FillWithNoise(Image& image)
    {
        // The fixed seed gives the same bytes on every run. The loop covers height × row bytes, so
        // every byte of the image is filled.
        std::mt19937 random(5);
        for (int i = 0; i < image.GetHeight() * image.GetRowBytes(); ++i)
            image.GetImageData()[i] = static_cast<uint8_t>(random());
    }

    std::filesystem::path m_Folder;
};

TEST_F(PngFileWriting, AWrittenFileHoldsThePicture)
{
    std::vector<uint8_t> pixels = SmallRGB24();
    const std::string path = (m_Folder / "picture.png").string();
    ASSERT_TRUE(ConvertImageToPNGFile(ImageReference(3, 2, 9, kTexFormatRGB24, pixels.data()), path));
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPngFile(path, rgba, width, height));
    EXPECT_EQ(width, 3);
    // ReadPngFile returns the top row first, so the first pixel is the start of SmallRGB24's last
    // row, plus alpha 255.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{100, 110, 120, 255}));
}

TEST_F(PngFileWriting, RelativePathsStartAtTheEnginesCurrentFolder)
{
    const std::string previous = File::GetCurrentDirectory();
    File::SetCurrentDirectory(m_Folder.string());
    std::vector<uint8_t> pixels = SmallRGB24();
    const bool written = ConvertImageToPNGFile(ImageReference(3, 2, 9, kTexFormatRGB24, pixels.data()), "relative.png");
    // The engine's current folder is restored straight after the call, before any check, so later
    // tests do not run in this test's folder.
    File::SetCurrentDirectory(previous);
    EXPECT_TRUE(written);
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "relative.png"));
}

TEST_F(PngFileWriting, FailuresReturnFalseAndLeaveNoFile)
{
    std::vector<uint8_t> pixels = SmallRGB24();
    const ImageReference image(3, 2, 9, kTexFormatRGB24, pixels.data());
    // The "missing" folder is never created, so opening the file fails.
    EXPECT_FALSE(ConvertImageToPNGFile(image, (m_Folder / "missing" / "picture.png").string()));

    // Nothing to encode: the opened file goes again.
    EXPECT_FALSE(ConvertImageToPNGFile(ImageReference(), (m_Folder / "empty.png").string()));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "empty.png"));
}

TEST_F(PngFileWriting, AWriteCutShortRemovesThePartialFile)
{
    Image noise(64, 64, kTexFormatRGBA32);
    FillWithNoise(noise);
    const std::string path = (m_Folder / "partial.png").string();
    // Files may grow to 1 KB only; the write past it fails instead of raising the signal.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 1024;
    // SIGXFSZ is ignored before the lower limit takes effect. Otherwise its default action would
    // end the test process at the first write past 1 KB. On the way out, the limit is raised again
    // before the old handler comes back.
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = ConvertImageToPNGFile(noise, path);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The same picture without the limit writes.
    EXPECT_TRUE(ConvertImageToPNGFile(noise, path));
    // A file bigger than 1 KB confirms that the earlier failure came from the limit.
    EXPECT_GT(std::filesystem::file_size(path), 1024u);
}
} // namespace
