#pragma once

#include "External/PixelFormat/PixelFormat.h"

#include <array>
#include <cstdint>

namespace prcore
{
// Recipe of one channel: a value v moves into place as ((v >> right) << left) & mask; shifts of 32
// or more give 0.
struct BlitMask
{
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t mask = 0;

    uint32_t Apply(uint32_t value) const
    {
        const uint32_t shiftedRight = right >= 32 ? 0 : value >> right;
        const uint32_t shiftedLeft = left >= 32 ? 0 : shiftedRight << left;
        return shiftedLeft & mask;
    }
};

// One row of work for an inner loop. Positions are unsigned 16.16 fixed point.
struct InnerInfo
{
    uint8_t* destination = nullptr;
    const uint8_t* source = nullptr;
    const uint8_t* nextSource = nullptr; // the row below, read by bilinear loops
    int count = 0;
    int sourceCount = 0; // pixels of the source row; bilinear loops never read past them
    uint32_t xStart = 0;
    uint32_t xStep = 0;
    uint32_t yFraction = 0;
};

// Blitter mode bits.
enum BlitterMode : int
{
    kBlitterStretch = 1,
    kBlitterConvert = 2,
    kBlitterBilinear = 4,
};

struct Blitter;
using InnerLoop = void (*)(const Blitter& blitter, const InnerInfo& info);

// Built once for a pair of layouts and a mode: the channel recipes and the loop that does one row.
struct Blitter
{
    BlitMask red;
    BlitMask green;
    BlitMask blue;
    BlitMask alpha;
    BlitMask intensity;
    uint32_t alphaFill = 0;
    PixelFormat destinationFormat;
    PixelFormat sourceFormat;
    int mode = 0;
    InnerLoop inner = nullptr; // null: the blitter writes nothing

    // The standard layouts, and bilinear scaling of layouts whose channels are whole bytes, take their
    // fast loops unless useFastLoops is false.
    Blitter(const PixelFormat& destination, const PixelFormat& source, int mode, bool useFastLoops = true);
};

void MakeBlitMask(BlitMask& blitMask, uint32_t sourceMask, uint32_t destinationMask);
void MakeBlitMaskBilinear(BlitMask& blitMask, uint32_t mask);

// Luminance weights of an 8-bit value, in the byte order blue, green, red, unused.
struct MonoWeights
{
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t unused;
};
extern const std::array<MonoWeights, 256> palmono;

// Intensity of 8-bit red, green and blue: white gives 254.
inline uint32_t Intensity(uint32_t red, uint32_t green, uint32_t blue)
{
    return palmono[red].red + palmono[green].green + palmono[blue].blue;
}

constexpr int kBlitterCacheSize = 64;

// The blitter held by a cache slot, or null; lets callers see reuse and replacement.
const Blitter* GetCachedBlitter(int slot);

// Cached blitter for the pair and mode, built or replaced as needed.
const Blitter& AcquireBlitter(const PixelFormat& destination, const PixelFormat& source, int mode);
} // namespace prcore
