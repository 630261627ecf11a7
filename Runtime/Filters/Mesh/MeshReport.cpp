/*
 * Logs a mesh error as an error, under a fixed mesh source name, with the caller's line and an
 * optional context object.
 */
#include "Runtime/Filters/Mesh/MeshReport.h"

#include "Runtime/Utilities/LogAssert.h"

void ReportMeshError(const char* message, const Object* context, std::source_location where)
{
    DebugStringToFile(message, 0, "Runtime/Filters/Mesh/LodMesh", static_cast<int>(where.line()), kLogModeError,
                      context);
}
