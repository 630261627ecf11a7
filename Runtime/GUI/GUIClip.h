#pragma once

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cmath>
#include <vector>

// One entry of the GUI clip stack: a visible rectangle in absolute GUI coordinates (y down) with the
// offsets that turn absolute points into the entry's local ones.
struct GUIClip
{
    Rectf screenRect;                // never negative width or height
    Vector2f scrollOffset;           // subtracted, with the rect's origin, from absolute points
    Vector2f renderOffset;           // origin that drawing of this entry is measured from
    Vector2f globalScrollOffset;     // the scroll offsets of this entry and all below it

    GUIClip() = default;
    GUIClip(const Rectf& rect, const Vector2f& scroll, const Vector2f& render, const Vector2f& globalScroll)
        : screenRect(rect), scrollOffset(scroll), renderOffset(render), globalScrollOffset(globalScroll)
    {
    }

    // The clip stack. Event-taking calls rewrite the event's mouse position and delta into the new
    // top entry's local coordinates; on a repaint (type 7) they also load the entry's pixel
    // projection and publish its visible rect to the clip texture.
    static void Begin(InputEvent& event, int type);
    static void Push(InputEvent& event, int type, const Rectf& screenRect, Vector2f scrollOffset,
                     const Vector2f& renderOffset, bool resetOffset);
    static void Pop(InputEvent& event, int type);
    static void End(int type);
    static void EndThroughException();
    static void Reapply(InputEvent& event, int type);
    static void SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix);
    static const Matrix4x4f& GetMatrix();
    static Rectf GetVisibleRect();
    static void SetAbsoluteGUIScroll(const Vector2f& scroll);
    static void SetAbsoluteMousePosition(const Vector2f& position);
    static Vector2f GetAbsoluteMousePosition();
    static void SetEnabled(bool enabled);
    static bool GetEnabled();

    // Absolute to top-local and back; zeros on an empty stack.
    static Vector2f Clip(const Vector2f& absolute);
    static Rectf Clip(const Rectf& absolute);
    static Vector2f Unclip(const Vector2f& local);
    static Rectf Unclip(const Rectf& local);

    // The stack itself, bottom first (for checks).
    static const std::vector<GUIClip>& GetStack();
};

// GUI rounding: nearest whole number, halves away from zero, kept as a float.
inline float RoundGUI(float value)
{
    return value > 0.0F ? std::trunc(value + 0.5F) : -std::trunc(0.5F - value);
}
