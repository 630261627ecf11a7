/*
 * Provides one static ShaderServices object: asking it for the default shader creates the built-in
 * shader, and its name lookup forwards to the global FindBrisolShader.
 */
#include "Runtime/Shaders/ShaderAssetServices.h"

#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct ShaderAssetServices final : ShaderServices
{
    void CreateDefaultShader() override { Shader::GetDefault(); }
    Brisol::IntShader* FindBrisolShader(const std::string& name) override { return ::FindBrisolShader(name); }
};

ShaderAssetServices gShaderAssetServices;
} // namespace

ShaderServices& GetShaderAssetServices()
{
    return gShaderAssetServices;
}
