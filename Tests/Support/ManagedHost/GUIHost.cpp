// TavikTests.NativeGUI: the GUI manager driven as the mouse emulation and the player loop drive it.
#include "Tests/Support/ManagedHost/GUIHost.h"

#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Export/BindingFrame.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <sstream>

namespace
{
void NativeGUI_Queue(int32_t type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.clickCount = 1;
    GetEngineServices().gui->QueueEvent(event);
}

void NativeGUI_QueueKey(int32_t type, int32_t keyCode, int32_t modifiers)
{
    InputEvent event;
    event.type = type;
    event.keycode = static_cast<int16_t>(keyCode);
    event.modifiers = modifiers;
    GetEngineServices().gui->QueueEvent(event);
}

// Gives a managed event's record a command name of its own.
void NativeGUI_SetCommandName(MonoObject* event, MonoString* name)
{
    static_cast<InputEvent*>(GetManagedFieldArea(event))->SetCommandName(MonoStringToCpp(name).c_str());
}

void NativeGUI_SendQueuedEvents()
{
    GetEngineServices().gui->SendQueuedEvents();
}

void NativeGUI_Repaint()
{
    GetEngineServices().gui->Repaint();
}

MonoBoolean NativeGUI_MouseUsed()
{
    return GUIManager::GetMouseUsed();
}

int32_t NativeGUI_KeyboardScript()
{
    return GUIManager::GetKeyboardScriptInstanceID();
}

void NativeGUI_SetKeyboardDirection(int32_t direction)
{
    GUIManager::SetKeyboardDirection(direction);
}

// The GUI element set's pending additions and removals applied, as the next GUI layer draw applies them.
void NativeGUI_ApplyElementChanges()
{
    GetGUIElements().apply_delayed();
}

// A font starting at that character: a 16 x 16 grid font, or a rectangle font with a glyph record
// of width 1 for each code given.
MonoObject* NativeGUI_NewFont(MonoBoolean grid, int32_t firstCharacter, MonoArray* codes)
{
    auto* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic(), 0, kCreateObjectDefault));
    font->m_GridFont = grid != 0;
    font->m_AsciiStartOffset = firstCharacter;
    const int count = mono_array_length_safe(codes);
    for (int i = 0; i < count; ++i)
    {
        Font::CharacterInfo info;
        info.index = mono_array_get(codes, int32_t, i);
        info.vert = Rectf(0, 0, 1, 1);
        info.width = 1;
        font->m_CharacterRects.push_back(info);
    }
    font->CacheRects();
    return ObjectToMonoObjectImpl(font);
}
void NativeGUI_SetLineSpacing(MonoObject* font, float spacing)
{
    Reference<Font>(font).GetReference()->m_LineSpacing = spacing;
}

// A native style record as text: font, then per state background instance ID and text colour, then
// border, margin, padding and overflow in the record's order, then the scalars.
MonoString* NativeGUI_StyleRecord(void* target)
{
    const GUIStyle& style = *static_cast<const GUIStyle*>(target);
    std::ostringstream text;
    text << "font " << style.m_Font.GetInstanceID() << " |";
    for (const GUIStyleState& state : style.m_States)
        text << " " << state.background.GetInstanceID() << " " << state.textColor.r << "," << state.textColor.g << ","
             << state.textColor.b << "," << state.textColor.a << " |";
    for (const RectOffset* offset : {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow})
        text << " " << offset->left << "," << offset->right << "," << offset->top << "," << offset->bottom << " |";
    text << " align " << style.m_Alignment << " wrap " << style.m_WordWrap << " clip " << style.m_Clipping
         << " image " << style.m_ImagePosition << " offset " << style.m_ContentOffset.x << ","
         << style.m_ContentOffset.y << " fixed " << style.m_FixedWidth << "," << style.m_FixedHeight;
    return MonoStringNew(text.str());
}

// The skin's script asset, bound to the managed skin class, made persistent at its place in the built-in
// resource file, as the player makes the built-in scripts at start-up: the file's skin then loads with
// its managed instance.
void NativeGUI_BindBuiltinSkinScript()
{
    constexpr int kSkinScriptFileID = 12001;
    MonoScript* script = NewBoundScript(*GetMonoManagerPtr(), "GUISkin", "Tavik Engine Special", "TavikEngine");
    GetPersistentManager().MakeObjectPersistentAtFileID(script->GetInstanceID(), kSkinScriptFileID, kResourcePath);
}

// Writes the fixed width into the native record only, as a mark that the next apply overwrites.
void NativeGUI_MarkStyleRecord(void* target, float fixedWidth)
{
    static_cast<GUIStyle*>(target)->m_FixedWidth = fixedWidth;
}
} // namespace

void RegisterNativeGUI()
{
    mono_add_internal_call("TavikTests.NativeGUI::Queue", reinterpret_cast<const void*>(&NativeGUI_Queue));
    mono_add_internal_call("TavikTests.NativeGUI::QueueKey", reinterpret_cast<const void*>(&NativeGUI_QueueKey));
    mono_add_internal_call("TavikTests.NativeGUI::SetCommandName",
                           reinterpret_cast<const void*>(&NativeGUI_SetCommandName));
    mono_add_internal_call("TavikTests.NativeGUI::SendQueuedEvents",
                           reinterpret_cast<const void*>(&NativeGUI_SendQueuedEvents));
    mono_add_internal_call("TavikTests.NativeGUI::Repaint", reinterpret_cast<const void*>(&NativeGUI_Repaint));
    mono_add_internal_call("TavikTests.NativeGUI::MouseUsed", reinterpret_cast<const void*>(&NativeGUI_MouseUsed));
    mono_add_internal_call("TavikTests.NativeGUI::KeyboardScript",
                           reinterpret_cast<const void*>(&NativeGUI_KeyboardScript));
    mono_add_internal_call("TavikTests.NativeGUI::SetKeyboardDirection",
                           reinterpret_cast<const void*>(&NativeGUI_SetKeyboardDirection));
    mono_add_internal_call("TavikTests.NativeGUI::NewFont", reinterpret_cast<const void*>(&NativeGUI_NewFont));
    mono_add_internal_call("TavikTests.NativeGUI::SetLineSpacing",
                           reinterpret_cast<const void*>(&NativeGUI_SetLineSpacing));
    mono_add_internal_call("TavikTests.NativeGUI::StyleRecord", reinterpret_cast<const void*>(&NativeGUI_StyleRecord));
    mono_add_internal_call("TavikTests.NativeGUI::BindBuiltinSkinScript",
                           reinterpret_cast<const void*>(&NativeGUI_BindBuiltinSkinScript));
    mono_add_internal_call("TavikTests.NativeGUI::MarkStyleRecord",
                           reinterpret_cast<const void*>(&NativeGUI_MarkStyleRecord));
    mono_add_internal_call("TavikTests.NativeGUI::ApplyElementChanges",
                           reinterpret_cast<const void*>(&NativeGUI_ApplyElementChanges));
}
