/*
 * Lays UTF-16 text out with a font into textured quads for TextMesh. Generate first measures the
 * block: CalculateLineLength gives each line's width, and MeasureBlock takes the widest line and
 * the line count and places the block's corner by anchor. It then walks the text with a pen,
 * giving every code unit four vertices, so that unit i's vertices start at 4 × i, while only
 * visible glyphs get triangles. Each line is aligned inside the block by its own measured width,
 * and with pixel correction on a non-grid font the vertices and the pen are rounded.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
Font* gDefaultFont = nullptr;

constexpr UTF16 kTab = 9;
constexpr UTF16 kLineFeed = 10;
constexpr UTF16 kSpace = 32;

// Block position of each anchor, as factors of (width, height): x0 = -fx * W, y0 = fy * H.
constexpr float kAnchorFactors[9][2] = {{0, 0},   {0.5F, 0},   {1, 0},   {0, 0.5F}, {0.5F, 0.5F},
                                        {1, 0.5F}, {0, 1},     {0.5F, 1}, {1, 1}};

// 2.5 becomes 3 and -2.5 becomes -3.
float RoundHalfAwayFromZero(float value)
{
    return value > 0 ? std::trunc(value + 0.5F) : std::trunc(value - 0.5F);
}
} // namespace

void TextMeshGenerator::SetFont(Font* font)
{
    // A null font keeps a font already stored, and falls back to the default font only when none
    // is.
    m_Font = font != nullptr ? font : GetFont();
}

Font* TextMeshGenerator::GetFont() const
{
    if (m_Font != nullptr)
        return m_Font;
    if (gDefaultFont == nullptr)
        gDefaultFont = LoadBuiltinDefaultFont();
    return gDefaultFont;
}

void TextMeshGenerator::SetText(const std::string& text)
{
    m_Text.clear();
    ConvertUTF8toUTF16(text, m_Text);
    if (static_cast<int>(m_Text.size()) > kMaxTextCodeUnits)
    {
        LogString("Text of " + std::to_string(m_Text.size()) + " characters cut to " +
                  std::to_string(kMaxTextCodeUnits));
        // 16383 units at four vertices each give 65532 vertices, just within 16-bit indices.
        m_Text.resize(kMaxTextCodeUnits);
    }
}

// The next stop strictly after x: with tab size 4, x = 5 gives floor(1.25) + 1 = 2 stops, so 8,
// and x = 8 gives 12. A NaN tab size also fails the test below and advances like a space.
float TextMeshGenerator::CalculateTabPosition(float x) const
{
    // Without tab stops a tab advances like a space.
    if (!(m_TabSize > 0))
    {
        const Font* font = GetFont();
        return x + (font != nullptr ? font->GetCharacterWidth(kSpace) : 0.0F) * m_CharacterSize;
    }
    // Far pens are clamped so that the stop count stays within the int range.
    const float stops = std::clamp(x / m_TabSize, -1.0e9F, 1.0e9F);
    return static_cast<float>(FloorfToInt(stops) + 1) * m_TabSize;
}

std::pair<float, int> TextMeshGenerator::CalculateLineLength(int start) const
{
    const int length = static_cast<int>(m_Text.size());
    // A start at or past the end, or on a line feed, gives a zero width; the next index is one
    // past the line's end so that it skips the line feed.
    if (start >= length || m_Text[start] == kLineFeed)
        return {0.0F, start + 1};
    const Font* font = GetFont();
    // Without a font the line still ends at its line feed but takes no width.
    if (font == nullptr)
    {
        int end = start;
        while (end < length && m_Text[end] != kLineFeed)
            ++end;
        return {0.0F, end + 1};
    }
    // Whitespace is carried in output units and counts only when a visible code unit follows, so
    // that the width equals how far Generate moves the pen over the line.
    float committed = 0;
    float carried = 0;
    int i = start;
    // With glyphs 5 wide and a space 2 wide, "ab  " measures 10: the two trailing spaces stay
    // carried and are dropped.
    for (; i < length && m_Text[i] != kLineFeed; ++i)
    {
        const UTF16 c = m_Text[i];
        if (c == kSpace)
            carried += font->GetCharacterWidth(kSpace) * m_CharacterSize;
        else if (c == kTab)
            carried = CalculateTabPosition(committed + carried) - committed;
        else
        {
            committed += carried + font->GetCharacterWidth(c) * m_CharacterSize;
            carried = 0;
        }
    }
    return {committed, i + 1};
}

TextMeshGenerator::Block TextMeshGenerator::MeasureBlock(const Font& font, AABB& bounds) const
{
    const int length = static_cast<int>(m_Text.size());
    float width = 0;
    int lines = 0;
    // Each pass consumes one line; a trailing line feed opens no further pass, so "ab\n" counts
    // one line and an empty text none.
    for (int start = 0; start < length;)
    {
        const auto [lineWidth, next] = CalculateLineLength(start);
        width = std::max(width, lineWidth);
        ++lines;
        start = next;
    }
    const float lineHeight = (m_LineSpacing * font.m_LineSpacing) * m_CharacterSize;
    const float height = lineHeight * static_cast<float>(lines);
    // Anchors outside 0 to 8 place the block as the upper-left anchor does.
    const int anchor = m_Anchor >= 0 && m_Anchor <= 8 ? m_Anchor : 0;
    // Anchor 4 with a block 10 wide and 6 high gives x0 = -5 and y0 = 3, centring the block on the
    // origin; the block spans y0 - height to y0.
    const float x0 = -kAnchorFactors[anchor][0] * width;
    const float y0 = kAnchorFactors[anchor][1] * height;
    bounds.FromMinMaxAABB(MinMaxAABB(Vector3f(x0, y0 - height, m_OffsetZ), Vector3f(x0 + width, y0, m_OffsetZ)));
    return {width, lineHeight, x0, y0};
}

void TextMeshGenerator::CalculateBoundingBox(AABB& bounds) const
{
    const Font* font = GetFont();
    if (font == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, m_OffsetZ), Vector3f(0, 0, 0));
        return;
    }
    MeasureBlock(*font, bounds);
}

void TextMeshGenerator::Generate(Vertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                                 AABB& bounds) const
{
    vertexCount = 0;
    indexCount = 0;
    const Font* font = GetFont();
    if (font == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, m_OffsetZ), Vector3f(0, 0, 0));
        return;
    }
    const Block block = MeasureBlock(*font, bounds);
    const bool round = m_PixelCorrect && !font->m_GridFont;
    const bool kerning = !font->m_KerningValues.empty();
    Vector3f pen(block.x0, block.y0, m_OffsetZ);
    bool lineStart = true;

    // Invisible units take four vertices at the pen with zero UVs and no triangles.
    auto placeholder = [&](const Vector3f& at) {
        const Vector3f position = RoundVertex(at, round);
        for (int k = 0; k < 4; ++k)
            vertices[vertexCount + k] = Vertex{position, Vector2f(0, 0)};
        vertexCount += 4;
    };

    const int length = static_cast<int>(m_Text.size());
    for (int i = 0; i < length; ++i)
    {
        const UTF16 c = m_Text[i];
        if (lineStart)
        {
            const float lineWidth = CalculateLineLength(i).first;
            if (m_Alignment == 1)
                pen.x += (block.width - lineWidth) * 0.5F;
            else if (m_Alignment == 2)
                pen.x += block.width - lineWidth;
            lineStart = false;
        }
        if (c == kSpace)
        {
            placeholder(pen);
            pen.x += font->GetCharacterWidth(kSpace) * m_CharacterSize;
            continue;
        }
        if (c == kTab)
        {
            // Stops are counted from the block's left edge, as CalculateLineLength counts them
            // from zero.
            pen.x = block.x0 + CalculateTabPosition(pen.x - block.x0);
            placeholder(pen);
            continue;
        }
        if (c == kLineFeed)
        {
            pen.y -= block.lineHeight;
            pen.x = block.x0;
            placeholder(pen);
            lineStart = true;
            continue;
        }

        Rectf vert;
        Rectf uv;
        font->GetCharacterRenderInfo(c, vert, uv);
        vert.x *= m_CharacterSize;
        vert.y *= m_CharacterSize;
        vert.width *= m_CharacterSize;
        vert.height *= m_CharacterSize;
        float extra = 0;
        // Kerning pairs with the previous code unit, whitespace included, and shifts the pen
        // before the glyph is placed.
        if (kerning && i > 0 && font->FindKerning(m_Text[i - 1], c, extra))
            pen.x += extra * m_CharacterSize;

        const float left = pen.x + vert.x;
        const float right = pen.x + (vert.x + vert.width);
        const float top = pen.y + vert.y;
        const float bottom = pen.y + (vert.y + vert.height);
        Vertex* quad = vertices + vertexCount;
        quad[0] = Vertex{RoundVertex(Vector3f(left, top, pen.z), round), Vector2f(uv.x, uv.y + uv.height)};
        quad[1] = Vertex{RoundVertex(Vector3f(right, top, pen.z), round),
                         Vector2f(uv.x + uv.width, uv.y + uv.height)};
        quad[2] = Vertex{RoundVertex(Vector3f(right, bottom, pen.z), round), Vector2f(uv.x + uv.width, uv.y)};
        quad[3] = Vertex{RoundVertex(Vector3f(left, bottom, pen.z), round), Vector2f(uv.x, uv.y)};

        // Two triangles, quad vertices 1-2-0 and 2-3-0; the base fits 16 bits because SetText cuts
        // the text at kMaxTextCodeUnits.
        const uint16_t b = static_cast<uint16_t>(vertexCount);
        uint16_t* triangle = indices + indexCount;
        triangle[0] = static_cast<uint16_t>(b + 1);
        triangle[1] = static_cast<uint16_t>(b + 2);
        triangle[2] = b;
        triangle[3] = static_cast<uint16_t>(b + 2);
        triangle[4] = static_cast<uint16_t>(b + 3);
        triangle[5] = b;
        vertexCount += 4;
        indexCount += 6;

        pen.x += font->GetCharacterWidth(c) * m_CharacterSize;
        // Rounding the pen after each glyph keeps the next glyph on whole units instead of letting
        // fractions add up.
        if (round)
            pen.x = RoundHalfAwayFromZero(pen.x);
    }
}

Vector3f RoundVertex(const Vector3f& v, bool round)
{
    if (!round)
        return v;
    return Vector3f(RoundHalfAwayFromZero(v.x), RoundHalfAwayFromZero(v.y), v.z);
}

// Each character has four positions but one point, hence the two loop lengths.
void OffsetCharacters(const Vector2f& offset, Vector3f* positions, Vector2f* points, int count)
{
    for (int i = 0; i < count * 4; ++i)
    {
        positions[i].x += offset.x;
        positions[i].y += offset.y;
    }
    for (int i = 0; i < count; ++i)
    {
        points[i].x += offset.x;
        points[i].y += offset.y;
    }
}
