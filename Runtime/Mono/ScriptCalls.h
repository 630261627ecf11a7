#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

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

// Calls from native code into scripts currently running; may be read from another thread (the
// player's stop watchdog).
int GetScriptCallDepth();

// Throws the refusal of a script call made since the last check as a managed-exception request;
// the binding thunk of every engine call runs it once the binding returned.
void ThrowIfScriptCallRefused();
