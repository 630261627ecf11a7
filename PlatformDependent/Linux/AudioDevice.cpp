#include "PlatformDependent/Linux/AudioDevice.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A sound server or a sound card the library could reach.
bool HasAudioOutput()
{
    std::error_code failure;
    if (IsSet("PULSE_SERVER") || std::filesystem::exists("/dev/snd", failure))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && std::filesystem::exists(std::string(runtime) + "/pulse/native", failure);
}

ALCdevice* OpenDefaultDevice()
{
    // The library picks its back end once, at its first call, and does not move on when the chosen
    // one cannot open a device: without any output the null back end is chosen up front. A back end
    // list the user set stays as it is.
    if (!IsSet("ALSOFT_DRIVERS") && !HasAudioOutput())
        setenv("ALSOFT_DRIVERS", "null", 1);
    return alcOpenDevice(nullptr);
}

ALCcontext* CreateContextWithoutAttributes(ALCdevice* device)
{
    return alcCreateContext(device, nullptr);
}
} // namespace

AudioDeviceFunctions DefaultAudioDeviceFunctions()
{
    return AudioDeviceFunctions{&OpenDefaultDevice, &CreateContextWithoutAttributes, &alcMakeContextCurrent};
}

AudioDeviceFunctions& GetAudioDeviceFunctions()
{
    static AudioDeviceFunctions functions = DefaultAudioDeviceFunctions();
    return functions;
}
