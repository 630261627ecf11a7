#pragma once

#include "External/brisol/Library/ChannelAssigns.h"
#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/ShaderState.h"
#include "External/brisol/Library/TexEnvLookup.h"
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

#include <cstdint>

namespace Brisol
{
class TexEnv;

// One SetTexture stage of a pass: the texture property it shows, an optional matrix property, its
// colour and alpha combiner words and its constant colour.
struct TextureBinding
{
    TextureBinding() { constantColor.set(0, 0, 0, 0); }

    int textureName = -1;
    int matrixName = -1;
    uint32_t colorCombiner = kDefaultColorCombiner;
    uint32_t alphaCombiner = kDefaultAlphaCombiner;
    vec4 constantColor;
    bool hasConstantColor = false;
};

// Whether this device can show a texture property of that dimension (the tex-gen mode is not consulted).
bool IsTexEnvSupported(const FastPropertyName& name, TextureDimension dimension, TexGenMode mode);
// The dimension and tex-gen mode of the TexEnv the current shader sees under the name; -1 and -1 for none.
void GetTexEnvInfoFromName(const FastPropertyName& name, TextureDimension& dimension, TexGenMode& mode);
// The TexEnv the current shader shows for the stage, made to follow the stage's matrix property.
TexEnv* GetTexEnvForBinding(const TextureBinding& binding);
// The same, answered from the stage's lookup while the sheets it searched are unchanged. Every applied
// stage asks: inline.
inline TexEnv* GetTexEnvForBinding(const TextureBinding& binding, TexEnvLookup& lookup)
{
    TexEnv* texEnv = IntShader::GetTexEnvOf(currentShader, PropertyNameFromIndex(binding.textureName), lookup);
    if (binding.matrixName != -1)
        texEnv->SetMatrixName(binding.matrixName);
    return texEnv;
}
// Binds what a stage's tex-gen mode needs: normals for the sphere and cube modes, nothing for object
// linear, the first texture coordinate otherwise.
void BindChannelsForTexGen(ChannelAssigns& out, int texGenMode, int stage);
} // namespace Brisol
