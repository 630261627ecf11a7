#pragma once

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

// Applies each pass of a GUI material and calls draw(shader) after it, as a loop over GetPassCount and
// SetPass would; the material's shader is resolved once for all of its passes.
template <class Draw> void DrawMaterialPasses(Tavik::Material& material, Draw&& draw)
{
    Shader* const own = material.GetShaderReference();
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
