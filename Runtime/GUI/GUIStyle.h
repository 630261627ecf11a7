#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUI/ResolvedReference.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/UTF8.h"

#include <cstdint>
#include <vector>

class Font;
class Texture;
class Texture2D;
class TextMeshGenerator2;

// One visual state of a style: its background and text colour.
struct GUIStyleState
{
    PPtr<Texture2D> background;
    ColorRGBAf textColor = ColorRGBAf(0, 0, 0, 1);

    // The background as its reference resolves it; every styled draw asks.
    Texture2D* GetBackground() const;
    bool HasBackground() const { return GetBackground() != nullptr; }

private:
    mutable ResolvedReference<Texture2D> m_ResolvedBackground;
};

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    // The rect grown by the offsets, or shrunk by them; inline, as every styled draw takes several.
    Rectf Add(const Rectf& r) const
    {
        const float x = r.x - static_cast<float>(left);
        const float y = r.y - static_cast<float>(top);
        return Rectf(x, y, r.x + r.width + static_cast<float>(right) - x,
                     r.y + r.height + static_cast<float>(bottom) - y);
    }
    Rectf Remove(const Rectf& r) const
    {
        const float x = r.x + static_cast<float>(left);
        const float y = r.y + static_cast<float>(top);
        return Rectf(x, y, r.x + r.width - static_cast<float>(right) - x,
                     r.y + r.height - static_cast<float>(bottom) - y);
    }
};

// An image's data size as floats; (0, 0) without an image.
Vector2f GetGUIImageSize(const Texture* image);

// The text a style measures or draws: UTF-16 code units, borrowed for one call.
struct GUITextSpan
{
    const UTF16* data = nullptr;
    int length = 0;

    bool IsEmpty() const { return length <= 0; }
};

// The native cache of a managed style: measures its content and picks its visual state. The GUI
// colours and enabled flag it reads are the GUI's drawing state (GUIDrawState.h).
class GUIStyle
{
public:
    enum State
    {
        kNormal,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive,
        kOnFocused,
        kStateCount
    };
    enum ImagePosition
    {
        kImageLeft,
        kImageAbove,
        kImageOnly,
        kTextOnly
    };

    // Draws the state's background, then the image and text inside the padding.
    void Draw(const Rectf& rect, const GUITextSpan& text, Texture* image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    // As Draw; with keyboard focus the cursor (equal indices) or the selection goes between background and
    // content.
    void DrawWithTextSelection(const Rectf& rect, const GUITextSpan& text, Texture* image, bool isHover, bool isActive,
                               bool on, bool hasKeyboardFocus, int firstIndex, int secondIndex,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor);

    // The state whose background and text colour a draw uses.
    State ChooseState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;

    Vector2f CalcSize(const GUITextSpan& text, Texture* image) const;
    float CalcHeight(const GUITextSpan& text, Texture* image, float width) const;
    void CalcMinMaxWidth(const GUITextSpan& text, Texture* image, float& minWidth, float& maxWidth) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUITextSpan& text, Texture* image, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUITextSpan& text, Texture* image, const Vector2f& point) const;
    // The line spacing of the style's font, else of the default font; 0 without either.
    float GetLineHeight() const;

    // The cached layout for content in rect; null when the style shows the image only with word wrap.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const GUITextSpan& text, Texture* image) const;
    // The style's font if it resolves, else the GUI's default font; null when neither.
    Font* GetCurrentFont() const;

    static void SetDefaultFont(Font* font);

private:
    // GetGenerator with the current font already resolved.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const GUITextSpan& text, Texture* image,
                                     Font* currentFont) const;
    Rectf DrawRect(const Rectf& rect) const;
    void DrawBackground(const Rectf& rect, State state) const;
    void DrawContent(const Rectf& rect, const GUITextSpan& text, Texture* image, State state);
    void DrawCursorAndSelection(const Rectf& rect, const GUITextSpan& text, Texture* image, int firstIndex,
                                int secondIndex, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor);
    // contentFont: the font the content was laid out with (may be null); when it is the font field's,
    // the field is not looked up again.
    void DrawText(const Rectf& textRect, TextMeshGenerator2& layout, const ColorRGBAf& color, Font* contentFont);
    // The style's font, replaced by the default font in the font field when it no longer resolves.
    Font* ResolveFontField();

    mutable ResolvedReference<Font> m_ResolvedFont;
    ResolvedReference<Texture> m_ResolvedFontTexture;

public:
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    PPtr<Font> m_Font;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    int m_Clipping = 0;
    int m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset = Vector2f(0, 0);
    float m_FixedWidth = 0;
    float m_FixedHeight = 0;
};
