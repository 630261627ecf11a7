#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstdint>

// What an object asks of the script host about its cached managed wrapper. The script host
// installs its functions when it starts; until then the defaults below stand in and hold nothing.
struct ScriptWrapperFunctions
{
    // Creates a pinned garbage-collector handle for the wrapper (0 = none).
    uint32_t (*createPinnedHandle)(MonoObject* wrapper);
    void (*freeHandle)(uint32_t handle);
    // Tells the wrapper that its native object died: clears the wrapper's cached native pointer.
    void (*clearNativePointer)(MonoObject* wrapper);
};

uint32_t CreatePinnedHandleScriptHostNotBuilt(MonoObject* wrapper);
void FreeHandleScriptHostNotBuilt(uint32_t handle);
void ClearNativePointerScriptHostNotBuilt(MonoObject* wrapper);

void SetScriptWrapperFunctions(const ScriptWrapperFunctions& functions);
void ResetScriptWrapperFunctions();
const ScriptWrapperFunctions& GetScriptWrapperFunctions();
