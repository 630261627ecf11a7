// The internal calls of TavikEngine.Input: keys, virtual axes and buttons, and the emulated mouse
// of the input manager.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdint>
#include <string>

namespace
{
// Codes 1..529 name keys; 0 is no key.
int CheckedKeyCode(int32_t key)
{
    // A key of 0, a negative key and any key at or past kKeyCodeCount all raise a managed
    // exception before the input manager is asked.
    if (key < 1 || key >= kKeyCodeCount)
        RaiseMonoException("Invalid KeyCode enum.");
    return key;
}

int KeyCodeOfName(MonoString* name)
{
    const std::string keyName = MonoStringToCpp(name);
    // StringToKey returns 0 for an unknown name, and the exception quotes the name as the caller
    // wrote it.
    const int key = StringToKey(keyName);
    if (key == 0)
        RaiseMonoException("Input Key named: " + keyName + " is unknown");
    return key;
}

// Mouse button n is key 323 + n; a button whose key lies outside the key sets is never pressed.
bool MouseButtonKey(int32_t button, int& key)
{
    // The sum is taken in 64 bits, because button INT32_MAX added in 32 bits would overflow. In 64
    // bits it simply lands at or past kKeyCodeCount and gives false.
    const int64_t code = static_cast<int64_t>(kFirstMouseButtonKey) + button;
    if (code < 0 || code >= kKeyCodeCount)
        return false;
    key = static_cast<int>(code);
    return true;
}
} // namespace

MonoBoolean Input_CUSTOM_GetKeyInt(int32_t key)
{
    // CheckedKeyCode raises before GetKey runs, so an invalid code never reaches the input
    // manager; the Up and Down variants behave the same.
    return GetInputManager().GetKey(CheckedKeyCode(key));
}

MonoBoolean Input_CUSTOM_GetKeyString(MonoString* name)
{
    return GetInputManager().GetKey(KeyCodeOfName(name));
}

MonoBoolean Input_CUSTOM_GetKeyUpInt(int32_t key)
{
    return GetInputManager().GetKeyUp(CheckedKeyCode(key));
}

MonoBoolean Input_CUSTOM_GetKeyUpString(MonoString* name)
{
    return GetInputManager().GetKeyUp(KeyCodeOfName(name));
}

MonoBoolean Input_CUSTOM_GetKeyDownInt(int32_t key)
{
    return GetInputManager().GetKeyDown(CheckedKeyCode(key));
}

MonoBoolean Input_CUSTOM_GetKeyDownString(MonoString* name)
{
    return GetInputManager().GetKeyDown(KeyCodeOfName(name));
}

float Input_CUSTOM_GetAxis(MonoString* axisName)
{
    // Unlike the key lookups, axis and button names are not checked in this binding; the name goes
    // to the input manager as a C++ string.
    return GetInputManager().GetAxis(MonoStringToCpp(axisName));
}

float Input_CUSTOM_GetAxisRaw(MonoString* axisName)
{
    return GetInputManager().GetAxisRaw(MonoStringToCpp(axisName));
}

MonoBoolean Input_CUSTOM_GetButton(MonoString* buttonName)
{
    return GetInputManager().GetButton(MonoStringToCpp(buttonName));
}

MonoBoolean Input_CUSTOM_GetButtonDown(MonoString* buttonName)
{
    return GetInputManager().GetButtonDown(MonoStringToCpp(buttonName));
}

MonoBoolean Input_CUSTOM_GetButtonUp(MonoString* buttonName)
{
    return GetInputManager().GetButtonUp(MonoStringToCpp(buttonName));
}

MonoBoolean Input_CUSTOM_GetMouseButton(int32_t button)
{
    int key = 0;
    // The && short-circuits, so for a button out of range the input manager is never queried and
    // the result is false.
    return MouseButtonKey(button, key) && GetInputManager().GetKey(key);
}

MonoBoolean Input_CUSTOM_GetMouseButtonDown(int32_t button)
{
    int key = 0;
    return MouseButtonKey(button, key) && GetInputManager().GetKeyDown(key);
}

MonoBoolean Input_CUSTOM_GetMouseButtonUp(int32_t button)
{
    int key = 0;
    return MouseButtonKey(button, key) && GetInputManager().GetKeyUp(key);
}

// Reaches the device's input reset, which keeps the axes and keys as they are.
void Input_CUSTOM_ResetInputAxes()
{
    ResetInput();
}

Vector3f Input_Get_Custom_PropMousePosition()
{
    const InputManager& input = GetInputManager();
    // Only the first two components of the stored mouse position are read; z is always 0.
    return Vector3f(input.m_MousePosition[0], input.m_MousePosition[1], 0.0F);
}

MonoBoolean Input_Get_Custom_PropAnyKey()
{
    return GetInputManager().GetAnyKey();
}

MonoBoolean Input_Get_Custom_PropAnyKeyDown()
{
    return GetInputManager().GetAnyKeyDown();
}

MonoString* Input_Get_Custom_PropInputString()
{
    // Each read creates a new managed string from the manager's current input text.
    return MonoStringNew(GetInputManager().m_InputString);
}
