// Drawing of GUI styles: state background with nine-slice borders, image and text inside the
// padding, masked by the GUI clip rect when content overflows, and the text cursor or selection.
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUIPasses.h"
#include "Runtime/Camera/GUIShaders.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int kGUIMaterialHideFlags = 13;
// Texture coordinates spanning the full 0..1 range, so DrawClippedTexture always samples the whole
// texture.
const Rectf kWholeTexture(0, 0, 1, 1);

// Made on first use and kept until the device they were made on is destroyed: their shaders' passes
// hold texture set-ups of that device.
Tavik::Material* gGUIMaterial = nullptr;
Tavik::Material* gGUITextMaterial = nullptr;
// The device the materials were made on. ReleaseGUIMaterials compares a released device against
// it, so releasing another device leaves the materials alone.
GfxDevice* gGUIMaterialDevice = nullptr;
// The default font, loaded by DrawText only when a style resolves to no font, then reused by later
// fallbacks.
PPtr<Font> gBuiltinFont;

// What the GUI text material was last given. Setting the same colour and the same live font texture
// again would leave the material as it is, so a draw with them skips the setting. A null texture is
// always set (it stands for a global texture that may have changed), and so is a texture of another
// dimension than the material's 2-D one (its setting reports the mismatch every time).
struct TextMaterialInputs
{
    // The material the values were set on; a different material pointer forces setting them again.
    const Tavik::Material* material = nullptr;
    ColorRGBAf color;
    int32_t textureID = 0;
    // Object::GetDestroyedCount when the values were set. Once any object is destroyed, the
    // instance ID may no longer name the same texture, so the record no longer matches.
    uint64_t destroyedCount = 0;
};
// One shared record for every style. It starts with texture ID 0, which never counts as unchanged,
// so the first text draw always sets the material.
TextMaterialInputs gTextMaterialInputs;

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// When the GUI is disabled, alpha is halved, e.g. 0.8 becomes 0.4. The background, text and image
// colours use this; cursor and selection are not drawn at all then.
ColorRGBAf DimmedWhenDisabled(ColorRGBAf color)
{
    if (!GetGUIEnabled())
        color.a *= 0.5F;
    return color;
}

// The shader is read before the material is destroyed, because it cannot be asked for afterwards.
// Nulling the pointer makes the next GUIMaterialFromText make a fresh material.
void ReleaseMaterial(Tavik::Material*& material)
{
    if (material == nullptr)
        return;
    Object* shader = material->GetShader();
    DestroyObject(material);
    if (shader != nullptr)
        DestroyObject(shader);
    material = nullptr;
}

void ReleaseGUIMaterials(GfxDevice& device)
{
    // Called for any device that is released; only the device the materials were made on frees
    // them and clears the record.
    if (&device != gGUIMaterialDevice)
        return;
    ReleaseMaterial(gGUIMaterial);
    ReleaseMaterial(gGUITextMaterial);
    gGUIMaterialDevice = nullptr;
}

// One of the GUI's materials, made on the current device.
Tavik::Material* GUIMaterialFromText(Tavik::Material*& material, const char* shaderText)
{
    if (material == nullptr)
    {
        GetGUIClipTexture();
        material = Tavik::Material::CreateMaterial(shaderText, kGUIMaterialHideFlags);
        // Both materials share this one record, so it holds the device of the material made most
        // recently.
        gGUIMaterialDevice = GetGfxDevice();
        RegisterGfxDeviceReleaseCallback(&ReleaseGUIMaterials);
    }
    return material;
}

Tavik::Material* GUIMaterial()
{
    return GUIMaterialFromText(gGUIMaterial, kGUIClipShaderText);
}

Tavik::Material* GUITextMaterial()
{
    return GUIMaterialFromText(gGUITextMaterial, kGUITextClipShaderText);
}

// The border values are truncated to ints for DrawGUITexture, e.g. a border of 4.7 becomes 4. The
// whole texture is drawn with the plain GUI material.
void DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top, float bottom,
                        const ColorRGBAf& color)
{
    DrawGUITexture(rect, texture, kWholeTexture, static_cast<int>(left), static_cast<int>(right),
                   static_cast<int>(top), static_cast<int>(bottom), ColorRGBA32(color), GUIMaterial());
}

Vector2f Scaled(const Vector2f& size, float scale)
{
    // For example, 64x32 at scale 0.5 gives 32x16. Each axis goes through RoundGUI, so fractional
    // sizes snap the way other GUI coordinates do.
    return Vector2f(RoundGUI(scale * size.x), RoundGUI(scale * size.y));
}

// Translation by (offset, 0) times scale (scale, scale, 1), written out: the identity's first two
// columns times the scale (0 x scale keeps the sign a negative scale gives), the offset in the last.
Matrix4x4f TranslatedAndScaled(const Vector2f& offset, float scale)
{
    Matrix4x4f m;
    const float zero = 0.0F * scale;
    for (int row = 0; row < 4; ++row)
    {
        m.Get(row, 0) = row == 0 ? scale : zero;
        m.Get(row, 1) = row == 1 ? scale : zero;
    }
    m.SetPosition(Vector3f(offset.x, offset.y, 0));
    return m;
}

// Intersection of two rects; width and height never drop below 0.
Rectf Intersect(Rectf rect, const Rectf& bounds)
{
    rect.Clamp(bounds);
    return rect;
}
} // namespace

Rectf GUIStyle::DrawRect(const Rectf& rect) const
{
    // Position is always rounded. A nonzero fixed size replaces the rect's size: m_FixedWidth 100
    // with rect width 37.3 gives 100, and m_FixedWidth 0 gives RoundGUI(37.3).
    return Rectf(RoundGUI(rect.x), RoundGUI(rect.y), RoundGUI(m_FixedWidth != 0 ? m_FixedWidth : rect.width),
                 RoundGUI(m_FixedHeight != 0 ? m_FixedHeight : rect.height));
}

void GUIStyle::Draw(const Rectf& rect, const GUITextSpan& text, Texture* image, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    const Rectf r = DrawRect(rect);
    const State state = ChooseState(isHover, isActive, on, hasKeyboardFocus);
    // Background first, then content over it, both from the same rounded rect and state.
    DrawBackground(r, state);
    DrawContent(r, text, image, state);
}

void GUIStyle::DrawWithTextSelection(const Rectf& rect, const GUITextSpan& text, Texture* image, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, int firstIndex, int secondIndex,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    const Rectf r = DrawRect(rect);
    const State state = ChooseState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(r, state);
    // Cursor and selection are drawn only with keyboard focus. They go between background and
    // content, so the text draws over the selection fill.
    if (hasKeyboardFocus)
        DrawCursorAndSelection(r, text, image, firstIndex, secondIndex, cursorColor, selectionColor);
    DrawContent(r, text, image, state);
}

void GUIStyle::DrawBackground(const Rectf& rect, State state) const
{
    Texture2D* background = m_States[state].GetBackground();
    // A state without a background texture draws nothing here; the content is still drawn by the
    // caller.
    if (background == nullptr)
        return;
    const ColorRGBAf color = DimmedWhenDisabled(Multiply(GetGUIColor(), GetGUIBackgroundColor()));
    // m_Overflow.Add grows the rect beyond the style's rect. The four border values are the
    // nine-slice margins kept unstretched.
    DrawClippedTexture(m_Overflow.Add(rect), background, static_cast<float>(m_Border.left),
                       static_cast<float>(m_Border.right), static_cast<float>(m_Border.top),
                       static_cast<float>(m_Border.bottom), color);
}

void GUIStyle::DrawContent(const Rectf& rect, const GUITextSpan& text, Texture* image, State state)
{
    // The content area is the drawn rect minus padding. Alignment, image fitting and the clip
    // below all measure against it.
    const Rectf c = m_Padding.Remove(rect);
    // Resolved once for the layout and the check for text without a font (an image-only style with word
    // wrap measures no text).
    Font* const font = m_WordWrap && m_ImagePosition == kImageOnly ? nullptr : GetCurrentFont();
    TextMeshGenerator2* layout = GetGenerator(rect, text, image, font);
    // The text size is zero for image-only styles, for empty text, or when no layout was made, so
    // such content positions only the image.
    const Vector2f textSize = layout != nullptr && m_ImagePosition != kImageOnly && !text.IsEmpty()
                                  ? Vector2f(layout->m_Rect.width, layout->m_Rect.height)
                                  : Vector2f(0, 0);
    Vector2f imageSize = image != nullptr && m_ImagePosition != kTextOnly ? GetGUIImageSize(image) : Vector2f(0, 0);

    // Fit the image and find the content's size.
    Vector2f size(0, 0);
    switch (m_ImagePosition)
    {
    case kImageLeft:
        // The scale is the smaller of the width left after the text and the full height, each over
        // the image size, clamped to [0, 1] so the image only shrinks. For example, content
        // 100x20, text 60 wide and image 32x32 give min(40/32, 20/32) = 0.625, so the image
        // becomes 20x20.
        if (imageSize.x > 0)
            imageSize = Scaled(imageSize, std::clamp(std::min((c.width - textSize.x) / imageSize.x,
                                                              c.height / imageSize.y),
                                                     0.0F, 1.0F));
        // Side by side: widths add, and the height is the taller of the two.
        size = Vector2f(imageSize.x + textSize.x, std::max(imageSize.y, textSize.y));
        break;
    case kImageAbove:
        if (imageSize.x > 0)
            imageSize = Scaled(imageSize, std::clamp(std::min(c.width / imageSize.x,
                                                              (c.height - textSize.y) / imageSize.y),
                                                     0.0F, 1.0F));
        size = Vector2f(std::max(imageSize.x, textSize.x), imageSize.y + textSize.y);
        break;
    case kImageOnly:
        if (imageSize.x > 0)
            imageSize = Scaled(imageSize, std::min({c.width / imageSize.x, c.height / imageSize.y, 1.0F}));
        size = imageSize;
        break;
    case kTextOnly:
        size = textSize;
        break;
    // Any other image position leaves size at 0, and nothing is placed in the second switch.
    default:
        break;
    }

    // Alignment 0..8 is read as a 3x3 grid: m_Alignment % 3 is the column and m_Alignment / 3 the
    // row, each step moving by half the free space. For example, 4 centres on both axes, and 5 is
    // right on x and centred on y. Values outside 0..8 place the content top-left.
    const bool aligned = m_Alignment >= 0 && m_Alignment <= 8;
    const float fx = aligned ? 0.5F * static_cast<float>(m_Alignment % 3) : 0.0F;
    const float fy = aligned ? 0.5F * static_cast<float>(m_Alignment / 3) : 0.0F;
    // For example, c.x 10, c.width 100, size.x 40 and fx 0.5 with no offset give left = 10 + 30 =
    // 40.
    const float left = RoundGUI(c.x + fx * (c.width - size.x) + m_ContentOffset.x);
    const float top = RoundGUI(c.y + fy * (c.height - size.y) + m_ContentOffset.y);

    const ColorRGBAf contentColor = Multiply(GetGUIColor(), GetGUIContentColor());

    Rectf textRect;
    Rectf imageRect;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        if (imageSize.x > 0)
            imageRect = Rectf(left, top + (size.y - imageSize.y) * 0.5F, imageSize.x, imageSize.y);
        if (textSize.x > 0)
            textRect = Rectf(left + imageSize.x + 1, top + (size.y - textSize.y) * 0.5F, textSize.x, textSize.y);
        break;
    case kImageAbove:
        if (imageSize.x > 0)
            imageRect = Rectf(RoundGUI(left + (size.x - imageSize.x) * 0.5F), top, imageSize.x, imageSize.y);
        if (textSize.x > 0)
            textRect = Rectf(RoundGUI(left + (size.x - textSize.x) * 0.5F), top + imageSize.y, textSize.x, textSize.y);
        break;
    case kImageOnly:
        if (imageSize.x > 0)
            imageRect = Rectf(RoundGUI(left + (size.x - imageSize.x) * 0.5F), top, imageSize.x, imageSize.y);
        break;
    case kTextOnly:
        if (textSize.x > 0)
            textRect = Rectf(left, top, textSize.x, textSize.y);
        break;
    default:
        break;
    }

    // The clip rect is read only when the content narrows it, and each colour only for what is drawn.
    const bool narrowed = m_Clipping != 0 && (size.x > c.width || size.y > c.height);
    const Rectf previousClip = narrowed ? GetGUIClipRect() : Rectf();
    if (narrowed)
        SetGUIClipRect(Intersect(Rectf(c.x + m_ContentOffset.x, c.y + m_ContentOffset.y, c.width, c.height),
                                 previousClip));
    // Without any font the text measures nothing; text drawing still runs to report the missing font.
    const bool fontless = !text.IsEmpty() && m_ImagePosition != kImageOnly && font == nullptr;
    if ((textRect.width != 0 || fontless) && layout != nullptr)
    {
        textRect.x -= 1;
        // The text colour is the state's text colour times the GUI colour times the content
        // colour, dimmed when disabled.
        DrawText(textRect, *layout, DimmedWhenDisabled(Multiply(m_States[state].textColor, contentColor)), font);
    }
    if (imageRect.width != 0)
        DrawClippedTexture(imageRect, image, 0, 0, 0, 0, DimmedWhenDisabled(contentColor));
    if (narrowed)
        SetGUIClipRect(previousClip);
}

void GUIStyle::DrawCursorAndSelection(const Rectf& rect, const GUITextSpan& text, Texture* image, int firstIndex,
                                      int secondIndex, const ColorRGBAf& cursorColor,
                                      const ColorRGBAf& selectionColor)
{
    // A disabled GUI shows neither cursor nor selection.
    if (!GetGUIEnabled())
        return;
    const Font* font = ResolveFontField();
    // The line spacing gives the height of the cursor and each selection row; with no font it is
    // 0, so those fills have no height.
    const float lineHeight = font != nullptr ? font->m_LineSpacing : 0.0F;
    Tavik::Material* material = GUIMaterial();
    Rectf c = m_Padding.Remove(rect);
    const Rectf previousClip = GetGUIClipRect();
    // With clipping, the content area is first intersected with the current clip, then moved by
    // the content offset, and that rect becomes the clip. It also gives the left and right edges
    // for multi-line selections.
    if (m_Clipping != 0)
    {
        c = Intersect(c, previousClip);
        c.x += m_ContentOffset.x;
        c.y += m_ContentOffset.y;
        SetGUIClipRect(c);
    }
    Texture* white = builtintex::GetWhiteTexture();
    const auto fill = [&](const Rectf& area, const ColorRGBAf& color) {
        DrawGUITexture(area, white, ColorRGBA32(color), material);
    };
    if (firstIndex == secondIndex)
    {
        const Vector2f p = GetCursorPixelPosition(rect, text, image, firstIndex);
        // A one-pixel-wide bar at the cursor position, in the cursor colour times the GUI colour.
        fill(Rectf(p.x, p.y, 1, lineHeight), Multiply(cursorColor, GetGUIColor()));
    }
    else
    {
        const ColorRGBAf color = Multiply(selectionColor, GetGUIColor());
        // The indices are ordered, so p0 is the selection's start whichever way it was made.
        const Vector2f p0 = GetCursorPixelPosition(rect, text, image, std::min(firstIndex, secondIndex));
        const Vector2f p1 = GetCursorPixelPosition(rect, text, image, std::max(firstIndex, secondIndex));
        if (p0.y == p1.y)
            fill(Rectf(p0.x, p0.y, p1.x - p0.x + 1, lineHeight), color);
        else
        {
            // Across lines, there are three fills: the first row from p0 to the right edge, a
            // full-width block for the rows between, and the last row from the left edge to p1.
            // With line height 16, p0.y 0 and p1.y 48, the block starts at 16 and is 32 high.
            fill(Rectf(p0.x, p0.y, c.x + c.width - p0.x, lineHeight), color);
            fill(Rectf(c.x, p0.y + lineHeight, c.width, p1.y - p0.y - lineHeight), color);
            // When p1 is at the start of its line, the last row has nothing selected and is
            // skipped.
            if (p1.x != c.x)
                fill(Rectf(c.x, p1.y, p1.x - c.x + 1, lineHeight), color);
        }
    }
    if (m_Clipping != 0)
        SetGUIClipRect(previousClip);
}

Font* GUIStyle::ResolveFontField()
{
    // A set field is returned as is. Otherwise the current font is stored into the field, so later
    // calls return it; if that is null, the field stays unset and the look-up repeats each time.
    if (Font* font = m_Font)
        return font;
    m_Font = GetCurrentFont();
    return m_Font;
}

void GUIStyle::DrawText(const Rectf& textRect, TextMeshGenerator2& layout, const ColorRGBAf& color,
                        Font* contentFont)
{
    // A live font with the field's instance ID is what the field resolves to.
    Font* font = contentFont != nullptr && contentFont->GetInstanceID() == m_Font.GetInstanceID()
                     ? contentFont
                     : ResolveFontField();
    if (font == nullptr)
    {
        // The built-in font is loaded once and kept in gBuiltinFont. It is also written into
        // m_Font, so this style keeps using it. The message is logged on every draw while loading
        // fails or the font lacks a material; only a null font skips drawing.
        Font* builtin = gBuiltinFont;
        if (builtin == nullptr)
        {
            builtin = LoadBuiltinDefaultFont();
            gBuiltinFont = builtin;
        }
        if (builtin == nullptr || static_cast<Tavik::Material*>(builtin->m_DefaultMaterial) == nullptr)
            DebugStringToFile("Couldn't load default font or font material!", 0, __FILE__, __LINE__, kLogModeLog);
        m_Font = builtin;
        font = builtin;
        if (font == nullptr)
            return;
    }
    Tavik::Material* material = GUITextMaterial();
    static const Brisol::FastPropertyName colorName("_Color");
    static const Brisol::FastPropertyName mainTexName("_MainTex");
    // The font's texture is resolved once, for the material and the pixel scale.
    Texture* const texture = m_ResolvedFontTexture.Resolve(font->m_Texture);
    const TextMaterialInputs inputs{material, color, texture != nullptr ? texture->GetInstanceID() : 0,
                                    Object::GetDestroyedCount()};
    TextMaterialInputs& last = gTextMaterialInputs;
    // Every check must hold to skip the setting. The colour is compared bitwise. The texture ID
    // check comes first and a live texture is found only by ID, so texture is not null when
    // GetDimension is reached.
    const bool unchanged = inputs.textureID != 0 && last.material == inputs.material &&
                           last.textureID == inputs.textureID && last.destroyedCount == inputs.destroyedCount &&
                           std::memcmp(&last.color, &inputs.color, sizeof(color)) == 0 &&
                           texture->GetDimension() == kTexDim2D;
    if (!unchanged)
    {
        material->SetColor(colorName, color);
        material->SetTexture(mainTexName, texture);
        // The record is updated only after the material has actually been set.
        last = inputs;
    }
    const Vector2f offset = layout.GetTextOffset(textRect, font);
    // The layout is drawn at the inverse of the font's pixel scale, e.g. pixel scale 2 draws
    // glyphs at half size. With no resolved texture, the font's own texture is measured instead.
    const float scale = 1.0F / font->GetPixelScale(texture != nullptr ? texture : font->GetTexture());
    const Matrix4x4f modelView = TranslatedAndScaled(offset, scale);
    GfxDevice* device = GetGfxDevice();
    // The matrix is pushed and popped around the draw, so the text's offset and scale don't affect
    // what is drawn next. Each material pass renders the layout's mesh.
    device->PushMatrix();
    device->SetMatrix(modelView.GetPtr());
    DrawMaterialPasses(*material, [&](Shader&) { layout.RenderRaw(); });
    device->PopMatrix();
}
