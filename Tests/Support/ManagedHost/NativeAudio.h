#pragma once

// Opens OpenAL on a loopback device and puts an audio manager in its context slot; false when no
// device opened. Call once the engine's classes are registered and before scripts load.
bool InstallAudio();
// Closes the device InstallAudio opened; call once no test plays any more.
void UninstallAudio();
void RegisterNativeAudio();
