#pragma once

namespace Brisol
{
class IntShader;

// Parses a shader text into a new linked shader owned by the caller; null when the text does not parse,
// when an error was recorded meanwhile, when linking fails or when no subshader can run.
IntShader* ParseShader(const char* text);

} // namespace Brisol
