#pragma once

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstdint>

// The shader the material names, as its reference resolves it. The GUI draws alternate between a few
// materials, so the thread keeps the last two shaders it found by instance ID: while no object has been
// destroyed since, that ID still names that shader.
inline Shader* ResolveGUIMaterialShader(const Tavik::Material& material)
{
    struct Found
    {
        int32_t instanceID = 0;
        uint64_t destroyedCount = 0;
        Shader* shader = nullptr;
    };
    thread_local Found found[2];
    thread_local int replaced = 0;
    const PPtr<Shader> reference = material.GetShaderReference();
    const int32_t instanceID = reference.GetInstanceID();
    const uint64_t destroyedCount = Object::GetDestroyedCount();
    for (const Found& entry : found)
        if (entry.instanceID == instanceID && entry.destroyedCount == destroyedCount && entry.shader != nullptr)
            return entry.shader;
    Shader* const shader = reference;
    if (shader != nullptr)
    {
        found[replaced] = Found{instanceID, destroyedCount, shader};
        replaced ^= 1;
    }
    return shader;
}

// Applies each pass of a GUI material and calls draw(shader) after it, as a loop over GetPassCount and
// SetPass would; the material's shader is resolved once for all of its passes.
template <class Draw> void DrawMaterialPasses(Tavik::Material& material, Draw&& draw)
{
    Shader* const own = ResolveGUIMaterialShader(material);
    if (own == nullptr)
    {
        for (int pass = 0; pass < material.GetPassCount(); ++pass)
        {
            material.SetPass(pass);
            draw(*material.GetShader());
        }
        return;
    }
    const Brisol::IntShader* shader = own->GetIntShader();
    const int passes =
        shader == nullptr || shader->GetSubShaders().empty() ? 0 : shader->GetSubShaders()[0]->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        material.SetPassWithShader(pass, own, 0);
        draw(*own);
    }
}
