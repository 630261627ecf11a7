#pragma once

// Registers the test doubles of the audio listener (81) and source (82) while those classes are
// missing, and puts a recording audio slot in place; false when a double is refused.
// Call once the engine's classes are registered and before scripts load.
bool InstallAudioDoubles();
void RegisterNativeAudio();
