/*
 * Tests the golden-image comparison against a golden written fresh into a per-test temporary
 * folder. It covers tolerated and untolerated differences, the actual and diff pictures left on
 * failure, size and file mismatches, and the update mode switched on by an environment variable.
 * The fixture clears that variable at both ends, so a setting in the caller's shell cannot turn
 * comparisons into writes.
 */
#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const int kWidth = 20;
const int kHeight = 10;

// An RGBA buffer of 20 by 10 pixels (800 bytes), all one opaque colour.
std::vector<uint8_t> Filled(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    return pixels;
}

class GoldenImageTest : public testing::Test
{
protected:
    std::string folder;
    std::string golden;
    std::string outputBase;

    void SetUp() override
    {
        unsetenv("TAVIK_UPDATE_GOLDENS");
        // Each test its own names: the tests run in parallel processes.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = testing::TempDir() + "golden_image_test_" + name;
        std::filesystem::remove_all(folder);
        golden = folder + "/GoldenImage" + name + ".png";
        outputBase = GetTestOutputFolder() + "/GoldenImage" + name;
        // Pictures from an earlier run are removed so that the existence checks test this run
        // only.
        std::filesystem::remove(outputBase + ".actual.png");
        std::filesystem::remove(outputBase + ".diff.png");
        ASSERT_TRUE(WritePngFile(golden, Filled(100, 150, 200), kWidth, kHeight));
    }
    void TearDown() override { unsetenv("TAVIK_UPDATE_GOLDENS"); }
};

TEST_F(GoldenImageTest, DifferencesWithinTheChannelToleranceMatch)
{
    // Every channel is off by at most 8 (108 vs 100, 142 vs 150), which the default tolerance
    // accepts.
    EXPECT_TRUE(MatchesGoldenImage(golden, Filled(108, 142, 200), kWidth, kHeight));
    EXPECT_FALSE(std::filesystem::exists(outputBase + ".actual.png"));
}

TEST_F(GoldenImageTest, ASmallShareOfOutliersMatches)
{
    std::vector<uint8_t> pixels = Filled(100, 150, 200);
    pixels[0] = 0; // one pixel of 200
    // One outlier in 200 pixels is a share of 0.005: under 0.01, but over 0.001.
    EXPECT_TRUE(MatchesGoldenImage(golden, pixels, kWidth, kHeight, {8, 0.01}));
    EXPECT_FALSE(MatchesGoldenImage(golden, pixels, kWidth, kHeight, {8, 0.001}));
}

TEST_F(GoldenImageTest, AFailureLeavesTheActualAndDiffPictures)
{
    std::vector<uint8_t> pixels = Filled(100, 150, 200);
    for (int x = 0; x < kWidth; ++x)
        pixels[static_cast<size_t>(x) * 4 + 1] = 0; // the top row's green
    const testing::AssertionResult result = MatchesGoldenImage(golden, pixels, kWidth, kHeight);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("20 of 200 pixels differ"), std::string::npos) << result.message();

    std::vector<uint8_t> actual;
    std::vector<uint8_t> diff;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPngFile(outputBase + ".actual.png", actual, width, height));
    EXPECT_EQ(actual, pixels);
    ASSERT_TRUE(ReadPngFile(outputBase + ".diff.png", diff, width, height));
    // The first pixel differs, so the diff marks it opaque red.
    EXPECT_EQ(std::vector<uint8_t>(diff.begin(), diff.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    const size_t secondRow = static_cast<size_t>(kWidth) * 4;
    EXPECT_NE(diff[secondRow], 255) << "pixels that match are not marked";
}

TEST_F(GoldenImageTest, SizeMismatchAndMissingGoldenFail)
{
    EXPECT_FALSE(MatchesGoldenImage(golden, std::vector<uint8_t>(kWidth * 4, 0), kWidth, 1));
    EXPECT_FALSE(MatchesGoldenImage(folder + "/GoldenImageMissing.png", Filled(1, 2, 3), kWidth, kHeight));
    // A 21-by-10 image expects 840 bytes, but the buffer holds 800.
    EXPECT_FALSE(MatchesGoldenImage(golden, Filled(1, 2, 3), kWidth + 1, kHeight)) << "byte count checked";
}

TEST_F(GoldenImageTest, UpdateModeWritesTheGolden)
{
    setenv("TAVIK_UPDATE_GOLDENS", "1", 1);
    // The Fresh folder does not exist yet, so update mode has to write into a new folder.
    const std::string fresh = folder + "/Fresh/GoldenImageFresh.png";
    EXPECT_TRUE(MatchesGoldenImage(fresh, Filled(9, 8, 7), kWidth, kHeight));
    unsetenv("TAVIK_UPDATE_GOLDENS");
    EXPECT_TRUE(MatchesGoldenImage(fresh, Filled(9, 8, 7), kWidth, kHeight));
    // Red 90 against the stored 9 is far beyond the tolerance, which shows the golden written
    // above is the one compared.
    EXPECT_FALSE(MatchesGoldenImage(fresh, Filled(90, 8, 7), kWidth, kHeight));
}
} // namespace
