/*
 * Builds pixel-space orthographic projections, shifts them by half a texel on devices that need
 * it, rounds float rectangles into integer viewports flipped for the active target and
 * orientation, and maps points between world and screen. LoadPixelMatrix chains CalcPixelMatrix
 * and ApplyTexelOffsetsToPixelMatrix, then loads the result as the device projection.
 * SetGLViewport chains RectfToViewport and FlipScreenRectIfNeeded. Whether the screen or a render
 * texture is active is read at call time, so results depend on the target bound when they are
 * called.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Math/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
bool IsScreenTheRenderTarget()
{
    return RenderTexture::GetActive() == nullptr;
}

bool NeedsHalfTexelOffsets()
{
    const GfxDevice* device = GetGfxDevice();
    return device != nullptr && device->UsesHalfTexelOffset();
}

// Far beyond any surface, and small enough that the viewport arithmetic (flips, sums of an edge
// and a size) cannot overflow.
constexpr int kViewportLimit = 1 << 28;

// NaN gives 0; values from scripts past the limit stop at it.
int RoundHalfAwayFromZero(float value)
{
    // Adding 0.5 to the magnitude before the truncating cast rounds halves outward: 2.5 becomes 3
    // and -2.5 becomes -3.
    const int rounded = value > 0.0F ? SaturatingCast(value + 0.5F) : -SaturatingCast(0.5F - value);
    // Keeps every viewport field within ±2^28, so later flips and edge-plus-size sums stay in int
    // range.
    return std::clamp(rounded, -kViewportLimit, kViewportLimit);
}
} // namespace

void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix)
{
    // Maps rect.x to clip -1 and rect.x + width to +1, with y growing upward: for (0, 0, 640,
    // 480), pixel (0, 0) lands at clip (-1, -1).
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0F, 100.0F);
}

void GetHalfTexelOffsets(float& x, float& y)
{
    x = 0.0F;
    y = 0.0F;
    if (!NeedsHalfTexelOffsets())
        return;
    // With no device both offsets stay 0.
    x = 0.5F;
    // The screen's y axis runs opposite to a render texture's, so the y shift changes sign.
    y = IsScreenTheRenderTarget() ? -0.5F : 0.5F;
}

void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& matrix)
{
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    GetHalfTexelOffsets(offsetX, offsetY);
    // Entries 12 and 13 are the translation; each is moved by the axis scale times the offset. For
    // a 640-wide rect, matrix[0] is 2/640, so the shift is 1/640 clip units, which is half a
    // pixel.
    matrix[12] -= matrix[0] * offsetX;
    // A flipped matrix has its y axis reversed, so the y offset is negated to move the same way on
    // screen.
    matrix[13] -= matrix[5] * (flip ? -offsetY : offsetY);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool resetModelView, bool flip)
{
    Matrix4x4f matrix;
    CalcPixelMatrix(rect, matrix);
    ApplyTexelOffsetsToPixelMatrix(flip, matrix);
    device.SetProjectionMatrix(matrix.GetPtr(), false);
    if (resetModelView)
        device.SetIdentityMatrix();
}

void LoadFullScreenOrthoMatrix()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    if (device->UsesHalfTexelOffset())
    {
        const RenderManager* manager = GetRenderManagerPtr();
        const int* viewport = manager != nullptr ? manager->GetCurrentViewport() : nullptr;
        // Half a pixel in unit-square terms: an 800-wide viewport gives 0.5/800 = 0.000625. A zero
        // size, a null manager or a null viewport leaves the offset at 0 and avoids dividing by
        // zero.
        if (viewport != nullptr && viewport[2] != 0)
            offsetX = 0.5F / static_cast<float>(viewport[2]);
        if (viewport != nullptr && viewport[3] != 0)
            offsetY = 0.5F / static_cast<float>(viewport[3]);
        if (IsScreenTheRenderTarget())
            offsetY = -offsetY;
    }
    Matrix4x4f matrix;
    matrix.SetOrtho(offsetX, offsetX + 1.0F, offsetY, offsetY + 1.0F, -1.0F, 100.0F);
    device->SetProjectionMatrix(matrix.GetPtr(), false);
    device->SetIdentityMatrix();
}

void RectfToViewport(const Rectf& rect, int viewport[4])
{
    // Each field is rounded on its own, so x 0.5 with width 0.5 gives x 1 and width 1.
    viewport[0] = RoundHalfAwayFromZero(rect.x);
    viewport[1] = RoundHalfAwayFromZero(rect.y);
    viewport[2] = RoundHalfAwayFromZero(rect.width);
    viewport[3] = RoundHalfAwayFromZero(rect.height);
}

void FlipScreenRectIfNeeded(const GfxDevice& device, int viewport[4])
{
    // Flips when the device does not keep render textures upright or inverts the projection.
    const bool flipVertically = !device.UsesRenderTexturesUpright() || device.GetInvertProjectionMatrix();
    if (IsScreenTheRenderTarget() && flipVertically)
    {
        const RenderManager* manager = GetRenderManagerPtr();
        const int windowHeight = manager != nullptr ? static_cast<int>(manager->GetWindowRect().height) : 0;
        // With window height 480, y 10 and height 100: top is 470, bottom is 370, giving y 370 and
        // height 100. min and max keep the height non-negative.
        const int top = windowHeight - viewport[1];
        const int bottom = windowHeight - (viewport[1] + viewport[3]);
        viewport[1] = std::min(top, bottom);
        viewport[3] = std::max(top, bottom) - viewport[1];
    }
    // The device surface stays portrait while the game renders landscape.
    if (!GetScreenManager().IsVerticalOrientation())
    {
        // Swaps x with y and width with height to turn the rectangle a quarter turn.
        std::swap(viewport[0], viewport[1]);
        std::swap(viewport[2], viewport[3]);
    }
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    int viewport[4];
    RectfToViewport(rect, viewport);
    FlipScreenRectIfNeeded(*device, viewport);
    device->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const int viewport[4], Vector3f& out)
{
    Vector3f clip;
    // If the perspective divide fails, out is zeroed and false is returned.
    if (!worldToClip.PerspectiveMultiplyPoint3(point, clip))
    {
        out = Vector3f(0.0F, 0.0F, 0.0F);
        return false;
    }
    const float x = static_cast<float>(viewport[0]);
    const float y = static_cast<float>(viewport[1]);
    const float width = static_cast<float>(viewport[2]);
    const float height = static_cast<float>(viewport[3]);
    // Clip -1..1 spans the viewport: clip.x 0 with x 0 and width 640 gives 320.
    out.x = x + (width + clip.x * width) * 0.5F;
    out.y = y + (height + clip.y * height) * 0.5F;
    // Signed distance from the camera plane, negated so points in front come out positive.
    out.z = -Dot(cameraToWorld.GetAxisZ(), point - cameraToWorld.GetPosition());
    return true;
}

bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const int viewport[4], Vector3f& out)
{
    out = Vector3f(0.0F, 0.0F, 0.0F);
    // A zero-size viewport has no pixels to unproject from (and would divide by zero).
    if (viewport[2] == 0 || viewport[3] == 0)
        return false;
    // Pixel to normalized -1..1: in a 640-wide viewport at x 0, pixel 480 gives 0.5. The fixed z
    // of 0.95 only picks a point on the pixel's ray.
    const Vector3f normalized((point.x - static_cast<float>(viewport[0])) * 2.0F / static_cast<float>(viewport[2]) - 1.0F,
                              (point.y - static_cast<float>(viewport[1])) * 2.0F / static_cast<float>(viewport[3]) - 1.0F,
                              0.95F);
    Vector3f world;
    if (!clipToWorld.PerspectiveMultiplyPoint3(normalized, world))
        return false;
    const Vector3f origin = cameraToWorld.GetPosition();
    const Vector3f forward = cameraToWorld.GetAxisZ();
    const float depth = -Dot(forward, world - origin);
    // A depth near zero would make the perspective scale below divide by zero.
    if (std::fabs(depth) < 1e-6F)
        return false;
    // An orthographic clip-to-world keeps a last row of 0, 0, 0, 1; any other value means
    // perspective.
    const bool perspective =
        clipToWorld[3] != 0.0F || clipToWorld[7] != 0.0F || clipToWorld[11] != 0.0F || clipToWorld[15] != 1.0F;
    if (perspective)
        out = origin + (world - origin) * (point.z / depth);
    else
        out = world + forward * (depth - point.z);
    return true;
}
