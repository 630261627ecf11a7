#include "Runtime/BaseClasses/ScriptWrapperSeam.h"

namespace
{
const ScriptWrapperFunctions kNotBuilt = {
    &CreatePinnedHandleWithoutScriptRuntime,
    &FreeHandleWithoutScriptRuntime,
    &ClearNativePointerWithoutScriptRuntime,
};

ScriptWrapperFunctions gScriptWrapperFunctions = kNotBuilt;
} // namespace

uint32_t CreatePinnedHandleWithoutScriptRuntime(MonoObject*)
{
    return 0;
}

void FreeHandleWithoutScriptRuntime(uint32_t)
{
}

void ClearNativePointerWithoutScriptRuntime(MonoObject*)
{
}

void SetScriptWrapperFunctions(const ScriptWrapperFunctions& functions)
{
    gScriptWrapperFunctions = functions;
}

void ResetScriptWrapperFunctions()
{
    gScriptWrapperFunctions = kNotBuilt;
}

const ScriptWrapperFunctions& GetScriptWrapperFunctions()
{
    return gScriptWrapperFunctions;
}
