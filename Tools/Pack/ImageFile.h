#pragma once

#include "Tools/Pack/Json.h"

#include <filesystem>
#include <string>

// A texture's "image data": {"imageFile": PATH}: the PNG or JPEG picture at PATH (relative to folder;
// "build:PATH" relative to builtFolder, for pictures another tool makes at build time),
// decoded by the engine's own image code and converted into the texture's format, with its mip levels
// when m_MipMap is true. The size, image count and byte-count fields the description leaves out are
// filled from the picture; ones that disagree with it are refused. m_TextureFormat defaults to what the
// picture decodes to (ARGB32 for PNG, RGB24 for JPEG). Multi-byte pixels are written in the data file's
// byte order. Fields without an image file are left alone. False with a message in error.
bool ExpandImageFile(JsonValue& fields, const std::filesystem::path& folder, const std::filesystem::path& builtFolder,
                     bool bigEndian, std::string* error);
