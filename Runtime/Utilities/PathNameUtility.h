#pragma once

#include <string>

// Path names separated by '/'.
std::string AppendPathName(const std::string& a, const std::string& b);
// Everything before the last '/', empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& path);
// Everything after the last '/', all of the path when there is none.
std::string GetLastPathNameComponent(const std::string& path);
// Drops the extension of the last component; other paths stay unchanged.
std::string DeletePathNameExtension(const std::string& path);
// The path begins with the prefix (ASCII case ignored) at a component boundary.
bool StartsWithPath(const std::string& path, const std::string& prefix);
