/*
 * Tests PlayingSource's block streaming with the streaming thread paused. A decoder factory
 * returns ScriptedDecoders, whose reads come from one shared DecoderScript, so each test fixes
 * exactly what Setup's buffer filling sees. The tests then check rewinds, queued OpenAL buffers
 * and the finished flag. The last two tests instead stream a real encoded Ogg tone with the thread
 * refilling, and check the pitch and loudness of the rendered output.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Runtime/Utilities/Thread.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace
{
// What each Read of the scripted decoder returns, in order: a byte count (cut to the request), 0 for
// the end of the stream or a negative error. Once the script is used up every read gives 0.
struct DecoderScript
{
    std::deque<int> reads;
    int rewinds = 0;
};

// A function-local static, so every decoder the factory makes and every test read and write the
// same script; SetUp resets it.
DecoderScript& Script()
{
    static DecoderScript script;
    return script;
}

class ScriptedDecoder final : public VorbisDecoder
{
public:
    bool Open(const uint8_t*, size_t) override { return true; }
    // A positive scripted value fills min(value, byteCount) bytes with a fixed pattern and returns
    // that count, so 100000 against a 16384-byte request gives 16384. A value of 0 or a negative
    // value passes through unchanged.
    int Read(void* destination, int byteCount) override
    {
        if (Script().reads.empty())
            return 0;
        const int result = Script().reads.front();
        Script().reads.pop_front();
        const int count = std::min(result, byteCount);
        if (count > 0)
            std::memset(destination, 0x40, static_cast<size_t>(count));
        return result <= 0 ? result : count;
    }
    // Counted so the tests can check how often the looping path restarted the stream.
    void Rewind() override { ++Script().rewinds; }
    // The fixed value StreamPositionComesFromTheDecoder expects back from StreamTimeTell.
    double GetTimePosition() override { return 0.25; }
    void SetTimePosition(double) override {}
    int GetChannels() const override { return 2; }
    int64_t GetFrequency() const override { return kLoopbackFrequency; }
    int64_t GetFrameCount() override { return 0; }
    bool LinksAgree() override { return true; }
};

std::unique_ptr<VorbisDecoder> MakeScriptedDecoder()
{
    return std::make_unique<ScriptedDecoder>();
}

class PlayingSourceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // The streaming thread stays off: the tests drive the buffers themselves.
        PlayingSource::SetPauseStreaming(true);
        SetVorbisDecoderFactory(&MakeScriptedDecoder);
        // Clears reads and rewinds left over from the previous test.
        Script() = DecoderScript();
        const uint8_t header[4] = {'O', 'g', 'g', 'S'};
        // Gives the fixture's clip Vorbis format and a four-byte body; its actual reads all come
        // from the script.
        m_Clip->SetData(kAudioClipVorbis, kLoopbackFrequency, sizeof header, 1.0f, header);
    }
    // Unsets the factory installed in SetUp, so later tests don't get ScriptedDecoders.
    void TearDown() override { SetVorbisDecoderFactory(nullptr); }

    static ALint Queued(PlayingSource& source)
    {
        ALint queued = 0;
        alGetSourcei(source.GetSource(), AL_BUFFERS_QUEUED, &queued);
        return queued;
    }

    ObjectPtr<AudioClip> m_Clip = MakeObject<AudioClip>();
};

TEST_F(PlayingSourceTest, ALoopingStreamRewindsOnceWhileFillingABlock)
{
    // Block 1: 10000 bytes, the end, a rewind, then the rest of the block.
    Script().reads = {10000, 0, 100000, 100000, 100000};
    PlayingSource source;
    ASSERT_TRUE(source.Setup(m_Clip.get(), true));
    EXPECT_EQ(Script().rewinds, 1);
    // Block 1 is 10000 bytes plus the rest of the block after the rewind; blocks 2 and 3 each take
    // a 100000 read capped at the block size.
    EXPECT_EQ(Queued(source), 3);
    EXPECT_FALSE(source.IsFinished());
    source.Stop();
    // Stop releases the OpenAL source, so its name reads back as 0.
    EXPECT_EQ(source.GetSource(), 0u);
}

TEST_F(PlayingSourceTest, ASecondEndInOneBlockUploadsWhatItHas)
{
    // Block 1 ends twice: 1000 + 2000 bytes. Block 2 finds nothing even after its rewind: the
    // stream finishes instead of queueing empty buffers.
    Script().reads = {1000, 0, 2000, 0};
    PlayingSource source;
    ASSERT_TRUE(source.Setup(m_Clip.get(), true));
    // Block 1's first end rewinds and its second end closes it with 3000 bytes. Block 2 then reads
    // 0 from the spent script and rewinds again: two rewinds, one buffer.
    EXPECT_EQ(Script().rewinds, 2);
    EXPECT_EQ(Queued(source), 1);
    EXPECT_TRUE(source.IsFinished());
    source.Stop();
}

TEST_F(PlayingSourceTest, ANonLoopingStreamUploadsItsPartialLastBlockThenFinishes)
{
    Script().reads = {5000, 0};
    PlayingSource source;
    ASSERT_TRUE(source.Setup(m_Clip.get(), false));
    // A non-looping stream never rewinds; its end marks the stream finished.
    EXPECT_EQ(Script().rewinds, 0);
    EXPECT_EQ(Queued(source), 1);
    EXPECT_TRUE(source.IsFinished());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // The source is still playing its one buffer, so it is not cleaned up yet.
    EXPECT_FALSE(source.CleanupIfStopped());
    // 2000 frames outlast the 1250 frames queued.
    RenderLoopback(2000);
    // 5000 bytes are 1250 stereo frames: OpenAL has stopped it, and it is cleaned up.
    EXPECT_TRUE(source.CleanupIfStopped());
    EXPECT_EQ(source.GetSource(), 0u);
}

TEST_F(PlayingSourceTest, ADecoderErrorEndsTheStreamAndDropsTheBlock)
{
    Script().reads = {16384, 3000, -1};
    PlayingSource source;
    ASSERT_TRUE(source.Setup(m_Clip.get(), false));
    // Block 1 takes the full 16384 bytes; block 2 gets 3000 and then the error, so it is dropped
    // rather than queued.
    EXPECT_EQ(Queued(source), 1);
    EXPECT_TRUE(source.IsFinished());
    source.Stop();
}

TEST_F(PlayingSourceTest, ADryStreamCountsAsPlayingAndIsRelaunched)
{
    Script().reads = {16384, 16384, 16384, 16384};
    PlayingSource source;
    ASSERT_TRUE(source.Setup(m_Clip.get(), false));
    source.Play();
    // Three blocks of 4096 stereo frames play out with no refill.
    RenderLoopback(3 * 4096 + 100);
    ALint state = 0;
    alGetSourcei(source.GetSource(), AL_SOURCE_STATE, &state);
    ASSERT_EQ(state, AL_STOPPED);
    // The stream has not finished, only run dry, so the source still counts as playing;
    // CleanupIfStopped restarts it instead of cleaning it up.
    EXPECT_TRUE(source.IsPlaying());
    std::string output = CaptureStdout([&] { EXPECT_FALSE(source.CleanupIfStopped()); });
    EXPECT_EQ(output, "Relaunching Vorbis sound\n");
    alGetSourcei(source.GetSource(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    source.Stop();
}

TEST_F(PlayingSourceTest, StreamPositionComesFromTheDecoder)
{
    Script().reads = {16384};
    PlayingSource source;
    ASSERT_TRUE(source.Setup(m_Clip.get(), false));
    EXPECT_FLOAT_EQ(source.StreamTimeTell(), 0.25f);
    source.Stop();
}

// Unlike PlayingSourceTest, this fixture leaves the streaming thread unpaused and keeps the real
// decoder.
class RealStreamTest : public AudioTest
{
};

// Renders while the streaming thread refills, at about the pace a device would ask.
std::vector<int16_t> RenderStreamed(PlayingSource& source, int frames, std::string& console)
{
    std::vector<int16_t> all;
    // Renders in 2048-frame steps, sleeping 30 ms between them so the thread has time to refill.
    const int step = 2048;
    for (int done = 0; done < frames; done += step)
    {
        const std::vector<int16_t> part = RenderLoopback(step);
        all.insert(all.end(), part.begin(), part.end());
        // A source that ran dry would print "Relaunching" here; the tests treat that text as a
        // sign the refills fell behind.
        console += CaptureStdout([&] { source.CleanupIfStopped(); });
        Thread::Sleep(0.03);
    }
    return all;
}

TEST_F(RealStreamTest, AnOggToneStreamsAtItsPitch)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440.0, 1.0, 1, 44100);
    ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
    ASSERT_TRUE(clip->SetOggVorbis(ogg.data(), static_cast<int>(ogg.size())));
    PlayingSource source;
    ASSERT_TRUE(source.Setup(clip.get(), false));
    alSourcei(source.GetSource(), AL_SOURCE_RELATIVE, AL_TRUE);
    source.Play();
    std::string console;
    const std::vector<int16_t> rendered = RenderStreamed(source, 44100, console);
    EXPECT_EQ(console.find("Relaunching"), std::string::npos) << console;
    // Frames 4410 to 39690, which are 0.1 s to 0.9 s of the second, times 2 for the interleaved
    // stereo samples; this skips the start and end of the tone.
    const std::vector<int16_t> middle(rendered.begin() + 4410 * 2, rendered.begin() + 39690 * 2);
    EXPECT_NEAR(DominantFrequency(middle, 0, 420.0, 460.0, 0.5), 440.0, 2.0);
    EXPECT_GT(ChannelRms(middle, 0), 1000.0);
    source.Stop();
}

TEST_F(RealStreamTest, ALoopingOggTonePlaysOnPastItsEnd)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440.0, 0.3, 1, 44100);
    ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
    ASSERT_TRUE(clip->SetOggVorbis(ogg.data(), static_cast<int>(ogg.size())));
    PlayingSource source;
    ASSERT_TRUE(source.Setup(clip.get(), true));
    alSourcei(source.GetSource(), AL_SOURCE_RELATIVE, AL_TRUE);
    source.Play();
    std::string console;
    const std::vector<int16_t> rendered = RenderStreamed(source, 44100, console);
    EXPECT_EQ(console.find("Relaunching"), std::string::npos) << console;
    // Three times the clip's length later it still sounds.
    const std::vector<int16_t> late(rendered.end() - 8820 * 2, rendered.end());
    EXPECT_GT(ChannelRms(late, 0), 1000.0);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    // Leaves the streaming thread paused after this test.
    PlayingSource::SetPauseStreaming(true);
}
} // namespace
