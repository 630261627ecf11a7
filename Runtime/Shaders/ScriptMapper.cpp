/*
 * Serves lookups by name of shaders and of the texts they include. Each map keeps a stored
 * object-to-name map and a name-to-object index that is rebuilt after reading. GetShader falls
 * back to a table of renamed built-in shader names. FindBrisolShader goes through the manager in
 * its context slot and parses a waiting shader before it returns the shader's library form. A
 * static registration queues the class's register callback at start-up.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

// Explicit instantiation, so the redirect members this class uses are emitted here.
template class TransferRedirects<ScriptMapper, GlobalGameManager>;

namespace
{
// One rename; oldName must equal the requested name exactly under strcmp.
struct CompatShaderName
{
    const char* oldName;
    const char* newName;
};

// Names of built-in shaders before they were renamed; the leading blanks belong to the old names.
const CompatShaderName kBackwardsCompatShaderNames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Diffuse Fast"},
    {" Decal", "Decal"},
};
} // namespace

// Each map is given this manager as owner, so Remove on any of them marks the manager dirty.
ScriptMapper::ScriptMapper(ObjectCreationMode mode)
    : TransferRedirects(mode), m_Shaders(this), m_TextScripts(this), m_ShaderIncludes(this)
{
}

ScriptMapper::~ScriptMapper() = default;

int ScriptMapper::GetClassID() const
{
    return GetClassIDStatic();
}

Shader* ScriptMapper::GetShader(const std::string& name) const
{
    // Find prefers an entry without all of hide flags 13 set over one with them, for the same
    // name.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    // Applied once: a new name is not looked up in the table again.
    for (const CompatShaderName& compat : kBackwardsCompatShaderNames)
        if (std::strcmp(compat.oldName, name.c_str()) == 0)
            return m_Shaders.Find(compat.newName);
    return nullptr;
}

void ScriptMapper::RemoveShader(Shader& shader)
{
    m_Shaders.Remove(PPtr<Shader>(&shader));
}

// Includes are keyed by the including shader, passed as its TextAsset base. Each name is resolved
// through the text scripts, and a name whose text is not found or cannot load is dropped silently.
void ScriptMapper::GetIncludedScripts(TextAsset& shader, std::vector<PPtr<TextAsset>>& result) const
{
    std::vector<std::string> names;
    m_ShaderIncludes.FindAll(PPtr<TextAsset>(&shader), names);
    result.reserve(result.size() + names.size());
    for (const std::string& name : names)
        if (TextAsset* script = m_TextScripts.Find(name))
            result.push_back(PPtr<TextAsset>(script));
}

void ScriptMapper::RegisterClass()
{
    RegisterClassWithBase<ScriptMapper>("ScriptMapper", false);
}

Object* ScriptMapper::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<ScriptMapper>(mode);
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerPtrFromContext(ManagerContext::kScriptMapper));
}

Brisol::IntShader* FindBrisolShader(const std::string& name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        ReportEmptyManagerSlot(ManagerContext::kScriptMapper, ("Finding shader '" + name + "'").c_str());
        return nullptr;
    }
    Shader* shader = mapper->GetShader(name);
    if (shader == nullptr)
        return nullptr;
    // A shader marked by DeleteAllShaders stays unparsed until it is looked up here; parsing its
    // own script and running PostLoad restores its passes.
    if (shader->NeedsParsing())
    {
        shader->Parse(shader->GetScript());
        shader->PostLoad();
    }
    return shader->GetIntShader();
}

void ForceInclude_ScriptMapper()
{
}

namespace
{
void InitializeScriptMapperModule()
{
    RegisterInitializeClassCallback(ScriptMapper::GetClassIDStatic(), &ScriptMapper::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gScriptMapperModule("ScriptMapper", &InitializeScriptMapperModule);
} // namespace
