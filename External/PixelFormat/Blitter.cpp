/*
 * Converts and rescales rows of pixels between formats described by channel bit masks, for pixels
 * of 1 to 4 bytes. A Blitter is built for one destination and source format and one mode: it
 * derives a shift-and-mask rule (BlitMask) for each channel and picks one inner row loop, a raw
 * stretch, a channel remap with optional nearest-pixel stretch, or a bilinear stretch, which a
 * loop from FindStandardLoop may replace. Each loop reads an InnerInfo with 16.16 fixed-point
 * horizontal positions and, for bilinear, two source rows and a vertical weight. AcquireBlitter
 * keeps built blitters in a slot cache keyed by a hash of the pair and the mode.
 */
#include "External/PixelFormat/Blitter.h"

#include "External/PixelFormat/BlitterStandard.h"

#include <array>
#include <cstring>
#include <memory>

namespace prcore
{
namespace
{
// Pixels of 1 to 4 bytes read and written as little-endian integers.
template <int N>
uint32_t ReadPixel(const uint8_t* p)
{
    // Little-endian: for N = 2, bytes 0x34, 0x12 read as 0x1234.
    uint32_t value = 0;
    for (int i = 0; i < N; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

template <int N>
void WritePixel(uint8_t* p, uint32_t value)
{
    // The lowest byte is written first, mirroring ReadPixel; bits above N bytes are dropped.
    for (int i = 0; i < N; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t ConvertToColor(const Blitter& b, uint32_t p)
{
    // Each mask moves its channel into place; alphaFill sets the destination alpha when the source
    // has none.
    return b.red.Apply(p) | b.green.Apply(p) | b.blue.Apply(p) | b.alpha.Apply(p) | b.alphaFill;
}

uint32_t ConvertToIntensity(const Blitter& b, uint32_t p)
{
    // The three channels are first converted to 8-bit values (their masks were made toward 0xff),
    // combined, then shifted into the destination's intensity bits.
    const uint32_t intensity = Intensity(b.red.Apply(p), b.green.Apply(p), b.blue.Apply(p));
    return b.intensity.Apply(intensity) | b.alpha.Apply(p) | b.alphaFill;
}

template <int S, int D, bool IntensityDestination, bool Stretch>
void InnerRemap(const Blitter& blitter, const InnerInfo& info)
{
    // With xStart 0 and xStep 0x8000 (one half), stretch reads source pixels 0, 0, 1, 1, ...: a
    // twofold enlargement.
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i)
    {
        // Without stretch, source and destination advance pixel for pixel and the step is not
        // used.
        const int sourceIndex = Stretch ? static_cast<int>(x >> 16) : i;
        const uint32_t pixel = ReadPixel<S>(info.source + sourceIndex * S);
        WritePixel<D>(info.destination + i * D,
                      IntensityDestination ? ConvertToIntensity(blitter, pixel) : ConvertToColor(blitter, pixel));
        x += info.xStep;
    }
}

template <int N>
void InnerStretch(const Blitter&, const InnerInfo& info)
{
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i)
    {
        // Copies whole N-byte pixels with no format change, so source and destination share a
        // pixel size.
        std::memcpy(info.destination + i * N, info.source + (x >> 16) * N, N);
        x += info.xStep;
    }
}

// A channel's 8-bit working value, and the way back into the layout.
uint32_t ToWorking(const BlitMask& m, uint32_t pixel)
{
    // A channel marked absent (right of 32) reads as 0, which also avoids a shift by the full 32
    // bits.
    const uint32_t shiftedRight = m.right >= 32 ? 0 : pixel >> m.right;
    return (shiftedRight << m.left) & 0xff;
}

uint32_t FromWorking(const BlitMask& m, uint32_t value)
{
    // An absent channel writes nothing into the output.
    return m.right >= 32 ? 0 : ((value >> m.left) << m.right) & m.mask;
}

// The two source pixels of a row that a 16.16 position falls between, and its weight towards the right one.
struct BilinearTaps
{
    int left;
    int right;
    uint32_t fraction;
};

// x = 0x28000 gives left 2, right 3 and fraction 0x8000; at left = sourceCount - 1 both taps are
// that last pixel.
BilinearTaps TapsAt(uint32_t x, int sourceCount)
{
    const int left = static_cast<int>(x >> 16);
    // The last pixel of a row stands in for its right-hand neighbour.
    return {left, left + 1 < sourceCount ? left + 1 : left, x & 0xffff};
}

template <int N, bool IntensitySource>
void InnerBilinear(const Blitter& blitter, const InnerInfo& info)
{
    const std::array<const BlitMask*, 4> colorChannels = {&blitter.red, &blitter.green, &blitter.blue, &blitter.alpha};
    const std::array<const BlitMask*, 4> intensityChannels = {&blitter.intensity, &blitter.alpha, nullptr, nullptr};
    const auto& channels = IntensitySource ? intensityChannels : colorChannels;
    // The vertical weight is towards nextSource, in the same 16.16 units as fx.
    const uint32_t fy = info.yFraction;
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i)
    {
        // Per channel the result truncates twice; with a = 100, b = 200 and fx = 0x8000 the top
        // value is 150.
        const auto [ix, right, fx] = TapsAt(x, info.sourceCount);
        const uint32_t a = ReadPixel<N>(info.source + ix * N);
        const uint32_t b = ReadPixel<N>(info.source + right * N);
        const uint32_t c = ReadPixel<N>(info.nextSource + ix * N);
        const uint32_t d = ReadPixel<N>(info.nextSource + right * N);
        uint32_t out = 0;
        for (const BlitMask* channel : channels)
        {
            // The intensity list has only two channels; its null entries end the loop.
            if (channel == nullptr)
                break;
            // Working values are at most 255, so 255 * 0x10000 still fits in 32 bits.
            const uint32_t top = (ToWorking(*channel, a) * (0x10000 - fx) + ToWorking(*channel, b) * fx) >> 16;
            const uint32_t bottom = (ToWorking(*channel, c) * (0x10000 - fx) + ToWorking(*channel, d) * fx) >> 16;
            const uint32_t value = (top * (0x10000 - fy) + bottom * fy) >> 16;
            out |= FromWorking(*channel, value);
        }
        WritePixel<N>(info.destination + i * N, out);
        x += info.xStep;
    }
}

// The same weights and truncations as InnerBilinear, for layouts whose channels are whole bytes:
// each byte is weighed on its own, and a byte that no channel fills stays 0.
template <int N>
void InnerBilinearBytes(const Blitter& blitter, const InnerInfo& info)
{
    // keep[k] is 0xff for a byte some channel occupies and 0 otherwise; for three channels in a
    // 4-byte pixel, the fourth byte comes out 0.
    const uint32_t filled = blitter.red.mask | blitter.green.mask | blitter.blue.mask | blitter.alpha.mask;
    std::array<uint32_t, N> keep{};
    for (int k = 0; k < N; ++k)
        keep[k] = (filled >> (8 * k)) & 0xff;
    const uint32_t fy = info.yFraction;
    uint32_t x = info.xStart;
    for (int i = 0; i < info.count; ++i)
    {
        const auto [ix, right, fx] = TapsAt(x, info.sourceCount);
        const uint8_t* a = info.source + ix * N;
        const uint8_t* b = info.source + right * N;
        const uint8_t* c = info.nextSource + ix * N;
        const uint8_t* d = info.nextSource + right * N;
        uint8_t* out = info.destination + i * N;
        for (int k = 0; k < N; ++k)
        {
            const uint32_t top = (a[k] * (0x10000 - fx) + b[k] * fx) >> 16;
            const uint32_t bottom = (c[k] * (0x10000 - fx) + d[k] * fx) >> 16;
            // The same blend as InnerBilinear, done on raw bytes without the shift-and-mask steps.
            out[k] = static_cast<uint8_t>(((top * (0x10000 - fy) + bottom * fy) >> 16) & keep[k]);
        }
        x += info.xStep;
    }
}

// Whether every channel of the bilinear masks is absent or one whole byte of an N-byte pixel, no two
// channels sharing a byte.
bool ChannelsAreWholeBytes(const Blitter& blitter, int bytes)
{
    uint32_t seen = 0;
    for (const BlitMask* channel : {&blitter.red, &blitter.green, &blitter.blue, &blitter.alpha})
    {
        // The marker MakeBlitMaskBilinear gives an absent channel.
        if (channel->right >= 32 && channel->mask == 0)
            continue;
        // A byte channel has left 0, a right shift that is a whole byte inside the pixel, and a
        // mask of exactly 0xff at that shift: 0xff00 passes with right 8.
        if (channel->left != 0 || channel->right % 8 != 0 || channel->right >= 8u * static_cast<uint32_t>(bytes) ||
            channel->mask != 0xffu << channel->right || (seen & channel->mask) != 0)
            return false;
        seen |= channel->mask;
    }
    return true;
}

template <int S, int D>
InnerLoop ConversionLoop(bool intensityDestination, bool stretch)
{
    // Each case returns one of four template instances, fixed at compile time for the given sizes.
    if (intensityDestination)
        return stretch ? InnerRemap<S, D, true, true> : InnerRemap<S, D, true, false>;
    return stretch ? InnerRemap<S, D, false, true> : InnerRemap<S, D, false, false>;
}

template <int S>
InnerLoop ConversionLoopForDestination(int destinationBytes, bool intensityDestination, bool stretch)
{
    switch (destinationBytes)
    {
    case 1: return ConversionLoop<S, 1>(intensityDestination, stretch);
    case 2: return ConversionLoop<S, 2>(intensityDestination, stretch);
    case 3: return ConversionLoop<S, 3>(intensityDestination, stretch);
    case 4: return ConversionLoop<S, 4>(intensityDestination, stretch);
    // A size outside 1 to 4 has no loop; the constructor checks sizes before it gets here.
    default: return nullptr;
    }
}

InnerLoop ConversionLoopFor(int sourceBytes, int destinationBytes, bool intensityDestination, bool stretch)
{
    switch (sourceBytes)
    {
    case 1: return ConversionLoopForDestination<1>(destinationBytes, intensityDestination, stretch);
    case 2: return ConversionLoopForDestination<2>(destinationBytes, intensityDestination, stretch);
    case 3: return ConversionLoopForDestination<3>(destinationBytes, intensityDestination, stretch);
    case 4: return ConversionLoopForDestination<4>(destinationBytes, intensityDestination, stretch);
    default: return nullptr;
    }
}

// Indexed directly by byte count; slot 0 stays null, as no format has 0 bytes.
constexpr std::array<InnerLoop, 5> kStretchLoops = {nullptr, InnerStretch<1>, InnerStretch<2>, InnerStretch<3>,
                                                    InnerStretch<4>};
constexpr std::array<InnerLoop, 5> kBilinearColorLoops = {nullptr, InnerBilinear<1, false>, InnerBilinear<2, false>,
                                                          InnerBilinear<3, false>, InnerBilinear<4, false>};
constexpr std::array<InnerLoop, 5> kBilinearByteLoops = {nullptr, InnerBilinearBytes<1>, InnerBilinearBytes<2>,
                                                         InnerBilinearBytes<3>, InnerBilinearBytes<4>};
constexpr std::array<InnerLoop, 5> kBilinearIntensityLoops = {nullptr, InnerBilinear<1, true>, InnerBilinear<2, true>,
                                                              InnerBilinear<3, true>, InnerBilinear<4, true>};

bool HasKitPixelSize(const PixelFormat& format)
{
    return format.GetBytes() >= 1 && format.GetBytes() <= 4;
}

// Each entry holds i scaled by three fixed weights, truncated: for i = 255 they give 29, 149 and
// 76.
constexpr std::array<MonoWeights, 256> MakeMonoTable()
{
    std::array<MonoWeights, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        const float value = static_cast<float>(i);
        table[i].blue = static_cast<uint8_t>(static_cast<unsigned>(value * 0.114F));
        table[i].green = static_cast<uint8_t>(static_cast<unsigned>(value * 0.587F));
        table[i].red = static_cast<uint8_t>(static_cast<unsigned>(value * 0.299F));
        table[i].unused = 0;
    }
    return table;
}

// Built blitters stay until another pair takes their slot.
std::array<std::unique_ptr<Blitter>, kBlitterCacheSize> blitters;
} // namespace

// Built at compile time, so it is ready before any code that runs at start-up.
constinit const std::array<MonoWeights, 256> palmono = MakeMonoTable();

void MakeBlitMask(BlitMask& blitMask, uint32_t sourceMask, uint32_t destinationMask)
{
    // Reset first, so an empty mask leaves a channel with no bits.
    blitMask = BlitMask{};
    if (sourceMask == 0 || destinationMask == 0)
        return;
    // If the destination's top bit sits 3 above the source's, k = 3: left 3, right 0, and mask =
    // destination & (source << 3).
    const int k = HighestBit(destinationMask) - HighestBit(sourceMask);
    blitMask.left = k > 0 ? static_cast<uint32_t>(k) : 0;
    blitMask.right = k > 0 ? 0 : static_cast<uint32_t>(-k);
    blitMask.mask = destinationMask & ((sourceMask >> blitMask.right) << blitMask.left);
}

void MakeBlitMaskBilinear(BlitMask& blitMask, uint32_t mask)
{
    if (mask == 0)
    {
        // Right 32 marks the channel absent for ToWorking, FromWorking and ChannelsAreWholeBytes.
        blitMask = BlitMask{0, 32, 0};
        return;
    }
    // Aligns the channel's top bit with bit 7: a top bit of 4 gives left 3, a top bit of 15 gives
    // right 8, keeping at most the channel's top 8 bits.
    const int h = HighestBit(mask);
    blitMask.left = 7 - h > 0 ? static_cast<uint32_t>(7 - h) : 0;
    blitMask.right = 7 - h > 0 ? 0 : static_cast<uint32_t>(h - 7);
    blitMask.mask = mask & ((0xffu >> blitMask.left) << blitMask.right);
}

Blitter::Blitter(const PixelFormat& destination, const PixelFormat& source, int blitMode, bool useFastLoops)
    : destinationFormat(destination), sourceFormat(source), mode(blitMode)
{
    // A pixel size outside 1 to 4 returns before any channel masks or loop are set.
    if (!HasKitPixelSize(destination) || !HasKitPixelSize(source))
        return;
    const int sourceBytes = source.GetBytes();
    const bool intensitySource = source.IsIntensityAlpha();
    switch (mode)
    {
    // Stretch alone copies whole pixels, so no channel masks are made.
    case kBlitterStretch:
        inner = kStretchLoops[sourceBytes];
        break;
    case kBlitterConvert:
    case kBlitterConvert | kBlitterStretch:
    {
        // An intensity source feeds its intensity to red and green (and sits in the blue slot).
        const uint32_t sourceRed = intensitySource ? source.GetIntensityMask() : source.redMask;
        const uint32_t sourceGreen = intensitySource ? source.GetIntensityMask() : source.greenMask;
        const bool intensityDestination = destination.IsIntensityAlpha();
        // For an intensity destination the colour channels go to 8-bit values and a fourth mask
        // carries the combined value into the destination's intensity bits.
        if (intensityDestination)
        {
            MakeBlitMask(red, sourceRed, 0xff);
            MakeBlitMask(green, sourceGreen, 0xff);
            MakeBlitMask(blue, source.blueMask, 0xff);
            MakeBlitMask(intensity, 0xff, destination.GetIntensityMask());
        }
        else
        {
            MakeBlitMask(red, sourceRed, destination.redMask);
            MakeBlitMask(green, sourceGreen, destination.greenMask);
            MakeBlitMask(blue, source.blueMask, destination.blueMask);
        }
        MakeBlitMask(alpha, source.alphaMask, destination.alphaMask);
        // Without a source alpha the destination's alpha bits are all set.
        alphaFill = source.alphaMask == 0 ? destination.alphaMask : 0;
        inner = ConversionLoopFor(sourceBytes, destination.GetBytes(), intensityDestination,
                                  (mode & kBlitterStretch) != 0);
        break;
    }
    // Bilinear works only together with stretch; bilinear mode alone reaches default and gets no
    // loop.
    case kBlitterStretch | kBlitterBilinear:
        if (intensitySource)
        {
            MakeBlitMaskBilinear(intensity, source.GetIntensityMask());
            MakeBlitMaskBilinear(alpha, source.alphaMask);
            inner = kBilinearIntensityLoops[sourceBytes];
        }
        else
        {
            MakeBlitMaskBilinear(red, source.redMask);
            MakeBlitMaskBilinear(green, source.greenMask);
            MakeBlitMaskBilinear(blue, source.blueMask);
            MakeBlitMaskBilinear(alpha, source.alphaMask);
            // The byte loop is chosen only with fast loops on and channels that fill whole bytes.
            inner = useFastLoops && ChannelsAreWholeBytes(*this, sourceBytes) ? kBilinearByteLoops[sourceBytes]
                                                                              : kBilinearColorLoops[sourceBytes];
        }
        break;
    default:
        break;
    }
    // A standard loop found for the pair and mode replaces whichever loop was picked above.
    if (useFastLoops)
        if (InnerLoop standard = FindStandardLoop(destination, source, mode))
            inner = standard;
}

// Depends only on the channel masks' top bits and the pixel size, so formats differing in lower
// mask bits hash alike.
int HashValue(const PixelFormat& format)
{
    return HighestBit(format.redMask) ^ HighestBit(format.greenMask) ^ HighestBit(format.blueMask) ^
           HighestBit(format.alphaMask) ^ format.GetBytes();
}

const Blitter* GetCachedBlitter(int slot)
{
    // Out-of-range slots, and slots never filled, give null.
    if (slot < 0 || slot >= kBlitterCacheSize)
        return nullptr;
    return blitters[slot].get();
}

const Blitter& AcquireBlitter(const PixelFormat& destination, const PixelFormat& source, int mode)
{
    // The mode's low two bits fill bits 4 and 5 and the hash bits 0 to 3, so slots run from 0 to
    // 63; two pairs with the same slot replace each other.
    const int slot = ((mode & 3) << 4) | ((HashValue(destination) ^ (HashValue(source) << 1)) & 15);
    std::unique_ptr<Blitter>& cached = blitters[slot];
    // A hit must match both formats and the mode exactly; anything else rebuilds the slot, and
    // references to the blitter it held no longer point to a live object.
    if (cached == nullptr || !(cached->sourceFormat == source) || !(cached->destinationFormat == destination) ||
        cached->mode != mode)
        cached = std::make_unique<Blitter>(destination, source, mode);
    return *cached;
}
} // namespace prcore
