// The internal calls of TavikEngine.QualitySettings: the current quality level and its values.
// Without quality settings the getters answer 0 and the setters do nothing.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Misc/QualitySettings.h"

// Each call fetches the settings pointer once, tests it and uses it only for that call. No pointer
// is kept between calls.
int32_t QualitySettings_Get_Custom_PropCurrentLevel()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

// Clamped to the selectable levels by the settings.
void QualitySettings_Set_Custom_PropCurrentLevel(int32_t value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(value);
}

// This call only adds one to the current index, so 2 becomes 3. Any upper bound on the result is
// left to SetCurrentIndex.
void QualitySettings_CUSTOM_IncreaseLevel()
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(settings->GetCurrentIndex() + 1);
}

// This subtracts one in the same way. From index 0 it asks for -1 and leaves the lower bound to
// SetCurrentIndex.
void QualitySettings_CUSTOM_DecreaseLevel()
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(settings->GetCurrentIndex() - 1);
}

// The getters read fields of the current level's entry through GetCurrent(). The setters go
// through dedicated Set methods instead of writing to that entry directly.
int32_t QualitySettings_Get_Custom_PropPixelLightCount()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 0;
}

void QualitySettings_Set_Custom_PropPixelLightCount(int32_t value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetPixelLightCount(value);
}

int32_t QualitySettings_Get_Custom_PropShadowCascades()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().shadowCascades : 0;
}

void QualitySettings_Set_Custom_PropShadowCascades(int32_t value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowCascades(value);
}

float QualitySettings_Get_Custom_PropShadowDistance()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().shadowDistance : 0.0F;
}

void QualitySettings_Set_Custom_PropShadowDistance(float value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowDistance(value);
}

MonoBoolean QualitySettings_Get_Custom_PropSoftVegetation()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    // The && stops at a null pointer, so softVegetation is read only when settings exist. The
    // result is then folded to exactly 1 or 0 for the MonoBoolean.
    return settings != nullptr && settings->GetCurrent().softVegetation ? 1 : 0;
}

void QualitySettings_Set_Custom_PropSoftVegetation(MonoBoolean value)
{
    // Any nonzero byte from the script counts as true.
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetSoftVegetation(value != 0);
}
