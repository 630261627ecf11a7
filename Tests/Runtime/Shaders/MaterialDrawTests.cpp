/*
 * Draws a textured, lit quad with the built-in Diffuse shader into an offscreen OpenGL ES surface
 * and checks the pixels read back. SetUp opens the window, reads the caps and installs a device,
 * then compiles the built-in shaders from the source tree into a shader lookup. Every object made
 * goes through Track, so TearDown can destroy them newest first before dropping the device and the
 * window. MakeCheckerTexture and MakeStoredQuad supply the texture and a mesh that has been saved
 * and loaded back.
 */
#include "Classes/WindowSurface.h"
#include "External/brisol/Library/ChannelAssigns.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
using Brisol::FastPropertyName;

// Reads a shader source from the repository's built-in resource folder; a file that cannot be
// opened gives an empty string.
std::string ReadBuiltinShaderText(const char* file)
{
    std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/Content/BuiltinResources/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Materials drawing through the real OpenGL ES library into the shell's offscreen RGB565 surface, as
// the headless player does, with the engine's built-in shaders found by name.
class MaterialDrawTest : public ::testing::Test
{
protected:
    int width = 0;
    int height = 0;
    GfxDevice* device = nullptr;

    void SetUp() override
    {
        EnsureClassesRegistered();
        // The offscreen driver has to be chosen before the window opens, so no display is needed.
        // OpenEAGL_TavikCallback then reports the surface size through width and height.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
        // Caps are read once a context exists and before the device that uses them is made.
        gGraphicsCaps.InitGLES();
        device = new GfxDevice();
        SetGfxDevice(device);

        mapper = Track(new ScriptMapper(kCreateObjectDefault));
        GetManagerContext().m_Managers[ManagerContext::kScriptMapper] = mapper;
        for (const char* file : {"VertexLit.brisol", "Diffuse.brisol"})
        {
            Shader* shader = Track(new Shader(kCreateObjectDefault));
            shader->SetScript(ReadBuiltinShaderText(file));
            ASSERT_TRUE(shader->IsSupported()) << file;
            mapper->GetShaders().GetObjectToNameForEditing()[PPtr<Shader>(shader)] = shader->GetName();
            // Rebuilt after each insertion, so lookups by name cover every shader added so far.
            mapper->GetShaders().Rebuild();
        }
    }
    void TearDown() override
    {
        // The slot is cleared first so the manager context keeps no pointer to the mapper
        // destroyed below.
        GetManagerContext().m_Managers[ManagerContext::kScriptMapper] = nullptr;
        // Newest objects are destroyed first; IDs whose object is already gone are skipped.
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            if (Object* object = Object::IDToPointer(*id))
                DestroyObject(object);
        SetGfxDevice(nullptr);
        delete device;
        ReleaseShellWindow();
    }

    // Records the instance ID for TearDown and returns the object, so creating and tracking fit in
    // one expression.
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // Read-back pixels take 4 bytes each, row after row: (4, 4) on a 320-wide surface starts at
    // byte (4 x 320 + 4) x 4 = 5136.
    ColorRGBA32 PixelAt(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }

    ScriptMapper* mapper = nullptr;

private:
    std::vector<int32_t> m_Objects;
};

// Only red, green and blue are compared. A 5-bit step is 255 / 31, about 8.2, so a tolerance of 9
// allows one step off.
void ExpectColorNear(ColorRGBA32 actual, ColorRGBA32 expected, const char* what)
{
    // RGB565 keeps 5 or 6 bits a channel.
    EXPECT_NEAR(actual.r, expected.r, 9) << what;
    EXPECT_NEAR(actual.g, expected.g, 9) << what;
    EXPECT_NEAR(actual.b, expected.b, 9) << what;
}

// A 2x2 texture: white and orange in a checker, bottom row first.
Texture2D* MakeCheckerTexture()
{
    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, false, 1));
    ImageReference image;
    EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t orange[4] = {255, 255, 128, 0};
    // Texel (x, y) is white when x + y is even, so (0, 0) and (1, 1) are white and (1, 0) and (0,
    // 1) orange; each row starts m_RowBytes after the previous one.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(image.m_Image + y * image.m_RowBytes + x * 4, (x + y) % 2 == 0 ? white : orange, 4);
    texture->SetFilterMode(0);
    // Called after the pixels are written through the image reference, so the texture takes them
    // up.
    texture->UpdateImageData();
    return texture;
}

// A quad facing the viewer in the middle of the screen, with normals and texture coordinates, stored
// and loaded back as a data file's mesh is.
Mesh* MakeStoredQuad()
{
    Mesh authored(kCreateObjectDefault);
    authored.Reset();
    // With an identity projection, corners at x ±0.6 and y ±0.4 cover 20% to 80% of the width and
    // 30% to 70% of the height.
    const Vector3f positions[] = {Vector3f(-0.6F, -0.4F, 0), Vector3f(0.6F, -0.4F, 0), Vector3f(-0.6F, 0.4F, 0),
                                  Vector3f(0.6F, 0.4F, 0)};
    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    const Vector2f uv[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
    EXPECT_TRUE(authored.SetVertices(positions, 4));
    EXPECT_TRUE(authored.SetNormals(normals, 4));
    EXPECT_TRUE(authored.SetUV(uv, 4));
    // Front faces wind clockwise on screen.
    const uint16_t triangles[] = {0, 2, 1, 1, 2, 3};
    EXPECT_TRUE(authored.SetTriangles(triangles, 6, 0, false));
    std::vector<uint8_t> stored;
    // Saving and loading back gives the mesh the state of a mesh read from a data file, and
    // AwakeFromLoad then runs as it would after such a load.
    WriteObjectToVector(authored, stored);
    auto* mesh = new Mesh(kCreateObjectDefault);
    ReadObjectFromVector(*mesh, stored);
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    return mesh;
}

TEST_F(MaterialDrawTest, AMaterialDrawsAStoredMeshTexturedAndLitWithItsFirstPass)
{
    // The sample positions and the golden image both assume the 320 by 480 offscreen surface.
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 480);
    Shader* diffuse = mapper->GetShader("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    Tavik::Material* material = Track(Tavik::Material::CreateMaterial(*diffuse, 0));
    Texture2D* texture = Track(MakeCheckerTexture());
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5F, 0.5F, 0.5F, 1));
    Mesh* mesh = Track(MakeStoredQuad());

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float background[4] = {0.0F, 0.0F, 0.25F, 1.0F};
    const float sceneAmbient[4] = {0.2F, 0.2F, 0.2F, 1.0F};
    device->SetViewport(0, 0, width, height);
    device->SetProjectionMatrix(identity, false);
    device->SetIdentityMatrix();
    device->SetAmbient(sceneAmbient);
    // A white directional light shining down and into the screen: N.L = 0.6 on the quad.
    GfxVertexLight light = {};
    light.position = Vector4f(0, -0.8F, -0.6F, 0);
    light.color = ColorRGBAf(1, 1, 1, 1);
    light.spotAngle = -1;
    device->SetLight(0, light, false);
    device->EnableLight(0);
    device->Clear(true, true, background, 1.0F);

    ASSERT_TRUE(material->SetPass(0));
    const Brisol::ChannelAssigns& channels = diffuse->GetChannels();
    // Starts at 99 so the zero check proves that GetSharedVBO set it.
    unsigned long missing = 99;
    VBO* vbo = mesh->GetSharedVBO(channels.GetSourceMap(), missing);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(missing, 0u);
    // Each submesh is drawn from its own index range with the mesh's full vertex count.
    for (const SubMesh& part : mesh->m_SubMeshes)
        vbo->Draw(channels, part.firstByte, part.indexCount, part.isTriStrip, part.triangleCount,
                  static_cast<uint32_t>(mesh->GetVertexCount()), 0);
    EXPECT_EQ(GetGLFunctions().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<uint8_t> pixels;
    int readWidth = 0;
    int readHeight = 0;
    ASSERT_TRUE(ReadSurfacePixels(GetShellSurface(), pixels, readWidth, readHeight));
    ASSERT_EQ(readWidth, width);

    // Lit colour: scene ambient 0.2 x material ambient 0.5 + N.L 0.6 x light 1 x material diffuse 0.5
    // = 0.4; the stage doubles texture x lit colour: 0.8 of the texel.
    // Texture rows run bottom up: the quad's lower left quarter shows texel (0, 0), white.
    const int left = width * 3 / 10;
    const int right = width * 7 / 10;
    const int top = height * 4 / 10;
    const int bottom = height * 6 / 10;
    ExpectColorNear(PixelAt(pixels, left, bottom), ColorRGBA32(204, 204, 204, 255), "lower left, white texel");
    ExpectColorNear(PixelAt(pixels, right, bottom), ColorRGBA32(204, 102, 0, 255), "lower right, orange texel");
    ExpectColorNear(PixelAt(pixels, left, top), ColorRGBA32(204, 102, 0, 255), "upper left, orange texel");
    ExpectColorNear(PixelAt(pixels, right, top), ColorRGBA32(204, 204, 204, 255), "upper right, white texel");
    ExpectColorNear(PixelAt(pixels, 4, 4), ColorRGBA32(0, 0, 64, 255), "outside the quad");

    // The whole read-back frame must also match the stored golden image.
    EXPECT_TRUE(MatchesGoldenImage("Tests/Runtime/Shaders/Goldens/MaterialLitQuad.png", pixels, readWidth,
                                   readHeight));
}
} // namespace
