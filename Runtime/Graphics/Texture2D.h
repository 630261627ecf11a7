#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>
#include <vector>

class ImageReference;

// Pixels of one copy of a texture: images one after another, each imageSize bytes holding its mip
// levels from the largest down, rows bottom first.
struct TextureRepresentation
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    TextureFormat format = kTexFormatARGB32;
    int64_t imageSize = 0;
};

// The two-dimensional texture asset: pixels kept on the CPU side in any format, uploaded under its
// instance ID. A texture that is not a power of two in size also keeps a copy stretched to the next
// powers of two (uploaded under the instance ID) and one padded to them with its border repeated
// (uploaded under the instance ID + 1).
class Texture2D : public TransferRedirects<Texture2D, Texture>
{
public:
    using Super = Texture;

    explicit Texture2D(ObjectCreationMode mode);
    ~Texture2D() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;

    TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_TextureDimension); }
    bool ExtractImage(ImageReference* image, int imageIndex) override;
    int GetDataWidth() const override { return m_Source.width; }
    int GetDataHeight() const override { return m_Source.height; }
    unsigned GetUnscaledGLTextureName() const override;
    int GetGLWidth() const override { return m_Scaled.width; }
    int GetGLHeight() const override { return m_Scaled.height; }
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    void Reload() override;

    virtual void UploadTexture(int image, bool reload);
    virtual TextureFormat GetTextureFormat() const { return m_Source.format; }
    // Allocates uninitialised pixels for the size and format; refuses sizes outside 0..10000 and
    // invalid formats, keeping the previous pixels.
    virtual bool InitTexture(int width, int height, TextureFormat format, bool mipMap, int imageCount);
    // Rebuilds the mip chain, recomputes the scaled and padded copies and uploads.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();

    int CountDataMipmaps() const;
    int CountMipmaps() const;
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel);
    void RebuildMipMap();
    bool Resize(int width, int height, TextureFormat format, bool mipMap);
    bool Resize(int width, int height);

    // Pixel access on the source pixels of ARGB32, RGB24 and Alpha8 textures; nothing is uploaded
    // until UpdateImageData. Coordinates outside the image repeat or clamp by the wrap mode.
    ColorRGBAf GetPixel(int image, int x, int y);
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int image, float u, float v);
    // Rectangles of image 0, row by row from row y up; colours in that order.
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors);
    void SetPixels(int x, int y, int width, int height, int arraySize, const ColorRGBAf* colors, int mipLevel);
    // Copies a rectangle of the current render target to (destX, destY) of level 0.
    void ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool rebuildMipMaps);
    // Appends level 0 of image 0 as PNG (ARGB32 and RGB24 textures).
    bool EncodeToPNG(std::vector<uint8_t>& out);

    bool IsNonPowerOfTwo() const { return m_NonPowerOfTwo; }
    // A texture whose pixels are only stored again (the data tool's) makes no scaled and padded copies
    // for the device from here on: at a size that is no power of two they would hold its pixels twice more.
    void SetMakesDeviceCopies(bool makes) { m_MakesDeviceCopies = makes; }
    int GetImageCount() const { return m_ImageCount; }
    const TextureRepresentation& GetSourceRepresentation() const { return m_Source; }
    const TextureRepresentation& GetScaledRepresentation() const { return m_Scaled; }
    const TextureRepresentation& GetPaddedRepresentation() const { return m_Padded; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static int GetClassIDStatic() { return 28; }
    static const char* GetTypeString() { return "Texture2D"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Stored fields as read, checked against each other before any pixels are taken.
    struct StoredHeader
    {
        int32_t width;
        int32_t height;
        int32_t completeImageSize;
        int32_t format;
        int32_t imageCount;
        int32_t byteCount;
    };

    bool IsConsistent(const StoredHeader& header) const;
    // Takes the stored pixels (or leaves the texture empty when the header is inconsistent).
    template <class TransferFunction>
    void ReadStoredPixels(TransferFunction& transfer, const StoredHeader& header, int32_t position);
    void SetEmpty();
    // The write reference of an existing image, or false with the message of the pixel operations.
    bool GetPixelAccessReference(ImageReference* image, int imageIndex, int mipLevel);

    void InitTextureRepresentations();
    void ComputeTextureRepresentations();
    void DestroyTexture();
    void DestroyTextureRepresentations();
    bool ExtractImageInternal(ImageReference* destination, bool scale, int image);
    bool ExtractCompressedImageInternal(uint8_t* destination, int width, int height, int image);
    int SourceLevelFor(int destinationWidth, int destinationHeight) const;
    void UploadRepresentation(const TextureRepresentation& representation, unsigned name, int image, bool reload);

    TextureRepresentation m_Source;
    TextureRepresentation m_Scaled;
    TextureRepresentation m_Padded;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = 0;
    int m_UploadImage = 0;
    bool m_MipMap = false;
    bool m_NonPowerOfTwo = false;
    bool m_MakesDeviceCopies = true;
};

// Sizes count as powers of two when value & (value - 1) is 0, so 0 does too.
inline bool IsPowerOfTwoSize(int value)
{
    const unsigned bits = static_cast<unsigned>(value);
    return (bits & (bits - 1)) == 0;
}

// value modulo size for any value, negative ones included: (-1, 4) -> 3.
int RepeatInt(int value, int size);

// The rectangle ReadPixels hands to the device: source and destination clipped so that the
// destination lies inside a texture of the given size.
struct ReadPixelsRect
{
    int x, y, width, height, destX, destY;
};
ReadPixelsRect ClipReadPixelsRect(ReadPixelsRect rect, int dataWidth, int dataHeight);

// Byte offset of mip level `levels` inside an image; with the mip count, the size of a whole chain.
int64_t CalculateMipMapOffset(int width, int height, TextureFormat format, int levels);
// Halvings that bring the source down to the destination in the dimension that shrinks most.
int SourceMipLevelForBlit(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);
// Pixels read from a file of the other byte order: 16-bit formats swap pairs, floats swap words.
void ConvertTextureEndianessRead(TextureFormat format, uint8_t* data, int64_t byteCount);

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredHeader header{m_Source.width,
                        m_Source.height,
                        static_cast<int32_t>(m_Source.imageSize),
                        static_cast<int32_t>(m_Source.format),
                        m_ImageCount,
                        0};
    header.byteCount = static_cast<int32_t>(int64_t{m_ImageCount} * m_Source.imageSize);
    bool mipMap = m_MipMap;
    transfer.Transfer(header.width, "m_Width", 16);
    transfer.Transfer(header.height, "m_Height", 16);
    transfer.Transfer(header.completeImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(header.format, "m_TextureFormat", 1);
    transfer.Transfer(mipMap, "m_MipMap", 16);
    transfer.Align();
    transfer.Transfer(header.imageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    int32_t position = 0;
    transfer.TransferTypeless(&header.byteCount, &position, "image data", 1);
    if constexpr (TransferFunction::IsReading())
    {
        m_MipMap = mipMap;
        ReadStoredPixels(transfer, header, position);
    }
    else
    {
        transfer.TransferTypelessData(position, 0, header.byteCount, m_Source.data);
    }
}

void ForceInclude_Texture2D();
