#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// Decodes one compressed image into 32-bit pixels with bytes red, green, blue, alpha. DXT writes
// whole 4x4 blocks into rows destinationWidth pixels long; PVRTC writes width x height pixels in
// rows width pixels long. Returns false, writing nothing, for any other format, non-positive sizes
// and PVRTC sizes that are not powers of two.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
                                   int destinationWidth, int destinationHeight, uint32_t* destination);
