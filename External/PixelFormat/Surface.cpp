/*
 * Copies, converts, scales, clears and flips the pixels of a Surface whose rows lie m_Pitch bytes
 * apart. When nothing changes, BlitImage copies rows with memcpy. Otherwise it takes a cached
 * Blitter for the format pair and mode and feeds its inner loop one InnerInfo per destination row,
 * with 16.16 positions from the axis helpers. ClearImage builds the cleared pixel once and writes
 * it through a loop per byte width that keeps bits outside the cleared channels. FlipImageY swaps
 * whole rows from both ends inward.
 */
#include "External/PixelFormat/Surface.h"

#include "External/PixelFormat/Blitter.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <algorithm>
#include <cstring>

namespace prcore
{
namespace
{
constexpr const char* kBlitterSource = "External/PixelFormat/BlitterInteger";

// Each pixel is assembled low byte first so the masks follow the PixelFormat convention. Bits set
// in keepMask survive, and the rest come from value.
template <int N>
void InnerClear(uint8_t* row, int count, uint32_t value, uint32_t keepMask)
{
    for (int i = 0; i < count; ++i)
    {
        uint8_t* p = row + i * N;
        uint32_t pixel = 0;
        for (int b = 0; b < N; ++b)
            pixel |= static_cast<uint32_t>(p[b]) << (8 * b);
        pixel = value | (pixel & keepMask);
        for (int b = 0; b < N; ++b)
            p[b] = static_cast<uint8_t>(pixel >> (8 * b));
    }
}

using ClearLoop = void (*)(uint8_t* row, int count, uint32_t value, uint32_t keepMask);
// Indexed by bytes per pixel; ClearImage returns on widths outside 1 to 4, so entry 0 is never
// called.
constexpr ClearLoop kClearLoops[5] = {nullptr, InnerClear<1>, InnerClear<2>, InnerClear<3>, InnerClear<4>};

// 16.16 start and step of one axis of a stretch.
struct StretchAxis
{
    uint32_t start;
    uint32_t step;
};

StretchAxis BilinearAxis(int sourceSize, int destinationSize)
{
    // Shrinking: sample centres line up. Example: source 4, destination 2 gives step 0x20000 (2.0)
    // and start 0x8000 (0.5), so samples fall at 0.5 and 2.5, midway between pixel pairs.
    if (destinationSize < sourceSize)
    {
        const int step = (sourceSize << 16) / destinationSize;
        return {static_cast<uint32_t>((step >> 1) - 0x8000), static_cast<uint32_t>(step)};
    }
    // Enlarging: the first and last destination pixels land exactly on the first and last source
    // pixels. Example: source 2, destination 5 gives step 0x4000, so x = 0, 0.25, 0.5, 0.75, 1.0.
    // The max keeps a one-pixel destination from dividing by zero.
    const int step = ((sourceSize - 1) << 16) / std::max(destinationSize - 1, 1);
    return {0, static_cast<uint32_t>(step)};
}

StretchAxis NearestAxis(int sourceSize, int destinationSize)
{
    // Samples the centre of each step. Example: source 4, destination 2 gives step 0x20000 and
    // start 0x10000, picking pixels 1 and 3; source 2, destination 4 picks 0, 0, 1, 1.
    const int step = (sourceSize << 16) / destinationSize;
    return {static_cast<uint32_t>(step >> 1), static_cast<uint32_t>(step)};
}
} // namespace

void Surface::BlitImage(const Surface& source, BlitMode blitMode)
{
    if (IsEmpty() || source.IsEmpty())
        return;

    // The convert and stretch bits are distinct, so adding them equals or-ing them. If sizes
    // differ under any other blit mode, no stretch flag is added and only the overlapping top-left
    // region is copied or converted.
    int flags = m_Format == source.m_Format ? 0 : kBlitterConvert;
    const bool sizesDiffer = m_Width != source.m_Width || m_Height != source.m_Height;
    if (sizesDiffer && blitMode == kBlitScale)
        flags += kBlitterStretch;
    else if (sizesDiffer && blitMode == kBlitBilinearScale)
        flags += kBlitterStretch | kBlitterBilinear;

    const int rows = std::min(m_Height, source.m_Height);
    // A plain copy of each row, which float formats may take too because the integer check comes
    // later.
    if (flags == 0)
    {
        const size_t rowBytes = static_cast<size_t>(std::min(m_Width, source.m_Width)) * m_Format.GetBytes();
        for (int y = 0; y < rows; ++y)
            std::memcpy(m_Image + static_cast<std::ptrdiff_t>(y) * m_Pitch,
                        source.m_Image + static_cast<std::ptrdiff_t>(y) * source.m_Pitch, rowBytes);
        return;
    }

    if (!m_Format.IsInteger() || !source.m_Format.IsInteger())
    {
        DebugStringToFile("Float blitting is not supported in the standalone player", 0, kBlitterSource, 4088,
                          kLogModeError);
        return;
    }

    // A scaled conversion samples nearest, never bilinear.
    if (flags & kBlitterConvert)
        flags &= ~kBlitterBilinear;

    const Blitter& blitter = AcquireBlitter(m_Format, source.m_Format, flags);
    // A null loop means the pair and mode have no loop, and the blit writes nothing.
    if (blitter.inner == nullptr)
        return;

    InnerInfo info;
    if ((flags & kBlitterStretch) == 0)
    {
        // Converts the overlap in width and height row by row. nextSource is the same row, since
        // nothing is blended.
        info.count = std::min(m_Width, source.m_Width);
        info.sourceCount = source.m_Width;
        for (int y = 0; y < rows; ++y)
        {
            info.destination = m_Image + static_cast<std::ptrdiff_t>(y) * m_Pitch;
            info.source = source.m_Image + static_cast<std::ptrdiff_t>(y) * source.m_Pitch;
            info.nextSource = info.source;
            blitter.inner(blitter, info);
        }
        return;
    }

    const bool bilinear = (flags & kBlitterBilinear) != 0;
    const StretchAxis xAxis = bilinear ? BilinearAxis(source.m_Width, m_Width) : NearestAxis(source.m_Width, m_Width);
    const StretchAxis yAxis =
        bilinear ? BilinearAxis(source.m_Height, m_Height) : NearestAxis(source.m_Height, m_Height);
    info.count = m_Width;
    info.sourceCount = source.m_Width;
    info.xStart = xAxis.start;
    info.xStep = xAxis.step;
    const uint8_t* lastSourceRow = source.m_Image + static_cast<std::ptrdiff_t>(source.m_Height - 1) * source.m_Pitch;
    uint32_t y = yAxis.start;
    for (int row = 0; row < m_Height; ++row)
    {
        info.destination = m_Image + static_cast<std::ptrdiff_t>(row) * m_Pitch;
        info.source = source.m_Image + static_cast<std::ptrdiff_t>(y >> 16) * source.m_Pitch;
        // Past the last source row, nextSource falls back to the current row, so the bottom rows
        // blend a row with itself instead of reading below the image.
        info.nextSource = info.source + source.m_Pitch;
        if (info.nextSource > lastSourceRow)
            info.nextSource = info.source;
        info.yFraction = y & 0xffff;
        blitter.inner(blitter, info);
        y += yAxis.step;
    }
}

void Surface::ClearImage(const color32& color, ClearMode clearMode)
{
    if (IsEmpty())
        return;
    if (!m_Format.IsInteger())
    {
        DebugStringToFile("Clearing float images not supported in player", 0, kBlitterSource, 3981, kLogModeError);
        return;
    }
    const int bytes = m_Format.GetBytes();
    if (bytes < 1 || bytes > 4)
        return;

    const bool intensityAlpha = m_Format.IsIntensityAlpha();
    // Collects the bits the clear may change: the colour channels (or the intensity channel)
    // and/or the alpha channel, as clearMode asks.
    uint32_t writeMask = 0;
    if (clearMode & kClearColor)
        writeMask |= intensityAlpha ? m_Format.GetIntensityMask()
                                    : (m_Format.redMask | m_Format.greenMask | m_Format.blueMask);
    if (clearMode & kClearAlpha)
        writeMask |= m_Format.alphaMask;

    BlitMask red, green, blue, alpha;
    // The recipes map each color32 channel to the surface's mask; alpha is built here whatever the
    // clear mode, since writeMask filters it later.
    MakeBlitMask(alpha, palformat.alphaMask, m_Format.alphaMask);
    uint32_t value = alpha.Apply(color);
    if (intensityAlpha)
    {
        BlitMask intensity;
        MakeBlitMask(intensity, 0xff, m_Format.GetIntensityMask());
        // An intensity layout stores a luminance weighted from 8-bit red, green and blue, moved
        // from an 8-bit field into the intensity mask.
        value |= intensity.Apply(Intensity((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff));
    }
    else
    {
        MakeBlitMask(red, palformat.redMask, m_Format.redMask);
        MakeBlitMask(green, palformat.greenMask, m_Format.greenMask);
        MakeBlitMask(blue, palformat.blueMask, m_Format.blueMask);
        value |= red.Apply(color) | green.Apply(color) | blue.Apply(color);
    }
    // Together with keepMask = ~writeMask, channels outside the clear keep their old bits:
    // clearing only alpha in ARGB1555 writes bit 15 and keeps bits 0-14.
    value &= writeMask;

    for (int y = 0; y < m_Height; ++y)
        kClearLoops[bytes](m_Image + static_cast<std::ptrdiff_t>(y) * m_Pitch, m_Width, value, ~writeMask);
}

void Surface::FlipImageY()
{
    if (IsEmpty() || (!m_Format.IsInteger() && !m_Format.IsFloat()))
        return;
    // Integer pixels are exchanged byte by byte, float pixels as 32-bit words: the same bytes move.
    const size_t rowBytes = static_cast<size_t>(m_Width) * m_Format.GetBytes();
    uint8_t* top = m_Image;
    uint8_t* bottom = m_Image + static_cast<std::ptrdiff_t>(m_Height - 1) * m_Pitch;
    // The pointers meet or cross at the middle; with an odd height the middle row stays where it
    // is.
    while (top < bottom)
    {
        std::swap_ranges(top, top + rowBytes, bottom);
        top += m_Pitch;
        bottom -= m_Pitch;
    }
}
} // namespace prcore
