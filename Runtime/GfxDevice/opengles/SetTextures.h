#pragma once

#include "External/brisol/Library/TexEnvLookup.h"
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

#include <vector>

namespace Brisol
{
struct TextureBinding;
}

// A pass's texture stages as the device applies them: the stage count and the pass's own bindings
// (not copied; the pass keeps them alive while the object exists).
struct TextureCombinersGLES
{
    int count;
    const Brisol::TextureBinding* bindings;
    // Each stage's colour and alpha combiner calls, decoded when the object is made.
    std::vector<CombinerCalls> colorCalls;
    std::vector<CombinerCalls> alphaCalls;
    // Where each stage last found its texture property.
    std::vector<Brisol::TexEnvLookup> lookups;

    // Null when the device cannot draw the stages: more than its texture units, a three-operand colour
    // combiner other than interpolation, or a texture property it cannot show.
    static TextureCombinersGLES* Create(int count, const Brisol::TextureBinding* bindings);
};

struct SetTextures_Tag;
// Null means the pass cannot be drawn on this device.
using SetTexturesHandle = ObjectHandle<SetTextures_Tag>;
