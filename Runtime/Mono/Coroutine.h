#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Mono/ScriptCalls.h"

#include <cstdint>
#include <list>

class MonoBehaviour;
typedef struct _MonoMethod MonoMethod;

// The native record of a running coroutine: a script enumerator stepped by the engine, each step
// scheduled by what the previous one yielded. It lives while a pending continuation (or the start)
// holds a reference, or while a managed Coroutine object refers to it.
struct Coroutine
{
    MonoObject* m_Enumerator = nullptr;
    // Pinned, so the enumerator neither goes nor moves while the record exists.
    uint32_t m_EnumeratorHandle = 0;
    // The method whose call returned the enumerator; null when started from an enumerator object.
    MonoMethod* m_StartMethod = nullptr;
    MonoMethod* m_MoveNextMethod = nullptr;
    MonoMethod* m_CurrentGetter = nullptr;
    // Their native entries, made once per coroutine: every step calls both.
    ScriptThunk m_MoveNextThunk;
    ScriptThunk m_CurrentThunk;
    // Null once the component has stopped it.
    MonoBehaviour* m_Owner = nullptr;
    int m_RefCount = 1;
    bool m_HeldByManagedWrapper = false;
    // The step returned false or threw: nothing more runs, whatever references remain.
    bool m_Finished = false;
    Coroutine* m_Waiter = nullptr;
    Coroutine* m_AwaitedCoroutine = nullptr;
    // The entry in the owner's running list, valid while m_InOwnerList.
    std::list<Coroutine*>::iterator m_OwnerEntry;
    bool m_InOwnerList = false;

    // A new record holding a pinned handle on the enumerator; one reference (the start's).
    static Coroutine* Create(MonoObject* enumerator, MonoMethod* startMethod, MonoMethod* moveNext,
                             MonoMethod* currentGetter, MonoBehaviour& owner);

    // One step: MoveNext, then the next step scheduled by the yielded value.
    void Run();
    // Ended: its method returned or threw, or no reference is left.
    bool HasEnded() const { return m_Finished || m_RefCount <= 0; }

    // The delayed-call callback (object = the owner, user data = the record).
    static void ContinueCoroutine(Object* object, void* userData);
    // The delayed-call clean-up: drops one reference.
    static void CleanupCoroutine(void* userData);
    // The managed wrapper's release, on the main thread.
    static void CleanupCoroutineGC(void* userData);
    // StopCoroutine's filter: the record was started by a method of that name (a char const*).
    static bool CompareCoroutineMethodName(void* userData, void* name);

    // Records alive now, for leak checks.
    static int GetLiveCount();

private:
    void Free();
};

struct CommonMonoClasses;
// Reports a yield-instruction class whose first field is not where the scheduler reads it.
void CheckYieldInstructionLayouts(const CommonMonoClasses& common);

// The managed wrappers' releases arrive on the script runtime's finalizer thread; they are queued
// there and carried out on the main thread (RunQueuedMainThreadReleases).
void QueueCoroutineRelease(Coroutine* coroutine);
