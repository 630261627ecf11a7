/*
 * Builds a whole PCM WAV file in memory: a 44-byte header, then a sine tone at half of full scale,
 * with every value written little-endian by Put.
 */
#include "Tools/ToneBuild/WavWriter.h"

#include <cmath>
#include <numbers>

namespace
{
void Put(std::vector<uint8_t>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> ToneWav(double frequency, double seconds, int channels, int bits, int sampleRate, int encoding)
{
    // Frames are truncated, not rounded; an exact product such as 1.5 s at 44100 Hz gives 66150,
    // and any fraction is dropped.
    const auto frames = static_cast<uint32_t>(seconds * sampleRate);
    const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataBytes = frames * frameBytes;
    std::vector<uint8_t> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    Put(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(bytes, 16, 4);
    Put(bytes, static_cast<uint32_t>(encoding), 2);
    Put(bytes, static_cast<uint32_t>(channels), 2);
    Put(bytes, static_cast<uint32_t>(sampleRate), 4);
    Put(bytes, static_cast<uint32_t>(sampleRate) * frameBytes, 4);
    Put(bytes, frameBytes, 2);
    Put(bytes, static_cast<uint32_t>(bits), 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put(bytes, dataBytes, 4);
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        const double value = 0.5 * std::sin(2 * std::numbers::pi * frequency * frame / sampleRate);
        for (int channel = 0; channel < channels; ++channel)
        {
            // 8-bit samples are unsigned around 128, so 0.5 gives lround(191.5) = 192. Wider
            // samples are signed, and a negative value cast to uint32_t leaves its
            // two's-complement low bytes for Put. At 16 bits, 0.5 gives lround(16383.5) = 16384.
            if (bits == 8)
                Put(bytes, static_cast<uint32_t>(std::lround(128 + 127 * value)), 1);
            else
                Put(bytes, static_cast<uint32_t>(std::lround(value * ((1 << (bits - 1)) - 1))), bits / 8);
        }
    }
    return bytes;
}
