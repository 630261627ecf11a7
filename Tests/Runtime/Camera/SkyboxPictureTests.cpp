#include "Classes/WindowSurface.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/OffscreenCameraTest.h"
#include "Tests/Support/GoldenImage.h"

#include <cstdlib>
#include <cstring>

namespace
{
// One flat colour per face, times a 2x2 checker that shows how each face's texture runs.
const char* const kColouredSky = R"(Shader "Test/ColouredSky" {
    Properties { _Tex ("Checker", 2D) = "white" {} }
    SubShader {
        Pass { Color (1, 0, 0, 1) SetTexture [_Tex] { combine texture * primary } }
        Pass { Color (0, 1, 0, 1) SetTexture [_Tex] { combine texture * primary } }
        Pass { Color (0, 0, 1, 1) SetTexture [_Tex] { combine texture * primary } }
        Pass { Color (1, 1, 0, 1) SetTexture [_Tex] { combine texture * primary } }
        Pass { Color (0, 1, 1, 1) SetTexture [_Tex] { combine texture * primary } }
        Pass { Color (1, 0, 1, 1) SetTexture [_Tex] { combine texture * primary } }
    }
})";

// White and half grey in a checker, bottom row first: texel (0, 0) is white.
Texture2D* MakeCheckerTexture()
{
    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, false, 1));
    ImageReference image;
    EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t grey[4] = {255, 128, 128, 128};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(image.m_Image + y * image.m_RowBytes + x * 4, (x + y) % 2 == 0 ? white : grey, 4);
    texture->SetFilterMode(0);
    texture->UpdateImageData();
    return texture;
}

// A camera drawing its sky into the offscreen surface, with render settings of its own.
class SkyboxPictureTest : public OffscreenCameraTest
{
protected:
    void SetUp() override
    {
        OffscreenCameraTest::SetUp();
        m_Settings = new RenderSettings(kCreateObjectDefault);
        m_Settings->Reset();
        // Its fog and ambient light go into the shader globals, where an earlier test may have left its own.
        m_Settings->SetUseFog(false);
        GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = m_Settings;
    }
    void TearDown() override
    {
        GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = nullptr;
        DestroyObject(m_Settings);
        OffscreenCameraTest::TearDown();
    }

    RenderSettings* m_Settings = nullptr;
};

TEST_F(SkyboxPictureTest, ASixPassSkySeenFromAboveTheHorizonAtACorner)
{
    Shader* shader = Keep(new Shader(kCreateObjectDefault));
    shader->SetScript(kColouredSky);
    ASSERT_TRUE(shader->IsSupported());
    Tavik::Material* sky = Keep(Tavik::Material::CreateMaterial(*shader, 0));
    sky->SetTexture(Brisol::FastPropertyName("_Tex"), Keep(MakeCheckerTexture()));
    m_Settings->SetSkyboxMaterial(sky);

    Tavik::GameObject& gameObject = MakeGameObject("Camera", {"Transform", "Camera"});
    // Turned 45 degrees right, between the +z and +x faces, and tipped 20 degrees up towards +y.
    const float degrees = 3.14159265F / 180.0F;
    gameObject.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(-20.0F * degrees, 45.0F * degrees, 0)));
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.SetClearFlags(kCameraClearSkybox);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    m_Manager->SetCurrentCamera(&camera);
    camera.DoSetup(2);
    const float black[4] = {0, 0, 0, 1};
    GetGfxDevice()->Clear(true, true, black, 1.0F);
    camera.DoClear();
    EXPECT_EQ(GetGLFunctions().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    m_Manager->SetCurrentCamera(nullptr);

    std::vector<uint8_t> pixels;
    int readWidth = 0;
    int readHeight = 0;
    ASSERT_TRUE(ReadSurfacePixels(GetShellSurface(), pixels, readWidth, readHeight));
    // Every pixel shows sky: the face colour times a white (1) or grey (0.5) texel, never black.
    int unlit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        unlit += pixels[i] < 100 && pixels[i + 1] < 100 && pixels[i + 2] < 100 ? 1 : 0;
    EXPECT_EQ(unlit, 0);
    // Face colour times texel: +z (red) on the left, +x (blue) on the right, +y (cyan) above; the
    // lower half of each side face (v below 0.5) shows the checker's bottom row.
    struct Probe
    {
        int x, y;
        uint8_t r, g, b;
    };
    for (const Probe p : {Probe{80, 200, 255, 0, 0}, Probe{80, 440, 128, 0, 0}, Probe{240, 200, 0, 0, 128},
                          Probe{240, 440, 0, 0, 255}, Probe{160, 20, 0, 128, 128}})
    {
        const uint8_t* pixel = &pixels[(static_cast<size_t>(p.y) * readWidth + p.x) * 4];
        EXPECT_NEAR(pixel[0], p.r, 9) << p.x << "," << p.y;
        EXPECT_NEAR(pixel[1], p.g, 9) << p.x << "," << p.y;
        EXPECT_NEAR(pixel[2], p.b, 9) << p.x << "," << p.y;
    }
    EXPECT_TRUE(MatchesGoldenImage("Tests/Runtime/Camera/Goldens/SixPassSky.png", pixels, readWidth, readHeight));
}
} // namespace
