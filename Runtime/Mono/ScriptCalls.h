#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _MonoMethod MonoMethod;
typedef struct _MonoException MonoException;

// Calls from native code into script methods nest when a script calls the engine and the engine
// calls a script again (SendMessage to itself, Instantiate in Awake, StartCoroutine from the
// coroutine). Each level takes native and managed stack, so runaway recursion through the engine
// would overflow the stack: a call past the depth limit is refused instead of made, and the engine
// call that led to it raises a managed exception in its script once it returns.
constexpr int kMaxScriptCallDepth = 100;

// Calls from native code into scripts running now. Only the main thread writes it (plain loads and
// stores, no locked read-modify-write on every script call); the player's stop watchdog reads it.
extern std::atomic<int> gScriptCallDepth;
// A refusal waits for the engine call it happened under.
extern bool gScriptCallRefusalPending;
// The script method the innermost call from native code on this thread runs, for the last words of a
// process whose stack a script used up; null outside script calls.
extern thread_local constinit MonoMethod* tRunningScriptMethod;
// Notes the refusal of a call to the method past the depth limit.
void RefuseScriptCall(MonoMethod* method);
// Back at the outermost level nothing is left to raise a waiting refusal in: it is dropped.
void DropScriptCallRefusal();

// The call unless the nesting is already at the limit; then the refusal is noted and refusedResult
// returned. The exception slot is cleared first.
template <class Result, class Call>
inline Result GuardedScriptCall(MonoMethod* method, MonoObject** exception, Result refusedResult, Call call)
{
    *exception = nullptr;
    const int depth = gScriptCallDepth.load(std::memory_order_relaxed);
    if (depth >= kMaxScriptCallDepth) [[unlikely]]
    {
        RefuseScriptCall(method);
        return refusedResult;
    }
    gScriptCallDepth.store(depth + 1, std::memory_order_relaxed);
    struct Leave
    {
        int depth;
        MonoMethod* outer;
        ~Leave()
        {
            tRunningScriptMethod = outer;
            gScriptCallDepth.store(depth, std::memory_order_relaxed);
            if (depth == 0 && gScriptCallRefusalPending) [[unlikely]]
                DropScriptCallRefusal();
        }
    } leave{depth, tRunningScriptMethod};
    tRunningScriptMethod = method;
    return call();
}

// mono_runtime_invoke behind the depth guard. A refused call gives null and no exception.
MonoObject* InvokeScriptMethod(MonoMethod* method, void* instance, void** arguments, MonoObject** exception);

// A script method compiled once into a native entry, for the calls made every frame or message:
// mono_runtime_invoke marshals arguments and boxes results on each call, the entry does neither.
// entry is null where the signature has no native form here (the invoke path serves those): an
// instance method of a reference type taking nothing, one object reference, or one int, bool or
// float, and returning nothing, an object reference or (taking nothing) a bool.
struct ScriptThunk
{
    enum class Result : uint8_t
    {
        kVoid,
        kObject,
        kBool,
    };
    // The parameter: none, an object reference, or a value passed as it is.
    enum class Argument : uint8_t
    {
        kNone,
        kObject,
        kInt32,
        kBool,
        kFloat,
    };
    MonoMethod* method = nullptr;
    void* entry = nullptr;
    Result result = Result::kVoid;
    Argument argument = Argument::kNone;

    bool TakesValue() const { return argument >= Argument::kInt32; }
};

ScriptThunk MakeScriptThunk(MonoMethod* method);

namespace ScriptThunkEntries
{
// The entries' C signatures: the instance first, the exception slot last.
template <class Returned, class... Parameters>
using Entry = Returned (*)(MonoObject*, Parameters..., MonoException**);

template <class Returned, class... Parameters>
Returned Call(const ScriptThunk& thunk, MonoObject* instance, MonoObject** exception, Parameters... parameters)
{
    return reinterpret_cast<Entry<Returned, Parameters...>>(thunk.entry)(
        instance, parameters..., reinterpret_cast<MonoException**>(exception));
}
} // namespace ScriptThunkEntries

// The entry's call (taking nothing or an object) behind the same depth guard as InvokeScriptMethod:
// the returned object, null for a void method or a refused call. argument is passed only when the
// thunk takes one.
inline MonoObject* CallScriptThunk(const ScriptThunk& thunk, MonoObject* instance, MonoObject* argument,
                                   MonoObject** exception)
{
    using namespace ScriptThunkEntries;
    return GuardedScriptCall<MonoObject*>(thunk.method, exception, nullptr, [&]() -> MonoObject* {
        const bool returnsObject = thunk.result == ScriptThunk::Result::kObject;
        if (thunk.argument == ScriptThunk::Argument::kObject)
        {
            if (returnsObject)
                return Call<MonoObject*, MonoObject*>(thunk, instance, exception, argument);
            Call<void, MonoObject*>(thunk, instance, exception, argument);
            return nullptr;
        }
        if (returnsObject)
            return Call<MonoObject*>(thunk, instance, exception);
        Call<void>(thunk, instance, exception);
        return nullptr;
    });
}

// The call of a thunk taking a value: value points at it in the form mono_runtime_invoke takes
// (an int32, a bool byte, a float).
MonoObject* CallScriptThunkWithValue(const ScriptThunk& thunk, MonoObject* instance, const void* value,
                                     MonoObject** exception);

// A bool method's result; false when the call was refused or threw.
inline bool CallScriptThunkBool(const ScriptThunk& thunk, MonoObject* instance, MonoObject** exception)
{
    return GuardedScriptCall<bool>(thunk.method, exception, false, [&] {
        return ScriptThunkEntries::Call<uint8_t>(thunk, instance, exception) != 0;
    });
}

// Calls from native code into scripts currently running; may be read from another thread (the
// player's stop watchdog).
int GetScriptCallDepth();

// Throws the refusal of a script call made since the last check as a managed-exception request;
// the binding thunk of every engine call runs it once the binding returned.
void ThrowIfScriptCallRefused();

// Engine calls from scripts run only with this much native stack left (a quarter of a smaller
// stack): a script's runaway recursion through the engine then ends in a StackOverflowException in
// the script instead of overflowing inside native code.
constexpr size_t kEngineCallStackReserve = 256 * 1024;

// The lowest stack address an engine call may start below; the maximum until the thread's stack is
// known, 0 where it cannot be known.
extern thread_local constinit uintptr_t tEngineCallStackFloor;
void ThrowIfStackBelowFloor(uintptr_t address);
// The calling thread's stack bottom plus the reserve, at most the given share of the stack; 0 when the
// stack is not known.
uintptr_t StackFloorOfThisThread(size_t reserve, size_t shareDivisor);

// Throws the stack-overflow request when the calling thread has less than the reserve left.
inline void ThrowIfNativeStackLow()
{
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < tEngineCallStackFloor) [[unlikely]]
        ThrowIfStackBelowFloor(here);
}
