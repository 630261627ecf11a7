#include "Tools/Pack/ImageFile.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
std::string At(const JsonValue& value)
{
    return " (line " + std::to_string(value.line) + ", column " + std::to_string(value.column) + ")";
}

JsonValue Number(int64_t number, const JsonValue& at)
{
    JsonValue value;
    value.kind = JsonValue::Kind::Number;
    value.text = std::to_string(number);
    value.line = at.line;
    value.column = at.column;
    return value;
}

// An integer field of the description, when it is given as one.
bool ReadInteger(const JsonValue* value, int64_t* number)
{
    if (value == nullptr || value->kind != JsonValue::Kind::Number)
        return false;
    const char* end = value->text.data() + value->text.size();
    return std::from_chars(value->text.data(), end, *number).ptr == end;
}

// The picture's file: its bytes, or the reason it cannot be read, naming the path as written.
bool ReadPicture(const std::filesystem::path& path, const std::string& shown, std::vector<uint8_t>* bytes,
                 std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *error = "cannot open '" + shown + "': " + std::strerror(errno);
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        *error = "cannot read '" + shown + "'";
        return false;
    }
    return true;
}

struct TextureDeleter
{
    void operator()(Texture2D* texture) const { DestroyObject(texture); }
};
using TexturePointer = std::unique_ptr<Texture2D, TextureDeleter>;

TexturePointer MakeTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
    if (texture != nullptr)
        texture->Reset();
    return TexturePointer(texture);
}

bool IsPng(const std::vector<uint8_t>& bytes)
{
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof(kSignature) && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

bool IsJpeg(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

// Swaps the bytes of each multi-byte value of a stored format (16-bit pixels, float channels).
void SwapToBigEndian(TextureFormat format, std::vector<uint8_t>& bytes)
{
    const size_t width = format == kTexFormatRGBAFloat ? 4
                         : format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatAlpha16
                             ? 2
                             : 1;
    for (size_t at = 0; width > 1 && at + width <= bytes.size(); at += width)
        std::reverse(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + width));
}

// A field the picture decides: taken from it when left out, refused when it disagrees.
bool AgreeOrFill(JsonValue& fields, const char* name, int64_t actual, const char* what, const JsonValue& at,
                 std::string* error)
{
    const JsonValue* given = fields.Find(name);
    if (given == nullptr)
    {
        fields.members.emplace_back(name, Number(actual, at));
        return true;
    }
    int64_t number = 0;
    if (ReadInteger(given, &number) && number == actual)
        return true;
    *error = std::string("field ") + name + ": " + given->text + " disagrees with the picture's " + what + " " +
             std::to_string(actual) + At(*given);
    return false;
}
} // namespace

bool ExpandImageFile(JsonValue& fields, const std::filesystem::path& folder, const std::filesystem::path& builtFolder,
                     bool bigEndian, std::string* error)
{
    JsonValue* data = fields.Find("image data");
    if (data == nullptr || data->kind != JsonValue::Kind::Object || data->members.size() != 1 ||
        data->members[0].first != "imageFile")
        return true;
    const JsonValue name = data->members[0].second;
    constexpr std::string_view kBuiltPrefix = "build:";
    const bool built = name.text.starts_with(kBuiltPrefix);
    const std::filesystem::path relative(built ? name.text.substr(kBuiltPrefix.size()) : name.text);
    if (name.kind != JsonValue::Kind::String || name.text.empty() || relative.is_absolute())
    {
        *error = "field image data: \"imageFile\" must be a path relative to the description" + At(name);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadPicture((built ? builtFolder : folder) / relative, name.text, &bytes, error))
    {
        *error = "field image data: " + *error + At(name);
        return false;
    }
    TexturePointer decoded = MakeTexture();
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes))
    {
        *error = "field image data: '" + name.text + "' is neither a PNG nor a JPEG picture" + At(name);
        return false;
    }
    const unsigned long size = static_cast<unsigned long>(bytes.size());
    const bool loaded = decoded != nullptr && (png ? LoadPngIntoTexture(*decoded, bytes.data(), size)
                                                   : LoadJpegIntoTexture(*decoded, bytes.data(), size));
    if (!loaded)
    {
        *error = std::string("field image data: cannot decode '") + name.text + "': broken " + (png ? "PNG" : "JPEG") +
                 " data" + At(name);
        return false;
    }
    const int width = decoded->GetDataWidth();
    const int height = decoded->GetDataHeight();

    int64_t format = decoded->GetTextureFormat();
    if (const JsonValue* given = fields.Find("m_TextureFormat"); given != nullptr)
    {
        if (!ReadInteger(given, &format) || format < kTexFormatAlpha8 || format > kTexFormat24Bit)
        {
            *error = "field m_TextureFormat: a picture from an image file takes an uncompressed format (1 to 8)" +
                     At(*given);
            return false;
        }
    }
    const JsonValue* mipField = fields.Find("m_MipMap");
    const bool mipMap = mipField != nullptr && mipField->kind == JsonValue::Kind::Bool && mipField->boolean;
    TexturePointer converted = MakeTexture();
    ImageReference target;
    ImageReference source;
    if (converted == nullptr ||
        !converted->InitTexture(width, height, static_cast<TextureFormat>(format), mipMap, 1) ||
        !converted->GetWriteImageReference(&target, 0, 0) || !decoded->GetWriteImageReference(&source, 0, 0))
    {
        *error = "field image data: '" + name.text + "' cannot become a texture of format " + std::to_string(format) +
                 At(name);
        return false;
    }
    target.BlitImage(source, ImageReference::kBlitCopy);
    if (mipMap)
        converted->RebuildMipMap();
    const TextureRepresentation& pixels = converted->GetSourceRepresentation();

    if (!AgreeOrFill(fields, "m_Width", width, "width", name, error) ||
        !AgreeOrFill(fields, "m_Height", height, "height", name, error) ||
        !AgreeOrFill(fields, "m_ImageCount", 1, "image count", name, error) ||
        !AgreeOrFill(fields, "m_CompleteImageSize", pixels.imageSize, "byte count", name, error))
        return false;
    if (fields.Find("m_TextureFormat") == nullptr)
        fields.members.emplace_back("m_TextureFormat", Number(format, name));
    // A picture is a two-dimensional texture.
    if (fields.Find("m_TextureDimension") == nullptr)
        fields.members.emplace_back("m_TextureDimension", Number(2, name));
    JsonValue block;
    block.kind = JsonValue::Kind::String;
    block.byteBlock = true;
    block.line = name.line;
    block.column = name.column;
    std::vector<uint8_t> stored(pixels.data, pixels.data + pixels.imageSize);
    if (bigEndian)
        SwapToBigEndian(static_cast<TextureFormat>(format), stored);
    block.text.assign(stored.begin(), stored.end());
    *fields.Find("image data") = std::move(block); // members may have moved as fields were added
    return true;
}
