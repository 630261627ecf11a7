#pragma once

#include <cstdint>
#include <vector>

// An Ogg Vorbis stream of a sine tone (amplitude 0.5 of full scale in every channel), encoded with
// libvorbisenc at quality 0.5. Streams of other serial numbers can be chained one after another.
std::vector<uint8_t> EncodeOggTone(double frequency, double seconds, int channels, int sampleRate, int serial = 1);
