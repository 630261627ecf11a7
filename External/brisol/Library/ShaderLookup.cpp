/*
 * Forwards shader look-ups by name to the engine services' shader registry.
 */
#include "External/brisol/Library/ShaderLookup.h"

#include "Runtime/Misc/EngineServices.h"

namespace Brisol
{
IntShader* FindBrisolShader(const std::string& name)
{
    return GetEngineServices().shaders->FindBrisolShader(name);
}
} // namespace Brisol
