/*
 * Holds process-wide shader state: the current shader and pass, the pending cleanup hook, the
 * level-of-detail limit and the lightmap with its scale and offset, plus a texture query on the
 * shader-global sheet.
 */
#include "External/brisol/Library/GlobalShaderState.h"

#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"

namespace Brisol
{
IntShader* currentShader = nullptr;
Pass* currentPass = nullptr;
void (*g_CleanupFunction)() = nullptr;
// The largest int, so by default every subshader level of detail fits the limit.
int g_GlobalMaximumShaderLOD = 2147483647;
int gCurrentLightmapTexture = 0;

namespace
{
float s_LightmapST[4] = {1, 1, 0, 0};
} // namespace

int FindGlobalTexture(const FastPropertyName& name)
{
    const GlobalPropertySheet* sheet = GetGlobalProperties(kShaderGlobalSheet);
    if (sheet == nullptr)
        return 0;
    const TexEnv* texEnv = sheet->GetTexEnv(name);
    return texEnv != nullptr ? static_cast<int>(texEnv->GetTextureName()) : 0;
}

void SetCurrentLightmap(const float* scaleOffset, int texture)
{
    // The caller must pass at least four floats.
    for (int i = 0; i < 4; ++i)
        s_LightmapST[i] = scaleOffset[i];
    gCurrentLightmapTexture = texture;
}

void ClearCurrentLightmap()
{
    const float identity[4] = {1, 1, 0, 0};
    SetCurrentLightmap(identity, 0);
}

const float* GetCurrentLightmapST()
{
    return s_LightmapST;
}
} // namespace Brisol
