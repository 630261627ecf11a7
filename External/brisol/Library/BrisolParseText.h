#pragma once

#include "External/brisol/Library/BrisolParser.h"

namespace Brisol
{

// Parses a whole shader text into its plain form: scanner set up on a copy of the text, the grammar run,
// the scanner torn down. True when the grammar accepted the text and no error was recorded meanwhile.
// A call made while another parse runs records "Already parsing (parser is not re-entrant)" and fails.
bool ParseShaderText(const char* text, ParsedShader& shader, int rendererType = kRendererTypeGLES);

// Whether a parse is running (the parser and scanner are not re-entrant).
bool IsParsingShader();

} // namespace Brisol
