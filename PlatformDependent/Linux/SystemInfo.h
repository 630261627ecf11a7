/*
 * Declares queries for processor count, memory, processor type and system name.
 */
#pragma once

#include <string>

namespace systeminfo
{
int GetProcessorCount();
int GetPhysicalMemoryMB();
std::string GetProcessorType();
std::string GetOperatingSystem();
} // namespace systeminfo
