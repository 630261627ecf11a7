#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA pixels, rows top to bottom, as a PNG file. Returns false with a reason on failure.
bool WritePngRGBA(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  std::string& error);
