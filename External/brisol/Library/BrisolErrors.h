#pragma once

#include <string>

namespace Brisol
{
// Records a shader-text or shader-structure error (kind 0: syntax and structure) and logs it.
void AddParseError(const std::string& message, int line, int kind);
// The parser sets the marker when it starts and asks at its end whether anything went wrong since.
void SetParseErrorMarker();
bool HasParseErrorsSinceMarker();
} // namespace Brisol
