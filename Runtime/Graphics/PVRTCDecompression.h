#pragma once

#include <cstdint>

// Software decoding of PVRTC at 4 and 2 bits per pixel into bytes red, green, blue, alpha. The image
// tiles, so its sizes must be powers of two; blocks are stored in twiddled order.

// One 8-byte block: modulation word, then colour word (bit 0 mode flag, bits 1-15 colour A,
// bits 16-31 colour B).
struct AMTC_BLOCK_STRUCT
{
    uint32_t packedData[2];
};

// Decodes width x height pixels into result (rows width pixels long). Refuses, writing nothing,
// sizes that are not powers of two: the block lookup wraps by masking with the size.
bool Decompress(const AMTC_BLOCK_STRUCT* source, bool twoBitMode, int width, int height, uint8_t* result);

// Index of block (row, column) in a grid of blocksY x blocksX blocks: Morton order with the row in
// the even bits, the excess of the longer side above.
uint32_t TwiddleUV(uint32_t blocksY, uint32_t blocksX, uint32_t row, uint32_t column);

// Tables of the four blocks around a pixel: rows 0-3 the upper pair, columns 0..W-1 the left one.
using PVRTCModulationTable = int[8][16];

void GetModulationValue(int x, int y, bool twoBitMode, const PVRTCModulationTable& values,
                        const PVRTCModulationTable& modes, int* weight, int* punchThrough);
// P, Q, R, S: red, green, blue (5 bits) and alpha (4 bits) of the upper-left, upper-right,
// lower-left and lower-right blocks; the result is 8 bits per channel.
void InterpolateColours(const int P[4], const int Q[4], const int R[4], const int S[4], bool twoBitMode, int x, int y,
                        int result[4]);
