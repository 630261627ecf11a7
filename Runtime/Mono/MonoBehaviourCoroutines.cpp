// The script component's coroutines: starting them from a method or an enumerator, wrapping them for
// scripts, and stopping them by name or all at once.
#include "Runtime/Export/WWW.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
// Source path passed with each log call in this file, together with the line given at each call.
const char* const kBehaviourFile = "Runtime/Mono/MonoBehaviour";

// The two enumerator members a coroutine needs in order to step through its sequence.
struct EnumeratorMethods
{
    MonoMethod* moveNext = nullptr;
    MonoMethod* currentGetter = nullptr;
    // Both members must be present; if either is missing, the start is refused and logged.
    bool Found() const { return moveNext != nullptr && currentGetter != nullptr; }
};

// A null enumerator yields an empty pair, which Found rejects. Otherwise both methods are looked
// up on the object's runtime class. The getter lookup goes through FindGetMethodSubstringEndsWith,
// not through an exact-name search.
EnumeratorMethods FindEnumeratorMethods(MonoObject* enumerator)
{
    EnumeratorMethods methods;
    if (enumerator == nullptr)
        return methods;
    MonoClass* klass = mono_object_get_class(enumerator);
    methods.moveNext = FindMethod(klass, "MoveNext", false);
    methods.currentGetter = FindGetMethodSubstringEndsWith(klass, "get_Current");
    return methods;
}

// A new managed Coroutine holding the record, which it then keeps; null without the class.
MonoObject* WrapCoroutine(Coroutine& coroutine)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (common == nullptr || common->coroutine == nullptr)
        return nullptr;
    MonoObject* wrapper = mono_object_new(mono_domain_get(), common->coroutine);
    if (wrapper == nullptr)
        return nullptr;
    // The record's address is copied into the first bytes of the wrapper's fields. Only the
    // pointer is copied; the record itself stays where it is.
    Coroutine* record = &coroutine;
    std::memcpy(GetManagedFieldArea(wrapper), &record, sizeof(record));
    // This is reached only after the allocation succeeded, so a failed wrap leaves the flag false.
    coroutine.m_HeldByManagedWrapper = true;
    return wrapper;
}
} // namespace

// The record joins the owner list before Run, so a coroutine that ends during its first step can
// already be removed. The stored position lets RemoveRunningCoroutine erase the record without
// searching the list.
Coroutine* MonoBehaviour::CreateAndRunCoroutine(MonoObject* enumerator, MonoMethod* startMethod,
                                                MonoMethod* moveNext, MonoMethod* currentGetter)
{
    Coroutine* coroutine = Coroutine::Create(enumerator, startMethod, moveNext, currentGetter, *this);
    coroutine->m_OwnerEntry = m_RunningCoroutines.insert(m_RunningCoroutines.end(), coroutine);
    coroutine->m_InOwnerList = true;
    coroutine->Run();
    // Still waiting for something: the start's reference goes, the pending wait keeps it.
    const bool running = coroutine->m_RefCount > 1;
    Coroutine::CleanupCoroutine(coroutine);
    return running ? coroutine : nullptr;
}

// Only a method whose declared return type is exactly the cached IEnumerator class starts a
// coroutine. Any other return, or a null one, gives null without a log.
Coroutine* MonoBehaviour::HandleCoroutineReturnValue(MonoMethod* method, MonoObject* returned)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    if (returned == nullptr || returnType == nullptr || common == nullptr || common->iEnumerator == nullptr ||
        mono_class_from_mono_type(returnType) != common->iEnumerator)
        return nullptr;
    const EnumeratorMethods methods = FindEnumeratorMethods(returned);
    if (!methods.Found())
    {
        DebugStringToFile(Format("Coroutine '%s' couldn't be started!", mono_method_get_name(method)), 0,
                          kBehaviourFile, __LINE__, kLogModeLog, this);
        return nullptr;
    }
    // The called method is recorded as the start method. The enumerator path below passes null
    // instead.
    return CreateAndRunCoroutine(returned, method, methods.moveNext, methods.currentGetter);
}

// An inactive object is refused with an error. An enumerator missing either method is only logged
// at log level.
MonoObject* MonoBehaviour::StartCoroutineManaged2(MonoObject* enumerator)
{
    if (!IsActive())
    {
        DebugStringToFile(Format("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                 GetName().c_str()),
                          0, kBehaviourFile, __LINE__, kLogModeError, this);
        return nullptr;
    }
    const EnumeratorMethods methods = FindEnumeratorMethods(enumerator);
    if (!methods.Found())
    {
        DebugStringToFile("Coroutine couldn't be started!", 0, kBehaviourFile, __LINE__, kLogModeLog, this);
        return nullptr;
    }
    Coroutine* coroutine = CreateAndRunCoroutine(enumerator, nullptr, methods.moveNext, methods.currentGetter);
    // A coroutine that finished during its first step is not wrapped, and the script receives
    // null.
    return coroutine != nullptr ? WrapCoroutine(*coroutine) : nullptr;
}

// FindMethod also returns null when there is no instance or no name table, so those cases log the
// same "couldn't be started" error.
Coroutine* MonoBehaviour::StartCoroutine(const char* methodName, MonoObject* value)
{
    if (!IsActive())
    {
        DebugStringToFile(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                 methodName, GetName().c_str()),
                          0, kBehaviourFile, __LINE__, kLogModeError, this);
        return nullptr;
    }
    if (MonoMethod* method = FindMethod(methodName))
        return InvokeMethodOrCoroutineChecked(method, value);
    DebugStringToFile(Format("Coroutine '%s' couldn't be started!", methodName), 0, kBehaviourFile, __LINE__,
                      kLogModeError, this);
    return nullptr;
}

MonoObject* MonoBehaviour::StartCoroutineManaged(const char* methodName, MonoObject* value)
{
    Coroutine* coroutine = StartCoroutine(methodName, value);
    return coroutine != nullptr ? WrapCoroutine(*coroutine) : nullptr;
}

// Cancels this object's pending ContinueCoroutine calls that CompareCoroutineMethodName selects,
// with the name as the callback data. Without a manager, nothing is cancelled.
void MonoBehaviour::StopCoroutine(const char* methodName)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine,
                                 &Coroutine::CompareCoroutineMethodName, const_cast<char*>(methodName));
}

void MonoBehaviour::StopAllCoroutines()
{
    // Returning early here skips the cancellation entirely when nothing is running.
    if (m_RunningCoroutines.empty())
        return;
    // The clean-ups of the cancelled waits end those coroutines, which leave the list.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed2(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &WWWDelayedCall);
    // Each record leaves the list before its wait is dropped, so a clean-up that ends others
    // never leaves a freed record behind in it.
    while (!m_RunningCoroutines.empty())
    {
        Coroutine* coroutine = m_RunningCoroutines.front();
        m_RunningCoroutines.pop_front();
        // With the flag cleared, a later RemoveRunningCoroutine on this record returns early,
        // because its entry has already been popped.
        coroutine->m_InOwnerList = false;
        coroutine->m_Owner = nullptr;
        // A record waiting on another coroutine is unlinked in both directions before the
        // reference held by that wait is dropped.
        if (Coroutine* awaited = coroutine->m_AwaitedCoroutine)
        {
            awaited->m_Waiter = nullptr;
            coroutine->m_AwaitedCoroutine = nullptr;
            Coroutine::CleanupCoroutine(coroutine);
        }
    }
}

// The flag guards against erasing a position that pop_front or an earlier erase has already
// removed.
void MonoBehaviour::RemoveRunningCoroutine(Coroutine& coroutine)
{
    if (!coroutine.m_InOwnerList)
        return;
    m_RunningCoroutines.erase(coroutine.m_OwnerEntry);
    coroutine.m_InOwnerList = false;
}
