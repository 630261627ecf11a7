/*
 * Tests the camera helpers that turn float rectangles into integer viewports, flip screen
 * rectangles for landscape screens and inverted projections, set the device viewport, load pixel
 * and full-screen matrices, apply half-texel offsets, and project or unproject points.
 * PixelMatrixTest installs its own GfxDevice over a recording GL table on a 320 x 480 upright
 * screen, so the free functions act on that device and the GL calls they make can be counted.
 * MakeProjection builds a world-to-clip matrix, its inverse and a camera-to-world matrix for a
 * perspective or orthographic camera; the projection tests pair these with the shared 480 x 320
 * viewport.
 */
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Input/ScreenManager.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/RecordingGL.h"

#include <array>

namespace
{
using Viewport4 = std::array<int, 4>;

// A device on a recording GL table, with the screen upright as the device starts.
class PixelMatrixTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Each test starts upright at 320 x 480, so a test that turns the screen cannot leak its
        // orientation into the next one.
        GetScreenManager().SetResolution(320, 480, true, 0);
        // Setting the device makes calls such as SetGLViewport and LoadPixelMatrix act on
        // m_Device, which the tests then read back.
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The device is detached before m_Device is destroyed, and the resolution is reset before
        // the base teardown runs.
        SetGfxDevice(nullptr);
        GetScreenManager().SetResolution(320, 480, true, 0);
        CameraTest::TearDown();
    }
    // The viewport is taken by value and flipped in place, so a test can compare the result with
    // one expression and its input stays as written.
    Viewport4 Flipped(Viewport4 viewport) const
    {
        FlipScreenRectIfNeeded(m_Device, viewport.data());
        return viewport;
    }

    // m_GL is declared before m_Device, so it is constructed first and destroyed last.
    RecordingGL m_GL;
    GfxDevice m_Device;
};

TEST(RectfToViewportTest, RoundsHalfAwayFromZero)
{
    struct Case
    {
        Rectf rect;
        Viewport4 expected;
    };
    // Halves round away from zero and anything under a half rounds toward it: 10.5 gives 11, -0.5
    // gives -1, 99.5 gives 100, while 0.49, -0.4 and 0.49999 give 0 and -1.49 gives -1.
    const Case cases[] = {
        {Rectf(10.5F, -0.5F, 99.5F, 0.49F), {11, -1, 100, 0}},
        {Rectf(2.5F, -2.5F, -0.4F, 0.0F), {3, -3, 0, 0}},
        {Rectf(0.49999F, -1.49F, 480.0F, 320.0F), {0, -1, 480, 320}},
    };
    for (const Case& entry : cases)
    {
        Viewport4 viewport{};
        RectfToViewport(entry.rect, viewport.data());
        // On failure, x and y are printed to show which case broke.
        EXPECT_EQ(viewport, entry.expected) << entry.rect.x << " " << entry.rect.y;
    }
}

TEST_F(PixelMatrixTest, ALandscapeScreenTurnsTheViewport)
{
    // Turning the screen to 480 x 320 also changes the window rect, which the next check confirms.
    GetScreenManager().SetResolution(480, 320, true, 0);
    EXPECT_EQ(m_Manager->GetWindowRect(), Rectf(0, 0, 480, 320));
    // On a landscape screen x swaps with y and width with height, so {10, 20, 100, 50} becomes
    // {20, 10, 50, 100}.
    EXPECT_EQ(Flipped({0, 0, 480, 320}), (Viewport4{0, 0, 320, 480}));
    EXPECT_EQ(Flipped({10, 20, 100, 50}), (Viewport4{20, 10, 50, 100}));
}

TEST_F(PixelMatrixTest, TheScreenFlipsVerticallyOnlyWhileTheProjectionIsInverted)
{
    // On an upright screen with a normal projection, the rectangle comes back unchanged.
    EXPECT_EQ(Flipped({10, 20, 100, 50}), (Viewport4{10, 20, 100, 50}));
    m_Device.SetInvertProjectionMatrix(true);
    // Window height 480: rows 20..70 from the bottom are rows 410..460.
    EXPECT_EQ(Flipped({10, 20, 100, 50}), (Viewport4{10, 410, 100, 50}));
    // A negative height keeps its size as a positive one.
    EXPECT_EQ(Flipped({0, 100, 320, -40}), (Viewport4{0, 380, 320, 40}));
    // Clearing the flag brings back the unchanged result, so the flip follows the device's current
    // setting and is not kept from an earlier call.
    m_Device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(Flipped({10, 20, 100, 50}), (Viewport4{10, 20, 100, 50}));
}

TEST_F(PixelMatrixTest, SetGLViewportRoundsAndSetsTheDeviceViewport)
{
    // Each edge is rounded the same way as in RectfToViewport: 0.5 gives 1, 10.4 gives 10, 99.5
    // gives 100 and 200 stays 200.
    SetGLViewport(Rectf(0.5F, 10.4F, 99.5F, 200));
    int viewport[4] = {};
    m_Device.GetViewport(viewport);
    EXPECT_EQ(Viewport4(std::to_array(viewport)), (Viewport4{1, 10, 100, 200}));
}

TEST_F(PixelMatrixTest, PixelAndFullScreenMatricesLoadAsTheProjectionWithIdentityModelView)
{
    // Clearing the log first means only the calls made by LoadPixelMatrix are counted.
    m_GL.Clear();
    LoadPixelMatrix(Rectf(0, 0, 320, 480), m_Device, true, false);
    Matrix4x4f pixels;
    CalcPixelMatrix(Rectf(0, 0, 320, 480), pixels);
    std::vector<GLCall> loads = m_GL.CallsNamed("glLoadMatrixf");
    ASSERT_EQ(loads.size(), 1u);
    // The loaded values must equal CalcPixelMatrix's output element for element, and
    // glLoadIdentity must be called exactly once.
    EXPECT_EQ(loads[0].args, std::vector<double>(pixels.m_Data, pixels.m_Data + 16));
    EXPECT_EQ(m_GL.CallsNamed("glLoadIdentity").size(), 1u);

    m_GL.Clear();
    LoadFullScreenOrthoMatrix();
    Matrix4x4f unit;
    // The full-screen matrix must be the orthographic projection of the unit square with depth
    // from -1 to 100.
    unit.SetOrtho(0, 1, 0, 1, -1, 100);
    loads = m_GL.CallsNamed("glLoadMatrixf");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args, std::vector<double>(unit.m_Data, unit.m_Data + 16));
    EXPECT_EQ(m_GL.CallsNamed("glLoadIdentity").size(), 1u);
}

// The pixel matrix maps the rectangle's far corner (320, 480) to clip (1, 1) and its origin to
// (-1, -1).
TEST(PixelMatrixCalculation, MapsTheRectangleCornersToTheClipCorners)
{
    Matrix4x4f matrix;
    CalcPixelMatrix(Rectf(0, 0, 320, 480), matrix);
    Vector3f clip;
    ASSERT_TRUE(matrix.PerspectiveMultiplyPoint3(Vector3f(320, 480, 0), clip));
    EXPECT_NEAR(clip.x, 1.0F, 1e-6F);
    EXPECT_NEAR(clip.y, 1.0F, 1e-6F);
    ASSERT_TRUE(matrix.PerspectiveMultiplyPoint3(Vector3f(0, 0, 0), clip));
    EXPECT_NEAR(clip.x, -1.0F, 1e-6F);
    EXPECT_NEAR(clip.y, -1.0F, 1e-6F);
}

TEST_F(PixelMatrixTest, ThisDeviceNeedsNoHalfTexelOffsets)
{
    // Both offsets start at 1, so a call that left them alone would fail the zero checks.
    float x = 1;
    float y = 1;
    GetHalfTexelOffsets(x, y);
    EXPECT_EQ(x, 0.0F);
    EXPECT_EQ(y, 0.0F);
    Matrix4x4f matrix;
    CalcPixelMatrix(Rectf(0, 0, 320, 480), matrix);
    const Matrix4x4f before = matrix;
    ApplyTexelOffsetsToPixelMatrix(true, matrix);
    // With zero offsets, applying them must leave all 16 matrix values bit-identical.
    EXPECT_EQ(std::to_array(matrix.m_Data), std::to_array(before.m_Data));
}

// A camera at the origin looking down -z of camera space, which is +z of the world after the
// camera's (1, 1, -1) flip; a 480 x 320 viewport.
struct ProjectionCase
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Matrix4x4f cameraToWorld;
};

// The orthographic half-extents 7.5 x 5 and the perspective aspect 1.5 both match the 480 x 320
// viewport; the z flip is its own inverse, so cameraToWorld also flips z.
ProjectionCase MakeProjection(bool orthographic)
{
    ProjectionCase result;
    Matrix4x4f projection;
    if (orthographic)
        projection.SetOrtho(-7.5F, 7.5F, -5, 5, 0.3F, 1000);
    else
        projection.SetPerspective(60, 1.5F, 0.3F, 1000);
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1, 1, -1));
    // The projection is applied after the flip, so world +z becomes the camera's -z before
    // clipping.
    result.worldToClip = projection * worldToCamera;
    InvertMatrix4x4_Full(result.worldToClip.GetPtr(), result.clipToWorld.GetPtr());
    InvertMatrix4x4_Full(worldToCamera.GetPtr(), result.cameraToWorld.GetPtr());
    return result;
}

const int kViewport[4] = {0, 0, 480, 320};

TEST(CameraProjectionTest, TheViewportCentreUnprojectsStraightAhead)
{
    for (const bool orthographic : {false, true})
    {
        const ProjectionCase projection = MakeProjection(orthographic);
        Vector3f world;
        // The viewport centre (240, 160) at depth 25 must land 25 units along world +z on the
        // axis, for both projections.
        ASSERT_TRUE(CameraUnProject(Vector3f(240, 160, 25), projection.cameraToWorld, projection.clipToWorld,
                                    kViewport, world));
        EXPECT_NEAR(world.x, 0.0F, 1e-3F) << orthographic;
        EXPECT_NEAR(world.y, 0.0F, 1e-3F) << orthographic;
        EXPECT_NEAR(world.z, 25.0F, 1e-2F) << orthographic;
        Vector3f screen;
        // Projecting that point back must return the same pixel and depth.
        ASSERT_TRUE(CameraProject(world, projection.cameraToWorld, projection.worldToClip, kViewport, screen));
        EXPECT_NEAR(screen.x, 240.0F, 1e-2F);
        EXPECT_NEAR(screen.y, 160.0F, 1e-2F);
        EXPECT_NEAR(screen.z, 25.0F, 1e-2F);
    }
}

TEST(CameraProjectionTest, AnOffCentrePointRoundTripsThroughThePerspective)
{
    const ProjectionCase projection = MakeProjection(false);
    Vector3f world;
    // The pixel (400, 40) is well off centre, so a round trip at depth 12 also tests the
    // perspective divide away from the axis.
    ASSERT_TRUE(CameraUnProject(Vector3f(400, 40, 12), projection.cameraToWorld, projection.clipToWorld, kViewport,
                                world));
    Vector3f screen;
    ASSERT_TRUE(CameraProject(world, projection.cameraToWorld, projection.worldToClip, kViewport, screen));
    EXPECT_NEAR(screen.x, 400.0F, 1e-2F);
    EXPECT_NEAR(screen.y, 40.0F, 1e-2F);
    EXPECT_NEAR(screen.z, 12.0F, 1e-3F);
}

TEST(CameraProjectionTest, APointBehindTheCameraProjectsWithNegativeDepth)
{
    const ProjectionCase projection = MakeProjection(false);
    Vector3f screen;
    // World z = -10 lies behind a camera looking down +z; the projection still succeeds and
    // reports the depth as -10.
    EXPECT_TRUE(CameraProject(Vector3f(1, 2, -10), projection.cameraToWorld, projection.worldToClip, kViewport, screen));
    EXPECT_FLOAT_EQ(screen.z, -10.0F);
}

TEST(CameraProjectionTest, APointOnTheCameraPlaneDoesNotProject)
{
    const ProjectionCase projection = MakeProjection(false);
    Vector3f screen(9, 9, 9);
    // The output starts at (9, 9, 9), so the check proves a failed projection writes zeros rather
    // than leaving it untouched.
    EXPECT_FALSE(CameraProject(Vector3f(1, 2, 0), projection.cameraToWorld, projection.worldToClip, kViewport, screen));
    EXPECT_EQ(screen, Vector3f(0, 0, 0));
}

TEST(CameraProjectionTest, AZeroSizeViewportDoesNotUnproject)
{
    const ProjectionCase projection = MakeProjection(false);
    // A zero width and a zero height are each tried on their own; both must fail and zero the
    // output.
    const int empty[][4] = {{0, 0, 0, 320}, {0, 0, 480, 0}};
    for (const auto& viewport : empty)
    {
        Vector3f world(9, 9, 9);
        EXPECT_FALSE(CameraUnProject(Vector3f(240, 160, 5), projection.cameraToWorld, projection.clipToWorld, viewport,
                                     world));
        EXPECT_EQ(world, Vector3f(0, 0, 0));
    }
}

TEST(CameraProjectionTest, ASingularClipMatrixDoesNotUnproject)
{
    const ProjectionCase projection = MakeProjection(false);
    Matrix4x4f zero;
    zero.SetZero();
    Vector3f world(9, 9, 9);
    // An all-zero clip-to-world matrix makes the unprojection fail and leaves the output at zero.
    EXPECT_FALSE(CameraUnProject(Vector3f(240, 160, 5), projection.cameraToWorld, zero, kViewport, world));
    EXPECT_EQ(world, Vector3f(0, 0, 0));
}
} // namespace
