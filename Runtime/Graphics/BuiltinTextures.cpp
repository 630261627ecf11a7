/*
 * Builds the built-in textures once, fills their pixels from small generator functions, and either
 * publishes them under global shader property names or keeps them in file-level slots for the
 * getters. Each texture is created by MakeTexture, which records it in gBuilt. A Build* helper
 * then writes its texels and calls UpdateImageDataDontTouchMipmap. GenerateBuiltinTextures
 * registers ReleaseBuiltinTextures with the device; that callback deletes the device copies and
 * clears gOnDevice, so the next GenerateBuiltinTextures call reloads the same objects instead of
 * building new ones. Which textures exist depends on gGraphicsCaps at the first call, and until
 * then the getters return null or 0.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TexturesGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace builtintex
{
namespace
{
// Hide flags given to every texture that MakeTexture creates.
const int kHideFlagsBuiltin = 13;

// Device texture names of the default textures, indexed by TextureDimension; slots for dimensions
// that were not built stay 0, and GetDefaultTexture returns that 0 as is.
unsigned gDefaultTextures[7] = {};
PPtr<Texture2D> gWhiteTex;
// Indexed by FalloffTextureType; the kFalloff3D slot stays empty unless the device has 3-D
// textures.
PPtr<Texture2D> gFalloffTex[3];
// Indexed by SpotFalloffTextureType.
PPtr<Texture2D> gSpotFalloffTex[2];
Texture2D* gSpecFalloff = nullptr;
Cubemap* gCubeNormalizeTex = nullptr;
// Set on the first GenerateBuiltinTextures call; from then on every call takes the reload branch.
bool gGenerated = false;
// Every texture made here; their pixels go to each device in turn, under the same names.
std::vector<PPtr<Texture2D>> gBuilt;
// Whether the textures are on the current device: a released device takes them with it.
bool gOnDevice = false;

// Halves round away from zero.
int Round(float value)
{
    // Example: 2.5 becomes 3.0 and the cast gives 3; -2.5 becomes -3.0 and gives -3.
    return static_cast<int>(value > 0.0F ? value + 0.5F : value - 0.5F);
}

// Byte layout of one kTexFormatRGBA32 texel as the generators write it.
struct RGBA
{
    uint8_t r, g, b, a;
};

// The generator writes pixel (x, y) of a width x height texture at the address; rows bottom-up.
template <class Texel, class Generator>
void GenerateTexture(Texture2D& texture, Generator generator)
{
    ImageReference image;
    // Without a writable image the texture is left unfilled, but the caller still updates and
    // returns it.
    if (!texture.GetWriteImageReference(&image, 0, 0))
        return;
    // The texel count comes from the GL size, and the generator receives these values as width and
    // height.
    const int width = texture.GetGLWidth();
    const int height = texture.GetGLHeight();
    // Texel must match the format's bytes per pixel (uint8_t for Alpha8, RGBA for RGBA32) so that
    // the walk covers the image exactly.
    auto* texel = reinterpret_cast<Texel*>(image.GetImageData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            generator(texel++, x, y, width, height);
}

// images is the image count passed to InitTexture: depth slices for 3-D, six for cube maps.
template <class TextureType>
TextureType* MakeTexture(int width, int height, TextureFormat format, int images)
{
    auto* texture = static_cast<TextureType*>(Object::Produce(TextureType::GetClassIDStatic(), 0, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kHideFlagsBuiltin);
    texture->InitTexture(width, height, format, false, images);
    // This registration is how ReleaseBuiltinTextures and the reload path find every texture,
    // whichever helper built it.
    gBuilt.push_back(texture);
    return texture;
}

// TextureType lets the same path build a TextureRect, as the default rectangle texture does.
template <class Texel, class Generator, class TextureType = Texture2D>
TextureType* BuildTexture(int width, int height, TextureFormat format, Generator generator)
{
    TextureType* texture = MakeTexture<TextureType>(width, height, format, 1);
    GenerateTexture<Texel>(*texture, generator);
    // The textures are made without mipmaps, so only the base level is pushed.
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// The generator writes texel (x, y, z); slices are the texture's images, one after another.
template <class Texel, class Generator>
Texture3D* Build3DTexture(int width, int height, int depth, TextureFormat format, Generator generator)
{
    // Texture3D keeps its depth as the image count, so all slices lie in one source buffer, filled
    // in z, y, x order.
    Texture3D* texture = MakeTexture<Texture3D>(width, height, format, depth);
    auto* texel = reinterpret_cast<Texel*>(texture->GetSourceRepresentation().data);
    // With no data the filling is skipped, but the texture is still updated and returned.
    if (texel != nullptr)
        for (int z = 0; z < depth; ++z)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    generator(texel++, x, y, z, width, height, depth);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// The generator gets the direction through each texel of each face (not normalised).
template <class Texel, class Generator>
Cubemap* BuildCubeTexture(int size, TextureFormat format, Generator generator)
{
    Cubemap* texture = MakeTexture<Cubemap>(size, size, format, 6);
    auto* texel = reinterpret_cast<Texel*>(texture->GetSourceRepresentation().data);
    if (texel != nullptr)
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // s and t run from -1 at the first texel to 1 - 2/size at the last; with size
                    // 1 both are -1.
                    const float s = 2.0F * static_cast<float>(x) / static_cast<float>(size) - 1.0F;
                    const float t = 2.0F * static_cast<float>(y) / static_cast<float>(size) - 1.0F;
                    // Face order is +X, -X, +Y, -Y, +Z, -Z; for example, face 0 at s = t = 0 gives
                    // (1, 0, 0).
                    const Vector3f directions[6] = {Vector3f(1, -t, -s), Vector3f(-1, -t, s), Vector3f(s, 1, t),
                                                    Vector3f(s, -1, -t), Vector3f(s, -t, 1), Vector3f(-s, -t, -1)};
                    generator(texel++, directions[face]);
                }
    texture->UpdateImageDataDontTouchMipmap();
    // ApplySettings sends the clamp mode to the device texture.
    texture->SetWrapMode(kTexWrapClamp);
    texture->ApplySettings();
    return texture;
}

// Each setter applies the settings to the device texture.
void Clamp(Texture2D& texture)
{
    texture.SetWrapMode(kTexWrapClamp);
}

void Point(Texture2D& texture)
{
    // Nearest filtering keeps the per-texel codes of the rainbow textures from being blended.
    texture.SetFilterMode(kTexFilterNearest);
}

Texture2D* BuildSolid(int width, int height, RGBA color)
{
    return BuildTexture<RGBA>(width, height, kTexFormatRGBA32, [color](RGBA* texel, int, int, int, int) { *texel = color; });
}

// The texture becomes a texture property of global sheet 0; returns its environment.
Brisol::TexEnv* Publish(const char* name, Texture2D* texture)
{
    // With no global sheet nothing is published and callers get null, so the lightmap mode is not
    // set.
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    return globals != nullptr ? globals->SetTexture(Brisol::FastPropertyName(name), texture) : nullptr;
}

// Row y raises x / (width - 1) to an exponent running from 0.5 at the bottom row to 64.5 at the
// top. Example for 128x64: x = 63, y = 0 gives 0.496^0.5 = 0.704, stored as 180; the last column
// is 255 in every row.
void SpecularFalloff(uint8_t* texel, int x, int y, int width, int height)
{
    const float base = static_cast<float>(x) / static_cast<float>(width - 1);
    const float exponent = 0.5F + 64.0F * static_cast<float>(y) / static_cast<float>(height - 1);
    *texel = static_cast<uint8_t>(Round(255.0F * std::pow(base, exponent)));
}

// Squaring pow(1 - d, 0.5) gives back 1 - d, so every row is a linear tent: 255 at the centre and
// 0 at x = 0. Example for width 64: x = 16 gives 127.5, rounded to 128; x = 63 gives 8.
void Falloff1D(uint8_t* texel, int x, int, int width, int)
{
    const int half = width / 2;
    const float p = std::pow(1.0F - static_cast<float>(std::abs(x - half)) / static_cast<float>(half), 0.5F);
    *texel = static_cast<uint8_t>(Round(p * p * 255.0F));
}

// Stores 255 times one minus the squared normalised distance from the centre, with 0 outside the
// inscribed circle. Example for 64x64: (48, 32) has dx = 0.5, so 255 * 0.75 = 191.25 gives 191.
void Falloff2D(uint8_t* texel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const float dx = static_cast<float>(x - halfWidth) / static_cast<float>(halfWidth);
    const float dy = static_cast<float>(y - halfHeight) / static_cast<float>(halfHeight);
    const float squared = std::min(dx * dx + dy * dy, 1.0F);
    *texel = static_cast<uint8_t>(Round(255.0F * (1.0F - squared)));
}

// The packed unit direction of each texel of the six faces, from a table of one face's directions.
Cubemap* BuildNormalizerCube()
{
    // Directions are encoded once for a single face into a kSize x kSize table, then mapped onto
    // each face by swapping and flipping components.
    const int kSize = 256;
    struct Entry
    {
        uint8_t u, v, o;
    };
    // Maps -1..1 to a byte: -1 gives 0, 0 gives 128 and 1 gives 255.
    auto encode = [](float c) { return static_cast<uint8_t>(static_cast<int>(0.5F + 255.0F * (0.5F + 0.5F * c))); };
    std::vector<Entry> table(static_cast<size_t>(kSize) * kSize);
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i)
        {
            // u and v step by 1/128, from -1 at index 0 to 127/128 at index 255; the entry at
            // index 128, 128 is (128, 128, 255).
            const float u = -1.0F + static_cast<float>(i) / 128.0F;
            const float v = -1.0F + static_cast<float>(j) / 128.0F;
            const float length = std::sqrt(u * u + v * v + 1.0F);
            table[static_cast<size_t>(j) * kSize + i] = {encode(u / length), encode(v / length), encode(1.0F / length)};
        }
    // RGB24 uses three bytes per texel, hence the stride of 3 below.
    Cubemap* texture = MakeTexture<Cubemap>(kSize, kSize, kTexFormatRGB24, 6);
    uint8_t* texel = texture->GetSourceRepresentation().data;
    if (texel != nullptr)
        for (int face = 0; face < 6; ++face)
            for (int j = 0; j < kSize; ++j)
                for (int i = 0; i < kSize; ++i, texel += 3)
                {
                    const Entry& e = table[static_cast<size_t>(j) * kSize + i];
                    const uint8_t U = e.u, V = e.v, O = e.o;
                    // Subtracting a byte from 255 negates its component, and the face order
                    // matches BuildCubeTexture. Example: the centre entry becomes (255, 127, 127)
                    // on face 0 (+X) and (127, 127, 0) on face 5 (-Z).
                    const uint8_t faces[6][3] = {{O, uint8_t(255 - V), uint8_t(255 - U)},
                                                 {uint8_t(255 - O), uint8_t(255 - V), U},
                                                 {U, O, V},
                                                 {U, uint8_t(255 - O), uint8_t(255 - V)},
                                                 {U, uint8_t(255 - V), O},
                                                 {uint8_t(255 - U), uint8_t(255 - V), uint8_t(255 - O)}};
                    std::copy(faces[face], faces[face] + 3, texel);
                }
    texture->UpdateImageDataDontTouchMipmap();
    texture->SetWrapMode(kTexWrapClamp);
    texture->ApplySettings();
    return texture;
}

// The value falls from 255 near the start to 0 at the last texel, and texel 0 is forced to 0.
// Example for width 64: x = 1 gives 251, x = 32 gives 255 - 129 = 126.
void SpotFalloff(uint8_t* texel, int x, int, int width, int)
{
    *texel = x == 0 ? 0 : static_cast<uint8_t>(255 - static_cast<int>(255.0F * static_cast<float>(x) / static_cast<float>(width - 1)));
}

// Texel 0 is 0 and every other texel is 255.
void SpotFalloffWithoutDistance(uint8_t* texel, int x, int, int, int)
{
    *texel = x == 0 ? 0 : 255;
}

// Deletes only the device copies; the objects and their pixels stay in gBuilt for the next upload.
void ReleaseBuiltinTextures(GfxDevice& device)
{
    // Returns early when the textures were never uploaded or have already been released.
    if (!gOnDevice)
        return;
    for (const PPtr<Texture2D>& built : gBuilt)
        if (const Texture2D* texture = built)
        {
            // Device names are instance IDs; the unscaled name is deleted as well when it differs.
            DeleteTexture(device, static_cast<unsigned>(texture->GetInstanceID()));
            if (texture->GetUnscaledGLTextureName() != static_cast<unsigned>(texture->GetInstanceID()))
                DeleteTexture(device, texture->GetUnscaledGLTextureName());
        }
    // This makes the next GenerateBuiltinTextures call reload the textures onto the new device.
    gOnDevice = false;
}
} // namespace

float FallOff3D(int x, int y, int z, int width, int height, int depth)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const int halfDepth = depth / 2;
    // Texel centres are measured from the middle and divided by half + 1. Example for 64: x = 0
    // gives -31.5 / 33 = -0.95.
    const float dx = (static_cast<float>(x) + 0.5F - static_cast<float>(halfWidth)) / static_cast<float>(halfWidth + 1);
    const float dy = (static_cast<float>(y) + 0.5F - static_cast<float>(halfHeight)) / static_cast<float>(halfHeight + 1);
    const float dz = (static_cast<float>(z) + 0.5F - static_cast<float>(halfDepth)) / static_cast<float>(halfDepth + 1);
    const float squared = dx * dx + dy * dy + dz * dz;
    // The quadratic attenuation factor of a light of range 1: 25 / range^2.
    const float quadratic = 25.0F;
    const float r = std::sqrt(squared);
    // Gives 1 at the centre and 1/17 = 0.059 at r = 0.8.
    const float attenuation = 1.0F / (1.0F + r * (r * quadratic));
    // Inside radius 0.8 the attenuation is returned unchanged, and the border test is reached only
    // beyond that radius.
    if (squared < 0.64F)
        return attenuation;
    const bool onBorder = x == 0 || y == 0 || z == 0 || x == 2 * halfWidth - 1 || y == 2 * halfHeight - 1 ||
                          z == 2 * halfDepth - 1;
    if (squared > 1.0F || onBorder)
        return 0.0F;
    // Fades linearly to 0 between squared 0.64 and 1. Example: squared 0.82 gives 1 / 21.5 = 0.047
    // times 0.5, which is 0.023.
    return attenuation * (1.0F - (squared - 0.64F) / 0.36F);
}

void GenerateBuiltinTextures()
{
    if (gGenerated)
    {
        // Made for an earlier device: the same textures are uploaded to this one.
        if (!gOnDevice && GetGfxDevice() != nullptr)
        {
            for (const PPtr<Texture2D>& built : gBuilt)
                if (Texture2D* texture = built)
                    texture->Reload();
            gOnDevice = true;
        }
        return;
    }
    gGenerated = true;
    // Textures built while there is no device count as not on a device, so the first call after a
    // device exists reloads them.
    gOnDevice = GetGfxDevice() != nullptr;
    // Registered once, on the first call only.
    RegisterGfxDeviceReleaseCallback(&ReleaseBuiltinTextures);

    // Without cube maps no normalizer is built and _CubeNormalize stays unset.
    if (gGraphicsCaps.hasCubeMaps)
    {
        gCubeNormalizeTex = BuildNormalizerCube();
        if (Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet))
            if (Brisol::TexEnv* texEnv = globals->SetTexture(Brisol::FastPropertyName("_CubeNormalize"), gCubeNormalizeTex))
                texEnv->SetTexGen(kTexGenCubeNormal);
    }

    // 128 x 64 Alpha8, with one byte per texel, hence uint8_t.
    Texture2D* specular = BuildTexture<uint8_t>(128, 64, kTexFormatAlpha8, SpecularFalloff);
    Clamp(*specular);
    Publish("_SpecFalloff", specular);
    gSpecFalloff = specular;

    Publish("bump", BuildSolid(4, 4, {127, 127, 255, 0}));
    Texture2D* white = BuildSolid(4, 4, {255, 255, 255, 255});
    Publish("white", white);
    gWhiteTex = white;

    Texture2D* black = BuildSolid(4, 4, {0, 0, 0, 0});
    Publish("black", black);
    // The lightmap property shows the current lightmap instead of its texture.
    if (Brisol::TexEnv* lightmap = Publish("lightmap", black))
        lightmap->SetLightmapMode(true);

    Publish("red", BuildSolid(4, 4, {255, 0, 0, 0}));
    // One texture is published under both spellings, as is the greyscale ramp.
    Texture2D* gray = BuildSolid(4, 4, {127, 127, 127, 127});
    Publish("gray", gray);
    Publish("grey", gray);

    // In the 256 x 2 ramp, texel x has all four channels equal to x.
    Texture2D* ramp = BuildTexture<RGBA>(256, 2, kTexFormatRGBA32, [](RGBA* texel, int x, int, int, int) {
        const auto value = static_cast<uint8_t>(x);
        *texel = {value, value, value, value};
    });
    Clamp(*ramp);
    Publish("greyscaleRamp", ramp);
    Publish("grayscaleRamp", ramp);

    // Each of the 1024 texels gets a distinct pair: red is x % 32 and green is x / 32, so x = 100
    // gives (4, 3); RainbowBA puts the same pair in blue and alpha.
    Texture2D* rainbowRG = BuildTexture<RGBA>(1024, 1, kTexFormatRGBA32, [](RGBA* texel, int x, int, int, int) {
        *texel = {static_cast<uint8_t>(x % 32), static_cast<uint8_t>(x / 32), 0, 0};
    });
    Point(*rainbowRG);
    Publish("RainbowRG", rainbowRG);
    Texture2D* rainbowBA = BuildTexture<RGBA>(1024, 1, kTexFormatRGBA32, [](RGBA* texel, int x, int, int, int) {
        *texel = {0, 0, static_cast<uint8_t>(x % 32), static_cast<uint8_t>(x / 32)};
    });
    Point(*rainbowBA);
    Publish("RainbowBA", rainbowBA);

    Texture2D* falloff1D = BuildTexture<uint8_t>(64, 16, kTexFormatAlpha8, Falloff1D);
    Clamp(*falloff1D);
    gFalloffTex[kFalloff1D] = falloff1D;
    Texture2D* falloff2D = BuildTexture<uint8_t>(64, 64, kTexFormatAlpha8, Falloff2D);
    Clamp(*falloff2D);
    gFalloffTex[kFalloff2D] = falloff2D;
    // Without 3-D textures the kFalloff3D slot stays empty and GetFalloffTexture returns null for
    // it.
    if (gGraphicsCaps.has3DTextures)
    {
        Texture3D* falloff3D = nullptr;
        // With fragment programs the volume is 64^3 at 16 bits (512 KiB); otherwise it is 32^3 at
        // 8 bits (32 KiB).
        if (gGraphicsCaps.hasFragmentPrograms)
            falloff3D = Build3DTexture<uint16_t>(64, 64, 64, kTexFormatAlpha16, [](uint16_t* texel, int x, int y, int z, int w, int h, int d) {
                *texel = static_cast<uint16_t>(Round(FallOff3D(x, y, z, w, h, d) * 65535.0F));
            });
        else
            falloff3D = Build3DTexture<uint8_t>(32, 32, 32, kTexFormatAlpha8, [](uint8_t* texel, int x, int y, int z, int w, int h, int d) {
                *texel = static_cast<uint8_t>(Round(FallOff3D(x, y, z, w, h, d) * 255.0F));
            });
        Clamp(*falloff3D);
        gFalloffTex[kFalloff3D] = falloff3D;
    }

    // All rows are the same, since both spot generators ignore y.
    Texture2D* spot = BuildTexture<uint8_t>(64, 8, kTexFormatAlpha8, SpotFalloff);
    Clamp(*spot);
    gSpotFalloffTex[kSpotFalloffWithDistance] = spot;
    Texture2D* spotWithoutDistance = BuildTexture<uint8_t>(64, 8, kTexFormatAlpha8, SpotFalloffWithoutDistance);
    Clamp(*spotWithoutDistance);
    gSpotFalloffTex[kSpotFalloffWithoutDistance] = spotWithoutDistance;

    // The same object as gFalloffTex[kFalloff2D].
    Publish("_2DFalloff", falloff2D);

    Texture2D* default2D = BuildSolid(16, 16, {128, 128, 128, 128});
    // The instance ID is also the device texture name, as ReleaseBuiltinTextures relies on.
    gDefaultTextures[kTexDim2D] = static_cast<unsigned>(default2D->GetInstanceID());
    // The kTexDimAny slot shares the 2-D default.
    gDefaultTextures[kTexDimAny] = gDefaultTextures[kTexDim2D];
    const RGBA neutral = {128, 128, 128, 128};
    // A generic lambda, so one fill works for the 2-D, 3-D and cube generator signatures, which
    // take different numbers of arguments.
    auto fillNeutral = [neutral](RGBA* texel, auto...) { *texel = neutral; };
    if (gGraphicsCaps.has3DTextures)
        gDefaultTextures[kTexDim3D] =
            static_cast<unsigned>(Build3DTexture<RGBA>(1, 1, 1, kTexFormatRGBA32, fillNeutral)->GetInstanceID());
    if (gGraphicsCaps.hasCubeMaps)
        gDefaultTextures[kTexDimCUBE] =
            static_cast<unsigned>(BuildCubeTexture<RGBA>(1, kTexFormatRGBA32, fillNeutral)->GetInstanceID());
    // A 2x2 TextureRect built through BuildTexture with RGBA texels.
    if (gGraphicsCaps.hasRectangleTextures)
        gDefaultTextures[kTexDimRect] = static_cast<unsigned>(
            BuildTexture<RGBA, decltype(fillNeutral), TextureRect>(2, 2, kTexFormatRGBA32, fillNeutral)->GetInstanceID());
}

unsigned GetDefaultTexture(TextureDimension dimension)
{
    const int index = static_cast<int>(dimension);
    // Out-of-range dimensions give 0, the same as a dimension whose default was never built.
    return index >= 0 && index < 7 ? gDefaultTextures[index] : 0;
}

Texture2D* GetWhiteTexture()
{
    // Null until GenerateBuiltinTextures has run.
    return gWhiteTex;
}

Texture2D* GetFalloffTexture(FalloffTextureType type)
{
    const int index = static_cast<int>(type);
    // Out-of-range types give null.
    return index >= 0 && index < 3 ? static_cast<Texture2D*>(gFalloffTex[index]) : nullptr;
}

Texture2D* GetSpotFalloffTexture(SpotFalloffTextureType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < 2 ? static_cast<Texture2D*>(gSpotFalloffTex[index]) : nullptr;
}
} // namespace builtintex
