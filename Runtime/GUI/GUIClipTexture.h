#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Texture2D;

// The GUI clip mask: a 4 x 4 alpha texture, 0 on its outer ring and 255 inside, sampled through
// eye-linear texture coordinates whose matrix maps the current GUI clip rect onto the inner texels.
// GUI shaders multiply its alpha in, so drawing outside the rect is masked without scissoring.

// Sets the current GUI clip rect and the global "_GUIClipTextureMatrix". A rect without area maps
// every position onto the zero border texel.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// The matrix that SetGUIClipRect stores for the rect.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);

// Made and bound as the global "_GUIClipTexture" on first use; kept until its device is destroyed.
Texture2D* GetGUIClipTexture();
