#include "Runtime/BaseClasses/ScriptWrapperSeam.h"

namespace
{
const ScriptWrapperFunctions kNotBuilt = {
    &CreatePinnedHandleScriptHostNotBuilt,
    &FreeHandleScriptHostNotBuilt,
    &ClearNativePointerScriptHostNotBuilt,
};

ScriptWrapperFunctions gScriptWrapperFunctions = kNotBuilt;
} // namespace

uint32_t CreatePinnedHandleScriptHostNotBuilt(MonoObject*)
{
    return 0;
}

void FreeHandleScriptHostNotBuilt(uint32_t)
{
}

void ClearNativePointerScriptHostNotBuilt(MonoObject*)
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
