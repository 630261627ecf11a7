// The internal calls through which scripts start and stop coroutines, and through which finalised
// managed coroutines and reference-counted handles give their native records back.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/RefCounted.h"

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
    QueueCoroutineRelease(GetHandleRecord<Coroutine>(self));
}

namespace
{
void ReleaseScriptReference(void* object)
{
    static_cast<RefCounted*>(object)->ReleaseScriptReference();
}
} // namespace

// Runs on the finalizer thread: the count is lowered on the main thread, where the engine's owners
// use it too.
void RefCounted_CUSTOM_Internal_ReleaseRefCounted(MonoObject* self)
{
    RefCounted* object = nullptr;
    std::memcpy(&object, GetManagedFieldArea(self), sizeof(object));
    QueueMainThreadRelease(&ReleaseScriptReference, object);
}
