/*
 * Tests TextMeshGenerator, which lays a font's text out into caller buffers of vertices and 16-bit
 * indices and reports the counts and bounds used. MakeGenerator sets line spacing 1 and tab size
 * 4, and LayOut sizes the buffers at four vertices and six indices per code unit before calling
 * Generate. In these tests a grid-font glyph advances 1 and the next line starts 0.1 lower. The
 * tests cover quad positions and uv, placeholders for whitespace, alignment, anchors, tab stops,
 * trailing whitespace, rounding, kerning, the empty text, cutting long texts and OffsetCharacters.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <vector>

namespace
{
using Vertex = TextMeshGenerator::Vertex;

// A layout with its output buffers, sized for the worst case.
struct Layout
{
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
};

TextMeshGenerator MakeGenerator(Font& font, const std::string& text)
{
    TextMeshGenerator generator;
    generator.SetFont(&font);
    generator.SetText(text);
    generator.m_LineSpacing = 1;
    generator.m_TabSize = 4;
    return generator;
}

Layout LayOut(const TextMeshGenerator& generator)
{
    Layout layout;
    // Each code unit writes at most one quad, so these sizes cover any text.
    layout.vertices.resize(generator.m_Text.size() * 4);
    layout.indices.resize(generator.m_Text.size() * 6);
    generator.Generate(layout.vertices.data(), layout.indices.data(), layout.vertexCount, layout.indexCount,
                       layout.bounds);
    return layout;
}

void ExpectBounds(const AABB& bounds, Vector3f min, Vector3f max)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(bounds.GetMin()[axis], min[axis]) << "axis " << axis;
        EXPECT_FLOAT_EQ(bounds.GetMax()[axis], max[axis]) << "axis " << axis;
    }
}

TEST(TextMeshGeneratorTest, TwoGlyphsOfAGridFontMakeTwoQuads)
{
    FontHolder font = MakeGridFont();
    const Layout layout = LayOut(MakeGenerator(*font, "AB"));
    // Two glyphs make two quads: 8 vertices and 12 indices.
    ASSERT_EQ(layout.vertexCount, 8);
    ASSERT_EQ(layout.indexCount, 12);
    const Vertex* quad = layout.vertices.data();
    EXPECT_FLOAT_EQ(quad[0].position.x, 0);
    EXPECT_FLOAT_EQ(quad[0].position.y, 0);
    EXPECT_FLOAT_EQ(quad[2].position.x, 1);
    EXPECT_FLOAT_EQ(quad[2].position.y, -1);
    EXPECT_FLOAT_EQ(quad[4].position.x, 1) << "the second glyph starts at the first one's advance";
    // Vertex 0 samples the cell's top left, vertex 2 its bottom right (v grows upwards).
    EXPECT_FLOAT_EQ(quad[0].uv.x, 1.0F / 16);
    EXPECT_FLOAT_EQ(quad[0].uv.y, 1.0F - 4.0F / 16);
    EXPECT_FLOAT_EQ(quad[2].uv.x, 2.0F / 16);
    EXPECT_FLOAT_EQ(quad[2].uv.y, 1.0F - 5.0F / 16);
    // Each quad is the triangles (1, 2, 0) and (2, 3, 0), shifted by 4 for each quad after it.
    const std::vector<uint16_t> expected = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(std::vector<uint16_t>(layout.indices.begin(), layout.indices.begin() + 12), expected);
    ExpectBounds(layout.bounds, Vector3f(0, -0.1F, 0), Vector3f(2, 0, 0));
}

TEST(TextMeshGeneratorTest, SpacesTabsAndLineFeedsWritePlaceholdersAtThePen)
{
    FontHolder font = MakeGridFont();
    Layout layout = LayOut(MakeGenerator(*font, "A B"));
    // The space writes a quad of four vertices but no indices, so the index count stays 12.
    EXPECT_EQ(layout.vertexCount, 12);
    EXPECT_EQ(layout.indexCount, 12);
    for (int k = 4; k < 8; ++k)
        EXPECT_FLOAT_EQ(layout.vertices[k].position.x, 1) << "the space sits at the pen after A";
    EXPECT_FLOAT_EQ(layout.vertices[8].position.x, 2);

    // A trailing line feed opens no line but still writes its placeholders one line down.
    TextMeshGenerator trailing = MakeGenerator(*font, "AB\n");
    layout = LayOut(trailing);
    EXPECT_EQ(layout.vertexCount, 12);
    // The placeholder of the trailing line feed sits at x 0, one line (0.1) down.
    EXPECT_FLOAT_EQ(layout.vertices[8].position.x, 0);
    EXPECT_FLOAT_EQ(layout.vertices[8].position.y, -0.1F);
    ExpectBounds(layout.bounds, Vector3f(0, -0.1F, 0), Vector3f(2, 0, 0));
}

TEST(TextMeshGeneratorTest, CentredLinesStartHalfTheirShortfallToTheRight)
{
    FontHolder font = MakeGridFont();
    TextMeshGenerator generator = MakeGenerator(*font, "A\nBB");
    generator.m_Alignment = 1;
    Layout layout = LayOut(generator);
    EXPECT_FLOAT_EQ(layout.vertices[0].position.x, 0.5F);
    EXPECT_FLOAT_EQ(layout.vertices[8].position.x, 0) << "the widest line starts at x0";
    EXPECT_FLOAT_EQ(layout.vertices[8].position.y, -0.1F);
    generator.m_Alignment = 2;
    layout = LayOut(generator);
    EXPECT_FLOAT_EQ(layout.vertices[0].position.x, 1);
}

TEST(TextMeshGeneratorTest, AnchorsPlaceTheBlockAroundTheOrigin)
{
    FontHolder font = MakeGridFont();
    TextMeshGenerator generator = MakeGenerator(*font, "AB\nCD");
    generator.m_OffsetZ = 3;
    struct Case
    {
        int anchor;
        Vector3f min;
        Vector3f max;
    };
    // The block is 2 wide and two lines (0.2) high at z 3. Anchor 4 centres it on the origin,
    // anchor 8 puts it left of and above the origin, and anchor 2 left of and below it.
    for (const Case& c : {Case{4, Vector3f(-1, -0.1F, 3), Vector3f(1, 0.1F, 3)},
                          Case{8, Vector3f(-2, 0, 3), Vector3f(0, 0.2F, 3)},
                          Case{2, Vector3f(-2, -0.2F, 3), Vector3f(0, 0, 3)},
                          // Outside 0 to 8: placed as the upper-left anchor.
                          Case{9, Vector3f(0, -0.2F, 3), Vector3f(2, 0, 3)}})
    {
        generator.m_Anchor = static_cast<int16_t>(c.anchor);
        AABB bounds;
        // The precomputed box must equal the bounds of an actual layout.
        generator.CalculateBoundingBox(bounds);
        SCOPED_TRACE(c.anchor);
        ExpectBounds(bounds, c.min, c.max);
        ExpectBounds(LayOut(generator).bounds, c.min, c.max);
    }
    generator.m_Anchor = 4;
    EXPECT_FLOAT_EQ(LayOut(generator).vertices[0].position.x, -1);
    EXPECT_FLOAT_EQ(LayOut(generator).vertices[0].position.y, 0.1F);
}

TEST(TextMeshGeneratorTest, TabsGoToTheNextStopStrictlyAfterThePen)
{
    FontHolder font = MakeGridFont();
    // A advances 2.5 and B 2.0; with stops every 2 both tabs go to 4, since a pen already on a
    // stop moves to the next one.
    font->m_PerCharacterKerning = {{'A', 2.5F}, {'B', 2.0F}};
    font->AwakeFromLoad(kDidLoadFromDisk);
    for (const char* text : {"A\t", "B\t"})
    {
        TextMeshGenerator generator = MakeGenerator(*font, text);
        generator.m_TabSize = 2;
        const Layout layout = LayOut(generator);
        EXPECT_FLOAT_EQ(layout.vertices[4].position.x, 4) << text;
    }
    TextMeshGenerator generator = MakeGenerator(*font, "");
    generator.m_TabSize = 2;
    // A pen at -0.5 goes to the stop at 0.
    EXPECT_FLOAT_EQ(generator.CalculateTabPosition(-0.5F), 0);
    // Far pens stay within the int range of the stop count.
    EXPECT_TRUE(std::isfinite(generator.CalculateTabPosition(1e20F)));
}

TEST(TextMeshGeneratorTest, WithoutTabStopsATabAdvancesLikeASpace)
{
    FontHolder font = MakeGridFont();
    // The space advances 0.5 here; A ends at 1, the tab moves to 1.5 where B starts, and the line
    // measures 1 + 0.5 + 1 = 2.5.
    font->m_PerCharacterKerning = {{' ', 0.5F}};
    font->AwakeFromLoad(kDidLoadFromDisk);
    for (const float size : {0.0F, -3.0F})
    {
        TextMeshGenerator generator = MakeGenerator(*font, "A\tB");
        generator.m_TabSize = size;
        const Layout layout = LayOut(generator);
        EXPECT_FLOAT_EQ(layout.vertices[4].position.x, 1.5F);
        EXPECT_FLOAT_EQ(layout.vertices[8].position.x, 1.5F);
        EXPECT_FLOAT_EQ(generator.CalculateLineLength(0).first, 2.5F) << "measured as laid out";
    }
}

TEST(TextMeshGeneratorTest, TrailingWhitespaceDoesNotCountInTheLineWidth)
{
    FontHolder font = MakeGridFont();
    TextMeshGenerator generator = MakeGenerator(*font, "A B  \nC");
    // At size 2, A, the space and B give 6 and the two trailing spaces add nothing; the next line
    // starts at index 6, after the line feed at 5.
    generator.m_CharacterSize = 2;
    const auto [width, next] = generator.CalculateLineLength(0);
    EXPECT_FLOAT_EQ(width, 6);
    EXPECT_EQ(next, 6);
    EXPECT_EQ(generator.CalculateLineLength(5).second, 6) << "a line feed is an empty line";
}

TEST(TextMeshGeneratorTest, RoundingIsHalfAwayFromZeroForRectangleFontsOnly)
{
    FontHolder font = MakeRectangleFont();
    // The space advances 10.4; A's left edge at 10.4 - 0.5 = 9.9 rounds to 10 and its right edge
    // 10.9 to 11.
    font->m_CharacterRects = {Glyph(' ', Rectf(), 10.4F), Glyph('A', Rectf(-0.5F, 0, 1, -1), 1),
                              Glyph('B', Rectf(-0.5F, 0.5F, 1.0F, -1), 1)};
    font->AwakeFromLoad(kDidLoadFromDisk);
    TextMeshGenerator generator = MakeGenerator(*font, " A");
    generator.m_PixelCorrect = true;
    Layout layout = LayOut(generator);
    EXPECT_FLOAT_EQ(layout.vertices[4].position.x, 10) << "10.4 - 0.5 = 9.9";
    EXPECT_FLOAT_EQ(layout.vertices[5].position.x, 11);

    generator.SetText("B");
    layout = LayOut(generator);
    EXPECT_FLOAT_EQ(layout.vertices[0].position.x, -1) << "-0.5 rounds to -1";
    EXPECT_FLOAT_EQ(layout.vertices[1].position.x, 1) << "0.5 rounds to 1";
    // B's top at 0.5 rounds to 1.
    EXPECT_FLOAT_EQ(layout.vertices[0].position.y, 1);

    generator.m_PixelCorrect = false;
    layout = LayOut(generator);
    EXPECT_FLOAT_EQ(layout.vertices[0].position.x, -0.5F);
    // x and y round half away from zero and z is left as it is.
    EXPECT_EQ(RoundVertex(Vector3f(2.5F, -2.5F, 0.5F), true), Vector3f(3, -3, 0.5F));
}

TEST(TextMeshGeneratorTest, PairKerningAppliesAfterAnySpaceToo)
{
    FontHolder font = MakeGridFont();
    font->m_KerningValues = {{{' ', 'B'}, 0.25F}, {{'A', 'B'}, -0.5F}};
    font->AwakeFromLoad(kDidLoadFromDisk);
    TextMeshGenerator generator = MakeGenerator(*font, "A BAB");
    generator.m_CharacterSize = 2;
    const Layout layout = LayOut(generator);
    // Pair kerning is scaled by the character size like the advances.
    EXPECT_FLOAT_EQ(layout.vertices[8].position.x, 4.5F) << "pen 4, kerning 0.25 x 2";
    EXPECT_FLOAT_EQ(layout.vertices[16].position.x, 7.5F) << "pen 8.5, kerning -0.5 x 2";
}

TEST(TextMeshGeneratorTest, TheEmptyTextWritesNothing)
{
    FontHolder font = MakeGridFont();
    TextMeshGenerator generator = MakeGenerator(*font, "");
    generator.m_OffsetZ = 2;
    // Sentinel values show that the buffers are not written, while the counts are set to 0 and the
    // bounds collapse to (0, 0, m_OffsetZ).
    Vertex vertex{Vector3f(7, 7, 7), Vector2f(7, 7)};
    uint16_t index = 77;
    int vertexCount = -1;
    int indexCount = -1;
    AABB bounds;
    generator.Generate(&vertex, &index, vertexCount, indexCount, bounds);
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(indexCount, 0);
    EXPECT_EQ(vertex.position, Vector3f(7, 7, 7));
    EXPECT_EQ(index, 77);
    ExpectBounds(bounds, Vector3f(0, 0, 2), Vector3f(0, 0, 2));
}

TEST(TextMeshGeneratorTest, TextsPastTheIndexRangeAreCutWithAWarning)
{
    FontHolder font = MakeGridFont();
    TextMeshGenerator generator;
    generator.SetFont(font.get());
    // The 20000 units are cut to kMaxTextCodeUnits with a warning on stdout.
    const std::string output = CaptureStdout([&] { generator.SetText(std::string(20000, 'A')); });
    EXPECT_EQ(generator.m_Text.size(), static_cast<size_t>(kMaxTextCodeUnits));
    EXPECT_NE(output.find("cut to 16383"), std::string::npos) << output;
    // SetText converts UTF-8: the two bytes of é become the single code unit 0xE9.
    generator.SetText("\xC3\xA9x");
    EXPECT_EQ(generator.m_Text, (std::vector<UTF16>{0xE9, 'x'}));
}

TEST(TextMeshGeneratorTest, OffsetCharactersMovesFourPositionsAndOnePointPerCharacter)
{
    std::vector<Vector3f> positions(8, Vector3f(1, 1, 1));
    std::vector<Vector2f> points(2, Vector2f(1, 1));
    // Each character has four positions and one point; the offset is added to x and y of each, and
    // z is left at 1.
    OffsetCharacters(Vector2f(2, -1), positions.data(), points.data(), 2);
    for (const Vector3f& p : positions)
        EXPECT_EQ(p, Vector3f(3, 0, 1));
    for (const Vector2f& p : points)
        EXPECT_EQ(p, Vector2f(3, 0));
}
} // namespace
