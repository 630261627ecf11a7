/*
 * Invokes are kept only as delayed-call queue entries keyed by the behaviour, the
 * ForwardInvokeDelayed callback and a name string that the entry owns. InvokeDelayed copies the
 * name and hands it to the queue, which frees it through ForwardInvokeDelayedCleanup. Cancel and
 * query calls pass a temporary copy to the ShouldCancelInvoke filter, or pass no filter to match
 * every invoke of the behaviour.
 */
#include "Runtime/Mono/MonoInvokes.h"

#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstring>

namespace
{
bool RateAccepted(float rate)
{
    // Example: 0.5 and 0 pass, while 0.000005 and -1 fail.
    return rate > 0.00001f || rate == 0.0f;
}
} // namespace

void InvokeDelayed(MonoBehaviour& behaviour, MonoString* methodName, float delay, float repeatRate)
{
    MonoUtf8 name = MonoStringToUtf8(methodName);
    if (!RateAccepted(repeatRate))
    {
        name.reset();
        RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
    }
    if (name == nullptr)
        return;
    // release hands the name to the queue entry; from here on only ForwardInvokeDelayedCleanup
    // frees it.
    CallDelayed(ForwardInvokeDelayed, static_cast<Object*>(&behaviour), delay, name.release(), repeatRate,
                ForwardInvokeDelayedCleanup, kRunFixedFrameRate | kRunDynamicFrameRate);
}

void CancelInvoke(MonoBehaviour& behaviour, MonoString* methodName)
{
    MonoUtf8 name = MonoStringToUtf8(methodName);
    DelayedCallManager* queue = GetDelayedCallManagerPtr();
    if (name == nullptr || queue == nullptr)
        return;
    // The temporary name is compared by strcmp against each stored name and is freed when this
    // function returns.
    queue->CancelCallDelayed(PPtr<Object>(&behaviour), ForwardInvokeDelayed, ShouldCancelInvoke, name.get());
}

void CancelInvoke(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* queue = GetDelayedCallManagerPtr())
        queue->CancelCallDelayed(PPtr<Object>(&behaviour), ForwardInvokeDelayed, nullptr, nullptr);
}

bool IsInvoking(MonoBehaviour& behaviour, MonoString* methodName)
{
    MonoUtf8 name = MonoStringToUtf8(methodName);
    DelayedCallManager* queue = GetDelayedCallManagerPtr();
    return name != nullptr && queue != nullptr &&
           queue->HasDelayedCall(PPtr<Object>(&behaviour), ForwardInvokeDelayed, ShouldCancelInvoke, name.get());
}

bool IsInvoking(MonoBehaviour& behaviour)
{
    DelayedCallManager* queue = GetDelayedCallManagerPtr();
    return queue != nullptr && queue->HasDelayedCall(PPtr<Object>(&behaviour), ForwardInvokeDelayed, nullptr, nullptr);
}

void ForwardInvokeDelayed(Object* behaviour, void* methodName)
{
    auto* script = static_cast<MonoBehaviour*>(behaviour);
    // Without a managed instance there is no method to call, so this tick does nothing.
    if (script->GetInstance() == nullptr)
        return;
    // The method may cancel this invoke, which frees the name: it is not read after the call.
    script->CallMethodIfAvailable(static_cast<const char*>(methodName));
}

void ForwardInvokeDelayedCleanup(void* methodName)
{
    mono_free(methodName);
}

bool ShouldCancelInvoke(void* storedName, void* wantedName)
{
    return std::strcmp(static_cast<const char*>(storedName), static_cast<const char*>(wantedName)) == 0;
}
