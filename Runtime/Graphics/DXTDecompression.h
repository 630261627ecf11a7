#pragma once

#include <cstdint>

// Software decoding of DXT1, DXT3 and DXT5 blocks into 32-bit pixels whose bytes are red, green,
// blue, alpha. Whole 4x4 blocks are written, rows destinationWidth pixels apart.

struct Color8888
{
    uint8_t r, g, b, a;
};

struct DXTColBlock
{
    uint16_t color0;
    uint16_t color1;
    uint8_t rows[4]; // pixel c of row r: bits 2c..2c+1 of rows[r]
};

struct DXTAlphaBlockExplicit
{
    uint16_t rows[4]; // pixel c of row r: bits 4c..4c+3 of rows[r]
};

struct DXTAlphaBlock3BitLinear
{
    uint8_t alpha0;
    uint8_t alpha1;
    uint8_t indices[6]; // two 24-bit little-endian groups of eight 3-bit codes
};

static_assert(sizeof(DXTColBlock) == 8 && sizeof(DXTAlphaBlockExplicit) == 8 && sizeof(DXTAlphaBlock3BitLinear) == 8);

void DecompressDXT1(int blocksX, int blocksY, int destinationWidth, const uint32_t* source, uint32_t* destination);
void DecompressDXT3(int blocksX, int blocksY, int destinationWidth, const uint32_t* source, uint32_t* destination);
void DecompressDXT5(int blocksX, int blocksY, int destinationWidth, const uint32_t* source, uint32_t* destination);

// The colour set of a block as DXT1 reads it (three colours and transparent black when
// color0 <= color1); fourColors forces the four-colour set DXT3 and DXT5 use.
void GetColorBlockColors(const DXTColBlock& block, Color8888 colors[4], bool fourColors = false);
void DecodeColorBlock(uint32_t* destination, const DXTColBlock& block, int destinationWidth, const uint32_t* colors);
void DecodeAlphaExplicit(uint32_t* destination, const DXTAlphaBlockExplicit& block, int destinationWidth,
                         uint32_t keepMask);
void DecodeAlpha3BitLinear(uint32_t* destination, const DXTAlphaBlock3BitLinear& block, int destinationWidth,
                           uint32_t keepMask);
