#pragma once

// Registers the audio classes' test doubles (listener 81, source 82, clip 83) while the audio
// subsystem is missing, and puts a recording audio slot in place; false when a double is refused.
// Call once the engine's classes are registered and before scripts load.
bool InstallAudioDoubles();
void RegisterNativeAudio();
