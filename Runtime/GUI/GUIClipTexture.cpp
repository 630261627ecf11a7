/*
 * Keeps one 4 x 4 alpha mask texture and a global matrix that maps the current GUI clip rect onto
 * its inner texels. SetGUIClipRect stores the rect and writes CalculateGUIClipTextureMatrix's
 * result to the global property sheet. GetGUIClipTexture builds the texture on first use, binds it
 * globally with eye-linear coordinates driven by that same matrix, and registers
 * ReleaseClipTexture so that a device release clears it for rebuilding.
 */
#include "Runtime/GUI/GUIClipTexture.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
// Kept out of saving and unloading like the other engine-made textures.
const int kClipTextureHideFlags = 13;
// Texels per side: the outer ring is the zero border, so the inner 2 x 2 texels span texture
// coordinates 0.25 to 0.75, the range MapAxis maps the rect onto.
const int kSize = 4;

Rectf gGUIClipRect;
PPtr<Texture2D> gClipTexture;
// The device the texture was uploaded to: it goes with that device.
GfxDevice* gClipTextureDevice = nullptr;
Brisol::FastPropertyName gClipTextureName;
Brisol::FastPropertyName gClipMatrixName;

void InitializeGUIClipState()
{
    gClipTextureName.Init("_GUIClipTexture");
    gClipMatrixName.Init("_GUIClipTextureMatrix");
}

const ModuleInitializerRegistration gGUIClipStateModule(LateModule::GUIClipState, &InitializeGUIClipState);

// The axis of the rect onto texture coordinates 0.25 to 0.75; no length maps everything onto 0,
// the border.
void MapAxis(float start, float length, float& scale, float& offset)
{
    // The check is a negated comparison, so a NaN length also takes the zero branch.
    if (!(length > 0.0F))
    {
        scale = 0.0F;
        offset = 0.0F;
        return;
    }
    // Example: start 100 and length 200 give scale 0.0025 and offset 0, so position 100 maps to
    // 0.25 and 300 maps to 0.75.
    scale = 0.5F / length;
    offset = 0.25F - start * 0.5F / length;
}

Texture2D* MakeClipTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kClipTextureHideFlags);
    texture->InitTexture(kSize, kSize, kTexFormatAlpha8, false, 1);
    ImageReference image;
    // When the write reference is not granted, the pixels stay unwritten, but the texture is still
    // set up and returned.
    if (texture->GetWriteImageReference(&image, 0, 0))
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const bool border = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
                image.GetImageData()[y * image.GetRowBytes() + x] = border ? 0 : 255;
            }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}
void ReleaseClipTexture(GfxDevice& device)
{
    // This runs for every device release; only the device the texture was made on drops it.
    if (&device != gClipTextureDevice)
        return;
    if (Texture2D* texture = gClipTexture)
        DestroyObject(texture);
    // Emptied so the next GetGUIClipTexture builds and binds a fresh texture.
    gClipTexture = PPtr<Texture2D>();
    gClipTextureDevice = nullptr;
}
} // namespace

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    MapAxis(rect.x, rect.width, matrix.Get(0, 0), matrix.Get(0, 3));
    MapAxis(rect.y, rect.height, matrix.Get(1, 1), matrix.Get(1, 3));
    matrix.Get(2, 2) = 0.0F;
    matrix.Get(2, 3) = 1.0F;
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    gGUIClipRect = rect;
    if (Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet))
        globals->SetMatrix(gClipMatrixName, CalculateGUIClipTextureMatrix(rect));
}

const Rectf& GetGUIClipRect()
{
    return gGUIClipRect;
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* existing = gClipTexture)
        return existing;
    Texture2D* texture = MakeClipTexture();
    gClipTexture = texture;
    gClipTextureDevice = GetGfxDevice();
    RegisterGfxDeviceReleaseCallback(&ReleaseClipTexture);
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    // The global binding and stage setup happen only when the texture is made; without a global
    // sheet the texture is still returned, unbound.
    if (Brisol::TexEnv* stage = globals != nullptr ? globals->SetTexture(gClipTextureName, texture) : nullptr)
    {
        // Its texture matrix follows the clip rect's global matrix; coordinates come from eye space.
        stage->SetMatrixName(gClipMatrixName.index);
        stage->SetTexGen(kTexGenEyeLinear);
    }
    return texture;
}
