#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _MonoMethod MonoMethod;

// Calls from native code into script methods nest when a script calls the engine and the engine
// calls a script again (SendMessage to itself, Instantiate in Awake, StartCoroutine from the
// coroutine). Each level takes native and managed stack, so runaway recursion through the engine
// would overflow the stack: a call past the depth limit is refused instead of made, and the engine
// call that led to it raises a managed exception in its script once it returns.
constexpr int kMaxScriptCallDepth = 100;

// mono_runtime_invoke behind the depth guard. A refused call gives null and no exception.
MonoObject* InvokeScriptMethod(MonoMethod* method, void* instance, void** arguments, MonoObject** exception);

// A script method compiled once into a native entry, for the calls made every frame or message:
// mono_runtime_invoke marshals arguments and boxes results on each call, the entry does neither.
// entry is null where the signature has no native form here (the invoke path serves those): an
// instance method of a reference type taking nothing or one object reference, returning nothing,
// an object reference or a bool.
struct ScriptThunk
{
    enum class Result : uint8_t
    {
        kVoid,
        kObject,
        kBool,
    };
    MonoMethod* method = nullptr;
    void* entry = nullptr;
    Result result = Result::kVoid;
    bool takesObject = false;
};

ScriptThunk MakeScriptThunk(MonoMethod* method);

// The entry's call behind the same depth guard as InvokeScriptMethod: the returned object, null for
// a void method or a refused call. argument is passed only when the thunk takes one.
MonoObject* CallScriptThunk(const ScriptThunk& thunk, MonoObject* instance, MonoObject* argument,
                            MonoObject** exception);
// A bool method's result; false when the call was refused or threw.
bool CallScriptThunkBool(const ScriptThunk& thunk, MonoObject* instance, MonoObject** exception);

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

// Throws the stack-overflow request when the calling thread has less than the reserve left.
inline void ThrowIfNativeStackLow()
{
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < tEngineCallStackFloor) [[unlikely]]
        ThrowIfStackBelowFloor(here);
}
