/*
 * Routes the engine's light-effect service calls to two places: halo calls go to the current
 * level's halo manager and flare calls go to the global FlareManager. One function-local static
 * instance serves every caller. Halo updates and deletes do nothing when the level has no halo
 * manager, while flare calls always reach FlareManager::Get().
 */
#include "Runtime/Camera/LightEffects.h"

#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"

namespace
{
struct ManagedLightEffects final : LightEffectServices
{
    // Without a level's halo manager no entry is made and the light keeps handle 0.
    int AddHalo() override
    {
        HaloManager* manager = GetHaloManager();
        return manager != nullptr ? manager->AddHalo() : 0;
    }
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                    uint32_t layerMask) override
    {
        if (HaloManager* manager = GetHaloManager())
            manager->UpdateHalo(handle, position, color, size, layerMask);
    }
    void DeleteHalo(int handle) override
    {
        if (HaloManager* manager = GetHaloManager())
            manager->DeleteHalo(handle);
    }
    int AddFlare() override { return FlareManager::Get().AddFlare(); }
    void UpdateFlare(int handle, Object* flare, const Vector3f& positionOrDirection, bool directional,
                     float brightness, uint32_t layerMask, const ColorRGBAf& color) override
    {
        // The object is narrowed to a Flare only when its class derives from Flare. Anything else,
        // including null, still updates the same handle, but with a null asset.
        Flare* asset = flare != nullptr && flare->IsDerivedFrom(Flare::GetClassIDStatic()) ? static_cast<Flare*>(flare)
                                                                                           : nullptr;
        FlareManager::Get().UpdateFlare(handle, asset, positionOrDirection, directional, brightness, layerMask,
                                        color);
    }
    void DeleteFlare(int handle) override { FlareManager::Get().DeleteFlare(handle); }
};
} // namespace

LightEffectServices& GetLightEffectServices()
{
    // The instance is built on first use and lives until program exit, so the returned reference
    // stays valid for any later call.
    static ManagedLightEffects services;
    return services;
}
