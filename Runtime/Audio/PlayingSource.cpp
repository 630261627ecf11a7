/*
 * Wraps one OpenAL source playing an AudioClip in one of three ways: a whole buffer, a Vorbis
 * stream decoded into a small queue of buffers, or a download. Vorbis sources join a global set
 * that a background thread walks every kStreamingInterval, refilling processed buffers; Setup,
 * Cleanup, seek and tell take the same mutex. The thread exists only after the first Vorbis setup,
 * and SetPauseStreaming starts it or waits for it to exit. Owners poll CleanupIfStopped to free
 * finished sources or restart a stream that ran dry.
 */
#include "Runtime/Audio/PlayingSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Mutex.h"
#include "Runtime/Utilities/Thread.h"

#include <algorithm>
#include <set>

namespace
{
// Guards the set of streams, every decoder and every stream buffer.
Mutex gStreamingMutex;
// Entered in Setup and left in Cleanup, both under the lock.
std::set<PlayingSource*> gPlayingStreams;
Thread gStreamingThread;
// Starts true, so no thread runs until SetPauseStreaming(false).
std::atomic<bool> gShouldPause{true};
// Until the first Vorbis setup, SetPauseStreaming only records the request.
bool gNeedsStreamingThread = false;

struct StreamingLock
{
    StreamingLock() { gStreamingMutex.Lock(); }
    ~StreamingLock() { gStreamingMutex.Unlock(); }
    StreamingLock(const StreamingLock&) = delete;
    StreamingLock& operator=(const StreamingLock&) = delete;
};

// Returns AL_INITIAL when the query writes nothing.
ALint SourceState(ALuint source)
{
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
} // namespace

// The decoder is torn down under the lock so that the thread is not reading it at the same time.
PlayingSource::~PlayingSource()
{
    m_DownloadReader.reset();
    StreamingLock lock;
    m_Stream.Cleanup();
}

// Returns false, with no live source, for a null clip, a failed source, a missing buffer or a
// stream that will not open. A buffer clip is finished at once, so its first AL_STOPPED means
// done.
bool PlayingSource::Setup(AudioClip* clip, bool loop)
{
    m_Loop = loop;
    if (clip == nullptr)
        return false;
    m_Clip = clip;
    alGenSources(1, &m_Source);
    if (m_Source == 0)
        return false;
    m_StreamType = clip->GetStreamType();
    if (m_StreamType == kStreamTypeBuffer)
    {
        m_Finished = true;
        const ALuint buffer = clip->GetBufferID();
        if (buffer == 0)
        {
            Cleanup();
            return false;
        }
        alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(buffer));
        return true;
    }
    if (m_StreamType == kStreamTypeVorbis)
    {
        if (!gNeedsStreamingThread)
        {
            gNeedsStreamingThread = true;
            SetPauseStreaming(gShouldPause);
        }
        StreamingLock lock;
        gPlayingStreams.insert(this);
        m_Finished = false;
        if (!m_Stream.Init(clip->GetData(), clip->GetSize()))
        {
            Cleanup();
            clip->ReportCannotPlay();
            return false;
        }
        alGenBuffers(kStreamBufferCount, m_StreamBuffers);
        // Buffers that got no data are deleted and zeroed so that Cleanup skips them; a clip that
        // fills only two buffers queues two.
        int filled = 0;
        while (filled < kStreamBufferCount && StreamIntoBuffer(m_StreamBuffers[filled]))
            ++filled;
        for (int i = filled; i < kStreamBufferCount; ++i)
        {
            if (m_StreamBuffers[i] != 0)
                alDeleteBuffers(1, &m_StreamBuffers[i]);
            m_StreamBuffers[i] = 0;
        }
        if (filled > 0)
            alSourceQueueBuffers(m_Source, filled, m_StreamBuffers);
        return true;
    }
    m_Finished = false;
    if (clip->GetDownload() != nullptr)
        m_DownloadReader = std::make_unique<DownloadReader>();
    return true;
}

void PlayingSource::Play()
{
    if (m_Source != 0)
        alSourcePlay(m_Source);
}

void PlayingSource::Pause()
{
    if (m_Source != 0)
        alSourcePause(m_Source);
}

void PlayingSource::Stop()
{
    if (m_Source != 0)
        Cleanup();
}

bool PlayingSource::IsPlaying()
{
    const ALint state = SourceState(m_Source);
    // A stream waiting for data counts as playing.
    return state == AL_PLAYING || (state == AL_STOPPED && !m_Finished);
}

void PlayingSource::SetLooping(bool loop)
{
    m_Loop = loop;
    // Streams loop by rewinding their decoder.
    if (m_Source != 0 && m_StreamType == kStreamTypeBuffer)
        alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void PlayingSource::StreamTimeSeek(float seconds)
{
    StreamingLock lock;
    m_Stream.SetTimePosition(seconds);
}

float PlayingSource::StreamTimeTell()
{
    StreamingLock lock;
    return static_cast<float>(m_Stream.GetTimePosition());
}

// Returns true only when it freed the source. A source still AL_INITIAL whose clip has since
// changed stream type is treated as stopped.
bool PlayingSource::CleanupIfStopped()
{
    const ALint state = SourceState(m_Source);
    if (state != AL_STOPPED)
    {
        // A clip whose way of playing changed since the set-up never starts.
        AudioClip* clip = state == AL_INITIAL ? static_cast<AudioClip*>(m_Clip) : nullptr;
        if (clip == nullptr || clip->GetStreamType() == m_StreamType)
            return false;
    }
    if (m_Finished)
    {
        Cleanup();
        return true;
    }
    if (m_StreamType == kStreamTypeVorbis)
    {
        // The stream ran dry before the thread refilled it.
        printf_console("Relaunching Vorbis sound\n");
        alSourcePlay(m_Source);
    }
    return false;
}

// The lock is taken before the check, so the thread cannot refill a source being deleted. For
// downloads, the buffers still queued, at most kStreamBufferCount, are unqueued before the source
// is deleted and freed after.
void PlayingSource::Cleanup()
{
    StreamingLock lock;
    if (m_Source == 0)
        return;
    alSourceStop(m_Source);
    ALuint unqueued[kStreamBufferCount] = {0, 0, 0};
    ALint queued = 0;
    if (m_StreamType == kStreamTypeDownload)
    {
        alGetSourcei(m_Source, AL_BUFFERS_QUEUED, &queued);
        queued = std::clamp(queued, 0, kStreamBufferCount);
        if (queued > 0)
            alSourceUnqueueBuffers(m_Source, queued, unqueued);
    }
    alDeleteSources(1, &m_Source);
    m_Source = 0;
    if (m_StreamType == kStreamTypeVorbis)
    {
        gPlayingStreams.erase(this);
        m_Stream.Cleanup();
        for (ALuint& buffer : m_StreamBuffers)
        {
            if (buffer != 0)
                alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }
    if (m_StreamType == kStreamTypeDownload && queued > 0)
        alDeleteBuffers(queued, unqueued);
}

// Fills one block. A read error ends the stream. At the end of the data, a looping stream rewinds
// once per block; otherwise a partial block is uploaded. Returns false only when nothing was read.
bool PlayingSource::StreamIntoBuffer(ALuint buffer)
{
    char block[kStreamBlockBytes];
    int size = 0;
    bool rewound = false;
    while (size < kStreamBlockBytes)
    {
        int bitstream = 0;
        const int read = m_Stream.Read(block + size, kStreamBlockBytes - size, bitstream);
        if (read < 0)
        {
            m_Finished = true;
            return false;
        }
        if (read > 0)
        {
            size += read;
            continue;
        }
        if (m_Loop && !rewound)
        {
            m_Stream.Rewind();
            rewound = true;
            continue;
        }
        // A looping stream with nothing after its rewind has no sound at all: it ends too.
        if (size == 0)
        {
            m_Finished = true;
            return false;
        }
        break;
    }
    alBufferData(buffer, m_Stream.GetFormat(), block, size, m_Stream.GetFrequency());
    return true;
}

// A buffer that received nothing stays unqueued, so the queue shrinks as the stream ends.
void PlayingSource::UpdateStream()
{
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        if (buffer == 0)
            break;
        if (StreamIntoBuffer(buffer))
            alSourceQueueBuffers(m_Source, 1, &buffer);
    }
}

void* PlayingSource::UpdateStreams(void*)
{
    // The quit request comes from the thread object's own destruction at exit.
    while (!gShouldPause && !gStreamingThread.IsQuitSignaled())
    {
        {
            StreamingLock lock;
            for (PlayingSource* stream : gPlayingStreams)
                stream->UpdateStream();
        }
        Thread::Sleep(kStreamingInterval);
    }
    return nullptr;
}

// gShouldPause is set before waiting, so the loop exits at its next check, within one interval.
void PlayingSource::SetPauseStreaming(bool pause)
{
    gShouldPause = pause;
    if (!gNeedsStreamingThread)
        return;
    if (pause && gStreamingThread.IsRunning())
        gStreamingThread.WaitForExit();
    else if (!pause && !gStreamingThread.IsRunning())
        gStreamingThread.Run(&PlayingSource::UpdateStreams, nullptr);
}

bool PlayingSource::IsStreamingThreadRunning()
{
    return gStreamingThread.IsRunning();
}
