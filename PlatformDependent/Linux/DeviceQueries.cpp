/*
 * Answers device questions from the Linux host: hostname and uname fields stand in for a device's
 * name, model and system, orientation comes from SDL's first display, and the idle timer maps to
 * SDL's screen saver switch. The unique identifier is 32 random hex digits read from, or saved to,
 * a file under the user's data folder. The idle-timer and multi-touch flags are module state the
 * getters return.
 */
#include "PlatformDependent/Linux/DeviceQueries.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
bool gIdleTimerDisabled = false;
bool gMultipleTouchEnabled = true;

bool IsIdentifier(const std::string& text)
{
    // A stored identifier counts only as exactly 32 lowercase hex digits, the form written below;
    // anything else is replaced.
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

utsname HostNames()
{
    utsname names{};
    // A failed uname gives all-empty fields, so the getters return empty strings.
    if (uname(&names) != 0)
        names = utsname{};
    return names;
}
} // namespace

// The identifier is random, made once per installation and kept under the user's data folder; it
// is never derived from the machine.
std::string devicequeries::GetUniqueIdentifier()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder;
    // Only absolute paths count; with neither set the folder stays empty and the identifier is
    // neither read nor kept.
    if (dataHome != nullptr && dataHome[0] == '/')
        folder = std::filesystem::path(dataHome) / "tavik";
    else if (home != nullptr && home[0] == '/')
        folder = std::filesystem::path(home) / ".local" / "share" / "tavik";
    const std::filesystem::path path = folder / "device-identifier";

    if (!folder.empty())
    {
        std::ifstream in(path);
        std::string stored;
        std::getline(in, stored);
        if (IsIdentifier(stored))
            return stored;
    }

    std::random_device random;
    std::string identifier;
    // Four 32-bit words of eight hex digits each make the 32 characters IsIdentifier accepts.
    for (int i = 0; i < 4; ++i)
    {
        char word[9];
        std::snprintf(word, sizeof(word), "%08x", static_cast<unsigned>(random()));
        identifier += word;
    }
    if (!folder.empty())
    {
        std::error_code failure;
        // Failures to create the folder or write the file are ignored; the identifier is still
        // returned.
        std::filesystem::create_directories(folder, failure);
        std::ofstream out(path, std::ios::trunc);
        out << identifier << "\n";
    }
    return identifier;
}

std::string devicequeries::GetName()
{
    char name[256] = {};
    // One byte is held back so the name stays terminated even if gethostname truncates it.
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

bool devicequeries::IsMultipleTouchEnabled()
{
    return gMultipleTouchEnabled;
}

void devicequeries::SetMultipleTouchEnabled(bool enabled)
{
    gMultipleTouchEnabled = enabled;
}
