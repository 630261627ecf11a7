// The internal calls of TavikEngine.TrailRenderer and LineRenderer: a trail's lifetime, widths and
// autodestruct switch; a line's widths, colours, positions and space.
#include "Runtime/Export/Generated/InternalCalls.h"

float TrailRenderer_GetTime(Reference<TrailRenderer> self)
{
    // Each call forwards its value to the renderer that GetReference yields, with no checks of its
    // own.
    return self.GetReference()->GetTime();
}

void TrailRenderer_SetTime(Reference<TrailRenderer> self, float value)
{
    self.GetReference()->SetTime(value);
}

float TrailRenderer_GetStartWidth(Reference<TrailRenderer> self)
{
    return self.GetReference()->GetStartWidth();
}

void TrailRenderer_SetStartWidth(Reference<TrailRenderer> self, float value)
{
    self.GetReference()->SetStartWidth(value);
}

float TrailRenderer_GetEndWidth(Reference<TrailRenderer> self)
{
    return self.GetReference()->GetEndWidth();
}

void TrailRenderer_SetEndWidth(Reference<TrailRenderer> self, float value)
{
    self.GetReference()->SetEndWidth(value);
}

MonoBoolean TrailRenderer_GetAutodestruct(Reference<TrailRenderer> self)
{
    // The stored flag is tested against 0, and the bool result reaches the managed side as 1 or 0.
    return self.GetReference()->GetAutodestruct() != 0;
}

void TrailRenderer_SetAutodestruct(Reference<TrailRenderer> self, MonoBoolean value)
{
    self.GetReference()->SetAutodestruct(value != 0);
}

void LineRenderer_SetWidth(Reference<LineRenderer> self, float start, float end)
{
    // Widths, and likewise colours below, are set as a pair for the start and the end of the line.
    self.GetReference()->SetWidth(start, end);
}

void LineRenderer_SetColors(Reference<LineRenderer> self, const ColorRGBAf& start, const ColorRGBAf& end)
{
    self.GetReference()->SetColors(start, end);
}

void LineRenderer_SetVertexCount(Reference<LineRenderer> self, int32_t count)
{
    self.GetReference()->SetVertexCount(count);
}

void LineRenderer_SetPosition(Reference<LineRenderer> self, int32_t index, const Vector3f& position)
{
    // The index is passed on unchecked; SetVertexCount decides how many positions exist.
    self.GetReference()->SetPosition(index, position);
}

MonoBoolean LineRenderer_GetUseWorldSpace(Reference<LineRenderer> self)
{
    // The engine's bool is converted implicitly to MonoBoolean.
    return self.GetReference()->GetUseWorldSpace();
}

void LineRenderer_SetUseWorldSpace(Reference<LineRenderer> self, MonoBoolean value)
{
    self.GetReference()->SetUseWorldSpace(value != 0);
}
