/*
 * Wraps raw pixel memory as ImageReference rectangles and forwards clear, blit and flip to a
 * prcore::Surface built over the same bytes and a translated format; each of these returns at once
 * when m_Image is null. Image adds an owned, zero-filled block and replaces it when reformatted.
 * The free functions build mip chains by repeated bilinear halving, compute sizes of stored data,
 * copy DXT block rows and pad borders by repeating edges.
 */
#include "Runtime/Graphics/Image.h"

#include "External/PixelFormat/Surface.h"

#include <cstddef>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{
bool IsImageFormat(TextureFormat format)
{
    return format >= kTexFormatAlpha8 && format <= kTexFormat24Bit;
}

prcore::Surface MakeSurface(const ImageReference& image)
{
    return prcore::Surface(image.m_Width, image.m_Height, image.m_RowBytes, GetProphecyPixelFormat(image.m_Format),
                           image.m_Image);
}

// Owned block of an image: rows plus one spare pixel; null when the image would be empty.
uint8_t* AllocateImageBlock(int width, int height, TextureFormat format, int& rowBytes)
{
    const int64_t bytesPerPixel = GetBytesFromTextureFormat(format);
    // Computed in 64 bits so a wide row cannot overflow int; a row over INT_MAX gives rowBytes 0
    // and no block.
    const int64_t wideRowBytes = static_cast<int64_t>(width) * bytesPerPixel;
    rowBytes = wideRowBytes <= INT_MAX ? static_cast<int>(wideRowBytes) : 0;
    if (width <= 0 || height <= 0 || !IsImageFormat(format) || wideRowBytes > INT_MAX)
        return nullptr;
    // One spare pixel follows the last row: 3 x 2 pixels of 3 bytes each give rowBytes 9 and 2 * 9
    // + 3 = 21 bytes.
    const int64_t size = static_cast<int64_t>(height) * wideRowBytes + bytesPerPixel;
    // The trailing () zero-fills the block; nothrow makes a failed allocation return null instead
    // of throwing.
    return new (std::nothrow) uint8_t[static_cast<size_t>(size)]();
}
} // namespace

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (image != nullptr && width > 0 && height > 0 && IsImageFormat(format))
        m_Image = static_cast<uint8_t*>(image);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    x = std::clamp(x, 0, m_Width);
    y = std::clamp(y, 0, m_Height);
    // The far edge is taken in 64 bits so x + width cannot overflow, and a negative span clips to
    // 0: on a 10 x 10 image, ClipImage(8, 3, 5, 4) gives width min(13, 10) - 8 = 2 and height 4.
    const int clippedWidth = std::max(static_cast<int>(std::min<int64_t>(int64_t{x} + width, m_Width)) - x, 0);
    const int clippedHeight = std::max(static_cast<int>(std::min<int64_t>(int64_t{y} + height, m_Height)) - y, 0);
    uint8_t* start = m_Image + static_cast<std::ptrdiff_t>(x) * GetBytesFromTextureFormat(m_Format) +
                     static_cast<std::ptrdiff_t>(y) * m_RowBytes;
    // A clip of zero width or height makes the constructor drop the pointer; the parent's pitch is
    // kept because the clip shares its rows.
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format, start);
}

void ImageReference::ClearImage(const ColorRGBA32& color, ClearMode mode)
{
    if (m_Image == nullptr)
        return;
    // Packed as alpha, red, green, blue from the top byte down, the form prcore::color32 takes
    // here.
    const prcore::color32 value = (uint32_t{color.a} << 24) | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) |
                                  uint32_t{color.b};
    MakeSurface(*this).ClearImage(value, static_cast<prcore::Surface::ClearMode>(mode));
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    MakeSurface(*this).BlitImage(MakeSurface(source), static_cast<prcore::Surface::BlitMode>(mode));
}

void ImageReference::FlipImageY()
{
    if (m_Image == nullptr)
        return;
    MakeSurface(*this).FlipImageY();
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_Image = AllocateImageBlock(width, height, format, m_RowBytes);
}

Image::~Image()
{
    delete[] m_Image;
}

void Image::ReformatImage(int width, int height, TextureFormat format, BlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    int rowBytes = 0;
    // The old pixels are blitted into the new block before the old one is freed. If allocation
    // fails, the reference is empty and the blit does nothing, so the image takes the new size and
    // format with a null block.
    uint8_t* block = AllocateImageBlock(width, height, format, rowBytes);
    ImageReference(width, height, rowBytes, format, block).BlitImage(*this, mode);
    delete[] m_Image;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    m_Image = block;
}

void CreateMipMap(uint8_t* data, int width, int height, int depth, int bytesPerPixel, TextureFormat format)
{
    const int levels = CalculateMipMapCount3D(width, height, depth) - 1;
    for (int level = 0; level < levels; ++level)
    {
        const int nextWidth = std::max(width / 2, 1);
        const int nextHeight = std::max(height / 2, 1);
        const ImageReference current(width, height, width * bytesPerPixel, format, data);
        // Steps over all depth slices of the current level to reach the next; only the first slice
        // is resampled, since both references cover width x height.
        data += static_cast<std::ptrdiff_t>(width) * height * depth * bytesPerPixel;
        ImageReference next(nextWidth, nextHeight, nextWidth * bytesPerPixel, format, data);
        next.BlitImage(current, ImageReference::kBlitBilinearScale);
        width = nextWidth;
        height = nextHeight;
    }
}

int64_t CalculateImageSize(int width, int height, TextureFormat format, int count)
{
    const int64_t w = width;
    const int64_t h = height;
    switch (format)
    {
    case kTexFormatDXT1:
        // 8 bytes per 4 x 4 block, with sides rounded up: 10 x 6 is 3 * 2 blocks, 48 bytes.
        return ((w + 3) / 4) * ((h + 3) / 4) * count * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
        return ((w + 3) / 4) * ((h + 3) / 4) * count * 16;
    // Sides are raised to at least 16 x 8 at 2 bits or 8 x 8 at 4 bits, then bits round up to
    // whole bytes: 4 x 4 at 4 bits gives 256 bits, 32 bytes.
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 + 7) / 8;
    default:
        return w * GetBytesFromTextureFormat(format) * h;
    }
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // Sides are cast to unsigned before prcore::HighestBit; the count is the largest of the three
    // results plus one.
    const int highest = std::max({prcore::HighestBit(static_cast<uint32_t>(width)),
                                  prcore::HighestBit(static_cast<uint32_t>(height)),
                                  prcore::HighestBit(static_cast<uint32_t>(depth))});
    return highest + 1;
}

void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight, bool clearRest)
{
    const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    const size_t sourceRowBytes = static_cast<size_t>((sourceWidth + 3) / 4) * blockBytes;
    const size_t destinationRowBytes = static_cast<size_t>((destinationWidth + 3) / 4) * blockBytes;
    const int sourceRows = (sourceHeight + 3) / 4;
    const int destinationRows = (destinationHeight + 3) / 4;
    // Expects a destination no narrower or shorter than the source. With 16-byte blocks, source
    // width 8 gives 32-byte rows and destination width 16 gives 64, so each copied row is followed
    // by 32 zeroed bytes when clearRest is set.
    for (int row = 0; row < sourceRows; ++row)
    {
        std::memcpy(destination, source, sourceRowBytes);
        if (clearRest && destinationRowBytes > sourceRowBytes)
            std::memset(destination + sourceRowBytes, 0, destinationRowBytes - sourceRowBytes);
        source += sourceRowBytes;
        destination += destinationRowBytes;
    }
    if (clearRest && destinationRows > sourceRows)
        std::memset(destination, 0, static_cast<size_t>(destinationRows - sourceRows) * destinationRowBytes);
}

void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                  int destinationWidth, int)
{
    const int blocksX = (sourceWidth + 3) / 4;
    const int blocksY = (sourceHeight + 3) / 4;
    const size_t destinationRowBytes = static_cast<size_t>((destinationWidth + 3) / 4) * 16;
    for (int row = 0; row < blocksY; ++row)
    {
        // Source blocks are read back to back, 8 bytes each; destination rows step by the
        // destination width in 16-byte blocks.
        uint8_t* block = destination + row * destinationRowBytes;
        for (int column = 0; column < blocksX; ++column)
        {
            // Two alpha references of 255 and every code 7: fully opaque.
            std::memset(block, 0xff, 8);
            std::memcpy(block + 8, source, 8);
            source += 8;
            block += 16;
        }
    }
}

void PadImageBorder(ImageReference& image, int sourceWidth, int sourceHeight)
{
    const int width = image.m_Width;
    const int height = image.m_Height;
    // Does nothing for an empty image or for a source rectangle that is empty or larger than the
    // image.
    if (image.m_Image == nullptr || sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > width ||
        sourceHeight > height)
        return;
    const int bytesPerPixel = GetBytesFromTextureFormat(image.m_Format);
    auto pixel = [&](int x, int y) {
        return image.m_Image + static_cast<std::ptrdiff_t>(y) * image.m_RowBytes + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
    };
    // First every source row is extended with its last pixel: a 3 x 2 source in a 4 x 4 image
    // copies (2, y) to (3, y) for rows 0 and 1.
    for (int y = 0; y < sourceHeight; ++y)
        for (int x = sourceWidth; x < width; ++x)
            std::memcpy(pixel(x, y), pixel(sourceWidth - 1, y), bytesPerPixel);
    // Then rows 2 and 3 of that example copy the first three pixels of row 1 and take the corner
    // (2, 1) at column 3.
    for (int y = sourceHeight; y < height; ++y)
    {
        std::memcpy(pixel(0, y), pixel(0, sourceHeight - 1), static_cast<size_t>(sourceWidth) * bytesPerPixel);
        for (int x = sourceWidth; x < width; ++x)
            std::memcpy(pixel(x, y), pixel(sourceWidth - 1, sourceHeight - 1), bytesPerPixel);
    }
}

prcore::PixelFormat GetProphecyPixelFormat(TextureFormat format)
{
    using prcore::PixelFormat;
    constexpr uint32_t kInteger = prcore::kPixelFormatInteger;
    switch (format)
    {
    case kTexFormatAlpha8: return PixelFormat(8, 0, 0xff, kInteger);
    // Masks follow the bit count in red, green, blue, alpha order, as the 565 entry shows, so
    // RGBA32 holds red in the lowest byte of the pixel value and ARGB32 holds alpha there.
    case kTexFormatARGB4444: return PixelFormat(16, 0xf00, 0xf0, 0xf, 0xf000, kInteger);
    case kTexFormatRGB24: return PixelFormat(24, 0xff, 0xff00, 0xff0000, 0, kInteger);
    case kTexFormatRGBA32: return PixelFormat(32, 0xff, 0xff00, 0xff0000, 0xff000000, kInteger);
    case kTexFormatARGB32: return PixelFormat(32, 0xff00, 0xff0000, 0xff000000, 0xff, kInteger);
    case kTexFormatRGBAFloat: return PixelFormat(128, 2, 4, 8, 1, prcore::kPixelFormatFloat);
    case kTexFormatRGB565: return PixelFormat(16, 0xf800, 0x7e0, 0x1f, 0, kInteger);
    case kTexFormat24Bit: return PixelFormat(24, 0xff, 0xff00, 0xff0000, 0, kInteger);
    // Formats not listed, the DXT and PVRTC ones among them, get a default description.
    default: return PixelFormat();
    }
}
