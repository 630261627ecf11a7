#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/DumbMemoryBlock.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>
#include <map>

class Light;
struct RendererNode;

// One light that touches a renderer, in its role after classification.
struct SortableLight
{
    Light* light;
    // 0 always per-pixel, 1 automatic, 2 always per-vertex.
    int32_t rank;
    // 0 pixel light, 1 vertex light.
    int32_t kind;
    // Luminance times importance.
    float key;
    // The luminance at culling; after classification the share applied in this role.
    float weight;
    // The light's ID: a script run while the queue draws may destroy the light.
    int32_t lightID = 0;
};

// One renderer's classified lights: this header, then its pixel lights, then its vertex lights.
struct SortableLights
{
    // Lights folded into the ambient, weighted.
    ColorRGBAf foldedColor;
    int32_t pixelLightCount;
    int32_t vertexLightCount;

    SortableLight* GetLights() { return reinterpret_cast<SortableLight*>(this + 1); }
    const SortableLight* GetLights() const { return reinterpret_cast<const SortableLight*>(this + 1); }
    // Adds the entry's weight times the light's colour at the point to the folded colour.
    static void AddObjectLight(SortableLights& header, const SortableLight& entry, const Vector3f& point);
};
static_assert(sizeof(SortableLights) % alignof(SortableLight) == 0);

// What light culling needs to know of one renderer.
struct LightTarget
{
    AABB worldBounds;
    // Before the object's scale, in the space of objectToWorld.
    AABB localBounds;
    // Position and rotation only.
    Matrix4x4f objectToWorld;
    uint32_t layerMask = 0;
};

// The level's scene-wide settings: fog, ambient light, skybox, halo and flare strength, the halo
// falloff texture and the default spot cookie; and the list of enabled lights with their bounds.
class RenderSettings : public TransferRedirects<RenderSettings, LevelGameManager>
{
public:
    using Super = LevelGameManager;
    using LightList = std::map<Light*, AABB>;

    explicit RenderSettings(ObjectCreationMode mode);
    ~RenderSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    int GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength);
    Tavik::Material* GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(Tavik::Material* material);

    // The exp2 fog amount at that distance; 0 with fog off.
    float CalcFogFactor(float distance) const;
    // The stored spot cookie, else the built-in "Soft.psd".
    Texture* GetDefaultSpotCookie();

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void LightHasChanged(Light& light);
    const LightList& GetLights() const { return m_Lights; }

    void ApplyFog();
    void ApplyHaloTexture();
    void ApplyFlareAndHaloStrength();

    // True when every light is directional: a target's record then depends on its layer mask and
    // pixel passes alone, not on where the target is.
    bool LightsIgnorePosition() const;
    // Appends one entry per light touching the target to the block, sorted; returns their number.
    int CullLights(const LightTarget& target, DumbMemoryBlock& block) const;
    // Appends the target's SortableLights record to the output block; the scratch block ends at
    // its size before the call.
    void ClassifyLights(const LightTarget& target, int pixelLightBudget, bool hasPixelPasses, DumbMemoryBlock& output,
                        DumbMemoryBlock& scratch) const;
    // The same for a visible renderer: its world bounds, its scene slot's local bounds and matrix,
    // and its layer mask.
    void ClassifyLights(const RendererNode& node, int pixelLightBudget, bool hasPixelPasses, DumbMemoryBlock& output,
                        DumbMemoryBlock& scratch) const;
    // The renderer's ambient colours in the shader globals and on the device.
    void SetupAmbient(const SortableLights& lights, const ColorRGBAf& modelColor) const;
    void SetupVertexLights(const SortableLights& lights) const;
    static void ClearLights();
    static int GetPixelLightCount();

    static int GetClassIDStatic() { return 104; }
    static const char* GetTypeString() { return "RenderSettings"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    LightList m_Lights;
    ColorRGBAf m_AmbientLight{0.2F, 0.2F, 0.2F, 1.0F};
    float m_HaloStrength = 0.5F;
    float m_FlareStrength = 1.0F;
    bool m_Fog = false;
    int32_t m_FogMode = 0;
    ColorRGBAf m_FogColor{0.5F, 0.5F, 0.5F, 1.0F};
    float m_LinearFogStart = 0.0F;
    float m_LinearFogEnd = 1000.0F;
    float m_FogDensity = 0.01F;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Tavik::Material> m_SkyboxMaterial;
};

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    // A byte of its own, so that a stored value other than 0 or 1 cannot reach a C++ bool.
    uint8_t fog = m_Fog ? 1 : 0;
    transfer.TransferWithTypeString(fog, "m_Fog", "bool", 0x800);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", 0x800);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    if (transfer.IsReading())
    {
        m_Fog = fog != 0;
        m_FogMode = m_Fog ? 3 : 0;
    }
    Super::Transfer(transfer);
}

// The render settings of the loaded level (context slot 23), null when none.
RenderSettings* GetRenderSettings();

void ForceInclude_RenderSettings();
