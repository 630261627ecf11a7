#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/UTF8.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Font;

// The longest text laid out: four vertices per code unit must stay addressable by 16-bit indices.
constexpr int kMaxTextCodeUnits = 16383;

// Lays a text out with a font into textured quads: four vertices per UTF-16 code unit, two
// triangles per visible glyph, y upwards, lines growing downwards from the pen. Lives for one layout.
class TextMeshGenerator
{
public:
    // Position and first texture coordinate, as the dynamic vertex buffer lays them out.
    struct Vertex
    {
        Vector3f position;
        Vector2f uv;
    };

    // Null stores the built-in default font.
    void SetFont(Font* font);
    // The stored font, else the built-in default font; null when neither exists.
    Font* GetFont() const;
    // Texts longer than kMaxTextCodeUnits are cut with a warning.
    void SetText(const std::string& text);
    int GetCharacter(int index) const { return m_Text[index]; }
    int GetTextLength() const { return static_cast<int>(m_Text.size()); }

    float CalculateTabPosition(float x) const;
    // The width of the line that starts at start and the index where the next line starts.
    std::pair<float, int> CalculateLineLength(int start) const;
    void CalculateBoundingBox(AABB& bounds) const;
    // Writes at most 4 vertices and 6 indices per code unit into the caller's buffers.
    void Generate(Vertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount, AABB& bounds) const;

    float m_OffsetZ = 0;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0F;
    float m_LineSpacing = 0;
    float m_TabSize = 0;
    bool m_PixelCorrect = false;
    std::vector<UTF16> m_Text;

private:
    struct Block
    {
        float width;
        float lineHeight;
        float x0;
        float y0;
    };
    Block MeasureBlock(const Font& font, AABB& bounds) const;

    Font* m_Font = nullptr;
};

// v with x and y rounded half away from zero when round is set.
Vector3f RoundVertex(const Vector3f& v, bool round);
// Adds offset to the x and y of 4 x count positions and of count points.
void OffsetCharacters(const Vector2f& offset, Vector3f* positions, Vector2f* points, int count);
