/*
 * Records the player's sound in memory and writes it out as a WAV file. UseAudioCapture swaps the
 * audio device functions so the audio manager opens an OpenAL loopback device with a stereo 16-bit
 * context at kCaptureFrequency; each RenderAudioCapture then appends one game frame's worth of
 * samples to a single shared buffer, and WriteAudioCapture serialises the whole buffer through a
 * temporary file that is synced and renamed into place. The buffer is only ever appended to here,
 * so each write holds everything rendered so far.
 */
#include "PlatformDependent/Linux/AudioCapture.h"

#include "PlatformDependent/Linux/AudioDevice.h"
#include "PlatformDependent/Linux/DurableWrite.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr int kCaptureFrequency = 44100;
constexpr int kCaptureChannels = 2;

// Shared by the device opener and the renderer: pendingFrames carries the fraction of a frame left
// between calls, and samples holds interleaved left and right values.
struct Capture
{
    ALCdevice* device = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double pendingFrames = 0.0;
    std::vector<int16_t> samples;
};

Capture& GetCapture()
{
    static Capture capture;
    return capture;
}

ALCdevice* OpenCaptureDevice()
{
    // Both loopback entry points are extensions looked up at run time; if either is missing no
    // device is opened and every rendered frame stays silent.
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    Capture& capture = GetCapture();
    capture.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    capture.device = open != nullptr && capture.render != nullptr ? open(nullptr) : nullptr;
    return capture.device;
}

ALCcontext* CreateCaptureContext(ALCdevice* device)
{
    // These attributes must match what the buffer and the WAV header assume: two channels of
    // signed 16-bit samples at kCaptureFrequency.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,            kCaptureFrequency, 0};
    return alcCreateContext(device, attributes);
}

// Appends the low bytes of value, least significant first; for example 44100 with 4 bytes appends
// 0x44, 0xAC, 0x00, 0x00.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
} // namespace

void UseAudioCapture()
{
    GetAudioDeviceFunctions() = AudioDeviceFunctions{&OpenCaptureDevice, &CreateCaptureContext, &alcMakeContextCurrent};
}

void RenderAudioCapture(double seconds)
{
    Capture& capture = GetCapture();
    // A step of 1/60 s adds exactly 735 frames; a step of 0.0001 s adds 4.41, so 4 are rendered
    // and 0.41 waits for the next call, keeping the total in step with the seconds passed.
    capture.pendingFrames += seconds * kCaptureFrequency;
    const double whole = std::floor(capture.pendingFrames);
    capture.pendingFrames -= whole;
    const size_t frames = static_cast<size_t>(whole);
    const size_t start = capture.samples.size();
    // Without a device (it failed to open) the frame is silence.
    capture.samples.resize(start + frames * kCaptureChannels, 0);
    if (capture.device != nullptr && frames > 0)
        capture.render(capture.device, capture.samples.data() + start, static_cast<ALCsizei>(frames));
}

bool WriteAudioCapture(const std::string& path, std::string& error)
{
    const std::vector<int16_t>& samples = GetCapture().samples;
    // The RIFF size adds the 36 header bytes that follow that field; the header is 44 bytes in all
    // before the samples.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    PutLittleEndian(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2); // PCM
    PutLittleEndian(header, kCaptureChannels, 2);
    PutLittleEndian(header, kCaptureFrequency, 4);
    // Byte rate 44100 * 2 * 2 = 176400 per second, then block align 4 bytes per stereo frame, then
    // 16 bits per sample.
    PutLittleEndian(header, kCaptureFrequency * kCaptureChannels * 2, 4);
    PutLittleEndian(header, kCaptureChannels * 2, 2);
    PutLittleEndian(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(header, dataBytes, 4);

    std::vector<uint8_t> data;
    data.reserve(dataBytes);
    // Each sample goes through uint16_t so its two's-complement bits are stored little-endian
    // whatever the host's byte order.
    for (const int16_t sample : samples)
        PutLittleEndian(data, static_cast<uint16_t>(sample), 2);

    const std::string temporary = AudioCaptureTemporaryPath(path);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error = "cannot open '" + temporary + "' for writing: " + std::strerror(errno);
        return false;
    }
    const bool written = WriteWhole(fd, AsText(header)) && WriteWhole(fd, AsText(data)) && fsync(fd) == 0;
    // The write's errno is saved before close can change it; when the write succeeded, the message
    // uses the errno left by close or the rename.
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed || !RenameDurably(temporary, path))
    {
        error = "cannot write '" + path + "': " + std::strerror(written ? errno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string AudioCaptureTemporaryPath(const std::string& path)
{
    return path + ".part";
}
