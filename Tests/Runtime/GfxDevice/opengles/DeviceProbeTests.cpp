/*
 * Renders a small scene through the device into the shell's offscreen surface. It checks sampled
 * pixels against colours worked out by hand, then compares the whole read-back with a golden
 * image. The fixture opens the shell window and its GL context, initialises the caps and installs
 * a fresh device as the global one, tearing all of it down in reverse order. The single test draws
 * a vertex-coloured triangle from an indexed VBO, a flat quad from a dynamic-buffer quad chunk,
 * and a two-texture quad combined unit by unit, so mesh upload, chunk indexing and the combiner
 * path all meet on one surface.
 */
#include "Classes/WindowSurface.h"
#include "External/brisol/Library/ChannelAssigns.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Draws through the real OpenGL ES library into the shell's offscreen RGB565 surface, as the
// headless player does.
class DeviceProbeTest : public testing::Test
{
protected:
    int width = 0;
    int height = 0;
    GfxDevice* device = nullptr;

    void SetUp() override
    {
        // Set before the shell window opens so that the offscreen backend is used; the third
        // argument overwrites any value already present.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Fills width and height with the surface size, which the pixel coordinates below depend
        // on; ASSERT ends the test if no surface comes up.
        ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
        gGraphicsCaps.InitGLES();
        device = new GfxDevice();
        SetGfxDevice(device);
    }
    void TearDown() override
    {
        // The global device is detached before it is deleted, and the window is released last,
        // after the device that used its context.
        SetGfxDevice(nullptr);
        delete device;
        ReleaseShellWindow();
    }

    // A texture of RGBA pixels, sampled without filtering.
    GLuint MakeTexture(int texelsWide, const std::vector<uint8_t>& rgba)
    {
        const GLFunctions& gl = GetGLFunctions();
        GLuint name = 0;
        gl.glGenTextures(1, &name);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        // Nearest filtering keeps each texel's colour exact across the part of the quad it covers,
        // so the sampled pixels hit known values.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texelsWide, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return name;
    }

    // The read-back pixel at (x, y) from the top left.
    ColorRGBA32 PixelAt(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        // Four bytes per pixel in rows of width pixels; y is widened first so that the product is
        // computed in size_t.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
};

// One interleaved vertex, position then colour; the struct size serves as the stride of both
// channels.
struct PositionColor
{
    float x, y, z;
    ColorRGBA32 color;
};

struct PositionTwoUVs
{
    float x, y, z;
    float u0, v0;
    float u1, v1;
};

void ExpectColorNear(ColorRGBA32 actual, ColorRGBAf expected, const char* what)
{
    // RGB565 keeps 5 or 6 bits a channel: within 9 of the exact value.
    const ColorRGBA32 e(expected);
    // Only red, green and blue are compared; alpha is not checked.
    EXPECT_NEAR(actual.r, e.r, 9) << what;
    EXPECT_NEAR(actual.g, e.g, 9) << what;
    EXPECT_NEAR(actual.b, e.b, 9) << what;
}

TEST_F(DeviceProbeTest, TriangleQuadChunkAndTwoUnitCombinerOnTheSurface)
{
    // The pixel coordinates and the golden image below assume this surface size.
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 480);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float background[4] = {0.0f, 0.0f, 0.25f, 1.0f};
    device->SetViewport(0, 0, width, height);
    // With identity projection and modelview, vertex x and y are already device coordinates, from
    // -1 to 1 across the viewport.
    device->SetProjectionMatrix(identity, false);
    device->SetIdentityMatrix();
    device->SetDepthParams(kDepthWriteOff, kFuncDisabled);
    device->SetCulling(kCullOff);
    // One and zero makes each draw replace what lies under it, so every sampled colour comes from
    // a single draw.
    device->SetBlending(kBlendOne, kBlendZero);
    device->SetLighting(false, false);
    device->Clear(true, true, background, 1.0f);

    // A vertex-coloured triangle in the top half, through a mesh vertex buffer.
    PositionColor triangle[3] = {{-0.75f, 0.1f, 0, ColorRGBA32(255, 0, 0, 255)},
                                 {0.75f, 0.1f, 0, ColorRGBA32(0, 255, 0, 255)},
                                 {0.0f, 0.9f, 0, ColorRGBA32(0, 0, 255, 255)}};
    const uint16_t triangleIndices[3] = {0, 1, 2};
    VertexBufferData data;
    // Both channels point into the same array with the struct's stride, so the buffer reads
    // interleaved data.
    data.channelData[kShaderChannelVertex] = &triangle[0].x;
    data.channelStrides[kShaderChannelVertex] = sizeof(PositionColor);
    data.channelData[kShaderChannelColor] = &triangle[0].color;
    data.channelStrides[kShaderChannelColor] = sizeof(PositionColor);
    data.vertexCount = 3;
    data.indexData = const_cast<uint16_t*>(triangleIndices);
    data.bytesPerIndex = 2;
    data.indexCount = 3;
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);
    Brisol::ChannelAssigns colored;
    colored.Bind(kShaderChannelVertex, kVertexCompVertex);
    colored.Bind(kShaderChannelColor, kVertexCompColor);
    vbo->Draw(colored, 0, 3, 0, 1, 3, 0);
    device->DeleteVBO(vbo);

    // A yellow quad at the bottom left, through a quad chunk of the dynamic buffer.
    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t positionColor = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // Four vertices and no indices of its own; the quad mode supplies the shared indices.
    ASSERT_TRUE(dynamic.GetChunk(positionColor, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    const ColorRGBA32 yellow(255, 255, 0, 255);
    // Quad order: the shared indices draw (1, 2, 0) and (2, 3, 0).
    const PositionColor quad[4] = {{-0.9f, -0.9f, 0, yellow},
                                   {-0.9f, -0.1f, 0, yellow},
                                   {-0.1f, -0.1f, 0, yellow},
                                   {-0.1f, -0.9f, 0, yellow}};
    std::memcpy(vertices, quad, sizeof(quad));
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(colored);

    // Bottom right: unit 0 replaces by its texture, unit 1 multiplies its texture by unit 0's result.
    const GLuint first = MakeTexture(1, {255, 128, 255, 255});
    // Two texels: (128, 255, 255) on the left and (255, 255, 0) on the right.
    const GLuint second = MakeTexture(2, {128, 255, 255, 255, 255, 255, 0, 255});
    device->SetTexture(0, first, kTexDim2D, false);
    device->SetTextureBias(0, -0.25f); // the level-of-detail bias environment is accepted
    device->SetTextureTransform(0, kTexDim2D, kTexGenDisabled, true, identity, 0, nullptr);
    // The unit's own cache fields are passed, so the device's record of unit 0 reflects the
    // default words just applied.
    ApplyCombinerGLES(device->GetTextureUnitState(0).colorCombiner, device->GetTextureUnitState(0).alphaCombiner,
                      kDefaultColorCombiner, kDefaultAlphaCombiner);
    device->SetTexture(1, second, kTexDim2D, false);
    device->SetTextureTransform(1, kTexDim2D, kTexGenDisabled, true, identity, 0, nullptr);
    const unsigned textureTimesPrevious = 0x01010100u;
    // Texture times previous gives, for the left texel, (128, 255, 255) × (255, 128, 255) / 255 =
    // (128, 128, 255), and for the right texel (255, 128, 0).
    ApplyCombinerGLES(device->GetTextureUnitState(1).colorCombiner, device->GetTextureUnitState(1).alphaCombiner,
                      textureTimesPrevious, kDefaultAlphaCombiner);
    const float white[4] = {1, 1, 1, 1};
    device->SetColor(white);

    const uint32_t positionTwoUVs =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    ASSERT_TRUE(dynamic.GetChunk(positionTwoUVs, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    const PositionTwoUVs texturedQuad[4] = {{0.1f, -0.9f, 0, 0, 0, 0, 0},
                                            {0.1f, -0.1f, 0, 0, 1, 0, 1},
                                            {0.9f, -0.1f, 0, 1, 1, 1, 1},
                                            {0.9f, -0.9f, 0, 1, 0, 1, 0}};
    std::memcpy(vertices, texturedQuad, sizeof(texturedQuad));
    dynamic.ReleaseChunk(4, 0);
    Brisol::ChannelAssigns textured;
    textured.Bind(kShaderChannelVertex, kVertexCompVertex);
    textured.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    textured.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    dynamic.DrawChunk(textured);
    // Both units are cleared after the draw so that no texturing stays enabled on the device.
    device->ClearTexture(1);
    device->ClearTexture(0);
    // Any GL error from the whole sequence fails the test here, before the pixels are read.
    EXPECT_EQ(GetGLFunctions().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<uint8_t> pixels;
    int readWidth = 0;
    int readHeight = 0;
    ASSERT_TRUE(ReadSurfacePixels(GetShellSurface(), pixels, readWidth, readHeight));
    ASSERT_EQ(readWidth, width);

    // Colours from the rules: the triangle's centroid mixes its three vertex colours equally; the
    // combined quad is the product of its two texels (left texel of the second texture, then right).
    ExpectColorNear(PixelAt(pixels, 5, 5), ColorRGBAf(0, 0, 0.25f), "background");
    // The centroid's y is (0.1 + 0.1 + 0.9) / 3 ≈ 0.367, which from the top is row (1 - 0.367) *
    // 0.5 * 480 = 152. Column 160 is x = 0, where each vertex colour contributes a third, about
    // 85.
    const int centroidY = static_cast<int>((1.0f - (0.1f + 0.1f + 0.9f) / 3.0f) * 0.5f * height);
    ExpectColorNear(PixelAt(pixels, width / 2, centroidY), ColorRGBAf(1 / 3.0f, 1 / 3.0f, 1 / 3.0f), "centroid");
    // Column 80 and row 360 map to (-0.5, -0.5), inside the quad's square from -0.9 to -0.1.
    ExpectColorNear(PixelAt(pixels, width / 4, height * 3 / 4), ColorRGBAf(1, 1, 0), "quad chunk");
    // Column 200 is x = 0.25, so u = (0.25 - 0.1) / 0.8 ≈ 0.19 and the left texel is sampled;
    // column 280 is x = 0.75, so u ≈ 0.81 and the right texel is sampled.
    ExpectColorNear(PixelAt(pixels, width * 5 / 8, height * 3 / 4), ColorRGBAf(128 / 255.0f, 128 / 255.0f, 1),
                    "combiner, left texel");
    ExpectColorNear(PixelAt(pixels, width * 7 / 8, height * 3 / 4), ColorRGBAf(1, 128 / 255.0f, 0),
                    "combiner, right texel");

    EXPECT_TRUE(MatchesGoldenImage("Tests/Runtime/GfxDevice/opengles/Goldens/DeviceProbe.png", pixels, readWidth,
                                   readHeight));
}
} // namespace
