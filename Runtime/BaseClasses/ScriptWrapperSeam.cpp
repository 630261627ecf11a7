#include "Runtime/BaseClasses/ScriptWrapperSeam.h"

namespace
{
// Filled by the script host's static initialisation; empty until then.
ScriptWrapperFunctions gScriptWrapperFunctions{};
} // namespace

void SetScriptWrapperFunctions(const ScriptWrapperFunctions& functions)
{
    gScriptWrapperFunctions = functions;
}

const ScriptWrapperFunctions& GetScriptWrapperFunctions()
{
    return gScriptWrapperFunctions;
}
