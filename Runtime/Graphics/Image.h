#pragma once

#include "External/PixelFormat/PixelFormat.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// A rectangle of pixels in memory, rows bottom first. It owns nothing. m_Image is null unless the
// pointer given was non-null, both sizes are positive and the format is uncompressed (1 to 8); every
// operation on such an empty reference does nothing.
class ImageReference
{
public:
    // Channels a clear writes; the others keep their value.
    enum ClearMode : int
    {
        kClearColor = 1,
        kClearAlpha = 2,
        kClearColorAlpha = 3,
    };

    // How a source of another size is blitted: mode 0 copies the common top-left rectangle, mode 1
    // scales by nearest sample, mode 2 bilinear (nearest when the formats differ).
    enum BlitMode : int
    {
        kBlitCopy = 0,
        kBlitScale = 1,
        kBlitBilinearScale = 2,
    };

    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image);

    ImageReference ClipImage(int x, int y, int width, int height) const;
    void ClearImage(const ColorRGBA32& color, ClearMode mode);
    void BlitImage(const ImageReference& source, BlitMode mode);
    void FlipImageY();

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }

    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

// An image that owns its block: height x rowBytes bytes plus one spare pixel, which the bilinear
// stretch reads past the last pixel of the last row.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Changes size and/or format, converting the pixels with the given mode.
    void ReformatImage(int width, int height, TextureFormat format, BlitMode mode);
};

// Fills levels 1..n of a mip chain stored level after level behind level 0, each level a
// bilinear halving of the one before.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int bytesPerPixel, TextureFormat format);

// Bytes of one image of a stored format, computed in 64 bits.
int64_t CalculateImageSize(int width, int height, TextureFormat format, int count = 1);
int CalculateMipMapCount3D(int width, int height, int depth);

// Copies DXT blocks row by row into a wider and/or taller block image; clearRest zeroes the rest.
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight, bool clearRest);
// Copies DXT1 colour blocks into DXT5 blocks behind a fully opaque alpha block.
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                  int destinationWidth, int destinationHeight);

// Fills the image outside its top-left sourceWidth x sourceHeight rectangle by repeating the
// rectangle's last column and last row.
void PadImageBorder(ImageReference& image, int sourceWidth, int sourceHeight);

// The conversion kit's description of a format; all zero for formats it does not describe.
prcore::PixelFormat GetProphecyPixelFormat(TextureFormat format);
