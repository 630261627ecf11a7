/*
 * Draws a GUI texture as a 4 x 4 vertex grid, so corner borders given in pixels keep their size
 * while the middle stretches. The public overloads supply a full-texture source and zero borders,
 * fetch the device's dynamic VBO and fall back to the GUI 2D material. FillGUIQuadGrid reserves a
 * VBO chunk that BuildGUIQuadGrid fills with the grid's vertices and the fixed index list.
 * HandleTexture then binds the texture as _MainTex, correcting the UV scale for non-power-of-two
 * textures, and each material pass draws the chunk.
 */
#include "Runtime/Camera/DrawGUITexture.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Camera/GUIPasses.h"
#include "Runtime/Camera/GUIShaders.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{
const Brisol::FastPropertyName& MainTex()
{
    // Built once on first use, so the property name is looked up a single time.
    static const Brisol::FastPropertyName name("_MainTex");
    return name;
}

// std::round without the library call: the nearest whole number, halves away from zero, for every
// float. Below 2^23 the value's whole part fits an int and its remainder is exact; the sign is the
// value's, so that -0.3 gives -0 as std::round does.
inline float RoundHalfAwayFromZero(float value)
{
    // A NaN fails the comparison and passes through unchanged, as do values of 2^23 and above,
    // which are already whole.
    if (!(std::fabs(value) < 8388608.0F)) // 2^23: whole already, or not a number
        return value;
    // Examples: 2.5 gives whole 2 and remainder 0.5, so 3; -2.5 gives -3; -0.3 gives whole 0, and
    // copysign makes it -0.
    int whole = static_cast<int>(value);
    const float remainder = value - static_cast<float>(whole);
    whole += static_cast<int>(remainder >= 0.5F) - static_cast<int>(remainder <= -0.5F);
    return std::copysign(static_cast<float>(whole), value);
}

// GUI rounding: to the nearest whole number, halves away from zero; 0.001 is added first.
inline float GUIRound(float value)
{
    // The small bias pushes values just under a half upward: 1.4995 becomes 1.5005, then 2.
    return RoundHalfAwayFromZero(value + 0.001F);
}

// Two triangles per cell of the 4 x 4 corner grid, row by row: the same for every grid.
constexpr std::array<uint16_t, kGUIQuadIndexCount> MakeGUIQuadGridIndices()
{
    std::array<uint16_t, kGUIQuadIndexCount> indices{};
    int index = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // b is the cell's lower-left vertex in the row-major grid; cell (0, 0) gives triangles
            // 0, 4, 1 and 1, 4, 5.
            const int b = row * 4 + column;
            const int cell[6] = {b, b + 4, b + 1, b + 1, b + 4, b + 5};
            for (const int i : cell)
                indices[index++] = static_cast<uint16_t>(i);
        }
    return indices;
}
// Computed at compile time, so each draw only copies the finished list.
constexpr std::array<uint16_t, kGUIQuadIndexCount> kGUIQuadGridIndices = MakeGUIQuadGridIndices();

// One row of the grid, written out rather than looped: the compiler then keeps it all in registers.
void WriteGridRow(GUIVertex* row, const float (&x)[4], float y, const float (&s)[4], float t, ColorRGBA32 color)
{
    row[0] = GUIVertex{Vector3f(x[0], y, 0), color, Vector2f(s[0], t)};
    row[1] = GUIVertex{Vector3f(x[1], y, 0), color, Vector2f(s[1], t)};
    row[2] = GUIVertex{Vector3f(x[2], y, 0), color, Vector2f(s[2], t)};
    row[3] = GUIVertex{Vector3f(x[3], y, 0), color, Vector2f(s[3], t)};
}

bool IsPowerOfTwo(int value)
{
    // Clearing the lowest set bit leaves zero only when at most one bit was set: 256 passes, 300
    // does not.
    return (value & (value - 1)) == 0;
}

// False, with the report, for a null texture.
bool HasTexture(const Texture* texture)
{
    if (texture == nullptr)
        DebugStringToFile("DrawGUITexture: texture is null", 0, __FILE__, __LINE__, kLogModeError);
    return texture != nullptr;
}
} // namespace

bool BuildGUIQuadGrid(const Rectf& rect, int textureWidth, int textureHeight, const Rectf& source,
                      const GUIBorders& borders, ColorRGBA32 color, bool topDown, GUIVertex* vertices,
                      uint16_t* indices)
{
    // A texture without size has no texel to measure the borders in.
    if (textureWidth <= 0 || textureHeight <= 0)
        return false;
    // Size of one texel in UV units, used to turn pixel borders into texture coordinates. With
    // width 128, a left border of 8 moves s[1] by 0.0625.
    const float du = 1.0F / static_cast<float>(textureWidth);
    const float dv = 1.0F / static_cast<float>(textureHeight);

    float x[4];
    // Only the outer edges are rounded; the inner columns sit a whole number of border pixels
    // inside them, so the borders keep their exact pixel width.
    x[0] = GUIRound(rect.x);
    x[1] = x[0] + static_cast<float>(borders.left);
    x[3] = GUIRound(rect.x + rect.width);
    x[2] = x[3] - static_cast<float>(borders.right);
    float y[4];
    if (topDown)
    {
        // Top-down y grows downward, so the first row (texture bottom, t[0]) sits at rect.y +
        // height, and the bottom border is measured upward from there.
        y[0] = GUIRound(rect.y + rect.height);
        y[1] = y[0] - static_cast<float>(borders.bottom);
        y[3] = GUIRound(rect.y);
        y[2] = y[3] + static_cast<float>(borders.top);
    }
    else
    {
        // Otherwise y grows upward, and the first row sits at rect.y.
        y[0] = GUIRound(rect.y);
        y[1] = y[0] + static_cast<float>(borders.bottom);
        y[3] = GUIRound(rect.y + rect.height);
        y[2] = y[3] - static_cast<float>(borders.top);
    }
    float s[4];
    s[0] = source.x;
    s[1] = source.x + du * static_cast<float>(borders.left);
    s[3] = source.x + source.width;
    s[2] = s[3] - du * static_cast<float>(borders.right);
    float t[4];
    t[0] = source.y;
    t[1] = source.y + dv * static_cast<float>(borders.bottom);
    t[3] = source.y + source.height;
    t[2] = t[3] - dv * static_cast<float>(borders.top);

    // Row i pairs y[i] with t[i], so vertical borders line up with their texture rows.
    WriteGridRow(vertices, x, y[0], s, t[0], color);
    WriteGridRow(vertices + 4, x, y[1], s, t[1], color);
    WriteGridRow(vertices + 8, x, y[2], s, t[2], color);
    WriteGridRow(vertices + 12, x, y[3], s, t[3], color);
    // The index list is the same for every grid, so it is copied whole.
    std::memcpy(indices, kGUIQuadGridIndices.data(), sizeof(kGUIQuadGridIndices));
    return true;
}

bool FillGUIQuadGrid(DynamicVBO& vbo, const Rectf& rect, const Texture& texture, const Rectf& source,
                     const GUIBorders& borders, ColorRGBA32 color, bool topDown)
{
    // Asked once: the size does not change while the grid is written.
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    // Checked before reserving a chunk, so a failed build never leaves an unfilled chunk behind.
    if (width <= 0 || height <= 0)
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    // If no chunk is available, nothing is written and false is returned.
    if (!vbo.GetChunk(kGUIQuadChannels, kGUIQuadVertexCount, kGUIQuadIndexCount, DynamicVBO::kDrawIndexedTriangles,
                      &vertices, &indices))
        return false;
    // Its result is ignored because the sizes were already checked above.
    BuildGUIQuadGrid(rect, width, height, source, borders, color, topDown, static_cast<GUIVertex*>(vertices),
                     static_cast<uint16_t*>(indices));
    vbo.ReleaseChunk(kGUIQuadVertexCount, kGUIQuadIndexCount);
    return true;
}

void HandleTexture(Brisol::PropertySheet& sheet, Texture* texture)
{
    sheet.SetTexture(MainTex(), texture);
    // Only 2D textures with a non-power-of-two side get UV correction; power-of-two textures keep
    // the plain binding.
    if (texture == nullptr || texture->GetDimension() != kTexDim2D)
        return;
    if (IsPowerOfTwo(texture->GetDataWidth()) && IsPowerOfTwo(texture->GetDataHeight()))
        return;
    Brisol::TexEnv* stage = sheet.GetTexEnv(MainTex());
    if (stage == nullptr)
        return;
    // Mipmapped textures lose the master texture limit's number of top levels, so every size is
    // shifted down by that many halvings.
    const int limit = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    const int dataWidth = texture->GetDataWidth() >> limit;
    const int dataHeight = texture->GetDataHeight() >> limit;
    const int glWidth = texture->GetGLWidth() >> limit;
    const int glHeight = texture->GetGLHeight() >> limit;
    // Ratio of data size to GL size: 100 data texels in a 128-texel GL texture gives 0.78125, so
    // UV 1 reaches the last data texel. A zero GL size keeps a scale of 1.
    const float scaleX = glWidth > 0 ? static_cast<float>(dataWidth) / static_cast<float>(glWidth) : 1.0F;
    const float scaleY = glHeight > 0 ? static_cast<float>(dataHeight) / static_cast<float>(glHeight) : 1.0F;
    stage->OverrideTextureInfo(static_cast<int>(texture->GetUnscaledGLTextureName()),
                               scaleX * texture->GetUVScaleX(), scaleY * texture->GetUVScaleY());
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& source, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Tavik::Material* material)
{
    GfxDevice* device = GetGfxDevice();
    // A null texture is reported; a missing device skips the draw silently.
    if (!HasTexture(texture) || device == nullptr)
        return;
    // Packs the separate border ints in left, right, top, bottom order.
    DrawGUITexture(device->GetDynamicVBO(), screenRect, texture, source, GUIBorders{left, right, top, bottom}, color,
                   material);
}

void DrawGUITexture(DynamicVBO& vbo, const Rectf& screenRect, Texture* texture, const Rectf& source,
                    const GUIBorders& borders, ColorRGBA32 color, Tavik::Material* material)
{
    // Runs before the material fallback below, which needs the GUI shaders.
    InitializeGuiShaders();
    if (!HasTexture(texture) || !FillGUIQuadGrid(vbo, screenRect, *texture, source, borders, color, true))
        return;
    // A null material falls back to the GUI 2D material; if that is also null, nothing is drawn.
    if (material == nullptr)
        material = GetGUI2DMaterial();
    if (material == nullptr)
        return;
    HandleTexture(material->GetOrBuildProperties(), texture);
    // Called once per material pass, drawing the same chunk with that pass's shader channels.
    DrawMaterialPasses(*material, [&](Shader& shader) { vbo.DrawChunk(shader.GetChannels()); });
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Tavik::Material* material)
{
    // Source (0, 0, 1, 1) covers the whole texture.
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), left, right, top, bottom, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Tavik::Material* material)
{
    // Zero borders place the inner grid lines on the outer ones, so the texture stretches as one
    // quad.
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}
