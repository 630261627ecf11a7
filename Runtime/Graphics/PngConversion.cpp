/*
 * Decodes PNG bytes held in memory into a texture's ARGB32 image, and encodes an image as PNG into
 * a byte vector or a file, both through libpng. Loading checks the signature and creates libpng's
 * read structures, then hands them to DecodePng. DecodePng sets the memory reader, the pixel
 * transformations and a bottom-up row table, then reads. The caller destroys the structures
 * whatever the result. Encoding first blits the image into a temporary RGB24 or RGBA32 copy, then
 * EncodePng streams its rows into the vector. The setjmp points sit in DecodePng and EncodePng, so
 * a libpng error makes them return false.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/File.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <png.h>

namespace
{
constexpr int kPngSignatureSize = 8;
// Used as the display gamma, but only when the file carries a gAMA chunk.
constexpr double kScreenGamma = 2.0;

// What is left of the PNG bytes; libpng reads through it.
struct PngReadCursor
{
    const uint8_t* next;
    size_t left;
};

// Short data fails the decode at once: the rest of libpng's buffer would otherwise hold stale bytes.
void PngReadFromMemoryFunc(png_structp png, png_bytep destination, png_size_t length)
{
    auto* cursor = static_cast<PngReadCursor*>(png_get_io_ptr(png));
    // Example: libpng asks for 8192 bytes but 100 are left. The 100 are copied, the other 8092 are
    // zeroed, and the decode is failed.
    const size_t count = std::min(length, cursor->left);
    std::memcpy(destination, cursor->next, count);
    cursor->next += count;
    cursor->left -= count;
    if (count < length)
    {
        std::memset(destination + count, 0, length - count);
        // png_error does not return: it longjmps back to the setjmp in DecodePng, which then
        // returns false.
        png_error(png, "Read past the end of the PNG data");
    }
}

// Warnings are dropped. Errors still go through libpng's default handler, which longjmps.
void PngReadWarningFunc(png_structp, png_const_charp)
{
}

void PngWriteToMemoryFunc(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Appends, so the PNG lands after any bytes the vector already held.
    out->insert(out->end(), data, data + length);
}

// Nothing to flush: every chunk is already in the vector.
void PngWriteFlushFunc(png_structp)
{
}

// Every colour type and depth becomes four bytes a pixel: A, R, G, B.
void SetReadTransformations(png_structp png, png_infop info, int bitDepth, int colorType)
{
    // 16-bit samples become 8-bit, and packing gives sub-byte depths one byte per sample.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    // Expansion turns palette into RGB, grey below 8 bits into 8 bits, and a tRNS chunk into an
    // alpha channel.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth <= 7)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Swapping alpha turns RGBA into ARGB. The filler puts an opaque 255 in front of images
    // without alpha, so every output pixel is four bytes.
    png_set_swap_alpha(png);
    png_set_filler(png, 255, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (png_get_valid(png, info, PNG_INFO_gAMA) != 0 && png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, kScreenGamma, fileGamma);
}

// Kept free of objects with destructors: libpng errors come back here through longjmp. The caller
// owns the row table and destroys the read structures.
bool DecodePng(png_structp png, png_infop info, PngReadCursor& cursor, Texture2D& texture,
               std::vector<png_bytep>& rows)
{
    // Nonzero means a libpng error jumped back here; the caller still owns and destroys the
    // structures.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &cursor, PngReadFromMemoryFunc);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // The product is taken in 64 bits: 70000 x 70000 is 4.9e9, which would wrap in 32 bits. The
    // check comes before any pixel memory is prepared.
    if (int64_t{width} * height > kMaxDecodedImagePixels)
        return false;
    SetReadTransformations(png, info, bitDepth, colorType);
    // 1 for non-interlaced images, 7 for Adam7. Each pass reads every row, and libpng merges the
    // passes into the same rows.
    const int passes = png_set_interlace_handling(png);
    // After this, png_get_rowbytes reports the transformed row size, which the check below relies
    // on.
    png_read_update_info(png, info);

    ImageReference target;
    // The transformed PNG row and the texture row must be the same length. For example, width 64
    // gives 256 bytes on both sides; a mismatch would make libpng write past each row.
    if (!PrepareDecodedImageTarget(texture, static_cast<int>(width), static_cast<int>(height), kTexFormatARGB32,
                                   target) ||
        png_get_rowbytes(png, info) != static_cast<size_t>(target.GetRowBytes()))
        return false;
    // PNG rows run top down: row i is texture row height - 1 - i.
    rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = target.GetImageData() + static_cast<ptrdiff_t>(height - 1 - i) * target.GetRowBytes();
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows.data(), nullptr, height);
    // Reads the chunks after the image data; a truncation there still fails through the reader.
    png_read_end(png, info);
    return true;
}

// Kept free of objects with destructors, as DecodePng.
bool EncodePng(png_structp png, png_infop info, const ImageReference& image, bool withAlpha, std::vector<uint8_t>& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, PngWriteToMemoryFunc, PngWriteFlushFunc);
    // Level 1 is zlib's fastest setting, which gives larger files.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()), static_cast<png_uint_32>(image.GetHeight()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The image rows are stored bottom-up, while PNG runs top-down, so the last stored row is
    // written first.
    for (int row = image.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, image.GetImageData() + static_cast<ptrdiff_t>(row) * image.GetRowBytes());
    png_write_end(png, info);
    return true;
}
} // namespace

bool LoadPngIntoTexture(Texture2D& texture, const void* data, unsigned long size)
{
    // Fewer than 8 bytes, or a wrong signature, is refused before any libpng state exists.
    if (data == nullptr || size < kPngSignatureSize ||
        png_sig_cmp(static_cast<png_const_bytep>(data), 0, kPngSignatureSize) != 0)
        return false;
    // With a null error function, libpng's default handler longjmps to png_jmpbuf.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngReadWarningFunc);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReadCursor cursor{static_cast<const uint8_t*>(data), size};
    // Lives out here so its destructor runs even when a longjmp leaves DecodePng.
    std::vector<png_bytep> rows;
    const bool loaded = DecodePng(png, info, cursor, texture, rows);
    // Runs on both success and failure.
    png_destroy_read_struct(&png, &info, nullptr);
    return loaded;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& out)
{
    if (image.GetImageData() == nullptr)
        return false;
    // Alpha is kept for every format except RGB24 and RGB565. For example, ARGB32 becomes RGBA32
    // and a PNG with alpha.
    const bool withAlpha = image.GetFormat() != kTexFormatRGB24 && image.GetFormat() != kTexFormatRGB565;
    Image converted(image.GetWidth(), image.GetHeight(), withAlpha ? kTexFormatRGBA32 : kTexFormatRGB24);
    if (converted.GetImageData() == nullptr)
        return false;
    // Converts the pixels into the byte layout that EncodePng declares to libpng.
    converted.BlitImage(image, ImageReference::kBlitCopy);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The PNG is appended after the caller's existing bytes; this size is where it starts.
    const size_t previousSize = out.size();
    out.reserve(previousSize + 4096);
    const bool encoded = EncodePng(png, info, converted, withAlpha, out);
    png_destroy_write_struct(&png, &info);
    // A failed encoding leaves no half-written PNG behind the caller's bytes.
    if (!encoded)
        out.resize(previousSize);
    // An empty vector also counts as failure.
    return encoded && !out.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    const std::string absolutePath = PathToAbsolutePath(path);
    // Opening first means an unopenable path fails before any encoding. "wb" truncates an existing
    // file.
    FILE* file = std::fopen(absolutePath.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::vector<uint8_t> bytes;
    const bool encoded = ConvertImageToPNGBuffer(image, bytes);
    // A short write fails.
    const bool written = encoded && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked because buffered bytes can still fail to reach the file on close.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    // Only a file of our own making goes: never a device or other special file.
    std::error_code error;
    // The error_code overload keeps the check from throwing.
    if (std::filesystem::is_regular_file(absolutePath, error))
        std::remove(absolutePath.c_str());
    return false;
}
