// The internal calls of the managed GUI, its utility class and its clip stack, answered by the GUI
// manager, the clip stack and the GUI's drawing state.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Runtime/GUI/GUIDrawState.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/CopyPasteBuffer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The skin path, the class ID and the lookup flags below are passed unchanged to GetResource by
// Internal_LoadSkin; nothing else in this file reads them.
const char* const kGameSkinName = "GameSkin/GameSkin.guiskin";
const int kScriptObjectClassID = 114;
const int kSkinLookupFlags = 9;

// The event record a managed event holds behind its object header.
InputEvent& EventRecord(MonoObject* event)
{
    // Every clip-stack call that takes an event goes through this check, so a null managed event
    // raises a managed null exception before the clip stack is touched.
    if (event == nullptr)
        RaiseNullException(event);
    // The result is a reference into the managed object's own field area, so the record is not
    // copied on the way to GUIClip.
    return *static_cast<InputEvent*>(GetManagedFieldArea(event));
}
} // namespace

void GUI_CUSTOM_Internal_UpdateColors(const ColorRGBAf& color, const ColorRGBAf& bgColor,
                                      const ColorRGBAf& contentColor)
{
    // The three tint colors of the managed GUI reach the native drawing state together, in the
    // order color, background, content.
    SetGUIColor(color);
    SetGUIBackgroundColor(bgColor);
    SetGUIContentColor(contentColor);
}

void GUI_CUSTOM_Internal_SetEnabled(MonoBoolean enab)
{
    // Any nonzero byte counts as enabled, not only 1; for example, a managed value of 2 still
    // enables the GUI.
    SetGUIEnabled(enab != 0);
}

int32_t GUI_Get_Custom_PropDepth()
{
    // Depth lives in GUIManager's shared state, so the getter returns whatever the last
    // SetCurrentDepth stored, from this setter or from native code.
    return GUIManager::GetCurrentDepth();
}

void GUI_Set_Custom_PropDepth(int32_t value)
{
    GUIManager::SetCurrentDepth(value);
}

void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(MonoBoolean value)
{
    GUIManager::SetDidGUIWindowsEatLastEvent(value != 0);
}

MonoString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    // Each read builds a new managed string from the native copy buffer.
    return MonoStringNew(GetCopyBuffer());
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(MonoString* value)
{
    SetCopyBuffer(MonoStringToCpp(value));
}

MonoObject* GUIUtility_CUSTOM_Internal_LoadSkin(int32_t skinNo, MonoObject*)
{
    // A player has only skin number 0, the game skin. Any other number, for example 1, logs a
    // message and answers null without looking anything up.
    if (skinNo != 0)
    {
        DebugStringToFile("Asked for builtin editor skin in a player - This should NEVER happen", 0,
                          "Runtime/Export/GUIBindings", __LINE__, kLogModeLog);
        return nullptr;
    }
    // The second, unnamed argument is ignored, and the skin always comes from the built-in
    // resource manager.
    Object* skin = GetBuiltinResourceManager().GetResource(kScriptObjectClassID, kGameSkinName, kSkinLookupFlags);
    return ObjectToMonoObjectImpl(skin);
}

void GUIUtility_CUSTOM_SetHasKeyboardControl(MonoBoolean value)
{
    GUIManager::SetHasKeyboardControl(value != 0);
}

void GUIUtility_CUSTOM_SetKeyboardDirection(int32_t dir)
{
    // The direction is passed through as an int with no range check here.
    GUIManager::SetKeyboardDirection(dir);
}

int32_t GUIUtility_CUSTOM_GetKeyboardDirection()
{
    return GUIManager::GetKeyboardDirection();
}

MonoBoolean GUIUtility_CUSTOM_CurrentScriptHasKeyboardFocus()
{
    return GUIManager::CurrentScriptHasKeyboardFocus();
}

MonoBoolean GUIUtility_CUSTOM_GetMouseUsed()
{
    return GUIManager::GetMouseUsed();
}

void GUIUtility_CUSTOM_SetMouseUsed(MonoBoolean value)
{
    GUIManager::SetMouseUsed(value != 0);
}

void GUIUtility_CUSTOM_SetKeyboardScriptInstanceID(int32_t id)
{
    GUIManager::SetKeyboardScriptInstanceID(id);
}

void GUIClip_CUSTOM_Push(MonoObject* evt, int32_t type, const Rectf& screenRect, const Vector2f& scrollOffset,
                         const Vector2f& renderOffset, MonoBoolean resetOffset)
{
    // Push, Pop, Reapply, SetMatrix and Begin are the clip calls that take the current event's
    // record. The other calls act on the clip stack alone.
    GUIClip::Push(EventRecord(evt), type, screenRect, scrollOffset, renderOffset, resetOffset != 0);
}

void GUIClip_CUSTOM_Pop(MonoObject* evt, int32_t type)
{
    GUIClip::Pop(EventRecord(evt), type);
}

MonoBoolean GUIClip_Get_Custom_PropEnabled()
{
    return GUIClip::GetEnabled();
}

void GUIClip_Set_Custom_PropEnabled(MonoBoolean value)
{
    GUIClip::SetEnabled(value != 0);
}

Vector2f GUIClip_CUSTOM_Unclip(const Vector2f& pos)
{
    // Unclip and UnclipRect use the same native name, and the point or rectangle overload is
    // chosen by the argument type; Clip and ClipRect work the same way.
    return GUIClip::Unclip(pos);
}

Rectf GUIClip_CUSTOM_UnclipRect(const Rectf& rect)
{
    return GUIClip::Unclip(rect);
}

Vector2f GUIClip_CUSTOM_Clip(const Vector2f& absolutePos)
{
    return GUIClip::Clip(absolutePos);
}

Rectf GUIClip_CUSTOM_ClipRect(const Rectf& absoluteRect)
{
    return GUIClip::Clip(absoluteRect);
}

void GUIClip_CUSTOM_Reapply(MonoObject* evt, int32_t type)
{
    GUIClip::Reapply(EventRecord(evt), type);
}

Matrix4x4f GUIClip_CUSTOM_GetMatrix()
{
    return GUIClip::GetMatrix();
}

void GUIClip_CUSTOM_SetMatrix(MonoObject* evt, int32_t type, const Matrix4x4f& m)
{
    GUIClip::SetMatrix(EventRecord(evt), type, m);
}

Rectf GUIClip_Get_Custom_PropVisibleRect()
{
    return GUIClip::GetVisibleRect();
}

void GUIClip_CUSTOM_SetGUIClipRect(const Rectf& rect)
{
    // This sets the clip rectangle in the drawing state through a free function, not through the
    // GUIClip stack.
    SetGUIClipRect(rect);
}

void GUIClip_CUSTOM_Begin(MonoObject* evt, int32_t type)
{
    GUIClip::Begin(EventRecord(evt), type);
}

void GUIClip_CUSTOM_SetAbsoluteGUIScroll(const Vector2f& scroll)
{
    GUIClip::SetAbsoluteGUIScroll(scroll);
}

void GUIClip_CUSTOM_SetAbsoluteMousePosition(const Vector2f& pos)
{
    GUIClip::SetAbsoluteMousePosition(pos);
}

Vector2f GUIClip_CUSTOM_GetAbsoluteMousePosition()
{
    return GUIClip::GetAbsoluteMousePosition();
}

void GUIClip_CUSTOM_End(int32_t type)
{
    // End takes only the type and no event, unlike Begin.
    GUIClip::End(type);
}

void GUIClip_CUSTOM_EndThroughException()
{
    // Takes no arguments, so the clip stack is closed without an event or a type.
    GUIClip::EndThroughException();
}
