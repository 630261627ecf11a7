/*
 * Decodes PVRTC data into 4 bytes per pixel, with rows packed width pixels apart. Each pixel
 * blends colours A and B by a weight in eighths taken from the modulation data; each colour is
 * interpolated bilinearly from the four blocks whose centres surround the pixel. Decompress
 * locates those blocks with TwiddleUV and unpacks them into 2 x 2 block tables whenever the set
 * changes. PositionX and PositionY map each pixel into those tables.
 */
#include "Runtime/Graphics/PVRTCDecompression.h"

#include <cstddef>
#include <algorithm>

namespace
{
constexpr int kRepVals0[4] = {0, 3, 5, 8}; // standard, in eighths from colour A to colour B
// Value 2 in the punch-through table also makes the pixel transparent.
constexpr int kRepVals1[4] = {0, 4, 4, 8}; // punch-through

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int BlockWidth(bool twoBitMode)
{
    return twoBitMode ? 8 : 4;
}

int PositionX(int x, bool twoBitMode)
{
    // Gives the column in the block table: in 4-pixel blocks, bit 1 clear adds 4, so x = 2, 3 land
    // in the left block and 4, 5 in the right (x = 5 gives 5). 8-pixel blocks use bit 2 the same
    // way.
    return twoBitMode ? (x & 7) | ((~x & 4) << 1) : (x & 3) | ((~x & 2) << 1);
}

int PositionY(int y)
{
    // Rows map the same way into 2..5; y = 2, 3 fall in the blocks of row by.
    return (y & 3) | ((~y & 2) << 1);
}

// Colour A (raw word & 0xfffe) or B (raw word >> 16) as 5-bit red, green, blue and 4-bit alpha.
void UnpackColor(uint32_t raw, bool colorB, int color[4])
{
    // Bit 15 set means opaque with 5-bit channels; colour A keeps 4 blue bits, widened by
    // repeating the top one, so 30 becomes 31.
    if (raw & 0x8000)
    {
        color[0] = static_cast<int>((raw >> 10) & 0x1f);
        color[1] = static_cast<int>((raw >> 5) & 0x1f);
        const int blue = static_cast<int>(raw & (colorB ? 0x1f : 0x1e));
        color[2] = colorB ? blue : blue | (blue >> 4);
        color[3] = 15;
        return;
    }
    // Otherwise alpha has 3 bits and the channels 4 (blue 3 for A), all widened by bit
    // replication: red 15 becomes 31 and alpha 7 becomes 14.
    const int red4 = static_cast<int>((raw >> 8) & 0xf);
    const int green4 = static_cast<int>((raw >> 4) & 0xf);
    color[0] = (red4 << 1) | (red4 >> 3);
    color[1] = (green4 << 1) | (green4 >> 3);
    if (colorB)
    {
        const int blue4 = static_cast<int>(raw & 0xf);
        color[2] = (blue4 << 1) | (blue4 >> 3);
    }
    else
    {
        const int blue3 = static_cast<int>((raw >> 1) & 0x7);
        color[2] = (blue3 << 2) | (blue3 >> 1);
    }
    color[3] = static_cast<int>((raw >> 12) & 0x7) << 1;
}

void UnpackModulation(const AMTC_BLOCK_STRUCT& block, bool twoBitMode, int rowOffset, int columnOffset,
                      PVRTCModulationTable& values, PVRTCModulationTable& modes)
{
    const uint32_t bits = block.packedData[0];
    const int flag = static_cast<int>(block.packedData[1] & 1);
    // Sixteen 2-bit values at bits 2 * (4y + x); the colour word's low bit sets the mode.
    if (!twoBitMode)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                values[y + rowOffset][x + columnOffset] = static_cast<int>((bits >> (2 * (y * 4 + x))) & 3);
                modes[y + rowOffset][x + columnOffset] = flag;
            }
        return;
    }
    int field = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            int& value = values[y + rowOffset][x + columnOffset];
            modes[y + rowOffset][x + columnOffset] = flag;
            // Without the flag each pixel has one bit, giving value 0 or 3 (weight 0 or 8). With
            // the flag, only pixels where x + y is even read stored 2-bit values, in turn.
            if (flag == 0)
                value = ((bits >> (y * 8 + x)) & 1) ? 3 : 0;
            else if (((x ^ y) & 1) == 0)
                value = static_cast<int>((bits >> (2 * field++)) & 3);
            else
                value = 0; // filled from its neighbours when looked up
        }
}
} // namespace

uint32_t TwiddleUV(uint32_t blocksY, uint32_t blocksX, uint32_t row, uint32_t column)
{
    const uint32_t smaller = std::min(blocksY, blocksX);
    uint32_t result = 0;
    int interleaved = 0;
    // Row bits go to even positions and column bits to odd ones for the smaller side, with the
    // larger side's leftover bits above: for 2 x 4 blocks, row 1, column 3 gives 3, plus 1 << 2,
    // so 7.
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++interleaved)
    {
        if (row & bit)
            result |= 1u << (2 * interleaved);
        if (column & bit)
            result |= 1u << (2 * interleaved + 1);
    }
    const uint32_t rest = blocksY < blocksX ? column >> interleaved : row >> interleaved;
    return result + (rest << (2 * interleaved));
}

void GetModulationValue(int x, int y, bool twoBitMode, const PVRTCModulationTable& values,
                        const PVRTCModulationTable& modes, int* weight, int* punchThrough)
{
    const int px = PositionX(x, twoBitMode);
    const int py = PositionY(y);
    const int value = values[py][px];
    const int mode = modes[py][px];
    *punchThrough = 0;
    if (mode == 0)
    {
        *weight = kRepVals0[value];
        return;
    }
    if (!twoBitMode)
    {
        *weight = kRepVals1[value];
        *punchThrough = value == 2 ? 1 : 0;
        return;
    }
    if (((px ^ py) & 1) == 0)
    {
        *weight = kRepVals0[value];
        return;
    }
    // The remaining 2-bit pixels average their four neighbours' weights. Mapped positions stay in
    // columns 4..11 and rows 2..5, so every neighbour lies inside the four filled blocks.
    const int left = kRepVals0[values[py][px - 1]];
    const int right = kRepVals0[values[py][px + 1]];
    const int up = kRepVals0[values[py - 1][px]];
    const int down = kRepVals0[values[py + 1][px]];
    if (mode == 1)
        *weight = (left + right + up + down + 2) / 4;
    else if (mode == 2)
        *weight = (left + right + 1) / 2;
    else
        *weight = (up + down + 1) / 2;
}

void InterpolateColours(const int P[4], const int Q[4], const int R[4], const int S[4], bool twoBitMode, int x, int y,
                        int result[4])
{
    const int blockWidth = BlockWidth(twoBitMode);
    // u and v are offsets from the top-left block centre, giving bilinear weights u / blockWidth
    // and v / 4.
    const int u = PositionX(x, twoBitMode) - blockWidth / 2;
    const int v = PositionY(y) - 2;
    for (int channel = 0; channel < 4; ++channel)
    {
        const int top = P[channel] * blockWidth + u * (Q[channel] - P[channel]);
        const int bottom = R[channel] * blockWidth + u * (S[channel] - R[channel]);
        int value = top * 4 + v * (bottom - top);
        const bool isAlpha = channel == 3;
        // The sum carries a factor of 4 * blockWidth; the shifts and added top bits scale 5-bit
        // colour and 4-bit alpha to 0..255. In 4-bit mode, 31 gives 496, then 248, then 255.
        if (twoBitMode)
            value >>= isAlpha ? 1 : 2;
        else if (!isAlpha)
            value >>= 1;
        value += isAlpha ? value >> 4 : value >> 5;
        result[channel] = value;
    }
}

bool Decompress(const AMTC_BLOCK_STRUCT* source, bool twoBitMode, int width, int height, uint8_t* result)
{
    // The wrap-around below masks with width - 1 and height - 1.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return false;
    const int blockWidth = BlockWidth(twoBitMode);
    const int blocksX = std::max(2, width / blockWidth);
    const int blocksY = std::max(2, height / 4);

    PVRTCModulationTable values = {};
    PVRTCModulationTable modes = {};
    int colorsA[4][4] = {};
    int colorsB[4][4] = {};
    const AMTC_BLOCK_STRUCT* previous[4] = {nullptr, nullptr, nullptr, nullptr};

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The half-block shift picks the block up and to the left, wrapping at the edge: with
            // 4-pixel blocks and width 16, x = 0 gives (14 & 15) / 4 = 3, with neighbour (3 + 1) &
            // 3 = 0.
            const int bx = ((x - blockWidth / 2) & (width - 1)) / blockWidth;
            const int by = ((y - 2) & (height - 1)) / 4;
            const int bx1 = (bx + 1) & (blocksX - 1);
            const int by1 = (by + 1) & (blocksY - 1);
            const int rows[4] = {by, by, by1, by1};
            const int columns[4] = {bx, bx1, bx, bx1};
            const AMTC_BLOCK_STRUCT* blocks[4];
            for (int i = 0; i < 4; ++i)
                blocks[i] = source + TwiddleUV(static_cast<uint32_t>(blocksY), static_cast<uint32_t>(blocksX),
                                               static_cast<uint32_t>(rows[i]), static_cast<uint32_t>(columns[i]));
            // Block i fills table rows from (i / 2) * 4 and columns from (i % 2) * blockWidth.
            if (!std::equal(blocks, blocks + 4, previous))
            {
                for (int i = 0; i < 4; ++i)
                {
                    const uint32_t colorWord = blocks[i]->packedData[1];
                    UnpackColor(colorWord & 0xfffe, false, colorsA[i]);
                    UnpackColor(colorWord >> 16, true, colorsB[i]);
                    UnpackModulation(*blocks[i], twoBitMode, (i / 2) * 4, (i % 2) * blockWidth, values, modes);
                    previous[i] = blocks[i];
                }
            }
            int colorA[4];
            int colorB[4];
            InterpolateColours(colorsA[0], colorsA[1], colorsA[2], colorsA[3], twoBitMode, x, y, colorA);
            InterpolateColours(colorsB[0], colorsB[1], colorsB[2], colorsB[3], twoBitMode, x, y, colorB);
            int weight = 0;
            int punchThrough = 0;
            GetModulationValue(x, y, twoBitMode, values, modes, &weight, &punchThrough);
            uint8_t* out = result + (static_cast<std::ptrdiff_t>(y) * width + x) * 4;
            // Computes A + weight * (B - A) / 8: A 0, B 255 and weight 3 give 765 >> 3 = 95.
            for (int channel = 0; channel < 4; ++channel)
                out[channel] =
                    static_cast<uint8_t>((colorA[channel] * 8 + weight * (colorB[channel] - colorA[channel])) >> 3);
            if (punchThrough)
                out[3] = 0;
        }
    return true;
}
