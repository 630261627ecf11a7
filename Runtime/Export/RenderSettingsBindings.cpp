// The internal calls of TavikEngine.RenderSettings: fog, ambient light and halo and flare strength
// of the loaded level and its skybox material. Without a level's settings the getters answer neutral values and the
// setters do nothing.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/Material.h"

// Every call fetches the settings afresh and tests them for null before use. No pointer is kept,
// so the result follows whichever level is loaded at the time of the call.
MonoBoolean RenderSettings_Get_Custom_PropFog()
{
    const RenderSettings* settings = GetRenderSettings();
    // The && short-circuits, so GetUseFog is called only on a non-null pointer. The result is
    // folded to exactly 1 or 0.
    return settings != nullptr && settings->GetUseFog() ? 1 : 0;
}

void RenderSettings_Set_Custom_PropFog(MonoBoolean value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetUseFog(value != 0);
}

ColorRGBAf RenderSettings_Get_Custom_PropFogColor()
{
    const RenderSettings* settings = GetRenderSettings();
    // The fallback colour has all four components at zero. The ambient light getter returns the
    // same fallback.
    return settings != nullptr ? settings->GetFogColor() : ColorRGBAf(0, 0, 0, 0);
}

void RenderSettings_Set_Custom_PropFogColor(ColorRGBAf value)
{
    // Colours and strengths are passed on unchanged. This binding checks no range on any of them.
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogColor(value);
}

float RenderSettings_Get_Custom_PropFogDensity()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetFogDensity() : 0.0F;
}

void RenderSettings_Set_Custom_PropFogDensity(float value)
{
    // Density is forwarded as is. A negative or zero density is not rejected by this binding.
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogDensity(value);
}

ColorRGBAf RenderSettings_Get_Custom_PropAmbientLight()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
}

void RenderSettings_Set_Custom_PropAmbientLight(ColorRGBAf value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetAmbientLight(value);
}

float RenderSettings_Get_Custom_PropHaloStrength()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetHaloStrength() : 0.0F;
}

void RenderSettings_Set_Custom_PropHaloStrength(float value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetHaloStrength(value);
}

float RenderSettings_Get_Custom_PropFlareStrength()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetFlareStrength() : 0.0F;
}

void RenderSettings_Set_Custom_PropFlareStrength(float value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFlareStrength(value);
}

MonoObject* RenderSettings_Get_Custom_PropSkybox()
{
    const RenderSettings* settings = GetRenderSettings();
    // When there are no settings, this returns null directly. Otherwise the skybox material is
    // wrapped for the script.
    return settings != nullptr ? ObjectToMonoObjectImpl(settings->GetSkyboxMaterial()) : nullptr;
}

// Null, or a destroyed material, leaves the level without a skybox.
void RenderSettings_Set_Custom_PropSkybox(Reference<Tavik::Material> value)
{
    // GetOptionalReference lets the pointer handed to SetSkyboxMaterial be null. Elsewhere in
    // these bindings, GetReference is used where an object is required.
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetSkyboxMaterial(value.GetOptionalReference());
}
