/*
 * Checks how a flare turns its elements into quads and picks each element's texture rectangle. A
 * capturing buffer takes the place of the dynamic vertex buffer. It records the channel mask, mode
 * and vertex count that were asked for, hands out zeroed vertices, and records how many vertices
 * were released, so each test reads back exactly what WriteQuads wrote. The fixture makes a reset
 * flare with one default element and fog off. Some tests also add a 64 by 32 texture, whose size
 * sets the half-texel insets that GetUVCoords applies.
 */
#include "Runtime/Camera/EffectVertex.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
class CapturingBuffer : public DynamicVBO
{
public:
    // The vertex array is replaced on every request, so each WriteQuads call sees fresh zeroed
    // vertices.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t, RenderMode mode, void** outVertices,
                  void**) override
    {
        channels = channelMask;
        renderMode = mode;
        requested = maxVertices;
        storage.assign(maxVertices, EffectVertex{});
        *outVertices = storage.data();
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t) override { released = actualVertices; }
    void DrawChunk(const Brisol::ChannelAssigns&) override {}

    std::vector<EffectVertex> storage;
    uint32_t channels = 0;
    RenderMode renderMode = kDrawIndexedTriangles;
    // No test expects 99, so a 0 here shows that the chunk was both requested and released.
    uint32_t requested = 99;
    uint32_t released = 99;
};

class FlareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        // Each test starts from a reset flare holding one element, which Element() edits in place.
        m_Flare = new Flare(kCreateObjectDefault);
        m_Flare->Reset();
        m_Flare->SetUseFog(false);
    }
    void TearDown() override
    {
        // The texture exists only when UseTexture ran and the test did not already destroy it.
        DestroyObject(m_Flare);
        if (m_Texture != nullptr)
            DestroyObject(m_Texture);
    }
    // A 64 x 32 texture: insets of 1/128 and 1/64.
    void UseTexture()
    {
        m_Texture = new Texture2D(kCreateObjectDefault);
        m_Texture->Reset();
        ASSERT_TRUE(m_Texture->InitTexture(64, 32, kTexFormatARGB32, false, 1));
        m_Flare->SetTexture(m_Texture);
        m_Flare->AwakeFromLoad(kDefaultAwakeFromLoad);
        // A write follows AwakeFromLoad before any rectangle is read. The destroyed-texture test
        // repeats this order and then reads insets of zero.
        CapturingBuffer buffer;
        m_Flare->WriteQuads(buffer, Vector3f(0, 0, -10), 1, ColorRGBAf(1, 1, 1, 1));
    }
    Flare::FlareElement& Element() { return m_Flare->GetElements()[0]; }

    Flare* m_Flare = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST_F(FlareTest, ResetLeavesOneDefaultElementAndFogOn)
{
    Flare* flare = new Flare(kCreateObjectDefault);
    flare->Reset();
    ASSERT_EQ(flare->GetElements().size(), 1u);
    const Flare::FlareElement& e = flare->GetElements()[0];
    EXPECT_EQ(e.m_ImageIndex, 0u);
    EXPECT_EQ(e.m_Position, 0.0F);
    EXPECT_EQ(e.m_Size, 0.5F);
    EXPECT_EQ(e.m_Color, ColorRGBAf(1, 1, 1, 0));
    EXPECT_TRUE(e.m_UseLightColor);
    EXPECT_TRUE(e.m_Zoom);
    EXPECT_TRUE(e.m_Fade);
    EXPECT_FALSE(e.m_Rotate);
    EXPECT_TRUE(flare->GetUseFog());
    DestroyObject(flare);
}

TEST_F(FlareTest, LayoutsPlaceTheirImagesInsetByHalfATexel)
{
    UseTexture();
    const float du = 0.5F / 64, dv = 0.5F / 32;
    struct Case
    {
        int layout;
        int image;
        Vector2f min, max;
    };
    // Layouts from 2 up are square grids with layout minus 1 cells a side. For example, layout 5
    // gives 4 by 4 cells of 0.25, and image 5 is column 1, row 1, so it spans 0.25 to 0.5 on both
    // axes before the insets. Layout 3, image 3 is the last cell of a 2 by 2 grid. Layout 99,
    // image 98 is column 0, row 1 of a 98-cell grid. For a negative layout, the image index moves
    // v by whole units: INT_MIN with image 3 spans v 3 to 4.
    const Case cases[] = {
        {3, 3, Vector2f(0.5F + du, 0.5F + dv), Vector2f(1 - du, 1 - dv)},
        {0, 0, Vector2f(du, dv), Vector2f(1 - du, 0.5F - dv)},
        {0, 5, Vector2f(du, 1 + dv), Vector2f(0.5F - du, 1.25F - dv)}, // past the texture
        {1, 0, Vector2f(0, 0), Vector2f(1 - du, 0.5F - dv)},
        {1, 2, Vector2f(0, 0.75F), Vector2f(0.5F - du, 1 - dv)},
        {1, 10, Vector2f(0.75F + du, 0.875F + dv), Vector2f(1 - du, 1 - dv)},
        {2, 0, Vector2f(du, dv), Vector2f(1 - du, 1 - dv)},
        {5, 5, Vector2f(0.25F + du, 0.25F + dv), Vector2f(0.5F - du, 0.5F - dv)},
        // A layout below 0 is one image rather than a grid of negative size.
        {-5, 0, Vector2f(du, dv), Vector2f(1 - du, 1 - dv)},
        {INT_MIN, 3, Vector2f(du, 3 + dv), Vector2f(1 - du, 4 - dv)},
        {99, 98, Vector2f(du, 1.0F / 98 + dv), Vector2f(1.0F / 98 - du, 2.0F / 98 - dv)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << test.layout << " image " << test.image);
        m_Flare->SetTextureLayout(test.layout);
        Vector2f min, max;
        m_Flare->GetUVCoords(test.image, min, max);
        EXPECT_NEAR(min.x, test.min.x, 1e-5F);
        EXPECT_NEAR(min.y, test.min.y, 1e-5F);
        EXPECT_NEAR(max.x, test.max.x, 1e-5F);
        EXPECT_NEAR(max.y, test.max.y, 1e-5F);
    }
    // The largest stored indices step on without overflowing.
    for (const int layout : {0, 1})
    {
        // Nothing is compared here. The calls with extreme indices only need to return.
        m_Flare->SetTextureLayout(layout);
        Vector2f min, max;
        m_Flare->GetUVCoords(INT_MIN, min, max);
        m_Flare->GetUVCoords(-1, min, max);
    }
}

TEST_F(FlareTest, AnUnrotatedElementIsASquareAtItsPlaceOnTheLineWithFlippedV)
{
    Element().m_Position = 0.5F;
    Element().m_Size = 2.0F;
    Element().m_Color = ColorRGBAf(1, 1, 1, 1);
    CapturingBuffer buffer;
    ASSERT_TRUE(m_Flare->WriteQuads(buffer, Vector3f(4, 2, -10), 0.5F, ColorRGBAf(1, 0.5F, 0, 1)));
    EXPECT_EQ(buffer.channels, 13u);
    EXPECT_EQ(buffer.renderMode, DynamicVBO::kDrawQuads);
    // The single element is released as exactly one quad of four vertices.
    ASSERT_EQ(buffer.released, 4u);
    // h = 0.5 x 0.01 x -10 x 2 = -0.1, centre halfway to the axis: (2, 1, -10).
    const Vector3f corners[4] = {Vector3f(2.1F, 1.1F, -10), Vector3f(1.9F, 1.1F, -10), Vector3f(1.9F, 0.9F, -10),
                                 Vector3f(2.1F, 0.9F, -10)};
    // Layout 0, image 0 without a texture: u 0..1, v 0..0.5 flipped to 1..0.5.
    const Vector2f uvs[4] = {Vector2f(1, 1), Vector2f(0, 1), Vector2f(0, 0.5F), Vector2f(1, 0.5F)};
    // For the colour, 0.5 × 255 = 127.5 is expected to round up to 128, and 0.25 × 255 = 63.75 to
    // 64.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(buffer.storage[i].position.x, corners[i].x, 1e-5F);
        EXPECT_NEAR(buffer.storage[i].position.y, corners[i].y, 1e-5F);
        EXPECT_FLOAT_EQ(buffer.storage[i].position.z, -10);
        EXPECT_EQ(buffer.storage[i].uv, uvs[i]);
        // Light colour times brightness: (0.5, 0.25, 0, 0.5).
        EXPECT_EQ(buffer.storage[i].color, ColorRGBA32(128, 64, 0, 128));
    }
}

TEST_F(FlareTest, ARotatedElementAtTheScreenCentreTurnsAlongTheFirstAxis)
{
    Element().m_Rotate = true;
    Element().m_Zoom = false;
    CapturingBuffer buffer;
    ASSERT_TRUE(m_Flare->WriteQuads(buffer, Vector3f(0, 0, -10), 1, ColorRGBAf(1, 1, 1, 1)));
    // h = 0.01 x -10 x 0.5 = -0.05; (ex, ey) = 1.4 h (1, 0).
    const float ex = 1.4F * -0.05F;
    // The corners step round in quarter turns, starting from (0.07, 0), which makes a diamond. The
    // third corner's y and the fourth corner's x are not checked.
    EXPECT_NEAR(buffer.storage[0].position.x, -ex, 1e-6F);
    EXPECT_NEAR(buffer.storage[0].position.y, 0, 1e-6F);
    EXPECT_NEAR(buffer.storage[1].position.x, 0, 1e-6F);
    EXPECT_NEAR(buffer.storage[1].position.y, -ex, 1e-6F);
    EXPECT_NEAR(buffer.storage[2].position.x, ex, 1e-6F);
    EXPECT_NEAR(buffer.storage[3].position.y, ex, 1e-6F);
}

TEST_F(FlareTest, BrightnessScalesTheColourUnlessTheLightColourIsKeptUnfaded)
{
    struct Case
    {
        bool useLightColor;
        bool fade;
        ColorRGBA32 expected;
    };
    // Element colour (1, 1, 1, 1), light colour (1, 0, 1, 1), brightness 0.25.
    const Case cases[] = {
        {false, false, ColorRGBA32(64, 64, 64, 64)},
        {false, true, ColorRGBA32(64, 64, 64, 64)},
        {true, true, ColorRGBA32(64, 0, 64, 64)},
        {true, false, ColorRGBA32(255, 0, 255, 255)},
    };
    // With the light colour and fade on, light times brightness gives 63.75 for red, blue and
    // alpha, stored as 64, and 0 for green. With the light colour kept but fade off, the light
    // colour passes through at full strength. Without the light colour, the white element colour
    // is scaled whether or not fade is set.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.useLightColor << test.fade);
        Element().m_Color = ColorRGBAf(1, 1, 1, 1);
        Element().m_UseLightColor = test.useLightColor;
        Element().m_Fade = test.fade;
        CapturingBuffer buffer;
        ASSERT_TRUE(m_Flare->WriteQuads(buffer, Vector3f(1, 1, -10), 0.25F, ColorRGBAf(1, 0, 1, 1)));
        EXPECT_EQ(buffer.storage[0].color, test.expected);
    }
}

TEST_F(FlareTest, NoElementsAskForAnEmptyChunk)
{
    // With the element list empty, WriteQuads still succeeds, asking for and releasing zero
    // vertices.
    m_Flare->GetElements().clear();
    CapturingBuffer buffer;
    EXPECT_TRUE(m_Flare->WriteQuads(buffer, Vector3f(1, 1, -10), 1, ColorRGBAf(1, 1, 1, 1)));
    EXPECT_EQ(buffer.requested, 0u);
    EXPECT_EQ(buffer.released, 0u);
}

TEST_F(FlareTest, ADestroyedTextureLeavesTheInsetsAtZero)
{
    UseTexture();
    DestroyObject(m_Texture);
    m_Texture = nullptr;
    // Reloading after the texture is gone and writing once more leaves the insets at zero. Layout
    // 0, image 0 then gives its bare rectangle: 0 to 1 in u by 0 to 0.5 in v.
    m_Flare->AwakeFromLoad(kDefaultAwakeFromLoad);
    CapturingBuffer buffer;
    ASSERT_TRUE(m_Flare->WriteQuads(buffer, Vector3f(1, 1, -10), 1, ColorRGBAf(1, 1, 1, 1)));
    Vector2f min, max;
    m_Flare->GetUVCoords(0, min, max);
    EXPECT_EQ(min, Vector2f(0, 0));
    EXPECT_EQ(max, Vector2f(1, 0.5F));
}
} // namespace
