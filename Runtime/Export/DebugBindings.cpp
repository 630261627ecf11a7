// The internal calls of TavikEngine.Debug: script log lines and two hooks the player leaves empty.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Script log levels 0 and 1; every other level is an error.
int ScriptLogMode(int32_t level)
{
    switch (level)
    {
    case 0:
        return kLogModeScriptingLog;
    case 1:
        return kLogModeScriptingWarning;
    default:
        return kLogModeScriptingError;
    }
}
} // namespace

void Debug_CUSTOM_DrawLine(const Vector3f&, const Vector3f&, const ColorRGBAf&)
{
}

void Debug_CUSTOM_Break()
{
}

void Debug_CUSTOM_Internal_Log(int32_t level, MonoString* message, Reference<Object> context)
{
    DebugStringToFile(MonoStringToCpp(message), 0, kBaseClassBindingsFile, 0, ScriptLogMode(level),
                      context.GetOptionalReference());
}

MonoBoolean Debug_Get_Custom_PropIsDebugBuild()
{
    return GetBuildSettings().IsDebugBuild();
}
