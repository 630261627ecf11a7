#pragma once

#include <AL/alc.h>

// How the audio manager gets OpenAL's device and context. The player opens the default device;
// tests render through a loopback device or make a chosen step fail.
struct AudioDeviceFunctions
{
    // Null when no device could be opened.
    ALCdevice* (*openDevice)();
    // Null when no context could be made on the device.
    ALCcontext* (*createContext)(ALCdevice* device);
    ALCboolean (*makeContextCurrent)(ALCcontext* context);
};

// The functions start-up uses; tests replace them before the audio manager's class initialisation.
AudioDeviceFunctions& GetAudioDeviceFunctions();
// The player's own: the default device, a context without attributes.
AudioDeviceFunctions DefaultAudioDeviceFunctions();
