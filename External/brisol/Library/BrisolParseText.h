#pragma once

#include "External/brisol/Library/BrisolParser.h"

#include <functional>

namespace Brisol
{

// Parses a whole shader text into its plain form: scanner set up on a copy of the text, the grammar run,
// the scanner torn down. True when the grammar accepted the text and no error was recorded meanwhile.
// A call made while another parse runs records "Already parsing (parser is not re-entrant)" and fails.
// whileParsing, when given, runs on an accepted text before the parse ends (errors it records count).
bool ParseShaderText(const char* text, ParsedShader& shader, int rendererType = kRendererTypeGLES,
                     const std::function<void(const ParsedShader&)>& whileParsing = {});

// Whether a parse is running (the parser and scanner are not re-entrant).
bool IsParsingShader();

} // namespace Brisol
