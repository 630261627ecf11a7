/*
 * Maps a format value to its bytes per pixel through a table indexed by that value, and derives
 * row sizes and format validity from it.
 */
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kTextureByteTable[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0};
constexpr TextureFormat kTextureByteTableSize = sizeof(kTextureByteTable) / sizeof(kTextureByteTable[0]);
} // namespace

int GetBytesFromTextureFormat(TextureFormat format)
{
    // Values past the table's end yield 0 instead of reading beyond it.
    return format < kTextureByteTableSize ? kTextureByteTable[format] : 0;
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesFromTextureFormat(format);
}

bool IsValidTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatDXT5) || IsPVRTCTextureFormat(format);
}
