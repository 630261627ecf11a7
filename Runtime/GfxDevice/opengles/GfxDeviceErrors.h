#pragma once

#include <string>

// Reports a refusal of the device as an error citing the device's source file.
void ReportGfxDeviceError(const std::string& message, int line);
// Reports an index or enumeration value that falls outside the device's tables; the call is ignored.
void ReportGfxValueOutOfRange(const char* what, int value, int line);
