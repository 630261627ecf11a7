#include "Runtime/Audio/AudioSlot.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
AudioClip* AsClip(Object& object)
{
    return object.IsDerivedFrom(AudioClip::GetClassIDStatic()) ? static_cast<AudioClip*>(&object) : nullptr;
}

AudioSource* AsSource(Tavik::Component& component)
{
    return dynamic_cast<AudioSource*>(&component);
}

// Every call reaches the manager, a clip, a listener or a source; an object of another class gets a
// neutral answer.
struct AudioSlot final : AudioServices
{
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
    }
    float GetVolume() override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetVolume() : 0.0f;
    }
    void SetVolume(float volume) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetVolume(volume);
    }
    bool GetPause() override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && manager->GetPause();
    }
    void SetPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(pause);
    }

    int GetListenerVelocityUpdateMode(Tavik::Component& listener) override
    {
        const AudioListener* audioListener = dynamic_cast<AudioListener*>(&listener);
        return audioListener != nullptr ? audioListener->GetVelocityUpdateMode() : 0;
    }
    void SetListenerVelocityUpdateMode(Tavik::Component& listener, int mode) override
    {
        if (AudioListener* audioListener = dynamic_cast<AudioListener*>(&listener))
            audioListener->SetVelocityUpdateMode(mode);
    }

    float GetSourceFloat(Tavik::Component& component, AudioSourceFloat setting) override
    {
        AudioSource* source = AsSource(component);
        if (source == nullptr)
            return 0.0f;
        switch (setting)
        {
        case AudioSourceFloat::Volume: return source->GetVolume();
        case AudioSourceFloat::Pitch: return source->GetPitch();
        case AudioSourceFloat::MinVolume: return source->GetMinVolume();
        case AudioSourceFloat::MaxVolume: return source->GetMaxVolume();
        case AudioSourceFloat::RolloffFactor: return source->GetRolloffFactor();
        case AudioSourceFloat::Time: return source->GetSecPosition();
        }
        return 0.0f;
    }
    void SetSourceFloat(Tavik::Component& component, AudioSourceFloat setting, float value) override
    {
        AudioSource* source = AsSource(component);
        if (source == nullptr)
            return;
        switch (setting)
        {
        case AudioSourceFloat::Volume: source->SetVolume(value); break;
        case AudioSourceFloat::Pitch: source->SetPitch(value); break;
        case AudioSourceFloat::MinVolume: source->SetMinVolume(value); break;
        case AudioSourceFloat::MaxVolume: source->SetMaxVolume(value); break;
        case AudioSourceFloat::RolloffFactor: source->SetRolloffFactor(value); break;
        case AudioSourceFloat::Time: source->SetSecPosition(value); break;
        }
    }
    bool GetSourceFlag(Tavik::Component& component, AudioSourceFlag setting) override
    {
        AudioSource* source = AsSource(component);
        if (source == nullptr)
            return false;
        switch (setting)
        {
        case AudioSourceFlag::Loop: return source->GetLoop();
        case AudioSourceFlag::IgnoreListenerVolume: return source->GetIgnoreListenerVolume();
        case AudioSourceFlag::PlayOnAwake: return source->GetPlayOnAwake();
        }
        return false;
    }
    void SetSourceFlag(Tavik::Component& component, AudioSourceFlag setting, bool value) override
    {
        AudioSource* source = AsSource(component);
        if (source == nullptr)
            return;
        switch (setting)
        {
        case AudioSourceFlag::Loop: source->SetLoop(value); break;
        case AudioSourceFlag::IgnoreListenerVolume: source->SetIgnoreListenerVolume(value); break;
        case AudioSourceFlag::PlayOnAwake: source->SetPlayOnAwake(value); break;
        }
    }
    int GetSourceVelocityUpdateMode(Tavik::Component& component) override
    {
        AudioSource* source = AsSource(component);
        return source != nullptr ? source->GetVelocityUpdateMode() : 0;
    }
    void SetSourceVelocityUpdateMode(Tavik::Component& component, int mode) override
    {
        if (AudioSource* source = AsSource(component))
            source->SetVelocityUpdateMode(mode);
    }
    Object* GetSourceClip(Tavik::Component& component) override
    {
        AudioSource* source = AsSource(component);
        return source != nullptr ? source->GetAudioClip() : nullptr;
    }
    void SetSourceClip(Tavik::Component& component, Object* clip) override
    {
        if (AudioSource* source = AsSource(component))
            source->SetAudioClip(clip != nullptr ? AsClip(*clip) : nullptr);
    }
    void Play(Tavik::Component& component) override
    {
        if (AudioSource* source = AsSource(component))
            source->Play();
    }
    void Stop(Tavik::Component& component) override
    {
        if (AudioSource* source = AsSource(component))
            source->Stop();
    }
    void Pause(Tavik::Component& component) override
    {
        if (AudioSource* source = AsSource(component))
            source->Pause();
    }
    bool IsPlaying(Tavik::Component& component) override
    {
        AudioSource* source = AsSource(component);
        return source != nullptr && source->IsPlaying();
    }
    void PlayOneShot(Tavik::Component& component, Object& clip, float volumeScale) override
    {
        AudioSource* source = AsSource(component);
        AudioClip* audioClip = AsClip(clip);
        if (source != nullptr && audioClip != nullptr)
            source->PlayOneShot(*audioClip, volumeScale);
    }

    float GetClipLength(Object& clip) override
    {
        const AudioClip* audioClip = AsClip(clip);
        return audioClip != nullptr ? audioClip->GetLength() : 0.0f;
    }
    bool IsClipReadyToPlay(Object& clip) override
    {
        const AudioClip* audioClip = AsClip(clip);
        return audioClip != nullptr && audioClip->ReadyToPlay();
    }
};

AudioSlot gAudioSlot;
} // namespace

AudioServices& GetAudioSlotServices()
{
    return gAudioSlot;
}
