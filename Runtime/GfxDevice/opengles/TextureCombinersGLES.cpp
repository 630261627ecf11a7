/*
 * Builds and applies per-pass texture stage objects for the fixed-function device. Create rejects
 * a pass the device cannot draw and otherwise decodes each stage's colour and alpha combiner words
 * once. The device hands the object out as an opaque handle. ApplySetTextures resolves each
 * stage's texture environment and constant colour, issues combiner calls only when the unit's
 * recorded words differ, and disables every unit past the last stage. DeleteSetTextures frees the
 * object and nulls the handle.
 */
#include "Runtime/GfxDevice/opengles/SetTextures.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"

#include <algorithm>

namespace
{
// A three-operand colour word (bit 15) whose kind (bits 13-14) is not interpolation.
bool IsUnsupportedThreeOperandForm(unsigned word)
{
    // For example 0xA000 has bit 15 set and kind (0xA000 >> 13) & 3 = 1, so it is rejected, while
    // 0x8000 has kind 0 and passes.
    return (word & 0x8000u) != 0 && ((word >> 13) & 3u) != 0;
}

TextureCombinersGLES* FromHandle(SetTexturesHandle handle)
{
    return static_cast<TextureCombinersGLES*>(handle.object);
}

// The stage's constant colour as its vec4 gives it, a colour property found through the stage's lookup.
void GetConstantColor(const Brisol::TextureBinding& stage, Brisol::VectorLookup& lookup, float* out)
{
    const int property = stage.constantColor.GetPropertyIndex();
    // A stage with no colour property, or no current shader to look it up in, uses the binding's
    // own constant.
    if (property == -1 || Brisol::currentShader == nullptr)
        return stage.constantColor.get(out);
    const Vector4f& value =
        *Brisol::IntShader::GetVectorOf(*Brisol::currentShader, Brisol::PropertyNameFromIndex(property), lookup);
    for (int i = 0; i < 4; ++i)
        out[i] = value[i];
}
} // namespace

TextureCombinersGLES* TextureCombinersGLES::Create(int count, const Brisol::TextureBinding* bindings)
{
    // With maxTexUnits of 2, a three-stage pass gets no object at all.
    if (count > gGraphicsCaps.maxTexUnits)
        return nullptr;
    for (int i = 0; i < count; ++i)
    {
        if (IsUnsupportedThreeOperandForm(bindings[i].colorCombiner))
            return nullptr;
        const Brisol::FastPropertyName name = Brisol::PropertyNameFromIndex(bindings[i].textureName);
        TextureDimension dimension;
        TexGenMode texGen;
        Brisol::GetTexEnvInfoFromName(name, dimension, texGen);
        if (!Brisol::IsTexEnvSupported(name, dimension, texGen))
            return nullptr;
    }
    // Built only after every stage passed the checks, so a rejected pass allocates nothing.
    auto* combiners = new TextureCombinersGLES{count, bindings, {}, {}, {}};
    for (int i = 0; i < count; ++i)
    {
        combiners->colorCalls.push_back(DecodeCombinerCalls(bindings[i].colorCombiner, false));
        combiners->alphaCalls.push_back(DecodeCombinerCalls(bindings[i].alphaCombiner, true));
    }
    // One default lookup per stage, indexed like the bindings.
    combiners->lookups.resize(static_cast<size_t>(count));
    return combiners;
}

SetTexturesHandle GfxDevice::CreateSetTextures(int count, const Brisol::TextureBinding* bindings, bool, bool)
{
    SetTexturesHandle handle;
    handle.object = TextureCombinersGLES::Create(count, bindings);
    return handle;
}

void GfxDevice::ApplySetTextures(SetTexturesHandle handle, int firstUnit)
{
    // A pass the device cannot draw has no object: its stages count as none, so every unit goes off.
    TextureCombinersGLES* combiners = FromHandle(handle);
    const int stageCount = combiners != nullptr ? combiners->count : 0;
    // Caps the walk at the device's per-unit state table as well as the GL unit count.
    const int unitCount = std::min(gGraphicsCaps.maxTexUnits, kMaxSupportedTextureUnits);
    const GLFunctions& gl = GetGLFunctions();
    // Stage i goes to unit i, so a firstUnit of 1 skips stage 0 rather than shifting the stages
    // down, and a negative firstUnit starts at 0.
    int unit = std::max(firstUnit, 0);
    for (; unit < unitCount && unit < stageCount; ++unit)
    {
        const Brisol::TextureBinding& stage = combiners->bindings[unit];
        Brisol::TexEnvLookup& lookup = combiners->lookups[unit];
        Brisol::TexEnv* texEnv = Brisol::GetTexEnvForBinding(stage, lookup);
        texEnv->ApplyTexEnv(static_cast<unsigned>(unit), stage.textureName, &lookup.matrix);

        TextureUnitStateGLES& state = m_State.textures[unit];
        GetConstantColor(stage, lookup.color, state.envColor);
        gl.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, state.envColor);
        const CombinerCalls& color = combiners->colorCalls[unit];
        const CombinerCalls& alpha = combiners->alphaCalls[unit];
        // A stage whose words changed after the object was made is decoded as it is applied; a unit
        // that holds both words already needs no call.
        if (color.word == stage.colorCombiner && alpha.word == stage.alphaCombiner)
        {
            // Example: a unit left holding the same colour and alpha words from the previous pass
            // gets no combiner calls.
            if (color.word != state.colorCombiner || alpha.word != state.alphaCombiner)
                ApplyCombinerCallsGLES(state.colorCombiner, state.alphaCombiner, color, alpha);
        }
        else
            ApplyCombinerGLES(state.colorCombiner, state.alphaCombiner, stage.colorCombiner, stage.alphaCombiner);
    }
    // Every unit past the last stage is disabled, so textures from an earlier pass do not stay on.
    for (; unit < unitCount; ++unit)
        ClearTexture(unit);
    // Leaves unit 0 active for later texture calls.
    gl.glActiveTexture(GL_TEXTURE0);
}

void GfxDevice::DeleteSetTextures(SetTexturesHandle& handle)
{
    // The bindings are not owned, so only the object itself is freed; the handle is nulled so a
    // repeated delete frees nothing.
    delete FromHandle(handle);
    handle.object = nullptr;
}
