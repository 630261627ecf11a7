/*
 * Stores per-texture sampler choices and applies them through SetTextureParams. Anisotropy is
 * clamped to the limits held in this file's two globals, and SetAnisoLimits replaces those limits
 * for every later Apply.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/TexturesGLES.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr const char* kTextureSettingsSource = "Runtime/Graphics/TextureSettings";

int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

void TextureSettings::Reset()
{
    m_FilterMode = kTexFilterBilinear;
    m_Aniso = 1;
    m_MipBias = 0.0F;
    m_WrapMode = kTexWrapRepeat;
}

void TextureSettings::Apply(unsigned texture, TextureDimension dimension, bool hasMipMap, bool noAnisotropy) const
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !IsTextureCreated(*device, texture))
        return;
    int aniso = 1;
    if (!noAnisotropy && m_FilterMode != kTexFilterNearest)
        aniso = std::clamp(m_Aniso, gUserMinAniso, std::max(gUserMinAniso, gUserMaxAniso));
    SetTextureParams(*device, texture, dimension, static_cast<TextureFilterMode>(m_FilterMode),
                     static_cast<TextureWrapMode>(m_WrapMode), aniso, hasMipMap);
}

void TextureSettings::SetAnisoLimits(int minimum, int maximum)
{
    // Both limits are stored before they are checked, so an out-of-range value still takes effect
    // and is only logged.
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (minimum <= 0)
        DebugStringToFile("gUserMinAniso < 1", 0, kTextureSettingsSource, 30, kLogModeError);
    if (maximum > 16)
        DebugStringToFile("gUserMaxAniso > 16", 0, kTextureSettingsSource, 31, kLogModeError);
}

int TextureSettings::GetMinAnisoLimit()
{
    return gUserMinAniso;
}

int TextureSettings::GetMaxAnisoLimit()
{
    return gUserMaxAniso;
}
