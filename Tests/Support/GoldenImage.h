#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// How far a picture may stray from its golden: each channel within `channelTolerance`, and at most
// `maxOutlierShare` of the pixels beyond it. The default suits a read-back of the RGB565 surface.
struct GoldenImageTolerance
{
    int channelTolerance = 8;
    double maxOutlierShare = 0.002;
};

// Compares 8-bit RGBA pixels (rows top to bottom) with the golden PNG at `goldenPath` (relative to the
// source tree unless absolute). A failure writes <name>.actual.png and <name>.diff.png (outliers red) into the test
// output folder, build/Tests/output. With TAVIK_UPDATE_GOLDENS=1 in the environment the picture
// becomes the golden instead.
testing::AssertionResult MatchesGoldenImage(const std::string& goldenPath, const std::vector<uint8_t>& rgba, int width,
                                            int height, const GoldenImageTolerance& tolerance = {});

// PNG files as 8-bit RGBA, rows top to bottom.
bool ReadPngFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
// Where tests write what they leave behind for people to look at.
std::string GetTestOutputFolder();
