#pragma once

#include "Runtime/GUI/GUIStyle.h"

// Characters one text draw holds: four vertices each, in a mesh that refuses 65,536 vertices.
constexpr int kMaxGUITextLength = 65536 / 4 - 1;

// The text cut to what one draw holds. A longer text is reported once per text start and length,
// naming both, however often it is measured or drawn.
GUITextSpan CutToDrawableText(const GUITextSpan& text);
