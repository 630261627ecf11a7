/*
 * Declares the quality manager: an enum naming the seven levels with the last one excluded from
 * selection, a per-level settings struct with its own Transfer, and the manager's Transfer, which
 * writes the three indices and then each level under its name. m_EditorQuality is the current
 * level: GetCurrentIndex reports it, and GetCurrent and the private Current use it to index
 * m_Settings.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// The graphics quality levels and the one in force.
class QualitySettings : public TransferRedirects<QualitySettings, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    // Values run from 0 to 6; kNumQualitySettings (7) sizes the arrays and kLastSelectableLevel
    // (5) caps selection.
    enum
    {
        kFastest,
        kFast,
        kSimple,
        kGood,
        kBeautiful,
        kFantastic,
        kWebPlayer,
        kNumQualitySettings,
        kLastSelectableLevel = kFantastic,
    };

    // Members not set by Reset or by a load keep the defaults given here.
    struct QualitySetting
    {
        int32_t pixelLightCount = 0;
        int32_t shadows = 0;
        int32_t shadowResolution = 0;
        int32_t shadowCascades = 1;
        float shadowDistance = 0.0f;
        int32_t blendWeights = 1;
        int32_t textureQuality = 0;
        int32_t anisotropicTextures = 0;
        int32_t antiAliasing = 0;
        bool syncToVBL = false;
        bool softVegetation = false;

        static const char* GetTypeString() { return "QualitySetting"; }

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(pixelLightCount, "pixelLightCount", 2048);
            transfer.Transfer(shadows, "shadows", 2048);
            transfer.Transfer(shadowResolution, "shadowResolution", 2048);
            transfer.Transfer(shadowCascades, "shadowCascades", 2048);
            transfer.Transfer(shadowDistance, "shadowDistance", 2048);
            transfer.Transfer(blendWeights, "blendWeights", 2048);
            transfer.Transfer(textureQuality, "textureQuality", 2048);
            transfer.Transfer(anisotropicTextures, "anisotropicTextures", 2048);
            transfer.Transfer(antiAliasing, "antiAliasing", 2048);
            // softVegetation is transferred before syncToVBL, the reverse of the declaration
            // order; the stream follows the call order.
            transfer.Transfer(softVegetation, "softVegetation", 2048);
            transfer.Transfer(syncToVBL, "syncToVBL", 2048);
            // Align comes after the two trailing bools.
            transfer.Align();
        }
    };

    explicit QualitySettings(ObjectCreationMode mode);
    ~QualitySettings() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality", 2048);
        transfer.Transfer(m_DefaultWebPlayerQuality, "m_DefaultWebPlayerQuality", 2048);
        transfer.Transfer(m_EditorQuality, "m_EditorQuality", 2048);
        // The names are index-matched to the enum, so a new level needs its name added at the same
        // position.
        static const char* const kLevelNames[kNumQualitySettings] = {"Fastest", "Fast",      "Simple",   "Good",
                                                                     "Beautiful", "Fantastic", "WebPlayer"};
        // The WebPlayer level is transferred with a different flag value than the other six
        // levels.
        for (int level = 0; level < kNumQualitySettings; ++level)
            transfer.Transfer(m_Settings[level], kLevelNames[level], level == kWebPlayer ? 2049 : 2048);
    }

    // Switches the current level (clamped to the selectable ones), stores it in the preferences
    // and applies it; nothing happens when it is already current.
    void SetCurrentIndex(int level);
    int GetCurrentIndex() const { return m_EditorQuality; }
    // Hands the current level's texture limits to the texture code.
    void Apply(int unused = 0);
    const QualitySetting& GetCurrent() const { return m_Settings[m_EditorQuality]; }
    // level must lie in 0..6; nothing here checks it.
    const QualitySetting& GetLevel(int level) const { return m_Settings[level]; }
    // Writes through this reference skip SetDirty, unlike the setters.
    QualitySetting& GetLevelForEditing(int level) { return m_Settings[level]; }

    void SetPixelLightCount(int count);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetSoftVegetation(bool enabled);

    static int GetClassIDStatic() { return 47; }
    static const char* GetTypeString() { return "QualitySettings"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    int32_t m_DefaultStandaloneQuality = kGood;
    int32_t m_DefaultWebPlayerQuality = kGood;
    // The current level index; SetCurrentIndex, AwakeFromLoad and CheckConsistency clamp it into
    // 0..5.
    int32_t m_EditorQuality = kGood;

private:
    QualitySetting& Current() { return m_Settings[m_EditorQuality]; }

    QualitySetting m_Settings[kNumQualitySettings];
};

QualitySettings* GetQualitySettingsPtr();
QualitySettings& GetQualitySettings();

void ForceInclude_QualitySettings();
