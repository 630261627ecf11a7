/*
 * Implements the component that plays an AudioClip through OpenAL: one PlayingSource for the main
 * clip, made lazily by Play, and one per one-shot, each placed at the transform and given a
 * velocity from the change in position. Setters first pass their value through Refuses, then push
 * it onto every live OpenAL source with the manager's global volume folded into the gains. Values
 * loaded from disk go through the same checks before the base AwakeFromLoad runs. DoUpdate runs in
 * either the frame or the fixed step, as IsVelocityUpdateStep decides, and frees sources that have
 * finished.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/RefusedValue.h"

#include <algorithm>
#include <cmath>

// Instantiates the serialization redirects for AudioSource here, with Behaviour as the base.
template class TransferRedirects<AudioSource, Behaviour>;

namespace
{
// The pitch range ClampPitch enforces: a pitch of 25 becomes 10, and a pitch of 0 becomes 0.1.
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 10.0f;
// Delayed-call mode of play-on-awake: after the frame's Update and LateUpdate passes.
constexpr int kPlayOnAwakeMode = 2;

void alSourcePitchWrapper(ALuint source, float pitch)
{
    alSourcef(source, AL_PITCH, pitch);
}

float ClampPitch(float pitch)
{
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

// What the audio library takes as a gain or a roll-off factor.
bool IsUsableGain(float value)
{
    // Zero is accepted, -0.5 is refused, and so are NaN and both infinities.
    return std::isfinite(value) && value >= 0.0f;
}

// The transform's position in OpenAL's axes, so (1, 2, 3) becomes (1, 2, -3); without a Transform
// the sound sits at the origin.
Vector3f TransformPosition(const Tavik::Component& component)
{
    const Transform* transform = component.QueryComponent<Transform>();
    return transform != nullptr ? ToOpenAL(transform->GetPosition()) : Vector3f(0, 0, 0);
}
} // namespace

// Compares the squared speed with 1000², which avoids a square root. For example, 20 units in a
// 1/60 s step gives 1200 per second, 1,440,000 > 1,000,000, so the result is zero. An inverseStep
// of 0 always gives zero.
Vector3f AudioVelocity(const Vector3f& position, const Vector3f& lastPosition, float inverseStep)
{
    const Vector3f velocity = (position - lastPosition) * inverseStep;
    return SqrMagnitude(velocity) > 1000000.0f ? Vector3f(0, 0, 0) : velocity;
}

AudioSource::AudioSource(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

// Releases the OpenAL sources of every one-shot and of the main clip before the members go away.
AudioSource::~AudioSource()
{
    StopOneShots();
    m_Source.Stop();
}

int AudioSource::GetClassID() const
{
    return GetClassIDStatic();
}

// The factor every gain is multiplied by. With a manager volume of 0.5 and a source volume of 0.8,
// AL_GAIN is 0.4; it is 1 when the source ignores the listener volume or no manager is loaded.
float AudioSource::GlobalFactor() const
{
    if (m_IgnoreListenerVolume)
        return 1.0f;
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

// Pushes every stored setting onto an OpenAL source. It runs when a source is first set up, and
// again after a non-disk load so that edits reach a live source.
void AudioSource::SetupState(PlayingSource& source, float volume, bool loop)
{
    const ALuint name = source.GetSource();
    const float global = GlobalFactor();
    alSourcef(name, AL_GAIN, volume * global);
    alSourcef(name, AL_MIN_GAIN, m_MinVolume * global);
    alSourcef(name, AL_MAX_GAIN, m_MaxVolume * global);
    alSourcef(name, AL_ROLLOFF_FACTOR, m_RolloffFactor);
    alSourcePitchWrapper(name, m_Pitch);
    source.SetLooping(loop);
}

// Only a source that PlayingSource::Setup actually created is configured. Update then sends
// position and velocity at once when the frame update is this source's velocity step.
void AudioSource::Setup(AudioClip* clip, PlayingSource& source, float volume, bool loop)
{
    if (!source.Setup(clip, loop))
        return;
    SetupState(source, volume, loop);
    Update();
}

// Source 0 means no OpenAL source exists, so there is nothing to place.
void AudioSource::UpdatePosition(ALuint source)
{
    if (source == 0)
        return;
    const Vector3f position = TransformPosition(*this);
    alSourcefv(source, AL_POSITION, position.GetPtr());
}

// The OpenAL source is created at the first Play. When the clip cannot be set up (null, no buffer,
// a stream that fails to open) it stays 0 and Play does nothing. The position is set just before
// playing so the first samples come from where the transform is.
void AudioSource::Play()
{
    if (m_Source.GetSource() == 0)
    {
        Setup(m_AudioClip, m_Source, m_Volume, m_Loop);
        if (m_Source.GetSource() == 0)
            return;
    }
    UpdatePosition(m_Source.GetSource());
    m_Source.Play();
}

void AudioSource::Pause()
{
    m_Source.Pause();
}

void AudioSource::Stop()
{
    m_Source.Stop();
}

// An idle source reports false without querying OpenAL.
bool AudioSource::IsPlaying()
{
    return m_Source.GetSource() != 0 && m_Source.IsPlaying();
}

// Each one-shot gets its own OpenAL source, with gain volume × volumeScale × global; for example
// 0.5 × 2 × 1 = 1. If no source was made, the record is destroyed on return. volumeScale is stored
// so that later volume changes can recompute the gain.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    auto oneShot = std::make_unique<OneShotSound>();
    oneShot->clip = &clip;
    Setup(&clip, oneShot->source, m_Volume * volumeScale, false);
    oneShot->volumeScale = volumeScale;
    const ALuint source = oneShot->source.GetSource();
    if (source == 0)
        return;
    UpdatePosition(source);
    alSourcePlay(source);
    m_OneShots.push_back(std::move(oneShot));
}

// Clips are compared by instance ID, with null counting as 0, so setting the same clip again keeps
// it playing. A different clip stops the main source, and the next Play sets it up with the new
// clip.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    m_Source.Stop();
    m_AudioClip = clip;
    SetDirty();
}

// A stream asks its decoder. A buffer clip divides the OpenAL sample offset by the clip's
// frequency: offset 88200 at 44100 Hz gives 2 s.
float AudioSource::GetSecPosition()
{
    if (m_Source.GetSource() == 0)
        return 0.0f;
    if (m_Source.IsStream())
        return m_Source.StreamTimeTell();
    const AudioClip* clip = m_AudioClip;
    // A clip without a frequency has no time to tell.
    if (clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0f;
    ALint offset = 0;
    alGetSourcei(m_Source.GetSource(), AL_SAMPLE_OFFSET, &offset);
    return static_cast<float>(offset) / static_cast<float>(clip->GetFrequency());
}

// Seconds × frequency is computed in double and saturated into ALint: 1.5 s at 44100 Hz gives
// 66150, and a huge value stops at ALint's maximum instead of wrapping.
void AudioSource::SetSecPosition(float seconds)
{
    const AudioClip* clip = m_AudioClip;
    if (m_Source.GetSource() == 0 || clip == nullptr)
        return;
    if (m_Source.IsStream())
    {
        m_Source.StreamTimeSeek(seconds);
        return;
    }
    alSourcei(m_Source.GetSource(), AL_SAMPLE_OFFSET,
              SaturatingCast<ALint>(static_cast<double>(clip->GetFrequency()) * seconds));
}

// The report names the property as "AudioSource.<property>", together with the object's name, the
// refused value and the value kept.
bool AudioSource::Refuses(const char* property, bool usable, float value, float kept) const
{
    if (usable)
        return false;
    ReportRefusedValue(std::string("AudioSource.") + property, GetName(), RefusedValueText(value),
                       RefusedValueText(kept), this);
    return true;
}

// The new volume reaches the main source and every one-shot, each keeping its own scale: with
// global 0.5, volume 0.8 and scale 0.5, the one-shot gain is 0.2. m_Volume changes only after the
// check passes.
void AudioSource::SetVolume(float volume)
{
    if (Refuses("volume", IsUsableGain(volume), volume, m_Volume))
        return;
    const float global = GlobalFactor();
    if (m_Source.GetSource() != 0)
        alSourcef(m_Source.GetSource(), AL_GAIN, volume * global);
    for (const std::unique_ptr<OneShotSound>& oneShot : m_OneShots)
        if (oneShot->source.GetSource() != 0)
            alSourcef(oneShot->source.GetSource(), AL_GAIN, volume * oneShot->volumeScale * global);
    m_Volume = volume;
    SetDirty();
}

// Re-applies the current volume so that the gains pick up the changed global factor.
void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    SetVolume(m_Volume);
}

// Re-applies gain, minimum and maximum gain with the current global factor to the main source and
// to each live one-shot.
void AudioSource::UpdateListenerVolume()
{
    const float global = GlobalFactor();
    const auto apply = [&](ALuint source, float volume) {
        alSourcef(source, AL_GAIN, volume * global);
        alSourcef(source, AL_MIN_GAIN, m_MinVolume * global);
        alSourcef(source, AL_MAX_GAIN, m_MaxVolume * global);
    };
    if (m_Source.GetSource() != 0)
        apply(m_Source.GetSource(), m_Volume);
    for (const std::unique_ptr<OneShotSound>& oneShot : m_OneShots)
        if (oneShot->source.GetSource() != 0)
            apply(oneShot->source.GetSource(), m_Volume * oneShot->volumeScale);
}

void AudioSource::SetMinVolume(float volume)
{
    if (Refuses("minVolume", IsUsableGain(volume), volume, m_MinVolume))
        return;
    m_MinVolume = volume;
    UpdateListenerVolume();
    SetDirty();
}

void AudioSource::SetMaxVolume(float volume)
{
    if (Refuses("maxVolume", IsUsableGain(volume), volume, m_MaxVolume))
        return;
    m_MaxVolume = volume;
    UpdateListenerVolume();
    SetDirty();
}

// Only a non-finite pitch is refused; a finite pitch out of range is clamped instead, so -3
// becomes 0.1.
void AudioSource::SetPitch(float pitch)
{
    if (Refuses("pitch", std::isfinite(pitch), pitch, m_Pitch))
        return;
    m_Pitch = ClampPitch(pitch);
    if (m_Source.GetSource() != 0)
        alSourcePitchWrapper(m_Source.GetSource(), m_Pitch);
    for (const std::unique_ptr<OneShotSound>& oneShot : m_OneShots)
        if (oneShot->source.GetSource() != 0)
            alSourcePitchWrapper(oneShot->source.GetSource(), m_Pitch);
    SetDirty();
}

void AudioSource::SetRolloffFactor(float factor)
{
    if (Refuses("rolloffFactor", IsUsableGain(factor), factor, m_RolloffFactor))
        return;
    m_RolloffFactor = factor;
    if (m_Source.GetSource() != 0)
        alSourcef(m_Source.GetSource(), AL_ROLLOFF_FACTOR, factor);
    for (const std::unique_ptr<OneShotSound>& oneShot : m_OneShots)
        if (oneShot->source.GetSource() != 0)
            alSourcef(oneShot->source.GetSource(), AL_ROLLOFF_FACTOR, factor);
    SetDirty();
}

// PlayingSource sets AL_LOOPING only for buffer clips; streams read the flag when they refill.
void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    m_Source.SetLooping(loop);
    SetDirty();
}

// Takes effect at the next AddToManager.
void AudioSource::SetPlayOnAwake(bool playOnAwake)
{
    m_PlayOnAwake = playOnAwake;
    SetDirty();
}

// A stored pitch that bypassed SetPitch is also forced into 0.1..10.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Pitch = ClampPitch(m_Pitch);
}

// Each row pairs a member pointer with its test and its default. A refused loaded value falls back
// to the default, because the previous value has already been overwritten: a loaded volume of -1
// is reported and becomes 1.
void AudioSource::RefuseLoadedValues()
{
    const struct
    {
        const char* property;
        float AudioSource::*field;
        bool (*usable)(float);
        float fallback;
    } fields[] = {
        {"volume", &AudioSource::m_Volume, &IsUsableGain, kDefaultVolume},
        {"pitch", &AudioSource::m_Pitch, [](float pitch) { return std::isfinite(pitch); }, kDefaultPitch},
        {"minVolume", &AudioSource::m_MinVolume, &IsUsableGain, kDefaultMinVolume},
        {"maxVolume", &AudioSource::m_MaxVolume, &IsUsableGain, kDefaultMaxVolume},
        {"rolloffFactor", &AudioSource::m_RolloffFactor, &IsUsableGain, kDefaultRolloffFactor},
    };
    for (const auto& f : fields)
        if (Refuses(f.property, f.usable(this->*f.field), this->*f.field, f.fallback))
            this->*f.field = f.fallback;
}

// Disk loads are checked first. Other loads re-push the settings onto a live main source. Every
// awake drops the one-shots.
void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Before the source may start playing.
    if ((mode & kDidLoadFromDisk) != 0)
        RefuseLoadedValues();
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0 && m_Source.GetSource() != 0)
        SetupState(m_Source, m_Volume, m_Loop);
    StopOneShots();
}

// Any other deactivation stops the main clip and all one-shots.
void AudioSource::Deactivate(Tavik::DeactivateOperation operation)
{
    // Kept across a level load: the sounds go on.
    if (operation == Tavik::kDeactivateForLevelLoad)
        return;
    Super::Deactivate(operation);
    m_Source.Stop();
    StopOneShots();
}

// Stops and frees each live one-shot source, then drops all the records, including ones whose
// source was already 0.
void AudioSource::StopOneShots()
{
    for (const std::unique_ptr<OneShotSound>& oneShot : m_OneShots)
    {
        if (oneShot->source.GetSource() != 0)
        {
            alSourceStop(oneShot->source.GetSource());
            oneShot->source.Cleanup();
        }
    }
    m_OneShots.clear();
}

// Exactly one of Update and FixedUpdate runs DoUpdate; an automatic mode is settled on the first
// call.
void AudioSource::Update()
{
    if (AudioManager::IsVelocityUpdateStep(m_VelocityUpdateMode, kVelocityUpdateModeDynamic, GetGameObjectPtr()))
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    if (AudioManager::IsVelocityUpdateStep(m_VelocityUpdateMode, kVelocityUpdateModeFixed, GetGameObjectPtr()))
        DoUpdate();
}

// Nothing is sent while no sound exists. Without a TimeManager the inverse step is 0, so the
// velocity is zero.
void AudioSource::DoUpdate()
{
    if (m_Source.GetSource() == 0 && m_OneShots.empty())
        return;
    const Vector3f position = TransformPosition(*this);
    // A new source starts where it is: its first velocity is 0.
    if (!m_HasLastPosition)
    {
        m_LastPosition = position;
        m_HasLastPosition = true;
    }
    const TimeManager* time = GetTimeManagerPtr();
    const Vector3f velocity = AudioVelocity(position, m_LastPosition, time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    // CleanupIfStopped returns true once it has freed a finished source; that source then gets no
    // position.
    if (m_Source.GetSource() != 0 && !m_Source.CleanupIfStopped())
    {
        alSourcefv(m_Source.GetSource(), AL_POSITION, position.GetPtr());
        alSourcefv(m_Source.GetSource(), AL_VELOCITY, velocity.GetPtr());
    }
    // The index advances only past live one-shots. A finished one is swapped with the last record,
    // which is then checked at the same index; the order is not kept.
    for (size_t index = 0; index < m_OneShots.size();)
    {
        PlayingSource& source = m_OneShots[index]->source;
        if (source.GetSource() != 0)
            source.CleanupIfStopped();
        if (source.GetSource() != 0)
        {
            alSourcefv(source.GetSource(), AL_POSITION, position.GetPtr());
            alSourcefv(source.GetSource(), AL_VELOCITY, velocity.GetPtr());
            ++index;
            continue;
        }
        // Finished: the last record takes its place.
        m_OneShots[index] = std::move(m_OneShots.back());
        m_OneShots.pop_back();
    }
}

// Play-on-awake is scheduled only while the world is playing, as a delayed call that runs after
// the frame's Update and LateUpdate.
void AudioSource::AddToManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioSource(this);
    if (m_PlayOnAwake && IsWorldPlaying())
        CallDelayed(&AudioSource::PlayOnAwakeDelayed, PPtr<Object>(this), -10.0f, nullptr, 0.0f, nullptr,
                    kPlayOnAwakeMode);
}

void AudioSource::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(this);
}

// Everything is checked again at call time, since the world may have stopped, the object may be
// inactive, the source may already be playing, or the flag may have been cleared since scheduling.
void AudioSource::PlayOnAwakeDelayed(Object* object, void*)
{
    AudioSource& source = *static_cast<AudioSource*>(object);
    const Tavik::GameObject* gameObject = source.GetGameObjectPtr();
    if (IsWorldPlaying() && !source.IsPlaying() && gameObject != nullptr && gameObject->IsActive() &&
        source.m_PlayOnAwake)
        source.Play();
}

void AudioSource::RegisterClass()
{
    RegisterClassWithBase<AudioSource>("AudioSource", false);
}

Object* AudioSource::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AudioSource>(mode);
}

void ForceInclude_AudioSource()
{
}

namespace
{
// Registers the class under ID 82 when modules initialise.
void InitializeAudioSourceModule()
{
    RegisterInitializeClassCallback(AudioSource::GetClassIDStatic(), &AudioSource::RegisterClass, nullptr, nullptr);
}

// Constructing this static object hooks the initializer into module start-up.
const ModuleInitializerRegistration gAudioSourceModule("AudioSource", &InitializeAudioSourceModule);
} // namespace
