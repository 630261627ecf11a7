/*
 * Keeps the level's lightmap references together with a parallel table of texture instance IDs.
 * The table is rebuilt after every load and every SetLightmaps call. Index lookups and
 * ApplyLightmap read only that table and do not resolve references on each draw. The instance is
 * looked up through the manager context and registered with the class registry at module start.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

template class TransferRedirects<LightmapSettings, LevelGameManager>;

LightmapSettings::LightmapSettings(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

LightmapSettings::~LightmapSettings() = default;

int LightmapSettings::GetClassID() const
{
    return GetClassIDStatic();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Rebuild();
}

void LightmapSettings::Rebuild()
{
    // assign both resizes the table and resets every entry to 0. A list shrunk from 4 entries to 2
    // therefore keeps no stale IDs, and an entry that does not resolve stays 0.
    m_LightmapIDs.assign(m_Lightmaps.size(), 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
        if (const Texture2D* lightmap = m_Lightmaps[i].m_Lightmap)
            m_LightmapIDs[i] = lightmap->GetInstanceID();
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    Rebuild();
}

int32_t LightmapSettings::GetLightmapInstanceID(uint8_t index) const
{
    // The uint8_t index is compared against the table size. With 3 lightmaps, indices 0 to 2
    // return IDs and every index from 3 to 255 returns 0.
    return index < m_LightmapIDs.size() ? m_LightmapIDs[index] : 0;
}

void LightmapSettings::ApplyLightmap(uint8_t index, const Vector4f& tilingOffset) const
{
    const float scaleOffset[4] = {tilingOffset.x, tilingOffset.y, tilingOffset.z, tilingOffset.w};
    Brisol::SetCurrentLightmap(scaleOffset, GetLightmapInstanceID(index));
}

LightmapSettings* GetLightmapSettings()
{
    return static_cast<LightmapSettings*>(GetManagerFromContext(ManagerContext::kLightmapSettings));
}

void LightmapSettings::RegisterClass()
{
    RegisterClassWithBase<LightmapSettings>("LightmapSettings", false);
}

Object* LightmapSettings::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<LightmapSettings>(mode);
}

void ForceInclude_LightmapSettings()
{
}

namespace
{
void InitializeLightmapSettingsModule()
{
    RegisterInitializeClassCallback(LightmapSettings::GetClassIDStatic(), &LightmapSettings::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gLightmapSettingsModule("LightmapSettings", &InitializeLightmapSettingsModule);
} // namespace
