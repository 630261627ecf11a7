// The internal calls through which scripts start and stop coroutines and release managed coroutines.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstring>
#include <string>

MonoObject* MonoBehaviour_CUSTOM_StartCoroutine_Auto(Reference<MonoBehaviour> self, MonoObject* routine)
{
    return self.GetReference()->StartCoroutineManaged2(routine);
}

MonoObject* MonoBehaviour_CUSTOM_StartCoroutine(Reference<MonoBehaviour> self, MonoString* methodName,
                                                MonoObject* value)
{
    const std::string name = MonoStringToCpp(methodName);
    return self.GetReference()->StartCoroutineManaged(name.c_str(), value);
}

void MonoBehaviour_CUSTOM_StopCoroutine(Reference<MonoBehaviour> self, MonoString* methodName)
{
    const std::string name = MonoStringToCpp(methodName);
    self.GetReference()->StopCoroutine(name.c_str());
}

void MonoBehaviour_CUSTOM_StopAllCoroutines(Reference<MonoBehaviour> self)
{
    self.GetReference()->StopAllCoroutines();
}

// Runs on the finalizer thread: the release itself waits for the main thread.
void Coroutine_CUSTOM_ReleaseCoroutine(MonoObject* self)
{
    Coroutine* coroutine = nullptr;
    std::memcpy(&coroutine, GetManagedFieldArea(self), sizeof(coroutine));
    QueueCoroutineRelease(coroutine);
}
