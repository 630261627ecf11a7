// The internal calls of TavikEngine.Light: a light's settings, the quality level's pixel-light
// count and the search of the scene's lights by type and layer.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Misc/QualitySettings.h"

#include <vector>

// Each accessor below reads or writes one setting of the light that GetReference yields and passes
// the value through unchanged; limits such as those on intensity and range are applied by the
// light's own setters, not here.
int32_t Light_GetType(Reference<Light> self)
{
    return self.GetReference()->GetType();
}

void Light_SetType(Reference<Light> self, int32_t value)
{
    self.GetReference()->SetType(value);
}

ColorRGBAf Light_GetColor(Reference<Light> self)
{
    return self.GetReference()->GetColor();
}

void Light_SetColor(Reference<Light> self, ColorRGBAf value)
{
    self.GetReference()->SetColor(value);
}

float Light_GetIntensity(Reference<Light> self)
{
    return self.GetReference()->GetIntensity();
}

// Kept within 0..8; a value that is not finite is refused (the light keeps its intensity).
void Light_SetIntensity(Reference<Light> self, float value)
{
    self.GetReference()->SetIntensity(value);
}

int32_t Light_GetShadows(Reference<Light> self)
{
    // The shadow settings are one record: type, strength and both biases are read from it field by
    // field, while each has its own setter on the light.
    return self.GetReference()->GetShadows().m_Type;
}

void Light_SetShadows(Reference<Light> self, int32_t value)
{
    self.GetReference()->SetShadows(value);
}

float Light_GetShadowStrength(Reference<Light> self)
{
    return self.GetReference()->GetShadows().m_Strength;
}

void Light_SetShadowStrength(Reference<Light> self, float value)
{
    self.GetReference()->SetShadowStrength(value);
}

float Light_GetConstantShadowBias(Reference<Light> self)
{
    return self.GetReference()->GetShadows().m_ConstantBias;
}

void Light_SetConstantShadowBias(Reference<Light> self, float value)
{
    self.GetReference()->SetConstantShadowBias(value);
}

float Light_GetObjectSizeShadowBias(Reference<Light> self)
{
    return self.GetReference()->GetShadows().m_ObjectSizeBias;
}

void Light_SetObjectSizeShadowBias(Reference<Light> self, float value)
{
    self.GetReference()->SetObjectSizeShadowBias(value);
}

MonoBoolean Light_GetAttenuate(Reference<Light> self)
{
    // The engine's bool becomes 1 or 0 for the managed boolean.
    return self.GetReference()->GetAttenuate() ? 1 : 0;
}

void Light_SetAttenuate(Reference<Light> self, MonoBoolean value)
{
    // Any nonzero managed boolean counts as true.
    self.GetReference()->SetAttenuate(value != 0);
}

float Light_GetRange(Reference<Light> self)
{
    return self.GetReference()->GetRange();
}

// A range that is not above 0 (NaN too) stores 0.
void Light_SetRange(Reference<Light> self, float value)
{
    self.GetReference()->SetRange(value);
}

float Light_GetSpotAngle(Reference<Light> self)
{
    return self.GetReference()->GetSpotAngle();
}

void Light_SetSpotAngle(Reference<Light> self, float value)
{
    self.GetReference()->SetSpotAngle(value);
}

int32_t Light_GetRenderMode(Reference<Light> self)
{
    return self.GetReference()->GetRenderMode();
}

void Light_SetRenderMode(Reference<Light> self, int32_t value)
{
    self.GetReference()->SetRenderMode(value);
}

int32_t Light_GetCullingMask(Reference<Light> self)
{
    // The mask is a 32-bit set of layers and the cast keeps its bit pattern, so a mask with layer
    // 31 set (0x80000000) reaches the managed side as a negative int.
    return static_cast<int32_t>(self.GetReference()->GetCullingMask());
}

void Light_SetCullingMask(Reference<Light> self, int32_t value)
{
    // The reverse cast: -1 becomes 0xFFFFFFFF, a mask with every layer.
    self.GetReference()->SetCullingMask(static_cast<uint32_t>(value));
}

int32_t Light_Get_Custom_PropPixelLightCount()
{
    // The pixel-light count belongs to the quality settings, not to any light, so this forwards to
    // the QualitySettings binding and a change affects all lights alike.
    return QualitySettings_Get_Custom_PropPixelLightCount();
}

void Light_Set_Custom_PropPixelLightCount(int32_t value)
{
    QualitySettings_Set_Custom_PropPixelLightCount(value);
}

// The enabled lights of the type that light the layer, in the light list's order. A layer outside
// 0..31 has no bit, so no light lights it.
MonoArray* Light_CUSTOM_GetLights(int32_t type, int32_t layer)
{
    std::vector<Light*> matches;
    const RenderSettings* settings = GetRenderSettings();
    // The range check also guards the shift below, since shifting 1u by 32 or more is undefined;
    // without render settings the result is empty too.
    if (settings != nullptr && layer >= 0 && layer < 32)
    {
        // For example, layer 5 gives the bit 0x20.
        const uint32_t layerBit = 1u << layer;
        for (const auto& entry : settings->GetLights())
        {
            // The list holds pairs; only the light pointer in first is used.
            Light* light = entry.first;
            if (light->GetType() == type && (light->GetCullingMask() & layerBit) != 0)
                matches.push_back(light);
        }
    }
    // With no matches, no settings or a bad layer, the array is built from an empty list rather
    // than being null.
    return ContainerToMonoObjectArray(matches, Light::GetClassIDStatic());
}

MonoObject* Light_GetCookie(Reference<Light> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetCookie());
}

// Null, or a destroyed texture, clears the cookie.
void Light_SetCookie(Reference<Light> self, Reference<Texture> value)
{
    Light* light = self.GetReference();
    light->SetCookie(value.GetOptionalReference());
}

MonoObject* Light_GetFlare(Reference<Light> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetFlare());
}

void Light_SetFlare(Reference<Light> self, Reference<Flare> value)
{
    // Uses the same optional lookup as the cookie setter.
    self.GetReference()->SetFlare(value.GetOptionalReference());
}
