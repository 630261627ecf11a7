/*
 * Stress-tests streamed playback over 12 rounds on one Ogg tone clip. Each round sets up three
 * sources, which loop on even rounds, then plays and renders them, pauses and resumes the manager,
 * stops one source and cleans up. Every fourth round also shuts the audio class down and brings it
 * back. The checks tie the streaming thread's life to playing, to pausing, and to the class's
 * cleanup and initialization.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

namespace
{
using StreamingStress = AudioTest;

// Streamed sources set up, paused, resumed, cleaned up and the audio shut down and started again,
// round after round, while the streaming thread refills them.
TEST_F(StreamingStress, StreamsSurvivePausesCleanUpsAndShutdowns)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440.0, 0.3, 2, 44100);
    ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
    ASSERT_TRUE(clip->SetOggVorbis(ogg.data(), static_cast<int>(ogg.size())));
    ObjectPtr<AudioManager> manager = MakeObject<AudioManager>();
    for (int round = 0; round < 12; ++round)
    {
        {
            PlayingSource sources[3];
            for (PlayingSource& source : sources)
            {
                ASSERT_TRUE(source.Setup(clip.get(), round % 2 == 0));
                source.Play();
            }
            EXPECT_TRUE(PlayingSource::IsStreamingThreadRunning());
            RenderLoopback(3000);
            manager->SetPause(true);
            EXPECT_FALSE(PlayingSource::IsStreamingThreadRunning());
            manager->SetPause(false);
            RenderLoopback(3000);
            // round % 3 stops a different source each round, so CleanupIfStopped meets a stopped
            // source at each index in turn.
            sources[round % 3].Stop();
            for (PlayingSource& source : sources)
                source.CleanupIfStopped();
            for (PlayingSource& source : sources)
                source.Stop();
        }
        // True on rounds 3, 7 and 11, so the class restarts three times, each time with no source
        // alive.
        if (round % 4 == 3)
        {
            AudioManager::CleanupClass();
            EXPECT_FALSE(PlayingSource::IsStreamingThreadRunning());
            AudioManager::InitializeClass();
            ASSERT_TRUE(AudioManager::HasAudio());
            EXPECT_TRUE(PlayingSource::IsStreamingThreadRunning());
        }
    }
}
} // namespace
