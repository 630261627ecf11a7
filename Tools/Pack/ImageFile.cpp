/*
 * Turns a texture's image-data field given as {"imageFile": PATH} into the raw pixel bytes of the
 * description. The file is found and read through the FileFields helpers and recognised as PNG or
 * JPEG by its leading bytes. It is decoded into one temporary Texture2D, then blitted into a
 * second one of the chosen format, which optionally gets mip levels. That second texture's data is
 * copied out as a byte block. Width, height, image count and byte count are filled in or checked
 * against the picture, and multi-byte pixels are swapped for big-endian output. The temporary
 * textures are destroyed through DestroyObject when their TexturePointer is released.
 */
#include "Tools/Pack/ImageFile.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/Pack/FileFields.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
struct TextureDeleter
{
    // Lets unique_ptr release engine objects through DestroyObject instead of delete.
    void operator()(Texture2D* texture) const { DestroyObject(texture); }
};
using TexturePointer = std::unique_ptr<Texture2D, TextureDeleter>;

// A texture that only holds pixels on their way into the description.
TexturePointer MakeTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
    // Setup runs only on a produced texture. A null result is passed on, and each caller checks
    // it.
    if (texture != nullptr)
    {
        texture->SetMakesDeviceCopies(false);
        texture->Reset();
    }
    return TexturePointer(texture);
}

bool IsPng(const std::vector<uint8_t>& bytes)
{
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Compares the first eight bytes with the PNG file signature. Anything shorter is never taken
    // for PNG.
    return bytes.size() >= sizeof(kSignature) && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

bool IsJpeg(const std::vector<uint8_t>& bytes)
{
    // Only the three leading bytes are checked. A file that starts like a JPEG but is broken is
    // caught later, when decoding fails.
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

// Swaps the bytes of each multi-byte value of a stored format (16-bit pixels, float channels).
void SwapToBigEndian(TextureFormat format, std::string& bytes)
{
    // Bytes per swapped unit: 4 for float channels, 2 for the 16-bit formats, and 1 otherwise, in
    // which case the loop does nothing. For RGB565, bytes ab cd become ba dc, and a trailing part
    // shorter than width is left as it is.
    const size_t width = format == kTexFormatRGBAFloat ? 4
                         : format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatAlpha16
                             ? 2
                             : 1;
    for (size_t at = 0; width > 1 && at + width <= bytes.size(); at += width)
        std::reverse(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + width));
}

} // namespace

bool ExpandImageFile(JsonValue& fields, const std::filesystem::path& folder, const std::filesystem::path& builtFolder,
                     bool bigEndian, std::string* error)
{
    const JsonValue* named = nullptr;
    if (!FindNamedFile(fields, "image data", "imageFile", &named, error))
        return false;
    if (named == nullptr)
        return true;
    // The value is copied because named points into fields.members, and that vector grows further
    // down as fields are filled in.
    const JsonValue name = *named;
    std::filesystem::path path;
    if (!ResolveNamedFile(name, "image data", "imageFile", folder, builtFolder, &path, error))
        return false;
    std::vector<uint8_t> bytes;
    // The read error is prefixed with the field name and followed by the position of the PATH
    // value.
    if (!ReadNamedFile(path, name.text, &bytes, error))
    {
        *error = "field image data: " + *error + At(name);
        return false;
    }
    // The file, the decoded picture, the converted one and the stored bytes: each goes once the next is made.
    TexturePointer decoded = MakeTexture();
    // The kind is decided before decoding, so an unknown file gets its own message instead of a
    // decode failure.
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes))
    {
        *error = "field image data: '" + name.text + "' is neither a PNG nor a JPEG picture" + At(name);
        return false;
    }
    const unsigned long size = static_cast<unsigned long>(bytes.size());
    // A null texture from MakeTexture is reported the same way as broken picture data.
    const bool loaded = decoded != nullptr && (png ? LoadPngIntoTexture(*decoded, bytes.data(), size)
                                                   : LoadJpegIntoTexture(*decoded, bytes.data(), size));
    if (!loaded)
    {
        *error = std::string("field image data: cannot decode '") + name.text + "': broken " + (png ? "PNG" : "JPEG") +
                 " data" + At(name);
        return false;
    }
    // Assigning a fresh vector releases the file's storage, which clear() would keep.
    bytes = std::vector<uint8_t>();
    const int width = decoded->GetDataWidth();
    const int height = decoded->GetDataHeight();

    int64_t format = decoded->GetTextureFormat();
    if (const JsonValue* given = fields.Find("m_TextureFormat"); given != nullptr)
    {
        // The decoded format is the default. A given m_TextureFormat must be an integer from
        // kTexFormatAlpha8 to kTexFormat24Bit, or it is refused.
        if (!ReadInteger(given, &format) || format < kTexFormatAlpha8 || format > kTexFormat24Bit)
        {
            *error = "field m_TextureFormat: a picture from an image file takes an uncompressed format (1 to 8)" +
                     At(*given);
            return false;
        }
    }
    const JsonValue* mipField = fields.Find("m_MipMap");
    // Mip levels are built only when m_MipMap is the literal true. A number, or a missing field,
    // means none.
    const bool mipMap = mipField != nullptr && mipField->kind == JsonValue::Kind::Bool && mipField->boolean;
    TexturePointer converted = MakeTexture();
    ImageReference target;
    ImageReference source;
    // Failing to make the converted texture, or to get either image reference, is reported as the
    // picture being unable to take this format.
    if (converted == nullptr ||
        !converted->InitTexture(width, height, static_cast<TextureFormat>(format), mipMap, 1) ||
        !converted->GetWriteImageReference(&target, 0, 0) || !decoded->GetWriteImageReference(&source, 0, 0))
    {
        *error = "field image data: '" + name.text + "' cannot become a texture of format " + std::to_string(format) +
                 At(name);
        return false;
    }
    // The blit converts the decoded pixels into the target's format. After it the decoded texture
    // is no longer needed and is freed before any mip levels are built.
    target.BlitImage(source, ImageReference::kBlitCopy);
    decoded.reset();
    if (mipMap)
        converted->RebuildMipMap();
    // pixels belongs to converted, so it must be read before converted is reset.
    const TextureRepresentation& pixels = converted->GetSourceRepresentation();

    // The checks short-circuit: the first disagreeing field stops the rest, and fields filled by
    // earlier checks stay appended.
    if (!AgreeOrFill(fields, "m_Width", width, "picture", "width", name, error) ||
        !AgreeOrFill(fields, "m_Height", height, "picture", "height", name, error) ||
        !AgreeOrFill(fields, "m_ImageCount", 1, "picture", "image count", name, error) ||
        !AgreeOrFill(fields, "m_CompleteImageSize", pixels.imageSize, "picture", "byte count", name, error))
        return false;
    // m_TextureFormat is added only when absent. A given one was already checked above and is the
    // format that was used.
    if (fields.Find("m_TextureFormat") == nullptr)
        fields.members.emplace_back("m_TextureFormat", Number(format, name));
    // A picture is a two-dimensional texture.
    if (fields.Find("m_TextureDimension") == nullptr)
        fields.members.emplace_back("m_TextureDimension", Number(2, name));
    // The block copies the pixels, which is why converted can be released on the next line.
    JsonValue block = ByteBlock(pixels.data, static_cast<size_t>(pixels.imageSize), name);
    converted.reset();
    // The swap runs on the copied block, so the texture's own data is untouched. The format
    // decides the unit width.
    if (bigEndian)
        SwapToBigEndian(static_cast<TextureFormat>(format), block.text);
    *fields.Find("image data") = std::move(block); // members may have moved as fields were added
    return true;
}
