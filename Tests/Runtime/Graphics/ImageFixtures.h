#pragma once

// PNG and JPEG pictures made in memory by libpng and libjpeg, for the decoder tests and the fuzz
// seeds; rows are given top first, as the files hold them.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

struct PngFixture
{
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Samples at the bit depth: rows top first, channels of a pixel together (palette: the index).
    std::vector<uint16_t> samples;
    std::vector<png_color> palette;
    // tRNS: alpha per palette entry, or the one transparent grey or RGB value.
    std::vector<uint8_t> paletteAlpha;
    bool hasTransparentColor = false;
    png_color_16 transparentColor{};
    // gAMA chunk when positive.
    double gamma = 0.0;
};

inline int PngChannels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

namespace ImageFixtureDetail
{
inline void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void NoFlush(png_structp)
{
}

// Rows packed as the file holds them: small depths most significant bits first, 16 bits big-endian.
inline std::vector<uint8_t> PackRows(const PngFixture& fixture)
{
    const int channels = PngChannels(fixture.colorType);
    const int rowBits = fixture.width * channels * fixture.bitDepth;
    const int rowBytes = (rowBits + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * fixture.height, 0);
    for (int y = 0; y < fixture.height; ++y)
        for (int i = 0; i < fixture.width * channels; ++i)
        {
            const uint16_t sample = fixture.samples[static_cast<size_t>(y) * fixture.width * channels + i];
            uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
            if (fixture.bitDepth == 16)
            {
                row[i * 2] = static_cast<uint8_t>(sample >> 8);
                row[i * 2 + 1] = static_cast<uint8_t>(sample);
            }
            else if (fixture.bitDepth == 8)
            {
                row[i] = static_cast<uint8_t>(sample);
            }
            else
            {
                const int bit = i * fixture.bitDepth;
                row[bit / 8] |= static_cast<uint8_t>(sample << (8 - fixture.bitDepth - bit % 8));
            }
        }
    return rows;
}

inline bool WritePng(png_structp png, png_infop info, const PngFixture& fixture, std::vector<uint8_t>& rows,
                     std::vector<uint8_t>& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fixture.width), static_cast<png_uint_32>(fixture.height),
                 fixture.bitDepth, fixture.colorType, fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty())
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    if (!fixture.paletteAlpha.empty())
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    if (fixture.hasTransparentColor)
        png_set_tRNS(png, info, nullptr, 0, &fixture.transparentColor);
    if (fixture.gamma > 0.0)
        png_set_gAMA(png, info, fixture.gamma);
    png_write_info(png, info);
    const size_t rowBytes = rows.size() / static_cast<size_t>(fixture.height);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < fixture.height; ++y)
            png_write_row(png, rows.data() + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, info);
    return true;
}
} // namespace ImageFixtureDetail

// The PNG file of the fixture; empty when libpng refuses it.
inline std::vector<uint8_t> EncodePngFixture(const PngFixture& fixture)
{
    std::vector<uint8_t> rows = ImageFixtureDetail::PackRows(fixture);
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!ImageFixtureDetail::WritePng(png, info, fixture, rows, out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JpegFixture
{
    int width = 0;
    int height = 0;
    // 1 grey, 3 RGB, 4 CMYK; other counts up to 10 without a colour space.
    int components = 3;
    bool progressive = false;
    // Rows top first, components of a pixel together.
    std::vector<uint8_t> pixels;
};

namespace ImageFixtureDetail
{
struct JpegErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

inline void JumpOnJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

inline bool WriteJpeg(jpeg_compress_struct& info, JpegErrors& errors, const JpegFixture& fixture, unsigned char** out,
                      unsigned long* size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(fixture.width);
    info.image_height = static_cast<JDIMENSION>(fixture.height);
    info.input_components = fixture.components;
    const J_COLOR_SPACE spaces[] = {JCS_UNKNOWN, JCS_GRAYSCALE, JCS_UNKNOWN, JCS_RGB, JCS_CMYK};
    info.in_color_space = fixture.components < 5 ? spaces[fixture.components] : JCS_UNKNOWN;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Full-resolution colour, so that flat blocks come back within a step or two.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    if (fixture.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(fixture.pixels.data() +
                                            static_cast<size_t>(info.next_scanline) * fixture.width * fixture.components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace ImageFixtureDetail

// The JPEG file of the fixture at quality 100; empty when libjpeg refuses it.
inline std::vector<uint8_t> EncodeJpegFixture(const JpegFixture& fixture)
{
    jpeg_compress_struct info{};
    ImageFixtureDetail::JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ImageFixtureDetail::JumpOnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool written = ImageFixtureDetail::WriteJpeg(info, errors, fixture, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out;
    if (written && buffer != nullptr)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}
