/*
 * Runs the audio system. InitializeClass opens the OpenAL device and context once until cleanup,
 * and records whether audio exists. The manager object sets listener defaults, keeps sources in a
 * set and listeners in a linked list, and each step updates the first listener and then every live
 * source. SetPause pauses every playing main and one-shot source and remembers them, and resume
 * restarts exactly those. An object's velocity update mode becomes 1 when it or an ancestor has a
 * rigidbody, and 2 otherwise.
 */
#include "Runtime/Audio/AudioManager.h"

#include "PlatformDependent/Linux/AudioDevice.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <AL/al.h>
#include <AL/alc.h>

template class TransferRedirects<AudioManager, GlobalGameManager>;

namespace
{
bool s_HaveAudio = true;
ALCcontext* impl_AlutContext = nullptr;
// Set only once the device and context are open and current. It guards both InitializeClass and
// CleanupClass.
bool impl_AlutDone = false;

constexpr int kRigidbodyClassID = 54;

bool HasRigidbody(const Tavik::GameObject* gameObject)
{
    return gameObject != nullptr && gameObject->QueryComponentImplementation(kRigidbodyClassID) != nullptr;
}
} // namespace

AudioManager::AudioManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
    // Runs on every manager construction and refreshes the Vorbis entry of the clip format table.
    InitOpenALFormats();
    const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
    // Forward, then up.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_POSITION, origin);
    alListenerfv(AL_VELOCITY, origin);
    alListenerfv(AL_ORIENTATION, orientation);
    // These are defaults until AwakeFromLoad applies the stored speed of sound and Doppler factor.
    // Meanwhile, a Doppler factor of 0 turns the effect off.
    alSpeedOfSound(343.3f);
    alDopplerFactor(0.0f);
    // The only place the distance model is set.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

AudioManager::~AudioManager()
{
    m_PausedSources.clear();
    m_Listeners.clear();
    m_Sources.clear();
}

template <class Function>
void AudioManager::ForEachSource(Function function)
{
    // A source may be gone without having unregistered: its reference no longer resolves and is skipped.
    for (const PPtr<AudioSource>& reference : m_Sources)
        if (AudioSource* source = reference)
            function(*source);
}

void AudioManager::AddAudioSource(const PPtr<AudioSource>& source)
{
    m_Sources.insert(source);
}

void AudioManager::RemoveAudioSource(const PPtr<AudioSource>& source)
{
    m_Sources.erase(source);
}

void AudioManager::AddAudioListener(AudioListener* listener, ListNode_& node)
{
    // Listeners are appended, so the first one added stays active until it is removed. The new
    // listener is updated at once.
    m_Listeners.push_back(node);
    if (listener != nullptr)
        listener->Update();
}

void AudioManager::RemoveAudioListener(AudioListener*, ListNode_& node)
{
    ListBase::RemoveNode(node);
}

AudioListener* AudioManager::GetActiveListener() const
{
    // The active listener is the list head. Its node stores the listener it belongs to.
    return m_Listeners.empty() ? nullptr : static_cast<ListNode<AudioListener>*>(m_Listeners.first())->GetData();
}

int AudioManager::GetClassID() const
{
    return GetClassIDStatic();
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The loaded volume becomes the applied one, and then every live source recomputes its volume.
    m_AppliedVolume = m_Volume;
    alSpeedOfSound(m_SpeedOfSound);
    alDopplerFactor(m_DopplerFactor);
    UpdateSourceVolumes();
}

void AudioManager::SetVolume(float volume)
{
    // Only the applied volume changes, not m_Volume, so a reload brings back the stored value.
    m_AppliedVolume = volume;
    UpdateSourceVolumes();
}

void AudioManager::UpdateSourceVolumes()
{
    ForEachSource([](AudioSource& source) { source.UpdateListenerVolume(); });
}

void AudioManager::Update()
{
    if (AudioListener* listener = GetActiveListener())
        listener->Update();
    ForEachSource([](AudioSource& source) { source.Update(); });
}

void AudioManager::FixedUpdate()
{
    if (AudioListener* listener = GetActiveListener())
        listener->FixedUpdate();
    ForEachSource([](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::SetPause(bool pause)
{
    const bool wasPaused = m_Pause;
    m_Pause = pause;
    if (pause)
    {
        // A second pause keeps what the first one stopped, so that one resume restarts it.
        if (!wasPaused)
            m_PausedSources.clear();
        const auto pauseIfPlaying = [this](ALuint source) {
            // A source that is not playing (initial, stopped or already paused) is not recorded,
            // so resume never starts it.
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING)
                return;
            m_PausedSources.insert(static_cast<int>(source));
            alSourcePause(source);
        };
        ForEachSource([&](AudioSource& source) {
            if (source.GetMainSource() != 0)
                pauseIfPlaying(source.GetMainSource());
            for (const auto& oneShot : source.GetOneShots())
                if (oneShot->source.GetSource() != 0)
                    pauseIfPlaying(oneShot->source.GetSource());
        });
        // Muting the listener and suspending the context silence anything not paused above.
        // Streaming pauses as well.
        alListenerf(AL_GAIN, 0.0f);
        if (impl_AlutContext != nullptr)
            alcSuspendContext(impl_AlutContext);
        PlayingSource::SetPauseStreaming(true);
        return;
    }
    // Only the recorded sources restart. The set is then emptied so the next pause starts fresh.
    for (const int source : m_PausedSources)
        alSourcePlay(static_cast<ALuint>(source));
    m_PausedSources.clear();
    if (impl_AlutContext != nullptr)
        alcProcessContext(impl_AlutContext);
    alListenerf(AL_GAIN, 1.0f);
    PlayingSource::SetPauseStreaming(false);
}

int AudioManager::GetAutomaticUpdateMode(Tavik::GameObject* gameObject)
{
    // Example: an object without a rigidbody whose grandparent has one gets mode 1. With no
    // rigidbody anywhere up the chain, it gets mode 2.
    if (HasRigidbody(gameObject))
        return 1;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (HasRigidbody(parent->GetGameObjectPtr()))
            return 1;
    return 2;
}

bool AudioManager::IsVelocityUpdateStep(int& mode, int step, Tavik::GameObject* gameObject)
{
    // The resolved mode is written back into the caller's variable, so later calls compare it
    // directly.
    if (mode == kVelocityUpdateModeAuto)
        mode = GetAutomaticUpdateMode(gameObject);
    return mode == step;
}

void AudioManager::InitializeClass()
{
    // Start-up may run the class initialisations again; the open device stays.
    if (impl_AlutDone)
    {
        PlayingSource::SetPauseStreaming(false);
        return;
    }
    const AudioDeviceFunctions& functions = GetAudioDeviceFunctions();
    impl_AlutContext = nullptr;
    // Each step goes through the platform's function table. A failure releases whatever opened
    // before it and marks audio as missing.
    ALCdevice* device = functions.openDevice();
    if (device == nullptr)
    {
        printf_console("Failed OpenAL device initialization\n");
        s_HaveAudio = false;
    }
    else if (ALCcontext* context = functions.createContext(device); context == nullptr)
    {
        printf_console("Failed OpenAL context initialization\n");
        alcCloseDevice(device);
        s_HaveAudio = false;
    }
    else if (!functions.makeContextCurrent(context))
    {
        printf_console("Failed openal making context active initialization\n");
        alcDestroyContext(context);
        alcCloseDevice(device);
        s_HaveAudio = false;
    }
    else
    {
        alcProcessContext(context);
        impl_AlutContext = context;
        impl_AlutDone = true;
        s_HaveAudio = true;
    }
    // Streaming is unpaused whether or not the device opened.
    PlayingSource::SetPauseStreaming(false);
}

void AudioManager::CleanupClass()
{
    // Streaming pauses first, even when no device was ever opened.
    PlayingSource::SetPauseStreaming(true);
    if (!impl_AlutDone)
        return;
    // The context is destroyed only after it stops being current. If that fails, or closing the
    // device fails, impl_AlutDone stays set and an error is logged.
    if (alcMakeContextCurrent(nullptr))
    {
        ALCdevice* device = alcGetContextsDevice(impl_AlutContext);
        alcDestroyContext(impl_AlutContext);
        impl_AlutContext = nullptr;
        if (device != nullptr && alcGetError(device) == ALC_NO_ERROR && alcCloseDevice(device))
        {
            impl_AlutDone = false;
            return;
        }
    }
    DebugStringToFile("OpenAL cleanup failed", 0, "Runtime/Audio/AudioManager", 125, kLogModeError);
}

bool AudioManager::HasAudio()
{
    return s_HaveAudio;
}

void AudioManager::RegisterClass()
{
    RegisterClassWithBase<AudioManager>("AudioManager", false);
}

Object* AudioManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AudioManager>(mode);
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromContext(ManagerContext::kAudioManager));
}

AudioManager& GetAudioManager()
{
    // Dereferences without a check, so the manager must exist. Use GetAudioManagerPtr where it may
    // not.
    return *GetAudioManagerPtr();
}

void ForceInclude_AudioManager()
{
}

namespace
{
void InitializeAudioManagerModule()
{
    // Unlike the clip and listener modules, this one also registers initialize and cleanup
    // callbacks, which open and close the OpenAL device.
    RegisterInitializeClassCallback(AudioManager::GetClassIDStatic(), &AudioManager::RegisterClass,
                                    &AudioManager::InitializeClass, &AudioManager::CleanupClass);
}

const ModuleInitializerRegistration gAudioManagerModule("AudioManager", &InitializeAudioManagerModule);
} // namespace
