#pragma once

#include <string>

// The process-wide text copy buffer, empty at start.
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);
