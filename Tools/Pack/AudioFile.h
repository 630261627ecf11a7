#pragma once

#include "Tools/Pack/Json.h"

#include <filesystem>
#include <string>

// An audio clip's "audio data": {"audioFile": PATH}: the Ogg Vorbis stream (stored as it is, played
// through the decoder) or the PCM WAV file (8 or 16 bits, mono or stereo; its samples stored) at PATH
// (relative to folder; "build:PATH" relative to builtFolder). The format, frequency, length and size
// fields the description leaves out are filled from the file; ones that disagree with it are refused,
// as are damaged files and encodings a clip cannot hold. 16-bit samples are written in the data
// file's byte order. Fields without an audio file are left alone. False with a message in error.
bool ExpandAudioFile(JsonValue& fields, const std::filesystem::path& folder, const std::filesystem::path& builtFolder,
                     bool bigEndian, std::string* error);
