/*
 * Runs managed coroutines: each step calls the enumerator's MoveNext and Current, and the yielded
 * value decides how and when the next step is scheduled. A record is kept by a reference count:
 * each scheduled continuation, each wait on another coroutine and each download callback takes
 * one, and CleanupCoroutine releases one. At zero the record is unlinked from its waiter, the
 * coroutine it awaits and its owner, and freed unless a managed wrapper still holds it, in which
 * case CleanupCoroutineGC frees it later.
 */
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MainThreadReleases.h"

#include "Runtime/Export/WWW.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kCoroutineFile = "Runtime/Mono/Coroutine";

// After Update and LateUpdate, not before the next frame.
constexpr int kNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;

// Records created and not yet freed, reported by GetLiveCount.
int gLiveCoroutines = 0;

// A boxed value-type enumerator runs its methods on the value inside the box.
void* InvokeTarget(MonoObject* enumerator)
{
    return mono_class_is_valuetype(mono_object_get_class(enumerator)) ? mono_object_unbox(enumerator)
                                                                      : static_cast<void*>(enumerator);
}

// A null expected class never matches.
bool IsInstanceOf(MonoClass* klass, MonoClass* expected)
{
    return expected != nullptr && (klass == expected || mono_class_is_subclass_of(klass, expected, false));
}

// Reads the value at the start of the managed object's field area; CheckYieldInstructionLayouts
// checks that the fields read this way sit there.
template <class T>
T ReadFirstField(MonoObject* object)
{
    T value;
    std::memcpy(&value, GetManagedFieldArea(object), sizeof(T));
    return value;
}
} // namespace

// Pins the enumerator with a GC handle while the record holds it and prepares direct-call thunks
// for MoveNext and Current.
Coroutine* Coroutine::Create(MonoObject* enumerator, MonoMethod* startMethod, MonoMethod* moveNext,
                             MonoMethod* currentGetter, MonoBehaviour& owner)
{
    Coroutine* coroutine = new Coroutine();
    coroutine->m_Enumerator = enumerator;
    coroutine->m_EnumeratorHandle = mono_gchandle_new(enumerator, true);
    coroutine->m_StartMethod = startMethod;
    coroutine->m_MoveNextMethod = moveNext;
    coroutine->m_MoveNextThunk = MakeScriptThunk(moveNext);
    coroutine->m_CurrentGetter = currentGetter;
    coroutine->m_CurrentThunk = MakeScriptThunk(currentGetter);
    coroutine->m_Owner = &owner;
    ++gLiveCoroutines;
    return coroutine;
}

void Coroutine::Free()
{
    // Nothing may keep pointing at a freed record.
    if (m_Waiter != nullptr)
        m_Waiter->m_AwaitedCoroutine = nullptr;
    if (m_AwaitedCoroutine != nullptr)
        m_AwaitedCoroutine->m_Waiter = nullptr;
    // Releases the pin taken in Create.
    mono_gchandle_free(m_EnumeratorHandle);
    --gLiveCoroutines;
    delete this;
}

int Coroutine::GetLiveCount()
{
    return gLiveCoroutines;
}

// A thunk is called when it takes no argument and returns the expected kind; otherwise the method
// is invoked on the enumerator, or on its unboxed value. An exception ends the routine and is
// logged. An exhausted enumerator ends it too, and a coroutine waiting on it is stepped at once
// and then gives up the reference its wait held.
void Coroutine::Run()
{
    MonoObject* exception = nullptr;
    bool moved = false;
    if (m_MoveNextThunk.entry != nullptr && m_MoveNextThunk.argument == ScriptThunk::Argument::kNone &&
        m_MoveNextThunk.result == ScriptThunk::Result::kBool)
        moved = CallScriptThunkBool(m_MoveNextThunk, m_Enumerator, &exception);
    else
        moved = MonoObjectToBool(
            InvokeScriptMethod(m_MoveNextMethod, InvokeTarget(m_Enumerator), nullptr, &exception));
    if (exception != nullptr)
    {
        m_Finished = true;
        LogException(reinterpret_cast<MonoException*>(exception), m_Owner, std::string());
        return;
    }
    if (!moved)
    {
        m_Finished = true;
        if (Coroutine* waiter = m_Waiter)
        {
            waiter->m_AwaitedCoroutine = nullptr;
            m_Waiter = nullptr;
            // The waiter steps only while a component still owns it; either way its wait reference
            // is released.
            if (waiter->m_Owner != nullptr)
                waiter->Run();
            CleanupCoroutine(waiter);
        }
        return;
    }
    // The component stopped it during this step.
    if (m_Owner == nullptr)
        return;

    MonoObject* current =
        m_CurrentThunk.entry != nullptr && m_CurrentThunk.argument == ScriptThunk::Argument::kNone &&
                m_CurrentThunk.result == ScriptThunk::Result::kObject
            ? CallScriptThunk(m_CurrentThunk, m_Enumerator, nullptr, &exception)
            : InvokeScriptMethod(m_CurrentGetter, InvokeTarget(m_Enumerator), nullptr, &exception);
    if (exception != nullptr)
    {
        m_Finished = true;
        LogException(reinterpret_cast<MonoException*>(exception), m_Owner, std::string());
        return;
    }

    // The continuation's reference is taken before scheduling: without a queue the clean-up runs at once.
    const auto resumeLater = [this](float delay, int mode) {
        ++m_RefCount;
        CallDelayed(&ContinueCoroutine, static_cast<Object*>(m_Owner), delay, this, 0.0f, &CleanupCoroutine, mode);
    };
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // A yielded null, or no class cache to tell the types apart, resumes on the next frame.
    if (current == nullptr || common == nullptr)
    {
        resumeLater(0.0f, kNextFrameMode);
        return;
    }
    MonoClass* klass = mono_object_get_class(current);
    if (IsInstanceOf(klass, common->waitForSeconds))
    {
        // Example: yielding a WaitForSeconds of 2 schedules the next step 2 seconds later in the
        // next-frame mode.
        const float seconds = ReadFirstField<float>(current);
        if (std::isnan(seconds))
        {
            // The queue refuses a wait that is not a number, with its line, and releases the reference it
            // was given; the one held here keeps the routine, which resumes as after no wait.
            ++m_RefCount;
            resumeLater(seconds, kNextFrameMode);
            --m_RefCount;
            resumeLater(0.0f, kNextFrameMode);
        }
        else
            resumeLater(seconds, kNextFrameMode);
    }
    else if (IsInstanceOf(klass, common->waitForFixedUpdate))
        resumeLater(0.0f, kRunFixedFrameRate);
    else if (IsInstanceOf(klass, common->waitForEndOfFrame))
        resumeLater(0.0f, kEndOfFrame);
    else if (IsInstanceOf(klass, common->coroutine))
    {
        // The managed Coroutine's first field holds the native record.
        Coroutine* awaited = ReadFirstField<Coroutine*>(current);
        // Nothing would ever resume a wait on a coroutine that has ended: it counts as a yielded null.
        if (awaited == nullptr || awaited->HasEnded())
            resumeLater(0.0f, kNextFrameMode);
        else if (awaited->m_Waiter == nullptr)
        {
            // Links both ways and takes a reference for the wait; no continuation is scheduled, as
            // the awaited routine's end steps this one.
            awaited->m_Waiter = this;
            m_AwaitedCoroutine = awaited;
            ++m_RefCount;
        }
        else
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                              "can wait for another coroutine!",
                              0, kCoroutineFile, __LINE__, kLogModeLog, m_Owner);
    }
    else if (WWW* download = IsInstanceOf(klass, common->www) ? ReadFirstField<WWW*>(current) : nullptr)
    {
        // The download steps the routine when done and gets CleanupCoroutine to release this
        // reference.
        ++m_RefCount;
        download->CallWhenDone(&ContinueCoroutine, m_Owner, this, &CleanupCoroutine);
    }
    else
        resumeLater(0.0f, kNextFrameMode);
}

// Steps the routine only when the object it was scheduled for is still its owner; otherwise an
// error is logged.
void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object != nullptr && object == static_cast<Object*>(coroutine->m_Owner))
        coroutine->Run();
    else
        DebugStringToFile("Coroutine continue failure", 0, kCoroutineFile, __LINE__, kLogModeError);
}

// Drops one reference; at zero it releases the wait reference of a coroutine waiting on this one,
// unlinks from the one it awaits, leaves its owner and frees itself unless a managed wrapper still
// holds it. Example: a record holding a scheduled resume and a waiter's wait has its resume
// reference plus whatever it held before, and is torn down only by its last release.
void Coroutine::CleanupCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;
    if (Coroutine* waiter = coroutine->m_Waiter)
    {
        coroutine->m_Waiter = nullptr;
        waiter->m_AwaitedCoroutine = nullptr;
        CleanupCoroutine(waiter);
    }
    if (Coroutine* awaited = coroutine->m_AwaitedCoroutine)
    {
        awaited->m_Waiter = nullptr;
        coroutine->m_AwaitedCoroutine = nullptr;
    }
    if (coroutine->m_Owner != nullptr)
    {
        coroutine->m_Owner->RemoveRunningCoroutine(*coroutine);
        coroutine->m_Owner = nullptr;
    }
    if (!coroutine->m_HeldByManagedWrapper)
        coroutine->Free();
}

// Called when the managed wrapper is released. With references still pending only the wrapper flag
// is cleared, so the last CleanupCoroutine frees the record; with none left the record is freed
// here.
void Coroutine::CleanupCoroutineGC(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine == nullptr || !coroutine->m_HeldByManagedWrapper)
        return;
    if (coroutine->m_RefCount != 0)
    {
        coroutine->m_HeldByManagedWrapper = false;
        return;
    }
    coroutine->Free();
}

// Matches by the name of the method that started the routine; a record with no start method never
// matches.
bool Coroutine::CompareCoroutineMethodName(void* userData, void* name)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine->m_StartMethod != nullptr &&
           std::strcmp(mono_method_get_name(coroutine->m_StartMethod), static_cast<const char*>(name)) == 0;
}

// Each field ReadFirstField relies on must lie right after the managed object header; a class that
// was not found is skipped, and a missing or misplaced field logs an error.
void CheckYieldInstructionLayouts(const CommonMonoClasses& common)
{
    struct FirstField
    {
        MonoClass* klass;
        const char* name;
    };
    const FirstField fields[] = {
        {common.waitForSeconds, "m_Seconds"},
        {common.coroutine, "m_Ptr"},
        {common.www, "m_Ptr"},
    };
    for (const FirstField& expected : fields)
    {
        if (expected.klass == nullptr)
            continue;
        MonoClassField* field = mono_class_get_field_from_name(expected.klass, expected.name);
        if (field == nullptr || static_cast<size_t>(mono_field_get_offset(field)) != kManagedObjectHeaderSize)
            DebugStringToFile(Format("TavikEngine.%s.%s is not where the engine reads it",
                                     mono_class_get_name(expected.klass), expected.name),
                              0, kCoroutineFile, __LINE__, kLogModeError);
    }
}

// Hands the record to the main-thread release queue, which later calls CleanupCoroutineGC on it.
void QueueCoroutineRelease(Coroutine* coroutine)
{
    QueueMainThreadRelease(&Coroutine::CleanupCoroutineGC, coroutine);
}
