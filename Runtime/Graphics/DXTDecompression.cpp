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

// Kept visible to the decoders so that the colours stay in registers: a wide read of an array just
// written byte by byte stalls the pipeline.
void BlockColors(const DXTColBlock& block, Color8888 colors[4], bool fourColors)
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
    BlockColors(block, colors, fourColors);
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
    BlockColors(block, colors, fourColors);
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

namespace
{
// The two alpha ramps of a 3-bit linear block: value k is (w0 a0 + w1 a1) / divisor + offset, the division
// done by an exact reciprocal (16-bit fixed point) so that the ramp is chosen by table, not by branch:
// the choice is as random as the data.
struct AlphaRamp
{
    uint32_t weight0[8];
    uint32_t weight1[8];
    uint32_t reciprocal;
    uint32_t offset[8];
};

constexpr AlphaRamp kAlphaRamps[2] = {
    // alpha0 > alpha1: eight values, in sevenths.
    {{7, 0, 6, 5, 4, 3, 2, 1}, {0, 7, 1, 2, 3, 4, 5, 6}, 9363, {0, 0, 0, 0, 0, 0, 0, 0}},
    // Otherwise six values in fifths, then 0 and 255.
    {{5, 0, 4, 3, 2, 1, 0, 0}, {0, 5, 1, 2, 3, 4, 0, 0}, 13108, {0, 0, 0, 0, 0, 0, 0, 255}},
};

// The sixteen pixels of a 3-bit linear alpha block, given as its eight bytes in one little-endian word
// (one load: the codes are not gathered from bytes), as words with the alpha in the top byte.
void AlphaWords3BitLinear(uint64_t blockBits, uint32_t words[16])
{
    const uint32_t a0 = static_cast<uint32_t>(blockBits & 0xff);
    const uint32_t a1 = static_cast<uint32_t>((blockBits >> 8) & 0xff);
    const AlphaRamp& ramp = kAlphaRamps[a0 <= a1 ? 1 : 0];
    uint32_t values[8];
    for (int k = 0; k < 8; ++k)
        values[k] = ((((ramp.weight0[k] * a0 + ramp.weight1[k] * a1) * ramp.reciprocal) >> 16) + ramp.offset[k]) << 24;
    uint64_t codes = blockBits >> 16;
    for (int pixel = 0; pixel < 16; ++pixel, codes >>= 3)
        words[pixel] = values[codes & 7];
}

// The eight bytes of an alpha block as one little-endian word.
uint64_t LoadLittleEndian64(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | bytes[i];
    return word;
}
} // namespace

void DecodeAlpha3BitLinear(uint32_t* destination, const DXTAlphaBlock3BitLinear& block, int destinationWidth,
                           uint32_t keepMask)
{
    uint32_t alphas[16];
    AlphaWords3BitLinear(LoadLittleEndian64(reinterpret_cast<const uint8_t*>(&block)), alphas);
    for (int row = 0; row < 4; ++row)
    {
        uint32_t* out = destination + static_cast<std::ptrdiff_t>(row) * destinationWidth;
        for (int column = 0; column < 4; ++column)
            out[column] = (out[column] & keepMask) | alphas[4 * row + column];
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
    // Colour and alpha are joined before the one store of each pixel.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, bytes += 16)
        {
            uint32_t alphas[16];
            AlphaWords3BitLinear(LoadLittleEndian64(bytes), alphas);
            const DXTColBlock colorBlock = ReadBlock<DXTColBlock>(bytes + 8);
            Color8888 colors[4];
            BlockColors(colorBlock, colors, true);
            const uint32_t words[4] = {PackColor(colors[0]), PackColor(colors[1]), PackColor(colors[2]),
                                       PackColor(colors[3])};
            uint32_t* out = BlockStart(destination, destinationWidth, by, bx);
            for (int row = 0; row < 4; ++row, out += destinationWidth)
            {
                const uint32_t bits = colorBlock.rows[row];
                out[0] = (words[bits & 3] & 0x00ffffff) | alphas[4 * row];
                out[1] = (words[(bits >> 2) & 3] & 0x00ffffff) | alphas[4 * row + 1];
                out[2] = (words[(bits >> 4) & 3] & 0x00ffffff) | alphas[4 * row + 2];
                out[3] = (words[(bits >> 6) & 3] & 0x00ffffff) | alphas[4 * row + 3];
            }
        }
}
