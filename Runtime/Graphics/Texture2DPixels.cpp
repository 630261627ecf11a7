/*
 * Reads and writes single texels and rectangles of a Texture2D's CPU-side pixels in the ARGB32,
 * RGB24 and Alpha8 layouts, reads a region back from the graphics device into it, and encodes it
 * as PNG. The single-texel calls get an image reference through GetPixelAccessReference and wrap
 * or clamp out-of-range coordinates by the texture's wrap mode. The rectangle calls go through
 * GetRectangleReference, which rejects a rectangle that leaves the image instead of wrapping it.
 * Each failure is logged through ReportPixelError, and the call then returns white, false or
 * nothing.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr const char* kTexture2DSource = "Runtime/Graphics/Texture2D";
constexpr const char* kUnsupportedPixelFormat =
    "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8";
constexpr const char* kUnsupportedReadFormat = "Unsupported image format - the texture needs to be ARGB32 or RGB24";
constexpr const char* kNoImageReference = "Unable to retrieve image reference";
// Returned by GetPixel and GetPixelBilinear when the texture cannot be read, so a failed read
// gives opaque white.
const ColorRGBAf kWhite(1.0F, 1.0F, 1.0F, 1.0F);

void ReportPixelError(const std::string& message, int line)
{
    DebugStringToFile(message, 0, kTexture2DSource, line, kLogModeError);
}

// Only these three layouts are known to ReadPixel and WritePixel; callers must pass this check
// before touching any bytes.
bool IsPixelAccessible(TextureFormat format)
{
    return format == kTexFormatARGB32 || format == kTexFormatRGB24 || format == kTexFormatAlpha8;
}

// The alpha-only format reads as white: (1, 1, 1, a) as bytes for single pixels, (255, 255, 255, a)
// for rectangles.
enum class Alpha8Colour
{
    kByteOne,
    kByteFull,
};

// ARGB32 keeps alpha in byte 0, so bytes 1 to 3 become r, g and b. RGB24 gets an opaque alpha of
// 255. Every other format falls into the Alpha8 branch, which is why callers check
// IsPixelAccessible first.
ColorRGBAf ReadPixel(const uint8_t* pixel, TextureFormat format, Alpha8Colour alpha8)
{
    switch (format)
    {
    case kTexFormatARGB32:
        return ColorRGBA32(pixel[1], pixel[2], pixel[3], pixel[0]);
    case kTexFormatRGB24:
        return ColorRGBA32(pixel[0], pixel[1], pixel[2], 255);
    default:
    {
        const uint8_t white = alpha8 == Alpha8Colour::kByteOne ? 1 : 255;
        return ColorRGBA32(white, white, white, pixel[0]);
    }
    }
}

// Mirrors ReadPixel: the colour is first quantised to bytes, RGB24 then drops alpha, and Alpha8
// keeps only alpha.
void WritePixel(uint8_t* pixel, TextureFormat format, const ColorRGBAf& color)
{
    const ColorRGBA32 bytes(color);
    switch (format)
    {
    case kTexFormatARGB32:
        pixel[0] = bytes.a;
        pixel[1] = bytes.r;
        pixel[2] = bytes.g;
        pixel[3] = bytes.b;
        break;
    case kTexFormatRGB24:
        pixel[0] = bytes.r;
        pixel[1] = bytes.g;
        pixel[2] = bytes.b;
        break;
    default:
        pixel[0] = bytes.a;
        break;
    }
}

// Any non-zero wrap mode clamps; 0 repeats.
int WrapCoordinate(int value, int size, int wrapMode)
{
    // The in-range case returns at once, so only stray coordinates pay for the clamp or the
    // modulo.
    if (value >= 0 && value < size)
        return value;
    // With size 4: value -1 clamps to 0 or repeats to 3, and value 5 clamps to 3 or repeats to 1.
    return wrapMode != 0 ? std::clamp(value, 0, size - 1) : RepeatInt(value, size);
}

// The row stride comes from GetRowBytes. Both offsets are widened to ptrdiff_t so that y times the
// row bytes cannot overflow int. There is no bounds check, so callers must wrap or bounds-check
// the coordinates first.
uint8_t* PixelAddress(const ImageReference& image, int x, int y)
{
    return image.GetImageData() + static_cast<ptrdiff_t>(y) * image.GetRowBytes() +
           static_cast<ptrdiff_t>(x) * GetBytesFromTextureFormat(image.GetFormat());
}

// Texel coordinate of a sample; values no texture reaches are held where the floor stays an int.
float SampleCoordinate(float uv, int size)
{
    const float value = uv * static_cast<float>(size);
    // A NaN would pass through std::clamp unchanged and then be cast to int, so it is mapped to
    // texel 0 here.
    if (std::isnan(value))
        return 0.0F;
    return std::clamp(value, -1.0e9F, 1.0e9F);
}

// Steps 1 to 3 of the rectangle operations: mip level, reference, bounds.
bool GetRectangleReference(Texture2D& texture, int x, int y, int width, int height, int mipLevel, ImageReference* image)
{
    // Valid mip levels run from 0 to CountMipmaps() - 1.
    if (mipLevel < 0 || mipLevel >= texture.CountMipmaps())
    {
        ReportPixelError("Invalid mip level", 120);
        return false;
    }
    // Rectangles always use image 0. The image count is checked first, so an empty texture is
    // never asked for that reference.
    if (texture.GetImageCount() < 1 || !texture.GetWriteImageReference(image, 0, mipLevel))
    {
        ReportPixelError(IsCompressedTextureFormat(texture.GetTextureFormat()) ? kUnsupportedPixelFormat
                                                                                : kNoImageReference,
                         125);
        return false;
    }
    // The sums are widened so that an x or y near INT_MAX cannot wrap negative and slip past the
    // check. For example, x 10 with width 8 on a 16-wide image gives 18 > 16 and is rejected.
    if (x < 0 || y < 0 || int64_t{x} + width > image->GetWidth() || int64_t{y} + height > image->GetHeight())
    {
        ReportPixelError("Texture rectangle is out of bounds", 131);
        return false;
    }
    // The format is read from the reference, so this check can only come after the reference is
    // fetched.
    if (!IsPixelAccessible(image->GetFormat()))
    {
        ReportPixelError(kUnsupportedPixelFormat, 136);
        return false;
    }
    return true;
}
} // namespace

// A zero or negative size returns 0 instead of dividing by zero. For value -5 and size 4: -5 / 4
// truncates to -1, so 2 * 4 is added to give 3, and 3 % 4 is 3, the same as -1 repeats to.
int RepeatInt(int value, int size)
{
    if (size <= 0)
        return 0;
    // In 64 bits: the shift up from a very negative value does not fit an int.
    int64_t wide = value;
    if (wide < 0)
        wide += (1 - wide / size) * size;
    return static_cast<int>(wide % size);
}

// Moves the source and destination origins to 0 or above and trims the size so the destination
// stays inside dataWidth by dataHeight. The width or height that comes out may be zero or
// negative, and callers must test for that.
ReadPixelsRect ClipReadPixelsRect(ReadPixelsRect rect, int dataWidth, int dataHeight)
{
    // Worked in 64 bits: scripts pass any ints, whose sums below overflow 32.
    int64_t x = rect.x;
    int64_t y = rect.y;
    int64_t width = rect.width;
    int64_t height = rect.height;
    int64_t destX = rect.destX;
    int64_t destY = rect.destY;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // A destination left of or below the texture loses the part that falls outside it.
    if (destX < 0)
    {
        // For example, destX -2, x 5 and width 10 become destX 0, x 7 and width 8, dropping the
        // two columns that would land left of the texture.
        width += destX;
        x -= destX;
        destX = 0;
    }
    if (destY < 0)
    {
        height += destY;
        y -= destY;
        destY = 0;
    }
    // For example, destX 3, width 10 and dataWidth 8 trim the width to 5.
    if (destX + width > dataWidth)
        width = dataWidth - destX;
    if (destY + height > dataHeight)
        height = dataHeight - destY;
    // Values beyond the int range are saturated rather than wrapped when narrowed.
    const auto narrow = [](int64_t value) { return SaturatingCast(static_cast<double>(value)); };
    return {narrow(x), narrow(y), narrow(width), narrow(height), narrow(destX), narrow(destY)};
}

bool Texture2D::GetPixelAccessReference(ImageReference* image, int imageIndex, int mipLevel)
{
    // The checks run in this order: image index, then image reference, then pixel format. The mip
    // level is not range-checked here; the single-texel callers pass 0.
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "GetPixel called on an undefined image (valid values are 0 - %d",
                      m_ImageCount - 1);
        ReportPixelError(message, 40);
        return false;
    }
    if (!GetWriteImageReference(image, imageIndex, mipLevel))
    {
        ReportPixelError(IsCompressedTextureFormat(m_Source.format) ? kUnsupportedPixelFormat : kNoImageReference, 46);
        return false;
    }
    if (!IsPixelAccessible(image->GetFormat()))
    {
        ReportPixelError(kUnsupportedPixelFormat, 51);
        return false;
    }
    return true;
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y)
{
    ImageReference reference;
    // Alpha8 reads as the bytes (1, 1, 1, a), unlike GetPixels.
    if (!GetPixelAccessReference(&reference, image, 0))
        return kWhite;
    const int wrap = m_TextureSettings.m_WrapMode;
    return ReadPixel(PixelAddress(reference, WrapCoordinate(x, reference.GetWidth(), wrap),
                                  WrapCoordinate(y, reference.GetHeight(), wrap)),
                     reference.GetFormat(), Alpha8Colour::kByteOne);
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    ImageReference reference;
    // Coordinates are wrapped or clamped, so an out-of-range write lands on some texel instead of
    // failing.
    if (!GetPixelAccessReference(&reference, image, 0))
        return;
    const int wrap = m_TextureSettings.m_WrapMode;
    WritePixel(PixelAddress(reference, WrapCoordinate(x, reference.GetWidth(), wrap),
                            WrapCoordinate(y, reference.GetHeight(), wrap)),
               reference.GetFormat(), color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v)
{
    ImageReference reference;
    if (!GetPixelAccessReference(&reference, image, 0))
        return kWhite;
    // There is no half-texel offset. For u 0.3 on width 4 the sample is 1.2, so x0 is 1 and fx is
    // 0.2, giving 0.8 of texel 1 plus 0.2 of texel 2.
    const float sampleX = SampleCoordinate(u, reference.GetWidth());
    const float sampleY = SampleCoordinate(v, reference.GetHeight());
    const float floorX = std::floor(sampleX);
    const float floorY = std::floor(sampleY);
    const int x0 = static_cast<int>(floorX);
    const int y0 = static_cast<int>(floorY);
    const float fx = sampleX - floorX;
    const float fy = sampleY - floorY;
    const int wrap = m_TextureSettings.m_WrapMode;
    auto sample = [&](int x, int y) {
        // The +1 neighbours go through WrapCoordinate too, so at the last column repeat mode
        // blends with column 0 and clamp mode reuses the last column.
        return ReadPixel(PixelAddress(reference, WrapCoordinate(x, reference.GetWidth(), wrap),
                                      WrapCoordinate(y, reference.GetHeight(), wrap)),
                         reference.GetFormat(), Alpha8Colour::kByteOne);
    };
    return Lerp(Lerp(sample(x0, y0), sample(x0 + 1, y0), fx), Lerp(sample(x0, y0 + 1), sample(x0 + 1, y0 + 1), fx), fy);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors)
{
    // A zero side succeeds with nothing copied; a negative side is an error.
    if (width <= 0 || height <= 0)
    {
        if (width == 0 || height == 0)
            return true;
        ReportPixelError("Width and height must be positive", 110);
        return false;
    }
    ImageReference image;
    if (!GetRectangleReference(*this, x, y, width, height, mipLevel, &image))
        return false;
    // Fills colors row by row, starting at row y, so the caller must provide width * height
    // entries. Alpha8 reads as the bytes (255, 255, 255, a) here.
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* pixel = PixelAddress(image, x, y + row);
        for (int column = 0; column < width; ++column, pixel += GetBytesFromTextureFormat(image.GetFormat()))
            *colors++ = ReadPixel(pixel, image.GetFormat(), Alpha8Colour::kByteFull);
    }
    return true;
}

void Texture2D::SetPixels(int x, int y, int width, int height, int arraySize, const ColorRGBAf* colors, int mipLevel)
{
    if (width <= 0 || height <= 0)
    {
        // A zero side returns silently; only two non-zero sides with one of them negative are
        // logged.
        if (width != 0 && height != 0)
            ReportPixelError("Width and height must be positive", 160);
        return;
    }
    // The product is formed in 64 bits because width * height can overflow int.
    if (int64_t{arraySize} < int64_t{width} * height)
    {
        ReportPixelError("Array size must be at least width*height", 165);
        return;
    }
    ImageReference image;
    if (!GetRectangleReference(*this, x, y, width, height, mipLevel, &image))
        return;
    for (int row = 0; row < height; ++row)
    {
        uint8_t* pixel = PixelAddress(image, x, y + row);
        for (int column = 0; column < width; ++column, pixel += GetBytesFromTextureFormat(image.GetFormat()))
            WritePixel(pixel, image.GetFormat(), *colors++);
    }
}

void Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool rebuildMipMaps)
{
    if (image < 0 || image >= m_ImageCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ReadPixels called on undefined image %d (valid values are 0 - %d",
                      image, m_ImageCount - 1);
        ReportPixelError(message, 200);
        return;
    }
    // Only ARGB32 and RGB24 can be read into; Alpha8 is rejected here even though the per-pixel
    // calls accept it.
    if (m_Source.format != kTexFormatARGB32 && m_Source.format != kTexFormatRGB24)
    {
        ReportPixelError(kUnsupportedReadFormat, 205);
        return;
    }
    ImageReference reference;
    if (!GetWriteImageReference(&reference, image, 0))
    {
        ReportPixelError(kNoImageReference, 210);
        return;
    }
    const ReadPixelsRect rect = ClipReadPixelsRect({x, y, width, height, destX, destY}, GetDataWidth(), GetDataHeight());
    GfxDevice* device = GetGfxDevice();
    // The readback is skipped when clipping leaves nothing or there is no device. The flip and mip
    // rebuild below still run in those cases.
    if (device != nullptr && rect.width > 0 && rect.height > 0)
        device->ReadbackImage(reference, rect.x, rect.y, rect.width, rect.height, rect.destX, rect.destY);
    if (flip)
        reference.FlipImageY();
    // Mip levels are rebuilt only when requested and the texture has them.
    if (rebuildMipMaps && m_MipMap)
        RebuildMipMap();
}

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& out)
{
    // Encodes only image 0 at mip 0, into out.
    if (m_Source.format != kTexFormatARGB32 && m_Source.format != kTexFormatRGB24)
    {
        ReportPixelError(kUnsupportedReadFormat, 240);
        return false;
    }
    ImageReference image;
    if (m_ImageCount < 1 || !GetWriteImageReference(&image, 0, 0))
    {
        ReportPixelError(kNoImageReference, 245);
        return false;
    }
    if (!ConvertImageToPNGBuffer(image, out))
    {
        ReportPixelError("Failed to encode to PNG", 250);
        return false;
    }
    return true;
}
