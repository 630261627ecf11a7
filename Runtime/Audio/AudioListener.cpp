/*
 * Keeps OpenAL's listener in step with the game object's transform. The audio manager links the
 * listener into its list when it is added. On the update step chosen by the velocity update mode,
 * the listener sends its position, its velocity measured from the last position, and its
 * orientation.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <AL/al.h>

template class TransferRedirects<AudioListener, Behaviour>;

// m_Node carries a pointer back to this listener, so the manager can reach the listener from its
// list.
AudioListener::AudioListener(ObjectCreationMode mode) : TransferRedirects(mode), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    ListBase::RemoveNode(m_Node);
}

int AudioListener::GetClassID() const
{
    return GetClassIDStatic();
}

void AudioListener::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const Transform* transform = QueryComponent<Transform>();
    // A load from disk seeds the last position, so the first update measures velocity from where
    // the object was loaded.
    if ((mode & kDidLoadFromDisk) != 0 && transform != nullptr)
    {
        m_LastPosition = ToOpenAL(transform->GetPosition());
        m_HasLastPosition = true;
    }
}

void AudioListener::Update()
{
    // Auto mode is resolved on the first call and stored back into m_VelocityUpdateMode. After
    // that, Update and FixedUpdate agree on which step runs.
    if (AudioManager::IsVelocityUpdateStep(m_VelocityUpdateMode, kVelocityUpdateModeDynamic, GetGameObjectPtr()))
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (AudioManager::IsVelocityUpdateStep(m_VelocityUpdateMode, kVelocityUpdateModeFixed, GetGameObjectPtr()))
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = ToOpenAL(transform->GetPosition());
    // A new listener starts where it is: its first velocity is 0.
    if (!m_HasLastPosition)
    {
        m_LastPosition = position;
        m_HasLastPosition = true;
    }
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager, the inverse delta time passed in is 0.
    const Vector3f velocity = AudioVelocity(position, m_LastPosition, time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    alListenerfv(AL_POSITION, position.GetPtr());
    alListenerfv(AL_VELOCITY, velocity.GetPtr());
    // OpenAL takes forward, then up, both converted from the transform's axes in the same way as
    // the position.
    const Vector3f forward = ToOpenAL(transform->TransformDirection(Vector3f(0, 0, 1)));
    const Vector3f up = ToOpenAL(transform->TransformDirection(Vector3f(0, 1, 0)));
    const float orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioListener::AddToManager()
{
    // The manager also updates the listener at once, so OpenAL receives its pose as soon as it is
    // added.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this, m_Node);
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this, m_Node);
}

void AudioListener::RegisterClass()
{
    RegisterClassWithBase<AudioListener>("AudioListener", false);
}

Object* AudioListener::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AudioListener>(mode);
}

void ForceInclude_AudioListener()
{
}

namespace
{
void InitializeAudioListenerModule()
{
    RegisterInitializeClassCallback(AudioListener::GetClassIDStatic(), &AudioListener::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gAudioListenerModule("AudioListener", &InitializeAudioListenerModule);
} // namespace
