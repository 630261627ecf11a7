#pragma once

#include <string>

// The bundle the player was started with (the stand-in for the main bundle).
void SetMainBundlePath(const std::string& path);

const std::string& GetApplicationPath();
std::string GetApplicationFolder();
