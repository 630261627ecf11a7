/*
 * Decodes Ogg Vorbis blocks into interleaved signed 16-bit PCM for OpenAL, either bit by bit
 * through a VorbisStream or all at once. Every entry point goes through OpenDecoder, which gets a
 * decoder from the swappable factory and rejects any block OpenAL cannot play. The default decoder
 * copies the block and feeds libvorbisfile through in-memory read, seek and tell callbacks over
 * that copy. A VorbisStream holds one opened decoder and caches its format and frequency at Init.
 * Its methods do nothing, or return zero, when Init failed or after Cleanup.
 */
#include "Runtime/Audio/VorbisStream.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// libvorbisfile over a private copy of the block: a stream keeps decoding after its clip is gone.
class VorbisFileDecoder final : public VorbisDecoder
{
public:
    // ov_clear runs only after ov_open_callbacks succeeded. On a failed Open, m_File was only
    // zero-initialised and holds nothing to free.
    ~VorbisFileDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
    }

    bool Open(const uint8_t* data, size_t size) override
    {
        // Every callback reads m_Bytes, so the copy must exist before ov_open_callbacks starts
        // reading headers through them.
        m_Bytes.assign(data, data + size);
        // The close callback is null because the vector is freed with the decoder. Giving a seek
        // callback lets libvorbisfile treat the stream as seekable, which ov_pcm_total,
        // ov_pcm_seek and ov_time_seek need.
        const ov_callbacks callbacks = {&ReadBytes, &SeekBytes, nullptr, &TellBytes};
        if (ov_open_callbacks(this, &m_File, nullptr, 0, callbacks) != 0)
            return false;
        m_Open = true;
        // Link -1 means the current link, which right after opening is the first. Channels and
        // rate are cached because GetChannels and GetFrequency are const.
        const vorbis_info* info = ov_info(&m_File, -1);
        m_Channels = info != nullptr ? info->channels : 0;
        m_Frequency = info != nullptr ? static_cast<int64_t>(info->rate) : 0;
        return true;
    }

    int Read(void* destination, int byteCount) override
    {
        int section = 0;
        // The arguments 0, 2 and 1 request little-endian, 2-byte, signed samples. The link number
        // written to section is ignored. The result is bytes decoded, 0 at the end, or a negative
        // error code, matching Read's contract in VorbisDecoder.
        return static_cast<int>(ov_read(&m_File, static_cast<char*>(destination), byteCount, 0, 2, 1, &section));
    }

    void Rewind() override { ov_pcm_seek(&m_File, 0); }
    double GetTimePosition() override { return ov_time_tell(&m_File); }
    void SetTimePosition(double seconds) override { ov_time_seek(&m_File, seconds); }
    int GetChannels() const override { return m_Channels; }
    int64_t GetFrequency() const override { return m_Frequency; }
    // With -1, ov_pcm_total counts the frames of all links. It returns a negative code when it
    // cannot count them, which callers read as unknown.
    int64_t GetFrameCount() override { return ov_pcm_total(&m_File, -1); }
    bool LinksAgree() override
    {
        const vorbis_info* first = ov_info(&m_File, 0);
        // A stream with a single link never enters the loop and agrees. A missing info for any
        // later link counts as disagreement.
        for (long link = 1; link < ov_streams(&m_File); ++link)
        {
            const vorbis_info* info = ov_info(&m_File, static_cast<int>(link));
            if (first == nullptr || info == nullptr || info->rate != first->rate || info->channels != first->channels)
                return false;
        }
        return true;
    }

private:
    // Follows fread's contract by copying whole items only. With 10 bytes left, size 4 and count
    // 5, it copies 2 items (8 bytes) and leaves the trailing 2 bytes for a later call. A size of 0
    // returns early so that left / size never divides by zero.
    static size_t ReadBytes(void* destination, size_t size, size_t count, void* source)
    {
        VorbisFileDecoder& decoder = *static_cast<VorbisFileDecoder*>(source);
        if (size == 0)
            return 0;
        const size_t left = decoder.m_Bytes.size() - decoder.m_Position;
        const size_t items = std::min(count, left / size);
        std::memcpy(destination, decoder.m_Bytes.data() + decoder.m_Position, items * size);
        decoder.m_Position += items * size;
        return items;
    }

    static int SeekBytes(void* source, ogg_int64_t offset, int whence)
    {
        VorbisFileDecoder& decoder = *static_cast<VorbisFileDecoder*>(source);
        const ogg_int64_t size = static_cast<ogg_int64_t>(decoder.m_Bytes.size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<ogg_int64_t>(decoder.m_Position);
        else if (whence == SEEK_END)
            base = size;
        // Targets outside 0..size fail with -1 and leave the position unchanged. For example, with
        // size 100 at position 40, SEEK_CUR with -50 gives -10 and is rejected. Seeking exactly to
        // size is allowed, and later reads there return 0.
        const ogg_int64_t target = base + offset;
        if (target < 0 || target > size)
            return -1;
        decoder.m_Position = static_cast<size_t>(target);
        return 0;
    }

    static long TellBytes(void* source) { return static_cast<long>(static_cast<VorbisFileDecoder*>(source)->m_Position); }

    std::vector<uint8_t> m_Bytes;
    size_t m_Position = 0;
    OggVorbis_File m_File{};
    bool m_Open = false;
    int m_Channels = 0;
    int64_t m_Frequency = 0;
};

std::unique_ptr<VorbisDecoder> MakeVorbisFileDecoder()
{
    return std::make_unique<VorbisFileDecoder>();
}

VorbisDecoderFactory gDecoderFactory = &MakeVorbisFileDecoder;

// OpenAL has 16-bit formats for one and two channels only.
ALenum FormatForChannels(int channels)
{
    // A result of 0 means unplayable; OpenDecoder rejects on it.
    return channels == 1 ? AL_FORMAT_MONO16 : channels == 2 ? AL_FORMAT_STEREO16 : 0;
}

// An opened decoder whose PCM OpenAL can play; null otherwise, with the reason when asked for.
std::unique_ptr<VorbisDecoder> OpenDecoder(const void* data, int size, std::string* problem = nullptr)
{
    std::string reason;
    std::unique_ptr<VorbisDecoder> decoder;
    // The checks run in order and the first failure writes reason. A decoder is made only for
    // non-empty data, and its channel and rate checks run only after Open succeeded.
    if (data == nullptr || size <= 0)
        reason = "it has no Ogg Vorbis data";
    else if (decoder = MakeVorbisDecoder(); !decoder->Open(static_cast<const uint8_t*>(data), static_cast<size_t>(size)))
        reason = Format("its %d bytes are no readable Ogg Vorbis stream", size);
    else if (FormatForChannels(decoder->GetChannels()) == 0)
        reason = Format("its Ogg Vorbis stream has %d channels; 1 or 2 can play", decoder->GetChannels());
    else if (!IsPlayableFrequency(decoder->GetFrequency()))
        reason = Format("its Ogg Vorbis stream has a sample rate of %lld; %d to %d Hz can play",
                        static_cast<long long>(decoder->GetFrequency()), int{kMinPlayableFrequency},
                        int{kMaxPlayableFrequency});
    else if (!decoder->LinksAgree())
        reason = "its chained Ogg Vorbis stream has a link of another rate or channel count than its first";
    // An empty reason means every check passed. On any failure the decoder made here is destroyed
    // on return.
    if (reason.empty())
        return decoder;
    if (problem != nullptr)
        *problem = reason;
    return nullptr;
}
} // namespace

void SetVorbisDecoderFactory(VorbisDecoderFactory factory)
{
    // Passing null restores the libvorbisfile decoder.
    gDecoderFactory = factory != nullptr ? factory : &MakeVorbisFileDecoder;
}

std::unique_ptr<VorbisDecoder> MakeVorbisDecoder()
{
    return gDecoderFactory();
}

bool VorbisStream::Init(const void* data, int size)
{
    // Cleanup runs first, so a failed Init leaves no earlier decoder and reports format 0 and
    // frequency 0.
    Cleanup();
    m_Decoder = OpenDecoder(data, size);
    if (m_Decoder == nullptr)
        return false;
    // This cannot be 0, since OpenDecoder refused channel counts that have no format.
    m_Format = FormatForChannels(m_Decoder->GetChannels());
    m_Frequency = static_cast<int>(m_Decoder->GetFrequency());
    return true;
}

int VorbisStream::Read(void* destination, int byteCount, int&)
{
    // The bitstream out-parameter is left untouched.
    return m_Decoder != nullptr ? m_Decoder->Read(destination, byteCount) : 0;
}

void VorbisStream::Rewind()
{
    if (m_Decoder != nullptr)
        m_Decoder->Rewind();
}

double VorbisStream::GetTimePosition()
{
    return m_Decoder != nullptr ? m_Decoder->GetTimePosition() : 0.0;
}

void VorbisStream::SetTimePosition(double seconds)
{
    if (m_Decoder != nullptr)
        m_Decoder->SetTimePosition(seconds);
}

void VorbisStream::Cleanup()
{
    m_Decoder.reset();
    m_Format = 0;
    m_Frequency = 0;
}

bool VorbisStream::Decompress(const void* data, int size, std::vector<uint8_t>& pcm, ALenum& format, int& frequency)
{
    std::unique_ptr<VorbisDecoder> decoder = OpenDecoder(data, size);
    if (decoder == nullptr)
        return false;
    const int64_t frames = decoder->GetFrameCount();
    // Each frame holds one 2-byte sample per channel. For example, 44100 stereo frames give 44100
    // × 4 = 176400 bytes.
    const int64_t frameBytes = int64_t{decoder->GetChannels()} * 2;
    if (frames < 0)
        return false;
    // Sized from the header: a stored clip may be long, and a header that lies cannot overrun it.
    try
    {
        // Both std::bad_alloc and std::length_error derive from std::exception, so either failure
        // is logged and returns false with pcm emptied.
        pcm.resize(static_cast<size_t>(frames * frameBytes));
    }
    catch (const std::exception&)
    {
        ErrorString(Format("Audio clip could not be decoded: %lld bytes of sound do not fit in memory",
                           static_cast<long long>(frames * frameBytes)));
        pcm.clear();
        return false;
    }
    size_t filled = 0;
    while (filled < pcm.size())
    {
        // Each request is capped at 1 << 20 bytes, so the count fits Read's int however large the
        // buffer is.
        const int wanted = static_cast<int>(std::min<size_t>(pcm.size() - filled, 1 << 20));
        const int read = decoder->Read(pcm.data() + filled, wanted);
        if (read < 0)
            return false;
        // A stream that ends before its header's frame count stops here, and the resize below
        // trims pcm to the bytes actually decoded. For example, a header claiming 1000 stereo
        // frames with only 900 decodable leaves 3600 bytes.
        if (read == 0)
            break;
        filled += static_cast<size_t>(read);
    }
    pcm.resize(filled);
    format = FormatForChannels(decoder->GetChannels());
    frequency = static_cast<int>(decoder->GetFrequency());
    return true;
}

bool VorbisStream::CalculateLengthAndFrequency(const void* data, int size, float& length, int& frequency)
{
    std::unique_ptr<VorbisDecoder> decoder = OpenDecoder(data, size);
    if (decoder == nullptr)
        return false;
    const int64_t frames = decoder->GetFrameCount();
    if (frames < 0)
        return false;
    frequency = static_cast<int>(decoder->GetFrequency());
    // Length is frames divided by rate: 88200 frames at 44100 Hz gives 2.0 seconds.
    length = static_cast<float>(static_cast<double>(frames) / frequency);
    return true;
}

std::string VorbisStream::FindProblem(const void* data, int size)
{
    std::string problem;
    // The decoder OpenDecoder returns for a playable block is discarded at once. Only the reason
    // text is kept.
    OpenDecoder(data, size, &problem);
    return problem;
}
