/*
 * Draws through the OpenGL ES device into the shell's offscreen RGB565 surface and reads the
 * pixels back, checking that the clip texture masks GUI drawing to the pushed clip. SetUp opens
 * the surface and creates the device. It also builds a shader that paints orange with the clip
 * texture's alpha, and a quad from local (-50, 0) to (50, 100). DrawQuad draws that quad in
 * whatever clip is current, and At names the colour at a pixel so that RGB565 rounding does not
 * matter. TearDown ends any open pass and destroys the quad, material, shader and clip texture,
 * because the next test's context makes them again. The last test checks, without drawing, that
 * only repaint events load the projection and viewport.
 */
#include "Classes/WindowSurface.h"
#include "External/brisol/Library/ChannelAssigns.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Orange where the clip texture's alpha is 255, nothing where it is 0.
const char* const kMaskedShader = R"(Shader "Tests/ClipMasked" {
  SubShader {
    Pass {
      Lighting Off
      Cull Off
      ZTest Always
      ZWrite Off
      Blend SrcAlpha OneMinusSrcAlpha
      SetTexture [_GUIClipTexture] { constantColor (1, 0.5, 0, 1) combine constant, texture }
    }
  }
})";

// GUI drawing through the real OpenGL ES library into the shell's offscreen RGB565 surface: a quad in
// a pushed clip's local coordinates, masked by the clip texture.
class GUIClipDrawTest : public testing::Test
{
protected:
    // The surface size the shell reports when it opens; the first test requires 320 by 480.
    int width = 0;
    int height = 0;
    // Created in SetUp; TearDown unsets it as the current device before deleting it.
    GfxDevice* device = nullptr;
    Shader* shader = nullptr;
    Tavik::Material* material = nullptr;
    // Spans local x -50 to 50, so it straddles the left edge of a clip whose local origin is at 0.
    Mesh* quad = nullptr;

    void SetUp() override
    {
        EnsureClassesRegistered();
        // Must be set before the shell window opens, so that SDL renders with no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // If an assertion stops SetUp early, gtest still runs TearDown, whose null checks skip
        // objects not yet made.
        ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
        gGraphicsCaps.InitGLES();
        device = new GfxDevice();
        SetGfxDevice(device);
        Brisol::InitBrisol();
        // The shader samples this texture, so it has to exist once Brisol is initialised.
        ASSERT_NE(GetGUIClipTexture(), nullptr);
        shader = new Shader(kCreateObjectDefault);
        shader->SetScript(kMaskedShader);
        // Fails if the script does not compile for this device.
        ASSERT_TRUE(shader->IsSupported());
        material = Tavik::Material::CreateMaterial(*shader, 0);
        quad = MakeQuad(-50.0F, 0.0F, 50.0F, 100.0F);
    }
    void TearDown() override
    {
        // Closes any pass a test left open before the objects its drawing used are destroyed.
        GUIClip::EndThroughException();
        // Made again in the next test's context.
        for (Object* object : std::initializer_list<Object*>{quad, material, shader, GetGUIClipTexture()})
            if (object != nullptr)
                DestroyObject(object);
        SetGfxDevice(nullptr);
        delete device;
        ReleaseShellWindow();
    }

    // Corners run 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right, making two triangles
    // in one submesh.
    static Mesh* MakeQuad(float left, float top, float right, float bottom)
    {
        auto* mesh = new Mesh(kCreateObjectDefault);
        mesh->Reset();
        const Vector3f positions[] = {Vector3f(left, top, 0), Vector3f(right, top, 0), Vector3f(left, bottom, 0),
                                      Vector3f(right, bottom, 0)};
        EXPECT_TRUE(mesh->SetVertices(positions, 4));
        const uint16_t triangles[] = {0, 1, 2, 1, 3, 2};
        EXPECT_TRUE(mesh->SetTriangles(triangles, 6, 0, false));
        return mesh;
    }

    void Clear()
    {
        // Dark blue; At names it background, and the depth buffer is cleared with it.
        const float background[4] = {0.0F, 0.0F, 0.25F, 1.0F};
        device->Clear(true, true, background, 1.0F);
    }

    // The quad drawn in the current clip's local coordinates.
    void DrawQuad()
    {
        // Loads the pass, including the clip texture it samples; the VBO is fetched for the
        // channels this shader reads.
        ASSERT_TRUE(material->SetPass(0));
        const Brisol::ChannelAssigns& channels = shader->GetChannels();
        unsigned long missing = 99;
        VBO* vbo = quad->GetSharedVBO(channels.GetSourceMap(), missing);
        ASSERT_NE(vbo, nullptr);
        // One draw per submesh; this quad has one.
        for (const SubMesh& part : quad->m_SubMeshes)
            vbo->Draw(channels, part.firstByte, part.indexCount, part.isTriStrip, part.triangleCount,
                      static_cast<uint32_t>(quad->GetVertexCount()), 0);
        EXPECT_EQ(GetGLFunctions().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Compared with exact equality because the visible rects here have integral values.
    static void ExpectVisible(const Rectf& expected)
    {
        const Rectf visible = GUIClip::GetVisibleRect();
        EXPECT_EQ(visible.x, expected.x);
        EXPECT_EQ(visible.y, expected.y);
        EXPECT_EQ(visible.width, expected.width);
        EXPECT_EQ(visible.height, expected.height);
    }

    std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels;
        int readWidth = 0;
        int readHeight = 0;
        // The read gives 4 bytes a pixel, and At indexes rows with the fixture's width, so the
        // read width must match it.
        EXPECT_TRUE(ReadSurfacePixels(GetShellSurface(), pixels, readWidth, readHeight));
        EXPECT_EQ(readWidth, width);
        return pixels;
    }

    // Pixel (x, y) counted from the top left, as GUI coordinates are.
    std::string At(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        // For example, pixel (100, 150) on a 320-wide surface starts at byte (150 × 320 + 100) × 4
        // = 192400, holding red, green and blue in that order.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        // RGB565 keeps 5 or 6 bits a channel: name the colour rather than compare exact bytes.
        if (p[0] > 240 && p[1] > 115 && p[1] < 140 && p[2] < 10)
            return "orange";
        // A blue of 0.25 is about 64 of 255, hence the range 55 to 75.
        if (p[0] < 10 && p[1] < 10 && p[2] > 55 && p[2] < 75)
            return "background";
        return "other " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

// The clip starts at screen x 100, so column 99 stays background and column 100 turns orange; the
// quad ends at x 150, so column 149 is orange and 151 is not.
TEST_F(GUIClipDrawTest, TheClipTextureCutsAQuadAtThePushedRectsEdge)
{
    // The pixel coordinates below assume this surface size.
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 480);
    Clear();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // Local (-50, 0) to (50, 100) in a clip at (100, 100): screen x 50 to 150, y 100 to 200, of which
    // only x from 100 lies inside the clip.
    GUIClip::Push(repaint, repaint.type, Rectf(100, 100, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    DrawQuad();
    const std::vector<uint8_t> pixels = Read();
    EXPECT_EQ(At(pixels, 60, 150), "background") << "the quad's half outside the clip";
    EXPECT_EQ(At(pixels, 99, 150), "background") << "last column outside";
    EXPECT_EQ(At(pixels, 100, 150), "orange") << "first column inside";
    EXPECT_EQ(At(pixels, 149, 101), "orange");
    EXPECT_EQ(At(pixels, 149, 198), "orange");
    EXPECT_EQ(At(pixels, 151, 150), "background") << "right of the quad";
    EXPECT_EQ(At(pixels, 120, 99), "background") << "above the quad";
    EXPECT_EQ(At(pixels, 120, 201), "background") << "below the quad";
}

TEST_F(GUIClipDrawTest, AScrolledClipMovesTheDrawingAndItsMaskTogether)
{
    Clear();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // Scrolled by (-30, -20): local (0, 0) is at screen (70, 80); the visible rect starts at local (30, 20).
    GUIClip::Push(repaint, repaint.type, Rectf(100, 100, 100, 100), Vector2f(-30, -20), Vector2f(0, 0), false);
    // The visible rect is the clip in its own local coordinates: its origin moves by minus the
    // scroll, to (30, 20), and its size stays 100 by 100.
    ExpectVisible(Rectf(30, 20, 100, 100));
    DrawQuad();
    const std::vector<uint8_t> pixels = Read();
    // The quad covers screen x 20 to 120, y 80 to 180; the clip screen x 100 to 200, y 100 to 200.
    EXPECT_EQ(At(pixels, 99, 150), "background");
    // Only the overlap, x 100 to 120 and y 100 to 180, turns orange.
    EXPECT_EQ(At(pixels, 100, 150), "orange");
    EXPECT_EQ(At(pixels, 119, 100), "orange");
    EXPECT_EQ(At(pixels, 110, 99), "background");
    EXPECT_EQ(At(pixels, 110, 179), "orange");
    EXPECT_EQ(At(pixels, 121, 150), "background");
}

TEST_F(GUIClipDrawTest, AClipWithoutSizeMasksEverything)
{
    Clear();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    GUIClip::Push(repaint, repaint.type, Rectf(100, 100, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    // In the parent's local coordinates this child spans x -20 to -10, wholly left of the parent,
    // so it gets no width.
    GUIClip::Push(repaint, repaint.type, Rectf(-20, 10, 10, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    ASSERT_EQ(GUIClip::GetStack().back().screenRect.width, 0.0F);
    DrawQuad();
    const std::vector<uint8_t> pixels = Read();
    // A zero-size clip maps onto the border texel, whose alpha is 0, so sampling every seventh
    // pixel on both axes finds no orange.
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 7)
            ASSERT_EQ(At(pixels, x, y), "background") << x << ", " << y;
}

TEST_F(GUIClipDrawTest, OnlyRepaintsLoadTheProjectionAndViewport)
{
    const GLFunctions& gl = GetGLFunctions();
    // A recognisable projection and a 30-wide viewport, so that any reload by a non-repaint pass
    // shows up.
    const float marker[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0.5F, 0.25F, 0, 1};
    device->SetProjectionMatrix(marker, false);
    device->SetViewport(1, 2, 30, 40);
    // Each non-repaint type runs a full Begin, Push, Pop and End pass.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12})
    {
        InputEvent event;
        event.type = type;
        GUIClip::Begin(event, type);
        GUIClip::Push(event, type, Rectf(10, 10, 50, 50), Vector2f(0, 0), Vector2f(0, 0), true);
        GUIClip::Pop(event, type);
        GUIClip::End(type);
    }
    float projection[16];
    gl.glMatrixMode(GL_PROJECTION);
    // The projection is read straight from GL and must still be the marker.
    gl.glGetFloatv(GL_PROJECTION_MATRIX, projection);
    gl.glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], marker[i]) << i;
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 30);

    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    // A repaint Begin loads a GUI projection, so element 0 is no longer 2, and a viewport the size
    // of the surface.
    GUIClip::Begin(repaint, repaint.type);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glGetFloatv(GL_PROJECTION_MATRIX, projection);
    gl.glMatrixMode(GL_MODELVIEW);
    EXPECT_NE(projection[0], marker[0]);
    device->GetViewport(viewport);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}
} // namespace
