#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 16-bit PCM sound read from a WAV file: interleaved samples.
struct WavSound
{
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> samples;

    size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // One channel of frames [first, first + count).
    std::vector<int16_t> Channel(int channel, size_t first, size_t count) const;
};

// Reads plain and extensible 16-bit PCM WAV files; sizes left unpatched (0 or too large, as a writer that
// never finished leaves them) are taken from the file's length. False with the reason otherwise.
bool ReadWavFile(const std::string& path, WavSound& sound, std::string& error);

// Root mean square of the samples.
double Rms(const std::vector<int16_t>& samples);
// The frequency between low and high (in steps of step Hz) with the most energy.
double DominantFrequency(const std::vector<int16_t>& samples, int sampleRate, double low, double high, double step);
// The amplitude of the frequency's sine component in the samples (Hann window).
double ToneAmplitude(const std::vector<int16_t>& samples, int sampleRate, double frequency);
// About the first frame from which a tone of the frequency sounds in the channel at the threshold
// amplitude (within a few hundred frames); -1 when never.
long ToneOnset(const WavSound& sound, int channel, double frequency, double threshold);
