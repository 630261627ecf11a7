// TavikTests.NativeTextures: a device that makes render targets for the render-texture tests, and
// what the texture calls leave in the engine that scripts cannot read back themselves.
#include "Tests/Support/ManagedHost/TextureHost.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Support/TargetMakingDevice.h"

#include <cstdint>
#include <memory>

namespace
{
std::unique_ptr<TargetMakingDevice> gTargetDevice;
std::unique_ptr<Brisol::GlobalPropertySheet> gGlobalSheet;
int gSavedMaxRenderTextureSize = 0;

// Without the device, render textures cannot make targets (as in the rest of the host, where
// textures upload nothing). With it, targets up to 1024 pixels a side are allowed, as a GL device
// reports. Taking it away first releases every target it made.
void NativeTextures_UseTargetMakingDevice(MonoBoolean use)
{
    if (gTargetDevice != nullptr)
    {
        RenderTexture::ReleaseAll();
        SetGfxDevice(nullptr);
        gTargetDevice.reset();
        gGraphicsCaps.maxRenderTextureSize = gSavedMaxRenderTextureSize;
    }
    if (use != 0)
    {
        gSavedMaxRenderTextureSize = gGraphicsCaps.maxRenderTextureSize;
        gGraphicsCaps.maxRenderTextureSize = 1024;
        gTargetDevice = std::make_unique<TargetMakingDevice>();
        SetGfxDevice(gTargetDevice.get());
    }
}

// The instance ID of the texture bound to a global shader texture property; 0 when none. Installs
// an empty global sheet when the host has none.
int32_t NativeTextures_GlobalTextureID(MonoString* propertyName)
{
    if (Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet) == nullptr)
    {
        gGlobalSheet = std::make_unique<Brisol::GlobalPropertySheet>();
        Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, gGlobalSheet.get());
    }
    const std::string name = MonoStringToCpp(propertyName);
    const Brisol::TexEnv* texEnv = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet)
                                       ->GetTexEnv(Brisol::FastPropertyName(name.c_str()));
    return texEnv != nullptr ? texEnv->GetTextureInstanceID() : 0;
}
} // namespace

void RegisterNativeTextures()
{
    mono_add_internal_call("TavikTests.NativeTextures::UseTargetMakingDevice",
                           reinterpret_cast<const void*>(&NativeTextures_UseTargetMakingDevice));
    mono_add_internal_call("TavikTests.NativeTextures::GlobalTextureID",
                           reinterpret_cast<const void*>(&NativeTextures_GlobalTextureID));
}
