/*
 * Draws meshes through the real OpenGL ES path into an offscreen window surface and checks the
 * pixels. SetUp selects the offscreen SDL driver, opens the surface, fills the graphics caps and
 * registers a fresh GfxDevice, and TearDown undoes this in reverse. The test writes a two-submesh
 * mesh to bytes, reads it back and draws each submesh from one shared VBO through a vertex-colour
 * material. It then reads the surface back and checks sample pixels and a golden image.
 */
#include "Classes/WindowSurface.h"
#include "External/brisol/Library/ChannelAssigns.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/GoldenImage.h"

#include <cstdlib>

namespace
{
// Draws meshes through the real OpenGL ES library into the shell's offscreen RGB565 surface, as the
// headless player does.
class MeshDrawTest : public ::testing::Test
{
protected:
    int width = 0;
    int height = 0;
    GfxDevice* device = nullptr;

    void SetUp() override
    {
        // Set before the surface opens so SDL picks the offscreen driver; 1 overwrites any value
        // already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
        // Caps are filled after the context exists and before the device that uses them.
        gGraphicsCaps.InitGLES();
        device = new GfxDevice();
        SetGfxDevice(device);
    }
    void TearDown() override
    {
        // The device is unregistered before deletion, and the window goes last.
        SetGfxDevice(nullptr);
        delete device;
        ReleaseShellWindow();
    }

    ColorRGBA32 PixelAt(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        // Pixels come back as 4 bytes each, rows of width pixels, first row at the top.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
};

void ExpectColorNear(ColorRGBA32 actual, ColorRGBA32 expected, const char* what)
{
    // RGB565 keeps 5 or 6 bits a channel.
    EXPECT_NEAR(actual.r, expected.r, 9) << what;
    // One 5-bit step is about 8.2 in 8 bits, so a tolerance of 9 absorbs the quantisation.
    EXPECT_NEAR(actual.g, expected.g, 9) << what;
    EXPECT_NEAR(actual.b, expected.b, 9) << what;
}

// A mesh of two submeshes: a red quad (a triangle list) in the upper half and a green band (one
// triangle strip) in the lower half; colours are per vertex.
MeshHolder MakeTwoPartMesh()
{
    MeshHolder mesh = MakeMesh();
    mesh->SetName("TwoParts");
    // Vertices 0-3 span y 0.2 to 0.8; vertices 4-9 form two rows at y -0.8 and -0.2, at x -0.8, 0
    // and 0.8.
    const Vector3f positions[] = {
        Vector3f(-0.8F, 0.2F, 0), Vector3f(0.8F, 0.2F, 0), Vector3f(-0.8F, 0.8F, 0), Vector3f(0.8F, 0.8F, 0),
        Vector3f(-0.8F, -0.8F, 0), Vector3f(0, -0.8F, 0), Vector3f(0.8F, -0.8F, 0),
        Vector3f(-0.8F, -0.2F, 0), Vector3f(0, -0.2F, 0), Vector3f(0.8F, -0.2F, 0),
    };
    EXPECT_TRUE(mesh->SetVertices(positions, 10));
    std::vector<ColorRGBAf> colors(10, ColorRGBAf(0, 1, 0, 1));
    for (int i = 0; i < 4; ++i)
        colors[i] = ColorRGBAf(1, 0, 0, 1);
    EXPECT_TRUE(mesh->SetColors(colors.data(), 10));
    mesh->SetSubMeshCount(2);
    const uint16_t quad[] = {0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(mesh->SetTriangles(quad, 6, 0, false));
    // The strip alternates between the top and bottom rows; six indices give 6 - 2 = 4 triangles.
    const uint16_t band[] = {7, 4, 8, 5, 9, 6};
    EXPECT_TRUE(mesh->SetTriangles(band, 6, 1, true));
    return mesh;
}

TEST_F(MeshDrawTest, AStoredMeshDrawsItsSubmeshesThroughAMaterialWithVertexColours)
{
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 480);
    MeshHolder authored = MakeTwoPartMesh();

    // Stored and loaded back as a data file's mesh is.
    std::vector<uint8_t> stored;
    WriteObjectToVector(*authored, stored);
    MeshHolder mesh = MakeMesh();
    ReadObjectFromVector(*mesh, stored);
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_EQ(mesh->GetSubMeshCount(), 2);
    // The strip flag and its triangle count of four survive the round trip.
    EXPECT_EQ(mesh->m_SubMeshes[1].isTriStrip, 1u);
    EXPECT_EQ(mesh->m_SubMeshes[1].triangleCount, 4u);

    // Drawn through a material whose pass takes positions and vertex colours, unlit and untested.
    Tavik::Material* material = Tavik::Material::CreateMaterial(R"(Shader "Test/VertexColors" {
      SubShader { Pass {
        Cull Off ZWrite Off ZTest Always
        BindChannels { Bind "Vertex", vertex Bind "Color", color }
      } }
    })", 0);
    Shader* shader = material->GetShader();
    ASSERT_TRUE(shader->IsSupported());

    // With identity matrices, positions are clip coordinates, so -1 to 1 spans the viewport.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A blue of 0.25 reads back near 64 (0.25 * 255 = 63.75).
    const float background[4] = {0.0F, 0.0F, 0.25F, 1.0F};
    device->SetViewport(0, 0, width, height);
    device->SetProjectionMatrix(identity, false);
    device->SetIdentityMatrix();
    device->Clear(true, true, background, 1.0F);
    ASSERT_TRUE(material->SetPass(0));

    const Brisol::ChannelAssigns& channels = shader->GetChannels();
    EXPECT_EQ(channels.GetSourceMap(), (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    // Starts at 99 to show that GetSharedVBO writes 0 when no requested channel is missing.
    unsigned long missing = 99;
    VBO* vbo = mesh->GetSharedVBO(channels.GetSourceMap(), missing);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(missing, 0u);
    // Each submesh draws its own byte offset and index count, with its strip flag choosing list or
    // strip.
    for (const SubMesh& part : mesh->m_SubMeshes)
        vbo->Draw(channels, part.firstByte, part.indexCount, part.isTriStrip, part.triangleCount,
                  static_cast<uint32_t>(mesh->GetVertexCount()), 0);
    DestroyObject(material);
    DestroyObject(shader);
    EXPECT_EQ(GetGLFunctions().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<uint8_t> pixels;
    int readWidth = 0;
    int readHeight = 0;
    ASSERT_TRUE(ReadSurfacePixels(GetShellSurface(), pixels, readWidth, readHeight));
    ASSERT_EQ(readWidth, width);

    // Solid vertex colours interpolate to themselves; outside the parts the clear colour stays.
    // y = 0.5 is a quarter down the surface, y = -0.5 three quarters.
    ExpectColorNear(PixelAt(pixels, width / 2, height / 4), ColorRGBA32(255, 0, 0, 255), "list submesh");
    ExpectColorNear(PixelAt(pixels, width / 4, height * 3 / 4), ColorRGBA32(0, 255, 0, 255), "strip submesh, left");
    ExpectColorNear(PixelAt(pixels, width * 3 / 4, height * 3 / 4), ColorRGBA32(0, 255, 0, 255),
                    "strip submesh, right");
    // The centre, y = 0, lies in the gap between the quad's bottom at 0.2 and the band's top at
    // -0.2.
    ExpectColorNear(PixelAt(pixels, width / 2, height / 2), ColorRGBA32(0, 0, 64, 255), "between the parts");
    // Pixel (4,4) is near x = -1, y = 1, outside both parts.
    ExpectColorNear(PixelAt(pixels, 4, 4), ColorRGBA32(0, 0, 64, 255), "corner");

    EXPECT_TRUE(MatchesGoldenImage("Tests/Runtime/Filters/Mesh/Goldens/StoredMeshDraw.png", pixels, readWidth,
                                   readHeight));
}
} // namespace
