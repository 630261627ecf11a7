/*
 * Expands an "audio data" field that names a sound file into the clip's sample bytes.
 * ExpandAudioFile reads the file and tells WAV from Ogg by its magic bytes. ReadWav or
 * ReadOggVorbis then checks the sound and fills a Sound, moving the file's bytes into it. The
 * format, frequency, size and length fields are then checked against the sound, or added when left
 * out. Samples are swapped for big-endian targets, and the named file is replaced by the byte
 * block.
 */
#include "Tools/Pack/AudioFile.h"

#include "Runtime/Audio/AudioClip.h"
#include "Tools/Pack/FileFields.h"

#include <vorbis/vorbisfile.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// What a clip stores of a sound file.
struct Sound
{
    int format = 0; // the clip's format: 1 mono 8, 2 mono 16, 3 stereo 8, 4 stereo 16, 5 Ogg Vorbis
    int64_t frequency = 0;
    double length = 0; // seconds
    std::vector<uint8_t> data;
};

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    // Builds the value from the highest byte down, so bytes 0x10 0x27 give 0x2710 = 10000. The
    // caller keeps at + count within bytes.
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

std::string UnplayableRate(int64_t rate)
{
    return "its sample rate is " + std::to_string(rate) + " Hz; a clip plays " + std::to_string(kMinPlayableFrequency) +
           " to " + std::to_string(kMaxPlayableFrequency);
}

bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const char* text)
{
    const size_t length = std::strlen(text);
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, text, length) == 0;
}

// The PCM samples of a RIFF WAVE file, taken out of its bytes; the reason when it holds none a clip can play.
bool ReadWav(std::vector<uint8_t>& bytes, Sound* sound, std::string* reason)
{
    int channels = 0, bits = 0, encoding = 0;
    uint32_t rate = 0;
    bool formatSeen = false;
    // Chunks start after the 12-byte header of "RIFF", the size, and "WAVE"; a chunk header is 8
    // bytes.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const uint32_t size = LittleEndian(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Compared against the bytes left, so a huge size cannot overflow body + size.
        if (size > bytes.size() - body)
        {
            *reason = "its chunk \"" + std::string(bytes.begin() + static_cast<ptrdiff_t>(at),
                                                    bytes.begin() + static_cast<ptrdiff_t>(at + 4)) + "\" is cut";
            return false;
        }
        // encoding, channels, rate and bits sit at offsets 0, 2, 4 and 14 of the fmt body. A later
        // fmt chunk replaces an earlier one.
        if (StartsWith(bytes, at, "fmt ") && size >= 16)
        {
            encoding = static_cast<int>(LittleEndian(bytes, body, 2));
            channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
            rate = LittleEndian(bytes, body + 4, 4);
            bits = static_cast<int>(LittleEndian(bytes, body + 14, 2));
            formatSeen = true;
        }
        else if (StartsWith(bytes, at, "data"))
        {
            if (!formatSeen)
                *reason = "it has no \"fmt \" chunk before its samples";
            else if (encoding != 1)
                *reason = "its samples are not PCM (encoding " + std::to_string(encoding) + ")";
            else if (channels != 1 && channels != 2)
                *reason = "it has " + std::to_string(channels) + " channels; a clip holds 1 or 2";
            else if (bits != 8 && bits != 16)
                *reason = "its samples have " + std::to_string(bits) + " bits; a clip holds 8 or 16";
            else if (!IsPlayableFrequency(rate))
                *reason = UnplayableRate(rate);
            else if (size % static_cast<uint32_t>(channels * bits / 8) != 0)
                *reason = "its sample data ends inside a sample frame";
            if (!reason->empty())
                return false;
            // Matches the format list on Sound: for example, stereo 16-bit gives 3 + 1 = 4.
            sound->format = (channels == 2 ? 3 : 1) + (bits == 16 ? 1 : 0);
            sound->frequency = rate;
            // Frames divided by rate. For example, 88200 bytes of stereo 16-bit at 22050 Hz give
            // 22050 frames, which is 1 second.
            sound->length = static_cast<double>(size / static_cast<uint32_t>(channels * bits / 8)) / rate;
            // Leaves only the data chunk's bytes, dropping the header and any chunks after it. The
            // vector is then moved into the sound, so bytes is empty after success.
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(body));
            bytes.resize(size);
            sound->data = std::move(bytes);
            return true;
        }
        // Chunks with an odd size are followed by one pad byte, which is skipped.
        at = body + size + (size & 1);
    }
    *reason = "it has no \"data\" chunk";
    return false;
}

// Reads from a file held in memory for the Vorbis decoder.
struct MemoryStream
{
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

// Behaves like fread: it copies up to size * count bytes and returns whole items. With size 4,
// count 3 and 10 bytes left, it copies 10 bytes and returns 2.
size_t ReadMemory(void* into, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    const size_t wanted = size * count;
    const size_t left = stream->bytes->size() - stream->position;
    const size_t taken = wanted < left ? wanted : left;
    std::memcpy(into, stream->bytes->data() + stream->position, taken);
    stream->position += taken;
    return size == 0 ? 0 : taken / size;
}

// A target before the start or past the end returns -1 and leaves the position unchanged.
int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<MemoryStream*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(stream->position)
                                                  : static_cast<ogg_int64_t>(stream->bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->bytes->size()))
        return -1;
    stream->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

// Why a later link of a chained stream cannot follow the first: the decoder plays every link at the
// first one's rate and channel count. Empty when they all agree.
std::string LinkProblem(OggVorbis_File& file)
{
    const vorbis_info* first = ov_info(&file, 0);
    const long links = ov_streams(&file);
    // Link numbers count from 0 here; the message counts from 1, so the second link is called link
    // 2.
    for (long link = 1; link < links; ++link)
    {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        if (info != nullptr && info->rate == first->rate && info->channels == first->channels)
            continue;
        const auto shape = [](const vorbis_info* of) {
            return of == nullptr ? std::string("none")
                                 : std::to_string(of->rate) + " Hz and " + std::to_string(of->channels) + " channels";
        };
        return "its link " + std::to_string(link + 1) + " has " + shape(info) + ", the first " + shape(first) +
               "; every link of a clip has the first one's";
    }
    return {};
}

// An Ogg Vorbis stream, stored whole (taken out of bytes); its rate, channels and length from its
// headers and pages.
bool ReadOggVorbis(std::vector<uint8_t>& bytes, Sound* sound, std::string* reason)
{
    MemoryStream stream{&bytes};
    // No close callback is given, since the bytes belong to the caller.
    const ov_callbacks callbacks = {&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
    {
        *reason = "it is not a readable Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, 0);
    // Total frames across all links; zero or fewer is refused.
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2)
        *reason = "it has " + std::to_string(info != nullptr ? info->channels : 0) + " channels; a clip holds 1 or 2";
    else if (!IsPlayableFrequency(info->rate))
        *reason = UnplayableRate(info->rate);
    else if (frames <= 0)
        *reason = "it holds no samples";
    else
        *reason = LinkProblem(file);
    if (reason->empty())
    {
        // Every page must decode: a damaged stream is refused here, not when it plays.
        char buffer[4096];
        int section = 0;
        long read = 1;
        // Decodes the whole stream as 16-bit signed little-endian samples and throws them away.
        // The loop ends at 0 at the end of the stream, or at a negative error code.
        while (read > 0)
            read = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (read < 0)
            *reason = "its data is damaged (the decoder stops with error " + std::to_string(read) + ")";
    }
    if (reason->empty())
    {
        sound->format = kAudioClipVorbis;
        sound->frequency = info->rate;
        sound->length = static_cast<double>(frames) / static_cast<double>(info->rate);
    }
    // The decoder holds a pointer to bytes, so bytes are moved into the sound only after ov_clear.
    ov_clear(&file);
    if (reason->empty())
        sound->data = std::move(bytes);
    return reason->empty();
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", seconds);
    return text;
}

// The length in seconds, taken from the sound when left out. A given one agrees when it is within one
// sample frame of the sound's (or within what a float can tell apart at that length).
bool AgreeOrFillLength(JsonValue& fields, const Sound& sound, const JsonValue& at, std::string* error)
{
    // The Number value is created first, then its text is replaced with the length written by
    // Seconds.
    const JsonValue* given = fields.Find("m_Length");
    if (given == nullptr)
    {
        JsonValue length = Number(0, at);
        length.text = Seconds(sound.length);
        fields.members.emplace_back("m_Length", length);
        return true;
    }
    // For example, at 44100 Hz and 10 seconds the tolerance is about 2.27e-5 + 1.19e-6 ≈ 2.39e-5
    // seconds.
    const double tolerance = 1.0 / static_cast<double>(sound.frequency) +
                             sound.length * std::numeric_limits<float>::epsilon();
    double seconds = 0;
    const char* end = given->text.data() + given->text.size();
    // The value must be a JSON number, and from_chars must consume its whole text; otherwise it
    // disagrees.
    if (given->kind == JsonValue::Kind::Number && std::from_chars(given->text.data(), end, seconds).ptr == end &&
        std::fabs(seconds - sound.length) <= tolerance)
        return true;
    *error = "field m_Length: " + given->text + " disagrees with the sound's length " + Seconds(sound.length) +
             " seconds" + At(*given);
    return false;
}
} // namespace

bool ExpandAudioFile(JsonValue& fields, const std::filesystem::path& folder, const std::filesystem::path& builtFolder,
                     bool bigEndian, std::string* error)
{
    const JsonValue* named = nullptr;
    if (!FindNamedFile(fields, "audio data", "audioFile", &named, error))
        return false;
    // A fields object that names no file needs no expansion.
    if (named == nullptr)
        return true;
    // Copied, because adding members to fields below may move the member the pointer refers to.
    const JsonValue name = *named;
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
    if (!ResolveNamedFile(name, "audio data", "audioFile", folder, builtFolder, &path, error))
        return false;
    if (!ReadNamedFile(path, name.text, &bytes, error))
    {
        *error = "field audio data: " + *error + At(name);
        return false;
    }
    Sound sound;
    std::string reason;
    // A WAV file needs "RIFF" at offset 0 and "WAVE" at offset 8; an Ogg file needs "OggS" at
    // offset 0.
    const bool wav = StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE");
    if (!wav && !StartsWith(bytes, 0, "OggS"))
        reason = "it is neither an Ogg Vorbis nor a WAV file";
    else if (wav ? !ReadWav(bytes, &sound, &reason) : !ReadOggVorbis(bytes, &sound, &reason))
        reason = (reason.empty() ? "it cannot be read" : reason);
    if (!reason.empty())
    {
        *error = "field audio data: cannot take '" + name.text + "': " + reason + At(name);
        return false;
    }
    // Each given field must agree with the sound, and missing ones are added. m_Size is the stored
    // byte count: the data chunk for WAV, or the whole file for Ogg.
    if (!AgreeOrFill(fields, "m_Format", sound.format, "sound", "format", name, error) ||
        !AgreeOrFill(fields, "m_Frequency", sound.frequency, "sound", "frequency", name, error) ||
        !AgreeOrFill(fields, "m_Size", static_cast<int64_t>(sound.data.size()), "sound", "byte count", name, error) ||
        !AgreeOrFillLength(fields, sound, name, error))
        return false;
    // Swapping comes after the checks, since it changes byte order but not the byte count.
    if (bigEndian)
        SwapAudioClipSamples(sound.format, sound.data.data(), static_cast<int32_t>(sound.data.size()));
    // Members may have moved as fields were added.
    *fields.Find("audio data") = ByteBlock(sound.data.data(), sound.data.size(), name);
    return true;
}
