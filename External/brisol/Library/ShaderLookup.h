#pragma once

#include <string>

namespace Brisol
{
class IntShader;

// The linked shader of that name, for fallbacks and use-pass references; null when none is found.
// The shader lookup plugs itself in through the shader services.
IntShader* FindBrisolShader(const std::string& name);
} // namespace Brisol
