#include "PlatformDependent/Linux/DeviceQueries.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace
{
bool gIdleTimerDisabled = false;

utsname HostNames()
{
    utsname names{};
    if (uname(&names) != 0)
        names = utsname{};
    return names;
}
} // namespace

std::string devicequeries::GetUniqueIdentifier()
{
    std::ifstream file("/etc/machine-id");
    std::string identifier;
    std::getline(file, identifier);
    return identifier;
}

std::string devicequeries::GetName()
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

std::string devicequeries::GetModel()
{
    return HostNames().machine;
}

std::string devicequeries::GetSystemName()
{
    return HostNames().sysname;
}

std::string devicequeries::GetSystemVersion()
{
    return HostNames().release;
}

int devicequeries::GetOrientation()
{
    switch (SDL_GetDisplayOrientation(0))
    {
    case SDL_ORIENTATION_PORTRAIT:
        return 1;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return 2;
    case SDL_ORIENTATION_LANDSCAPE:
        return 3;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return 4;
    default:
        return 0;
    }
}

bool devicequeries::IsIdleTimerDisabled()
{
    return gIdleTimerDisabled;
}

void devicequeries::SetIdleTimerDisabled(bool disabled)
{
    gIdleTimerDisabled = disabled;
    if (disabled)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
