/*
 * Checks the camera component itself: defaults, viewport rectangles in normalized and pixel form
 * against the 480 by 320 window or a target texture, aspect and projection that follow the view
 * until a user value overrides them, matrices and point conversions that follow the transform, old
 * clear-flag masks, copying and enable handling. The worked values below follow from that window
 * and the camera sitting at the origin looking down +z.
 */
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <array>
#include <cmath>
#include <string>

namespace
{
using CameraComponentTest = CameraTest;

// Compares each component within a tolerance, as rotations and projections leave rounding error.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-3F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Copies the sixteen elements into an array so whole matrices compare exactly with one
// expectation.
std::array<float, 16> Elements(const Matrix4x4f& matrix)
{
    return std::to_array(matrix.m_Data);
}

TEST_F(CameraComponentTest, ANewCameraHasTheDefaultView)
{
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.GetClearFlags(), 1u);
    EXPECT_EQ(camera.GetBackgroundColor(), ColorRGBAf(49 / 255.0F, 77 / 255.0F, 121 / 255.0F, 5 / 255.0F));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3F);
    EXPECT_FLOAT_EQ(camera.GetFar(), 1000.0F);
    EXPECT_FLOAT_EQ(camera.GetFov(), 60.0F);
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 100.0F);
    EXPECT_FALSE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera.GetDepth(), 0.0F);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    EXPECT_TRUE(camera.GetImageFilters().GetFilters().empty());
    // A new enabled camera is filed with the render manager straight away.
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), std::vector<Camera*>{&camera});
}

TEST_F(CameraComponentTest, TheNormalizedViewportIsClampedToTheUnitSquareAndResetsAnImplicitAspect)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5F, 1));
    // An implicit aspect follows the pixel rectangle: 240 / 320 = 0.75.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 240.0F / 320.0F);
    camera.SetNormalizedViewportRect(Rectf(-0.5F, 0, 2, 1));
    // The rectangle from -0.5 to 1.5 is clipped to 0 to 1 on both ends, giving the full window and
    // an aspect of 480 / 320 = 1.5.
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5F);
}

TEST_F(CameraComponentTest, ScreenAndViewportPointsConvertThroughThePixelRectangle)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.5F, 0, 0.5F, 1));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(240, 0, 240, 320));
    // (360 - 240) / 240 = 0.5 across and 160 / 320 = 0.5 up; z passes through unchanged.
    EXPECT_EQ(camera.ScreenToViewportPoint(Vector3f(360, 160, 5)), Vector3f(0.5F, 0.5F, 5));
    EXPECT_EQ(camera.ViewportToScreenPoint(Vector3f(0.5F, 0.5F, 5)), Vector3f(360, 160, 5));
    EXPECT_EQ(camera.GetRenderRectangle(), Rectf(240, 0, 240, 320));

    camera.SetScreenViewportRect(Rectf(48, 32, 240, 160));
    // Pixel to normalized: 48 / 480 = 0.1, 32 / 320 = 0.1, 240 / 480 = 0.5, 160 / 320 = 0.5.
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.1F, 0.1F, 0.5F, 0.5F));
}

TEST_F(CameraComponentTest, ATargetTextureIsTheParentOfTheViewport)
{
    Camera& camera = MakeCamera();
    auto* texture = new RenderTexture(kCreateObjectDefault);
    texture->SetWidth(64);
    texture->SetHeight(32);
    camera.SetNormalizedViewportRect(Rectf(0.5F, 0, 0.5F, 1));
    camera.SetTargetTexture(texture);
    EXPECT_EQ(camera.GetTargetTexture(), texture);
    // The texture's 64 by 32 is the parent: x 0.5 * 64 = 32, width 32, full height 32.
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(32, 0, 32, 32));
    camera.SetScreenViewportRect(Rectf(0, 0, 16, 16));
    // 16 / 64 = 0.25 wide and 16 / 32 = 0.5 high.
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0, 0, 0.25F, 0.5F));

    // Rendering into another texture (an image filter's source) uses all of that texture.
    auto* source = new RenderTexture(kCreateObjectDefault);
    source->SetWidth(128);
    source->SetHeight(96);
    camera.SetCurrentTargetTexture(source);
    EXPECT_EQ(camera.GetRenderRectangle(), Rectf(0, 0, 128, 96));
    camera.SetCurrentTargetTexture(texture);
    // Back on its own texture the camera uses its viewport within it, the 16 by 16 set above.
    EXPECT_EQ(camera.GetRenderRectangle(), Rectf(0, 0, 16, 16));
    // Both texture pointers are cleared before the textures are destroyed.
    camera.SetCurrentTargetTexture(nullptr);
    camera.SetTargetTexture(nullptr);
    DestroyObject(source);
    DestroyObject(texture);
}

TEST_F(CameraComponentTest, HalfSizeTemporaryBuffersFollowTheCurrentCamerasViewport)
{
    // Buffers other tests of this process released are let go, so the next one is made anew; the
    // names count every buffer made in the process.
    DestroyFreeTempBuffers();
    RenderTexture* previous = RenderBufferManager::GetTempBuffer(8, 8, kDepthFormatNone, 0, false, false);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(previous->GetName().rfind("TempBuffer ", 0), 0u) << previous->GetName();
    // "TempBuffer " is 11 characters, so the rest is the buffer's number.
    const int previousNumber = std::stoi(previous->GetName().substr(11));

    Camera& camera = MakeCamera();
    m_Manager->SetCurrentCamera(&camera);
    // Negative sizes ask for a fraction of the current camera's viewport; -2 gives half of 480 by
    // 320, that is 240 by 160.
    RenderTexture* buffer = RenderBufferManager::GetTempBuffer(-2, -2, kDepthFormatNone, 0, false, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetWidth(), 240);
    EXPECT_EQ(buffer->GetHeight(), 160);
    // The counter moved by exactly one, so this buffer was newly made.
    EXPECT_EQ(buffer->GetName(), "TempBuffer " + std::to_string(previousNumber + 1));
    RenderBufferManager::ReleaseTempBuffer(buffer);
    RenderBufferManager::ReleaseTempBuffer(previous);
    DestroyFreeTempBuffers();
}

TEST_F(CameraComponentTest, AFixedAspectIgnoresTheWindowUntilReset)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(2);
    m_Manager->SetWindowRect(Rectf(0, 0, 320, 480), nullptr);
    // The fixed aspect stays 2 even though the window is now tall.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0F);
    EXPECT_FALSE(camera.IsImplicitAspect());
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 320.0F / 480.0F);
    m_Manager->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
    // After the reset the aspect tracks the window again: 480 / 320.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5F);
}

TEST_F(CameraComponentTest, AUserProjectionSurvivesParameterChangesUntilReset)
{
    Camera& camera = MakeCamera();
    Matrix4x4f user;
    user.SetOrtho(-1, 1, -1, 1, 0, 10);
    camera.SetProjectionMatrix(user);
    camera.SetFov(30);
    EXPECT_EQ(Elements(camera.GetProjectionMatrix()), Elements(user));
    // World to clip is the projection times world to camera, with the user projection taking part.
    EXPECT_EQ(Elements(camera.GetWorldToClipMatrix()), Elements(user * camera.GetWorldToCameraMatrix()));

    camera.ResetProjectionMatrix();
    Matrix4x4f expected;
    // The rebuilt projection picks up the field of view of 30 set while the user matrix was in
    // force.
    expected.SetPerspective(30, camera.GetAspect(), 0.3F, 1000);
    EXPECT_EQ(Elements(camera.GetProjectionMatrix()), Elements(expected));
}

TEST_F(CameraComponentTest, AnOrthographicCameraSpansItsSizeTimesTheAspect)
{
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    camera.SetAspect(1.5F);
    Matrix4x4f expected;
    // Size 5 is the half height; the half width is 5 * 1.5 = 7.5.
    expected.SetOrtho(-7.5F, 7.5F, -5, 5, 0.3F, 1000);
    EXPECT_EQ(Elements(camera.GetProjectionMatrix()), Elements(expected));
    // The top right corner of the view at depth 10 is the top right corner of the screen.
    ExpectNear(camera.WorldToScreenPoint(Vector3f(7.5F, 5, 10)), Vector3f(480, 320, 10));
    ExpectNear(camera.ScreenToWorldPoint(Vector3f(0, 0, 3)), Vector3f(-7.5F, -5, 3));
}

TEST_F(CameraComponentTest, MatricesFollowTheTransform)
{
    Camera& camera = MakeCamera();
    Transform& transform = *camera.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(camera.GetPosition(), Vector3f(1, 2, 3));
    // A point 10 units ahead along world +z comes out at camera-space z = -10.
    ExpectNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 13)), Vector3f(0, 0, -10));
    ExpectNear(camera.GetCameraToWorldMatrix().GetPosition(), Vector3f(1, 2, 3));

    // A quarter turn about y: the camera now looks along world +x.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F));
    // Ten units along world +x from (1, 2, 3) is now straight ahead, so it lands at the screen
    // centre at depth 10.
    ExpectNear(camera.WorldToScreenPoint(Vector3f(11, 2, 3)), Vector3f(240, 160, 10));
    ExpectNear(camera.ScreenToWorldPoint(Vector3f(240, 160, 4)), Vector3f(5, 2, 3));

    const Camera::Ray ray = camera.ScreenPointToRay(240, 160);
    // The ray starts on the near plane, 0.3 ahead of x = 1.
    ExpectNear(ray.origin, Vector3f(1.3F, 2, 3));
    ExpectNear(ray.direction, Vector3f(1, 0, 0));
    const Camera::Ray viewportRay = camera.ViewportPointToRay(0.5F, 0.5F);
    ExpectNear(viewportRay.direction, Vector3f(1, 0, 0));
    ExpectNear(camera.ViewportToWorldPoint(Vector3f(0.5F, 0.5F, 4)), Vector3f(5, 2, 3));
    ExpectNear(camera.WorldToViewportPoint(Vector3f(11, 2, 3)), Vector3f(0.5F, 0.5F, 10));
}

TEST_F(CameraComponentTest, AUserWorldToCameraMatrixIgnoresTheTransformUntilReset)
{
    Camera& camera = MakeCamera();
    Matrix4x4f user;
    user.SetTranslate(Vector3f(0, 0, -5));
    // A user matrix replaces the transform's view until reset.
    camera.SetWorldToCameraMatrix(user);
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(7, 7, 7));
    EXPECT_EQ(Elements(camera.GetWorldToCameraMatrix()), Elements(user));
    camera.ResetWorldToCameraMatrix();
    // After the reset the view follows the transform moved to (7, 7, 7), so that point maps to the
    // camera origin.
    ExpectNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(7, 7, 7)), Vector3f(0, 0, 0));
}

TEST_F(CameraComponentTest, ANonInvertibleClipMatrixGivesTheDefaultRay)
{
    Camera& camera = MakeCamera();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(4, 5, 6));
    Matrix4x4f singular;
    // An all-zero projection cannot be inverted, so screen-to-world conversions have nothing to
    // undo.
    singular.SetZero();
    camera.SetProjectionMatrix(singular);
    const Camera::Ray ray = camera.ScreenPointToRay(100, 100);
    // The fallback ray starts at the camera's position and points along +z, while the point
    // conversion gives the zero vector.
    EXPECT_EQ(ray.origin, Vector3f(4, 5, 6));
    EXPECT_EQ(ray.direction, Vector3f(0, 0, 1));
    EXPECT_EQ(camera.ScreenToWorldPoint(Vector3f(100, 100, 5)), Vector3f(0, 0, 0));
}

TEST_F(CameraComponentTest, AZeroSizeViewportConvertsNoScreenPoint)
{
    Camera& camera = MakeCamera();
    // A viewport of zero size gives the same fallbacks as a singular matrix.
    camera.SetNormalizedViewportRect(Rectf(0.5F, 0.5F, 0, 0));
    EXPECT_EQ(camera.ScreenToWorldPoint(Vector3f(240, 160, 5)), Vector3f(0, 0, 0));
    EXPECT_EQ(camera.ScreenPointToRay(240, 160).direction, Vector3f(0, 0, 1));
}

TEST_F(CameraComponentTest, TheFarPlaneSpansTheViewportWidthAtTheFarDistance)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(1.5F);
    camera.SetFar(100);
    // Half the width at distance d is d tan(fov / 2) times the aspect.
    const float expected = 2.0F * 100.0F * std::tan(30.0F * 3.14159265F / 180.0F) * 1.5F;
    EXPECT_NEAR(camera.CalculateFarPlaneWorldSpaceLength(), expected, expected * 1e-4F);
}

TEST(CameraClearFlags, BackgroundModesClearColourAndDepthAsTheyName)
{
    struct Case
    {
        uint32_t mode;
        bool color;
        bool depth;
    };
    // Of these modes only 2 and 3 clear anything, and the old mask 0x4100 passed as a mode clears
    // nothing.
    const Case cases[] = {{1, false, false}, {2, true, true}, {3, false, true}, {4, false, false}, {0x4100, false, false}};
    for (const Case& entry : cases)
    {
        // Outputs start opposite to the expected values, so the test fails unless the call writes
        // each one.
        bool color = !entry.color;
        bool depth = !entry.depth;
        CalcClearFlagsFromBackgroundMode(entry.mode, color, depth);
        EXPECT_EQ(color, entry.color) << entry.mode;
        EXPECT_EQ(depth, entry.depth) << entry.mode;
    }
}

TEST_F(CameraComponentTest, OldClearFlagMasksBecomeBackgroundModes)
{
    struct Case
    {
        uint32_t stored;
        uint32_t mode;
    };
    // Old masks map to modes: 0x100 to 3, 0x4000 or 0x4100 to 2, 0 to 4, 0x7 to 1; values already
    // 2 or 4 stay as they are.
    const Case cases[] = {{0x100, 3}, {0x4000, 2}, {0x4100, 2}, {0, 4}, {0x7, 1}, {2, 2}, {4, 4}};
    Camera& camera = MakeCamera();
    for (const Case& entry : cases)
    {
        // Stored as given; only the compatibility call converts it.
        camera.SetClearFlags(entry.stored);
        camera.HandleClearFlagsBackwardsCompatibility();
        EXPECT_EQ(camera.GetClearFlags(), entry.mode) << std::hex << entry.stored;
    }
}

TEST_F(CameraComponentTest, CopyFromTakesTheViewButKeepsItsOwnUserMatrixState)
{
    Camera& source = MakeCamera("Source");
    source.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    source.GetGameObject().SetLayer(5);
    source.SetFov(45);
    source.SetDepth(2);
    source.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    Matrix4x4f user;
    user.SetOrtho(-2, 2, -2, 2, 0, 5);
    source.SetProjectionMatrix(user);

    Camera& copy = MakeCamera("Copy");
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy.GetGameObject().GetLayer(), 5);
    EXPECT_FLOAT_EQ(copy.GetFov(), 45.0F);
    EXPECT_EQ(copy.GetDepth(), 2.0F);
    EXPECT_EQ(copy.GetBackgroundColor(), ColorRGBAf(1, 0, 0, 1));
    // The source's user projection is not taken over: the copy stays implicit.
    EXPECT_TRUE(copy.IsImplicitProjectionMatrix());
    // The source's projection is still marked dirty from its field-of-view change, so the copy,
    // whose projection is implicit, rebuilds it from the copied parameters instead of the user matrix.
    Matrix4x4f expected;
    expected.SetPerspective(45, copy.GetAspect(), copy.GetNear(), copy.GetFar());
    EXPECT_EQ(Elements(copy.GetProjectionMatrix()), Elements(expected));
    EXPECT_EQ(Elements(source.GetProjectionMatrix()), Elements(user));
    // Not re-filed: the copy stays where its old depth put it, before the source.
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&copy, &source}));
}

TEST_F(CameraComponentTest, ReplacementShaderAndTagAreStoredAndReset)
{
    Camera& camera = MakeCamera();
    auto* shader = new Shader(kCreateObjectDefault);
    camera.SetReplacementShader(shader, "RenderType");
    // Compared by instance ID because the getter returns a reference handle rather than a raw
    // pointer.
    EXPECT_EQ(camera.GetReplacementShader().GetInstanceID(), shader->GetInstanceID());
    EXPECT_EQ(camera.GetReplacementTag(), "RenderType");
    camera.ResetReplacementShader();
    EXPECT_TRUE(camera.GetReplacementShader().IsNull());
    EXPECT_EQ(camera.GetReplacementTag(), "");
    // Destroyed after the reset, so the camera no longer refers to it.
    DestroyObject(shader);
}

TEST_F(CameraComponentTest, ADisabledCameraLeavesTheManagerAndComesBackWithItsVelocityReset)
{
    Camera& camera = MakeCamera();
    camera.SetEnabled(false);
    // Disabling removes the camera from the onscreen list.
    EXPECT_TRUE(m_Manager->GetOnscreenCameras().empty());
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
    camera.SetEnabled(true);
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), std::vector<Camera*>{&camera});
    // The move while disabled does not show up as velocity once the camera is enabled again.
    EXPECT_EQ(camera.GetVelocity(), Vector3f(0, 0, 0));
}
} // namespace
