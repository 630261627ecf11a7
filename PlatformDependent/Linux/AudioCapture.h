#pragma once

#include <string>

// A deterministic capture of what the player plays: OpenAL renders into a loopback device (44.1 kHz,
// stereo, 16 bit) as many frames as each game frame lasts, and the samples are written as a WAV file.
// Call before the engine starts: the audio manager then opens the loopback device.
void UseAudioCapture();
// Renders the sound of one frame of the given length; the fraction of a sample is carried over.
void RenderAudioCapture(double seconds);
// Writes the rendered samples through the temporary file below, synced and renamed into place;
// false with the reason when the file cannot be written (nothing is left at the temporary name).
bool WriteAudioCapture(const std::string& path, std::string& error);
// Where the capture is written before it is renamed to the path.
std::string AudioCaptureTemporaryPath(const std::string& path);
