#pragma once

#include "External/brisol/Library/BrisolParsedShader.h"

namespace Brisol
{

// Results of the grammar: 0 success, 1 syntax error, 2 parser stacks exhausted (too deep nesting).
enum GrammarResult : int
{
    kGrammarAccepted = 0,
    kGrammarSyntaxError = 1,
    kGrammarStackExhausted = 2,
};

// The renderer type of the OpenGL ES device; decides which typed subprograms are skipped.
constexpr int kRendererTypeGLES = 3;

// Runs the grammar over the scanner's current buffer and fills the plain form of the shader. The first
// syntax error is recorded ("Syntax error in %s: %s at line %i") and ends the parse.
int ParseShaderGrammar(ParsedShader& shader, int rendererType);

// Whether a typed subprogram is left out for the renderer type.
bool IsSubProgramSkipped(const std::string& type, int rendererType);

} // namespace Brisol
