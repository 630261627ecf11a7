// TavikTests.NativeTextures: devices that make render targets for the render-texture tests, a
// movie texture to call, and what the texture calls leave in the engine that scripts cannot read back
// themselves.
#include "Tests/Support/ManagedHost/TextureHost.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Graphics/MovieTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Export/BindingFrame.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Support/ManagedHost/FramebufferTargetDevice.h"
#include "Tests/Support/TargetMakingDevice.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace
{
// The engine never makes a movie texture; this one has no image and no size.
class MovieTextureDouble final : public MovieTexture
{
public:
    explicit MovieTextureDouble(ObjectCreationMode mode) : MovieTexture(mode) {}
    int GetClassID() const override { return MovieTexture::GetClassIDStatic(); }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    int GetDataWidth() const override { return 0; }
    int GetDataHeight() const override { return 0; }
    void Reload() override {}
};

std::unique_ptr<TargetMakingDevice> gTargetDevice;
std::unique_ptr<FramebufferTargetDevice> gFramebufferDevice;
int gSavedMaxRenderTextureSize = 0;
bool gSavedRenderToCubemap = false;
GfxDevice* gReplacedDevice = nullptr;

// Takes away the device that stands in (releasing every target it made first) and puts back the one it
// stood in for.
void RestoreReplacedDevice()
{
    if (gTargetDevice == nullptr && gFramebufferDevice == nullptr)
        return;
    RenderTexture::ReleaseAll();
    SetGfxDevice(gReplacedDevice);
    gTargetDevice.reset();
    gFramebufferDevice.reset();
    gGraphicsCaps.maxRenderTextureSize = gSavedMaxRenderTextureSize;
    gGraphicsCaps.hasRenderToCubemap = gSavedRenderToCubemap;
}

void StandIn(GfxDevice* device, bool cubeTargets)
{
    gSavedMaxRenderTextureSize = gGraphicsCaps.maxRenderTextureSize;
    gSavedRenderToCubemap = gGraphicsCaps.hasRenderToCubemap;
    gGraphicsCaps.maxRenderTextureSize = 1024;
    gGraphicsCaps.hasRenderToCubemap = cubeTargets;
    gReplacedDevice = GetGfxDevice();
    SetGfxDevice(device);
}

// Without the device, render textures cannot make targets (as on the player's device, where
// textures upload nothing). With it, targets up to 1024 pixels a side are allowed, cube targets too,
// as a GL device reports. Taking it away first releases every target it made and puts back the device
// it stood in for.
void NativeTextures_UseTargetMakingDevice(MonoBoolean use)
{
    RestoreReplacedDevice();
    if (use == 0)
        return;
    gTargetDevice = std::make_unique<TargetMakingDevice>();
    StandIn(gTargetDevice.get(), true);
}

// As above, with flat targets that are framebuffers of the surface's context, drawn into and read back.
void NativeTextures_UseFramebufferTargetDevice(MonoBoolean use)
{
    RestoreReplacedDevice();
    if (use == 0)
        return;
    gFramebufferDevice = std::make_unique<FramebufferTargetDevice>();
    StandIn(gFramebufferDevice.get(), false);
}

// One pixel of the render texture's target, (0, 0) at the bottom left; false without the framebuffer
// device, a target or the pixel.
MonoBoolean NativeTextures_ReadTargetPixel(MonoObject* texture, int32_t x, int32_t y, ColorRGBA32* pixel)
{
    const RenderTexture* target = Reference<RenderTexture>(texture).GetOptionalReference();
    unsigned char rgba[4] = {};
    if (gFramebufferDevice == nullptr || target == nullptr ||
        !gFramebufferDevice->ReadPixel(target->GetDeviceTarget(), x, y, rgba))
        return false;
    *pixel = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

// The cube face of each target the device made active since the last call (-1 for a flat target).
MonoArray* NativeTextures_TakeActivatedFaces()
{
    std::vector<int32_t> faces;
    if (gTargetDevice != nullptr)
        faces.swap(gTargetDevice->activatedFaces);
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i)
        mono_array_set(array, int32_t, i, faces[i]);
    return array;
}

// The instance ID of the texture bound to a global shader texture property; 0 when none.
int32_t NativeTextures_GlobalTextureID(MonoString* propertyName)
{
    const std::string name = MonoStringToCpp(propertyName);
    const Brisol::TexEnv* texEnv = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet)
                                       ->GetTexEnv(Brisol::FastPropertyName(name.c_str()));
    return texEnv != nullptr ? texEnv->GetTextureInstanceID() : 0;
}

Object* ProduceMovieTextureDouble(ObjectCreationMode mode)
{
    return new MovieTextureDouble(mode);
}

// Registered on first use, under the movie texture's class ID and name, so that the object model can
// resolve and destroy it.
void NativeTextures_BindMovieTexture(MonoObject* movie)
{
    static const bool registered = [] {
        Object::RegisterClass(MovieTexture::GetClassIDStatic(), Texture::GetClassIDStatic(), "MovieTexture",
                              typeid(MovieTextureDouble*).name(), static_cast<int>(sizeof(MovieTextureDouble)),
                              &ProduceMovieTextureDouble, false);
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
    SetWrappedPtr(CreationReceiver(movie), new MovieTextureDouble(kCreateObjectDefault));
}
} // namespace

void RegisterNativeTextures()
{
    mono_add_internal_call("TavikTests.NativeTextures::TakeActivatedFaces",
                           reinterpret_cast<const void*>(&NativeTextures_TakeActivatedFaces));
    mono_add_internal_call("TavikTests.NativeTextures::BindMovieTexture",
                           reinterpret_cast<const void*>(&NativeTextures_BindMovieTexture));
    mono_add_internal_call("TavikTests.NativeTextures::UseTargetMakingDevice",
                           reinterpret_cast<const void*>(&NativeTextures_UseTargetMakingDevice));
    mono_add_internal_call("TavikTests.NativeTextures::UseFramebufferTargetDevice",
                           reinterpret_cast<const void*>(&NativeTextures_UseFramebufferTargetDevice));
    mono_add_internal_call("TavikTests.NativeTextures::ReadTargetPixel",
                           reinterpret_cast<const void*>(&NativeTextures_ReadTargetPixel));
    mono_add_internal_call("TavikTests.NativeTextures::GlobalTextureID",
                           reinterpret_cast<const void*>(&NativeTextures_GlobalTextureID));
}
