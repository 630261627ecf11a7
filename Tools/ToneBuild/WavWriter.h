#pragma once

#include <cstdint>
#include <vector>

// A RIFF WAVE file of a sine tone at half of full scale in every channel: 8-bit (unsigned) or signed
// samples of 16 to 24 bits; encoding is the format tag the "fmt " chunk names (1 for PCM).
std::vector<uint8_t> ToneWav(double frequency, double seconds, int channels, int bits, int sampleRate,
                             int encoding = 1);
