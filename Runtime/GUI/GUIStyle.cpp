/*
 * Measures a style's text and image content and picks the visual state it draws in. Text layouts
 * come from the TextMeshGenerator2 cache after CutToDrawableText, laid out with the style's font
 * or the GUI default, the alignment, and a wrap width. GetGenerator works out that wrap width from
 * the padded rect and any image beside the text. The size methods combine the text size with the
 * image size by image position and then add the padding. ChooseState reads background presence and
 * the GUI enabled flag from GUIDrawState.
 */
#include "Runtime/GUI/GUIStyle.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawState.h"
#include "Runtime/GUI/GUITextLimit.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>

namespace
{
constexpr float kGUITabSize = 16;
// The narrowest a word-wrapped text is measured.
constexpr float kMinWrappedWidth = 32;

// The GUI's default font, by instance ID (0 = none).
int gDefaultFontID = 0;

// Content size of text and image side by side, stacked, image alone or text alone.
Vector2f CombineContent(int imagePosition, const Vector2f& textSize, const Vector2f& imageSize)
{
    switch (imagePosition)
    {
    case GUIStyle::kImageLeft:
        return Vector2f(textSize.x + imageSize.x, std::max(textSize.y, imageSize.y));
    case GUIStyle::kImageAbove:
        return Vector2f(std::max(textSize.x, imageSize.x), textSize.y + imageSize.y);
    case GUIStyle::kImageOnly:
        return imageSize;
    case GUIStyle::kTextOnly:
        return textSize;
    default:
        return Vector2f(0, 0);
    }
}

Vector2f LayoutSize(const TextMeshGenerator2* layout)
{
    return layout != nullptr ? Vector2f(layout->m_Rect.width, layout->m_Rect.height) : Vector2f(0, 0);
}
} // namespace

Vector2f GetGUIImageSize(const Texture* image)
{
    return image != nullptr
               ? Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight()))
               : Vector2f(0, 0);
}

Texture2D* GUIStyleState::GetBackground() const
{
    return m_ResolvedBackground.Resolve(background);
}

GUIStyle::State GUIStyle::ChooseState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const State hover = on ? kOnHover : kHover;
    const State focused = on ? kOnFocused : kFocused;
    const State active = on ? kOnActive : kActive;
    const auto has = [&](State state) { return m_States[state].HasBackground(); };
    // kStateCount stands for "none chosen yet".
    State chosen = isHover && has(hover) ? hover : kStateCount;
    if (hasKeyboardFocus)
    {
        // Without a focused background the hover state shows focus, hovered or not.
        if (has(focused))
            chosen = focused;
        else if (has(hover))
            chosen = hover;
    }
    if (isActive && isHover && has(active))
        chosen = active;
    // Disabled drawing overrides hover, focus and active; when on is set it becomes kOnNormal
    // below.
    if (!GetGUIEnabled())
        chosen = kNormal;
    if (on && (chosen == kStateCount || !has(chosen) || !GetGUIEnabled()))
        chosen = kOnNormal;
    // As a last guard, any chosen state without a background falls back to kNormal, whether or not
    // kNormal has one.
    return chosen != kStateCount && has(chosen) ? chosen : kNormal;
}

Font* GUIStyle::GetCurrentFont() const
{
    if (Font* font = m_ResolvedFont.Resolve(m_Font))
        return font;
    return PPtr<Font>::FromInstanceID(gDefaultFontID);
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const GUITextSpan& text, Texture* image) const
{
    return GetGenerator(rect, text, image, GetCurrentFont());
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const GUITextSpan& text, Texture* image,
                                           Font* currentFont) const
{
    float wrapWidth = 0;
    if (m_WordWrap)
    {
        // With word wrap and the image shown alone there is no text layout, so callers get null.
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        const Rectf content = m_Padding.Remove(rect);
        wrapWidth = content.width;
        const Vector2f imageSize = GetGUIImageSize(image);
        // Example: content 100 x 20 and image 40 x 40 give scale min(2.5, 0.5) = 0.5, so 20 comes
        // off and the text wraps at 80. The clamp means an image never counts wider than its own
        // size.
        if (m_ImagePosition == kImageLeft && imageSize.x > 0)
        {
            const float scale =
                std::clamp(std::min(content.width / imageSize.x, content.height / imageSize.y), 0.0F, 1.0F);
            wrapWidth -= RoundGUI(scale * imageSize.x);
        }
    }
    const GUITextSpan drawn = CutToDrawableText(text);
    return &TextMeshGenerator2::Get(drawn.data, drawn.length, currentFont, m_Alignment, wrapWidth, kGUITabSize);
}

Vector2f GUIStyle::CalcSize(const GUITextSpan& text, Texture* image) const
{
    // When both sizes are fixed, the method returns before any text layout is fetched.
    if (m_FixedWidth != 0 && m_FixedHeight != 0)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    const Vector2f textSize = !text.IsEmpty() && m_ImagePosition != kImageOnly
                                  ? LayoutSize(GetGenerator(Rectf(0, 0, 0, 0), text, image))
                                  : Vector2f(0, 0);
    const Vector2f imageSize = m_ImagePosition != kTextOnly ? GetGUIImageSize(image) : Vector2f(0, 0);
    Vector2f size = CombineContent(m_ImagePosition, textSize, imageSize);
    // Empty text without an image still measures one line high, using GetLineHeight.
    if (text.IsEmpty() && image == nullptr && m_ImagePosition != kImageOnly)
        size.y = GetLineHeight();
    return Vector2f(m_FixedWidth != 0 ? m_FixedWidth : size.x + static_cast<float>(m_Padding.left + m_Padding.right),
                    m_FixedHeight != 0 ? m_FixedHeight
                                       : size.y + static_cast<float>(m_Padding.top + m_Padding.bottom));
}

float GUIStyle::CalcHeight(const GUITextSpan& text, Texture* image, float width) const
{
    if (m_FixedHeight != 0)
        return m_FixedHeight;
    // The height of 1000 enters only the image-left scale in GetGenerator; the width, padding
    // included, sets the wrap width.
    const Vector2f textSize = LayoutSize(GetGenerator(Rectf(0, 0, width, 1000), text, image));
    const float height = CombineContent(m_ImagePosition, textSize, GetGUIImageSize(image)).y;
    return height + static_cast<float>(m_Padding.top) + static_cast<float>(m_Padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(const GUITextSpan& text, Texture* image, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    const GUITextSpan drawn = CutToDrawableText(text);
    const TextMeshGenerator2& layout =
        TextMeshGenerator2::Get(drawn.data, drawn.length, GetCurrentFont(), m_Alignment, 0, kGUITabSize);
    maxWidth = layout.m_Rect.width;
    // Example: a 120-wide text with word wrap, an image 20 wide on the left and padding 4 + 4
    // gives a minimum of 60 and a maximum of 148.
    minWidth = m_WordWrap ? std::min(maxWidth, kMinWrappedWidth) : maxWidth;
    if (image != nullptr)
    {
        const float imageWidth = GetGUIImageSize(image).x;
        switch (m_ImagePosition)
        {
        case kImageLeft:
            minWidth += imageWidth;
            maxWidth += imageWidth;
            break;
        case kImageAbove:
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
            break;
        case kImageOnly:
            minWidth = maxWidth = imageWidth;
            break;
        default:
            break;
        }
    }
    const auto padding = static_cast<float>(m_Padding.left + m_Padding.right);
    minWidth += padding;
    maxWidth += padding;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUITextSpan& text, Texture* image, int index) const
{
    const TextMeshGenerator2* layout = GetGenerator(rect, text, image);
    if (layout == nullptr)
        return Vector2f(0, 0);
    // The content offset added here is the same one GetCursorStringIndex subtracts from the point.
    return layout->GetCursorPosition(m_Padding.Remove(rect), index) + m_ContentOffset;
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUITextSpan& text, Texture* image,
                                   const Vector2f& point) const
{
    const TextMeshGenerator2* layout = GetGenerator(rect, text, image);
    if (layout == nullptr)
        return 0;
    return layout->GetCursorIndexAtPosition(m_Padding.Remove(rect), point - m_ContentOffset);
}

float GUIStyle::GetLineHeight() const
{
    // Without any font the line takes no room rather than an undefined height.
    const Font* font = GetCurrentFont();
    return font != nullptr ? font->m_LineSpacing : 0.0F;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    if (font == nullptr)
        font = LoadBuiltinDefaultFont();
    // The font is kept as an instance ID and resolved through PPtr on each GetCurrentFont call; a
    // null font with no built-in font available leaves 0.
    gDefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
}
