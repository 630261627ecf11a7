/*
 * Fills a texture from JPEG or PNG bytes, or with a built-in 8 x 8 picture when neither decoder
 * takes them. PrepareDecodedImageTarget is the step the decoders share to size the texture and get
 * a write reference to image 0, level 0. The fallback picture is built at compile time and blitted
 * into the texture the same way.
 */
#include "Runtime/Graphics/ImageConversion.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <array>

namespace
{
constexpr int kErrorImageSize = 8;

// A red question mark on white, rows in memory order (row 0 is the bottom of the picture).
constexpr const char* kErrorImageRows[kErrorImageSize] = {
    "...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR..",
};

constexpr std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> MakeDummyErrorImage()
{
    std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> pixels{};
    for (int row = 0; row < kErrorImageSize; ++row)
        for (int column = 0; column < kErrorImageSize; ++column)
        {
            const bool red = kErrorImageRows[row][column] == 'R';
            // Three bytes per pixel, red first: row 1, column 3 starts at (8 + 3) * 3 = 33; 'R'
            // cells are red and all others white.
            const int at = (row * kErrorImageSize + column) * 3;
            pixels[at] = 255;
            pixels[at + 1] = red ? 0 : 255;
            pixels[at + 2] = red ? 0 : 255;
        }
    return pixels;
}

constexpr std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> kDummyErrorImage = MakeDummyErrorImage();

void PutDummyErrorImage(Texture2D& texture)
{
    if (!texture.InitTexture(kErrorImageSize, kErrorImageSize, kTexFormatRGB24, false, 1))
        return;
    ImageReference target;
    // The copy runs only on a reference of exactly this size and format.
    if (!texture.GetWriteImageReference(&target, 0, 0) || target.GetWidth() != kErrorImageSize ||
        target.GetHeight() != kErrorImageSize || target.GetFormat() != kTexFormatRGB24)
        return;
    const ImageReference source(kErrorImageSize, kErrorImageSize, kErrorImageSize * 3, kTexFormatRGB24,
                                const_cast<uint8_t*>(kDummyErrorImage.data()));
    target.BlitImage(source, ImageReference::kBlitCopy);
}
} // namespace

bool PrepareDecodedImageTarget(Texture2D& texture, int width, int height, TextureFormat format, ImageReference& target)
{
    // The product is taken in 64 bits, so 65536 x 65536 cannot overflow before the limit test.
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxDecodedImagePixels)
        return false;
    // A texture already of this size and format is reused; otherwise it is re-initialised, keeping
    // its mip map setting.
    const bool fits = texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                      texture.GetTextureFormat() == format && texture.GetImageCount() > 0;
    // A refused re-initialisation leaves the old, smaller block: nothing may be written into it.
    if (!fits && !texture.InitTexture(width, height, format, texture.HasMipMap(), 1))
        return false;
    return texture.GetWriteImageReference(&target, 0, 0) && target.GetWidth() == width &&
           target.GetHeight() == height && target.GetFormat() == format;
}

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, unsigned long size)
{
    if (!LoadJpegIntoTexture(texture, data, size) && !LoadPngIntoTexture(texture, data, size))
        PutDummyErrorImage(texture);
    texture.UpdateImageData();
    return true;
}
