/*
 * Gives tests an error stream whose messages they can count and search afterwards; prints are
 * dropped and assert violations return false.
 */
#pragma once

#include "Runtime/Dynamics/World/KitTypes.h"

#include <string>
#include <vector>

// Keeps the messages of the kit's error reports.
struct RecordingErrors final : kit::ErrorStream
{
    std::vector<std::string> errors;
    void ReportError(int, const char* message, const char*, int) override { errors.push_back(message); }
    bool ReportAssertViolation(const char*, const char*, int) override { return false; }
    void Print(const char*) override {}
};
