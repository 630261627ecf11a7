#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class DynamicVBO;
class Texture;
namespace Brisol
{
class PropertySheet;
}
namespace Tavik
{
class Material;
}

// One vertex of a GUI quad grid: the dynamic buffer's position, colour and first UV channels.
struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

// Position, colour and first texture coordinate.
constexpr uint32_t kGUIQuadChannels = 13;
constexpr int kGUIQuadVertexCount = 16;
constexpr int kGUIQuadIndexCount = 54;

// Borders of a nine-slice grid, in texture pixels.
struct GUIBorders
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Writes the nine-slice grid (16 vertices, 9 quads of two triangles) of a rectangle over a texture of
// that data size: with topDown the rectangle's y grows downwards (GUI space) and row 0 lies at its
// bottom edge, else y grows upwards (screen space). False, writing nothing, when the size is 0.
bool BuildGUIQuadGrid(const Rectf& rect, int textureWidth, int textureHeight, const Rectf& source,
                      const GUIBorders& borders, ColorRGBA32 color, bool topDown, GUIVertex* vertices,
                      uint16_t* indices);
// The grid in one chunk of the dynamic buffer, released and ready to draw; false when the buffer gives
// no room or the texture has no size.
bool FillGUIQuadGrid(DynamicVBO& vbo, const Rectf& rect, const Texture& texture, const Rectf& source,
                     const GUIBorders& borders, ColorRGBA32 color, bool topDown);

// Binds the texture as "_MainTex"; a 2-D texture whose stored size is not a power of two samples
// only its stored part of the device texture.
void HandleTexture(Brisol::PropertySheet& sheet, Texture* texture);

// Draws a texture into a GUI-space rectangle (pixels, y downwards) with the material's passes, or the
// 2-D GUI material's without one.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& source, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Tavik::Material* material);
// The same through a given dynamic buffer (the device's, above).
void DrawGUITexture(DynamicVBO& vbo, const Rectf& screenRect, Texture* texture, const Rectf& source,
                    const GUIBorders& borders, ColorRGBA32 color, Tavik::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Tavik::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Tavik::Material* material);
