#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Shaders/NameToObjectMap.h"
#include "Runtime/Shaders/Shader.h"

#include <map>
#include <string>
#include <vector>

namespace Brisol
{
class IntShader;
}

// The global manager that finds the build's shaders, and the texts they include, by name.
class ScriptMapper : public TransferRedirects<ScriptMapper, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;
    using ShaderMap = NameToObjectMap<Shader, std::map<PPtr<Shader>, std::string>>;
    using TextScriptMap = NameToObjectMap<TextAsset, std::map<PPtr<TextAsset>, std::string>>;
    using IncludeMap = NameToObjectMap<TextAsset, std::multimap<PPtr<TextAsset>, std::string>>;

    explicit ScriptMapper(ObjectCreationMode mode);
    ~ScriptMapper() override;

    int GetClassID() const override;

    // The shader of that name, or of the new name an old built-in shader name stands for; null when none.
    Shader* GetShader(const std::string& name) const;
    void RemoveShader(Shader& shader);
    // Appends the text assets the shader includes.
    void GetIncludedScripts(TextAsset& shader, std::vector<PPtr<TextAsset>>& result) const;

    ShaderMap& GetShaders() { return m_Shaders; }
    TextScriptMap& GetTextScripts() { return m_TextScripts; }
    IncludeMap& GetShaderIncludes() { return m_ShaderIncludes; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Shaders, "m_Shaders", 0x20000);
        transfer.Transfer(m_TextScripts, "m_TextScripts", 0x20000);
        transfer.Transfer(m_ShaderIncludes, "m_ShaderIncludes", 0x20000);
    }

    static int GetClassIDStatic() { return 94; }
    static const char* GetTypeString() { return "ScriptMapper"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    ShaderMap m_Shaders;
    TextScriptMap m_TextScripts;
    IncludeMap m_ShaderIncludes;
};

// The manager of its context slot; null when none is loaded.
ScriptMapper* GetScriptMapperPtr();

// The parsed shader of that name, parsing a shader that waits for it; null, with an error when no
// shader manager is loaded.
Brisol::IntShader* FindBrisolShader(const std::string& name);

void ForceInclude_ScriptMapper();
