#pragma once

#include <cstdint>

// Pixel layout of a texture, image or pixel buffer. Bytes of one pixel in memory order are given
// with each value; the 16-bit layouts are little-endian values.
using TextureFormat = uint32_t;

enum : TextureFormat
{
    kTexFormatAlpha8 = 1,    // A
    kTexFormatARGB4444 = 2,  // A bits 12-15, R 8-11, G 4-7, B 0-3
    kTexFormatRGB24 = 3,     // R, G, B
    kTexFormatRGBA32 = 4,    // R, G, B, A
    kTexFormatARGB32 = 5,    // A, R, G, B
    kTexFormatRGBAFloat = 6, // R, G, B, A as 32-bit floats
    kTexFormatRGB565 = 7,    // R bits 11-15, G 5-10, B 0-4
    kTexFormat24Bit = 8,     // R, G, B
    kTexFormatAlpha16 = 9,   // one 16-bit alpha
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
};

// Bytes per pixel of an uncompressed format; 0 for the block formats and for values with no format.
int GetBytesFromTextureFormat(TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
bool IsValidTextureFormat(TextureFormat format);

inline bool IsDXTTextureFormat(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

inline bool IsPVRTCTextureFormat(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

inline bool IsCompressedTextureFormat(TextureFormat format)
{
    return IsDXTTextureFormat(format) || IsPVRTCTextureFormat(format);
}
