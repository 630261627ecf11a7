#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <vector>

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
    }
};

// The level's lightmap textures, known by index to the renderers that use them.
class LightmapSettings : public TransferRedirects<LightmapSettings, LevelGameManager>
{
public:
    using Super = LevelGameManager;

    explicit LightmapSettings(ObjectCreationMode mode);
    ~LightmapSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    }

    // Resolves every lightmap into the instance-ID table (0 where one does not resolve).
    void Rebuild();
    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    int GetLightmapCount() const { return static_cast<int>(m_LightmapIDs.size()); }
    // The texture instance ID for a renderer's lightmap index byte; 0 at or past the count (255 is none).
    int32_t GetLightmapInstanceID(uint8_t index) const;
    // Makes the index's lightmap, with the renderer's tiling and offset, the current lightmap.
    void ApplyLightmap(uint8_t index, const Vector4f& tilingOffset) const;

    static int GetClassIDStatic() { return 157; }
    static const char* GetTypeString() { return "LightmapSettings"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::vector<int32_t> m_LightmapIDs;
    std::vector<LightmapData> m_Lightmaps;
};

// The lightmap settings of the loaded level (context slot 25), null when none.
LightmapSettings* GetLightmapSettings();

void ForceInclude_LightmapSettings();
