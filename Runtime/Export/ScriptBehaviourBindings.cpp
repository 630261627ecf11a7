// The internal calls of script components that script hosting answers.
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
