/*
 * Holds a subshader's passes and answers questions about them: whether the subshader is supported,
 * which passes carry a name, which channels they bind, and how UsePass entries expand. The vector
 * keeps one reference per pass, so a copy clones every pass, the destructor releases each one, and
 * a resolved UsePass is released before its replacements are spliced in at its place.
 */
#include "External/brisol/Library/SubShader.h"

#include "External/brisol/Library/Pass.h"
#include "Runtime/Utilities/Word.h"

namespace Brisol
{
namespace
{
bool IsShadowPass(const Pass& pass)
{
    // The tag map compares keys without regard to case, and the value is matched with stricmp, so
    // "ShadowCaster" also counts as a shadow pass.
    const ShaderTagMap& tags = pass.GetTags();
    const auto found = tags.find("LIGHTMODE");
    if (found == tags.end())
        return false;
    return stricmp(found->second.c_str(), "SHADOWCASTER") == 0 ||
           stricmp(found->second.c_str(), "SHADOWCOLLECTOR") == 0;
}
} // namespace

SubShader::SubShader(const ShaderState& state) : ShaderState(state)
{
}

SubShader::SubShader(const SubShader& other) : ShaderState(other)
{
    m_Passes.reserve(other.m_Passes.size());
    for (const Pass* pass : other.m_Passes)
        m_Passes.push_back(pass->Clone());
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

bool SubShader::IsSubShaderSupported()
{
    for (Pass* pass : m_Passes)
    {
        if (pass->IsPassSupported())
            continue;
        if (IsShadowPass(*pass))
            continue;
        return false;
    }
    return true;
}

void SubShader::FindNamedPasses(const std::string& name, std::vector<Pass*>& out) const
{
    out.clear();
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
            out.push_back(pass);
}

void SubShader::ResolveUsePasses()
{
    std::vector<Pass*> resolved;
    for (size_t i = 0; i < m_Passes.size(); ++i)
    {
        if (!m_Passes[i]->ResolveUsePasses(resolved) || resolved.empty())
            continue;
        m_Passes[i]->Release();
        // The replacements go in at the old index, so the other passes keep their draw order; a
        // UsePass that resolves to three passes grows the vector by two.
        m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(i));
        m_Passes.insert(m_Passes.begin() + static_cast<std::ptrdiff_t>(i), resolved.begin(), resolved.end());
        resolved.clear();
    }
}

void SubShader::CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture)
{
    // Starts from empty so the result holds only what this call's passes bind, not bindings copied
    // from the enclosing state or left by an earlier collection.
    channels = ChannelAssigns();
    for (Pass* pass : m_Passes)
        pass->CollectChannels(channels, requiresRenderTexture);
    out.MergeWith(channels);
}
} // namespace Brisol
