/*
 * Sends device errors to the log at error level, attributed to the GLES device's source path and
 * the caller's line; out-of-range values get one fixed message.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceErrors.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

void ReportGfxDeviceError(const std::string& message, int line)
{
    DebugStringToFile(message, 0, "Runtime/GfxDevice/opengles/GfxDeviceGLES", line, kLogModeError);
}

void ReportGfxValueOutOfRange(const char* what, int value, int line)
{
    ReportGfxDeviceError(Format("%s %d is out of range; the call is ignored", what, value), line);
}
