#include "Runtime/Graphics/BuiltinTextures.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace builtintex
{
namespace
{
const int kHideFlagsBuiltin = 13;

unsigned gDefaultTextures[7] = {};
PPtr<Texture2D> gWhiteTex;
PPtr<Texture2D> gFalloffTex[3];
PPtr<Texture2D> gSpotFalloffTex[2];
Texture2D* gSpecFalloff = nullptr;
bool gGenerated = false;

// Halves round away from zero.
int Round(float value)
{
    return static_cast<int>(value > 0.0F ? value + 0.5F : value - 0.5F);
}

struct RGBA
{
    uint8_t r, g, b, a;
};

// The generator writes pixel (x, y) of a width x height texture at the address; rows bottom-up.
template <class Texel, class Generator>
void GenerateTexture(Texture2D& texture, Generator generator)
{
    ImageReference image;
    if (!texture.GetWriteImageReference(&image, 0, 0))
        return;
    const int width = texture.GetGLWidth();
    const int height = texture.GetGLHeight();
    auto* texel = reinterpret_cast<Texel*>(image.GetImageData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            generator(texel++, x, y, width, height);
}

template <class Texel, class Generator>
Texture2D* BuildTexture(int width, int height, TextureFormat format, Generator generator)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kHideFlagsBuiltin);
    texture->InitTexture(width, height, format, false, 1);
    GenerateTexture<Texel>(*texture, generator);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// Each setter applies the settings to the device texture.
void Clamp(Texture2D& texture)
{
    texture.SetWrapMode(kTexWrapClamp);
}

void Point(Texture2D& texture)
{
    texture.SetFilterMode(kTexFilterNearest);
}

Texture2D* BuildSolid(int width, int height, RGBA color)
{
    return BuildTexture<RGBA>(width, height, kTexFormatRGBA32, [color](RGBA* texel, int, int, int, int) { *texel = color; });
}

// The texture becomes a texture property of global sheet 0; returns its environment.
Brisol::TexEnv* Publish(const char* name, Texture2D* texture)
{
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    return globals != nullptr ? globals->SetTexture(Brisol::FastPropertyName(name), texture) : nullptr;
}

void SpecularFalloff(uint8_t* texel, int x, int y, int width, int height)
{
    const float base = static_cast<float>(x) / static_cast<float>(width - 1);
    const float exponent = 0.5F + 64.0F * static_cast<float>(y) / static_cast<float>(height - 1);
    *texel = static_cast<uint8_t>(Round(255.0F * std::pow(base, exponent)));
}

void Falloff1D(uint8_t* texel, int x, int, int width, int)
{
    const int half = width / 2;
    const float p = std::pow(1.0F - static_cast<float>(std::abs(x - half)) / static_cast<float>(half), 0.5F);
    *texel = static_cast<uint8_t>(Round(p * p * 255.0F));
}

void Falloff2D(uint8_t* texel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const float dx = static_cast<float>(x - halfWidth) / static_cast<float>(halfWidth);
    const float dy = static_cast<float>(y - halfHeight) / static_cast<float>(halfHeight);
    const float squared = std::min(dx * dx + dy * dy, 1.0F);
    *texel = static_cast<uint8_t>(Round(255.0F * (1.0F - squared)));
}

void SpotFalloff(uint8_t* texel, int x, int, int width, int)
{
    *texel = x == 0 ? 0 : static_cast<uint8_t>(255 - static_cast<int>(255.0F * static_cast<float>(x) / static_cast<float>(width - 1)));
}

void SpotFalloffWithoutDistance(uint8_t* texel, int x, int, int, int)
{
    *texel = x == 0 ? 0 : 255;
}
} // namespace

void GenerateBuiltinTextures()
{
    if (gGenerated)
        return;
    gGenerated = true;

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
    Texture2D* gray = BuildSolid(4, 4, {127, 127, 127, 127});
    Publish("gray", gray);
    Publish("grey", gray);

    Texture2D* ramp = BuildTexture<RGBA>(256, 2, kTexFormatRGBA32, [](RGBA* texel, int x, int, int, int) {
        const auto value = static_cast<uint8_t>(x);
        *texel = {value, value, value, value};
    });
    Clamp(*ramp);
    Publish("greyscaleRamp", ramp);
    Publish("grayscaleRamp", ramp);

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

    Texture2D* spot = BuildTexture<uint8_t>(64, 8, kTexFormatAlpha8, SpotFalloff);
    Clamp(*spot);
    gSpotFalloffTex[kSpotFalloffWithDistance] = spot;
    Texture2D* spotWithoutDistance = BuildTexture<uint8_t>(64, 8, kTexFormatAlpha8, SpotFalloffWithoutDistance);
    Clamp(*spotWithoutDistance);
    gSpotFalloffTex[kSpotFalloffWithoutDistance] = spotWithoutDistance;

    Publish("_2DFalloff", falloff2D);

    Texture2D* default2D = BuildSolid(16, 16, {128, 128, 128, 128});
    gDefaultTextures[kTexDim2D] = static_cast<unsigned>(default2D->GetInstanceID());
    gDefaultTextures[kTexDimAny] = gDefaultTextures[kTexDim2D];
}

unsigned GetDefaultTexture(TextureDimension dimension)
{
    const int index = static_cast<int>(dimension);
    return index >= 0 && index < 7 ? gDefaultTextures[index] : 0;
}

Texture2D* GetWhiteTexture()
{
    return gWhiteTex;
}

Texture2D* GetFalloffTexture(FalloffTextureType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < 3 ? static_cast<Texture2D*>(gFalloffTex[index]) : nullptr;
}

Texture2D* GetSpotFalloffTexture(SpotFalloffTextureType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < 2 ? static_cast<Texture2D*>(gSpotFalloffTex[index]) : nullptr;
}
} // namespace builtintex
