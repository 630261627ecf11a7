#include "PlatformDependent/Linux/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace
{
struct PngFailure
{
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof(failure->message), "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng reports errors with longjmp.
bool WriteRows(FILE* file, int width, int height, const uint8_t* pixels, PngFailure& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (png == nullptr)
    {
        std::snprintf(failure.message, sizeof(failure.message), "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, pixels + static_cast<size_t>(row) * static_cast<size_t>(width) * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WritePngRGBA(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  std::string& error)
{
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        error = "bad image size";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot open '" + path + "' for writing: " + std::strerror(errno);
        return false;
    }
    PngFailure failure{};
    const bool written = WriteRows(file, width, height, pixels.data(), failure);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = written ? "cannot write '" + path + "'" : std::string(failure.message);
        std::remove(path.c_str());
        return false;
    }
    return true;
}
