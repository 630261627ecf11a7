#pragma once

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <map>
#include <string>

// A shader made current for property bindings, looking its properties up in the test's sheet.
struct CurrentShaderScope
{
    Brisol::IntShader shader;
    Brisol::PropertySheet properties;
    Brisol::IntShader* previous = Brisol::currentShader;

    CurrentShaderScope()
    {
        shader.SetProperties(&properties);
        Brisol::currentShader = &shader;
    }
    ~CurrentShaderScope()
    {
        shader.SetProperties(nullptr);
        Brisol::currentShader = previous;
    }
};

// Shaders found by name for fallbacks and use-pass references, with the names asked for.
struct ShaderTable final : ShaderServices
{
    std::map<std::string, Brisol::IntShader*> shaders;
    std::vector<std::string> lookups;

    void CreateDefaultShader() override {}
    Brisol::IntShader* FindBrisolShader(const std::string& name) override
    {
        lookups.push_back(name);
        const auto found = shaders.find(name);
        return found != shaders.end() ? found->second : nullptr;
    }
};

// Installs a shader table in the shader services for as long as it lives.
struct ShaderTableScope
{
    ScopedEngineServices saved;
    ShaderTable table;

    ShaderTableScope() { GetEngineServices().shaders = &table; }
};
