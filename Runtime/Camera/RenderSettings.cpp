/*
 * Holds the level's fog, ambient, halo, flare and skybox settings and pushes them to the global
 * shader property sheet. Each setter stores its value, marks the object dirty and reapplies the
 * affected globals, and AwakeFromLoad applies all of them after loading. A map from each
 * registered light to its world bounds is kept current through AddLight, LightHasChanged and
 * RemoveLight. The spot cookie falls back to a built-in texture that is cached across levels.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <algorithm>
#include <cmath>
#include <vector>

// An explicit instantiation, so the TransferRedirects members included from
// TransferRedirectsImpl.h are emitted in this file.
template class TransferRedirects<RenderSettings, LevelGameManager>;

namespace
{
constexpr int kTexture2DClassID = 28;
constexpr int kHideAndDontSave = 15;

struct FogPropertyNames
{
    Brisol::FastPropertyName fogColor{"_FogColor"};
    Brisol::FastPropertyName fogStart{"_FogStart"};
    Brisol::FastPropertyName fogEnd{"_FogEnd"};
    Brisol::FastPropertyName fogMode{"_FogMode"};
    Brisol::FastPropertyName fogDensity{"_FogDensity"};
    Brisol::FastPropertyName haloFalloff{"_HaloFalloff"};
    Brisol::FastPropertyName effectTexture{"_EffectTexture"};
};

// A function-local static, so the property names are built on the first call rather than during
// static initialization.
const FogPropertyNames& PropertyNames()
{
    static const FogPropertyNames names;
    return names;
}

// Survives level loads; looked up again whenever it no longer resolves.
PPtr<Texture2D> gDefaultSpotCookie;
} // namespace

RenderSettings::RenderSettings(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

RenderSettings::~RenderSettings()
{
    m_Lights.clear();
}

int RenderSettings::GetClassID() const
{
    return GetClassIDStatic();
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_Fog = false;
    m_FogMode = 0;
    m_FogColor = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    m_FogDensity = 0.01F;
    m_LinearFogStart = 0.0F;
    m_LinearFogEnd = 1000.0F;
    m_AmbientLight = ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
    m_HaloStrength = 0.5F;
    m_FlareStrength = 1.0F;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Density and halo strength are forced into the range 0 to 1, while flare strength is left as
    // stored.
    m_FogDensity = std::clamp(m_FogDensity, 0.0F, 1.0F);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0F, 1.0F);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // ApplyFog also writes the scene ambient, so this one call covers both fog and ambient.
    ApplyFog();
    ApplyHaloTexture();
    if (Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet))
        globals->SetTexture(PropertyNames().effectTexture, builtintex::GetWhiteTexture());
    if (GfxDevice* device = GetGfxDevice())
        device->DisableLight(0);
    // Skipped when bit 0 of the load mode is set, which leaves the lights' halos and flares as
    // they are.
    if ((mode & 1) == 0)
        ApplyFlareAndHaloStrength();
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    // Keeps the mode in step with the flag, as Transfer does on reading.
    m_FogMode = fog ? 3 : 0;
    SetDirty();
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    SetDirty();
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    SetDirty();
    ApplyFog();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    SetDirty();
    ApplyFog();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    SetDirty();
    ApplyFlareAndHaloStrength();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    SetDirty();
    ApplyFlareAndHaloStrength();
}

void RenderSettings::SetSkyboxMaterial(Tavik::Material* material)
{
    m_SkyboxMaterial = PPtr<Tavik::Material>(material);
    SetDirty();
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0F;
    // Exponential squared: a density of 0.01 at distance 100 gives an amount of 1 and a factor of
    // 1 - e^-1, about 0.63. At distance 0 the factor is 0.
    const float amount = m_FogDensity * distance;
    return 1.0F - std::exp(-(amount * amount));
}

Texture* RenderSettings::GetDefaultSpotCookie()
{
    // The level's own cookie comes first, then the cached built-in, then a fresh lookup that
    // refills the cache. If that resource is not a Texture2D, the cache stays empty, null is
    // returned and the next call looks it up again.
    if (Texture2D* cookie = m_SpotCookie)
        return cookie;
    if (Texture2D* fallback = gDefaultSpotCookie)
        return fallback;
    Object* resource = GetBuiltinResourceManager().GetResource(kTexture2DClassID, "Soft.psd", kHideAndDontSave);
    gDefaultSpotCookie = PPtr<Texture2D>(dynamic_cast<Texture2D*>(resource));
    return gDefaultSpotCookie;
}

void RenderSettings::AddLight(Light& light)
{
    // emplace leaves the bounds of a light that is already listed as they were; LightHasChanged is
    // what refreshes them.
    m_Lights.emplace(&light, light.GetWorldBoundingBox());
}

void RenderSettings::RemoveLight(Light& light)
{
    m_Lights.erase(&light);
}

void RenderSettings::LightHasChanged(Light& light)
{
    const auto found = m_Lights.find(&light);
    // A light that is not in the list is not added here.
    if (found != m_Lights.end())
        found->second = light.GetWorldBoundingBox();
}

void RenderSettings::ApplyFog()
{
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    // Without the global sheet nothing is written; the stored values are pushed again on the next
    // setter call or load.
    if (globals == nullptr)
        return;
    const FogPropertyNames& names = PropertyNames();
    globals->SetCommonColor(Brisol::kSceneAmbient, m_AmbientLight.r, m_AmbientLight.g, m_AmbientLight.b,
                            m_AmbientLight.a);
    globals->SetVector(names.fogColor, m_FogColor.r, m_FogColor.g, m_FogColor.b, m_FogColor.a);
    globals->SetFloat(names.fogStart, m_LinearFogStart);
    globals->SetFloat(names.fogEnd, m_LinearFogEnd);
    globals->SetFloat(names.fogMode, static_cast<float>(m_FogMode));
    globals->SetFloat(names.fogDensity, m_FogDensity);
}

void RenderSettings::ApplyHaloTexture()
{
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    if (globals == nullptr)
        return;
    Texture* texture = m_HaloTexture;
    // With no halo texture set, the built-in 2D falloff texture is bound instead.
    globals->SetTexture(PropertyNames().haloFalloff, texture != nullptr ? texture : builtintex::GetFalloffTexture(builtintex::kFalloff2D));
}

void RenderSettings::ApplyFlareAndHaloStrength()
{
    std::vector<int32_t> lights;
    // Every object derived from Light has its halo and flare rebuilt, not only the lights in
    // m_Lights; an ID that yields no Light is skipped.
    Object::FindAllDerivedObjects(Light::GetClassIDStatic(), &lights);
    for (const int32_t instanceID : lights)
    {
        if (auto* light = dynamic_cast<Light*>(Object::IDToPointer(instanceID)))
        {
            light->SetupHalo();
            light->SetupFlare();
        }
    }
}

RenderSettings* GetRenderSettings()
{
    return static_cast<RenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
}

void RenderSettings::RegisterClass()
{
    RegisterClassWithBase<RenderSettings>("RenderSettings", false);
}

void RenderSettings::InitializeClass()
{
    // Data stored under the old field name m_Ambient is read into m_AmbientLight.
    SafeBinaryRead::RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    builtintex::GenerateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
}

Object* RenderSettings::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<RenderSettings>(mode);
}

void ForceInclude_RenderSettings()
{
}

namespace
{
void InitializeRenderSettingsModule()
{
    RegisterInitializeClassCallback(RenderSettings::GetClassIDStatic(), &RenderSettings::RegisterClass,
                                    &RenderSettings::InitializeClass, &RenderSettings::CleanupClass);
}

const ModuleInitializerRegistration gRenderSettingsModule("RenderSettings", &InitializeRenderSettingsModule);
} // namespace
