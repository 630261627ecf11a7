/*
 * Implements the audio clip, which holds sample bytes in one of six formats. It checks whether
 * those bytes can play and logs the first reason only once. It uploads them into a single OpenAL
 * buffer, which GetBufferID creates lazily. A Vorbis clip is decoded to PCM when
 * m_DecompressOnLoad is set, uploaded as Vorbis when OpenAL has the extension, or otherwise
 * streamed. A clip bound to a download makes no buffer. GetStreamType decides whether loading
 * creates the buffer, and SetData replaces the bytes and refreshes any buffer that already exists.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/VorbisStream.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Utilities/EndianSwap.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <vector>

template class TransferRedirects<AudioClip, NamedObject>;

// Format 0 maps to 0, and so does Vorbis until InitOpenALFormats finds the extension. GetBufferID
// treats a 0 entry as a format with no buffer.
ALenum kFormat[kAudioClipFormatCount] = {0, AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, 0};

void InitOpenALFormats()
{
    // Filling this entry changes GetStreamType, so an undecoded Vorbis clip uploads to a buffer
    // instead of streaming.
    if (alIsExtensionPresent("AL_EXT_vorbis"))
        kFormat[kAudioClipVorbis] = alGetEnumValue("AL_FORMAT_VORBIS_EXT");
}

void ReportAudioClipSizeMismatch(const AudioClip& clip, int32_t storedSize, int32_t blockSize)
{
    ErrorStringObject(Format("Audio clip '%s' stores a size of %d bytes but a data block of %d bytes; the block is kept",
                             clip.GetName().c_str(), storedSize, blockSize),
                      &clip);
}

// Swaps size / 2 two-byte units, so an odd trailing byte keeps its stored order.
void SwapAudioClipSamples(int format, uint8_t* data, int32_t size)
{
    // Only 16-bit PCM has a byte order; 8-bit samples and Vorbis bytes stay as stored.
    if (format == 2 || format == 4)
        SwapEndianArray(data, 2, size / 2);
}

AudioClip::AudioClip(ObjectCreationMode mode, WWW* download) : TransferRedirects(mode), m_Download(download)
{
    if (m_Download != nullptr)
    {
        // The clip holds a reference on the download until destruction. m_DownloadBound makes the
        // clip play from the download instead of from stored bytes.
        m_Download->Retain();
        m_DownloadBound = true;
    }
}

AudioClip::~AudioClip()
{
    if (m_Buffer != 0)
        alDeleteBuffers(1, &m_Buffer);
    if (m_Download != nullptr)
        m_Download->Release();
}

int AudioClip::GetClassID() const
{
    return GetClassIDStatic();
}

void AudioClip::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Format < 0 || m_Format >= kAudioClipFormatCount)
    {
        const std::string reason = Format("its format %d is unknown", m_Format);
        // The reason is built while m_Format still holds the bad number. After the reset, the clip
        // counts as having no format.
        m_Format = 0;
        ReportCannotPlay(reason.c_str());
    }
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    if (!m_DownloadBound && GetStreamType() != kStreamTypeVorbis)
        GetBufferID();
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Streamed clips make no buffer: their data is checked here; the others when their buffer is made.
    if (GetStreamType() == kStreamTypeVorbis)
        ReportCannotPlay();
    // When the mode has its 2 bit set, no buffer is made here. GetBufferID makes it on first use
    // instead.
    if ((mode & 2) == 0 && !m_DownloadBound && GetStreamType() != kStreamTypeVorbis)
        GetBufferID();
}

std::string AudioClip::FindPlayProblem() const
{
    // Bytes of one sample frame by PCM format.
    static constexpr int kFrameBytes[kAudioClipVorbis] = {0, 1, 2, 2, 4};
    if (m_DownloadBound)
        return {};
    if (m_Format == kAudioClipVorbis)
        return VorbisStream::FindProblem(m_Data.get(), m_Size);
    // Only PCM formats 1 to 4 pass this check. It also keeps the kFrameBytes index in range.
    if (m_Format <= 0 || m_Format > kAudioClipVorbis)
        return "it has no sample format";
    if (!IsPlayableFrequency(m_Frequency))
        return Format("its frequency is %d; %d to %d Hz can play", m_Frequency, int{kMinPlayableFrequency},
                      int{kMaxPlayableFrequency});
    if (m_Size <= 0 || m_Data == nullptr)
        return "it has no sample data";
    // Example: a stereo 16-bit clip (format 4) of 10 bytes leaves 10 % 4 = 2 and is reported.
    if (m_Size % kFrameBytes[m_Format] != 0)
        return Format("its %d bytes are not a whole number of %d-byte samples", m_Size, kFrameBytes[m_Format]);
    return {};
}

void AudioClip::ReportCannotPlay(const char* fallback)
{
    // Only the first problem per clip is logged. An empty problem leaves the flag clear, so a
    // later failure can still log.
    if (m_CannotPlayReported)
        return;
    std::string problem = fallback != nullptr ? std::string(fallback) : FindPlayProblem();
    if (problem.empty())
        return;
    m_CannotPlayReported = true;
    ErrorStringObject(Format("Audio clip '%s' cannot play: %s", GetName().c_str(), problem.c_str()), this);
}

int AudioClip::GetStreamType() const
{
    if (m_DownloadBound)
        return kStreamTypeDownload;
    if (m_Format == kAudioClipVorbis && !m_DecompressOnLoad && kFormat[kAudioClipVorbis] == 0)
        return kStreamTypeVorbis;
    return kStreamTypeBuffer;
}

ALuint AudioClip::GetBufferID()
{
    if (m_Buffer != 0)
        return m_Buffer;
    // A format outside the table has no buffer, as format 0 has none.
    const bool known = m_Format >= 0 && m_Format < kAudioClipFormatCount && kFormat[m_Format] != 0;
    // Decoded Vorbis gets through even when its table entry is 0, because it uploads as PCM.
    if (!known && !IsDecodedVorbis())
    {
        if (!m_DownloadBound)
            ReportCannotPlay();
        return 0;
    }
    // Other formats are checked now and log once if they cannot play, but the buffer is still
    // created.
    if (!IsDecodedVorbis())
        ReportCannotPlay();
    alGenBuffers(1, &m_Buffer);
    SetAudioBufferData();
    return m_Buffer;
}

bool AudioClip::SetAudioBufferData()
{
    if (IsDecodedVorbis())
    {
        std::vector<uint8_t> pcm;
        ALenum format = 0;
        int frequency = 0;
        if (!VorbisStream::Decompress(m_Data.get(), m_Size, pcm, format, frequency))
        {
            const std::string problem = FindPlayProblem();
            ReportCannotPlay(problem.empty() ? "its Ogg Vorbis data could not be decoded" : problem.c_str());
            return false;
        }
        // Without a buffer, this call only checks that the data decodes.
        if (m_Buffer == 0)
            return true;
        alBufferData(m_Buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size()), frequency);
        return true;
    }
    if (m_Buffer != 0 && m_Format >= 0 && m_Format < kAudioClipFormatCount)
        alBufferData(m_Buffer, kFormat[m_Format], m_Data.get(), m_Size, m_Frequency);
    return true;
}

void AudioClip::SetData(int format, int frequency, int size, float length, const void* data)
{
    m_Format = format;
    m_Frequency = frequency;
    m_Size = size > 0 ? size : 0;
    m_Length = length;
    m_Data.reset();
    if (m_Size > 0)
    {
        m_Data = std::make_unique<uint8_t[]>(static_cast<size_t>(m_Size));
        std::memcpy(m_Data.get(), data, static_cast<size_t>(m_Size));
    }
    // New bytes end any download binding, so the clip buffers from them from now on. An existing
    // buffer receives them at once.
    m_DownloadBound = false;
    SetAudioBufferData();
    SetDirty();
}

bool AudioClip::SetOggVorbis(const void* data, int size)
{
    float length = 0.0f;
    int frequency = 0;
    if (!VorbisStream::CalculateLengthAndFrequency(data, size, length, frequency))
        return false;
    SetData(kAudioClipVorbis, frequency, size, length, data);
    return true;
}

bool AudioClip::ReadyToPlay() const
{
    if (m_Download == nullptr)
        return true;
    if (m_StreamLengthEstimate <= 0)
        return false;
    // The clip is ready once the download's ETA is under 1.1 times the estimate, so an estimate of
    // 10 needs an ETA below 11. The starting estimate of -1 is never ready.
    return m_Download->GetETA() < static_cast<double>(m_StreamLengthEstimate) * 1.1;
}

void AudioClip::RegisterClass()
{
    RegisterClassWithBase<AudioClip>("AudioClip", false);
}

Object* AudioClip::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AudioClip>(mode);
}

void ForceInclude_AudioClip()
{
}

namespace
{
void InitializeAudioClipModule()
{
    RegisterInitializeClassCallback(AudioClip::GetClassIDStatic(), &AudioClip::RegisterClass, nullptr, nullptr);
}

// Constructing this static registers the module initializer. That initializer registers the class
// only, with no initialize or cleanup callbacks.
const ModuleInitializerRegistration gAudioClipModule("AudioClip", &InitializeAudioClipModule);
} // namespace
