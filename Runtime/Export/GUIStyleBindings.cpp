// The internal calls of managed styles: each style owns a native style cache (a handle in its first
// field) that it fills on every change and that draws and measures for it; the skin settings' platform
// cursor flash speed.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The platform has no cursor flash setting of its own: a steady cursor.
constexpr float kPlatformCursorFlashSpeed = 0.0F;

// A released or never made cache raises instead of being read.
GUIStyle& StyleOf(void* target)
{
    // The target is the handle stored by GUIStyle_CUSTOM_Init; GUIStyle_CUSTOM_Cleanup resets it
    // to null.
    if (target == nullptr)
        RaiseNullException("The style has no native style.");
    return *static_cast<GUIStyle*>(target);
}

void DeleteStyle(void* style)
{
    // The signature matches what QueueMainThreadRelease takes. The cast back to GUIStyle matches
    // the `new GUIStyle()` in Init.
    delete static_cast<GUIStyle*>(style);
}

// A managed string's UTF-16 units, borrowed for the call; null is no text.
GUITextSpan TextOf(MonoString* text)
{
    // For a null string the span is left default-constructed.
    GUITextSpan result;
    if (text != nullptr)
    {
        result.data = reinterpret_cast<const UTF16*>(mono_string_chars(text));
        result.length = mono_string_length(text);
    }
    return result;
}

Texture* ImageOf(MonoObject* image)
{
    return Reference<Texture>(image).GetOptionalReference();
}

// A field of a managed state or offset, found by name in that object's class.
template <class T>
T ReadField(MonoObject* object, const char* name)
{
    // The field is found by name in the object's runtime class on every call. A missing field
    // leaves the value-initialized value: a null background, a zero color or a zero offset.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    T value{};
    if (field != nullptr)
        mono_field_get_value(object, field, &value);
    return value;
}

void CopyState(MonoObject* managed, GUIStyleState& state)
{
    // A null state or offset object raises before any of its fields is read.
    if (managed == nullptr)
        RaiseNullException(managed);
    // A destroyed or unloadable background stores no background.
    auto* background = Reference<Texture2D>(ReadField<MonoObject*>(managed, "m_Background")).GetOptionalReference();
    state.background = background;
    state.textColor = ReadField<ColorRGBAf>(managed, "m_TextColor");
}

void CopyOffset(MonoObject* managed, RectOffset& offset)
{
    if (managed == nullptr)
        RaiseNullException(managed);
    // The four sides are copied one by one as int32 values into the native offset.
    offset.left = ReadField<int32_t>(managed, "m_Left");
    offset.right = ReadField<int32_t>(managed, "m_Right");
    offset.top = ReadField<int32_t>(managed, "m_Top");
    offset.bottom = ReadField<int32_t>(managed, "m_Bottom");
}
} // namespace

void GUIStyle_CUSTOM_Init(MonoObject* self)
{
    // The new cache becomes the handle record of the managed object being created. Cleanup below
    // is the only release shown.
    SetHandleRecord(CreationReceiver(self), new GUIStyle());
}

// Runs on the finalizer thread: the cache is deleted on the main thread, and the field cleared so
// that no later call reads the released cache.
void GUIStyle_CUSTOM_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        return;
    // The handle is read and then cleared before the delete is queued. A second Cleanup on the
    // same object therefore finds null and queues nothing.
    GUIStyle* style = GetHandleRecord<GUIStyle>(self);
    SetHandleRecord<GUIStyle>(self, nullptr);
    if (style != nullptr)
        QueueMainThreadRelease(&DeleteStyle, style);
}

float GUIStyle_CUSTOM_Internal_GetLineHeight(void* target)
{
    return StyleOf(target).GetLineHeight();
}

// The managed offsets come as border, padding, margin, overflow; the native record keeps margin second,
// so the middle two change places.
void GUIStyle_CUSTOM_Internal_ApplyToCache(void* target, MonoObject* font, MonoObject* normal, MonoObject* hover,
                                           MonoObject* active, MonoObject* focused, MonoObject* onNormal,
                                           MonoObject* onHover, MonoObject* onActive, MonoObject* onFocused,
                                           MonoObject* border, MonoObject* padding, MonoObject* margin,
                                           MonoObject* overflow, MonoBoolean wordWrap, int32_t alignment,
                                           int32_t clipping, const Vector2f& contentOffset, int32_t imagePosition,
                                           float fixedWidth, float fixedHeight)
{
    // StyleOf comes first, so a released cache raises before any field is written.
    GUIStyle& style = StyleOf(target);
    // A null or unresolvable font leaves the style with no font of its own.
    style.m_Font = Reference<Font>(font).GetOptionalReference();
    // The order of this array is the order of m_States: normal, hover, active, focused, then the
    // four "on" states, so index 4 is onNormal. A null state raises in CopyState after the earlier
    // states have already been copied.
    MonoObject* const states[GUIStyle::kStateCount] = {normal, hover, active, focused,
                                                       onNormal, onHover, onActive, onFocused};
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        CopyState(states[i], style.m_States[i]);
    CopyOffset(border, style.m_Border);
    CopyOffset(padding, style.m_Padding);
    CopyOffset(margin, style.m_Margin);
    CopyOffset(overflow, style.m_Overflow);
    // The enum values are stored as plain ints, with no range check here.
    style.m_Alignment = alignment;
    style.m_WordWrap = wordWrap != 0;
    style.m_Clipping = clipping;
    style.m_ImagePosition = imagePosition;
    style.m_ContentOffset = contentOffset;
    style.m_FixedWidth = fixedWidth;
    style.m_FixedHeight = fixedHeight;
}

void GUIStyle_CUSTOM_Internal_Draw(void* target, const Rectf& position, MonoString* text, MonoObject* image,
                                  MonoBoolean isHover, MonoBoolean isActive, MonoBoolean on,
                                  MonoBoolean hasKeyboardFocus)
{
    // The four flags are normalized, so any nonzero byte counts as true.
    StyleOf(target).Draw(position, TextOf(text), ImageOf(image), isHover != 0, isActive != 0, on != 0,
                         hasKeyboardFocus != 0);
}

float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    // The flash offset is GUIManager's cursor flash time, returned unchanged.
    return GUIManager::GetCursorFlashTime();
}

void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(void* target, const Rectf& position, MonoString* text,
                                                    MonoObject* image, MonoBoolean isHover, MonoBoolean isActive,
                                                    MonoBoolean on, MonoBoolean hasKeyboardFocus,
                                                    int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                                    const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    // The selection indices and both colors are passed through unchanged, with no check here that
    // first ≤ last.
    StyleOf(target).DrawWithTextSelection(position, TextOf(text), ImageOf(image), isHover != 0, isActive != 0,
                                          on != 0, hasKeyboardFocus != 0, firstSelectedCharacter,
                                          lastSelectedCharacter, cursorColor, selectionColor);
}

void GUIStyle_CUSTOM_SetDefaultFont(MonoObject* font)
{
    // A null font passes null to SetDefaultFont.
    GUIStyle::SetDefaultFont(Reference<Font>(font).GetOptionalReference());
}

void GUIStyle_CUSTOM_Internal_GetCursorPixelPosition(void* target, const Rectf& position, MonoString* text,
                                                     MonoObject* image, int32_t cursorStringIndex, Vector2f& result)
{
    // The result is written through the managed out parameter, not returned.
    result = StyleOf(target).GetCursorPixelPosition(position, TextOf(text), ImageOf(image), cursorStringIndex);
}

int32_t GUIStyle_CUSTOM_Internal_GetCursorStringIndex(void* target, const Rectf& position, MonoString* text,
                                                      MonoObject* image, const Vector2f& cursorPixelPosition)
{
    // This is the inverse question of GetCursorPixelPosition: it takes a pixel position and
    // returns a string index.
    return StyleOf(target).GetCursorStringIndex(position, TextOf(text), ImageOf(image), cursorPixelPosition);
}

void GUIStyle_CUSTOM_Internal_CalcSize(void* target, MonoString* text, MonoObject* image, Vector2f& result)
{
    result = StyleOf(target).CalcSize(TextOf(text), ImageOf(image));
}

float GUIStyle_CUSTOM_Internal_CalcHeight(void* target, MonoString* text, MonoObject* image, float width)
{
    return StyleOf(target).CalcHeight(TextOf(text), ImageOf(image), width);
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(void* target, MonoString* text, MonoObject* image, float* minWidth,
                                              float* maxWidth)
{
    // Both widths are written through the managed pointers by reference.
    StyleOf(target).CalcMinMaxWidth(TextOf(text), ImageOf(image), *minWidth, *maxWidth);
}

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    return kPlatformCursorFlashSpeed;
}

void Graphics_CUSTOM_DrawTexture(const Rectf& screenRect, MonoObject* texture, const Rectf& sourceRect,
                                 int32_t leftBorder, int32_t rightBorder, int32_t topBorder, int32_t bottomBorder,
                                 const ColorRGBAf& color, MonoObject* mat)
{
    ColorRGBA32 color32;
    // The float color is converted to the 32-bit color form that DrawGUITexture takes.
    color32.Set(color);
    // The texture and the material are both optional, and the four borders are passed unchanged.
    DrawGUITexture(screenRect, Reference<Texture>(texture).GetOptionalReference(), sourceRect, leftBorder,
                   rightBorder, topBorder, bottomBorder, color32, Reference<Tavik::Material>(mat).GetOptionalReference());
}
