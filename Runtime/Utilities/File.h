#pragma once

#include <string>

namespace File
{
const std::string& GetCurrentDirectory();
void SetCurrentDirectory(const std::string& path);
} // namespace File

// The path itself when absolute, otherwise the path under the current directory.
std::string PathToAbsolutePath(const std::string& path);
// True when the path names an existing regular file.
bool IsFileCreated(const std::string& path);
