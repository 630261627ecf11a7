#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class WWW;

// Clip formats: 0 none, 1 to 4 PCM (mono 8, mono 16, stereo 8, stereo 16 bit), 5 Ogg Vorbis.
constexpr int kAudioClipFormatCount = 6;
constexpr int kAudioClipVorbis = 5;
// Sample rates a clip plays at: the audio library resamples each source by its rate over the device's in
// 1/4096 steps, at most 255 device samples a step, which plays these exactly at every pitch a source takes.
constexpr int64_t kMinPlayableFrequency = 1000;
constexpr int64_t kMaxPlayableFrequency = 384000;
constexpr bool IsPlayableFrequency(int64_t frequency)
{
    return frequency >= kMinPlayableFrequency && frequency <= kMaxPlayableFrequency;
}
// OpenAL buffer formats by clip format; the Vorbis entry is filled only where OpenAL decodes Vorbis.
extern ALenum kFormat[kAudioClipFormatCount];
// Called once by the audio manager's constructor.
void InitOpenALFormats();

// How a playing source plays a clip.
enum AudioStreamType
{
    kStreamTypeBuffer = 0,
    kStreamTypeVorbis = 1,
    kStreamTypeDownload = 2,
};

// The sound asset: sample data in one of the clip formats, uploaded into one OpenAL buffer, or
// streamed through the decoder, or bound to a download.
class AudioClip : public TransferRedirects<AudioClip, NamedObject>
{
public:
    using Super = NamedObject;

    explicit AudioClip(ObjectCreationMode mode, WWW* download = nullptr);
    ~AudioClip() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetStreamType() const;
    // The clip's buffer, made on first use; 0 when the clip has nothing OpenAL can play.
    ALuint GetBufferID();
    bool SetAudioBufferData();
    void SetData(int format, int frequency, int size, float length, const void* data);
    // False, leaving the clip as it is, when the bytes are no Ogg Vorbis stream.
    bool SetOggVorbis(const void* data, int size);
    bool ReadyToPlay() const;
    // Why the clip cannot play, in words for a log line; empty when it can (or plays from a download).
    std::string FindPlayProblem() const;
    // Logs the clip's name and why it cannot play, once per clip; fallback names a failure found on decoding.
    void ReportCannotPlay(const char* fallback = nullptr);

    int GetFormat() const { return m_Format; }
    int GetSize() const { return m_Size; }
    int GetFrequency() const { return m_Frequency; }
    float GetLength() const { return m_Length; }
    const uint8_t* GetData() const { return m_Data.get(); }
    bool GetDecompressOnLoad() const { return m_DecompressOnLoad; }
    void SetDecompressOnLoad(bool decompress) { m_DecompressOnLoad = decompress; }
    WWW* GetDownload() const { return m_Download; }

    static int GetClassIDStatic() { return 83; }
    static const char* GetTypeString() { return "AudioClip"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    bool IsDecodedVorbis() const { return m_Format == kAudioClipVorbis && m_DecompressOnLoad; }
    // The stored byte count rules over m_Size, which a damaged file may contradict.
    void ReadSampleData(int32_t byteCount, int32_t position, auto& transfer);
    template <class TransferFunction>
    void TransferFrequency(TransferFunction& transfer);

    int32_t m_Format = 0;
    int32_t m_Size = 0;
    int32_t m_Frequency = 0;
    float m_Length = 0.0f;
    ALuint m_Buffer = 0;
    std::unique_ptr<uint8_t[]> m_Data;
    bool m_DecompressOnLoad = false;
    bool m_DownloadBound = false;
    WWW* m_Download = nullptr;
    int m_StreamLengthEstimate = -1;
    bool m_CannotPlayReported = false;
};

// Logs a stored data block that disagrees with the clip's size, and a stored format outside 0..5.
void ReportAudioClipSizeMismatch(const AudioClip& clip, int32_t storedSize, int32_t blockSize);
void SwapAudioClipSamples(int format, uint8_t* data, int32_t size);

template <class TransferFunction>
void AudioClip::TransferFrequency(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsCurrentVersion())
        {
            transfer.TransferWithTypeString(m_Frequency, "m_Freq", "int", 16);
            return;
        }
    }
    transfer.TransferWithTypeString(m_Frequency, "m_Frequency", "int", 16);
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(m_Format, "m_Format", "SInt32", 16);
    transfer.TransferWithTypeString(m_Length, "m_Length", "float", 16);
    TransferFrequency(transfer);
    transfer.TransferWithTypeString(m_Size, "m_Size", "int", 16);
    transfer.TransferWithTypeString(m_DecompressOnLoad, "m_DecompressOnLoad", "bool", 16);
    transfer.Align();
    int32_t byteCount = m_Data != nullptr ? m_Size : 0;
    int32_t position = 0;
    transfer.TransferTypeless(&byteCount, &position, "audio data", 1);
    if constexpr (TransferFunction::IsReading())
        ReadSampleData(byteCount, position, transfer);
    else
        transfer.TransferTypelessData(position, 0, byteCount, m_Data.get());
}

void AudioClip::ReadSampleData(int32_t byteCount, int32_t position, auto& transfer)
{
    m_Data.reset();
    if (byteCount != m_Size)
    {
        ReportAudioClipSizeMismatch(*this, m_Size, byteCount);
        m_Size = byteCount;
    }
    if (byteCount <= 0)
    {
        m_Size = 0;
        return;
    }
    m_Data = std::make_unique<uint8_t[]>(static_cast<size_t>(byteCount));
    transfer.TransferTypelessData(position, 0, byteCount, m_Data.get());
    if (transfer.ConvertEndianess())
        SwapAudioClipSamples(m_Format, m_Data.get(), byteCount);
}

void ForceInclude_AudioClip();
