#pragma once

#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"

#include <cstdint>

class GfxDevice;

// How one TextureFormat reaches OpenGL ES: internal format, format and type (-1: no GL value), and
// the format whose upload the row describes.
struct TextureFormatGLES
{
    int internalFormat;
    int format;
    int type;
    TextureFormat uploadFormat;
};

// The row of a format; rows of values that name no format are all zero.
const TextureFormatGLES& GetTextureFormatGLES(TextureFormat format);

// Internal format and byte size of one PVRTC image.
void GetCompressedTextureFormat(TextureFormat format, int width, int height, int* internalFormat, int* byteSize);

// The device's texture entry points. A GL texture exists from its first upload until DeleteTexture.

// Uploads mipCount levels stored one after another, leaving out the top skipLevels (never the
// last). DXT is decoded to RGBA; PVRTC goes up compressed, or decoded to RGBA when the GL
// implementation lacks the PVRTC extension.
void UploadTexture2D(GfxDevice& device, unsigned texture, TextureDimension dimension, const uint8_t* data, int width,
                     int height, TextureFormat format, int mipCount, bool reload, int skipLevels);
void UploadTextureCube(GfxDevice& device, unsigned texture, const uint8_t* data, int faceDataSize, int size,
                       TextureFormat format, int mipCount, bool reload, int skipLevels);
void UploadTexture3D(GfxDevice& device, unsigned texture, const uint8_t* data, int width, int height, int depth,
                     TextureFormat format, int mipCount, bool reload, int skipLevels);
void UploadTextureRect(GfxDevice& device, unsigned texture, const uint8_t* data, int width, int height,
                       TextureFormat format, bool reload);
bool IsTextureCreated(GfxDevice& device, unsigned texture);
// Deletes the GL texture and forgets it on every texture unit that holds it.
void DeleteTexture(GfxDevice& device, unsigned texture);
// Binds the texture on unit 0 and sets its anisotropy, wrap and filters.
void SetTextureParams(GfxDevice& device, unsigned texture, TextureDimension dimension, TextureFilterMode filter,
                      TextureWrapMode wrap, int aniso, bool hasMipMap);
