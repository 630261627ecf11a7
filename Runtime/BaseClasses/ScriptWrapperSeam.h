#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstdint>

// What an object asks of the script host about its cached managed wrapper. The script host
// installs its functions when it starts; in a process without a running script runtime no wrapper
// exists, and the defaults below hold nothing.
struct ScriptWrapperFunctions
{
    // Creates a pinned garbage-collector handle for the wrapper (0 = none).
    uint32_t (*createPinnedHandle)(MonoObject* wrapper);
    void (*freeHandle)(uint32_t handle);
    // Tells the wrapper that its native object died: clears the wrapper's cached native pointer.
    void (*clearNativePointer)(MonoObject* wrapper);
};

uint32_t CreatePinnedHandleWithoutScriptRuntime(MonoObject* wrapper);
void FreeHandleWithoutScriptRuntime(uint32_t handle);
void ClearNativePointerWithoutScriptRuntime(MonoObject* wrapper);

void SetScriptWrapperFunctions(const ScriptWrapperFunctions& functions);
void ResetScriptWrapperFunctions();
const ScriptWrapperFunctions& GetScriptWrapperFunctions();
