/*
 * Creates, fills, configures and deletes OpenGL ES textures for the device. UploadTexture2D walks
 * a mip chain stored back to back. Each kept level that GL cannot take as stored is converted on
 * the CPU into one scratch buffer shared by all levels, and the upload then uses a row of
 * kTextureFormatTable. SetTextureParams binds on unit 0, DeleteTexture clears the device's unit
 * state, and cube, 3D and rectangle uploads create nothing.
 */
#include "Runtime/Graphics/TexturesGLES.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Prefault.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace
{
constexpr const char* kTexturesSource = "Runtime/GfxDevice/opengles/TexturesGLES";
constexpr const char* kDeviceSource = "Runtime/GfxDevice/opengles/GfxDeviceGLES";

// Values of the BGRA8888, PVRTC and anisotropic-filtering extensions.
constexpr int kGLBGRA = 0x80E1;
constexpr int kGLCompressedRGBPVRTC4 = 0x8C00;
constexpr int kGLCompressedRGBPVRTC2 = 0x8C01;
constexpr int kGLCompressedRGBAPVRTC4 = 0x8C02;
constexpr int kGLCompressedRGBAPVRTC2 = 0x8C03;
constexpr GLenum kGLTextureMaxAnisotropy = 0x84FE;
constexpr int kNoGL = -1;
constexpr int kDefaultMaxTextureSize = 1024;

// BGRA uploads name the BGRA internal format, as the BGRA8888 extension requires; the float
// format has no GL form and is refused like formats 8 and 9.
constexpr TextureFormatGLES kTextureFormatTable[] = {
    {0, 0, 0, 0},                                                     // 0
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, kTexFormatAlpha8},         // 1 Alpha8
    {kGLBGRA, kGLBGRA, GL_UNSIGNED_BYTE, kTexFormatRGBA32},           // 2 ARGB4444, widened
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, kTexFormatRGB24},              // 3 RGB24
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, kTexFormatRGBA32},           // 4 RGBA32
    {kGLBGRA, kGLBGRA, GL_UNSIGNED_BYTE, kTexFormatRGBA32},           // 5 ARGB32, reordered
    {kNoGL, 0, 0, kTexFormatRGBAFloat},                               // 6 four floats
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kTexFormatRGBA32},      // 7 RGB565
    {kNoGL, GL_RGB, GL_UNSIGNED_BYTE, kTexFormatRGB24},               // 8
    {kNoGL, GL_ALPHA, GL_UNSIGNED_SHORT, kTexFormatAlpha16},          // 9
    {kNoGL, kNoGL, kNoGL, kTexFormatDXT1},                            // 10
    {kNoGL, kNoGL, kNoGL, kTexFormatDXT3},                            // 11
    {kNoGL, kNoGL, kNoGL, kTexFormatDXT5},                            // 12
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, // 13-29
    {kGLCompressedRGBPVRTC2, kGLCompressedRGBPVRTC2, kNoGL, kTexFormatPVRTC_RGB2},   // 30
    {kGLCompressedRGBAPVRTC2, kGLCompressedRGBAPVRTC2, kNoGL, kTexFormatPVRTC_RGBA2}, // 31
    {kGLCompressedRGBPVRTC4, kGLCompressedRGBPVRTC4, kNoGL, kTexFormatPVRTC_RGB4},   // 32
    {kGLCompressedRGBAPVRTC4, kGLCompressedRGBAPVRTC4, kNoGL, kTexFormatPVRTC_RGBA4}, // 33
};
constexpr TextureFormat kTextureFormatTableSize = sizeof(kTextureFormatTable) / sizeof(kTextureFormatTable[0]);
// The assert pins the table to one row per value up to the last PVRTC format, so
// GetTextureFormatGLES can index it directly by the format value.
static_assert(kTextureFormatTableSize == 34);

// Indexed by TextureWrapMode. Entries beyond clamp hold kNoGL; SetTextureParams reports them and
// falls back to clamp-to-edge.
constexpr GLint kGLESWrapModes[6] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, kNoGL, kNoGL, kNoGL};
// Indexed by TextureFilterMode and used only for textures with mipmaps; only trilinear blends
// between mip levels.
constexpr GLint kGLESMinFilters[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};

// Reads the GL extension string on each call and compares whole space-separated tokens, so a name
// that is only a prefix of a listed extension does not match. A null string means no extensions.
bool HasGLExtension(const GLFunctions& gl, std::string_view name)
{
    const GLubyte* extensions = gl.glGetString(GL_EXTENSIONS);
    if (extensions == nullptr)
        return false;
    std::string_view list(reinterpret_cast<const char*>(extensions));
    while (!list.empty())
    {
        const size_t end = list.find(' ');
        if (list.substr(0, end) == name)
            return true;
        // The last token has no trailing space. Without this break, npos + 1 would wrap to 0 and
        // the loop would never advance.
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

int MaxTextureSize()
{
    // Falls back to 1024 pixels when the caps report no positive maximum.
    return gGraphicsCaps.maxTextureSize > 0 ? gGraphicsCaps.maxTextureSize : kDefaultMaxTextureSize;
}

// Scratch pixels of one upload: allocated once, by the first (largest) level that needs them, and not
// cleared, since every level written there is written whole before it is read.
struct ScratchPixels
{
    std::unique_ptr<uint8_t[]> pixels;
    size_t size = 0;
};

// Grows the buffer only when a request exceeds it, so later, smaller levels reuse the first
// allocation. A growth drops the old contents, and the new memory is left uninitialised and
// prefaulted.
uint8_t* Scratch(ScratchPixels& scratch, size_t bytes)
{
    if (scratch.size < bytes)
    {
        scratch.pixels = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        scratch.size = bytes;
        PrefaultForWriting(scratch.pixels.get(), bytes);
    }
    return scratch.pixels.get();
}

// DXT level decoded into whole blocks, then packed to width x height RGBA pixels.
const uint8_t* DecodeDXTLevel(TextureFormat format, const uint8_t* source, int width, int height,
                              ScratchPixels& scratch)
{
    printf_console("decompressing DXT\n");
    // Rows hold whole blocks, so sizes that are not multiples of 4 stay inside the scratch image.
    const int rowPixels = std::max((width + 3) / 4 * 4, 4);
    const int rows = std::max((height + 3) / 4 * 4, 4);
    uint8_t* pixels = Scratch(scratch, static_cast<size_t>(rowPixels) * rows * 4);
    DecompressNativeTextureFormat(format, width, height, reinterpret_cast<const uint32_t*>(source), rowPixels, rows,
                                  reinterpret_cast<uint32_t*>(pixels));
    // Compacts rows in place from the block stride to width pixels. Row 0 is already placed, and
    // each destination ends at or before the start of any row not yet moved, so walking the rows
    // upward loses nothing.
    if (rowPixels != width)
        for (int row = 1; row < height; ++row)
            std::memmove(pixels + static_cast<size_t>(row) * width * 4,
                         pixels + static_cast<size_t>(row) * rowPixels * 4, static_cast<size_t>(width) * 4);
    return pixels;
}

const uint8_t* ReorderARGB32(const uint8_t* source, int width, int height, ScratchPixels& scratch)
{
    const size_t count = static_cast<size_t>(width) * height;
    uint8_t* pixels = Scratch(scratch, count * 4);
    // A, R, G, B becomes B, G, R, A: each pixel's four bytes in reverse order.
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t pixel = 0;
        std::memcpy(&pixel, source + i * 4, 4);
        // Swapping the loaded word reverses the four bytes in memory whatever the host's byte
        // order, because the same order is used for loading and storing.
        pixel = __builtin_bswap32(pixel);
        std::memcpy(pixels + i * 4, &pixel, 4);
    }
    return pixels;
}

const uint8_t* WidenARGB4444(const uint8_t* source, int width, int height, ScratchPixels& scratch)
{
    const size_t count = static_cast<size_t>(width) * height;
    uint8_t* pixels = Scratch(scratch, count * 4);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t low = source[i * 2];      // G, B
        const uint8_t high = source[i * 2 + 1]; // A, R
        uint8_t* out = pixels + i * 4;          // B, G, R, A, each value in the high half of its byte
        // Each nibble lands in the high half of its byte, so 4-bit values scale by 16. The pixel
        // value 0xF8A3 becomes bytes 0x30, 0xA0, 0x80, 0xF0, and full intensity 0xF gives 0xF0
        // rather than 0xFF.
        out[0] = static_cast<uint8_t>(low << 4);
        out[1] = static_cast<uint8_t>(low & 0xf0);
        out[2] = static_cast<uint8_t>(high << 4);
        out[3] = static_cast<uint8_t>(high & 0xf0);
    }
    return pixels;
}
} // namespace

const TextureFormatGLES& GetTextureFormatGLES(TextureFormat format)
{
    // Out-of-range values read the all-zero row 0, as do the unused values 13 to 29.
    return kTextureFormatTable[format < kTextureFormatTableSize ? format : 0];
}

void GetCompressedTextureFormat(TextureFormat format, int width, int height, int* internalFormat, int* byteSize)
{
    *internalFormat = GetTextureFormatGLES(format).internalFormat;
    // PVRTC counts a minimum area: 4-bit formats at least 8x8 pixels at 4 bits each, 2-bit formats
    // at least 16x8 at 2 bits. Example: 4-bit 4x4 gives 8*8*4 = 256 bits, which is 32 bytes.
    const bool fourBits = format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4;
    // The product is formed in 64 bits so that large sizes do not overflow, and adding 7 rounds up
    // to whole bytes.
    const int64_t bits = fourBits ? int64_t{std::max(width, 8)} * std::max(height, 8) * 4
                                  : int64_t{std::max(width, 16)} * std::max(height, 8) * 2;
    *byteSize = static_cast<int>((bits + 7) / 8);
}

void UploadTexture2D(GfxDevice& device, unsigned texture, TextureDimension dimension, const uint8_t* data, int width,
                     int height, TextureFormat format, int mipCount, bool, int skipLevels)
{
    if (dimension != kTexDim2D)
    {
        DebugStringToFile("Incorrect texture dimension!", 0, kTexturesSource, 123, kLogModeError);
        return;
    }
    const int maxSize = MaxTextureSize();
    // The check is made on the full top level, before any levels are skipped.
    if (width > maxSize || height > maxSize)
    {
        DebugStringToFile("Texture is too big!", 0, kTexturesSource, 129, kLogModeError);
        return;
    }

    const GLFunctions& gl = GetGLFunctions();
    const bool dxt = IsDXTTextureFormat(format);
    const bool pvrtc = IsPVRTCTextureFormat(format);
    // Without the PVRTC extension the levels are decoded here and go up as RGBA.
    const bool pvrtcInSoftware = pvrtc && !HasGLExtension(gl, "GL_IMG_texture_compression_pvrtc");
    // Converted levels all use the RGBA32 row. Every other format uses its own row, which for
    // ARGB32 and ARGB4444 names the BGRA layout that their conversions produce.
    const TextureFormatGLES& row = GetTextureFormatGLES(dxt || pvrtcInSoftware ? kTexFormatRGBA32 : format);

    // Keeps at least the last level and never goes negative: mipCount 5 with skipLevels 10 uploads
    // only level 4, and skipLevels -2 skips nothing.
    const int skip = std::max(std::min(mipCount - 1, skipLevels), 0);
    device.SetTexture(0, texture, kTexDim2D, false);
    // Byte alignment lets tightly packed rows, such as RGB24 rows of odd width, be read without GL
    // expecting padding to 4 bytes.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    ScratchPixels scratch;
    const uint8_t* source = data;
    int w = width;
    int h = height;
    for (int level = 0; level < mipCount; ++level)
    {
        // The size is taken in the stored format, so source steps through the packed chain even
        // for levels that are skipped or converted.
        const int64_t levelBytes = CalculateImageSize(w, h, format);
        if (level >= skip)
        {
            // The first kept level becomes GL level 0.
            const GLint glLevel = level - skip;
            // A null chain or an empty level skips conversion, and the GL call then receives null
            // pixels.
            const bool hasPixels = source != nullptr && w > 0 && h > 0;
            const uint8_t* pixels = source;
            if (hasPixels && dxt)
                pixels = DecodeDXTLevel(format, source, w, h, scratch);
            else if (hasPixels && format == kTexFormatARGB32)
                pixels = ReorderARGB32(source, w, h, scratch);
            else if (hasPixels && format == kTexFormatARGB4444)
                pixels = WidenARGB4444(source, w, h, scratch);
            else if (hasPixels && pvrtcInSoftware)
            {
                uint8_t* decoded = Scratch(scratch, static_cast<size_t>(w) * h * 4);
                if (!DecompressNativeTextureFormat(format, w, h, reinterpret_cast<const uint32_t*>(source), w, h,
                                                   reinterpret_cast<uint32_t*>(decoded)))
                {
                    DebugStringToFile("PVRTC texture size is not a power of two!", 0, kTexturesSource, 170,
                                      kLogModeError);
                    // Levels uploaded before this one stay on the texture; no later level is
                    // uploaded.
                    return;
                }
                pixels = decoded;
            }

            // Hardware PVRTC needs a byte size, which is computed from the level's dimensions.
            if (pvrtc && !pvrtcInSoftware)
            {
                int internalFormat = 0;
                int byteSize = 0;
                GetCompressedTextureFormat(format, w, h, &internalFormat, &byteSize);
                gl.glCompressedTexImage2D(GL_TEXTURE_2D, glLevel, static_cast<GLenum>(internalFormat), w, h, 0,
                                          byteSize, pixels);
            }
            else if (row.internalFormat == kNoGL)
            {
                DebugStringToFile("Format not supported!", 0, kTexturesSource, 187, kLogModeError);
                return;
            }
            else
            {
                gl.glTexImage2D(GL_TEXTURE_2D, glLevel, row.internalFormat, w, h, 0, static_cast<GLenum>(row.format),
                                static_cast<GLenum>(row.type), pixels);
            }
        }
        // Advances only for a real chain, so no pointer arithmetic is done on null.
        if (source != nullptr)
            source += levelBytes;
        // Halving rounds down and stops at 1: a 5x3 top level gives 2x1, then 1x1.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}

// Only reports the error; no texture is bound or given storage.
void UploadTextureCube(GfxDevice&, unsigned, const uint8_t*, int, int, TextureFormat, int, bool, int)
{
    DebugStringToFile("Cube textures are not supported by OpenGLES!", 0, kDeviceSource, 402, kLogModeError);
}

void UploadTexture3D(GfxDevice&, unsigned, const uint8_t*, int, int, int, TextureFormat, int, bool, int)
{
    DebugStringToFile("3D textures are not supported by OpenGLES!", 0, kDeviceSource, 407, kLogModeError);
}

void UploadTextureRect(GfxDevice&, unsigned, const uint8_t*, int, int, TextureFormat, bool)
{
}

bool IsTextureCreated(GfxDevice&, unsigned texture)
{
    // Asks GL directly and ignores the device; a name that is not yet bound or is already deleted
    // yields false.
    return GetGLFunctions().glIsTexture(texture) == GL_TRUE;
}

void DeleteTexture(GfxDevice& device, unsigned texture)
{
    const GLuint name = texture;
    GetGLFunctions().glDeleteTextures(1, &name);
    // Every unit whose state still names the deleted texture is invalidated, so the device no
    // longer refers to a name that GL may hand out again.
    for (int unit = 0; unit < kMaxSupportedTextureUnits; ++unit)
        if (device.GetTextureUnitState(unit).texture == texture)
        {
            device.GetTextureUnitState(unit).Invalidate();
            // The unit's texture matrix and tex-gen went with the cache: the stage applied last must
            // set them again.
            device.GetTextureUnitSlot(unit) = DeviceSlot{};
        }
}

void SetTextureParams(GfxDevice& device, unsigned texture, TextureDimension dimension, TextureFilterMode filter,
                      TextureWrapMode wrap, int aniso, bool hasMipMap)
{
    const GLFunctions& gl = GetGLFunctions();
    device.SetTexture(0, texture, dimension, false);
    // Anisotropy is set only when the caps report support for it, and it is capped at the device's
    // maximum level.
    if (gGraphicsCaps.hasAnisoFilter)
        gl.glTexParameteri(GL_TEXTURE_2D, kGLTextureMaxAnisotropy, std::min(aniso, gGraphicsCaps.maxAnisoLevel));

    // Values outside the table, and table entries with no GL mode, are reported and replaced by
    // clamp-to-edge: wrap 3 yields clamp.
    GLint wrapMode = wrap >= 0 && wrap < 6 ? kGLESWrapModes[wrap] : kNoGL;
    if (wrapMode == kNoGL)
    {
        DebugStringToFile("Wrap mode not supported by OpenGLES!", 0, kDeviceSource, 512, kLogModeError);
        wrapMode = GL_CLAMP_TO_EDGE;
    }
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);

    // An unknown filter becomes bilinear. Trilinear without mipmaps also drops to bilinear,
    // because its min filter samples between mip levels.
    if (filter < kTexFilterNearest || filter > kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    const bool point = filter == kTexFilterNearest;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    // Without mipmaps the min filter must be a non-mipmap one, or GL ES treats the texture as
    // incomplete; with mipmaps kGLESMinFilters picks the filter by mode.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                       hasMipMap ? kGLESMinFilters[filter] : (point ? GL_NEAREST : GL_LINEAR));
}
