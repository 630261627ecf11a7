#pragma once

#include "External/brisol/Library/ShaderState.h"

#include <string>
#include <vector>

namespace Brisol
{
class Pass;

// One alternative implementation of a shader: a render state and its passes in draw order, holding
// one reference to each.
class SubShader : public ShaderState
{
public:
    explicit SubShader(const ShaderState& state);
    // The state and a clone of every pass.
    SubShader(const SubShader& other);
    ~SubShader() override;

    void CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture) override;

    // Takes over the parser's reference to the pass.
    void AddPass(Pass* pass) { m_Passes.push_back(pass); }
    // Unsupported passes make the subshader unsupported, except shadow-caster and -collector passes.
    bool IsSubShaderSupported();
    // Every pass whose name equals the name exactly, in order.
    void FindNamedPasses(const std::string& name, std::vector<Pass*>& out) const;
    // Replaces each resolving UsePass by the passes it refers to.
    void ResolveUsePasses();

    const std::vector<Pass*>& GetPasses() const { return m_Passes; }
    int GetPassCount() const { return static_cast<int>(m_Passes.size()); }
    Pass* GetPass(int index) const { return m_Passes[index]; }

private:
    std::vector<Pass*> m_Passes;
};
} // namespace Brisol
