#pragma once

#include <string>

std::string AppendPathName(const std::string& a, const std::string& b);
std::string DeleteLastPathNameComponent(const std::string& path);
