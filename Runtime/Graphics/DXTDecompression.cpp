#include "Runtime/Graphics/DXTDecompression.h"

#include <cstddef>
#include <cstring>

namespace
{
uint32_t PackColor(const Color8888& color)
{
    uint32_t word;
    std::memcpy(&word, &color, sizeof(word));
    return word;
}

Color8888 Expand565(uint16_t color)
{
    const uint32_t r5 = (color >> 11) & 0x1f;
    const uint32_t g6 = (color >> 5) & 0x3f;
    const uint32_t b5 = color & 0x1f;
    return Color8888{static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
                     static_cast<uint8_t>((b5 << 3) | (b5 >> 2)), 255};
}

template <typename Block>
Block ReadBlock(const uint8_t* bytes)
{
    Block block;
    std::memcpy(&block, bytes, sizeof(block));
    return block;
}

// The block's colour set as four pixel words, then its sixteen pixels by lookup.
void DecodeColors(const uint8_t* bytes, uint32_t* destination, int destinationWidth, bool fourColors)
{
    const DXTColBlock block = ReadBlock<DXTColBlock>(bytes);
    Color8888 colors[4];
    GetColorBlockColors(block, colors, fourColors);
    const uint32_t words[4] = {PackColor(colors[0]), PackColor(colors[1]), PackColor(colors[2]), PackColor(colors[3])};
    DecodeColorBlock(destination, block, destinationWidth, words);
}

uint32_t* BlockStart(uint32_t* destination, int destinationWidth, int blockRow, int blockColumn)
{
    return destination + static_cast<std::ptrdiff_t>(4 * blockRow) * destinationWidth + 4 * blockColumn;
}
} // namespace

void GetColorBlockColors(const DXTColBlock& block, Color8888 colors[4], bool fourColors)
{
    const Color8888 c0 = Expand565(block.color0);
    const Color8888 c1 = Expand565(block.color1);
    colors[0] = c0;
    colors[1] = c1;
    if (fourColors || block.color0 > block.color1)
    {
        colors[2] = Color8888{static_cast<uint8_t>((2 * c0.r + c1.r) / 3), static_cast<uint8_t>((2 * c0.g + c1.g) / 3),
                              static_cast<uint8_t>((2 * c0.b + c1.b) / 3), 255};
        colors[3] = Color8888{static_cast<uint8_t>((c0.r + 2 * c1.r) / 3), static_cast<uint8_t>((c0.g + 2 * c1.g) / 3),
                              static_cast<uint8_t>((c0.b + 2 * c1.b) / 3), 255};
    }
    else
    {
        colors[2] = Color8888{static_cast<uint8_t>((c0.r + c1.r) / 2), static_cast<uint8_t>((c0.g + c1.g) / 2),
                              static_cast<uint8_t>((c0.b + c1.b) / 2), 255};
        colors[3] = Color8888{0, 0, 0, 0};
    }
}

void DecodeColorBlock(uint32_t* destination, const DXTColBlock& block, int destinationWidth, const uint32_t* colors)
{
    for (int row = 0; row < 4; ++row)
    {
        const uint32_t bits = block.rows[row];
        uint32_t* out = destination + static_cast<std::ptrdiff_t>(row) * destinationWidth;
        out[0] = colors[bits & 3];
        out[1] = colors[(bits >> 2) & 3];
        out[2] = colors[(bits >> 4) & 3];
        out[3] = colors[(bits >> 6) & 3];
    }
}

void DecodeAlphaExplicit(uint32_t* destination, const DXTAlphaBlockExplicit& block, int destinationWidth,
                         uint32_t keepMask)
{
    for (int row = 0; row < 4; ++row)
    {
        uint32_t* out = destination + static_cast<std::ptrdiff_t>(row) * destinationWidth;
        for (int column = 0; column < 4; ++column)
        {
            const uint32_t alpha = ((block.rows[row] >> (4 * column)) & 0xf) * 17;
            out[column] = (out[column] & keepMask) | (alpha << 24);
        }
    }
}

void DecodeAlpha3BitLinear(uint32_t* destination, const DXTAlphaBlock3BitLinear& block, int destinationWidth,
                           uint32_t keepMask)
{
    const uint32_t a0 = block.alpha0;
    const uint32_t a1 = block.alpha1;
    uint32_t values[8];
    values[0] = a0;
    values[1] = a1;
    if (a0 > a1)
    {
        for (uint32_t i = 1; i < 7; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    const uint32_t groups[2] = {
        block.indices[0] | (uint32_t{block.indices[1]} << 8) | (uint32_t{block.indices[2]} << 16),
        block.indices[3] | (uint32_t{block.indices[4]} << 8) | (uint32_t{block.indices[5]} << 16)};
    for (int pixel = 0; pixel < 16; ++pixel)
    {
        const uint32_t code = (groups[pixel / 8] >> (3 * (pixel % 8))) & 7;
        uint32_t& out = destination[static_cast<std::ptrdiff_t>(pixel / 4) * destinationWidth + pixel % 4];
        out = (out & keepMask) | (values[code] << 24);
    }
}

void DecompressDXT1(int blocksX, int blocksY, int destinationWidth, const uint32_t* source, uint32_t* destination)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, bytes += 8)
            DecodeColors(bytes, BlockStart(destination, destinationWidth, by, bx), destinationWidth, false);
}

void DecompressDXT3(int blocksX, int blocksY, int destinationWidth, const uint32_t* source, uint32_t* destination)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, bytes += 16)
        {
            uint32_t* out = BlockStart(destination, destinationWidth, by, bx);
            DecodeColors(bytes + 8, out, destinationWidth, true);
            DecodeAlphaExplicit(out, ReadBlock<DXTAlphaBlockExplicit>(bytes), destinationWidth, 0x00ffffff);
        }
}

void DecompressDXT5(int blocksX, int blocksY, int destinationWidth, const uint32_t* source, uint32_t* destination)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, bytes += 16)
        {
            uint32_t* out = BlockStart(destination, destinationWidth, by, bx);
            DecodeColors(bytes + 8, out, destinationWidth, true);
            DecodeAlpha3BitLinear(out, ReadBlock<DXTAlphaBlock3BitLinear>(bytes), destinationWidth, 0x00ffffff);
        }
}
