#include "PlatformDependent/Linux/SystemInfo.h"

// The figures of the device the game was made for; scripts size their work by them.
int systeminfo::GetProcessorCount()
{
    return 1;
}

int systeminfo::GetPhysicalMemoryMB()
{
    return 64;
}

std::string systeminfo::GetProcessorType()
{
    return "ARMv6";
}

std::string systeminfo::GetOperatingSystem()
{
    return "OS X";
}
