/*
 * Keeps a 2D texture's pixels in CPU memory and puts them on the graphics device. The source
 * pixels hold every image with its mip chain. A size that is no power of two adds a scaled copy
 * and a padded copy at the next powers of two: they are allocated in InitTextureRepresentations,
 * filled in ComputeTextureRepresentations from the closest source level, and uploaded by
 * UploadTexture under two device names. InitTexture and ReadStoredPixels replace the pixels, and
 * both rebuild the copies. The non-power-of-two flag decides whether the copies own blocks of
 * their own or share the source block, so it must only change after the old blocks are freed.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "External/PixelFormat/PixelFormat.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TexturesGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Prefault.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// Source path reported with every error this file logs.
constexpr const char* kTexture2DSource = "Runtime/Graphics/Texture2D";
// Upper bound on width and height, checked when a texture is initialised and when stored data is
// read.
constexpr int kMaxTextureDataSize = 10000;

bool IsPowerOfTwo(int value)
{
    // Clears the lowest set bit: 8 & 7 is 0, so 8 counts, while 6 & 5 is 4, so 6 does not; 0
    // counts too.
    return (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    // Doubles up to the first power not below value: 300 gives 512, 256 stays 256, and any value
    // up to 1 gives 1.
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// One pixel of slack after the images of an uncompressed format: the bilinear stretch reads it.
int64_t SpareBytes(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

int64_t ImageSizeWithMips(int width, int height, TextureFormat format, bool mipMap)
{
    // With mip maps this is the whole chain, because the offset past the last level equals the sum
    // of all levels.
    return mipMap ? CalculateMipMapOffset(width, height, format, CalculateMipMapCount3D(width, height, 1))
                  : CalculateImageSize(width, height, format);
}

// Pixel blocks are written whole soon after: their pages are mapped in one call.
uint8_t* AllocatePixelBytes(int64_t bytes)
{
    // A non-positive size gives no block, so readers see null data as a texture without pixels.
    if (bytes <= 0)
        return nullptr;
    void* pixels = std::malloc(static_cast<size_t>(bytes));
    PrefaultForWriting(pixels, static_cast<size_t>(bytes));
    return static_cast<uint8_t*>(pixels);
}

uint8_t* AllocatePixels(int imageCount, int64_t imageSize, TextureFormat format)
{
    // Computed in 64 bits, so the count times the size cannot wrap before it reaches malloc.
    return AllocatePixelBytes(int64_t{imageCount} * imageSize + SpareBytes(format));
}

void ReportTextureError(const char* message, int line, const Object* texture)
{
    DebugStringToFile(message, 0, kTexture2DSource, line, kLogModeError, texture);
}
} // namespace

int64_t CalculateMipMapOffset(int width, int height, TextureFormat format, int levels)
{
    int64_t offset = 0;
    // Sums the levels before `levels`, each one halved and clamped at 1: the offset of level 2 of
    // a 16x8 image is the size of 16x8 plus 8x4.
    for (int i = 0; i < levels; ++i)
        offset += CalculateImageSize(std::max(1, width >> i), std::max(1, height >> i), format);
    return offset;
}

int SourceMipLevelForBlit(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight)
{
    // Both sizes are rounded up to powers of two before their highest bits are compared.
    auto bits = [](int value) { return prcore::HighestBit(static_cast<uint32_t>(NextPowerOfTwo(value))); };
    // Source 256x256 to destination 64x100: the widths differ by two bit positions (256 and 64)
    // and the heights by one (256 and 128), so level 2 is chosen; a destination larger than the
    // source gives 0.
    return std::max(0, std::max(bits(sourceWidth) - bits(destinationWidth), bits(sourceHeight) - bits(destinationHeight)));
}

void ConvertTextureEndianessRead(TextureFormat format, uint8_t* data, int64_t byteCount)
{
    if (data == nullptr)
        return;
    if (format == kTexFormatRGBAFloat)
    {
        // Each 4-byte float has its byte order reversed; a tail shorter than a word is left as it
        // is.
        for (int64_t i = 0; i + 3 < byteCount; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
    }
    else if (format == kTexFormatARGB4444 || format == kTexFormatRGB565)
    {
        // 16-bit pixels swap their two bytes; every other format is left untouched.
        for (int64_t i = 0; i + 1 < byteCount; i += 2)
            std::swap(data[i], data[i + 1]);
    }
}

Texture2D::Texture2D(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Texture2D::~Texture2D()
{
    // Frees the pixels and deletes the device textures that go with them.
    DestroyTexture();
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode)
{
    // Uploads the current image without the reload flag, since a load makes the device texture
    // fresh.
    UploadTexture(m_UploadImage, false);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

int Texture2D::GetClassID() const
{
    return GetClassIDStatic();
}

bool Texture2D::ExtractImage(ImageReference* image, int imageIndex)
{
    return ExtractImageInternal(image, true, imageIndex);
}

unsigned Texture2D::GetUnscaledGLTextureName() const
{
    const unsigned name = static_cast<unsigned>(GetInstanceID());
    // The padded copy of a non-power-of-two texture is uploaded under the instance ID + 1, so
    // samplers that need the unscaled pixels read that name.
    return m_NonPowerOfTwo ? name + 1 : name;
}

void Texture2D::ApplySettings()
{
    m_TextureSettings.Apply(static_cast<unsigned>(GetInstanceID()), GetDimension(), HasMipMap(), false);
    // Both device names carry the same sampler state.
    if (m_NonPowerOfTwo)
        m_TextureSettings.Apply(GetUnscaledGLTextureName(), GetDimension(), HasMipMap(), false);
    NotifyMipBiasChanged();
}

void Texture2D::Reload()
{
    if (GfxDevice* device = GetGfxDevice())
    {
        // The device textures are deleted first, so the upload below creates them again, with the
        // current master texture limit.
        DeleteTexture(*device, static_cast<unsigned>(GetInstanceID()));
        if (m_NonPowerOfTwo)
            DeleteTexture(*device, GetUnscaledGLTextureName());
    }
    UploadTexture(m_UploadImage, true);
}

void Texture2D::UploadRepresentation(const TextureRepresentation& representation, unsigned name, int image,
                                     bool reload)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The mip count comes from the device copy's size: for a 300x200 texture the scaled copy is
    // 512x256, so its chain is longer than the source's.
    const int mipCount = m_MipMap ? CalculateMipMapCount3D(m_Scaled.width, m_Scaled.height, 1) : 1;
    UploadTexture2D(*device, name, GetDimension(), representation.data + image * representation.imageSize,
                    representation.width, representation.height, representation.format, mipCount, reload,
                    GetMasterTextureLimit());
    // Sampler settings are applied to the name just uploaded.
    m_TextureSettings.Apply(name, GetDimension(), m_MipMap, false);
}

void Texture2D::UploadTexture(int image, bool reload)
{
    // A texture without pixels (never initialised, or refused stored data) or without its device copies
    // puts nothing on the device.
    if (m_Source.data == nullptr || m_Scaled.data == nullptr || image < 0 || image >= m_ImageCount)
        return;
    // The scaled copy goes under the instance ID; for power-of-two sizes it shares the source
    // block, so this uploads the source itself.
    UploadRepresentation(m_Scaled, static_cast<unsigned>(GetInstanceID()), image, reload);
    if (m_NonPowerOfTwo)
        UploadRepresentation(m_Padded, GetUnscaledGLTextureName(), image, reload);
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, bool mipMap, int imageCount)
{
    // Casting to unsigned turns a negative width into a huge value, so one comparison rejects both
    // ends; height needs two.
    if (static_cast<unsigned>(width) > kMaxTextureDataSize || height < 0 || height > kMaxTextureDataSize)
    {
        ReportTextureError("Texture has out of range widht / height", 105, this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ReportTextureError("TextureFormat is invalid!", 111, this);
        return false;
    }
    // Stored sizes are 32-bit: a chain or image count that does not fit is out of range too.
    const int64_t imageSize = ImageSizeWithMips(width, height, format, mipMap);
    // The product is taken in 64 bits so that it cannot wrap before it is compared with INT_MAX.
    if (imageCount < 0 || int64_t{imageCount} * imageSize > INT_MAX)
    {
        ReportTextureError("Texture has out of range widht / height", 105, this);
        return false;
    }

    // The old pixels are released only after every check has passed, so a refused call leaves the
    // texture as it was.
    DestroyTexture();
    DestroyTextureRepresentations();
    m_TextureDimension = kTexDim2D;
    m_Source.width = width;
    m_Source.height = height;
    m_Source.format = format;
    m_Source.imageSize = imageSize;
    m_MipMap = mipMap;
    m_ImageCount = imageCount;
    m_Source.data = AllocatePixels(imageCount, imageSize, format);
    // The flag is set only after the old blocks are freed, because the free path depends on its
    // old value.
    m_NonPowerOfTwo = !IsPowerOfTwo(width) || !IsPowerOfTwo(height);
    // The copies are allocated but hold nothing until ComputeTextureRepresentations runs, usually
    // through UpdateImageData.
    InitTextureRepresentations();
    m_UploadImage = 0;
    SetDirty();
    return true;
}

void Texture2D::UpdateImageData()
{
    // Mips are rebuilt first, because the device copies are extracted from the source levels.
    RebuildMipMap();
    UpdateImageDataDontTouchMipmap();
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    // Lower levels written by hand are kept; only the copies are refreshed and uploaded.
    ComputeTextureRepresentations();
    UploadTexture(m_UploadImage, false);
    SetDirty();
}

int Texture2D::CountDataMipmaps() const
{
    // Counts levels of the source size, which can be shorter than the device chain that
    // CountMipmaps counts.
    return m_MipMap ? CalculateMipMapCount3D(m_Source.width, m_Source.height, 1) : 1;
}

int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Scaled.width, m_Scaled.height, 1) : 1;
}

bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    // Compressed pixels cannot be written pixel by pixel, so no reference is given.
    if (m_Source.data == nullptr || IsCompressedTextureFormat(m_Source.format))
        return false;
    const int width = std::max(1, m_Source.width >> mipLevel);
    const int height = std::max(1, m_Source.height >> mipLevel);
    // imageIndex and mipLevel must lie within the image count and the source chain; the address is
    // image offset plus level offset.
    uint8_t* address = m_Source.data + imageIndex * m_Source.imageSize +
                       CalculateMipMapOffset(m_Source.width, m_Source.height, m_Source.format, mipLevel);
    *image = ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_Source.format), m_Source.format,
                            address);
    return true;
}

void Texture2D::RebuildMipMap()
{
    // Without pixels or without mips there is nothing to rebuild.
    if (m_Source.data == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_Source.format))
    {
        ReportTextureError("Rebuilding mipmaps of compressed textures is not supported", 260, this);
        return;
    }
    // Each image regenerates its lower levels from its level 0.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_Source.data + image * m_Source.imageSize, m_Source.width, m_Source.height, 1,
                     GetBytesFromTextureFormat(m_Source.format), m_Source.format);
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipMap)
{
    if (IsCompressedTextureFormat(format))
    {
        ReportTextureError("Can't resize to a compressed texture format", 280, this);
        return false;
    }
    // InitTexture allocates fresh, uninitialised pixels for one image, so the current contents are
    // not kept.
    return InitTexture(width, height, format, mipMap, 1);
}

bool Texture2D::Resize(int width, int height)
{
    // Keeps the current format and mip flag.
    return Resize(width, height, GetTextureFormat(), HasMipMap());
}

void Texture2D::InitTextureRepresentations()
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    if (!m_NonPowerOfTwo)
    {
        // Power-of-two textures need no extra copies: both share the source block, which is why
        // DestroyTextureRepresentations only forgets them in this case.
        m_Scaled = m_Source;
        m_Padded = m_Source;
        // An empty texture keeps its previous texel size, which avoids dividing by zero.
        if (m_Source.width > 0 && m_Source.height > 0)
            SetTexelSize(1.0F / static_cast<float>(m_Source.width), 1.0F / static_cast<float>(m_Source.height));
        return;
    }
    // The previous copies go first: their blocks are freed with their own sizes and formats.
    DestroyTextureRepresentations();
    // 300x200 becomes 512x256, and its texel size becomes 1/512 by 1/256.
    const int glWidth = NextPowerOfTwo(m_Source.width);
    const int glHeight = NextPowerOfTwo(m_Source.height);
    m_Scaled.width = m_Padded.width = glWidth;
    m_Scaled.height = m_Padded.height = glHeight;
    SetTexelSize(1.0F / static_cast<float>(glWidth), 1.0F / static_cast<float>(glHeight));
    // Bilinear stretching works on decoded pixels, so a compressed source gets an RGBA32 scaled
    // copy, while the padded copy keeps the compressed format and takes copied blocks.
    m_Scaled.format = IsCompressedTextureFormat(m_Source.format) ? kTexFormatRGBA32 : m_Source.format;
    m_Padded.format = m_Source.format;
    for (TextureRepresentation* copy : {&m_Scaled, &m_Padded})
    {
        copy->imageSize = ImageSizeWithMips(glWidth, glHeight, copy->format, m_MipMap);
        // Without device copies both stay null, and ComputeTextureRepresentations and
        // UploadTexture then do nothing.
        copy->data = m_MakesDeviceCopies ? AllocatePixels(m_ImageCount, copy->imageSize, copy->format) : nullptr;
    }
}

void Texture2D::ComputeTextureRepresentations()
{
    // Power-of-two textures already upload their source, and missing copies have nothing to fill.
    if (!m_NonPowerOfTwo || m_Source.data == nullptr || m_Scaled.data == nullptr || m_Padded.data == nullptr)
        return;
    // Every level of both copies is written below: their pages are mapped in one call each rather than
    // faulted in one by one.
    PrefaultForWriting(m_Scaled.data, static_cast<size_t>(int64_t{m_ImageCount} * m_Scaled.imageSize));
    PrefaultForWriting(m_Padded.data, static_cast<size_t>(int64_t{m_ImageCount} * m_Padded.imageSize));
    const int levels = m_MipMap ? CalculateMipMapCount3D(m_Scaled.width, m_Scaled.height, 1) : 1;
    for (int image = 0; image < m_ImageCount; ++image)
        for (int level = 0; level < levels; ++level)
        {
            const int width = std::max(1, m_Scaled.width >> level);
            const int height = std::max(1, m_Scaled.height >> level);
            // The scaled level is stretched from the closest source level; the padded level is
            // copied unscaled with its border repeated, or block-copied when compressed.
            uint8_t* scaled = m_Scaled.data + image * m_Scaled.imageSize +
                              CalculateMipMapOffset(m_Scaled.width, m_Scaled.height, m_Scaled.format, level);
            ImageReference scaledLevel(width, height, GetRowBytesFromWidthAndFormat(width, m_Scaled.format),
                                       m_Scaled.format, scaled);
            ExtractImageInternal(&scaledLevel, true, image);

            uint8_t* padded = m_Padded.data + image * m_Padded.imageSize +
                              CalculateMipMapOffset(m_Padded.width, m_Padded.height, m_Padded.format, level);
            if (IsCompressedTextureFormat(m_Padded.format))
            {
                ExtractCompressedImageInternal(padded, width, height, image);
                continue;
            }
            ImageReference paddedLevel(width, height, GetRowBytesFromWidthAndFormat(width, m_Padded.format),
                                       m_Padded.format, padded);
            ExtractImageInternal(&paddedLevel, false, image);
        }
}

void Texture2D::DestroyTexture()
{
    // The device texture under the instance ID is deleted only when there are pixels, since
    // without them nothing was uploaded.
    if (m_Source.data != nullptr)
    {
        if (GfxDevice* device = GetGfxDevice())
            DeleteTexture(*device, static_cast<unsigned>(GetInstanceID()));
        std::free(m_Source.data);
        m_Source.data = nullptr;
    }
    DestroyTextureRepresentations();
}

void Texture2D::DestroyTextureRepresentations()
{
    // The flag must still describe the current copies: when it is false they point into the source
    // block and must not be freed.
    if (!m_NonPowerOfTwo)
    {
        m_Scaled.data = nullptr;
        m_Padded.data = nullptr;
        return;
    }
    std::free(m_Scaled.data);
    // Name + 1 only exists once a padded copy was made.
    if (m_Padded.data != nullptr)
    {
        if (GfxDevice* device = GetGfxDevice())
            DeleteTexture(*device, GetUnscaledGLTextureName());
        std::free(m_Padded.data);
    }
    m_Scaled.data = nullptr;
    m_Padded.data = nullptr;
}

int Texture2D::SourceLevelFor(int destinationWidth, int destinationHeight) const
{
    // Clamped to the source chain: without mip maps CountDataMipmaps is 1, so level 0 is always
    // used.
    return std::min(SourceMipLevelForBlit(m_Source.width, m_Source.height, destinationWidth, destinationHeight),
                    CountDataMipmaps() - 1);
}

bool Texture2D::ExtractImageInternal(ImageReference* destination, bool scale, int image)
{
    if (m_Source.data == nullptr || image < 0 || image >= m_ImageCount)
        return false;
    const int level = SourceLevelFor(destination->m_Width, destination->m_Height);
    const int width = std::max(1, m_Source.width >> level);
    const int height = std::max(1, m_Source.height >> level);
    uint8_t* address = m_Source.data + image * m_Source.imageSize +
                       CalculateMipMapOffset(m_Source.width, m_Source.height, m_Source.format, level);
    // Scaled copies stretch the level; padded copies copy it at its own size and repeat its border
    // across the rest.
    const ImageReference::BlitMode mode = scale ? ImageReference::kBlitBilinearScale : ImageReference::kBlitCopy;

    auto blit = [&](const ImageReference& source) {
        destination->BlitImage(source, mode);
        if (!scale)
            PadImageBorder(*destination, width, height);
    };
    if (!IsCompressedTextureFormat(m_Source.format))
    {
        blit(ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_Source.format), m_Source.format,
                            address));
        return true;
    }
    // PVRTC decodes into rows of the level's own width, DXT into whole blocks.
    const bool pvrtc = IsPVRTCTextureFormat(m_Source.format);
    // A 6x3 DXT level decodes into 8x4, and ClipImage then cuts it back to 6x3 before blitting.
    const int decodedWidth = pvrtc ? width : (width + 3) / 4 * 4;
    const int decodedHeight = pvrtc ? height : (height + 3) / 4 * 4;
    Image decoded(decodedWidth, decodedHeight, kTexFormatRGBA32);
    // A decode buffer that cannot be allocated leaves the destination unwritten and reports
    // failure.
    if (decoded.m_Image == nullptr)
        return false;
    DecompressNativeTextureFormat(m_Source.format, width, height, reinterpret_cast<const uint32_t*>(address),
                                  decodedWidth, decodedHeight, reinterpret_cast<uint32_t*>(decoded.m_Image));
    blit(decoded.ClipImage(0, 0, width, height));
    return true;
}

bool Texture2D::ExtractCompressedImageInternal(uint8_t* destination, int width, int height, int image)
{
    if (m_Source.data == nullptr || image < 0 || image >= m_ImageCount)
        return false;
    if (IsPVRTCTextureFormat(m_Source.format))
    {
        // PVRTC blocks are twiddled over the whole image: there is no corner to copy them into.
        std::memset(destination, 0, static_cast<size_t>(CalculateImageSize(width, height, m_Source.format)));
        return true;
    }
    // Other block formats copy the closest source level's blocks into the destination.
    const int level = SourceLevelFor(width, height);
    const int levelWidth = std::max(1, m_Source.width >> level);
    const int levelHeight = std::max(1, m_Source.height >> level);
    const uint8_t* address = m_Source.data + image * m_Source.imageSize +
                             CalculateMipMapOffset(m_Source.width, m_Source.height, m_Source.format, level);
    BlitCopyCompressedImage(m_Source.format, address, levelWidth, levelHeight, destination, width, height, true);
    return true;
}

bool Texture2D::IsConsistent(const StoredHeader& header) const
{
    // Ranges are checked first, so the products below stay within what the stored 32-bit fields
    // can hold.
    if (header.width < 0 || header.width > kMaxTextureDataSize || header.height < 0 ||
        header.height > kMaxTextureDataSize || header.imageCount < 0 || header.byteCount < 0)
        return false;
    const TextureFormat format = static_cast<TextureFormat>(header.format);
    if (!IsValidTextureFormat(format))
        return header.width == 0 && header.height == 0 && header.imageCount == 0 && header.byteCount == 0;
    // A sized texture without images would leave every reader of its first image reading nothing.
    if (header.imageCount == 0 && (header.width != 0 || header.height != 0))
        return false;
    // m_MipMap has already been set from the stream by Transfer. Two images with a complete image
    // size of 84 need a byte count of 168.
    return header.completeImageSize == ImageSizeWithMips(header.width, header.height, format, m_MipMap) &&
           int64_t{header.byteCount} == int64_t{header.imageCount} * header.completeImageSize;
}

void Texture2D::SetEmpty()
{
    // DestroyTexture runs before the flag is cleared, so copies owned by a non-power-of-two
    // texture are freed as separate blocks.
    DestroyTexture();
    m_Source = TextureRepresentation{};
    m_ImageCount = 0;
    m_NonPowerOfTwo = false;
    // With the flag false the copies share the empty source again.
    InitTextureRepresentations();
}

template <class TransferFunction>
void Texture2D::ReadStoredPixels(TransferFunction& transfer, const StoredHeader& header, int32_t position)
{
    if (!IsConsistent(header))
    {
        // The stream has moved past the bytes already; the texture stays empty.
        ReportTextureError("Texture data is inconsistent: its size, format, image count and byte count disagree. "
                           "The texture is left empty.",
                           372, this);
        SetEmpty();
        // A stored dimension of 1 becomes 2D here too, as in InitTextureRepresentations.
        if (m_TextureDimension == 1)
            m_TextureDimension = kTexDim2D;
        return;
    }
    // Old blocks are freed while the old flag still holds; the flag is recomputed only afterwards.
    DestroyTexture();
    const TextureFormat format = static_cast<TextureFormat>(header.format);
    m_Source.width = header.width;
    m_Source.height = header.height;
    m_Source.format = format;
    m_Source.imageSize = header.completeImageSize;
    m_ImageCount = header.imageCount;
    // The slack bytes are added to what the stream holds; a size that comes to zero gives no
    // block, and then nothing is read.
    const int64_t allocation = int64_t{header.byteCount} + SpareBytes(format);
    m_Source.data = AllocatePixelBytes(allocation);
    if (m_Source.data != nullptr)
    {
        // Reads the pixels from the stream position that TransferTypeless recorded.
        transfer.TransferTypelessData(position, 0, header.byteCount, m_Source.data);
        if (transfer.ConvertEndianess())
            ConvertTextureEndianessRead(format, m_Source.data, header.byteCount);
    }
    m_NonPowerOfTwo = !IsPowerOfTwo(m_Source.width) || !IsPowerOfTwo(m_Source.height);
    InitTextureRepresentations();
    // The copies are filled here, but nothing is uploaded; AwakeFromLoad does that.
    ComputeTextureRepresentations();
}

// The texture shapes derived from Texture2D read through the same stored form.
template void Texture2D::ReadStoredPixels(StreamedBinaryRead<false>&, const StoredHeader&, int32_t);
template void Texture2D::ReadStoredPixels(StreamedBinaryRead<true>&, const StoredHeader&, int32_t);
template void Texture2D::ReadStoredPixels(SafeBinaryRead&, const StoredHeader&, int32_t);

// Instantiates the transfer redirects for Texture2D in this file.
template class TransferRedirects<Texture2D, Texture>;

void Texture2D::RegisterClass()
{
    RegisterClassWithBase<Texture2D>("Texture2D", false);
}

Object* Texture2D::PRODUCE(ObjectCreationMode mode)
{
    // Unlike the abstract Texture, this class produces real objects.
    return ProduceObject<Texture2D>(mode);
}

void ForceInclude_Texture2D()
{
}

namespace
{
void InitializeTexture2DModule()
{
    // Queues Texture2D's registration for when the class registry initializes.
    RegisterInitializeClassCallback(Texture2D::GetClassIDStatic(), &Texture2D::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gTexture2DModule("Texture2D", &InitializeTexture2DModule);
} // namespace
