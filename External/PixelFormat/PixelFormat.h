#pragma once

#include <cstdint>

// Pixel layouts described by channel bit masks, as the conversion kit understands them.
namespace prcore
{
// Index of the most or least significant set bit, -1 for 0.
constexpr int HighestBit(uint32_t value)
{
    int bit = -1;
    while (value != 0)
    {
        ++bit;
        value >>= 1;
    }
    return bit;
}

constexpr int LowestBit(uint32_t value)
{
    if (value == 0)
        return -1;
    int bit = 0;
    while ((value & 1u) == 0)
    {
        ++bit;
        value >>= 1;
    }
    return bit;
}

// Bits of PixelFormat::flags above the bits-per-pixel field.
enum PixelFormatFlags : uint32_t
{
    kPixelFormatIntensityAlpha = 0x08000000,
    kPixelFormatColor = 0x10000000,
    kPixelFormatFloat = 0x20000000,
    kPixelFormatInteger = 0x80000000,
};

// Masks are of the pixel read as a little-endian integer of its byte width. In the intensity-alpha
// layout the red and green masks are 0 and the intensity sits in the blue slot.
struct PixelFormat
{
    uint32_t flags = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint8_t sizes[4] = {0, 0, 0, 0};   // blue (or intensity), green, red, alpha
    uint8_t topBits[4] = {0, 0, 0, 0}; // same order; 0xff for an empty mask

    constexpr PixelFormat() = default;

    constexpr PixelFormat(int bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t type)
        : flags(static_cast<uint32_t>(bits) | type | kPixelFormatColor), redMask(red), greenMask(green),
          blueMask(blue), alphaMask(alpha)
    {
        DeriveChannels();
    }

    constexpr PixelFormat(int bits, uint32_t intensity, uint32_t alpha, uint32_t type)
        : flags(static_cast<uint32_t>(bits) | type | kPixelFormatIntensityAlpha), blueMask(intensity),
          alphaMask(alpha)
    {
        DeriveChannels();
    }

    constexpr int GetBits() const { return static_cast<int>(flags & 0xffff); }
    constexpr int GetBytes() const { return GetBits() / 8; }
    constexpr bool IsIntensityAlpha() const { return (flags & kPixelFormatIntensityAlpha) != 0; }
    constexpr bool IsInteger() const { return (flags & kPixelFormatInteger) != 0; }
    constexpr bool IsFloat() const { return (flags & kPixelFormatFloat) != 0; }
    constexpr uint32_t GetIntensityMask() const { return blueMask; }

    // Two descriptions name the same layout when the flags and the four masks agree.
    constexpr bool operator==(const PixelFormat& other) const
    {
        return flags == other.flags && redMask == other.redMask && greenMask == other.greenMask &&
               blueMask == other.blueMask && alphaMask == other.alphaMask;
    }

private:
    constexpr void DeriveChannels()
    {
        const uint32_t masks[4] = {blueMask, greenMask, redMask, alphaMask};
        for (int i = 0; i < 4; ++i)
        {
            sizes[i] = masks[i] == 0 ? 0 : static_cast<uint8_t>(HighestBit(masks[i]) - LowestBit(masks[i]) + 1);
            topBits[i] = masks[i] == 0 ? 0xff : static_cast<uint8_t>(HighestBit(masks[i]));
        }
    }
};

// A colour as one value: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
using color32 = uint32_t;

// The kit's description of a color32 value.
inline constexpr PixelFormat palformat(32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger);

// Bucket of a layout in the blitter cache.
int HashValue(const PixelFormat& format);
} // namespace prcore
