#pragma once

// Puts the recording audio slot in place of the real one; always true.
// Call once the engine's classes are registered and before scripts load.
bool InstallAudioDoubles();
void RegisterNativeAudio();
