/*
 * Tests AudioManager against the OpenAL state it sets: the listener and acoustics on construction,
 * stored settings applied on awake, pause acting on the listener gain and the streaming thread,
 * and the update mode taken from a Rigidbody above an object. Device start-up failures are forced
 * by swapping in device functions that fail at each step, and a failing close runs in a child
 * process. The tests share one OpenAL context, so the start-up test restores the loopback
 * functions and the close test keeps its damage inside the child.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{
using AudioManagerTest = AudioTest;

ObjectPtr<AudioManager> MakeManager()
{
    return MakeObject<AudioManager>();
}

ALfloat ListenerGain()
{
    // Starts at -1, so a failed query cannot pass for a real gain.
    ALfloat gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

TEST_F(AudioManagerTest, ConstructionSetsTheListenerAndTheAcoustics)
{
    // Something else first, so the construction must put each value back.
    const ALfloat moved[3] = {5, 6, 7};
    alListenerfv(AL_POSITION, moved);
    alSpeedOfSound(100.0f);
    alDistanceModel(AL_NONE);
    ObjectPtr<AudioManager> manager = MakeManager();

    ALfloat position[3], velocity[3], orientation[6];
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_VELOCITY, velocity);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(std::vector<float>(position, position + 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(std::vector<float>(velocity, velocity + 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6), std::vector<float>({0, 0, -1, 0, 1, 0}));
    // Construction sets a speed of sound of 343.3, no Doppler effect and the clamped inverse
    // distance model.
    EXPECT_FLOAT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 343.3f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.0f);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    // None of the calls above may leave an OpenAL error pending.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioManagerTest, AwakeAppliesTheStoredSettingsAndSetVolumeKeepsTheStoredVolume)
{
    ObjectPtr<AudioManager> source = MakeManager();
    ObjectPtr<AudioManager> manager = MakeManager();
    // The stored values travel through the manager's stream, as a load brings them.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, bytes);
    // The stream holds three floats; the values written are the volume, the speed of sound and the
    // Doppler factor, in the order the checks below read them.
    ASSERT_EQ(bytes.size(), 12u);
    const float stored[3] = {0.5f, 300.0f, 2.0f};
    std::memcpy(bytes.data(), stored, sizeof stored);
    ReadObjectFromVector(*manager, bytes);
    manager->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(manager->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 300.0f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 2.0f);

    // SetVolume changes only the current volume; the stored 0.5 stays and is applied again by the
    // next awake.
    manager->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(manager->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(manager->GetStoredVolume(), 0.5f);
    manager->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(manager->GetVolume(), 0.5f);
}

TEST_F(AudioManagerTest, PauseSilencesTheListenerAndAResumeWithoutPauseRestoresIt)
{
    ObjectPtr<AudioManager> manager = MakeManager();
    manager->SetPause(true);
    EXPECT_TRUE(manager->GetPause());
    // A pause sets the listener gain to 0 and a resume sets it to 1.
    EXPECT_FLOAT_EQ(ListenerGain(), 0.0f);
    manager->SetPause(false);
    EXPECT_FLOAT_EQ(ListenerGain(), 1.0f);

    // A gain set elsewhere is overwritten with 1 even by a resume that follows no pause.
    alListenerf(AL_GAIN, 0.3f);
    manager->SetPause(false);
    EXPECT_FLOAT_EQ(ListenerGain(), 1.0f);
}

TEST_F(AudioManagerTest, StreamingThreadFollowsPauseOnceAStreamExisted)
{
    ObjectPtr<AudioManager> manager = MakeManager();
    // No streamed source yet: resuming starts nothing.
    manager->SetPause(true);
    manager->SetPause(false);
    EXPECT_FALSE(PlayingSource::IsStreamingThreadRunning());

    ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
    const uint8_t notOgg[] = {1, 2, 3, 4};
    // Four bytes marked as Vorbis are enough to make the clip a stream.
    clip->SetData(kAudioClipVorbis, 44100, sizeof notOgg, 1.0f, notOgg);
    ASSERT_EQ(clip->GetStreamType(), kStreamTypeVorbis);
    PlayingSource source;
    // The decoder refuses the bytes, but the stream has been set up: the thread now exists.
    EXPECT_FALSE(source.Setup(clip.get(), false));
    EXPECT_TRUE(PlayingSource::IsStreamingThreadRunning());
    manager->SetPause(true);
    EXPECT_FALSE(PlayingSource::IsStreamingThreadRunning());
    // A second pause keeps the thread stopped; one resume restarts it.
    manager->SetPause(true);
    manager->SetPause(false);
    EXPECT_TRUE(PlayingSource::IsStreamingThreadRunning());
    // Leaves streaming paused, so the thread does not run on into later tests.
    PlayingSource::SetPauseStreaming(true);
}

TEST_F(AudioManagerTest, UpdateModeFollowsARigidbodyOnTheObjectOrAbove)
{
    Tavik::GameObject* grandparent = CreateGameObject("Grandparent", {"Transform", "Rigidbody"});
    Tavik::GameObject* parent = CreateGameObject("Parent", {"Transform"});
    Tavik::GameObject* child = CreateGameObject("Child", {"Transform"});
    Tavik::GameObject* alone = CreateGameObject("Alone", {"Transform"});
    parent->QueryComponent<Transform>()->SetParent(grandparent->QueryComponent<Transform>(), 0);
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), 0);
    // A Rigidbody on the object itself or on any ancestor gives mode 1; none at all gives 2.
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(child), 1);
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(grandparent), 1);
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(alone), 2);
}

ALCdevice* FailToOpen()
{
    return nullptr;
}

ALCcontext* FailToCreate(ALCdevice*)
{
    return nullptr;
}

ALCboolean FailToMakeCurrent(ALCcontext*)
{
    return ALC_FALSE;
}

TEST_F(AudioManagerTest, EachFailedStartUpStepLeavesTheEngineSilent)
{
    struct Case
    {
        AudioDeviceFunctions functions;
        const char* line;
    };
    // The loopback functions fill the steps that should succeed and are put back at the end.
    const AudioDeviceFunctions loopback = LoopbackAudioDeviceFunctions();
    const Case cases[] = {
        {{&FailToOpen, loopback.createContext, loopback.makeContextCurrent}, "Failed OpenAL device initialization\n"},
        {{loopback.openDevice, &FailToCreate, loopback.makeContextCurrent}, "Failed OpenAL context initialization\n"},
        {{loopback.openDevice, loopback.createContext, &FailToMakeCurrent},
         "Failed openal making context active initialization\n"},
    };
    for (const Case& test : cases)
    {
        // Cleans up first, so each case starts OpenAL from scratch.
        AudioManager::CleanupClass();
        GetAudioDeviceFunctions() = test.functions;
        const std::string output = CaptureStdout([] { AudioManager::InitializeClass(); });
        EXPECT_NE(output.find(test.line), std::string::npos) << output;
        EXPECT_FALSE(AudioManager::HasAudio());
        EXPECT_EQ(alcGetCurrentContext(), nullptr);

        // Without a context every audio call does nothing.
        ObjectPtr<AudioManager> manager = MakeManager();
        manager->SetPause(true);
        manager->SetPause(false);
        ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
        const int16_t samples[4] = {1, 2, 3, 4};
        clip->SetData(2, 44100, sizeof samples, 0.0f, samples);
        EXPECT_EQ(clip->GetBufferID(), 0u);
        PlayingSource source;
        EXPECT_FALSE(source.Setup(clip.get(), false));
    }
    // Restores working start-up, so the tests after this one have sound.
    GetAudioDeviceFunctions() = loopback;
    AudioManager::InitializeClass();
    EXPECT_TRUE(AudioManager::HasAudio());
}

// A failed close leaves OpenAL marked as started without a context, for good: it runs in a child
// process so that the tests after it keep their sound.
TEST_F(AudioManagerTest, AFailedCloseIsReported)
{
    // The threadsafe style runs the child as a fresh execution of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            // An error left pending on the device makes the close fail.
            ALCint value = 0;
            alcGetIntegerv(LoopbackDevice(), 0x7FFF, 1, &value);
            AudioManager::CleanupClass();
            std::fflush(stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "OpenAL cleanup failed");
    // The parent's context is untouched by the child's failed close.
    EXPECT_NE(alcGetCurrentContext(), nullptr);
}
} // namespace
