#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace
{
// A progressive picture may repeat scans without end, and every scan is a pass over all the picture's
// coefficients however few bytes it holds; real encoders write a few dozen at most.
constexpr int kMaxJpegScans = 500;

// The library's error manager with the jump buffer its error exit returns through.
struct JpegErrorHandler
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// The library's source record with room for the end marker that stands in for missing data.
struct JpegMemorySource
{
    jpeg_source_mgr manager;
    JOCTET endMarker[2];
};

void tavik_jpeg_error_exit(j_common_ptr info)
{
    info->err->output_message(info);
    longjmp(reinterpret_cast<JpegErrorHandler*>(info->err)->jump, 1);
}

// Called before each scan and each row of coefficients the library reads: refuses the picture once it
// has read more scans than any real encoder writes.
void RefuseEndlessScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        info->err->error_exit(info);
}

// Decoding reports nothing on the console, failed or not.
void SilentOutputMessage(j_common_ptr)
{
}

void init_source(j_decompress_ptr)
{
}

void term_source(j_decompress_ptr)
{
}

// Out of data: warn and feed an end-of-image marker, so a cut-off picture decodes as far as it goes.
boolean fill_input_buffer(j_decompress_ptr info)
{
    WARNMS(info, JWRN_JPEG_EOF);
    auto* source = reinterpret_cast<JpegMemorySource*>(info->src);
    source->endMarker[0] = 0xFF;
    source->endMarker[1] = JPEG_EOI;
    source->manager.next_input_byte = source->endMarker;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void skip_input_data(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        fill_input_buffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void jpeg_memory_src(j_decompress_ptr info, const uint8_t* data, unsigned long size)
{
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info),
                                                                            JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    jpeg_source_mgr* source = info->src;
    source->init_source = init_source;
    source->fill_input_buffer = fill_input_buffer;
    source->skip_input_data = skip_input_data;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = term_source;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
}

// The library hands out colour pixels as R, G, B, the texture's own order; grey goes to all three.
void CopyScanline(const JSAMPLE* scanline, int width, int components, uint8_t* row)
{
    if (components == 3)
    {
        std::memcpy(row, scanline, static_cast<size_t>(width) * 3);
        return;
    }
    for (int x = 0; x < width; ++x, row += 3)
        row[0] = row[1] = row[2] = scanline[x];
}

// Kept free of objects with destructors: library errors come back here through longjmp. The caller
// destroys the decompressor.
bool DecodeJpeg(jpeg_decompress_struct& info, JpegErrorHandler& errors, jpeg_progress_mgr& progress, Texture2D& texture,
                const uint8_t* data, unsigned long size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    // Creation clears the decompressor's fields, the progress record among them.
    progress.progress_monitor = RefuseEndlessScans;
    info.progress = &progress;
    jpeg_memory_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (int64_t{info.image_width} * info.image_height > kMaxDecodedImagePixels)
        return false;
    // Refused from the header: starting the decode of a progressive picture reads every scan into
    // coefficient buffers for all its components first, hundreds of megabytes for a few bytes of file.
    jpeg_calc_output_dimensions(&info);
    const int components = info.output_components;
    if (components != 3 && components != 1)
        return false;
    jpeg_start_decompress(&info);

    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    JSAMPARRAY scanline = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                    info.output_width * static_cast<JDIMENSION>(components), 1);
    ImageReference target;
    if (!PrepareDecodedImageTarget(texture, width, height, kTexFormatRGB24, target))
        return false;

    // The first scanline is the top of the picture: the last row of the texture.
    while (info.output_scanline < info.output_height)
    {
        const int row = height - 1 - static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, scanline, 1) != 1)
            return false;
        CopyScanline(scanline[0], width, components, target.GetImageData() + row * target.GetRowBytes());
    }
    jpeg_finish_decompress(&info);
    return true;
}
} // namespace

bool LoadJpegIntoTexture(Texture2D& texture, const uint8_t* data, unsigned long size)
{
    if (data == nullptr)
        return false;
    jpeg_decompress_struct info{};
    JpegErrorHandler errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = tavik_jpeg_error_exit;
    errors.manager.output_message = SilentOutputMessage;
    jpeg_progress_mgr progress{};
    const bool loaded = DecodeJpeg(info, errors, progress, texture, data, size);
    jpeg_destroy_decompress(&info);
    return loaded;
}
