/*
 * Supplies the fast per-row loops for the six standard layouts and picks one for a layout pair and
 * a mode. Each layout is a compile-time type. Read and Write move a pixel as a little-endian
 * integer, and Convert rebuilds it channel by channel. The remap, nearest-stretch and bilinear
 * loops then apply this along one row described by an InnerInfo. Tables built at compile time hold
 * one loop per source and destination layout, and FindStandardLoop maps the two formats to table
 * indices and the mode to a table, returning null where nothing fits.
 */
#include "External/PixelFormat/BlitterStandard.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace prcore
{
namespace
{
// One standard layout: its pixel width and channel masks, known at compile time so that every loop
// compiles to fixed shifts and masks.
template <int Bytes, uint32_t Red, uint32_t Green, uint32_t Blue, uint32_t Alpha>
struct Layout
{
    static constexpr int kBytes = Bytes;
    static constexpr uint32_t kRed = Red;
    static constexpr uint32_t kGreen = Green;
    static constexpr uint32_t kBlue = Blue;
    static constexpr uint32_t kAlpha = Alpha;
    // StandardIndex compares surfaces against this description, so a surface matches a layout only
    // when bit count, masks and the integer type all agree.
    static constexpr PixelFormat Format() { return PixelFormat(Bytes * 8, Red, Green, Blue, Alpha, kPixelFormatInteger); }
};

using rgb332 = Layout<1, 0xe0, 0x1c, 0x3, 0>;
using rgb565 = Layout<2, 0xf800, 0x7e0, 0x1f, 0>;
using rgb888 = Layout<3, 0xff0000, 0xff00, 0xff, 0>;
using argb1555 = Layout<2, 0x7c00, 0x3e0, 0x1f, 0x8000>;
using argb4444 = Layout<2, 0xf00, 0xf0, 0xf, 0xf000>;
using argb8888 = Layout<4, 0xff0000, 0xff00, 0xff, 0xff000000>;

// The 3-byte case is assembled by hand because there is no 24-bit integer type; byte 0 lands in
// bits 0-7, as memcpy gives for the other widths on a little-endian machine.
template <int N>
inline uint32_t Read(const uint8_t* p)
{
    if constexpr (N == 1)
        return p[0];
    else if constexpr (N == 3)
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    else
    {
        // Little-endian machine: the layouts' multi-byte values are stored low byte first.
        std::conditional_t<N == 2, uint16_t, uint32_t> value;
        std::memcpy(&value, p, N);
        return value;
    }
}

template <int N>
inline void Write(uint8_t* p, uint32_t value)
{
    if constexpr (N == 1)
        p[0] = static_cast<uint8_t>(value);
    else if constexpr (N == 3)
    {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
    else
    {
        // Narrowing first means only the low N bytes are stored, whatever the upper bits of value
        // hold.
        const std::conditional_t<N == 2, uint16_t, uint32_t> narrow = static_cast<decltype(narrow)>(value);
        std::memcpy(p, &narrow, N);
    }
}

// A channel moved so that its top bit lands on the destination's: narrowing truncates, widening
// leaves zeros below.
template <uint32_t SourceMask, uint32_t DestinationMask>
constexpr uint32_t MoveChannel(uint32_t pixel)
{
    // Example: RGB565 red 0xf800 (top bit 15) into RGB888 red 0xff0000 (top bit 23) gives shift 8,
    // so 0xf800 becomes 0xf80000. The other way the shift is -8, so 0xff0000 becomes 0xff00, and
    // the mask 0xf800 drops its low three bits.
    constexpr int shift = HighestBit(DestinationMask) - HighestBit(SourceMask);
    const uint32_t value = pixel & SourceMask;
    if constexpr (shift >= 0)
        return (value << shift) & DestinationMask;
    else
        return (value >> -shift) & DestinationMask;
}

// A wider alpha repeats the source bits downwards: 1 bit 1 -> all ones, 4 bits a -> a * 17.
template <uint32_t SourceMask, uint32_t DestinationMask>
constexpr uint32_t WidenAlpha(uint32_t pixel)
{
    constexpr int sourceBits = HighestBit(SourceMask) - LowestBit(SourceMask) + 1;
    constexpr int destinationBits = HighestBit(DestinationMask) - LowestBit(DestinationMask) + 1;
    const uint32_t value = (pixel & SourceMask) >> LowestBit(SourceMask);
    uint32_t widened = 0;
    // The first copy puts the source bits at the top of the destination field, and each pass
    // places another copy sourceBits lower until a copy would fall wholly below bit 0; a partial
    // last copy keeps only its upper bits. Example, 1 bit into 4: shifts 3, 2, 1, 0 turn 1 into
    // 0xf.
    for (int shift = destinationBits - sourceBits; shift > -sourceBits; shift -= sourceBits)
        widened |= shift >= 0 ? value << shift : value >> -shift;
    return (widened << LowestBit(DestinationMask)) & DestinationMask;
}

template <class S, class D>
constexpr uint32_t Convert(uint32_t pixel)
{
    uint32_t out = MoveChannel<S::kRed, D::kRed>(pixel) | MoveChannel<S::kGreen, D::kGreen>(pixel) |
                   MoveChannel<S::kBlue, D::kBlue>(pixel);
    // Alpha is dropped when the destination has none and set fully opaque when the source has
    // none. It is repeated downwards when the destination field is wider, and otherwise truncated
    // from the top, so ARGB4444 into ARGB1555 keeps only the highest alpha bit.
    if constexpr (D::kAlpha == 0)
        return out;
    else if constexpr (S::kAlpha == 0)
        return out | D::kAlpha;
    else if constexpr (HighestBit(D::kAlpha) - LowestBit(D::kAlpha) > HighestBit(S::kAlpha) - LowestBit(S::kAlpha))
        return out | WidenAlpha<S::kAlpha, D::kAlpha>(pixel);
    else
        return out | MoveChannel<S::kAlpha, D::kAlpha>(pixel);
}

template <class S, class D>
void inner_remap(const Blitter&, const InnerInfo& info)
{
    const uint8_t* source = info.source;
    uint8_t* destination = info.destination;
    int count = info.count;
    // The pair path runs only when both rows sit at the same even offset within a 32-bit word. At
    // offset 2 one pixel is converted alone, so the pairs start on a word boundary.
    if constexpr (S::kBytes == 2 && D::kBytes == 2)
    {
        // Rows at the same offset within a 32-bit word convert two pixels per read and write.
        const uintptr_t sourceOffset = reinterpret_cast<uintptr_t>(source) & 3;
        const uintptr_t destinationOffset = reinterpret_cast<uintptr_t>(destination) & 3;
        if (sourceOffset == destinationOffset && (sourceOffset & 1) == 0)
        {
            if (sourceOffset == 2 && count > 0)
            {
                Write<2>(destination, Convert<S, D>(Read<2>(source)));
                source += 2;
                destination += 2;
                --count;
            }
            for (; count >= 2; count -= 2, source += 4, destination += 4)
            {
                // On a little-endian machine the low half of the word is the first pixel. Each
                // half converts on its own, and Convert's 16-bit result goes back into the same
                // half.
                const uint32_t pair = Read<4>(source);
                Write<4>(destination, Convert<S, D>(pair & 0xffff) | (Convert<S, D>(pair >> 16) << 16));
            }
        }
    }
    // Handles every pixel when the pair path did not run. Otherwise it handles only the one pixel
    // the pairs left, using the advanced pointers and the remaining count.
    for (int i = 0; i < count; ++i)
        Write<D::kBytes>(destination + i * D::kBytes, Convert<S, D>(Read<S::kBytes>(source + i * S::kBytes)));
}

template <class S, class D>
void inner_stretch_remap(const Blitter&, const InnerInfo& info)
{
    // x >> 16 takes the source pixel at or below the 16.16 position, with no rounding and no
    // clamping, so the caller's start and step must keep it inside the row.
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i, x += info.xStep)
        Write<D::kBytes>(info.destination + i * D::kBytes,
                         Convert<S, D>(Read<S::kBytes>(info.source + (x >> 16) * S::kBytes)));
}

// Bilinear scaling with the channels kept apart in bit fields of one word, so that one
// multiplication weighs them all: Spread moves each channel into a field with room for the weight's
// bits above it, Gather puts them back.
struct Bilinear565
{
    // After Spread, blue sits in bits 0-4, red in 11-15 and green in 21-26. The weights sum to 32,
    // so a channel grows by at most 5 bits. That fits the 6 free bits above blue, the 5 above red
    // and the 5 above green, so no field carries into the next.
    static constexpr int kWeightBits = 5;
    static constexpr uint32_t kFields = 0x07e0f81f; // green beside red and blue
    static uint32_t Spread(uint32_t p) { return (p | (p << 16)) & kFields; }
    static uint32_t Gather(uint32_t v, uint32_t) { return (v & 0xffff) | (v >> 16); }
};

struct Bilinear1555
{
    // Same plan with 5-bit green: red in bits 10-14 and blue in 0-4 of the low half, green in
    // 21-25. Alpha bit 15 lies outside every field and is never blended.
    static constexpr int kWeightBits = 5;
    static constexpr uint32_t kFields = 0x03e07c1f;
    static uint32_t Spread(uint32_t p) { return (p | (p << 16)) & kFields; }
    // The alpha bit is that of the left-hand pixel of the source row.
    static uint32_t Gather(uint32_t v, uint32_t left) { return (v & 0xffff) | (v >> 16) | (left & 0x8000); }
};

struct Bilinear4444
{
    // Red and blue keep their nibbles 8-11 and 0-3, while green and alpha move up 12 bits to 16-19
    // and 24-27. This leaves an empty nibble above each for the 4-bit weight, and unlike ARGB1555
    // alpha is blended too.
    static constexpr int kWeightBits = 4;
    static constexpr uint32_t kFields = 0x0f0f0f0f; // alternate nibbles, a byte apart
    static uint32_t Spread(uint32_t p) { return (p | (p << 12)) & kFields; }
    static uint32_t Gather(uint32_t v, uint32_t) { return (v & 0x0f0f) | ((v >> 12) & 0xf0f0); }
};

// Coarse weights: 5 bits for the 5/6-bit layouts, 4 for ARGB4444; each stage truncates.
template <class Fields, int N>
void BilinearFields(const InnerInfo& info)
{
    constexpr int bits = Fields::kWeightBits;
    constexpr uint32_t one = 1u << bits;
    // Weights are the top bits of each 16-bit fraction, and one is their total, so a weight of 0
    // keeps the left or top sample whole.
    const uint32_t g = info.yFraction >> (16 - bits);
    const int last = info.sourceCount - 1;
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i, x += info.xStep)
    {
        const int ix = static_cast<int>(x >> 16);
        // At the row's last pixel the right-hand sample is that pixel itself.
        const int right = ix < last ? ix + 1 : ix;
        // Example with 5 bits: x = 0x18000 (1.5) gives ix 1 and f = 16, so top = (a * 16 + b * 16)
        // >> 5, the mean of pixels 1 and 2.
        const uint32_t f = (x & 0xffff) >> (16 - bits);
        const uint32_t left = Read<N>(info.source + ix * N);
        const uint32_t a = Fields::Spread(left);
        const uint32_t b = Fields::Spread(Read<N>(info.source + right * N));
        const uint32_t c = Fields::Spread(Read<N>(info.nextSource + ix * N));
        const uint32_t d = Fields::Spread(Read<N>(info.nextSource + right * N));
        // The mask after each shift clears the low bits of a higher field that the shift moved
        // into the gap above the field below it.
        const uint32_t top = ((a * (one - f) + b * f) >> bits) & Fields::kFields;
        const uint32_t bottom = ((c * (one - f) + d * f) >> bits) & Fields::kFields;
        const uint32_t value = ((top * (one - g) + bottom * g) >> bits) & Fields::kFields;
        Write<N>(info.destination + i * N, Fields::Gather(value, left));
    }
}

// 8-bit channels: even and odd bytes in two words, 8-bit weights.
template <int N>
void BilinearBytesLoop(const InnerInfo& info)
{
    // Weights are the top 8 bits of each fraction, 0 to 255, so the right or bottom sample never
    // gets the full weight of 256.
    const uint32_t g = info.yFraction >> 8;
    const int last = info.sourceCount - 1;
    // Bytes 0 and 2 go into one word and bytes 1 and 3 into another, each in its own 16-bit field;
    // 255 times a total weight of 256 is 65280, which still fits. For a 3-byte pixel byte 3 stays
    // 0 and Write drops it.
    auto lerp = [](uint32_t p, uint32_t q, uint32_t w) {
        const uint32_t even = ((p & 0x00ff00ff) * (256 - w) + (q & 0x00ff00ff) * w) >> 8;
        const uint32_t odd = (((p >> 8) & 0x00ff00ff) * (256 - w) + ((q >> 8) & 0x00ff00ff) * w) >> 8;
        return (even & 0x00ff00ff) | ((odd & 0x00ff00ff) << 8);
    };
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i, x += info.xStep)
    {
        const int ix = static_cast<int>(x >> 16);
        const int right = ix < last ? ix + 1 : ix;
        const uint32_t f = (x >> 8) & 0xff;
        const uint32_t top = lerp(Read<N>(info.source + ix * N), Read<N>(info.source + right * N), f);
        const uint32_t bottom = lerp(Read<N>(info.nextSource + ix * N), Read<N>(info.nextSource + right * N), f);
        Write<N>(info.destination + i * N, lerp(top, bottom, g));
    }
}

void inner_stretch_rgb565_bilinear(const Blitter&, const InnerInfo& info)
{
    BilinearFields<Bilinear565, 2>(info);
}

void inner_stretch_argb1555_bilinear(const Blitter&, const InnerInfo& info)
{
    BilinearFields<Bilinear1555, 2>(info);
}

void inner_stretch_argb4444_bilinear(const Blitter&, const InnerInfo& info)
{
    BilinearFields<Bilinear4444, 2>(info);
}

void inner_stretch_rgb888_bilinear(const Blitter&, const InnerInfo& info)
{
    BilinearBytesLoop<3>(info);
}

void inner_stretch_argb8888_bilinear(const Blitter&, const InnerInfo& info)
{
    BilinearBytesLoop<4>(info);
}

constexpr int kStandardCount = 6;

const std::array<PixelFormat, kStandardCount> kStandardLayouts = {
    rgb332::Format(), rgb565::Format(), rgb888::Format(), argb1555::Format(), argb4444::Format(), argb8888::Format()};

using LoopRow = std::array<InnerLoop, kStandardCount>;

template <template <class, class> class Loop, class S>
constexpr LoopRow RowFor()
{
    // Same-layout entries stay empty: a blit between equal layouts never converts.
    return {std::is_same_v<S, rgb332> ? nullptr : &Loop<S, rgb332>::Run,
            std::is_same_v<S, rgb565> ? nullptr : &Loop<S, rgb565>::Run,
            std::is_same_v<S, rgb888> ? nullptr : &Loop<S, rgb888>::Run,
            std::is_same_v<S, argb1555> ? nullptr : &Loop<S, argb1555>::Run,
            std::is_same_v<S, argb4444> ? nullptr : &Loop<S, argb4444>::Run,
            std::is_same_v<S, argb8888> ? nullptr : &Loop<S, argb8888>::Run};
}

// Remap and StretchRemap wrap the loop templates as class templates with a static Run, the form
// RowFor and TableFor accept as a template template parameter.
template <class S, class D>
struct Remap
{
    static void Run(const Blitter& blitter, const InnerInfo& info) { inner_remap<S, D>(blitter, info); }
};

template <class S, class D>
struct StretchRemap
{
    static void Run(const Blitter& blitter, const InnerInfo& info) { inner_stretch_remap<S, D>(blitter, info); }
};

// Rows follow the order of kStandardLayouts, as do the columns in RowFor, so StandardIndex gives
// the table index on both axes.
template <template <class, class> class Loop>
constexpr std::array<LoopRow, kStandardCount> TableFor()
{
    return {RowFor<Loop, rgb332>(),   RowFor<Loop, rgb565>(),   RowFor<Loop, rgb888>(),
            RowFor<Loop, argb1555>(), RowFor<Loop, argb4444>(), RowFor<Loop, argb8888>()};
}

// Indexed by source layout, then destination layout.
constexpr std::array<LoopRow, kStandardCount> kRemapLoops = TableFor<Remap>();
constexpr std::array<LoopRow, kStandardCount> kStretchRemapLoops = TableFor<StretchRemap>();
// Indexed by the single layout both sides share; RGB332 has no bilinear loop.
constexpr LoopRow kBilinearLoops = {nullptr,
                                    inner_stretch_rgb565_bilinear,
                                    inner_stretch_rgb888_bilinear,
                                    inner_stretch_argb1555_bilinear,
                                    inner_stretch_argb4444_bilinear,
                                    inner_stretch_argb8888_bilinear};

// Index in the standard table, -1 for other layouts: the 8-bit intensity layout has no fast loops
// and takes the generic ones like any layout outside the table.
int StandardIndex(const PixelFormat& format)
{
    // A linear search using PixelFormat equality, so a layout with the same masks but another bit
    // count or type is not standard.
    for (int i = 0; i < kStandardCount; ++i)
        if (format == kStandardLayouts[i])
            return i;
    return -1;
}
} // namespace

InnerLoop FindStandardLoop(const PixelFormat& destination, const PixelFormat& source, int mode)
{
    const int sourceIndex = StandardIndex(source);
    const int destinationIndex = StandardIndex(destination);
    // Both sides must be standard layouts to have a table entry.
    if (sourceIndex < 0 || destinationIndex < 0)
        return nullptr;
    // The mode must equal one of three combinations exactly. Any other, such as stretch alone or
    // conversion with bilinear, gets null.
    switch (mode)
    {
    case kBlitterConvert:
        return kRemapLoops[sourceIndex][destinationIndex];
    case kBlitterConvert | kBlitterStretch:
        return kStretchRemapLoops[sourceIndex][destinationIndex];
    case kBlitterStretch | kBlitterBilinear:
        // Bilinear scaling here never converts, so it needs the same layout on both sides; even
        // then RGB332 gets null from the table.
        return sourceIndex == destinationIndex ? kBilinearLoops[sourceIndex] : nullptr;
    default:
        return nullptr;
    }
}
} // namespace prcore
