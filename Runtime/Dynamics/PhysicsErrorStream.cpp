/*
 * Routes the kit's error, assertion and print callbacks into the engine log, each with its own log
 * mode.
 */
#include "Runtime/Dynamics/PhysicsErrorStream.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kLogModeAssertion = 2;
}

void PhysicsErrorStream::ReportError(int code, const char* message, const char* file, int line)
{
    // Debug warnings from the kit are dropped.
    if (code == kit::kErrorDebugWarning)
        return;
    DebugStringToFile(message, 0, file, line, kLogModeError);
}

bool PhysicsErrorStream::ReportAssertViolation(const char* message, const char* file, int line)
{
    DebugStringToFile(message, 0, file, line, kLogModeAssertion);
    return false;
}

void PhysicsErrorStream::Print(const char* message)
{
    DebugStringToFile(message, 0, "Runtime/Dynamics/PhysicsManager", 0, kLogModeLog);
}
