#pragma once

#include "Tests/Support/RunProcess.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An empty folder of the running test's own under the temporary folder: "<prefix>-<pid>-<test name>".
std::filesystem::path FreshTestFolder(const std::string& prefix);

// Runs the player with the arguments, its sound going to no device: SDL's dummy audio driver and the tests'
// OpenAL configuration; the environment additions ("NAME=value") come after those.
ProcessResult PlayWithoutSound(const std::string& player, const std::vector<std::string>& arguments,
                               int timeoutSeconds, const std::vector<std::string>& environment = {});

// The pixels (RGBA rows) of a screenshot that is expected to be width x height; the size is checked, and the
// pixels are width x height even when reading failed.
std::vector<uint8_t> ReadScreenshot(const std::filesystem::path& shot, int width, int height);
