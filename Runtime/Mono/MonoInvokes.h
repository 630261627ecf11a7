#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

typedef struct _MonoString MonoString;
class MonoBehaviour;

// Delayed calls of a script's parameterless methods by name. An invoke is an entry of the engine's
// delayed-call queue whose callback is ForwardInvokeDelayed and whose user data is a copy of the name;
// nothing else is kept. A null name matches no method and no pending invoke.

// Queues the method after delay seconds, again every repeatRate seconds when it is not 0. A rate that
// is neither 0 nor larger than 0.00001 raises a TavikException and queues nothing.
void InvokeDelayed(MonoBehaviour& behaviour, MonoString* methodName, float delay, float repeatRate);
// Removes the component's pending invokes of that name (exact, case-sensitive), or all of them.
void CancelInvoke(MonoBehaviour& behaviour, MonoString* methodName);
void CancelInvoke(MonoBehaviour& behaviour);
bool IsInvoking(MonoBehaviour& behaviour, MonoString* methodName);
bool IsInvoking(MonoBehaviour& behaviour);

// The queue's callback, cleanup and name filter of every invoke.
void ForwardInvokeDelayed(Object* behaviour, void* methodName);
void ForwardInvokeDelayedCleanup(void* methodName);
bool ShouldCancelInvoke(void* storedName, void* wantedName);
