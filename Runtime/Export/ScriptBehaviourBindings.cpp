// The internal calls of script components and GUI events that script hosting answers.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

MonoBoolean MonoBehaviour_GetUseGUILayout(Reference<MonoBehaviour> self)
{
    return self.GetReference()->GetUseGUILayout();
}

void MonoBehaviour_SetUseGUILayout(Reference<MonoBehaviour> self, MonoBoolean value)
{
    self.GetReference()->SetUseGUILayout(value != 0);
}

// The event's finalizer hands back the command name the engine copied into it; nothing else holds it.
void Event_CUSTOM_Internal_FreeCommandName(void* name)
{
    delete[] static_cast<char*>(name);
}

MonoString* Event_CUSTOM_ConvertCStringToString(void* name)
{
    return MonoStringNew(static_cast<const char*>(name));
}
