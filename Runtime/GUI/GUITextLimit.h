#pragma once

#include "Runtime/GUI/GUIStyle.h"

// Characters one text draw holds: four vertices each, in a mesh that refuses 65,536 vertices.
constexpr int kMaxGUITextLength = 65536 / 4 - 1;

// A text longer than one draw holds, cut to what it holds; reported once per text start and length,
// naming both, however often it is measured or drawn.
GUITextSpan CutLongText(const GUITextSpan& text);

// The text cut to what one draw holds (CutLongText); a text that fits is handed back inline, as every
// styled measure and draw asks.
inline GUITextSpan CutToDrawableText(const GUITextSpan& text)
{
    return text.length <= kMaxGUITextLength || text.data == nullptr ? text : CutLongText(text);
}
