#pragma once

#include "External/brisol/Library/BrisolParsedShader.h"

namespace Brisol
{
class IntShader;
class ShaderState;

// Builds the objects of a parsed text into the shader: declared properties, subshaders with their
// passes, render states, texture stages and programs, fallback. Every block starts as a copy of the
// state of the block around it, the outermost ones of baseState.
void BuildShaderObjects(const ParsedShader& parsed, IntShader& shader, const ShaderState& baseState);

} // namespace Brisol
