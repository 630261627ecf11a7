/*
 * Checks how cameras cull the test scene's box renderers: a render pass fills each camera's
 * visible slots, disabling a camera releases them, a disabled camera culls only when forced, and
 * views with bad clip ranges or empty viewports cull nothing. Renderers report becoming visible or
 * invisible through BoxRenderer's shared event list, which the tests compare against exact
 * sequences.
 */
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"

namespace
{
using Events = std::vector<std::string>;

class CameraCullTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // A fresh scene per test, so renderers and their events do not carry over.
        m_Scene = std::make_unique<TestScene>();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        // The scene goes after the base teardown, which destroys the cameras that still hold its
        // slots.
        m_Scene.reset();
    }
    // A camera at the origin looking down its forward axis, and a box in front of it.
    Camera& MakeCameraWithBoxInView()
    {
        Camera& camera = MakeCamera();
        m_Scene->MakeRenderer("in front", Vector3f(0, 0, 10)).Add();
        // Placed behind the camera so that only the front box should pass the cull.
        m_Scene->MakeRenderer("behind", Vector3f(0, 0, -10)).Add();
        return camera;
    }

    std::unique_ptr<TestScene> m_Scene;
};

TEST_F(CameraCullTest, RenderingTheCamerasCullsEachCameraIntoItsVisibleSlots)
{
    Camera& camera = MakeCameraWithBoxInView();
    m_Manager->RenderCameras();
    ASSERT_EQ(camera.GetVisibleSlots().size(), 1u);
    // The slot's node holds the renderer; the cast is valid because every renderer the scene makes
    // here is a BoxRenderer.
    EXPECT_EQ(static_cast<BoxRenderer*>(camera.GetVisibleSlots()[0]->m_Node->m_Renderer)->label, "in front");
    EXPECT_EQ(BoxRenderer::Events(), Events{"visible in front"});
    EXPECT_EQ(Tavik::gDebugLocked, 0) << "the cull bracket is closed again";
}

TEST_F(CameraCullTest, ACameraLeavingTheRenderManagerLetsGoOfItsSlots)
{
    Camera& camera = MakeCameraWithBoxInView();
    m_Manager->RenderCameras();
    // Cleared so that only the events caused by disabling the camera are compared.
    BoxRenderer::Events().clear();
    camera.SetEnabled(false);
    EXPECT_EQ(BoxRenderer::Events(), Events{"invisible in front"});
    EXPECT_TRUE(camera.GetVisibleSlots().empty());
}

TEST_F(CameraCullTest, ADisabledCameraCullsOnlyWhenForced)
{
    Camera& camera = MakeCameraWithBoxInView();
    camera.SetEnabled(false);
    // Not forced: the disabled camera skips the cull entirely, so neither slots nor events appear.
    camera.DoCull(false, camera.GetPosition(), true);
    EXPECT_TRUE(camera.GetVisibleSlots().empty());
    EXPECT_TRUE(BoxRenderer::Events().empty());
    // Forcing the cull on the same disabled camera yields the front box.
    camera.DoCull(true, camera.GetPosition(), true);
    EXPECT_EQ(camera.GetVisibleSlots().size(), 1u);
    // The forced cull's results are flushed from the culler by hand before the test ends.
    camera.GetCuller().Flush();
}

TEST_F(CameraCullTest, ACameraWithAnEmptyViewOrImpossibleClipRangeDoesNotCull)
{
    struct Case
    {
        const char* what;
        std::function<void(Camera&)> setUp;
    };
    const Case cases[] = {
        {"far before near", [](Camera& camera) { camera.SetNear(1), camera.SetFar(0.5F); }},
        {"perspective with near 0", [](Camera& camera) { camera.SetNear(0); }},
        {"zero-width viewport", [](Camera& camera) { camera.SetNormalizedViewportRect(Rectf(0, 0, 1e-6F, 1)); }},
        {"zero-height viewport", [](Camera& camera) { camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 0)); }},
    };
    Camera& camera = MakeCameraWithBoxInView();
    for (const Case& entry : cases)
    {
        // Reset before each case so only that case's single bad setting is in effect.
        camera.Reset();
        entry.setUp(camera);
        camera.DoCull(true, camera.GetPosition(), true);
        EXPECT_TRUE(camera.GetVisibleSlots().empty()) << entry.what;
        EXPECT_TRUE(BoxRenderer::Events().empty()) << entry.what;
    }
    // With defaults back, the same camera culls the front box again, showing the earlier empty
    // results came from the settings.
    camera.Reset();
    camera.DoCull(true, camera.GetPosition(), true);
    EXPECT_EQ(camera.GetVisibleSlots().size(), 1u) << "the same camera culls once its view is sound again";
    camera.GetCuller().Flush();
}
} // namespace
