/*
 * Manages the seven graphics quality levels and which one is current. Reset copies a fixed table
 * into the levels and makes Good current. On load, the stored player preference overrides the
 * saved current index, and the result is clamped and applied. SetCurrentIndex clamps, saves the
 * preference and applies, and Apply hands the current level's anisotropic and texture-quality
 * values to the texture services. The per-field setters edit only the current level and mark the
 * manager dirty without applying again.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/EngineServices.h"

#include <algorithm>

template class TransferRedirects<QualitySettings, GlobalGameManager>;

namespace
{
// Player-preference key that keeps the chosen level across runs; AwakeFromLoad reads it and
// SetCurrentIndex writes it.
const char* const kQualityPreference = "TavikGraphicsQuality";

// The levels Reset gives, Fastest to WebPlayer.
const QualitySettings::QualitySetting kResetLevels[QualitySettings::kNumQualitySettings] = {
    // pixelLights, shadows, shadowResolution, cascades, distance, blendWeights, textureQuality, aniso, AA,
    // syncToVBL, softVegetation
    {0, 0, 0, 1, 30.0f, 1, 1, 0, 0, false, false},
    {0, 0, 0, 1, 30.0f, 2, 0, 0, 0, false, false},
    {1, 1, 0, 1, 30.0f, 2, 0, 1, 0, false, false},
    {2, 2, 1, 2, 100.0f, 2, 0, 1, 0, false, true},
    {3, 2, 2, 2, 150.0f, 4, 0, 2, 2, false, true},
    {4, 2, 2, 4, 300.0f, 4, 0, 2, 2, false, true},
    {2, 1, 1, 1, 150.0f, 2, 0, 1, 2, false, true},
};

// Keeps levels in 0..kFantastic, so WebPlayer can never become current: 6 gives 5 and -3 gives 0.
int ClampToSelectable(int level)
{
    return std::clamp(level, 0, static_cast<int>(QualitySettings::kLastSelectableLevel));
}
} // namespace

QualitySettings::QualitySettings(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

QualitySettings::~QualitySettings() = default;

int QualitySettings::GetClassID() const
{
    return GetClassIDStatic();
}

void QualitySettings::Reset()
{
    Super::Reset();
    // Overwrites all seven levels, along with any edits to them, in table order, which matches the
    // enum.
    std::copy(std::begin(kResetLevels), std::end(kResetLevels), m_Settings);
    m_DefaultStandaloneQuality = kGood;
    m_DefaultWebPlayerQuality = kGood;
    m_EditorQuality = kGood;
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The loaded index is the fallback, so without a stored preference it stays as loaded; a
    // stored 9 is clamped to 5.
    m_EditorQuality = ClampToSelectable(PlayerPrefs::GetInt(kQualityPreference, m_EditorQuality));
    Apply();
}

void QualitySettings::CheckConsistency()
{
    for (QualitySetting& setting : m_Settings)
    {
        setting.pixelLightCount = std::max(setting.pixelLightCount, 0);
        setting.shadows = std::clamp(setting.shadows, 0, 2);
        setting.shadowResolution = std::clamp(setting.shadowResolution, 0, 2);
        setting.shadowCascades = std::clamp(setting.shadowCascades, 1, 4);
        // Legal values end up as 1, 2 or 4: 3 rounds down to 2, 0 rises to 1 and 7 falls to 4.
        setting.blendWeights = setting.blendWeights == 3 ? 2 : std::clamp(setting.blendWeights, 1, 4);
        setting.textureQuality = std::clamp(setting.textureQuality, 0, 3);
        setting.anisotropicTextures = std::clamp(setting.anisotropicTextures, 0, 3);
    }
    // The index is clamped too, because GetCurrent and Current index the level array with it.
    m_EditorQuality = ClampToSelectable(m_EditorQuality);
}

void QualitySettings::SetCurrentIndex(int level)
{
    level = ClampToSelectable(level);
    // The comparison happens after clamping, so asking for 8 while Fantastic is current does
    // nothing, not even a preference write.
    if (level == m_EditorQuality)
        return;
    m_EditorQuality = level;
    SetDirty();
    // Saving the preference makes AwakeFromLoad select this level again on the next load.
    PlayerPrefs::SetInt(kQualityPreference, level);
    Apply();
}

void QualitySettings::Apply(int)
{
    TextureServices& textures = *GetEngineServices().textures;
    // Only these two fields reach the texture services; the level's other fields are not pushed
    // here.
    textures.SetAnisoLimit(Current().anisotropicTextures);
    textures.SetMasterTextureLimit(Current().textureQuality);
}

void QualitySettings::SetPixelLightCount(int count)
{
    // Edits whichever level is current; after a later switch, this value stays on the old level.
    Current().pixelLightCount = count;
    SetDirty();
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = cascades;
    SetDirty();
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = distance;
    SetDirty();
}

void QualitySettings::SetSoftVegetation(bool enabled)
{
    Current().softVegetation = enabled;
    SetDirty();
}

void QualitySettings::RegisterClass()
{
    RegisterClassWithBase<QualitySettings>("QualitySettings", false);
}

Object* QualitySettings::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<QualitySettings>(mode);
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPtrFromContext(ManagerContext::kQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}

void ForceInclude_QualitySettings()
{
}

namespace
{
void InitializeQualitySettingsModule()
{
    RegisterInitializeClassCallback(QualitySettings::GetClassIDStatic(), &QualitySettings::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gQualitySettingsModule("QualitySettings", &InitializeQualitySettingsModule);
} // namespace
