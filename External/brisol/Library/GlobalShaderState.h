#pragma once

#include "External/brisol/Library/FastPropertyName.h"

namespace Brisol
{
class IntShader;
class Pass;

// The shader property bindings resolve against; null when none is current.
extern IntShader* currentShader;
// The pass most recently applied.
extern Pass* currentPass;
// Set by a pass that must undo something after its draw calls; whoever applies the next pass calls it
// once and clears it.
extern void (*g_CleanupFunction)();
// Level-of-detail limit of every shader that sets none of its own.
extern int g_GlobalMaximumShaderLOD;

enum ControlFlags
{
    kControlFlagFog = 1 << 0,
    kControlFlagColorMask = 1 << 1,
};
int GetControlFlags();

// The texture id held by that texture property of global sheet 0, 0 when it has none.
int FindGlobalTexture(const FastPropertyName& name);

// The lightmap that lightmap-mode texture stages show, with its scale and offset.
void SetCurrentLightmap(const float* scaleOffset, int texture);
void ClearCurrentLightmap();
const float* GetCurrentLightmapST();
int GetCurrentLightmapTexture();
} // namespace Brisol
