#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class ImageReference;
class Texture2D;

// Decoded images larger than this many pixels are refused: a few bytes of PNG or JPEG can claim
// a picture of hundreds of megabytes.
constexpr int64_t kMaxDecodedImagePixels = int64_t{4096} * 4096;

// JPEG first, then PNG; bytes that are neither give an 8 x 8 red question mark. The texture is
// updated (mip maps rebuilt, uploaded) in every case. Always true.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, unsigned long size);

// Decode into image 0, level 0 of the texture as RGB24 (JPEG) or ARGB32 (PNG), bottom row first;
// the texture is re-initialised only when its size or format differs. False when the bytes do not
// decode or the texture cannot take the picture; the texture may then have a new size.
bool LoadJpegIntoTexture(Texture2D& texture, const uint8_t* data, unsigned long size);
bool LoadPngIntoTexture(Texture2D& texture, const void* data, unsigned long size);

// Appends the image as an 8-bit RGB (RGB24 and RGB565 images) or RGBA PNG to `out`, top row first.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& out);
// Writes the PNG to a file; any failed write or close removes the file and returns false.
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);

// For the decoders: points `target` at image 0, level 0 of the texture, re-initialising the texture
// when its size or format differs. False when the picture is empty or too large, or the texture
// refuses or cannot hold it.
bool PrepareDecodedImageTarget(Texture2D& texture, int width, int height, TextureFormat format, ImageReference& target);
