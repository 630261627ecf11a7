// tavik_tonebuild FILE FREQUENCY SECONDS: a mono sine tone at 22050 Hz, written as a 16-bit PCM WAV file
// when FILE ends in ".wav", as an Ogg Vorbis file when it ends in ".ogg".

#include "Tools/ToneBuild/OggVorbisEncoder.h"
#include "Tools/ToneBuild/WavWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
constexpr int kSampleRate = 22050;

int Usage(FILE* to, int status)
{
    std::fprintf(to, "usage: tavik_tonebuild FILE.wav|FILE.ogg FREQUENCY SECONDS\n"
                     "  writes a mono sine tone at %d Hz: 16-bit PCM WAV or Ogg Vorbis, by the file's ending\n",
                 kSampleRate);
    return status;
}

// A positive number, or 0 when the text is none.
double Positive(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0 && value < 1e6 ? value : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Usage(stdout, 0);
    if (argc != 4)
        return Usage(stderr, 2);
    const std::string path = argv[1];
    const double frequency = Positive(argv[2]);
    const double seconds = Positive(argv[3]);
    const bool wav = path.ends_with(".wav");
    if ((!wav && !path.ends_with(".ogg")) || frequency == 0 || seconds == 0 || seconds > 3600)
        return Usage(stderr, 2);
    const std::vector<uint8_t> bytes =
        wav ? ToneWav(frequency, seconds, 1, 16, kSampleRate) : EncodeOggTone(frequency, seconds, 1, kSampleRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "tavik_tonebuild: cannot write '%s'\n", path.c_str());
        return 1;
    }
    return 0;
}
