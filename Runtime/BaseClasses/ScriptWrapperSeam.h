#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstdint>

// What an object asks of the script host about its cached managed wrapper. The script host
// installs its functions when the process starts; they are called only for a wrapper that exists,
// so only while the script runtime runs. A test may swap in its own and put the saved table back.
struct ScriptWrapperFunctions
{
    // Creates a pinned garbage-collector handle for the wrapper (0 = none).
    uint32_t (*createPinnedHandle)(MonoObject* wrapper);
    void (*freeHandle)(uint32_t handle);
    // Tells the wrapper that its native object died: clears the wrapper's cached native pointer.
    void (*clearNativePointer)(MonoObject* wrapper);
};

void SetScriptWrapperFunctions(const ScriptWrapperFunctions& functions);
const ScriptWrapperFunctions& GetScriptWrapperFunctions();
