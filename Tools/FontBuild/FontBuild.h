#pragma once

#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What to render: a TrueType face at a pixel size, as a rectangle font of the codes 32-126, 160-255
// and the extra ones, or (gridCells > 0) as a grid font of gridCells x gridCells cells holding codes
// 0 to gridCells^2 - 1.
struct FontBuildOptions
{
    std::string facePath;
    int pixelSize = 16;
    std::vector<int> extraCodes;
    int gridCells = 0;
    std::string name;
    // Description ids the font's references name; empty leaves the reference null.
    std::string textureID;
    std::string materialID;
};

struct BuiltGlyph
{
    int code;
    Rectf uv;
    Rectf vert;
    float advance;
};

struct BuiltKerning
{
    uint16_t left;
    uint16_t right;
    float value;
};

// An Alpha8 atlas (rows from the bottom, as textures store them) and the font's description.
struct BuiltFont
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    std::vector<BuiltGlyph> glyphs;
    // In key order, one entry per key.
    std::vector<BuiltKerning> kerning;
    float lineSpacing = 0;
    int gridCells = 0;
};

constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 128;
constexpr int kMaxAtlasSize = 1024;

// False with a message naming the face file when the face cannot be read, the size is outside
// kMinPixelSize..kMaxPixelSize or the glyphs do not fit a kMaxAtlasSize square.
bool BuildFont(const FontBuildOptions& options, BuiltFont& font, std::string& error);

// The pack description fields of the Font and of its Texture2D.
std::string FontFieldsJson(const FontBuildOptions& options, const BuiltFont& font);
std::string TextureFieldsJson(const FontBuildOptions& options, const BuiltFont& font);
