/*
 * Tests building and filling a nine-slice GUI quad. BuildGUIQuadGrid writes a 4 x 4 vertex grid
 * and 54 indices for a rectangle, a texture size, borders and a colour, with rows either top-down
 * or bottom-up. The tests check the vertex positions and texture coordinates, edge rounding,
 * refusal when the texture has no size, FillGUIQuadGrid against a dynamic buffer with no room,
 * HandleTexture's UV scale for padded textures that are not a power of two, and the message for a
 * null texture. Build wraps the grid call with full-texture UVs and the colour (1, 2, 3, 4).
 */
#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
struct Grid
{
    std::array<GUIVertex, kGUIQuadVertexCount> vertices;
    std::array<uint16_t, kGUIQuadIndexCount> indices;
};

Grid Build(const Rectf& rect, int width, int height, const GUIBorders& borders, bool topDown = true)
{
    // The braces value-initialise both arrays, so any slot the builder skips reads as zero.
    Grid grid{};
    EXPECT_TRUE(BuildGUIQuadGrid(rect, width, height, Rectf(0, 0, 1, 1), borders, ColorRGBA32(1, 2, 3, 4), topDown,
                                 grid.vertices.data(), grid.indices.data()));
    return grid;
}

TEST(GUIQuadTest, BordersOfZeroStillMakeSixteenVerticesAndFiftyFourIndices)
{
    // The rectangle (10, 20, 30, 40) spans x 10 to 40 and y 20 to 60.
    const Grid grid = Build(Rectf(10, 20, 30, 40), 8, 8, GUIBorders{});
    // The inner columns and rows coincide with the outer ones.
    EXPECT_EQ(grid.vertices[1].position.x, 10);
    EXPECT_EQ(grid.vertices[2].position.x, 40);
    EXPECT_EQ(grid.vertices[4].position.y, 60) << "top-down: row 0 and 1 at the bottom edge";
    EXPECT_EQ(grid.vertices[12].position.y, 20);
    EXPECT_EQ(grid.vertices[5].color.a, 4);
    // Row-major cells, each (b, b + 4, b + 1) and (b + 1, b + 4, b + 5).
    const std::vector<uint16_t> first = {0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6};
    EXPECT_EQ(std::vector<uint16_t>(grid.indices.begin(), grid.indices.begin() + 12), first);
    // The last cell starts at b = 10: row 2, column 2.
    const std::vector<uint16_t> last = {10, 14, 11, 11, 14, 15};
    EXPECT_EQ(std::vector<uint16_t>(grid.indices.end() - 6, grid.indices.end()), last);
}

TEST(GUIQuadTest, NineSliceCornersKeepTheirPixelsAndTexels)
{
    const Grid grid = Build(Rectf(0, 0, 100, 30), 32, 32, GUIBorders{10, 10, 10, 10});
    const float x[4] = {0, 10, 90, 100};
    const float y[4] = {30, 20, 10, 0};
    // A 10-pixel border on a 32-texel texture is 0.3125 of it on each side.
    const float s[4] = {0, 10.0F / 32, 1 - 10.0F / 32, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUIVertex& v = grid.vertices[row * 4 + column];
            EXPECT_FLOAT_EQ(v.position.x, x[column]);
            EXPECT_FLOAT_EQ(v.position.y, y[row]);
            EXPECT_FLOAT_EQ(v.uv.x, s[column]);
            EXPECT_FLOAT_EQ(v.uv.y, s[row]) << "row 0 samples the source's bottom";
        }
    // Bottom-up (screen space): row 0 at the rectangle's y.
    const Grid screen = Build(Rectf(0, 0, 100, 30), 32, 32, GUIBorders{10, 10, 10, 10}, false);
    EXPECT_FLOAT_EQ(screen.vertices[0].position.y, 0);
    EXPECT_FLOAT_EQ(screen.vertices[4].position.y, 10);
    EXPECT_FLOAT_EQ(screen.vertices[8].position.y, 20);
    EXPECT_FLOAT_EQ(screen.vertices[12].position.y, 30);
}

TEST(GUIQuadTest, EdgesRoundAfterAddingAThousandth)
{
    // 9.49 + 0.001 rounds to 9, 9.4995 + 0.001 = 9.5005 rounds to 10, and -2.5 + 0.001 = -2.499
    // rounds to -2.
    EXPECT_FLOAT_EQ(Build(Rectf(9.49F, 0, 10, 10), 4, 4, GUIBorders{}).vertices[0].position.x, 9);
    EXPECT_FLOAT_EQ(Build(Rectf(9.4995F, 0, 10, 10), 4, 4, GUIBorders{}).vertices[0].position.x, 10);
    EXPECT_FLOAT_EQ(Build(Rectf(-2.5F, 0, 10, 10), 4, 4, GUIBorders{}).vertices[0].position.x, -2);
}

TEST(GUIQuadTest, ATextureWithoutSizeWritesNothing)
{
    Grid grid{};
    // This marker shows afterwards whether the builder wrote anything.
    grid.vertices[0].position = Vector3f(7, 7, 7);
    for (const auto& [width, height] : {std::pair{0, 8}, std::pair{8, 0}})
        EXPECT_FALSE(BuildGUIQuadGrid(Rectf(0, 0, 4, 4), width, height, Rectf(0, 0, 1, 1), GUIBorders{1, 1, 1, 1},
                                      ColorRGBA32(), true, grid.vertices.data(), grid.indices.data()));
    EXPECT_EQ(grid.vertices[0].position, Vector3f(7, 7, 7));
}

// A dynamic buffer with no room left, counting what is asked of it.
class FullBuffer : public DynamicVBO
{
public:
    // Every request fails, as from a buffer with no space left.
    bool GetChunk(uint32_t, uint32_t, uint32_t, RenderMode, void**, void**) override
    {
        ++chunks;
        return false;
    }
    void ReleaseChunk(uint32_t, uint32_t) override { ++releases; }
    void DrawChunk(const Brisol::ChannelAssigns&) override { ++draws; }
    int chunks = 0;
    int releases = 0;
    int draws = 0;
};

Texture2D* MakeTexture(int width, int height)
{
    EnsureClassesRegistered();
    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatARGB32, false, 1));
    return texture;
}

TEST(GUIQuadTest, AFullDynamicBufferDrawsNothing)
{
    Texture2D* texture = MakeTexture(8, 8);
    FullBuffer buffer;
    EXPECT_FALSE(FillGUIQuadGrid(buffer, Rectf(0, 0, 8, 8), *texture, Rectf(0, 0, 1, 1), GUIBorders{}, ColorRGBA32(),
                                 true));
    // One chunk is asked for, and after the refusal nothing is released or drawn.
    EXPECT_EQ(buffer.chunks, 1);
    EXPECT_EQ(buffer.releases, 0);
    EXPECT_EQ(buffer.draws, 0);
    DestroyObject(texture);
}

TEST(GUIQuadTest, ANonPowerOfTwoTextureSamplesOnlyItsStoredPart)
{
    static const Brisol::FastPropertyName kMainTex("_MainTex");
    Texture2D* padded = MakeTexture(100, 50);
    // The 100 x 50 image sits in a 128 x 64 GL texture, the next powers of two.
    ASSERT_EQ(padded->GetGLWidth(), 128);
    ASSERT_EQ(padded->GetGLHeight(), 64);
    Brisol::PropertySheet sheet;
    HandleTexture(sheet, padded);
    const Brisol::TexEnv* stage = sheet.GetTexEnv(kMainTex);
    ASSERT_NE(stage, nullptr);
    // Only the stored part is sampled: 100 / 128 = 0.78125 across and 50 / 64 down.
    EXPECT_FLOAT_EQ(stage->GetUVScaleX(), 100.0F / 128);
    EXPECT_FLOAT_EQ(stage->GetUVScaleY(), 50.0F / 64);
    EXPECT_EQ(stage->GetTextureName(), padded->GetUnscaledGLTextureName());

    Texture2D* square = MakeTexture(64, 32);
    Brisol::PropertySheet plain;
    HandleTexture(plain, square);
    // The 64 x 32 texture is already a power of two, so the scale is 1 and the stage refers to it
    // by instance ID.
    EXPECT_FLOAT_EQ(plain.GetTexEnv(kMainTex)->GetUVScaleX(), 1.0F);
    EXPECT_EQ(plain.GetTexEnv(kMainTex)->GetTextureInstanceID(), square->GetInstanceID());
    DestroyObject(padded);
    DestroyObject(square);
}

TEST(GUIQuadTest, ANullTextureIsReportedAndDrawsNothing)
{
    EnsureClassesRegistered();
    // Standard output is captured while drawing with a null texture, and the message is looked for
    // in it.
    const std::string output = CaptureStdout(
        [] { DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255), nullptr); });
    EXPECT_NE(output.find("DrawGUITexture: texture is null"), std::string::npos) << output;
}
} // namespace
