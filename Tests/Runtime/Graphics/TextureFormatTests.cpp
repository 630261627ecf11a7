/*
 * Checks the byte sizes and the valid format ranges that the texture format helpers report, using
 * formats at the edges of each rule.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextureFormat, RowBytesAreWidthTimesPixelBytes)
{
    // A row is width times bytes per pixel: 5 pixels of RGB24 give 15 bytes, and 5 pixels of
    // ARGB32 give 20.
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(5, kTexFormatRGB24), 15);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(5, kTexFormatARGB32), 20);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(5, kTexFormatAlpha8), 5);
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatRGBAFloat), 16);
}

TEST(TextureFormat, BlockFormatsHaveNoBytesPerPixel)
{
    for (TextureFormat format : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatPVRTC_RGBA4})
        EXPECT_EQ(GetBytesFromTextureFormat(format), 0) << format;
}

TEST(TextureFormat, ValidFormatsAreOneToTwelveAndThirtyToThirtyThree)
{
    // Each range is tested on both sides: 0 and 13 fall just outside 1 to 12, and 29 and 34 just
    // outside 30 to 33.
    for (TextureFormat format : {0u, 13u, 29u, 34u})
        EXPECT_FALSE(IsValidTextureFormat(format)) << format;
    for (TextureFormat format : {1u, 12u, 30u, 33u})
        EXPECT_TRUE(IsValidTextureFormat(format)) << format;
}
} // namespace
