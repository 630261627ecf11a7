#pragma once

#include "Runtime/Dynamics/World/KitTypes.h"

// The kit's reports in the engine's log: debug warnings dropped, errors as errors, assertion
// violations as assertions (the kit carries on), messages as plain log lines.
struct PhysicsErrorStream final : kit::ErrorStream
{
    void ReportError(int code, const char* message, const char* file, int line) override;
    bool ReportAssertViolation(const char* message, const char* file, int line) override;
    void Print(const char* message) override;
};
