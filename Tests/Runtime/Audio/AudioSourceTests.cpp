/*
 * Tests the audio source, listener and manager against a loopback device. SetUp puts the fixture's
 * own audio, delayed-call and time managers into the manager context and fills two clips with a
 * 440 Hz tone, one lasting a second and one lasting ten milliseconds. Each test builds game
 * objects through Make, which records them so that TearDown can destroy them newest first before
 * it clears the three manager slots. Most checks read back what reached the audio library through
 * alGetSource and alGetListener queries. The measurement fixture instead renders mixed frames and
 * compares their levels and frequency.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
// A sine tone as 16-bit mono PCM at the device's rate.
std::vector<int16_t> Tone(double frequency, double seconds)
{
    // The sample count is seconds times 44100, so Tone(440, 1.0) gives 44100 samples and Tone(440,
    // 0.01) gives 441.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kLoopbackFrequency));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * frequency * i / kLoopbackFrequency));
    return samples;
}

class AudioSourceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        ManagerContext& context = GetManagerContext();
        // The fixture's managers replace whatever the context held, so TearDown must set these
        // slots back to null before the ObjectPtr members destroy the objects; otherwise the
        // context would point at freed managers.
        context.m_Managers[ManagerContext::kAudioManager] = m_Manager.get();
        context.m_Managers[ManagerContext::kDelayedCallManager] = m_DelayedCalls.get();
        context.m_Managers[ManagerContext::kTimeManager] = m_Time.get();
        m_Time->ResetTime();
        const std::vector<int16_t> tone = Tone(440.0, 1.0);
        // The third argument is the sample count times two, which is the byte size of the 16-bit
        // samples, and the fourth matches the tone's duration in seconds.
        m_Clip->SetData(2, kLoopbackFrequency, static_cast<int>(tone.size() * 2), 1.0f, tone.data());
        const std::vector<int16_t> shortTone = Tone(440.0, 0.01);
        m_ShortClip->SetData(2, kLoopbackFrequency, static_cast<int>(shortTone.size() * 2), 0.01f,
                             shortTone.data());
    }
    void TearDown() override
    {
        // Children (made later) go before their parents.
        for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
            DestroyObject(*object);
        ManagerContext& context = GetManagerContext();
        // Only the slots that SetUp filled are cleared; the other context entries stay as they
        // were.
        for (const int slot : {ManagerContext::kAudioManager, ManagerContext::kDelayedCallManager,
                               ManagerContext::kTimeManager})
            context.m_Managers[slot] = nullptr;
    }

    // Transform goes first in the component list, so every object made here has one, which the
    // SetPosition call below relies on; the object is then recorded for TearDown.
    Tavik::GameObject& Make(const char* name, std::vector<std::string> components, Vector3f position = {0, 0, 0})
    {
        components.insert(components.begin(), "Transform");
        Tavik::GameObject* object = CreateGameObject(name, components);
        object->QueryComponent<Transform>()->SetPosition(position);
        m_Objects.push_back(object);
        return *object;
    }
    AudioSource& MakeSource(Vector3f position = {0, 0, 0})
    {
        return *Make("Source", {"AudioSource"}, position).QueryComponent<AudioSource>();
    }

    // Each query helper starts from a value the library would not report here (-1, or state 0), so
    // a failed query shows up as a mismatch instead of a stale match.
    static float Gain(ALuint source)
    {
        float gain = -1.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        return gain;
    }
    static float Pitch(ALuint source)
    {
        float pitch = -1.0f;
        alGetSourcef(source, AL_PITCH, &pitch);
        return pitch;
    }
    static ALint State(ALuint source)
    {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    ObjectPtr<AudioManager> m_Manager = MakeObject<AudioManager>();
    ObjectPtr<DelayedCallManager> m_DelayedCalls = MakeObject<DelayedCallManager>();
    ObjectPtr<TimeManager> m_Time = MakeObject<TimeManager>();
    ObjectPtr<AudioClip> m_Clip = MakeObject<AudioClip>();
    ObjectPtr<AudioClip> m_ShortClip = MakeObject<AudioClip>();
    // Objects are kept in creation order, and TearDown walks the list backwards.
    std::vector<Tavik::GameObject*> m_Objects;
};

TEST_F(AudioSourceTest, OneShotGainTakesTheScaleTheVolumeAndTheGlobalVolume)
{
    m_Manager->SetVolume(0.5f);
    AudioSource& source = MakeSource();
    source.SetVolume(0.8f);
    source.PlayOneShot(*m_Clip, 0.5f);
    // This is an ASSERT rather than an EXPECT because the next line indexes the first one-shot.
    ASSERT_EQ(source.GetOneShots().size(), 1u);
    const ALuint oneShot = source.GetOneShots()[0]->source.GetSource();
    // The expected gain is volume times one-shot scale times global volume: 0.8 x 0.5 x 0.5 = 0.2.
    // Ignoring the listener volume drops the last factor and gives 0.4, and a global volume of
    // 0.25 gives 0.8 x 0.5 x 0.25 = 0.1.
    EXPECT_FLOAT_EQ(Gain(oneShot), 0.2f);
    source.SetIgnoreListenerVolume(true);
    EXPECT_FLOAT_EQ(Gain(oneShot), 0.4f);
    // A change of the global volume reaches the gains of sources that take it.
    source.SetIgnoreListenerVolume(false);
    m_Manager->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(Gain(oneShot), 0.1f);
}

TEST_F(AudioSourceTest, PitchIsClampedAndReachesPlayingOneShots)
{
    AudioSource& source = MakeSource();
    source.SetAudioClip(m_Clip.get());
    source.Play();
    source.PlayOneShot(*m_Clip, 1.0f);
    // Values below 0.1 or above 10 are expected to be stored as the nearer bound, and 1.5 stays
    // unchanged; both the main source and the one-shot already playing must carry the stored
    // value.
    const struct
    {
        float asked;
        float stored;
    } cases[] = {{0.05f, 0.1f}, {20.0f, 10.0f}, {1.5f, 1.5f}};
    for (const auto& test : cases)
    {
        source.SetPitch(test.asked);
        EXPECT_FLOAT_EQ(source.GetPitch(), test.stored);
        EXPECT_FLOAT_EQ(Pitch(source.GetMainSource()), test.stored);
        EXPECT_FLOAT_EQ(Pitch(source.GetOneShots()[0]->source.GetSource()), test.stored);
    }
}

// A value the audio library would refuse is refused by the source with one line naming it, the property
// and the value: the source keeps its value, and what a script reads is what is heard.
TEST_F(AudioSourceTest, ValuesTheAudioLibraryRefusesAreRefusedAndTheSourceKeepsItsValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Reads any float property of a library source by name, so each case can say where its value
    // is heard.
    const auto gain = [](ALuint source, ALenum name) {
        float value = -1.0f;
        alGetSourcef(source, name, &value);
        return value;
    };
    // Each case first sets its kept value and then the refused one. The kept values are still on
    // the source after the loop, and the load half below searches the written bytes for them.
    const struct
    {
        const char* property;
        std::function<void(AudioSource&, float)> set;
        std::function<float(const AudioSource&)> get;
        ALenum heard;
        float value;
        float kept;
        const char* line;
    } cases[] = {
        {"volume", &AudioSource::SetVolume, &AudioSource::GetVolume, AL_GAIN, nan, 0.5f,
         "AudioSource.volume of 'Source' cannot be nan; it stays 0.5"},
        {"volume", &AudioSource::SetVolume, &AudioSource::GetVolume, AL_GAIN, infinity, 0.5f,
         "AudioSource.volume of 'Source' cannot be inf; it stays 0.5"},
        {"volume", &AudioSource::SetVolume, &AudioSource::GetVolume, AL_GAIN, -1.0f, 0.5f,
         "AudioSource.volume of 'Source' cannot be -1; it stays 0.5"},
        {"pitch", &AudioSource::SetPitch, &AudioSource::GetPitch, AL_PITCH, nan, 1.5f,
         "AudioSource.pitch of 'Source' cannot be nan; it stays 1.5"},
        {"minVolume", &AudioSource::SetMinVolume, &AudioSource::GetMinVolume, AL_MIN_GAIN, nan, 0.25f,
         "AudioSource.minVolume of 'Source' cannot be nan; it stays 0.25"},
        {"maxVolume", &AudioSource::SetMaxVolume, &AudioSource::GetMaxVolume, AL_MAX_GAIN, -infinity, 0.75f,
         "AudioSource.maxVolume of 'Source' cannot be -inf; it stays 0.75"},
        {"rolloffFactor", &AudioSource::SetRolloffFactor, &AudioSource::GetRolloffFactor, AL_ROLLOFF_FACTOR, nan, 2.0f,
         "AudioSource.rolloffFactor of 'Source' cannot be nan; it stays 2"},
    };
    AudioSource& source = MakeSource();
    source.SetAudioClip(m_Clip.get());
    source.Play();
    for (const auto& c : cases)
    {
        c.set(source, c.kept);
        const std::string output = CaptureStdout([&] { c.set(source, c.value); });
        EXPECT_NE(output.find(c.line), std::string::npos) << c.property << " " << c.value << ": " << output;
        // find equals rfind only when "cannot be" appears at most once, and the line above
        // requires at least one, so each refusal is reported exactly once.
        EXPECT_EQ(output.find("cannot be"), output.rfind("cannot be")) << output;
        EXPECT_EQ(c.get(source), c.kept) << c.property << " " << c.value;
        EXPECT_FLOAT_EQ(gain(source.GetMainSource(), c.heard), c.kept) << c.property << " " << c.value;
        // An AL error here would show that the refused value was passed on to the library.
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << c.property << " " << c.value;
    }
    // Refusals must not interrupt playback of the main clip.
    EXPECT_TRUE(source.IsPlaying());

    // A data file's values are refused as the setters refuse them, and each takes its default back.
    const struct
    {
        const char* property;
        std::function<float(const AudioSource&)> get;
        float stored;
        float patched;
        float fallback;
    } loads[] = {
        {"volume", &AudioSource::GetVolume, 0.5f, nan, 1.0f},
        {"pitch", &AudioSource::GetPitch, 1.5f, infinity, 1.0f},
        {"maxVolume", &AudioSource::GetMaxVolume, 0.75f, -1.0f, 1.0f},
        {"rolloffFactor", &AudioSource::GetRolloffFactor, 2.0f, nan, 0.1f},
    };
    for (const auto& c : loads)
    {
        // Each round writes the source again and overwrites every four-byte-aligned word equal to
        // the stored float, so the loaded copy meets the refused value wherever that field was
        // written.
        std::vector<uint8_t> bytes = WriteStream(source);
        for (size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float))
            if (std::memcmp(&bytes[at], &c.stored, sizeof(float)) == 0)
                std::memcpy(&bytes[at], &c.patched, sizeof(float));
        // A fresh source each round means every load starts from its own defaults, not from an
        // earlier patched load.
        AudioSource& loaded = MakeSource();
        const std::string output = CaptureStdout([&] {
            ReadStream<false>(bytes, loaded);
            // The read and the awake step both run inside the capture, so a refusal reported at
            // either point is counted.
            loaded.AwakeFromLoad(kDidLoadFromDisk);
        });
        const std::string line = std::string("AudioSource.") + c.property + " of 'Source' cannot be ";
        EXPECT_NE(output.find(line), std::string::npos) << c.property << ": " << output;
        EXPECT_EQ(output.find("cannot be"), output.rfind("cannot be")) << output;
        // The loaded value is the default, not the stored one: 1 for volume, pitch and maxVolume,
        // and 0.1 for rolloffFactor.
        EXPECT_EQ(c.get(loaded), c.fallback) << c.property;
    }
}

TEST_F(AudioSourceTest, LoopTouchesTheMainClipOnly)
{
    AudioSource& source = MakeSource();
    source.SetAudioClip(m_Clip.get());
    source.Play();
    source.PlayOneShot(*m_Clip, 1.0f);
    // SetLoop is called after the one-shot has started, which checks that the setter does not
    // reach the one-shot's library source.
    source.SetLoop(true);
    ALint looping = 0;
    alGetSourcei(source.GetMainSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    alGetSourcei(source.GetOneShots()[0]->source.GetSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
}

TEST_F(AudioSourceTest, AFinishedOneShotIsGoneTheNextUpdate)
{
    AudioSource& source = MakeSource();
    // The short clip holds 441 samples (10 ms). Rendering 2000 frames, about 45 ms at 44100 Hz,
    // lets it finish while the one-second clips keep playing.
    source.PlayOneShot(*m_ShortClip, 1.0f);
    source.PlayOneShot(*m_Clip, 1.0f);
    source.PlayOneShot(*m_Clip, 1.0f);
    // The handle is taken before the update because indexes change when a record is removed.
    const ALuint survivor = source.GetOneShots()[2]->source.GetSource();
    RenderLoopback(2000);
    // Update is the step where finished one-shots are dropped.
    source.Update();
    ASSERT_EQ(source.GetOneShots().size(), 2u);
    // The last record took the finished one's place.
    EXPECT_EQ(source.GetOneShots()[0]->source.GetSource(), survivor);
}

TEST_F(AudioSourceTest, SettingTheSameClipKeepsPlayingAnotherStopsTheMainClipOnly)
{
    AudioSource& source = MakeSource();
    source.SetAudioClip(m_Clip.get());
    source.Play();
    source.PlayOneShot(*m_Clip, 1.0f);
    // Setting the clip that is already bound must leave playback alone. A different clip stops
    // only the main source and leaves its handle at 0, while the one-shot's own library source
    // plays on.
    source.SetAudioClip(m_Clip.get());
    EXPECT_TRUE(source.IsPlaying());
    source.SetAudioClip(m_ShortClip.get());
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetMainSource(), 0u);
    ASSERT_EQ(source.GetOneShots().size(), 1u);
    EXPECT_EQ(State(source.GetOneShots()[0]->source.GetSource()), AL_PLAYING);
}

TEST_F(AudioSourceTest, PlaybackPositionGuardsItsConversions)
{
    AudioSource& source = MakeSource();
    // With no clip bound, the position reads 0.
    EXPECT_EQ(source.GetSecPosition(), 0.0f);
    source.SetAudioClip(m_Clip.get());
    source.Play();
    source.SetSecPosition(0.5f);
    EXPECT_NEAR(source.GetSecPosition(), 0.5f, 0.001f);
    // NaN is expected to end at position 0, and a huge value must stay finite through the
    // seconds-to-samples conversion.
    source.SetSecPosition(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source.GetSecPosition(), 0.0f);
    source.SetSecPosition(1e30f);
    EXPECT_TRUE(std::isfinite(source.GetSecPosition()));
    // A clip without a frequency has no position.
    const int16_t samples[64] = {};
    // Reloading the bound clip with frequency 0 leaves nothing to divide by, so the position must
    // read 0 rather than inf or NaN.
    m_Clip->SetData(2, 0, sizeof samples, 0.0f, samples);
    EXPECT_EQ(source.GetSecPosition(), 0.0f);
}

TEST_F(AudioSourceTest, OnlyTheFirstListenerIsUpdatedAndRemovingItHandsOver)
{
    Tavik::GameObject& first = Make("First", {"AudioListener"}, {1, 2, 3});
    Tavik::GameObject& second = Make("Second", {"AudioListener"}, {7, 8, 9});
    // The first enabled listener made is the active one, and the second waits.
    EXPECT_EQ(m_Manager->GetActiveListener(), first.QueryComponent<AudioListener>());
    m_Manager->Update();
    ALfloat position[3];
    alGetListenerfv(AL_POSITION, position);
    // The listener's z reaches the library negated, so (1, 2, 3) reads back as (1, 2, -3).
    EXPECT_EQ(std::vector<float>(position, position + 3), std::vector<float>({1, 2, -3}));
    // Disabling the active listener hands over to the next one, and the following manager Update
    // sends the second listener's position, (7, 8, 9) read back as (7, 8, -9).
    first.QueryComponent<AudioListener>()->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), second.QueryComponent<AudioListener>());
    m_Manager->Update();
    alGetListenerfv(AL_POSITION, position);
    EXPECT_EQ(std::vector<float>(position, position + 3), std::vector<float>({7, 8, -9}));
}

TEST_F(AudioSourceTest, ASourcePausedByItselfStaysPausedAndOneResumeUndoesTwoPauses)
{
    AudioSource& playing = MakeSource();
    AudioSource& paused = MakeSource();
    for (AudioSource* source : {&playing, &paused})
    {
        source->SetAudioClip(m_Clip.get());
        source->Play();
    }
    // This source pauses itself before the global pause. The global pause is not counted, so one
    // SetPause(false) undoes two SetPause(true) calls, and only the sources the manager paused
    // resume.
    paused.Pause();
    m_Manager->SetPause(true);
    m_Manager->SetPause(true);
    EXPECT_EQ(State(playing.GetMainSource()), AL_PAUSED);
    m_Manager->SetPause(false);
    EXPECT_EQ(State(playing.GetMainSource()), AL_PLAYING);
    EXPECT_EQ(State(paused.GetMainSource()), AL_PAUSED);
}

TEST_F(AudioSourceTest, ListenerAndSourceUpdateInTheStepTheirObjectAsks)
{
    Tavik::GameObject& body = Make("Body", {"Rigidbody"});
    Tavik::GameObject& child = Make("Child", {"AudioListener", "AudioSource"});
    // Parenting puts the child under the body's Rigidbody, and the resolved modes below depend on
    // that.
    child.QueryComponent<Transform>()->SetParent(body.QueryComponent<Transform>(), 0);
    Tavik::GameObject& free = Make("Free", {"AudioSource"});
    AudioListener& listener = *child.QueryComponent<AudioListener>();
    // Mode 0 is expected to be resolved by the first update. It becomes 1 under a Rigidbody
    // parent, where the child's source resolves in FixedUpdate, and 2 for an object without one,
    // which resolves in Update.
    listener.SetVelocityUpdateMode(0);
    listener.Update();
    EXPECT_EQ(listener.GetVelocityUpdateMode(), 1);
    child.QueryComponent<AudioSource>()->FixedUpdate();
    EXPECT_EQ(child.QueryComponent<AudioSource>()->GetVelocityUpdateMode(), 1);
    free.QueryComponent<AudioSource>()->Update();
    EXPECT_EQ(free.QueryComponent<AudioSource>()->GetVelocityUpdateMode(), 2);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAfterTheUpdatesAndAgainOnReEnabling)
{
    AudioSource& source = MakeSource();
    source.SetAudioClip(m_Clip.get());
    // With play-on-awake left as created, binding a clip does not start playback by itself.
    EXPECT_FALSE(source.IsPlaying());
    // Play-on-awake waits for the pass of delayed calls after the frame's updates.
    m_DelayedCalls->Update(2);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    // Disabling and enabling again queues play-on-awake once more; the Stop before it makes sure
    // IsPlaying reports the new start.
    source.SetEnabled(false);
    source.SetEnabled(true);
    m_DelayedCalls->Update(2);
    EXPECT_TRUE(source.IsPlaying());

    source.SetPlayOnAwake(false);
    source.Stop();
    source.SetEnabled(false);
    source.SetEnabled(true);
    m_DelayedCalls->Update(2);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ASourceKeptAcrossALevelLoadPlaysOn)
{
    AudioSource& kept = MakeSource();
    AudioSource& dropped = MakeSource();
    for (AudioSource* source : {&kept, &dropped})
    {
        source->SetAudioClip(m_Clip.get());
        source->Play();
        source->PlayOneShot(*m_Clip, 1.0f);
    }
    // A level-load deactivation keeps the main clip and its one-shot playing, while a normal one
    // stops the main clip and empties the one-shot list.
    kept.Deactivate(Tavik::kDeactivateForLevelLoad);
    dropped.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_TRUE(kept.IsPlaying());
    EXPECT_EQ(kept.GetOneShots().size(), 1u);
    EXPECT_FALSE(dropped.IsPlaying());
    EXPECT_TRUE(dropped.GetOneShots().empty());
}

TEST_F(AudioSourceTest, ATeleportSendsVelocityZero)
{
    AudioSource& source = MakeSource();
    source.SetAudioClip(m_Clip.get());
    source.Play();
    m_Time->SetTime(0.0);
    // The Update at time 0 records the starting position that the next velocity is measured from.
    source.Update();
    // A step of 0.1 s: a move of 2 units is 20 units a second, one of 5000 a teleport.
    m_Time->SetTime(0.1);
    source.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(2, 0, 0));
    source.Update();
    ALfloat velocity[3] = {0, 0, 0};
    alGetSourcefv(source.GetMainSource(), AL_VELOCITY, velocity);
    // Velocity is the move divided by the time step: 2 units / 0.1 s = 20 on x.
    EXPECT_NEAR(velocity[0], 20.0f, 0.01f);
    m_Time->SetTime(0.2);
    source.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(5000, 0, 0));
    // A move of 4998 units in 0.1 s, about 49980 units a second, is expected to send zero instead
    // of that speed.
    source.Update();
    alGetSourcefv(source.GetMainSource(), AL_VELOCITY, velocity);
    EXPECT_EQ(std::vector<float>(velocity, velocity + 3), std::vector<float>({0, 0, 0}));

    // The listener likewise.
    AudioListener& listener = *Make("Ears", {"AudioListener"}).QueryComponent<AudioListener>();
    m_Time->SetTime(0.3);
    listener.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 9000));
    // The listener's first Update, made after its move to z 9000, is also expected to report zero
    // velocity.
    listener.Update();
    alGetListenerfv(AL_VELOCITY, velocity);
    EXPECT_EQ(std::vector<float>(velocity, velocity + 3), std::vector<float>({0, 0, 0}));
}

// Loopback measurements: a playing tone heard from the listener's place.
class AudioMeasurementTest : public AudioSourceTest
{
protected:
    // Listen plays the fixture's one-second clip looped, so a recording of 8820 frames (0.2 s) or
    // longer never runs out. The 2048 frames before recording are discarded to skip the start of
    // playback, and the Stop at the end keeps this source out of later measurements.
    std::vector<int16_t> Listen(AudioSource& source, int frames = 8820)
    {
        source.SetAudioClip(m_Clip.get());
        source.SetLoop(true);
        source.Play();
        // The manager update sends the listener's place before anything is mixed.
        m_Manager->Update();
        RenderLoopback(2048);
        std::vector<int16_t> heard = RenderLoopback(frames);
        source.Stop();
        return heard;
    }
};

TEST_F(AudioMeasurementTest, SidesFollowTheListenersTurn)
{
    Make("Ears", {"AudioListener"});
    AudioSource& right = MakeSource({3, 0, 0});
    std::vector<int16_t> heard = Listen(right);
    // In the interleaved frames channel 0 is left and channel 1 is right, so a source at +x must
    // be at least 1.5 times louder on the right.
    EXPECT_GT(ChannelRms(heard, 1), ChannelRms(heard, 0) * 1.5);

    // Turned +90 degrees about y, the listener faces +x: a source at +z is on its left.
    Tavik::GameObject& ears = Make("Turned ears", {"AudioListener"});
    // m_Objects.front() is the first Ears object, and disabling it makes the turned listener the
    // active one.
    m_Objects.front()->QueryComponent<AudioListener>()->SetEnabled(false);
    ears.QueryComponent<Transform>()->SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), M_PI / 2));
    AudioSource& ahead = MakeSource({0, 0, 3});
    heard = Listen(ahead);
    EXPECT_GT(ChannelRms(heard, 0), ChannelRms(heard, 1) * 1.5);
}

TEST_F(AudioMeasurementTest, VolumeRolloffAndLimitsScaleTheLevel)
{
    Make("Ears", {"AudioListener"});
    AudioSource& source = MakeSource({1, 0, 0});
    // Each channel comes from its own Listen call, so the sum adds two separate renders of the
    // same setup.
    const double full = ChannelRms(Listen(source), 0) + ChannelRms(Listen(source), 1);
    source.SetVolume(0.5f);
    const double half = ChannelRms(Listen(source), 0) + ChannelRms(Listen(source), 1);
    // Halving the volume halves the amplitude, and 20 log10(0.5) is about -6.02 dB.
    EXPECT_NEAR(20.0 * std::log10(half / full), -6.02, 0.3);
    source.SetVolume(1.0f);

    // Rolloff 0.1: at distance 11 the gain is 1 / (1 + 0.1 x 10) = 0.5 of the level at 1.
    source.SetRolloffFactor(0.1f);
    const double atOne = ChannelRms(Listen(source), 0) + ChannelRms(Listen(source), 1);
    source.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(11, 0, 0));
    const double atEleven = ChannelRms(Listen(source), 0) + ChannelRms(Listen(source), 1);
    EXPECT_NEAR(atEleven / atOne, 0.5, 0.03);

    // The maximum volume caps the gain.
    source.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    source.SetVolume(1.0f);
    // The rolloff is still 0.1 here. At distance 1 with volume 1, a cap of 0.25 should give a
    // quarter of the level measured as atOne.
    source.SetMaxVolume(0.25f);
    const double capped = ChannelRms(Listen(source), 0) + ChannelRms(Listen(source), 1);
    EXPECT_NEAR(capped / atOne, 0.25, 0.02);
}

TEST_F(AudioMeasurementTest, PitchMovesTheFrequency)
{
    Make("Ears", {"AudioListener"});
    AudioSource& source = MakeSource();
    source.SetPitch(1.5f);
    // Pitch 1.5 moves 440 Hz to 660 Hz, and 22050 frames give the 1 Hz scan half a second of
    // signal.
    const std::vector<int16_t> heard = Listen(source, 22050);
    EXPECT_NEAR(DominantFrequency(heard, 0, 640.0, 680.0, 1.0), 660.0, 2.0);
}
} // namespace
