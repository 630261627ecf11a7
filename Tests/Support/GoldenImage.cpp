/*
 * Compares a rendered RGBA picture with a golden PNG and reads and writes the PNG files involved.
 * MatchesGoldenImage builds the golden's path from the source tree, checks that the buffer size
 * matches the stated dimensions, and then takes one of two paths. When TAVIK_UPDATE_GOLDENS is
 * set, it overwrites the golden. Otherwise it reads the golden, checks that the dimensions agree,
 * and counts the pixels whose largest channel difference exceeds the tolerance. On failure it
 * leaves the actual picture, and when the counts are the cause also a diff picture, in the test
 * output folder under the golden's stem.
 */
#include "Tests/Support/GoldenImage.h"

#include "PlatformDependent/Linux/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
std::string StemOf(const std::string& path)
{
    // The stem drops the folder and the last extension, so "Goldens/ui/button.png" gives "button".
    // Goldens with the same file name in different folders write to the same output files.
    return std::filesystem::path(path).stem().string();
}

bool UpdatingGoldens()
{
    const char* value = std::getenv("TAVIK_UPDATE_GOLDENS");
    // Only the exact value "1" turns updating on; "true" or "yes" do not.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Outliers red; the rest the golden, dimmed, so that the place of a difference shows.
std::vector<uint8_t> MakeDiffImage(const std::vector<uint8_t>& golden, const std::vector<bool>& outliers)
{
    // The diff is sized from the golden. The caller has already checked that the golden's
    // dimensions equal the picture's, so the indices match.
    std::vector<uint8_t> diff(golden.size());
    for (size_t pixel = 0; pixel < outliers.size(); ++pixel)
    {
        uint8_t* out = &diff[pixel * 4];
        if (outliers[pixel])
        {
            out[0] = 255;
            out[1] = out[2] = 0;
        }
        else
        {
            const uint8_t* in = &golden[pixel * 4];
            // Dividing the RGB sum by 12 gives a third of the mean. White (765) becomes 63, which
            // leaves the red outliers standing out.
            const uint8_t grey = static_cast<uint8_t>((in[0] + in[1] + in[2]) / 12);
            out[0] = out[1] = out[2] = grey;
        }
        // Every diff pixel is made opaque, so dimmed pixels show even where the golden was
        // transparent.
        out[3] = 255;
    }
    return diff;
}
} // namespace

std::string GetTestOutputFolder()
{
    return std::string(TAVIK_BINARY_DIR) + "/Tests/output";
}

bool ReadPngFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image;
    // The simplified libpng API needs a zeroed record carrying its version before the read begins.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is set after the header is read, so finish_read converts whatever the file holds
    // into 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top to bottom, matching the width*height*4 layout that
    // the comparison indexes.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    std::error_code error;
    // The error_code overload keeps an existing or uncreatable folder from throwing. A folder that
    // cannot be made shows up as the PNG write failing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string reason;
    return WritePngRGBA(path, width, height, rgba, reason);
}

testing::AssertionResult MatchesGoldenImage(const std::string& goldenPath, const std::vector<uint8_t>& rgba, int width,
                                            int height, const GoldenImageTolerance& tolerance)
{
    // Only a path that starts with "/" is used as given.
    const std::string sourcePath =
        goldenPath.starts_with("/") ? goldenPath : std::string(TAVIK_SOURCE_DIR) + "/" + goldenPath;
    // This size check comes before any pixel*4 indexing, so a short buffer is never read past its
    // end.
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return testing::AssertionFailure() << "the picture holds " << rgba.size() << " bytes, not " << width << "x"
                                           << height << " RGBA pixels";
    // Update mode skips the comparison entirely and reports success once the golden is written.
    if (UpdatingGoldens())
    {
        if (!WritePngFile(sourcePath, rgba, width, height))
            return testing::AssertionFailure() << "cannot write the golden " << sourcePath;
        return testing::AssertionSuccess() << "golden " << sourcePath << " written";
    }

    const std::string outputBase = GetTestOutputFolder() + "/" + StemOf(goldenPath);
    std::vector<uint8_t> golden;
    int goldenWidth = 0;
    int goldenHeight = 0;
    if (!ReadPngFile(sourcePath, golden, goldenWidth, goldenHeight))
    {
        // A missing golden still leaves the actual picture behind, so it can be looked at or made
        // the golden.
        WritePngFile(outputBase + ".actual.png", rgba, width, height);
        return testing::AssertionFailure() << "cannot read the golden " << sourcePath << "; the picture is in "
                                           << outputBase << ".actual.png (TAVIK_UPDATE_GOLDENS=1 makes it the golden)";
    }
    if (goldenWidth != width || goldenHeight != height)
    {
        WritePngFile(outputBase + ".actual.png", rgba, width, height);
        return testing::AssertionFailure() << "the picture is " << width << "x" << height << ", the golden "
                                           << goldenWidth << "x" << goldenHeight;
    }

    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<bool> outliers(pixelCount, false);
    size_t outlierCount = 0;
    int largest = 0;
    for (size_t pixel = 0; pixel < pixelCount; ++pixel)
    {
        int difference = 0;
        for (int channel = 0; channel < 4; ++channel)
            difference = std::max(difference, std::abs(int(rgba[pixel * 4 + channel]) - int(golden[pixel * 4 + channel])));
        largest = std::max(largest, difference);
        if (difference > tolerance.channelTolerance)
        {
            outliers[pixel] = true;
            ++outlierCount;
        }
    }
    const double share = static_cast<double>(outlierCount) / static_cast<double>(pixelCount);
    // With the default share of 0.002, a 320x480 picture (153600 pixels) passes with up to 307
    // outliers and fails at 308.
    if (share <= tolerance.maxOutlierShare)
        return testing::AssertionSuccess();

    WritePngFile(outputBase + ".actual.png", rgba, width, height);
    WritePngFile(outputBase + ".diff.png", MakeDiffImage(golden, outliers), width, height);
    return testing::AssertionFailure() << outlierCount << " of " << pixelCount << " pixels differ from " << goldenPath
                                       << " by more than " << tolerance.channelTolerance << " (largest " << largest
                                       << "); see " << outputBase << ".actual.png and .diff.png";
}
