#pragma once

#include "External/brisol/Library/FastPropertyName.h"

struct ColorRGBAf;

namespace Brisol
{
class IntShader;
class Pass;
class ShaderState;

// Once per process, before the first shader is parsed: the base state, the shader-global property
// sheet with its common slots and encoding vectors, and the lightmap state.
void InitBrisol();
// The state every parsed block inherits from; null before InitBrisol.
extern ShaderState* baseState;
// A copy of the state without its channel bindings, or a default state for null.
void SetBaseState(const ShaderState* state);
// Ambient, diffuse, specular and emission colours and the shininess, with their property bindings.
void CopyMaterialVals(const ShaderState* from, ShaderState* to);
// Fog colour, mode, mode value, density, start and end.
void CopyFogVals(const ShaderState* from, ShaderState* to);
// Clears the current render target.
void ClearBuffers(bool clearColor, bool clearDepth, const ColorRGBAf& color, float depth);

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
// Every flag is set: fog and the colour mask are always applied. Read at every pass: inline.
inline int GetControlFlags()
{
    return static_cast<int>(0xFFFFFFFFu);
}

// The texture id held by that texture property of global sheet 0, 0 when it has none.
int FindGlobalTexture(const FastPropertyName& name);

// The lightmap that lightmap-mode texture stages show, with its scale and offset.
void SetCurrentLightmap(const float* scaleOffset, int texture);
void ClearCurrentLightmap();
const float* GetCurrentLightmapST();
// Read at every applied texture stage: inline.
extern int gCurrentLightmapTexture;
inline int GetCurrentLightmapTexture()
{
    return gCurrentLightmapTexture;
}
} // namespace Brisol
