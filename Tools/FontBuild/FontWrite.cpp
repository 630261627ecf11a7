/*
 * Writes a built font as two JSON texts by string concatenation, with fields in a fixed order. One
 * text holds the Font fields: glyph rectangles, kerning and references. The other holds the
 * Texture2D fields, whose image data lists every atlas byte row by row. Numbers go through Number,
 * and strings through Quoted.
 */
#include "Tools/FontBuild/FontBuild.h"

#include <cstdio>

namespace
{
std::string Number(float value)
{
    char text[32];
    // With nine significant digits, any float is written so that reading the text back gives the
    // same float.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// Only the double quote and the backslash get a backslash before them; every other character is
// copied as is.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Reference(const std::string& id)
{
    // An empty id writes null; any other id is written as a quoted string with '@' in front.
    return id.empty() ? "null" : Quoted("@" + id);
}

std::string RectJson(const Rectf& rect)
{
    return "{\"x\": " + Number(rect.x) + ", \"y\": " + Number(rect.y) + ", \"width\": " + Number(rect.width) +
           ", \"height\": " + Number(rect.height) + "}";
}
} // namespace

std::string FontFieldsJson(const FontBuildOptions& options, const BuiltFont& font)
{
    const bool grid = font.gridCells > 0;
    // A rectangle font still reports 16 x 16 cells.
    const int cells = grid ? font.gridCells : 16;
    std::string out = "{\n";
    out += "  \"m_Name\": " + Quoted(options.name) + ",\n";
    out += "  \"m_AsciiStartOffset\": 0,\n";
    out += "  \"m_FontCountX\": " + std::to_string(cells) + ",\n";
    out += "  \"m_FontCountY\": " + std::to_string(cells) + ",\n";
    out += "  \"m_Kerning\": 1,\n";
    out += "  \"m_LineSpacing\": " + Number(font.lineSpacing) + ",\n";
    out += "  \"m_PerCharacterKerning\": [],\n";
    out += "  \"m_ConvertCase\": 0,\n";
    out += "  \"m_DefaultMaterial\": " + Reference(options.materialID) + ",\n";
    out += "  \"m_CharacterRects\": [";
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const BuiltGlyph& glyph = font.glyphs[i];
        // The first element opens a new line; later ones are preceded by a comma and a new line.
        // An empty array stays as [] on one line.
        out += i == 0 ? "\n    " : ",\n    ";
        out += "{\"index\": " + std::to_string(glyph.code) + ", \"uv\": " + RectJson(glyph.uv) +
               ", \"vert\": " + RectJson(glyph.vert) + ", \"width\": " + Number(glyph.advance) + "}";
    }
    out += font.glyphs.empty() ? "],\n" : "\n  ],\n";
    out += "  \"m_Texture\": " + Reference(options.textureID) + ",\n";
    out += "  \"m_KerningValues\": [";
    for (size_t i = 0; i < font.kerning.size(); ++i)
    {
        const BuiltKerning& entry = font.kerning[i];
        out += i == 0 ? "\n    " : ",\n    ";
        // Each kerning entry is written as a pair: the left and right codes as the key, and the
        // value as the second member.
        out += "{\"first\": {\"first\": " + std::to_string(entry.left) + ", \"second\": " +
               std::to_string(entry.right) + "}, \"second\": " + Number(entry.value) + "}";
    }
    out += font.kerning.empty() ? "],\n" : "\n  ],\n";
    out += std::string("  \"m_GridFont\": ") + (grid ? "true" : "false") + "\n}\n";
    return out;
}

std::string TextureFieldsJson(const FontBuildOptions& options, const BuiltFont& font)
{
    std::string out = "{\n";
    out += "  \"m_Name\": " + Quoted(options.name) + ",\n";
    out += "  \"m_Width\": " + std::to_string(font.width) + ",\n";
    out += "  \"m_Height\": " + std::to_string(font.height) + ",\n";
    // This is the atlas byte count, width times height, since Alpha8 holds one byte per texel.
    out += "  \"m_CompleteImageSize\": " + std::to_string(font.alpha.size()) + ",\n";
    // Alpha8, one image, no mip maps, bilinear and clamped.
    out += "  \"m_TextureFormat\": 1,\n  \"m_MipMap\": false,\n  \"m_ImageCount\": 1,\n  \"m_TextureDimension\": 2,\n";
    out += "  \"m_TextureSettings\": {\"m_FilterMode\": 1, \"m_Aniso\": 1, \"m_MipBias\": 0, \"m_WrapMode\": 1},\n";
    out += "  \"image data\": [";
    // Rows are written in stored order, so the bottom row comes first, one JSON line per atlas
    // row.
    for (int row = 0; row < font.height; ++row)
    {
        out += row == 0 ? "\n    " : ",\n    ";
        for (int column = 0; column < font.width; ++column)
        {
            if (column > 0)
                out += ", ";
            out += std::to_string(font.alpha[static_cast<size_t>(row) * font.width + column]);
        }
    }
    out += "\n  ]\n}\n";
    return out;
}
