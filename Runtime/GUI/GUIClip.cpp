/*
 * Keeps the GUI clip stack and the GUI matrix, mouse and scroll state together in one file-level
 * global. Begin resets the stack to a very large root entry, Push adds a child clamped to its
 * parent, and Pop and End remove entries; each call that takes an event applies the new top entry.
 * Applying rewrites the event's mouse position and delta into the top entry's local coordinates
 * through the inverse GUI matrix and records whether the mouse lies inside the entry. On a repaint
 * it also publishes the visible rect and loads an orthographic pixel projection. SetMatrix
 * replaces the matrix only when it can be inverted, and Clip and Unclip convert between absolute
 * and top-local coordinates.
 */
#include "Runtime/GUI/GUIClip.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const char* const kClipFile = "Runtime/GUI/GUIClip";

struct GUIClipGlobals
{
    std::vector<GUIClip> stack;
    // All zero until the first Begin.
    Matrix4x4f matrix = Matrix4x4f().SetZero();
    Matrix4x4f inverseMatrix = Matrix4x4f().SetZero();
    Vector2f absoluteMousePosition;
    Vector2f lastAbsoluteMousePosition;
    Vector2f absoluteGUIScroll;
    Rectf visibleRect;
    bool enabled = false;
};

GUIClipGlobals gClip;

void LogClipError(const std::string& message)
{
    // Every error reports this file name and this line number, wherever the caller is.
    DebugStringToFile(message, 0, kClipFile, __LINE__, kLogModeError);
}

Vector2f ToVector2(const Vector3f& v)
{
    return Vector2f(v.x, v.y);
}

Vector2f ApplyInverseMatrix(const Vector2f& point)
{
    return ToVector2(gClip.inverseMatrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0F)));
}

Vector2f ClipPoint(const GUIClip& top, const Vector2f& absolute)
{
    const Vector2f p = ApplyInverseMatrix(absolute);
    // Example: with an identity matrix, absolute (50, 40), rect origin (10, 10) and scroll (5, 0)
    // give the local point (35, 30).
    return Vector2f(p.x - top.scrollOffset.x - top.screenRect.x, p.y - top.scrollOffset.y - top.screenRect.y);
}

// The event's mouse values in the top entry's local coordinates, and whether the mouse lies inside it.
void ApplyMouseValues(const GUIClip& top, InputEvent& event, int type)
{
    event.mousePosition = ClipPoint(top, gClip.absoluteMousePosition);
    const Vector2f p = ApplyInverseMatrix(gClip.absoluteMousePosition);
    const Rectf& r = top.screenRect;
    // Half-open test: a point on the right or bottom edge counts as outside.
    gClip.enabled = r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
    // A scroll wheel's delta is the wheel amount, not a movement.
    if (type != InputEvent::kScrollWheel)
        event.delta = event.mousePosition - ClipPoint(top, gClip.lastAbsoluteMousePosition);
}

// Maps the entry's local coordinates to screen pixels: g lands on
// matrix(g) + matrix(x0, y0) - matrix(-scroll).
void LoadProjection(const GUIClip& entry)
{
    // A negative size is treated as zero.
    const float width = std::max(entry.screenRect.width, 0.0F);
    const float height = std::max(entry.screenRect.height, 0.0F);
    // The render offset moves the drawing origin away from the rect's origin.
    const float x0 = RoundGUI(entry.screenRect.x - entry.renderOffset.x);
    const float y0 = RoundGUI(entry.screenRect.y - entry.renderOffset.y);
    const float screenWidth = static_cast<float>(GetScreenManager().GetWidth());
    const float screenHeight = static_cast<float>(GetScreenManager().GetHeight());
    // The mapping does not depend on the entry's size (it cancels out); a size of zero would only
    // turn it into infinities, so such an entry is mapped with the screen's size.
    const float rw = RoundGUI(width) > 0.0F ? RoundGUI(width) : screenWidth;
    const float rh = RoundGUI(height) > 0.0F ? RoundGUI(height) : screenHeight;
    // A screen of zero size leaves the current projection untouched, which also avoids dividing by
    // zero below.
    if (screenWidth <= 0.0F || screenHeight <= 0.0F)
        return;

    // When rw equals the screen width the x scale is 1.
    const Vector3f scale(rw / screenWidth, rh / screenHeight, 1.0F);
    Vector3f p;
    gClip.matrix.PerspectiveMultiplyPoint3(Vector3f(x0, y0, 0.0F), p);
    Matrix4x4f m;
    m.SetTranslate(Vector3f(p.x * scale.x, p.y * scale.y, 0.0F));
    m.Scale(scale);

    SetGLViewport(Rectf(0.0F, 0.0F, screenWidth, screenHeight));
    const Vector3f q = gClip.matrix.MultiplyPoint3(Vector3f(-entry.scrollOffset.x, -entry.scrollOffset.y, 0.0F));
    const float left = q.x * scale.x;
    const float top = q.y * scale.y;
    Matrix4x4f projection;
    // Bottom and top are passed as top + rh and top, so y grows downward as in GUI coordinates.
    projection.SetOrtho(left, left + rw, top + rh, top, -1.0F, 100.0F);
    // Points go through the GUI matrix first, then the scale and translation m, then the
    // orthographic projection.
    projection *= m * gClip.matrix;
    ApplyTexelOffsetsToPixelMatrix(true, projection);
    // Without a device the projection is built but never loaded.
    if (GfxDevice* device = GetGfxDevice())
    {
        device->SetProjectionMatrix(projection.GetPtr(), true);
        device->SetIdentityMatrix();
    }
}

void Apply(const GUIClip& entry, InputEvent& event, int type)
{
    ApplyMouseValues(entry, event, type);
    // Events other than repaint only get mouse values.
    if (type != InputEvent::kRepaint)
        return;
    // The visible rect starts at minus the scroll offset and has the entry's size.
    gClip.visibleRect = Rectf(-entry.scrollOffset.x, -entry.scrollOffset.y, entry.screenRect.width,
                              entry.screenRect.height);
    SetGUIClipRect(gClip.visibleRect);
    LoadProjection(entry);
}
} // namespace

void GUIClip::Begin(InputEvent& event, int type)
{
    gClip.absoluteMousePosition = event.mousePosition;
    // Kept as an absolute point so that every later entry can derive its own local delta from it.
    gClip.lastAbsoluteMousePosition = gClip.absoluteMousePosition - event.delta;
    gClip.stack.clear();
    gClip.matrix.SetIdentity();
    gClip.inverseMatrix.SetIdentity();
    // With these numbers a root-level local point is the absolute point minus the absolute GUI scroll.
    const Vector2f scroll = gClip.absoluteGUIScroll;
    gClip.stack.emplace_back(Rectf(-10000.0F, -10000.0F, 40000.0F, 40000.0F),
                             Vector2f(scroll.x + 10000.0F, scroll.y + 10000.0F), Vector2f(0.0F, 0.0F), scroll);
    Apply(gClip.stack.back(), event, type);
}

void GUIClip::Push(InputEvent& event, int type, const Rectf& screenRect, Vector2f scrollOffset,
                   const Vector2f& renderOffset, bool resetOffset)
{
    // Begin must run first; pushing without it only logs an error.
    if (gClip.stack.empty())
    {
        LogClipError("GUIClip pushing empty stack not allowed.");
        return;
    }
    // Copied, not referenced, because the emplace_back below may reallocate the vector.
    const GUIClip parent = gClip.stack.back();
    const Rectf& p = parent.screenRect;
    // The child rect is given in the parent's local coordinates: parent rect (100, 50) with scroll
    // (0, −20) puts a child at (10, 10) on (110, 40).
    float x = screenRect.x + p.x + parent.scrollOffset.x;
    float y = screenRect.y + p.y + parent.scrollOffset.y;
    float right = x + screenRect.width;
    float bottom = y + screenRect.height;
    // Clamped to the parent; what is cut off the left or top moves into the scroll offset, so local
    // coordinates inside stay the same.
    if (p.x > x)
    {
        // Example: parent x 100 and child x 80 give a scroll of −20 and move x to 100.
        scrollOffset.x += x - p.x;
        x = p.x;
    }
    if (y < p.y)
    {
        scrollOffset.y += y - p.y;
        y = p.y;
    }
    right = std::min(right, p.x + p.width);
    bottom = std::min(bottom, p.y + p.height);
    // A child lying wholly outside its parent gets zero width or height instead of a negative one.
    if (x >= right)
        right = x;
    if (y >= bottom)
        bottom = y;

    Vector2f render = parent.renderOffset;
    // With resetOffset the render origin becomes the child's own absolute origin plus its scroll
    // and the given offset; otherwise the parent's origin is kept.
    if (resetOffset)
        render = Vector2f(x + scrollOffset.x + renderOffset.x, y + scrollOffset.y + renderOffset.y);
    // The global scroll adds up the scroll offsets, including any change made by the clamping
    // above.
    gClip.stack.emplace_back(Rectf(x, y, right - x, bottom - y), scrollOffset, render,
                             parent.globalScrollOffset + scrollOffset);
    Apply(gClip.stack.back(), event, type);
}

void GUIClip::Pop(InputEvent& event, int type)
{
    // The root entry from Begin is never removed here; only End removes it.
    if (gClip.stack.size() <= 1)
    {
        LogClipError("Invalid GUIClip stack popping");
        return;
    }
    gClip.stack.pop_back();
    Apply(gClip.stack.back(), event, type);
}

void GUIClip::End(int type)
{
    const size_t count = gClip.stack.size();
    // Only the root left, or an ignored or used event, drops the top entry with no error.
    if (count == 1 || type == InputEvent::kIgnore || type == InputEvent::kUsed)
    {
        if (count != 0)
            gClip.stack.pop_back();
        return;
    }
    if (count > 1)
    {
        LogClipError("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced "
                     "(type:" + std::to_string(type) + ")");
        // Only one entry is removed; the rest stay until the next Begin clears them.
        gClip.stack.pop_back();
        return;
    }
    LogClipError("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced (type:" +
                 std::to_string(type) + ")");
}

void GUIClip::EndThroughException()
{
    // Empties the stack at once, with no balance check and no logging.
    gClip.stack.clear();
}

void GUIClip::Reapply(InputEvent& event, int type)
{
    if (!gClip.stack.empty())
        Apply(gClip.stack.back(), event, type);
}

void GUIClip::SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // A singular matrix leaves the matrix, its inverse and the event untouched.
    if (!InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr()))
    {
        LogClipError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                     "scale by 0 on Z-axis?");
        return;
    }
    gClip.matrix = matrix;
    gClip.inverseMatrix = inverse;
    // Mouse values and, on a repaint, the projection are recomputed with the new matrix.
    Reapply(event, type);
}

const Matrix4x4f& GUIClip::GetMatrix()
{
    return gClip.matrix;
}

Rectf GUIClip::GetVisibleRect()
{
    return gClip.visibleRect;
}

void GUIClip::SetAbsoluteGUIScroll(const Vector2f& scroll)
{
    gClip.absoluteGUIScroll = scroll;
}

void GUIClip::SetAbsoluteMousePosition(const Vector2f& position)
{
    gClip.absoluteMousePosition = position;
}

Vector2f GUIClip::GetAbsoluteMousePosition()
{
    return gClip.absoluteMousePosition;
}

void GUIClip::SetEnabled(bool enabled)
{
    gClip.enabled = enabled;
}

bool GUIClip::GetEnabled()
{
    return gClip.enabled;
}

Vector2f GUIClip::Clip(const Vector2f& absolute)
{
    // The point goes through the inverse GUI matrix and subtracts only the top entry's own scroll
    // offset.
    return gClip.stack.empty() ? Vector2f() : ClipPoint(gClip.stack.back(), absolute);
}

Rectf GUIClip::Clip(const Rectf& absolute)
{
    if (gClip.stack.empty())
        return Rectf();
    const GUIClip& top = gClip.stack.back();
    // Uses the accumulated global scroll and ignores the GUI matrix; width and height pass through
    // unchanged.
    return Rectf(absolute.x - top.globalScrollOffset.x - top.screenRect.x,
                 absolute.y - top.globalScrollOffset.y - top.screenRect.y, absolute.width, absolute.height);
}

Vector2f GUIClip::Unclip(const Vector2f& local)
{
    if (gClip.stack.empty())
        return Vector2f();
    const GUIClip& top = gClip.stack.back();
    // The GUI matrix is applied to the local point before the top entry's offsets are added.
    const Vector3f p = gClip.matrix.MultiplyPoint3(Vector3f(local.x, local.y, 0.0F));
    return Vector2f(p.x + top.scrollOffset.x + top.screenRect.x, p.y + top.scrollOffset.y + top.screenRect.y);
}

Rectf GUIClip::Unclip(const Rectf& local)
{
    if (gClip.stack.empty())
        return Rectf();
    const GUIClip& top = gClip.stack.back();
    // No matrix here: only the top entry's scroll and rect origin are added, and the size is kept.
    return Rectf(local.x + top.scrollOffset.x + top.screenRect.x, local.y + top.scrollOffset.y + top.screenRect.y,
                 local.width, local.height);
}

const std::vector<GUIClip>& GUIClip::GetStack()
{
    return gClip.stack;
}
