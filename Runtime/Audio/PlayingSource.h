#pragma once

#include "Runtime/Audio/VorbisStream.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <AL/al.h>

#include <atomic>
#include <memory>

class AudioClip;

// One OpenAL source playing one clip: from the clip's buffer, streamed through three queued buffers
// that the streaming thread refills from the decoder, or bound to a download.
class PlayingSource
{
public:
    // Bytes decoded into each stream buffer per refill, and the streaming thread's pause between passes.
    static constexpr int kStreamBlockBytes = 16384;
    static constexpr int kStreamBufferCount = 3;
    static constexpr double kStreamingInterval = 4096.0 / 44100.0;

    PlayingSource() = default;
    // Releases no OpenAL object: owners call Stop first.
    ~PlayingSource();
    PlayingSource(const PlayingSource&) = delete;
    PlayingSource& operator=(const PlayingSource&) = delete;

    bool Setup(AudioClip* clip, bool loop);
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying();
    void SetLooping(bool loop);
    bool IsStream() const { return m_StreamType != 0; }
    void StreamTimeSeek(float seconds);
    float StreamTimeTell();
    bool CleanupIfStopped();
    void Cleanup();

    ALuint GetSource() const { return m_Source; }
    int GetStreamType() const { return m_StreamType; }
    bool IsFinished() const { return m_Finished.load(); }

    // Starts or stops the streaming thread; it exists only once a streamed source was set up.
    static void SetPauseStreaming(bool pause);
    static bool IsStreamingThreadRunning();
    static void* UpdateStreams(void* userData);

private:
    // Called with the streaming lock held.
    void UpdateStream();
    bool StreamIntoBuffer(ALuint buffer);

    ALuint m_Source = 0;
    PPtr<AudioClip> m_Clip;
    ALuint m_StreamBuffers[kStreamBufferCount] = {0, 0, 0};
    VorbisStream m_Stream;
    int m_StreamType = 0;
    bool m_Loop = false;
    // Written by the streaming thread, read by the main thread.
    std::atomic<bool> m_Finished{false};
    // What a download-bound source reads; it carries no state.
    struct DownloadReader
    {
    };
    std::unique_ptr<DownloadReader> m_DownloadReader;
};
