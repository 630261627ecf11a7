#include "External/brisol/Library/BrisolParseShader.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolParseText.h"
#include "External/brisol/Library/BrisolShaderBuilder.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/ShaderState.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"

#include <memory>

namespace Brisol
{
namespace
{

// The shader being built; linking may parse other shaders, which set and restore it in turn.
IntShader* thisShader = nullptr;

// Puts the shader globals back as they were before the parse, whatever its outcome.
class ShaderGlobalsRestorer
{
public:
    ShaderGlobalsRestorer() : m_ThisShader(thisShader), m_CurrentShader(currentShader) {}
    ~ShaderGlobalsRestorer()
    {
        thisShader = m_ThisShader;
        currentShader = m_CurrentShader;
    }

private:
    IntShader* m_ThisShader;
    IntShader* m_CurrentShader;
};

} // namespace

IntShader* ParseShader(const char* text)
{
    if (IsParsingShader())
    {
        RecordParseError("Already parsing (parser is not re-entrant)", -1, kParseErrorSyntax);
        return nullptr;
    }
    ShaderGlobalsRestorer restorer;
    auto shader = std::make_unique<IntShader>();
    thisShader = shader.get();
    currentShader = shader.get();

    // Which typed subprograms are skipped depends on the device's renderer.
    const GfxDevice* device = GetGfxDevice();
    const int rendererType = device != nullptr ? device->GetRenderer() : kRendererTypeGLES;
    ParsedShader parsed;
    const ShaderState defaultBase;
    const ShaderState& base = baseState != nullptr ? *baseState : defaultBase;
    const bool parsedCleanly = ParseShaderText(text, parsed, rendererType, [&](const ParsedShader& result) {
        BuildShaderObjects(result, *shader, base);
    });
    if (!parsedCleanly)
        return nullptr;

    // Linking may parse the shaders this one names; the name of this one is put back afterwards.
    const std::string name = g_LastParsedShaderName;
    const bool linked = shader->Link();
    g_LastParsedShaderName = name;
    if (!linked)
        return nullptr;
    if (!shader->GetSubShaders().empty())
        return shader.release();
    if (!shader->GetFallbackOff())
        RecordParseError("Shader '" + shader->GetName() + "': no subshaders can run on this graphics card", -1,
                         kParseErrorNoSubShader);
    return nullptr;
}

} // namespace Brisol
