#pragma once

#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolParsedShader.h"

#include <string>
#include <vector>

// The canonical text of a parsed shader: one statement a line, nested blocks indented by two blanks,
// followed by the errors recorded while parsing and the outcome.
std::string DumpParsedShader(const Brisol::ParsedShader& shader, const std::vector<Brisol::ParseMessage>& errors,
                             bool parsed);
