/*
 * Dispatches one compressed image to the DXT or PVRTC decoder chosen by its format. The DXT calls
 * report success unconditionally, while the PVRTC calls pass on their decoder's result.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Graphics/DXTDecompression.h"
#include "Runtime/Graphics/PVRTCDecompression.h"

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
                                   int destinationWidth, int, uint32_t* destination)
{
    if (width <= 0 || height <= 0)
        return false;
    // Block counts round up so that partial edge blocks are still decoded: a 5x3 image is 2x1
    // blocks.
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    const auto* blocks = reinterpret_cast<const AMTC_BLOCK_STRUCT*>(source);
    auto* bytes = reinterpret_cast<uint8_t*>(destination);
    switch (format)
    {
    case kTexFormatDXT1: DecompressDXT1(blocksX, blocksY, destinationWidth, source, destination); return true;
    case kTexFormatDXT3: DecompressDXT3(blocksX, blocksY, destinationWidth, source, destination); return true;
    case kTexFormatDXT5: DecompressDXT5(blocksX, blocksY, destinationWidth, source, destination); return true;
    case kTexFormatPVRTC_RGB2:
    // The boolean selects the 2-bit-per-pixel PVRTC variants; the 4-bit ones pass false.
    case kTexFormatPVRTC_RGBA2: return Decompress(blocks, true, width, height, bytes);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return Decompress(blocks, false, width, height, bytes);
    default: return false;
    }
}
