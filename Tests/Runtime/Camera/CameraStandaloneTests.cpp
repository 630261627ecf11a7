/*
 * Checks rendering a single camera on demand: a disabled camera draws its queued one-frame
 * renderers and can put the previous camera and viewport back, setup makes a camera current with
 * its own viewport, and cube renders refuse targets they cannot fill. A derived fixture swaps in a
 * device that makes render targets, so that a real cube render can record each face's view matrix.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/MeshRendererTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/TargetMakingDevice.h"

namespace
{
// Cameras at the origin looking down +z over a scene; one-frame draws five units before them.
class CameraStandaloneTest : public MeshRendererTest
{
protected:
    void SetUp() override
    {
        MeshRendererTest::SetUp();
        // A fresh scene for each test.
        m_Scene = std::make_unique<TestScene>();
    }
    void TearDown() override
    {
        m_Scene.reset();
        MeshRendererTest::TearDown();
    }
    void QueueDrawFor(Camera& camera)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0, 0, 5));
        // Queued on the given camera only; the test later expects the queue to be empty once that
        // camera renders.
        AddIntermediateRenderer(new IntermediateRenderer(matrix, &MakeMesh(1), MakeMaterial(), 0, false, false, 0),
                                &camera);
    }

    std::unique_ptr<TestScene> m_Scene;
};

TEST_F(CameraStandaloneTest, ADisabledCameraRenderedOnDemandDrawsItsSceneAndPutsTheStateBack)
{
    Camera& main = MakeCamera("main");
    Camera& probe = MakeCamera("probe");
    probe.SetEnabled(false);
    // Clearing nothing keeps the draw calls that are counted to the draw itself.
    probe.SetClearFlags(kCameraClearNothing);
    QueueDrawFor(probe);
    m_Manager->SetCurrentCamera(&main);
    // A known viewport and current camera are set so the restore can be checked against them.
    m_Device->SetViewport(1, 2, 3, 4);
    // Drops recorded calls from setup, so only the render's draws are counted.
    m_GL.Clear();

    probe.StandaloneRender(0, nullptr, std::string());
    // One draw of three indices.
    EXPECT_EQ(DrawnIndexCounts(), (std::vector<double>{3}));
    EXPECT_EQ(m_Manager->GetCurrentCamera(), &main);
    int viewport[4];
    m_Device->GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 3, 4}));
    // One-frame renderers are used up by the render.
    EXPECT_TRUE(probe.GetIntermediateRenderers().empty());

    // Without restoring, the rendered camera stays current.
    probe.StandaloneRender(1, nullptr, std::string());
    EXPECT_EQ(m_Manager->GetCurrentCamera(), &probe);
}

TEST_F(CameraStandaloneTest, SetupMakesTheCameraCurrentWithItsViewport)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5F, 1));
    m_Manager->SetCurrentCamera(nullptr);
    camera.StandaloneSetup();
    EXPECT_EQ(m_Manager->GetCurrentCamera(), &camera);
    int viewport[4];
    m_Device->GetViewport(viewport);
    // Half of the 480-pixel window width.
    EXPECT_EQ(viewport[2], 240);
}

TEST_F(CameraStandaloneTest, CubeRendersRefuseWhatTheyCannotFill)
{
    Camera& camera = MakeCamera();
    // Each refusal returns false and prints why; the captured output is searched for the reason.
    std::string output = CaptureStdout([&] { EXPECT_FALSE(camera.StandaloneRenderToCubemap(static_cast<Cubemap*>(nullptr), 63)); });
    EXPECT_NE(output.find("Cubemap is null"), std::string::npos) << output;

    auto& alphaOnly = Keep(new Cubemap(kCreateObjectDefault));
    // A valid cubemap, but alpha-only, which the render refuses.
    ASSERT_TRUE(alphaOnly.InitTexture(16, 16, kTexFormatAlpha8, false, 6));
    output = CaptureStdout([&] { EXPECT_FALSE(camera.StandaloneRenderToCubemap(&alphaOnly, 63)); });
    EXPECT_NE(output.find("Unsupported cubemap format - needs to be ARGB32 or RGB24"), std::string::npos) << output;

    // A render texture not marked as a cube is refused with its own message.
    auto& flat = Keep(new RenderTexture(kCreateObjectDefault));
    output = CaptureStdout([&] { EXPECT_FALSE(camera.StandaloneRenderToCubemap(&flat, 63)); });
    EXPECT_NE(output.find("Render texture must be a cubemap"), std::string::npos) << output;

    // A cube render texture on a device without cube targets, and no texture at all: silently nothing.
    auto& cube = Keep(new RenderTexture(kCreateObjectDefault));
    cube.SetIsCubemap(true);
    output = CaptureStdout([&] {
        EXPECT_FALSE(camera.StandaloneRenderToCubemap(&cube, 63));
        EXPECT_FALSE(camera.StandaloneRenderToCubemap(static_cast<RenderTexture*>(nullptr), 63));
    });
    EXPECT_EQ(output, "");
}

// The same cameras on a device that makes render targets.
class CubemapRenderTest : public CameraStandaloneTest
{
protected:
    void SetUp() override
    {
        CameraStandaloneTest::SetUp();
        // This device makes render targets, so the cube render can get as far as drawing faces.
        SetGfxDevice(&m_TargetDevice);
        m_SavedMaxSize = gGraphicsCaps.maxRenderTextureSize;
        // The saved cap is put back in TearDown.
        gGraphicsCaps.maxRenderTextureSize = 1024;
    }
    void TearDown() override
    {
        // Released temporary textures go while the device that made them lives.
        for (int frame = 0; frame < 6; ++frame)
            RenderBufferManager::GarbageCollect();
        gGraphicsCaps.maxRenderTextureSize = m_SavedMaxSize;
        CameraStandaloneTest::TearDown();
    }
    TargetMakingDevice m_TargetDevice;
    int m_SavedMaxSize = 0;
};

TEST_F(CubemapRenderTest, MaskThreeRendersThePlusAndMinusXFacesAndLeavesTheProjectionImplicit)
{
    std::vector<Camera*> renders;
    // The recording camera logs each render pass into renders.
    RecordingCamera& camera = MakeRecordingCamera(0, &renders);
    camera.SetClearFlags(kCameraClearNothing);
    std::vector<Matrix4x4f> views;
    // Stores the view matrix in effect as each face renders.
    camera.onRender = [&] { views.push_back(camera.GetWorldToCameraMatrix()); };
    auto& cubemap = Keep(new Cubemap(kCreateObjectDefault));
    ASSERT_TRUE(cubemap.InitTexture(16, 16, kTexFormatARGB32, false, 6));

    // Mask 0x3 sets the first two face bits, so exactly two faces are rendered.
    const std::string output = CaptureStdout([&] { EXPECT_TRUE(camera.StandaloneRenderToCubemap(&cubemap, 0x3)); });
    EXPECT_EQ(output, "");
    ASSERT_EQ(views.size(), 2u);
    // +X looks down +x: the world x axis maps onto the camera's -z.
    EXPECT_EQ(views[0].MultiplyVector3(Vector3f(1, 0, 0)), Vector3f(0, 0, -1));
    // The -X face maps world -x onto camera -z, as +X does for +x.
    EXPECT_EQ(views[1].MultiplyVector3(Vector3f(-1, 0, 0)), Vector3f(0, 0, -1));
    // The camera's own projection and target are back afterwards: projection implicit again and no
    // target texture.
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
}
} // namespace
