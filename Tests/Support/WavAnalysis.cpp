/*
 * Reads 16-bit PCM WAVE files into interleaved samples and measures them. It finds loudness as RMS
 * and the amplitude of one frequency by a windowed single-bin Fourier sum. It finds the strongest
 * frequency in a range by scanning that sum, and the start of a tone by sliding the sum along one
 * channel.
 */
#include "Tests/Support/WavAnalysis.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// Joins size bytes starting at at, least significant first: bytes 0x10 0x27 give 10000.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

} // namespace

double ToneAmplitude(const std::vector<int16_t>& samples, int sampleRate, double frequency)
{
    // A Hann window keeps a neighbouring tone from leaking in.
    double re = 0.0;
    double im = 0.0;
    double weight = 0.0;
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const double count = static_cast<double>(samples.size());
    for (size_t n = 0; n < samples.size(); ++n)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(n) / count);
        re += window * samples[n] * std::cos(w * static_cast<double>(n));
        im += window * samples[n] * std::sin(w * static_cast<double>(n));
        weight += window;
    }
    // Dividing by the window sum and doubling gives the amplitude of a sine, so a pure tone of
    // amplitude 1000 at the probed frequency yields about 1000. No samples, or a single one (whose
    // window weight is 0), give 0.
    return weight == 0.0 ? 0.0 : 2.0 * std::sqrt(re * re + im * im) / weight;
}

std::vector<int16_t> WavSound::Channel(int channel, size_t first, size_t count) const
{
    std::vector<int16_t> out;
    // Samples are interleaved, so in stereo, frame 3 of channel 1 is at index 7. Frames past the
    // end are cut off, so the result may be shorter than count.
    for (size_t frame = first; frame < first + count && frame < FrameCount(); ++frame)
        out.push_back(samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)]);
    return out;
}

bool ReadWavFile(const std::string& path, WavSound& sound, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    // Each chunk is a four-byte tag and a four-byte little-endian size, followed by its body.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const size_t left = bytes.size() - at - 8;
        size_t size = Little(bytes, at + 4, 4);
        const bool isData = std::memcmp(bytes.data() + at, "data", 4) == 0;
        // An unpatched size runs to the end of the file.
        if (size > left || (isData && size == 0))
            size = left;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            // Fields are read at body offsets 0 (format tag), 2 (channels), 4 (sample rate) and 14
            // (bits per sample).
            uint32_t tag = Little(bytes, at + 8, 2);
            // The extensible header names its sample format in its first sub-format bytes.
            if (tag == 0xFFFE && size >= 40)
                tag = Little(bytes, at + 8 + 24, 2);
            sound.channels = static_cast<int>(Little(bytes, at + 10, 2));
            sound.frequency = static_cast<int>(Little(bytes, at + 12, 4));
            const uint32_t bits = Little(bytes, at + 22, 2);
            if (tag != 1 || bits != 16 || sound.channels <= 0)
            {
                error = "not 16-bit PCM";
                return false;
            }
            haveFormat = true;
        }
        else if (isData)
        {
            if (!haveFormat)
            {
                error = "data before the format";
                return false;
            }
            // An odd trailing byte is dropped; the bytes are copied as stored, two per sample.
            sound.samples.resize(size / 2);
            std::memcpy(sound.samples.data(), bytes.data() + at + 8, sound.samples.size() * 2);
            return true;
        }
        // Chunk bodies are padded to an even length, so a size of 5 moves 14 bytes on.
        at += 8 + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (const int16_t sample : samples)
        sum += double(sample) * sample;
    // The square root of the mean square: {3, -4} gives sqrt(12.5), about 3.54; no samples give 0.
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

double DominantFrequency(const std::vector<int16_t>& samples, int sampleRate, double low, double high, double step)
{
    double best = low;
    double bestAmplitude = -1.0;
    // step must be above zero for the loop to end. On equal amplitudes the lower frequency stays,
    // and low is returned when low exceeds high.
    for (double frequency = low; frequency <= high; frequency += step)
    {
        const double amplitude = ToneAmplitude(samples, sampleRate, frequency);
        if (amplitude > bestAmplitude)
        {
            bestAmplitude = amplitude;
            best = frequency;
        }
    }
    return best;
}

long ToneOnset(const WavSound& sound, int channel, double frequency, double threshold)
{
    // Windows of 1024 frames moved by 64: the tone is found once it fills about half of one.
    const size_t block = 1024;
    const size_t hop = 64;
    for (size_t first = 0; first + block <= sound.FrameCount(); first += hop)
        if (ToneAmplitude(sound.Channel(channel, first, block), sound.frequency, frequency) >= threshold)
            return static_cast<long>(first + block / 2);
    return -1;
}
