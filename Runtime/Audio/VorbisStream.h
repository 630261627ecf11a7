#pragma once

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One decoder of an Ogg Vorbis block into interleaved 16-bit PCM: libvorbisfile's in the player,
// scripted ones in tests.
class VorbisDecoder
{
public:
    virtual ~VorbisDecoder() = default;
    // Reads the stream's headers; false when the bytes are no Vorbis stream.
    virtual bool Open(const uint8_t* data, size_t size) = 0;
    // Up to byteCount bytes of PCM; 0 at the end of the stream, negative on a damaged stream.
    virtual int Read(void* destination, int byteCount) = 0;
    virtual void Rewind() = 0;
    virtual double GetTimePosition() = 0;
    virtual void SetTimePosition(double seconds) = 0;
    virtual int GetChannels() const = 0;
    // As the headers store it: an unsigned 32-bit rate.
    virtual int64_t GetFrequency() const = 0;
    // Frames of the whole stream as its headers give them; negative when unknown.
    virtual int64_t GetFrameCount() = 0;
    // Whether every link of a chained stream has the first one's rate and channel count (each is played
    // at the first one's).
    virtual bool LinksAgree() = 0;
};

using VorbisDecoderFactory = std::unique_ptr<VorbisDecoder> (*)();
// Tests put a scripted decoder in place; null restores libvorbisfile's.
void SetVorbisDecoderFactory(VorbisDecoderFactory factory);
std::unique_ptr<VorbisDecoder> MakeVorbisDecoder();

// The decoder state of one streamed clip, with the OpenAL format and frequency of its PCM.
class VorbisStream
{
public:
    bool Init(const void* data, int size);
    int Read(void* destination, int byteCount, int& bitstream);
    void Rewind();
    double GetTimePosition();
    void SetTimePosition(double seconds);
    void Cleanup();

    ALenum GetFormat() const { return m_Format; }
    int GetFrequency() const { return m_Frequency; }

    // A whole block decoded at once into PCM.
    static bool Decompress(const void* data, int size, std::vector<uint8_t>& pcm, ALenum& format, int& frequency);
    static bool CalculateLengthAndFrequency(const void* data, int size, float& length, int& frequency);
    // Why the block cannot be played, in words for a log line; empty when it can.
    static std::string FindProblem(const void* data, int size);

private:
    std::unique_ptr<VorbisDecoder> m_Decoder;
    ALenum m_Format = 0;
    int m_Frequency = 0;
};
